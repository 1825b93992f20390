/*
 * Builds the protocol's message constants from hex text, and tells which keyboard a block-write
 * message is meant for.
 */
#include "protocol/modSysex.h"

namespace modSysex {

void init_TVQ() {
    CHR_QZ = ConvertMessage("f0 00 20 1c ");
    CHR_TAG_MESSAGE = ConvertMessage("F0 00 20 1c 7f 04 02 ");
    CHR_LOOPBACK_MESSAGE = ConvertMessage("F0 00 20 1c 7f 04 03 ");
    CHR_GLOBAL_ID_REQUEST = ConvertMessage("F0 7E 00 06 01 ");
    CHR_GLOBAL_ID_RESPONSE = ConvertMessage("F0 7E 00 06 02 ");
    CHR_MCU_PROGRAM_REQUEST = ConvertMessage(" 04 01 03 ");
    CHR_MCU_PROGRAM_RESPONSE = ConvertMessage(" 04 01 04 ");
    CHR_MCU_PROGRAM_UPDATE = ConvertMessage(" 04 01 08 ");
    CHR_MCU_REBOOT = ConvertMessage(" 04 01 20 ");
}

int32_t blockWriteKeyboard(const std::string& message) {
    if (CHR_QZ.empty()) init_TVQ();
    // Byte 5 is the device and bytes 6 to 8 the command; a message shorter than 8 bytes or without
    // the CHR_QZ prefix gives 0.
    if (message.size() < 8 || message.compare(0, CHR_QZ.size(), CHR_QZ) != 0) return 0;
    const int device = static_cast<unsigned char>(message[4]);
    const std::string command = message.substr(5, 3);
    if (device < 1 || device > 5) return 0;
    return command == CHR_MCU_PROGRAM_UPDATE || command == CHR_MCU_REBOOT ? device : 0;
}

}  // namespace modSysex
