#include "midi/frmMIDISetup.h"

#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "midi/CoreMIDImodule_3_21.h"
#include "midi/frmDebug.h"
#include "midi/framing.h"
#include "midi/midi_controls.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>

#include <cmath>

using namespace CoreMIDImodule_3_21;
using namespace midiControls;

namespace {

QComboBox* makeCombo(QWidget* parent, const char* name, const QRect& at)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(at);
    c->setFont(controls::systemFont());
    blackText(c);
    return c;
}

QString rowText(QComboBox* menu, int row)
{
    return menu->itemText(row);
}

const QString kNoServerText =
    QStringLiteral("The MIDI server could not be reached, so its devices are not listed.");
const QString kLostText = QStringLiteral("Received MIDI data was lost!");
const QString kInputGoneText = QStringLiteral(
    "The MIDI input \"%1\" is not connected. Choose it again in the MIDI set-up "
    "(Options > MIDI I/O Setup).");

}  // namespace

frmMIDISetup* frmMIDISetup::frmMIDISetup_()
{
    if (!instance_) {
        auto* w = new frmMIDISetup();
        w->Event_Open();
        w->show();
    }
    return instance_;
}

bool frmMIDISetup::isCreated()
{
    return !instance_.isNull();
}

frmMIDISetup::frmMIDISetup()
{
    instance_ = this;
    Layout();
    CreateControls();
}

void frmMIDISetup::Layout()
{
    setObjectName(QStringLiteral("frmMIDISetup"));
    setWindowTitle(QString());
    // A floating window without close, minimise or maximise buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kWidth, kHeight);
    controls::setBackground(this, QColor(0x85, 0xBF, 0xFF));
    setModal(false);
}

void frmMIDISetup::CreateControls()
{
    CreateControls0();
}

void frmMIDISetup::CreateControls0()
{
    lblMIDISetup_ = new QLabel(QStringLiteral("Set up MIDI ports:"), this);
    lblMIDISetup_->setObjectName(QStringLiteral("lblMIDISetup"));
    lblMIDISetup_->setGeometry(20, 8, 260, 16);
    // Design sizes are pixel sizes, as everywhere in the editor.
    QFont heading = controls::verdanaFont(13, true);
    heading.setUnderline(true);
    lblMIDISetup_->setFont(heading);
    lblMIDISetup_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    blackText(lblMIDISetup_);

    // Made before the controls that lie on it, so it stays below them.
    RoundRectangle1_ = new RoundRectangle(this);
    RoundRectangle1_->setObjectName(QStringLiteral("RoundRectangle1"));
    RoundRectangle1_->setGeometry(20, 36, 286, 73);
    RoundRectangle1_->setOval(8, 8);
    RoundRectangle1_->setBorder(1, Qt::black);
    RoundRectangle1_->setFillColor(QColor(0xCC, 0xFF, 0x99));

    Label1_ = makeLabel(this, "Label1", QStringLiteral("MIDI In Device:"), QRect(41, 49, 78, 14));
    ComboMidiIn_ = makeCombo(this, "ComboMidiIn", QRect(126, 47, 154, 18));

    Label2_ = makeLabel(this, "Label2", QStringLiteral("MIDI Out Device:"), QRect(41, 79, 87, 14));
    ComboMidiOut_ = makeCombo(this, "ComboMidiOut", QRect(126, 77, 154, 21));

    CmdOk_ = makeButton(this, "CmdOk", QStringLiteral("OK"), QRect(79, 121, 73, 25));
    connect(CmdOk_, &QPushButton::clicked, this, [this] { CmdOk_Action(); });
    CmdCancel_ = makeButton(this, "CmdCancel", QStringLiteral("Cancel"), QRect(175, 121, 73, 25));
    connect(CmdCancel_, &QPushButton::clicked, this, [this] { CmdCancel_Action(); });
}

void frmMIDISetup::ShowModal()
{
    // A window already shown without modality must be shown anew to become modal.
    if (isVisible())
        hide();
    exec();
}

void frmMIDISetup::CmdCancel_Action()
{
    cmdCancel_Click();
}

void frmMIDISetup::CmdOk_Action()
{
    cmdOK_Click();
}

void frmMIDISetup::Event_Open()
{
    Form_Load_event();
}

