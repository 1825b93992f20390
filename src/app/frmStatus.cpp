/*
 * Keeps the status window's text as static lists, outliving each window: lines tagged with an
 * owner and the title of their operation, plus kept lines. Each writer edits `lines_` or `kept_`
 * and then calls `render`, which puts kept lines first, moves hint lines last, sets the window
 * title from the last line and scrolls to the end when the text only grew. Showing goes through
 * `showStatus`. While a modal window is up it only sets `due_`, and a filter on `qApp` that sees a
 * modal window hide then calls `showIfDue` from a zero timer. `frmStatus_()` empties `lines_`
 * whenever it makes a fresh window.
 */
#include "app/frmStatus.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QHideEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>

namespace {

// Sees every modal window close, so that a showing held back for it follows.
class ModalWatch : public QObject {
public:
    // Parented to `qApp`, so the filter outlives every status window; `closed_` runs after each
    // modal window hides.
    explicit ModalWatch(std::function<void()> closed) : QObject(qApp), closed_(std::move(closed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(watched);
            // Deferred through a zero timer, so the hide has finished before `showIfDue` asks
            // `modalUp` whether a modal window is still up.
            if (w->isWindow() && w->isModal())
                QTimer::singleShot(0, this, closed_);
        }
        // Returns false so every event still reaches its target; the filter only watches.
        return false;
    }

private:
    std::function<void()> closed_;
};

}  // namespace

frmStatus* frmStatus::frmStatus_()
{
    // False both with no window and with one that has ended through its close box; either way a
    // fresh window is made.
    if (!isCreated()) {
        // A fresh window says nothing but what is kept.
        lines_.clear();
        // The constructor stores itself in `instance_`. `showStatus` then calls `frmStatus_`
        // again, which now finds the window and returns it.
        new frmStatus();
        showStatus();
    }
    return instance_;
}

bool frmStatus::isCreated()
{
    // The `QPointer` turns null once the window is deleted.
    return instance_ && !instance_->ended();
}

bool frmStatus::isShown()
{
    return isCreated() && instance_->isVisible();
}

bool frmStatus::isDue()
{
    // `due_` alone is not enough: a window that ended, or that is already visible, has no showing
    // left to do.
    return due_ && isCreated() && !instance_->isVisible();
}

void frmStatus::hideStatus()
{
    // A held-back showing is cancelled even when there is no window to hide.
    due_ = false;
    if (isCreated())
        instance_->hide();
}

void frmStatus::hideEvent(QHideEvent* event)
{
    // However it is hidden, a showing held back no longer follows.
    due_ = false;
    TextWindow::hideEvent(event);
}

bool frmStatus::modalUp()
{
    const QWidget* modal = QApplication::activeModalWidget();
    // The status window itself, or a modal widget not on screen, does not count as a modal window
    // over it.
    return modal != nullptr && modal != instance_ && modal->isVisible();
}

void frmStatus::watchModalWindows()
{
    // Each fresh window's constructor calls this; the static flag installs the filter once per
    // process. Without `qApp` there is nothing to install it on.
    static bool watching = false;
    if (watching || qApp == nullptr)
        return;
    watching = true;
    qApp->installEventFilter(new ModalWatch([] { showIfDue(); }));
}

void frmStatus::showIfDue()
{
    // Runs after any modal window hides. If another modal window is still up, e.g. the parent of a
    // nested one, `due_` stays set and the showing waits for that one too.
    if (isDue() && !modalUp())
        showStatus();
}

void frmStatus::showStatus()
{
    // May create the window. A fresh window has already passed through here from `frmStatus_`, so
    // it usually returns at the visibility check.
    frmStatus* w = frmStatus_();
    if (w->isVisible())
        return;
    // Shown over a modal window it would hide it, and the modal window would
    // let nothing else be clicked.
    if (modalUp()) {
        // `showIfDue` shows the window once the modal window closes.
        due_ = true;
        return;
    }
    due_ = false;
    w->show();
}

