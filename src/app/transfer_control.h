#pragma once
// Transfer steps between the protocol and the shell: MIDI set-up validity,
// the marker row of a new set-up, the per-keyboard step of a read or write,
// the start of a write, the outgoing queue's service and the bookkeeping that
// lets each finished operation be reported once and truthfully.

#include "app/frmStatus.h"

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace modMcuGlobals {

bool validMidiSetup();
void checkMIDIPorts();
void raiseQuestionBox();
void checkMidiSetup(const std::string& parentName, bool force);
void resetDebugWindows();
void resetGlobals();

void writeChanges();
// Serves the oldest row of the outgoing queue.
void handleTransmitQueue();
std::int32_t queryTransmitQueue();
void activateToolbarFunctions();
// Enables or disables File item 0 to 3; other numbers change nothing.
void controlControls(std::int32_t item, bool enabled);

// ---- Operations and their outcome.

// Every command that starts an operation takes a new serial; rows of the
// outgoing queue carry the serial they were queued under.
inline std::int32_t operationSerial = 0;

// What became of the rows that carry one manual's block during a write (its
// four program updates and its restart): queued, taken off the queue, and
// of those the ones that never reached the platform (dropped for an invalid
// set-up or refused by the send).
struct ManualRows {
    std::int32_t queued = 0;
    std::int32_t served = 0;
    std::int32_t lost = 0;
};
// By the write's serial, then manual 1 to 5; kept whatever command runs
// meanwhile, while the write's rows are queued or its end is unreported.
inline std::map<std::int32_t, std::array<ManualRows, 5>> manualRows;
// By the write's serial, the number of manuals it writes.
inline std::map<std::int32_t, std::int32_t> writeManuals;
// The rows of that write that never reached the platform.
std::int32_t lostRows(std::int32_t serial);
// The last write whose end was reported with every row of every manual sent.
inline std::int32_t deliveredWrite = 0;
// Whether the operation last begun is a write that ended that way.
bool writeDeliveredInFull();

struct FinishedEntry {
    std::int32_t operation;
    std::int32_t serial;
    // Its text goes below the lines of the transfer it took over.
    bool belowTransfer = false;
};
// Entries into Finished that the periodic task has not reported yet, oldest first.
inline std::deque<FinishedEntry> finishedEntries;

// Sets organOperation for a command that starts an operation and gives the
// operation its serial. A device command overtakes every unreported finish.
void beginOperation(std::int32_t operation);
// Enters Finished for the running operation; the periodic task reports it.
void enterFinished(bool belowTransfer = false);
// The text that reports an operation's success.
QString successText(std::int32_t operation);

// A read or write under way, which no file command may end unnoticed: a
// read from its tag message until its last block is in the model; a write
// from its tag message until its result is shown, so also in Finished while
// its last rows are still queued.
bool transferRunning();
// The status window's title for an operation.
frmStatus::Title operationTitle(std::int32_t operation);
// For a command that takes the running transfer over: the transfer's own
// report is dropped (its queued rows still go out), and the line given back
// says that it was stopped and, for a write, what each manual got.
QString stopTransfer();
// Starts a file command, whose dialog comes first: the display of the
// outcome before it ends, and earlier commands' lines become ordinary text.
// A command whose line follows at once need not end it: its failure stays
// in view anyway, and hiding the window first would only make it flicker.
void newCommand();
// Starts a user's command: earlier commands' lines become ordinary text, and
// a transfer under way is stopped, which the status window says first, under
// the new operation's title, in a line that takes the place of the stopped
// transfer's text and stays for the new command's texts. True when a
// transfer was taken over.
bool takeOverTransfer(std::int32_t operation);
// The MIDI set-up was cancelled while a transfer ran: without a set-up
// nothing more of it can be sent, so it ends at once, as a takeover ends it,
// and the status window says so and why. Rows still queued cannot be sent
// either: they are dropped, and a write's count them as lost.
void endTransferWithoutSetup();
// A write running, or rows of a write, stopped or not, still queued: quitting
// now would leave the ZUL half written.
bool writeHasRowsToSend();
// The program quits in the middle of a write: nothing more is sent, and
// nothing is left to report it.
void stopForQuit();

// Sends a served row's message to the chosen output; the platform's status,
// 0 when the send was taken.
std::int32_t sendToOutput(const std::string& message);
// Where served rows go. Tests put a simulated chain here.
inline std::function<std::int32_t(const std::string&)> sendRow = sendToOutput;

// What a read has received, kept aside until its last block is in: the
// console held then changes whole, and a read that ends early leaves it as it
// was.
struct ReadKeyboard {
    std::string identity;   // the unit's identity reply
    std::string block;      // its decoded program block
};
inline std::array<ReadKeyboard, 5> readKeyboards;

// Appends a row to the outgoing queue, marked with the running operation.
void queueRow(const std::string& text);
// Empties the outgoing queue; a write's rows count as served and lost.
void dropQueuedRows();
// Whether a row that carries a manual's block of a write is queued.
bool writeRowsQueued();
// Empties the outgoing queue without counting anything.
void discardQueuedRows();
// Whether the oldest queued row was queued during a write, which keeps the
// write's pace however long it waits.
bool oldestRowIsWritePaced();

}  // namespace modMcuGlobals
