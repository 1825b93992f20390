#pragma once
// Transfer steps between the protocol and the shell: MIDI set-up validity,
// the marker row of a new set-up, the per-keyboard step of a read or write,
// the start of a write, the outgoing queue's service and the bookkeeping that
// lets each finished operation be reported once and truthfully.

#include <array>
#include <cstdint>
#include <deque>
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
// The rows of that write that never reached the platform.
std::int32_t lostRows(std::int32_t serial);

struct FinishedEntry {
    std::int32_t operation;
    std::int32_t serial;
};
// Entries into Finished that the periodic task has not reported yet, oldest first.
inline std::deque<FinishedEntry> finishedEntries;

// Sets organOperation for a command that starts an operation and gives the
// operation its serial. A device command overtakes every unreported finish.
void beginOperation(std::int32_t operation);
// Enters Finished for the running operation; the periodic task reports it.
void enterFinished();

// Appends a row to the outgoing queue, marked with the running operation.
void queueRow(const std::string& text);
// Whether the oldest queued row was queued during a write, which keeps the
// write's pace however long it waits.
bool oldestRowIsWritePaced();

}  // namespace modMcuGlobals
