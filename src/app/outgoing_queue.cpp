// The outgoing queue's service: one row per call, to the chosen output. The
// rows that write a manual are followed to the end: a manual that misses any
// of them is reported at once.

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "midi/frmDebug.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <QListWidgetItem>
#include <QString>
#include <algorithm>
#include <cctype>

namespace modMcuGlobals {

namespace {

constexpr int kSerialRole = Qt::UserRole;
constexpr int kWritePacedRole = Qt::UserRole + 1;
// The manual whose block the row carries during a write; 0 for other rows.
constexpr int kManualRole = Qt::UserRole + 2;
// The monitor keeps only its newest rows.
constexpr std::int32_t kMonitorRows = 300;

ListBox* queue() { return frmChoice::frmChoice_()->midiOutQueue(); }

void addMonitorRow(const QString& text) {
    ListBox* list = frmDebug::frmDebug_()->messages();
    if (list->rowCount() > kMonitorRows) resetDebugWindows();
    list->addRow(text.toStdString());
    while (list->rowCount() > kMonitorRows) list->removeRow(0);
}

bool delivered(const ManualRows& m) { return m.queued > 0 && m.served == m.queued && m.lost == 0; }

// Whether every manual of that write has received all its rows.
bool writeDelivered(std::int32_t serial) {
    const auto size = writeManuals.find(serial);
    if (size == writeManuals.end()) return false;
    const auto& manuals = manualRows[serial];
    return std::all_of(manuals.begin(), manuals.begin() + size->second, delivered);
}

// Why a row did not reach the platform.
enum class Loss { OutputUnreachable, SetupWindowOpen };

QString lossLine(std::int32_t manual, Loss why) {
    if (why == Loss::SetupWindowOpen)
        return QStringLiteral("Manual #%1 was not fully written: its data could not be sent while the MIDI set-up "
                              "window was open. Write again.")
            .arg(manual);
    return QStringLiteral("Manual #%1 was not fully written: the MIDI output could not be reached. "
                          "Check the MIDI set-up and write again.")
        .arg(manual);
}

// The first row of a manual that does not reach the platform: the manual
// is no longer whole on the ZUL, which the user must learn now, not at the
// end of a write that may never come, and whatever command follows. A later
// write that brings the manual all its rows makes it whole again.
void noteServedRow(std::int32_t serial, std::int32_t manual, bool sent, Loss why) {
    ManualRows& rows = manualRows[serial][static_cast<std::size_t>(manual - 1)];
    rows.served += 1;
    if (sent) {
        if (delivered(rows)) frmStatus::clearKeptLine(frmStatus::Keeper::Write, manual);
        // The whole console is on the ZUL again, whether or not the write's
        // end is ever reported.
        if (writeDelivered(serial)) frmStatus::clearKeptLines(frmStatus::Keeper::Write);
        return;
    }
    rows.lost += 1;
    if (rows.lost > 1) return;
    frmStatus::keepLine(frmStatus::Keeper::Write, lossLine(manual, why), manual);
    frmStatus::progressLost(manual);
    frmStatus::showStatus();
}

// The transfer whose refused row is on display, 0 for none.
std::int32_t refusedTransfer = 0;

// A read or write whose rows the platform refuses only waits and resends,
// and its hint blames the cabling: the user must learn at once that nothing
// goes out. A row of it that goes out again means the set-up works once more.
void noteTransferRow(bool sent, Loss why) {
    if (sent) {
        refusedTransfer = 0;
        frmStatus::clearKeptLines(frmStatus::Keeper::Transfer);
        return;
    }
    // The user is choosing the set-up right then; and a read that has
    // loaded all it asked for has nothing more to go on with.
    if (why == Loss::SetupWindowOpen || refusedTransfer == operationSerial || !transferRunning()) return;
    refusedTransfer = operationSerial;
    const QString transfer = organOperation == LoadFromDevice ? QStringLiteral("read from") : QStringLiteral("write to");
    frmStatus::keepLine(frmStatus::Keeper::Transfer,
                        QStringLiteral("The %1 the ZUL cannot go on: the MIDI output could not be reached. "
                                       "Choose the MIDI set-up again (Options > MIDI I/O Setup).")
                            .arg(transfer));
    frmStatus::showStatus();
}

}  // namespace

void queueRow(const std::string& text) {
    ListBox* q = queue();
    q->addRow(text);
    QListWidgetItem* row = q->item(q->count() - 1);
    row->setData(kSerialRole, operationSerial);
    row->setData(kWritePacedRole, organOperation == WriteToDevice);
    const std::int32_t manual =
        organOperation == WriteToDevice ? modSysex::blockWriteKeyboard(modSysex::ConvertMessage(text)) : 0;
    row->setData(kManualRole, manual);
    if (manual > 0) manualRows[operationSerial][static_cast<std::size_t>(manual - 1)].queued += 1;
}

void dropQueuedRows() {
    ListBox* q = queue();
    while (q->rowCount() > 0) {
        const std::int32_t serial = q->item(0)->data(kSerialRole).toInt();
        const std::int32_t manual = q->item(0)->data(kManualRole).toInt();
        q->takeOldestRow();
        // Only a cancelled set-up drops the queue.
        if (manual > 0) noteServedRow(serial, manual, false, Loss::SetupWindowOpen);
    }
}

bool writeRowsQueued() {
    ListBox* q = queue();
    for (std::int32_t i = 0; i < q->rowCount(); ++i)
        if (q->item(i)->data(kManualRole).toInt() > 0) return true;
    return false;
}

void discardQueuedRows() {
    ListBox* q = queue();
    while (q->rowCount() > 0) q->takeOldestRow();
}

bool oldestRowIsWritePaced() {
    const QListWidgetItem* row = queue()->item(0);
    return row && row->data(kWritePacedRole).toBool();
}

std::int32_t queryTransmitQueue() { return queue()->rowCount(); }

void handleTransmitQueue() {
    ListBox* q = queue();
    if (q->rowCount() == 0) return;
    const std::int32_t serial = q->item(0)->data(kSerialRole).toInt();
    const std::int32_t manual = q->item(0)->data(kManualRole).toInt();
    const std::string row = q->takeOldestRow();

    if (loopbackFlag || debugTxFlag) {
        const char first = row.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(row[0])));
        if (first != 'm' && first != 'r') {
            const std::string bytes = modSysex::ConvertMessage(row);
            if (loopbackFlag)
                addMonitorRow(QStringLiteral("Lpbk: ") + modSysex::ProcessMessage(bytes, true));
            else
                addMonitorRow(QStringLiteral("Tx: ") + modSysex::ProcessMessage(bytes, false));
        }
    }
    // In loopback a row acts as received and is sent nowhere.
    const bool sent = loopbackFlag || (validMidiSetup() && sendRow(modSysex::ConvertMessage(row)) == 0);
    // The set-up window closes the ports while the user has it open.
    const bool setupOpen = frmMIDISetup::isCreated() && frmMIDISetup::frmMIDISetup_()->isVisible() &&
                           frmMIDISetup::frmMIDISetup_()->isModal();
    const Loss why = setupOpen ? Loss::SetupWindowOpen : Loss::OutputUnreachable;
    if (manual > 0) noteServedRow(serial, manual, sent, why);
    if (serial == operationSerial && (organOperation == LoadFromDevice || organOperation == WriteToDevice))
        noteTransferRow(sent, why);
}

std::int32_t sendToOutput(const std::string& message) {
    return frmMIDISetup::frmMIDISetup_()->writeSysex(message, true);
}

}  // namespace modMcuGlobals
