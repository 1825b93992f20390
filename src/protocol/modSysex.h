#pragma once
// The controller's system-exclusive protocol: message constants, hex text and
// 8-for-7 forms, the senders that fill the outgoing queue, the dispatcher of
// received messages and the 256-byte program block reader and writer.
//
// Byte strings are std::string, one char per byte (read as unsigned).
// Positions inside messages and blocks are counted from 1 in comments, as the
// controller documentation does; the code converts at the access.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace modSysex {

// ---- message constants (raw bytes, built once by init_TVQ) ----------------
inline std::string CHR_QZ;                    // F0 00 20 1C
inline std::string CHR_TAG_MESSAGE;           // F0 00 20 1C 7F 04 02
inline std::string CHR_LOOPBACK_MESSAGE;      // F0 00 20 1C 7F 04 03
inline std::string CHR_GLOBAL_ID_REQUEST;     // F0 7E 00 06 01
inline std::string CHR_GLOBAL_ID_RESPONSE;    // F0 7E 00 06 02
inline std::string CHR_MCU_PROGRAM_REQUEST;   // 04 01 03
inline std::string CHR_MCU_PROGRAM_RESPONSE;  // 04 01 04
inline std::string CHR_MCU_PROGRAM_UPDATE;    // 04 01 08
inline std::string CHR_MCU_REBOOT;            // 04 01 20

void init_TVQ();

// The keyboard (1 to 5) a program update or a restart goes to: the messages
// that carry a keyboard's block into it during a write. 0 for any other
// message, the restart of the whole chain included.
int32_t blockWriteKeyboard(const std::string& message);

// ---- hex text, 8-for-7 form, 7-bit addresses ------------------------------
std::string hexStr(int32_t value);
std::string convertCharStringToText(const std::string& bytes);
// Never fails and always ends; tolerant of case, one-digit tokens and
// surrounding white space. Empty text and "r" give the single byte 00.
std::string ConvertMessage(const std::string& text);
std::string convertCharToEightForSeven(const std::string& data);

// Positions (from 1, within `data`) of bytes above 7F that were skipped.
struct EightForSevenErrors {
    std::vector<int32_t> positions;
};
// Decodes; a byte above 7F is skipped and its position recorded in `errors`
// (when given). Never opens a message box.
std::string convertCharFromEightForSeven(const std::string& data,
                                         EightForSevenErrors* errors = nullptr);
// The message box text for the first error of a decode of `data`.
QString conversionErrorText(int32_t position, const std::string& data);
std::string convertFromEightForSeven(const std::string& hexText);
std::string addressString(double value, int32_t count);

// ---- send path and senders ------------------------------------------------
void sendMidiMessage(const std::string& message);
void ConvertMessageAndSend(const std::string& text);
void sendGlobalIDRequest(int32_t device);
void sendStartTagging(bool quiet);
void sendMcuReboot(int32_t device);
void sendMcuProgramRequest(int32_t device, double page);
void sendMcuProgramUpdate(int32_t device, int32_t page);
void sendOneProgramUpdate(int32_t device, double page, std::string& block);

void MIDIInOpen();
void MIDIOutOpen();
void MIDIReset();
void MIDIInClose();

// ---- dispatcher ------------------------------------------------------------
QString ProcessMessage(const std::string& message, bool actOnMessage);
void handleGlobalIdResponse(const std::string& message);
void showManuals();

// Conversion errors of program responses wait here until the receive poll
// has returned; showPendingConversionErrors shows one message box each.
inline std::vector<QString> pendingConversionErrors;
void showPendingConversionErrors();

// ---- program block ---------------------------------------------------------
void handleMcuProgram(const std::string& block, int32_t reserved);
void composeZulConfig(std::string& buffer);
void findAhlbornFunction(uint8_t code, int32_t& group, int32_t& index);

// Piston button rule: highlight and help tag of piston p (from 0) of keyboard
// row k (from 0), from the piston's record and the keyboard's layout ident.
void applyPistonButtonRule(int32_t k, int32_t p);
QString pistonHelpTag(int32_t functionGroup, int32_t programNumber, int32_t midiChannel);

}  // namespace modSysex

namespace modMcuGlobals {
// The "Mid assignment": replaces `length` chars of `target` from `start`
// (from 1) by the first `length` chars of `replacement`.
void MidAssign(std::string& target, int32_t start, int32_t length,
               const std::string& replacement);
}  // namespace modMcuGlobals
