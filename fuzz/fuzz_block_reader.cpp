// Any block, any keyboard number: the reader stays in bounds, and what it
// writes back settles after one more read and write (a first write may still
// normalise: an All Notes Off pair under a bank-select pair, for one).
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string readAndWrite(const std::string& block) {
    modSysex::handleMcuProgram(block, 0);
    std::string buffer(260, '\xFF');
    modSysex::composeZulConfig(buffer);
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: the keyboard, including numbers without a record.
    modMcuGlobals::currentKeyboard = static_cast<int8_t>(data[0]) % 8;
    const std::string block(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string once = readAndWrite(block);
    if (once.size() != 260) std::abort();
    const std::string twice = readAndWrite(once);
    const std::string thrice = readAndWrite(twice);
    if (modMcuGlobals::currentKeyboard >= 1 && modMcuGlobals::currentKeyboard <= 5 && thrice != twice)
        std::abort();
    return 0;
}
