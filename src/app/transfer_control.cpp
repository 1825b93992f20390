#include "app/transfer_control.h"

#include "app/ZULConfig2x.h"
#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/periodic_task.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <QAction>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>

namespace modMcuGlobals {

bool validMidiSetup() {
    if (loopbackFlag) return true;
    return MIDIinDevice != 0 && MIDIoutDevice != 0 && midiSetup;
}

void checkMIDIPorts() {
    // Rows chosen are not enough: ports that were closed, or never opened,
    // would take the sends and lose them.
    if (midiSetup || MIDIinDevice == 0 || MIDIoutDevice == 0 || !frmMIDISetup::portsOpen()) return;
    modSysex::MIDIInOpen();
    modSysex::MIDIOutOpen();
    // The marker row goes out as one byte 00 ahead of the first message.
    queueRow("r");
    midiSetup = true;
}

void raiseQuestionBox() {
    frmStatus::transferTitle(organOperation == LoadFromDevice ? frmStatus::Title::LoadingFromZul : frmStatus::Title::WritingToZul);
    midiSetupParent = "frmMain";
    const std::int32_t keyboard = currentKeyboard;
    checkMidiSetup("frmMain", true);
    if (organOperation == LoadFromDevice)
        frmStatus::progressOk(frmStatus::Progress::Reading, keyboard);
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
            enterFinished();
        } else {
            state = WriteNextKeyboard;
            frmStatus::transferTitle(frmStatus::Title::WriteToZul);
        }
    } else {
        // A file command took over mid-transfer: a read must never turn into a write.
        state = Idle;
        frmStatus::transferWarning(QStringLiteral("ZUL data transfer interrupted!"));
    }
}

void resetDebugWindows() {}

void writeChanges() {
    // Nothing held means nothing of the console is known: writing would
    // overwrite the controller with start-up values.
    if (heldKeyboards <= 0) {
        frmStatus::newCommand();
        frmStatus::commandFailure(operationTitle(WriteToDevice),
                               QStringLiteral("Nothing to write: read the ZUL or open a file first."),
                               transferRunning());
        return;
    }
    if (!validMidiSetup()) {
        midiSetupParent = "frmMain";
        frmMIDISetup::frmMIDISetup_()->ShowModal();
        if (MidiSetupCancelled) return;
    }
    takeOverTransfer(WriteToDevice);
    beginOperation(WriteToDevice);
    writeManuals[operationSerial] = std::min<std::int32_t>(heldKeyboards, 5);
    frmMIDISetup::rearmLossReport();
    currentKeyboard = 1;
    modSysex::sendMcuReboot(127);
    modSysex::sendStartTagging(false);
    frmStatus::beginTransfer(frmStatus::Title::WritingToZul, QStringLiteral("Requesting Configuration.."));
}

void activateToolbarFunctions() {
    for (std::int32_t item = 0; item <= 3; ++item) controlControls(item, true);
}

void controlControls(std::int32_t item, bool enabled) {
    QAction* action = nullptr;
    switch (item) {
    case 0: action = mnuLoadFile(); break;
    case 1: action = mnuSave(); break;
    case 2: action = mnuLoadOrgan(); break;
    case 3: action = mnuWrite(); break;
    default: return;
    }
    if (action) action->setEnabled(enabled);
}

void beginOperation(std::int32_t operation) {
    organOperation = operation;
    ++operationSerial;
    if (operation == LoadFromDevice || operation == WriteToDevice) {
        // A new transfer takes over: whatever finished before it and was not
        // reported yet belongs to a display that no longer fits.
        finishedEntries.clear();
        // An earlier read or write that could not go on is no longer under way.
        frmStatus::clearKeptLines(frmStatus::Keeper::Transfer);
    }
    if (operation == LoadFromDevice) readKeyboards = {};
    // A write whose rows have all gone and whose end nothing will report
    // has nothing more to tell.
    std::erase_if(writeManuals, [](const auto& write) { return !manualRows.contains(write.first); });
    std::erase_if(manualRows, [](const auto& write) {
        const auto pending = std::find_if(finishedEntries.begin(), finishedEntries.end(),
                                          [&write](const FinishedEntry& e) { return e.serial == write.first; });
        return pending == finishedEntries.end() &&
               std::all_of(write.second.begin(), write.second.end(),
                           [](const ManualRows& m) { return m.served == m.queued; });
    });
}

void enterFinished(bool belowTransfer) {
    finishedEntries.push_back(FinishedEntry{organOperation, operationSerial, belowTransfer});
    state = Finished;
}

std::int32_t lostRows(std::int32_t serial) {
    const auto write = manualRows.find(serial);
    if (write == manualRows.end()) return 0;
    std::int32_t lost = 0;
    for (const ManualRows& m : write->second) lost += m.lost;
    return lost;
}

bool writeDeliveredInFull() { return organOperation == WriteToDevice && deliveredWrite == operationSerial; }

