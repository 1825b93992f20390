#include "app/frmVersion.h"

#include "app/frmStatus.h"
#include "model/modMcuGlobals.h"

#include <QCloseEvent>

namespace {

const QColor kGrey(0xE0, 0xE0, 0xE0);

QString lastTwo(const QString& digits)
{
    return (QStringLiteral("00") + digits).right(2);
}

}  // namespace

QString frmVersion::versionText(const keyboardInfo& k)
{
    const QString eol = QStringLiteral("\n");
    auto D = [](unsigned n) { return QString::number(n); };
    auto T = [](unsigned n) { return lastTwo(QString::number(n)); };
    auto H = [](unsigned n) { return lastTwo(QString::number(n, 16).toUpper()); };
    return QStringLiteral("Version:    ") + D(k.ProgramNumHi) + QLatin1Char('.') + D(k.ProgramNumLo) + eol +
           QStringLiteral("ConfigId: 0x") + H(k.ConfigId) + eol +
           QStringLiteral("Date:    20") + T(k.Year) + QLatin1Char('/') + T(k.Month) + QLatin1Char('/') + T(k.Day) +
           eol;
}

frmVersion* frmVersion::frmVersion_()
{
    if (!instance_) {
        auto* w = new frmVersion();
        w->show();
    }
    return instance_;
}

bool frmVersion::isCreated()
{
    return !instance_.isNull();
}

frmVersion::frmVersion() : QDialog(nullptr)
{
    instance_ = this;
    setObjectName(QStringLiteral("frmVersion"));
    Layout();
    CreateControls();
}

void frmVersion::Layout()
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Version"));
    controls::setBackground(this, kGrey);
    setFixedSize(259, 186);
}

void frmVersion::CreateControls()
{
    CreateControls0();
}

void frmVersion::CreateControls0()
{
    txtVersion_ = new QPlainTextEdit(this);
    txtVersion_->setObjectName(QStringLiteral("txtVersion"));
    txtVersion_->setGeometry(12, 10, 236, 119);
    txtVersion_->setFont(controls::systemFont());
    txtVersion_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtVersion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtVersion_->setTabChangesFocus(true);
    QPalette pal = txtVersion_->palette();
    pal.setColor(QPalette::Base, kGrey);
    pal.setColor(QPalette::Text, Qt::black);
    txtVersion_->setPalette(pal);

    cmdClose_ = new BevelButton(this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setFont(controls::systemFont());
    cmdClose_->setText(QStringLiteral("Close"));
    cmdClose_->setGeometry(73, 141, 113, 25);
    cmdClose_->setFocusPolicy(Qt::NoFocus);
    cmdClose_->setAutoDefault(false);
    connect(cmdClose_, &QPushButton::clicked, this, &frmVersion::cmdClose_Action);
}

void frmVersion::cmdClose_Action()
{
    cmdClose_Click_event();
}

void frmVersion::cmdClose_Click_event()
{
    // Hiding ends a modal display.
    hide();
}

void frmVersion::Event_Close()
{
    Form_Unload_event(0);
}

void frmVersion::Form_Unload_event(std::int32_t)
{
    txtVersion_->setPlainText(QString());
}

void frmVersion::Event_Activate()
{
    const std::int32_t row = modMcuGlobals::currentDivision;
    // A keyboard index outside the records shows an empty text instead of failing.
    if (row >= 0 && row < static_cast<std::int32_t>(modMcuGlobals::keyboardArray.size()))
        txtVersion_->setPlainText(versionText(modMcuGlobals::keyboardArray[static_cast<std::size_t>(row)]));
    else
        txtVersion_->setPlainText(QString());
    const QPoint at = windows::overMainWindow(width(), height());
    setGeometry(at.x(), at.y(), width(), height());
}

bool frmVersion::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(event);
}

void frmVersion::showEvent(QShowEvent* event)
{
    Event_Activate();
    QDialog::showEvent(event);
}

void frmVersion::closeEvent(QCloseEvent* event)
{
    Event_Close();
    event->accept();
}
