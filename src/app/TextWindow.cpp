#include "app/TextWindow.h"

#include "ui/main_window/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <cmath>

namespace {
const QColor kGrey(0xE0, 0xE0, 0xE0);
}

QPoint windows::overMainWindow(int width, int height)
{
    frmMain* main = frmMain::frmMain_();
    // Formed with the halves kept, then the fraction dropped.
    const double left = main->Left() + (main->Width() - width) / 2.0;
    const double top = main->Top() + (main->Height() - height) / 2.0 - 60;
    return QPoint(static_cast<int>(std::trunc(left)), static_cast<int>(std::trunc(top)));
}

TextWindow::TextWindow(const QString& name, const QString& title, int width, int height) : QDialog(nullptr)
{
    setObjectName(name);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(title);
    controls::setBackground(this, kGrey);
    setFixedSize(width, height);
}

void TextWindow::CreateControls0(const QString& textName, const QRect& text, const QRect& close)
{
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(textName);
    text_->setGeometry(text);
    text_->setFont(controls::systemFont());
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setTabChangesFocus(true);
    QPalette pal = text_->palette();
    pal.setColor(QPalette::Base, kGrey);
    pal.setColor(QPalette::Text, Qt::black);
    text_->setPalette(pal);

    cmdClose_ = new BevelButton(this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setFont(controls::systemFont());
    cmdClose_->setText(QStringLiteral("Close"));
    cmdClose_->setGeometry(close);
    cmdClose_->setFocusPolicy(Qt::NoFocus);
    cmdClose_->setAutoDefault(false);
    connect(cmdClose_, &QPushButton::clicked, this, &TextWindow::cmdClose_Action);
}

void TextWindow::ShowModal()
{
    // A window becomes modal only as it shows, and a new one shows at once.
    if (isVisible())
        hide();
    // Above the window that holds the input, to which closing gives it back:
    // above the main window, it would bring that one over it.
    opener_ = QApplication::activeModalWidget();
    exec();
    opener_ = nullptr;
}

void TextWindow::cmdClose_Action()
{
    cmdClose_Click_event();
}

void TextWindow::cmdClose_Click_event()
{
    // Hiding keeps title and text, and ends a modal display.
    hide();
}

void TextWindow::Event_Close()
{
    Form_Unload_event(0);
}

void TextWindow::Form_Unload_event(std::int32_t)
{
    text_->setPlainText(QString());
}

void TextWindow::Event_Activate()
{
    // Placed over the main window only when there is one: making the main
    // window here would start its whole opening for a mere status line.
    if (!frmMain::isCreated())
        return;
    const QPoint at = windows::overMainWindow(width(), height());
    setGeometry(at.x(), at.y(), width(), height());
}

bool TextWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(event);
}

void TextWindow::followMainWindow()
{
    QWidget* over = opener_;
    if (!over && !frmMain::isCreated())
        return;
    if (!over)
        over = frmMain::frmMain_();
    if (!over->windowHandle())
        over->winId();
    if (!windowHandle())
        winId();
    if (windowHandle()->transientParent() != over->windowHandle())
        windowHandle()->setTransientParent(over->windowHandle());
}

void TextWindow::showEvent(QShowEvent* event)
{
    followMainWindow();
    // Not every window system activates a tool window when it shows.
    Event_Activate();
    QDialog::showEvent(event);
}

void TextWindow::closeEvent(QCloseEvent* event)
{
    Event_Close();
    event->accept();
    ended_ = true;
    // Ended here rather than through WA_DeleteOnClose, which would also end
    // it after every modal display.
    deleteLater();
}
