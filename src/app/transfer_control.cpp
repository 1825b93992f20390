#include "app/transfer_control.h"

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <QString>
#include <algorithm>
#include <cctype>

namespace modMcuGlobals {

bool validMidiSetup() {
    if (loopbackFlag) return true;
    return MIDIinDevice != 0 && MIDIoutDevice != 0 && midiSetup;
}

void checkMIDIPorts() {
    if (midiSetup || MIDIinDevice == 0 || MIDIoutDevice == 0) return;
    modSysex::MIDIInOpen();
    modSysex::MIDIOutOpen();
    // The marker row goes out as one byte 00 ahead of the first message.
    frmChoice::frmChoice_()->midiOutQueue()->addRow("r");
    midiSetup = true;
}

void raiseQuestionBox() {
    frmStatus::setStatusTitle(organOperation == LoadFromDevice
                                  ? QStringLiteral("Loading Program Data from ZUL")
                                  : QStringLiteral("Writing Program Data to ZUL"));
    midiSetupParent = "frmMain";
    checkMidiSetup("frmMain", true);
    if (organOperation == LoadFromDevice)
        frmStatus::setStatusText(frmStatus::statusText() + QStringLiteral(" ok"));
}

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

void checkMidiSetup(const std::string& /*parentName*/, bool force) {
    if (!force && !validMidiSetup()) {
        frmMIDISetup::frmMIDISetup_()->ShowModal();
        return;
    }
    if (!equalsIgnoringCase(midiSetupParent, "frmMain")) return;
    if (organOperation == LoadFromDevice) {
        modSysex::sendMcuProgramRequest(currentKeyboard, memoryValue - 1);
        readyFlag = false;
    } else if (organOperation == WriteToDevice) {
        modSysex::sendMcuProgramUpdate(currentKeyboard, memoryValue - 1);
        modSysex::sendMcuReboot(currentKeyboard);
        currentKeyboard += 1;
        if (currentKeyboard > 5 || currentKeyboard > numKeyboards) {
            state = Finished;
        } else {
            state = WriteNextKeyboard;
            frmStatus::setStatusTitle(QStringLiteral("Write Program Data to ZUL"));
        }
    } else {
        // A file command took over mid-transfer: a read must never turn into a write.
        state = Idle;
        frmStatus::appendStatusLine(QStringLiteral("ZUL data transfer interrupted!"));
    }
}

void resetDebugWindows() {}

void resetGlobals() {
    state = Idle;
    midiSetup = false;
    MIDIinDevice = 0;
    MIDIoutDevice = 0;
}

}  // namespace modMcuGlobals
