#include "app/frmStatus.h"

#include "ui/main_window/frmMain.h"

#include <QCloseEvent>
#include <QScrollBar>
#include <cmath>

namespace {

const QColor kGrey(0xE0, 0xE0, 0xE0);

}  // namespace

QPoint windows::overMainWindow(int width, int height)
{
    frmMain* main = frmMain::frmMain_();
    // Formed with the halves kept, then the fraction dropped.
    const double left = main->Left() + (main->Width() - width) / 2.0;
    const double top = main->Top() + (main->Height() - height) / 2.0 - 60;
    return QPoint(static_cast<int>(std::trunc(left)), static_cast<int>(std::trunc(top)));
}

frmStatus* frmStatus::frmStatus_()
{
    if (!instance_) {
        auto* w = new frmStatus();
        w->show();
    }
    return instance_;
}

bool frmStatus::isCreated()
{
    return !instance_.isNull();
}

bool frmStatus::isShown()
{
    return instance_ && instance_->isVisible();
}

void frmStatus::hideStatus()
{
    if (instance_)
        instance_->hide();
}

QString frmStatus::statusText()
{
    return instance_ ? instance_->txtStatus_->toPlainText() : QString();
}

void frmStatus::showStatus()
{
    frmStatus_()->show();
}

void frmStatus::setStatusTitle(const QString& title)
{
    frmStatus_()->setWindowTitle(title);
}

void frmStatus::setStatusText(const QString& text)
{
    frmStatus_()->txtStatus_->setPlainText(text);
}

void frmStatus::appendStatusLine(const QString& line)
{
    QPlainTextEdit* txt = frmStatus_()->txtStatus_;
    txt->setPlainText(txt->toPlainText() + QLatin1Char('\n') + line);
    // The area has no scroll bars, so the newest line is brought into view here.
    QScrollBar* bar = txt->verticalScrollBar();
    bar->setValue(bar->maximum());
}

frmStatus::frmStatus() : QDialog(nullptr)
{
    instance_ = this;
    setObjectName(QStringLiteral("frmStatus"));
    Layout();
    CreateControls();
}

void frmStatus::Layout()
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Status"));
    controls::setBackground(this, kGrey);
    setFixedSize(395, 186);
}

void frmStatus::CreateControls()
{
    CreateControls0();
}

void frmStatus::CreateControls0()
{
    txtStatus_ = new QPlainTextEdit(this);
    txtStatus_->setObjectName(QStringLiteral("txtStatus"));
    txtStatus_->setGeometry(8, 10, 367, 119);
    txtStatus_->setFont(controls::systemFont());
    txtStatus_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtStatus_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtStatus_->setTabChangesFocus(true);
    QPalette pal = txtStatus_->palette();
    pal.setColor(QPalette::Base, kGrey);
    pal.setColor(QPalette::Text, Qt::black);
    txtStatus_->setPalette(pal);

    cmdClose_ = new BevelButton(this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setFont(controls::systemFont());
    cmdClose_->setText(QStringLiteral("Close"));
    cmdClose_->setGeometry(135, 141, 113, 25);
    cmdClose_->setFocusPolicy(Qt::NoFocus);
    cmdClose_->setAutoDefault(false);
    connect(cmdClose_, &QPushButton::clicked, this, &frmStatus::cmdClose_Action);
}

void frmStatus::cmdClose_Action()
{
    cmdClose_Click_event();
}

void frmStatus::cmdClose_Click_event()
{
    hide();
}

void frmStatus::Event_Close()
{
    Form_Unload_event(0);
}

void frmStatus::Form_Unload_event(std::int32_t)
{
    txtStatus_->setPlainText(QString());
}

void frmStatus::Event_Activate()
{
    const QPoint at = windows::overMainWindow(width(), height());
    setGeometry(at.x(), at.y(), width(), height());
}

bool frmStatus::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(event);
}

void frmStatus::showEvent(QShowEvent* event)
{
    // Not every window system activates a tool window when it shows.
    Event_Activate();
    QDialog::showEvent(event);
}

void frmStatus::closeEvent(QCloseEvent* event)
{
    Event_Close();
    event->accept();
}
