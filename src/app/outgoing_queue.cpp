// The outgoing queue's service: one row per call, to the chosen output, with
// every row that does not reach the platform counted against its operation.

#include "app/frmChoice.h"
#include "app/transfer_control.h"
#include "midi/frmDebug.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <QListWidgetItem>
#include <QString>
#include <cctype>

namespace modMcuGlobals {

namespace {

constexpr int kSerialRole = Qt::UserRole;
constexpr int kWritePacedRole = Qt::UserRole + 1;
// The monitor keeps only its newest rows.
constexpr std::int32_t kMonitorRows = 300;

ListBox* queue() { return frmChoice::frmChoice_()->midiOutQueue(); }

void addMonitorRow(const QString& text) {
    ListBox* list = frmDebug::frmDebug_()->messages();
    if (list->rowCount() > kMonitorRows) resetDebugWindows();
    list->addRow(text.toStdString());
    while (list->rowCount() > kMonitorRows) list->removeRow(0);
}

}  // namespace

void queueRow(const std::string& text) {
    ListBox* q = queue();
    q->addRow(text);
    QListWidgetItem* row = q->item(q->count() - 1);
    row->setData(kSerialRole, operationSerial);
    row->setData(kWritePacedRole, organOperation == WriteToDevice);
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
    if (loopbackFlag) return;
    const bool sent = validMidiSetup() &&
                      frmMIDISetup::frmMIDISetup_()->writeSysex(modSysex::ConvertMessage(row), true) == 0;
    if (!sent) undeliveredRows[serial] += 1;
}

}  // namespace modMcuGlobals