void frmMIDISetup::Form_Load_event()
{
    if (!frmMain::isCreated())
        return;
    frmMain* main = frmMain::frmMain_();
    const double left = main->Left() + (main->Width() - static_cast<double>(kWidth)) / 2.0;
    const double top = main->Top() + (main->Height() - static_cast<double>(kHeight)) / 2.0 - 60;
    setGeometry(static_cast<int>(std::trunc(left)), static_cast<int>(std::trunc(top)), kWidth,
                kHeight);
}

bool frmMIDISetup::event(QEvent* e)
{
    if (e->type() == QEvent::Show)
        serverReported_ = false;
    // An activation that arrives once the window is hidden again (OK came
    // first) is stale: taken, it would close the client OK just opened.
    if (e->type() == QEvent::WindowActivate && isVisible())
        Event_Activate();
    return QDialog::event(e);
}

void frmMIDISetup::closeEvent(QCloseEvent* e)
{
    // A window manager's close box, or its close command, is Cancel.
    if (isVisible())
        cmdCancel_Click();
    e->accept();
}

void frmMIDISetup::Event_Activate()
{
    frmStatus::hideStatus();
    ComboMidiIn_->clear();
    ComboMidiOut_->clear();
    MidiInIndexes.clear();
    MidiOutIndexes.clear();
    if (midiActive)
        CloseDevices();

    ComboMidiIn_->addItem(QStringLiteral("[Choose a MIDI in device]"));
    MidiInIndexes.push_back(-1);
    ComboMidiOut_->addItem(QStringLiteral("[Choose a MIDI out device]"));
    MidiOutIndexes.push_back(-1);
    ComboMidiIn_->setCurrentIndex(0);
    ComboMidiOut_->setCurrentIndex(0);

    const int32_t sources = CM_MIDIGetNumberOfSources();
    for (int32_t i = 0; i < sources; ++i)
        addRows(CM_MIDIGetSource(i), true);
    const int32_t destinations = CM_MIDIGetNumberOfDestinations();
    for (int32_t i = 0; i < destinations; ++i)
        addRows(CM_MIDIGetDestination(i), false);

    using namespace modMcuGlobals;
    ComboMidiIn_->setCurrentIndex(MIDIinDevice > 0 && MIDIinDevice < ComboMidiIn_->count()
                                      ? MIDIinDevice
                                      : 0);
    ComboMidiOut_->setCurrentIndex(MIDIoutDevice > 0 && MIDIoutDevice < ComboMidiOut_->count()
                                       ? MIDIoutDevice
                                       : 0);

    // Lists without the server's devices are explained, once per showing:
    // the status window may take the activation and give it back.
    if (CM_MIDIGetScanStatus() != 0 && !serverReported_) {
        serverReported_ = true;
        frmStatus::setupLine(kNoServerText);
    }
}

void frmMIDISetup::addRows(int32_t endpoint, bool input)
{
    QComboBox* menu = input ? ComboMidiIn_ : ComboMidiOut_;
    std::vector<int32_t>& indexes = input ? MidiInIndexes : MidiOutIndexes;

    // Every row of this endpoint opens it; a row whose number is the
    // remembered one is chosen again (rows are remembered by number).
    auto addRow = [&](bool hash, const std::string& name) {
        const int32_t n = menu->count();
        menu->addItem((hash ? QStringLiteral("#") : QString()) + QString::number(n) +
                      QStringLiteral(": ") + QString::fromStdString(name));
        indexes.push_back(endpoint);
        const std::string decimal = std::to_string(n);
        if (input && decimal == modMcuGlobals::MIDIinDeviceName)
            modMcuGlobals::MIDIinDevice = n;
        if (!input && decimal == modMcuGlobals::MIDIoutDeviceName)
            modMcuGlobals::MIDIoutDevice = n;
    };

    std::string name;
    CM_MIDIObjectGetStringProperty(endpoint, "name", name);
    int32_t data = 0;
    if (CM_MIDIObjectGetDataProperty(endpoint, "connUniqueID", data) != 0) {
        addRow(true, name);
        return;
    }
    std::vector<int32_t> ids;
    CM_GetListOfDevicesWithUniqueID(data, ids);
    CM_CFRelease(data);
    for (int32_t id : ids) {
        if (id == 0)
            continue;
        int32_t object = 0;
        int32_t type = 0;
        if (CM_MIDIObjectFindByUniqueID(id, object, type) != 0)
            continue;
        std::string connected;
        int32_t entity = 0;
        if (CM_MIDIEndpointGetEntity(object, entity) == 0) {
            int32_t device = 0;
            CM_MIDIEntityGetDevice(entity, device);
            CM_MIDIObjectGetStringProperty(device, "name", connected);
        } else {
            CM_MIDIObjectGetStringProperty(object, "name", connected);
        }
        addRow(input, connected);
    }
}

