// Temporary bodies so the library links while the real ones are written.
#include "protocol/modSysex.h"

namespace modSysex {
// Each of these bodies returns at once: nothing is queued or sent, no port is checked, and neither
// g::state nor any keyboard record changes.
void sendMidiMessage(const std::string&) {}
void ConvertMessageAndSend(const std::string&) {}
void sendGlobalIDRequest(int32_t) {}
void sendStartTagging(bool) {}
void sendMcuReboot(int32_t) {}
void sendMcuProgramRequest(int32_t, double) {}
void sendMcuProgramUpdate(int32_t, int32_t) {}
void sendOneProgramUpdate(int32_t, double, std::string&) {}
void MIDIInOpen() {}
void MIDIOutOpen() {}
void MIDIReset() {}
void MIDIInClose() {}
// Returns an empty QString, whatever message and flag it is given.
QString ProcessMessage(const std::string&, bool) { return {}; }
void handleGlobalIdResponse(const std::string&) {}
void showManuals() {}
void showPendingConversionErrors() {}
void handleMcuProgram(const std::string&, int32_t) {}
void composeZulConfig(std::string&) {}
// Leaves both out-parameters holding what the caller put in them.
void findAhlbornFunction(uint8_t, int32_t&, int32_t&) {}
void applyPistonButtonRule(int32_t, int32_t) {}
QString pistonHelpTag(int32_t, int32_t, int32_t) { return {}; }
}  // namespace modSysex

#include "app/transfer_control.h"
namespace modMcuGlobals {
// Always reports the MIDI set-up as not valid, so a caller that tests it takes its not-set-up
// path.
bool validMidiSetup() { return false; }
void checkMIDIPorts() {}
void raiseQuestionBox() {}
void checkMidiSetup(const QString&, bool) {}
void resetDebugWindows() {}
void resetGlobals() {}
}  // namespace modMcuGlobals
