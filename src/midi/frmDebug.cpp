/*
 * Provides one debug window, made on first use and reused while it stays open. Before it shows,
 * its load step resets the global transmit-view and loopback flags to match the boxes' starting
 * states. Each box then drives its flag in modMcuGlobals. Clicking a message row shows the stored
 * text for that row and, for the two program-message kinds, the payload converted by modSysex.
 * Lost-byte reports are added to the list only while the window exists.
 */
#include "midi/frmDebug.h"

#include "midi/midi_controls.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <QFont>

#include <string>

using namespace midiControls;

namespace {

// The style hint lets Qt fall back to another fixed-pitch font where Courier New is missing.
QPlainTextEdit* makeTextArea(QWidget* parent, const char* name, const QRect& at)
{
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(at);
    t->setReadOnly(true);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(11);
    t->setFont(f);
    return t;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QRect& at, bool on)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(at);
    c->setChecked(on);
    return c;
}

}  // namespace

// The constructor stores itself in instance_, which is why that pointer is returned. An existing
// window is returned as is, without calling show or the load step again.
frmDebug* frmDebug::frmDebug_()
{
    if (!instance_) {
        auto* w = new frmDebug();
        w->Event_Open();
        w->show();
    }
    return instance_;
}

bool frmDebug::isCreated()
{
    return !instance_.isNull();
}

// With no window the report is dropped; the count is kept nowhere else.
void frmDebug::showLostBytes(std::int64_t count)
{
    if (isCreated())
        instance_->messages_->addRow("Rx: " + std::to_string(count) + " received bytes lost");
}

// instance_ is set before the controls are built.
frmDebug::frmDebug()
{
    instance_ = this;
    Layout();
    CreateControls();
}

void frmDebug::Layout()
{
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // The fixed size fits the lowest controls: the last box reaches 521+17 = 538 of 547.
    setFixedSize(332, 547);
    // Closing ends this monitor; the next use makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmDebug::CreateControls()
{
    CreateControls0();
}

void frmDebug::CreateControls0()
{
    ListSysex_ = new QComboBox(this);
    ListSysex_->setObjectName(QStringLiteral("ListSysex"));
    ListSysex_->setGeometry(24, 16, 257, 21);

    outputText_ = makeTextArea(this, "outputText", QRect(24, 56, 249, 89));
    lblDisplay_ = makeLabel(this, "lblDisplay", QStringLiteral("Sysex text"), QRect(24, 144, 257, 17),
                            Qt::AlignHCenter);
    convertedOutputText_ = makeTextArea(this, "convertedOutputText", QRect(24, 160, 249, 89));
    Command1_ = makeButton(this, "Command1", QStringLiteral("Mem 6"), QRect(280, 104, 41, 33));
    Command2_ = makeButton(this, "Command2", QStringLiteral("Mem 200"), QRect(280, 160, 41, 41));
    lblConverted_ = makeLabel(this, "lblConverted", QStringLiteral("Data"), QRect(24, 256, 257, 17),
                              Qt::AlignHCenter);

    messages_ = new ListBox(this);
    messages_->setObjectName(QStringLiteral("messages"));
    messages_->setGeometry(24, 272, 249, 171);
    // A click is reported as its row and column 0.
    connect(messages_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        messages_CellClick(messages_->row(item), 0);
    });

    lblMessageFlow_ = makeLabel(this, "lblMessageFlow", QStringLiteral("Message flow"),
                                QRect(24, 443, 257, 17), Qt::AlignHCenter);

    // The starting states match Form_Load_event: loopback off, transmit view on, external loopback
    // off.
    chkLoopback_ = makeCheckBox(this, "chkLoopback", QRect(49, 470, 17, 17), false);
    lblLoopback_ = makeLabel(this, "lblLoopback", QStringLiteral("Loopback?"), QRect(72, 472, 177, 17),
                             Qt::AlignLeft);
    Label1_ = makeLabel(this, "Label1", QStringLiteral("State [old]"), QRect(232, 472, 65, 17),
                        Qt::AlignLeft);
    txtState_ = new QLineEdit(this);
    txtState_->setObjectName(QStringLiteral("txtState"));
    txtState_->setGeometry(232, 488, 65, 21);
    chkDebugTx_ = makeCheckBox(this, "chkDebugTx", QRect(48, 493, 17, 17), true);
    lblDebugTx_ = makeLabel(this, "lblDebugTx", QStringLiteral("View TX messages?"),
                            QRect(72, 496, 177, 17), Qt::AlignLeft);
    chkExternalLoopback_ = makeCheckBox(this, "chkExternalLoopback", QRect(48, 521, 17, 17), false);
    lblExternalLoopback_ = makeLabel(this, "lblExternalLoopback", QStringLiteral("External Loopback"),
                                     QRect(72, 521, 177, 17), Qt::AlignLeft);

    connect(chkDebugTx_, &QCheckBox::clicked, this, [this] { chkDebugTx_Action(); });
    connect(chkLoopback_, &QCheckBox::clicked, this, [this] { chkLoopback_Action(); });
    connect(chkExternalLoopback_, &QCheckBox::clicked, this, [this] { chkExternalLoopback_Action(); });
}

