// The main window's periodic task: every 100 ms it moves the transfer state
// on, resends unanswered requests, reports success, serves the outgoing queue
// and polls the receive ring. Every pause, resend and display is counted in
// its ticks.

#include "app/periodic_task.h"

#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"

#include <QString>

namespace g = modMcuGlobals;
using namespace periodicTask;

namespace {

// The success text of one finished operation, or for a write that lost rows
// on the way, the failure that the user must act on.
void reportFinished(const g::FinishedEntry& entry)
{
    // The title names the operation whose result the last line gives.
    const frmStatus::Title title = g::operationTitle(entry.operation);
    switch (entry.operation) {
    case g::LoadFromDevice:
        frmStatus::transferTitle(title);
        frmStatus::transferLine(g::successText(entry.operation));
        break;
    case g::WriteToDevice:
        frmStatus::transferTitle(title);
        // It went on to its end after all: what it lost, its lines say.
        frmStatus::clearKeptLines(frmStatus::Keeper::Transfer);
        if (const std::int32_t lost = g::lostRows(entry.serial); lost > 0) {
            frmStatus::transferWarning(QStringLiteral("Not all data reached the ZUL: %1 message(s) could not be sent. "
                                                      "Check the MIDI set-up and write again.")
                                           .arg(lost));
        } else {
            frmStatus::transferLine(g::successText(entry.operation));
            // Every manual is whole on the ZUL again.
            frmStatus::clearKeptLines(frmStatus::Keeper::Write);
            g::deliveredWrite = entry.serial;
        }
        break;
    case g::SaveToFile:
    case g::LoadFromFile:
        frmStatus::commandResult(title, g::successText(entry.operation), entry.belowTransfer || g::transferRunning());
        break;
    default:
        break;
    }
    g::manualRows.erase(entry.serial);
}

void finishDisplay()
{
    g::activateToolbarFunctions();
    lastState = g::SuccessShown;
    // A finish that came while the queue was still busy gets its own
    // display, in a window left in view for it.
    if (!g::finishedEntries.empty())
        g::state = g::Finished;
    else if (!frmStatus::holdsWhatMustBeRead())
        frmStatus::hideStatus();
}

void stateStep()
{
    if (g::state == lastState)
        return;
    switch (g::state) {
    case g::Idle:
        lastState = g::Idle;
        break;
    case g::IdentifyKeyboard:
        modSysex::sendGlobalIDRequest(g::currentKeyboard);
        break;
    case g::WriteNextKeyboard:
        if (g::queryTransmitQueue() < 2) {
            g::state = g::IdentityRequested;
            frmStatus::transferTitle(frmStatus::Title::WriteToZul);
            frmStatus::progressLine(frmStatus::Progress::Writing, g::currentKeyboard);
            frmStatus::showStatus();
        }
        break;
    case g::Finished:
        if (g::queryTransmitQueue() == 0) {
            g::FinishedEntry entry{g::organOperation, g::operationSerial};
            if (!g::finishedEntries.empty()) {
                entry = g::finishedEntries.front();
                g::finishedEntries.pop_front();
            }
            reportFinished(entry);
            g::state = g::SuccessShown;
            wait_count = 0;
            lastState = kDisplaying;
        }
        break;
    case g::SuccessShown: {
        lastState = kDisplaying;
        // The display counts only while the user can see the window; a
        // window the user closed has been seen.
        const frmStatus::Display display = frmStatus::display();
        if (display == frmStatus::Display::HeldBack)
            break;
        if (display == frmStatus::Display::Seen && ++wait_count <= 20)
            break;
        finishDisplay();
        break;
    }
    default:
        lastState = g::state;
        break;
    }
}

void resendStep()
{
    if (g::state != g::TagSent && g::state != g::IdentityRequested)
        return;
    // A window held back behind a modal window counts as shown.
    if (frmStatus::display() == frmStatus::Display::Closed)
        return;
    retry_timer += 1;
    if (retry_timer >= 30) {
        retry_timer = 0;
        if (g::state == g::IdentityRequested)
            modSysex::sendGlobalIDRequest(g::currentKeyboard);
        else
            modSysex::sendStartTagging(false);
        retry_count += 1;
    }
    if (retry_count > 20) {
        const QString hint =
            g::state == g::TagSent
                ? QStringLiteral("Check your MIDI connections, make sure your ZUL is on and the output of your MIDI "
                                 "device chain is connected to the MIDI-IN of your PC.")
                : QStringLiteral("Check your MIDI connections and make sure that your ZUL is turned on!");
        frmStatus::waitHint(hint + QLatin1Char('\n') + QStringLiteral("Retrying..."));
        retry_count = 0;
    }
}

void programRequestStep()
{
    if (g::state == g::ReadIdentified)
        g::state = g::ProgramRequestDelay;
    if (g::state == g::ProgramRequestDelay) {
        lastState = g::ReadIdentified;
        wait_count += 1;
        if (wait_count > 20) {
            g::raiseQuestionBox();
            lastState = g::state;
        }
    }
}

// A unit that stops answering in the middle of a block would otherwise leave
// the read waiting for ever.
void programResponseTimeout()
{
    if (g::state != g::ProgramRequested && g::state != g::ProgramPartial) {
        responseWait = 0;
        responseState = g::state;
        return;
    }
    if (g::state != responseState || g::ProgramMessageSize != responseBytes) {
        responseState = g::state;
        responseBytes = g::ProgramMessageSize;
        responseWait = 0;
        return;
    }
    if (++responseWait < kResponseTicks)
        return;
    responseWait = 0;
    g::state = g::Idle;
    frmStatus::transferWarning(QStringLiteral("Manual #") + QString::number(g::currentKeyboard) +
                               QStringLiteral(" did not answer the program request. Loading from ZUL aborted!"));
    frmStatus::showStatus();
}

}  // namespace

void periodicTask::endSuccessDisplay()
{
    if (g::state == g::SuccessShown && lastState == kDisplaying)
        finishDisplay();
}

void frmMain::Timer1_Action()
{
    // A modal window opened from a tick runs an event loop in which the timer
    // goes on firing; those ticks must not step the transfer underneath it.
    if (ticking)
        return;
    ticking = true;
    struct EndTick {
        ~EndTick() { ticking = false; }
    } endTick;

    // A reply moved the transfer on: the next hint is about the next request
    // alone, and the last one no longer holds.
    if (g::state != g::TagSent && g::state != g::IdentityRequested) {
        retry_count = 0;
        frmStatus::clearWaitHint();
    }

    stateStep();
    resendStep();
    programRequestStep();
    programResponseTimeout();

    const bool writePace = g::organOperation == g::WriteToDevice || g::oldestRowIsWritePaced();
    n = (n + 1) % (writePace ? 10 : 2);
    o = (o + 1) % 300;
    if (n == 0)
        g::handleTransmitQueue();
    if (g::validMidiSetup())
        frmMIDISetup::frmMIDISetup_()->receiveData();
    if (o == 0 && g::validMidiSetup())
        frmMIDISetup::frmMIDISetup_()->writeSysex(std::string(), false);

    // Last, so that the box goes in the tick that ends the write.
    endQuitBoxOnceWriteEnds();
}