frmStatus::Display frmStatus::display()
{
    // Visible with a modal window up gives `HeldBack`. Hidden with `due_` set gives `HeldBack`.
    // Hidden without it gives `Closed`.
    if (isShown())
        return modalUp() ? Display::HeldBack : Display::Seen;
    return isDue() ? Display::HeldBack : Display::Closed;
}

bool frmStatus::holdsWhatMustBeRead()
{
    // Any kept line counts; otherwise a standing command line, or a line flagged warning by
    // `transferWarning` or `commandFailure`.
    if (!kept_.isEmpty())
        return true;
    return std::any_of(lines_.cbegin(), lines_.cend(),
                       [](const Line& line) { return line.standing || line.warning; });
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
    // Reached only for a value outside the enum. The empty title is then treated as no title:
    // `render` keeps the window title and `titleFor` inherits one.
    return QString();
}

QString frmStatus::Line::shown() const
{
    if (owner != Owner::Progress)
        return text;
    // E.g. kind `Writing`, manual 3, answer `Ok` gives "Writing ZUL Program Data to Manual #3...
    // ok".
    const QString base = kind == Progress::Reading
                             ? QStringLiteral("Requesting ZUL Program Data from Manual #%1...").arg(manual)
                             : QStringLiteral("Writing ZUL Program Data to Manual #%1...").arg(manual);
    switch (answer) {
    case Answer::Waiting: return base;
    case Answer::Ok: return base + QStringLiteral(" ok");
    case Answer::NotFullyWritten: return base + QStringLiteral(" not fully written");
    }
    return base;
}

// The lines as the window shows them: a waiting transfer's hint stays last,
// whatever was written after it.
QList<frmStatus::Line> frmStatus::shownLines()
{
    QList<Line> shown;
    QList<Line> hint;
    // A stable split: lines keep their order within each group.
    for (const Line& line : lines_)
        (line.owner == Line::Owner::Hint ? hint : shown).append(line);
    return shown + hint;
}

QString frmStatus::statusText()
{
    // With no window there is no text, even if `lines_` still holds lines.
    if (!isCreated())
        return QString();
    QStringList shown;
    for (const Line& line : shownLines())
        shown << line.shown();
    return shown.join(QLatin1Char('\n'));
}