void frmMIDISetup::cmdOK_Click()
{
    using namespace modMcuGlobals;
    MidiSetupCancelled = false;
    const int inRow = ComboMidiIn_->currentIndex();
    const int outRow = ComboMidiOut_->currentIndex();
    if (inRow <= 0 || outRow <= 0)
        return;
    MIDIinDevice = inRow;
    MIDIinDeviceName = std::to_string(inRow);
    MIDIoutDevice = outRow;
    MIDIoutDeviceName = std::to_string(outRow);
    // What an earlier set-up could not open or reach no longer applies.
    frmStatus::clearKeptLines(frmStatus::Keeper::MidiSetup);
    // A transfer that gave up for want of an output asked for just this; one
    // still running keeps its line until a row of it goes out.
    if (!transferRunning())
        frmStatus::clearKeptLines(frmStatus::Keeper::Transfer);
    inputLostReported_ = false;

    const bool inOpen =
        static_cast<size_t>(inRow) < MidiInIndexes.size() &&
        OpenReadDevice(MidiInIndexes[static_cast<size_t>(inRow)], "IN");
    const bool outOpen =
        static_cast<size_t>(outRow) < MidiOutIndexes.size() &&
        OpenWriteDevice(MidiOutIndexes[static_cast<size_t>(outRow)], "OUT");
    midiActive = true;
    // A new set-up: no program block has been read over it yet, and no
    // byte lost on it.
    readyFlag = false;
    lossSeen_ = DroppedBytes.load();

    // A side that did not open keeps the set-up invalid (its row number is
    // cleared; the remembered name still preselects it next time), and says
    // so in a line that the transfer's own texts do not replace.
    if (!inOpen) {
        MIDIinDevice = 0;
        frmStatus::keepLine(frmStatus::Keeper::MidiSetup,
                            QStringLiteral("The MIDI In device \"") + rowText(ComboMidiIn_, inRow) +
                                QStringLiteral("\" could not be opened."));
    }
    if (!outOpen) {
        MIDIoutDevice = 0;
        frmStatus::keepLine(frmStatus::Keeper::MidiSetup,
                            QStringLiteral("The MIDI Out device \"") + rowText(ComboMidiOut_, outRow) +
                                QStringLiteral("\" could not be opened."));
    }
    // Hidden first: the status window never shows over a modal window.
    hide();
    if (state != SuccessShown || !inOpen || !outOpen)
        frmStatus::showStatus();
}

bool frmMIDISetup::OpenReadDevice(int32_t source, const std::string&)
{
    // Cleared first: a failed opening must leave nothing to receive from.
    sr = 0;
    if (CM_CoreMIDImoduleInit(0, 0, 1023) != 0)
        return false;
    if (CM_CoreMIDImoduleInit(1, 0, 0) != 0)
        return false;
    if (CM_CoreMIDImoduleInit(2, 0, 0) != 0)
        return false;
    if (CM_CoreMIDImoduleInit(3, 0, 1023) != 0)
        return false;
    if (CM_MIDIRestart() != 0)
        return false;
    if (CM_MIDIClientCreate("MIDI_Control", 12345, MyMIDIClientRef) != 0)
        return false;
    if (CM_MIDIInputPortCreate(MyMIDIClientRef, "New Input Port", 0, MyMIDIInPortRef) != 0)
        return false;
    if (CM_MIDIPortConnectSource(MyMIDIInPortRef, source, 0) != 0)
        return false;
    sr = source;
    return true;
}