void frmDebug::chkDebugTx_Action()
{
    chkDebugTx_Click_event();
}

void frmDebug::chkLoopback_Action()
{
    chkLoopback_Click_event();
}

// The two arguments are unused; the handler reads the current row itself.
bool frmDebug::messages_CellClick(std::int32_t, std::int32_t)
{
    messages_Click_event();
    // The list's own handling of the click goes on.
    return false;
}

void frmDebug::chkExternalLoopback_Action()
{
    chkExternalLoopback_click();
}

void frmDebug::Event_Open()
{
    Form_Load_event();
}

void frmDebug::Form_Load_event()
{
    modMcuGlobals::debugTxFlag = true;
    modMcuGlobals::loopbackFlag = false;
    modMcuGlobals::externalLoopbackFlag = false;
}

void frmDebug::chkDebugTx_Click_event()
{
    // The flag is flipped rather than read from the box; it stays in step only because both start
    // on and each click flips both.
    modMcuGlobals::debugTxFlag = !modMcuGlobals::debugTxFlag;
}

void frmDebug::chkLoopback_Click_event()
{
    // The flag follows the box, off as well as on.
    modMcuGlobals::loopbackFlag = chkLoopback_->isChecked();
}

void frmDebug::chkExternalLoopback_click()
{
    modMcuGlobals::externalLoopbackFlag = chkExternalLoopback_->isChecked();
}

// Nothing is connected to this handler.
void frmDebug::ListSysex_Click_event() {}

void frmDebug::messages_Click_event()
{
    // -1 when no row is current.
    const int i = messages_->currentRow();
    if (i < 0)
        return;
    // Rows past the stored texts have none.
    const auto& stored = modMcuGlobals::DisplayBufferString;
    const QString text = static_cast<size_t>(i) < stored.size() ? stored[static_cast<size_t>(i)]
                                                                 : QString();
    outputText_->setPlainText(text);
    const QString row = QString::fromStdString(messages_->rowText(i));
    // The row text picks how many leading characters of the stored text to skip before the
    // payload; a shorter text gives an empty payload.
    if (row.contains(QStringLiteral("PROGRAM_UPDATE")))
        convertedOutputText_->setPlainText(QString::fromStdString(
            modSysex::convertFromEightForSeven(text.mid(42).toStdString())));
    else if (row.contains(QStringLiteral("PROGRAM_RESPONSE")))
        convertedOutputText_->setPlainText(QString::fromStdString(
            modSysex::convertFromEightForSeven(text.mid(33).toStdString())));
    else
        convertedOutputText_->setPlainText(QStringLiteral("..."));
}