void frmStatus::render()
{
    frmStatus* w = frmStatus_();
    const QList<Line> shown = shownLines();
    // The title comes from the last shown line, so a hint shown last sets it.
    if (!shown.isEmpty() && !shown.back().title.isEmpty())
        w->setWindowTitle(shown.back().title);
    QPlainTextEdit* txt = w->text_;
    const QString old = txt->toPlainText();
    QString text;
    for (const Kept& kept : kept_)
        text += kept.text + QLatin1Char('\n');
    text += statusText();
    // Nothing changed, so the scroll position is left alone.
    if (text == old)
        return;
    txt->setPlainText(text);
    // An append (the old text and more) brings the newest text into view, and
    // so does a waiting transfer's hint, which is there to be read.
    const bool hintLast = !shown.isEmpty() && shown.back().owner == Line::Owner::Hint;
    // E.g. old "A\nB" and new "A\nB\nC" scrolls to the end. A replaced text is left where
    // `setPlainText` puts it, so a long outcome reads from its first line.
    if ((!old.isEmpty() && text.startsWith(old)) || hintLast) {
        QScrollBar* bar = txt->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void frmStatus::append(Line line)
{
    frmStatus_();
    // Worked out before the line goes in, so `titleFor` reads the previous last line.
    line.title = titleFor(line);
    // A line goes after a line end, even below an empty text.
    if (lines_.isEmpty())
        lines_.append(Line{Line::Owner::Transfer, QString(), line.title});
    lines_.append(std::move(line));
    render();
}

// A line with no operation of its own goes under the title shown.
QString frmStatus::titleFor(const Line& line)
{
    if (!line.title.isEmpty())
        return line.title;
    // `lines_` is empty only for a fresh window. Every caller has called `frmStatus_` first, so
    // `instance_` exists here.
    return lines_.isEmpty() ? instance_->windowTitle() : lines_.back().title;
}

frmStatus::Line frmStatus::transferPart(const QString& text)
{
    // Before the first `transferTitle`, the line's title is empty and `titleFor` lets it inherit
    // the current one.
    return Line{Line::Owner::Transfer, text, transferTitle_ ? titleText(*transferTitle_) : QString()};
}

void frmStatus::beginTransfer(Title title, const QString& text)
{
    // The previous transfer's hint is dropped first, and the title is set before the text so the
    // new lines carry it.
    clearWaitHint();
    transferTitle(title);
    transferText(text);
    showStatus();
}

void frmStatus::transferTitle(Title title)
{
    transferTitle_ = title;
    // A step of the transfer retitles its own last line, or its hint shown
    // last; a command's line keeps its title while it is last.
    if (!isCreated() || lines_.isEmpty())
        return;
    // When the hint is shown last, the window title comes from it, so every hint line takes the
    // new title.
    if (shownLines().back().owner == Line::Owner::Hint) {
        for (Line& line : lines_)
            if (line.owner == Line::Owner::Hint)
                line.title = titleText(title);
    } else if (lines_.back().owner != Line::Owner::Command) {
        lines_.back().title = titleText(title);
    }
    render();
}

void frmStatus::transferText(const QString& text)
{
    frmStatus_();
    // Keeps standing command lines and the hint. Everything else goes, progress lines included,
    // which is why `progressOk` may have to add its line back.
    lines_.removeIf([](const Line& line) { return !line.standing && line.owner != Line::Owner::Hint; });
    // One line per text line: "a\nb" gives two lines, and an empty text gives one empty line.
    for (const QString& part : text.split(QLatin1Char('\n'))) {
        Line line = transferPart(part);
        line.title = titleFor(line);
        lines_.append(line);
    }
    render();
}

void frmStatus::waitHint(const QString& hint)
{
    frmStatus_();
    // A new hint replaces the old one whole, never adds to it.
    lines_.removeIf([](const Line& line) { return line.owner == Line::Owner::Hint; });
    for (const QString& part : hint.split(QLatin1Char('\n'))) {
        Line line = transferPart(part);
        line.owner = Line::Owner::Hint;
        line.title = titleFor(line);
        // A line goes after a line end, even below an empty text.
        if (lines_.isEmpty())
            lines_.append(Line{Line::Owner::Transfer, QString(), line.title});
        lines_.append(line);
    }
    render();
}

void frmStatus::clearWaitHint()
{
    // `removeIf` returns the count removed. With nothing removed, or no window, nothing is
    // rendered or scrolled, but the hint lines are gone either way.
    if (lines_.removeIf([](const Line& line) { return line.owner == Line::Owner::Hint; }) == 0 || !isCreated())
        return;
    render();
    // What the hint stood below is the newest the window says.
    QScrollBar* bar = instance_->text_->verticalScrollBar();
    // Removing the hint is not an append, so `render` alone would not scroll to the end.
    bar->setValue(bar->maximum());
}

void frmStatus::transferLine(const QString& line)
{
    append(transferPart(line));
}

void frmStatus::transferWarning(const QString& line)
{
    Line warning = transferPart(line);
    // The warning flag makes `holdsWhatMustBeRead` true.
    warning.warning = true;
    append(warning);
}

void frmStatus::progressLine(Progress kind, int manual)
{
    Line line = transferPart(QString());
    line.owner = Line::Owner::Progress;
    line.kind = kind;
    line.manual = manual;
    append(line);
}

void frmStatus::progressOk(Progress kind, int manual)
{
    // Searches newest first, so only the latest line for that kind and manual is answered.
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        Line& line = lines_[i];
        if (line.owner == Line::Owner::Progress && line.kind == kind && line.manual == manual) {
            // A `NotFullyWritten` answer is never turned back into ok.
            if (line.answer == Answer::Waiting)
                line.answer = Answer::Ok;
            render();
            return;
        }
    }
    // No such line, e.g. `transferText` removed it. A fresh one is appended and answered; a second
    // render is needed because `append` rendered it while still waiting.
    progressLine(kind, manual);
    lines_.back().answer = Answer::Ok;
    render();
}

void frmStatus::progressLost(int manual)
{
    // Marks every line of that manual's write, not only the newest.
    for (Line& line : lines_) {
        if (line.owner == Line::Owner::Progress && line.kind == Progress::Writing && line.manual == manual)
            line.answer = Answer::NotFullyWritten;
    }
    // Checked because `render` calls `frmStatus_` and would make a window.
    if (isCreated())
        render();
}

void frmStatus::commandLine(Title title, const QString& line, bool duringTransfer)
{
    placeCommandLine(title, line, duringTransfer);
    showStatus();
}

void frmStatus::commandFailure(Title title, const QString& line, bool duringTransfer)
{
    placeCommandLine(title, line, duringTransfer, true);
    showStatus();
}

void frmStatus::commandResult(Title title, const QString& line, bool duringTransfer)
{
    // No `showStatus`, so a window that is hidden stays hidden.
    placeCommandLine(title, line, duringTransfer);
}

void frmStatus::placeCommandLine(Title title, const QString& line, bool below, bool failure)
{
    frmStatus_();
    // Alone, or as the first line of a window that says nothing.
    if (!below || statusText().isEmpty())
        lines_.clear();
    Line command{Line::Owner::Command, line, titleText(title)};
    // Only a line placed below stands, and so survives the next `transferText`.
    command.standing = below;
    command.warning = failure;
    lines_.append(command);
    render();
}

void frmStatus::newCommand()
{
    // The next `transferText` may then drop these lines, and `holdsWhatMustBeRead` no longer
    // counts them.
    for (Line& line : lines_)
        line.standing = false;
}

void frmStatus::setupLine(const QString& line)
{
    append(Line{Line::Owner::Setup, line, QString()});
    showStatus();
}

void frmStatus::keepLine(Keeper keeper, const QString& line, int part)
{
    // Part 0 means no part: the line goes straight to the duplicate check.
    if (part != 0) {
        for (Kept& kept : kept_) {
            // The same keeper's line for that part is replaced in place, without the duplicate
            // check.
            if (kept.keeper == keeper && kept.part == part) {
                kept.text = line;
                render();
                return;
            }
        }
    }
    // The duplicate check compares text across all keepers.
    for (const Kept& kept : kept_)
        if (kept.text == line)
            return;
    kept_.append(Kept{keeper, line, part});
    render();
}

void frmStatus::clearKeptLines(Keeper keeper)
{
    if (kept_.removeIf([keeper](const Kept& kept) { return kept.keeper == keeper; }) == 0)
        return;
    if (isCreated())
        render();
}

void frmStatus::clearKeptLine(Keeper keeper, int part)
{
    // Only that keeper's line for that part goes, e.g. `Write` part 3 once manual 3 is whole
    // again.
    if (kept_.removeIf([keeper, part](const Kept& kept) { return kept.keeper == keeper && kept.part == part; }) == 0)
        return;
    if (isCreated())
        render();
}

bool frmStatus::keepsLines(Keeper keeper)
{
    // Reads `kept_` only, so it works with no window.
    return std::any_of(kept_.cbegin(), kept_.cend(), [keeper](const Kept& kept) { return kept.keeper == keeper; });
}

frmStatus::frmStatus() : TextWindow(QStringLiteral("frmStatus"), QStringLiteral("Status"), 395, 186)
{
    // Set before anything else, so `frmStatus_` finds this window right after `new`.
    instance_ = this;
    CreateControls0(QStringLiteral("txtStatus"), QRect(8, 10, 367, 119), QRect(135, 141, 113, 25));
    // A long outcome must be readable from its first line, within the same
    // window size.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Called by each new window; the static flag inside makes the install happen once.
    watchModalWindows();
}