QString successText(std::int32_t operation) {
    switch (operation) {
    case LoadFromDevice: return QStringLiteral("Configuration data successfully loaded from ZUL!");
    case WriteToDevice: return QStringLiteral("Configuration data successfully written to the ZUL!");
    case LoadFromFile: return QStringLiteral("ZUL configuration data successfully loaded from a file!");
    case SaveToFile: return QStringLiteral("ZUL configuration data successfully written to a file!");
    default: return QString();
    }
}

bool transferRunning() {
    switch (state) {
    case TagSent:
    case IdentifyKeyboard:
    case IdentityRequested:
        return organOperation == LoadFromDevice || organOperation == WriteToDevice;
    case ReadIdentified:
    case ProgramRequestDelay:
    case ProgramRequested:
    case ProgramPartial:
        return organOperation == LoadFromDevice;
    case WriteIdentified:
    case WriteNextKeyboard:
    case Finished:   // its last rows may still be queued, and its result is to come
        return organOperation == WriteToDevice;
    default:
        return false;
    }
}

frmStatus::Title operationTitle(std::int32_t operation) {
    switch (operation) {
    case LoadFromDevice: return frmStatus::Title::LoadingFromZul;
    case LoadFromFile: return frmStatus::Title::LoadingFromFile;
    case SaveToFile: return frmStatus::Title::SavingToFile;
    default: return frmStatus::Title::WritingToZul;
    }
}

QString stopTransfer() {
    const std::int32_t serial = operationSerial;
    std::erase_if(finishedEntries, [serial](const FinishedEntry& e) { return e.serial == serial; });
    if (organOperation != WriteToDevice)
        return QStringLiteral("The read from the ZUL was stopped; nothing it read was kept.");

    const auto write = manualRows.find(serial);
    const auto size = writeManuals.find(serial);
    const std::int32_t manuals = size == writeManuals.end() ? 0 : size->second;
    QStringList full, receiving, partly, untouched;
    for (std::int32_t k = 1; k <= manuals; ++k) {
        const ManualRows m = write == manualRows.end() ? ManualRows{} : write->second[static_cast<std::size_t>(k - 1)];
        const QString manual = QStringLiteral("Manual #%1").arg(k);
        const std::int32_t sent = m.served - m.lost;
        if (m.queued == 0 || (sent == 0 && m.served == m.queued))
            untouched << manual;
        else if (m.lost > 0)
            partly << manual;
        else if (m.served < m.queued)
            receiving << manual;   // the rows already queued still go out
        else
            full << manual;
    }
    if (untouched.size() == manuals)
        return QStringLiteral("The write to the ZUL was stopped before any manual was written.");
    auto part = [](const QString& what, const QStringList& manuals) {
        return manuals.isEmpty() ? QString() : u' ' + what + QStringLiteral(": ") + manuals.join(QStringLiteral(", ")) + u'.';
    };
    return QStringLiteral("The write to the ZUL was stopped.") + part(QStringLiteral("Written in full"), full) +
           part(QStringLiteral("Still receiving the console of the stopped write"), receiving) +
           part(QStringLiteral("Partly written, data lost"), partly) +
           part(QStringLiteral("Not written, keeps what it held"), untouched);
}

namespace {

// The stop report replaces the stopped transfer's text: that text may still
// hold an earlier takeover's report, which would then stand twice.
void reportStop(frmStatus::Title title) {
    frmStatus::clearWaitHint();
    // A transfer that could not go on goes no further.
    frmStatus::clearKeptLines(frmStatus::Keeper::Transfer);
    frmStatus::transferText(QString());
    frmStatus::commandLine(title, stopTransfer(), true);
}

}  // namespace

void newCommand() {
    periodicTask::endSuccessDisplay();
    // A read or write that gave up for want of a MIDI output is over: its line is past.
    if (!transferRunning()) frmStatus::clearKeptLines(frmStatus::Keeper::Transfer);
    frmStatus::newCommand();
}

bool takeOverTransfer(std::int32_t operation) {
    // A read or write ends an earlier display by its own state, and shows its
    // text at once: hiding the window first would only make it flicker.
    frmStatus::newCommand();
    if (!transferRunning()) return false;
    reportStop(operationTitle(operation));
    return true;
}

void endTransferWithoutSetup() {
    if (!transferRunning() || validMidiSetup()) return;
    // Counted first, so that the report tells what each manual really got.
    dropQueuedRows();
    const frmStatus::Title title = operationTitle(organOperation);
    frmStatus::newCommand();
    reportStop(title);
    frmStatus::commandFailure(title, QStringLiteral("The MIDI set-up was cancelled, so nothing more can be sent. Set it "
                                                    "up with Options > MIDI I/O Setup and read or write again."),
                              true);
    state = Idle;
    activateToolbarFunctions();
}

bool writeHasRowsToSend() {
    return (transferRunning() && organOperation == WriteToDevice) || writeRowsQueued();
}

void stopForQuit() {
    discardQueuedRows();
    state = Idle;
}

void resetGlobals() {
    state = Idle;
    midiSetup = false;
    MIDIinDevice = 0;
    MIDIoutDevice = 0;
}

}  // namespace modMcuGlobals
