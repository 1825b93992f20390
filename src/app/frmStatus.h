#pragma once
// The status window: a floating window with the progress text of reads,
// writes and file operations. "Close" hides it; the close box empties the
// text and ends the window, and the next use makes a fresh one.

#include "app/TextWindow.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>

class frmStatus : public TextWindow {
    Q_OBJECT
public:
    // The one status window; a new one is created, and shows at once, when none exists.
    static frmStatus* frmStatus_();

    // These never create the window: no window is not visible, and hiding
    // or reading it then does nothing.
    static bool isCreated();
    static bool isShown();
    static void hideStatus();
    static QString statusText();

    // These create the window when none exists.
    static void showStatus();
    static void setStatusTitle(const QString& title);
    // Replaces the text; when the new text is the old one with more after
    // it, the end is scrolled into view.
    static void setStatusText(const QString& text);
    // Old text, a line end and the line; then the newest line is scrolled into view.
    static void appendStatusLine(const QString& line);
    // Shows the window under `title` with `line` below what it already says
    // (as its first line when it says nothing).
    static void reportLine(const QString& title, const QString& line);
    // Shows the window under `title` with `line` as its whole text; kept
    // lines stay above it.
    static void reportAlone(const QString& title, const QString& line);

    // A line that stays in view until the user's next command: a file
    // command's result while a transfer runs, or the line that says what a
    // command stopped. It goes below what the window says, under `title`;
    // a transfer's later texts go below it.
    static void standLine(const QString& title, const QString& line);
    // A transfer's text that replaces what it showed before; lines standing stay above it.
    static void setTransferText(const QString& text);
    // The user's next command: standing lines become ordinary text.
    static void clearStandingLines();
    // Puts `replacement` in place of the last line that reads `line`, if any.
    static void replaceLine(const QString& line, const QString& replacement);

    // Who keeps a line: each clears only its own.
    enum class Keeper { MidiSetup, Write };
    // A kept line stays above the text, whatever later replaces the text,
    // until its keeper clears it; statusText() leaves kept lines out. A line
    // already kept is not kept twice.
    static void keepLine(Keeper keeper, const QString& line);
    static void clearKeptLines(Keeper keeper);

    QPlainTextEdit* txtStatus() const { return text_; }

private:
    frmStatus();

    static QString keptPrefix();

    static inline QPointer<frmStatus> instance_;
    static inline QList<std::pair<Keeper, QString>> kept_;
    static inline QStringList standing_;
};
