#include "app/frmStatus.h"

#include "app/transfer_control.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>

namespace {

// Sees every modal window close, so that a showing held back for it follows.
class ModalWatch : public QObject {
public:
    explicit ModalWatch(std::function<void()> closed) : QObject(qApp), closed_(std::move(closed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal())
                QTimer::singleShot(0, this, closed_);
        }
        return false;
    }

private:
    std::function<void()> closed_;
};

}  // namespace

frmStatus* frmStatus::frmStatus_()
{
    if (!isCreated()) {
        // A fresh window says nothing but what is kept.
        lines_.clear();
        new frmStatus();
        showStatus();
    }
    return instance_;
}

bool frmStatus::isCreated()
{
    return instance_ && !instance_->ended();
}

bool frmStatus::isShown()
{
    return isCreated() && instance_->isVisible();
}

bool frmStatus::isDue()
{
    return due_ && isCreated() && !instance_->isVisible();
}

void frmStatus::hideStatus()
{
    due_ = false;
    if (isCreated())
        instance_->hide();
}

bool frmStatus::modalUp()
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != instance_ && modal->isVisible();
}

void frmStatus::watchModalWindows()
{
    static bool watching = false;
    if (watching || qApp == nullptr)
        return;
    watching = true;
    qApp->installEventFilter(new ModalWatch([] { showIfDue(); }));
}

void frmStatus::showIfDue()
{
    if (isDue() && !modalUp())
        showStatus();
}

void frmStatus::showStatus()
{
    frmStatus* w = frmStatus_();
    // Shown over a modal window it would hide it, and the modal window would
    // let nothing else be clicked.
    if (modalUp()) {
        due_ = true;
        return;
    }
    due_ = false;
    w->show();
}

QString frmStatus::titleText(Title title)
{
    switch (title) {
    case Title::LoadingFromZul: return QStringLiteral("Loading Program Data from ZUL");
    case Title::WritingToZul: return QStringLiteral("Writing Program Data to ZUL");
    case Title::WriteToZul: return QStringLiteral("Write Program Data to ZUL");
    case Title::LoadingFromFile: return QStringLiteral("Loading Program Data from File");
    case Title::SavingToFile: return QStringLiteral("Saving Program Data to File");
    case Title::Documentation: return QStringLiteral("Documentation");
    }
    return QString();
}

void frmStatus::setTitle(const QString& title)
{
    frmStatus_()->setWindowTitle(title);
}

QString frmStatus::Line::shown() const
{
    if (owner != Owner::Progress)
        return text;
    const QString base = kind == Progress::Reading
                             ? QStringLiteral("Requesting ZUL Program Data from Manual #%1...").arg(manual)
                             : QStringLiteral("Writing ZUL Program Data to Manual #%1...").arg(manual);
    if (!ok)
        return base;
    return base + (lost ? QStringLiteral(" not fully written") : QStringLiteral(" ok"));
}

QString frmStatus::statusText()
{
    if (!isCreated())
        return QString();
    QStringList shown;
    for (const Line& line : lines_)
        shown << line.shown();
    return shown.join(QLatin1Char('\n'));
}

void frmStatus::render()
{
    QPlainTextEdit* txt = frmStatus_()->text_;
    const QString old = txt->toPlainText();
    QString text;
    for (const Kept& kept : kept_)
        text += kept.text + QLatin1Char('\n');
    text += statusText();
    if (text == old)
        return;
    txt->setPlainText(text);
    // An append (the old text and more) brings the newest text into view:
    // the area has no scroll bars of its own.
    if (!old.isEmpty() && text.startsWith(old)) {
        QScrollBar* bar = txt->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void frmStatus::append(Line line)
{
    frmStatus_();
    // A line goes after a line end, even below an empty text.
    if (lines_.isEmpty())
        lines_.append(Line{Line::Owner::Transfer, QString()});
    lines_.append(std::move(line));
    render();
}

void frmStatus::beginTransfer(Title title, const QString& text)
{
    transferTitle(title);
    transferText(text);
    showStatus();
}

void frmStatus::transferTitle(Title title)
{
    hasTransferTitle_ = true;
    transferTitle_ = title;
    setTitle(titleText(title));
}

void frmStatus::transferText(const QString& text)
{
    frmStatus_();
    lines_.removeIf([](const Line& line) { return !line.standing; });
    for (const QString& part : text.split(QLatin1Char('\n')))
        lines_.append(Line{Line::Owner::Transfer, part});
    if (hasTransferTitle_)
        setTitle(titleText(transferTitle_));
    render();
}

void frmStatus::transferLine(const QString& line)
{
    append(Line{Line::Owner::Transfer, line});
    if (hasTransferTitle_)
        setTitle(titleText(transferTitle_));
}

void frmStatus::progressLine(Progress kind, int manual)
{
    Line line{Line::Owner::Progress, QString()};
    line.kind = kind;
    line.manual = manual;
    line.serial = modMcuGlobals::operationSerial;
    append(line);
    if (hasTransferTitle_)
        setTitle(titleText(transferTitle_));
}

void frmStatus::progressOk(Progress kind, int manual)
{
    const int serial = modMcuGlobals::operationSerial;
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        Line& line = lines_[i];
        if (line.owner == Line::Owner::Progress && line.kind == kind && line.manual == manual &&
            line.serial == serial) {
            line.ok = true;
            render();
            return;
        }
    }
    progressLine(kind, manual);
    lines_.back().ok = true;
    render();
}

void frmStatus::progressLost(int writeSerial, int manual)
{
    for (Line& line : lines_) {
        if (line.owner == Line::Owner::Progress && line.kind == Progress::Writing && line.manual == manual &&
            line.serial == writeSerial)
            line.lost = true;
    }
    if (isCreated())
        render();
}

void frmStatus::commandLine(Title title, const QString& line)
{
    placeCommandLine(title, line, modMcuGlobals::transferRunning());
    showStatus();
}

void frmStatus::commandResult(Title title, const QString& line, bool belowTransfer)
{
    placeCommandLine(title, line, belowTransfer || modMcuGlobals::transferRunning());
}

void frmStatus::placeCommandLine(Title title, const QString& line, bool below)
{
    setTitle(titleText(title));
    // Alone, or as the first line of a window that says nothing.
    if (!below || statusText().isEmpty())
        lines_.clear();
    Line command{Line::Owner::Command, line};
    command.standing = below;
    lines_.append(command);
    render();
}

void frmStatus::newCommand()
{
    for (Line& line : lines_)
        line.standing = false;
}

void frmStatus::setupLine(const QString& line)
{
    append(Line{Line::Owner::Setup, line});
    showStatus();
}

void frmStatus::keepLine(Keeper keeper, const QString& line)
{
    for (const Kept& kept : kept_)
        if (kept.text == line)
            return;
    kept_.append(Kept{keeper, line});
    render();
}

void frmStatus::clearKeptLines(Keeper keeper)
{
    if (kept_.removeIf([keeper](const Kept& kept) { return kept.keeper == keeper; }) == 0)
        return;
    if (isCreated())
        render();
}

frmStatus::frmStatus() : TextWindow(QStringLiteral("frmStatus"), QStringLiteral("Status"), 395, 186)
{
    instance_ = this;
    CreateControls0(QStringLiteral("txtStatus"), QRect(8, 10, 367, 119), QRect(135, 141, 113, 25));
    watchModalWindows();
}
