// Any text, hex or not: the hex-text readers must end and stay in bounds.
#include "protocol/modSysex.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string bytes = modSysex::ConvertMessage(text);
    // At most one byte per two characters, and never none.
    if (bytes.empty() || bytes.size() > size / 2 + 1) std::abort();
    modSysex::convertFromEightForSeven(text);
    // What the editor writes, it reads back unchanged.
    if (modSysex::ConvertMessage(modSysex::convertCharStringToText(text)) != text && !text.empty())
        std::abort();
    return 0;
}
