#pragma once
// The status window: a floating window with the progress text of reads,
// writes and file operations. "Close" hides it; the close box empties the
// text and ends the window, and the next use makes a fresh one.

#include "app/TextWindow.h"

#include <QList>
#include <QPointer>
#include <QString>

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
};