bool frmMIDISetup::OpenWriteDevice(int32_t destination, const std::string&)
{
    // Cleared first: a failed opening must never be sent to.
    sw = 0;
    if (CM_MIDIOutputPortCreate(MyMIDIClientRef, "New Output Port", MyMIDIOutPortRef) != 0)
        return false;
    // Opened and checked now: a destination that cannot be reached must
    // not pass for open until the first send.
    if (CM_MIDIPortConnectDestination(MyMIDIOutPortRef, destination) != 0)
        return false;
    sw = destination;
    return true;
}

void frmMIDISetup::cmdCancel_Click()
{
    modMcuGlobals::MidiSetupCancelled = true;
    modMcuGlobals::midiSetup = false;
    frmStatus::hideStatus();
    hide();
    // After the hide, so that what it says shows at once.
    modMcuGlobals::endTransferWithoutSetup();
}

void frmMIDISetup::CloseDevices()
{
    CM_MIDIClientDispose(MyMIDIClientRef);
    midiActive = false;
}

bool frmMIDISetup::portsOpen()
{
    return isCreated() && instance_->midiActive && instance_->sr != 0 && instance_->sw != 0;
}

std::int32_t frmMIDISetup::writeSysex(const std::string& message, bool send)
{
    if (!send)
        return 0;
    // The marker row of a new set-up converts to a lone 00: not a message.
    if (message == std::string(1, '\0'))
        return 0;
    // Before the message leaves, so that its answer is heard.
    checkInput(true);
    return CM_SendSysExHex(sw, modSysex::convertCharStringToText(message), 12345);
}

bool frmMIDISetup::checkInput(bool report)
{
    // Nothing was opened: OK has said so already.
    if (sr == 0)
        return false;
    const int32_t status = CM_MIDIPortCheckSource(MyMIDIInPortRef, sr);
    if (status == 0) {
        if (inputLostReported_) {
            inputLostReported_ = false;
            frmStatus::clearKeptLines(frmStatus::Keeper::MidiSetup);
        }
        return true;
    }
    // Only a source that is away, or refuses, is reported here: a lost
    // server and a set-up being changed are reported where they stop a write.
    const bool sourceAway = status == midiPlatform::statusUnknownEndpoint ||
                            status == midiPlatform::statusDriverRefused;
    if (report && sourceAway && !inputLostReported_) {
        inputLostReported_ = true;
        std::string name;
        CM_MIDIObjectGetStringProperty(sr, "name", name);
        frmStatus::keepLine(frmStatus::Keeper::MidiSetup,
                            kInputGoneText.arg(QString::fromStdString(name)));
        frmStatus::showStatus();
    }
    return false;
}

void frmMIDISetup::receiveData()
{
    // A poll started from inside another (a nested event loop) returns at once.
    if (polling_)
        return;
    polling_ = true;
    struct EndPoll {
        bool& flag;
        ~EndPoll() { flag = false; }
    } endPoll{polling_};

    // Looked at on every poll as well: nothing tells of an ALSA source that
    // left and came back, which only a look while it was away can see.
    checkInput(false);

    const std::string message = takeMessage();
    noteLostBytes();
    // Handed over once the ring is free again, so nothing the dispatcher
    // does can keep the MIDI thread waiting.
    if (!message.empty())
        modSysex::ProcessMessage(message, true);
}

void frmMIDISetup::noteLostBytes()
{
    const int64_t dropped = DroppedBytes.load();
    const int64_t lost = lossSeen_ < 0 ? 0 : dropped - lossSeen_;
    lossSeen_ = dropped;
    if (lost > 0)
        frmDebug::showLostBytes(lost);
    // Between transfers nothing is awaited, and the next transfer may say it again.
    if (!modMcuGlobals::transferRunning()) {
        lossReported_ = false;
        return;
    }
    if (lost > 0 && !lossReported_) {
        lossReported_ = true;
        frmStatus::transferWarning(kLostText);
    }
}

void frmMIDISetup::rearmLossReport()
{
    lossReported_ = false;
    lossSeen_ = DroppedBytes.load();
}

std::string frmMIDISetup::takeMessage()
{
    return midiFraming::takeMessage();
}

int32_t frmMIDISetup::MIDIPacketAnalysis(int32_t start, int32_t count, std::string& message)
{
    return midiFraming::analyse(start, count, message);
}
