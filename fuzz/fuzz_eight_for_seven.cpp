// 8-for-7 decoding of arbitrary data, and the round trip of arbitrary bytes.
#include "protocol/modSysex.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    modSysex::EightForSevenErrors errors;
    const std::string decoded = modSysex::convertCharFromEightForSeven(input, &errors);
    size_t high = 0;
    for (unsigned char c : input) high += c > 0x7F;
    // Each input byte above 0x7F must be reported exactly once as an error position, and decoding
    // must never make the data longer than its input.
    if (errors.positions.size() != high || decoded.size() > input.size()) std::abort();

    const std::string encoded = modSysex::convertCharToEightForSeven(input);
    for (unsigned char c : encoded)
        if (c > 0x7F) std::abort();
    // One extra byte for each started group of seven: 8 bytes encode to 8 + (8 + 6) / 7 = 10, and
    // 0 bytes encode to 0.
    if (encoded.size() != size + (size + 6) / 7) std::abort();
    modSysex::EightForSevenErrors none;
    // The round trip must give back the input byte for byte and report no error at all.
    if (modSysex::convertCharFromEightForSeven(encoded, &none) != input || !none.positions.empty())
        std::abort();
    return 0;
}
