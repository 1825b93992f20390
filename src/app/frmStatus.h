#pragma once
// The status window: a floating window with the progress text of reads,
// writes and file operations. "Close" hides it; the close box empties the
// text and ends the window, and the next use makes a fresh one.
//
// Its text is a list of lines, each with an owner, and each owner has its own
// writers: a transfer's own text, a manual's progress line in it, a command's
// line, a line the MIDI set-up adds, and lines kept above everything by their
// keeper. Whether the window shows is decided in one place: never over a
// modal window of the editor, whose closing then shows it.

#include "app/TextWindow.h"

#include <QList>
#include <QPointer>
#include <QString>

class frmStatus : public TextWindow {
    Q_OBJECT
public:
    // The one status window; a new one is created when none exists, and
    // shows at once unless a modal window is up.
    static frmStatus* frmStatus_();

    // These never create the window: no window is not visible, and hiding
    // or reading it then does nothing.
    static bool isCreated();
    static bool isShown();
    // Asked to show while a modal window was up: it shows once that window
    // closes, unless it is hidden first.
    static bool isDue();
    static void hideStatus();
    // The text below the kept lines.
    static QString statusText();

    // Shows the window, or makes it due while a modal window is up.
    static void showStatus();

    // Every title the window takes.
    enum class Title { LoadingFromZul, WritingToZul, WriteToZul, LoadingFromFile, SavingToFile, Documentation };
    static QString titleText(Title title);

    // ---- A transfer's own text. Each of these puts the transfer's title back.

    // A new transfer: its title and first text, and the window shown.
    static void beginTransfer(Title title, const QString& text);
    // Sets the transfer's title, which its texts show from now on.
    static void transferTitle(Title title);
    // Replaces what the transfer showed; command lines standing stay above.
    static void transferText(const QString& text);
    // A line below what the window says.
    static void transferLine(const QString& line);

    // ---- A manual's progress line, part of the transfer's text.
    enum class Progress { Reading, Writing };
    // "Requesting ZUL Program Data from Manual #N..." or "Writing ZUL Program
    // Data to Manual #N...", below what the window says.
    static void progressLine(Progress kind, int manual);
    // " ok" on the running operation's line for that manual; a line that a
    // later text replaced comes back, answered, below.
    static void progressOk(Progress kind, int manual);
    // A row of that write's manual never reached the ZUL: its line no longer
    // says " ok" but " not fully written".
    static void progressLost(int writeSerial, int manual);

    // ---- A command's line, under the command's title, shown. While a
    // transfer runs it goes below what the window says and stays whatever the
    // transfer shows next; otherwise it stands alone.
    static void commandLine(Title title, const QString& line);
    // A command's result, reported once its operation is over; shown only
    // where the window still is. For a command that took a transfer over it
    // goes below what the window says.
    static void commandResult(Title title, const QString& line, bool belowTransfer);
    // The user's next command: lines standing become ordinary text.
    static void newCommand();

    // ---- A line of the MIDI set-up, below what the window says, shown.
    static void setupLine(const QString& line);

    // ---- Who keeps a line: each clears only its own.
    enum class Keeper { MidiSetup, Write };
    // A kept line stays above the text, whatever later replaces the text,
    // until its keeper clears it; statusText() leaves kept lines out. A line
    // already kept is not kept twice.
    static void keepLine(Keeper keeper, const QString& line);
    static void clearKeptLines(Keeper keeper);

    QPlainTextEdit* txtStatus() const { return text_; }

private:
    frmStatus();

    struct Line {
        enum class Owner { Transfer, Progress, Command, Setup } owner;
        QString text;
        bool standing = false;   // a command's line while a transfer runs
        Progress kind = Progress::Reading;
        int manual = 0;
        int serial = 0;
        bool ok = false;
        bool lost = false;
        QString shown() const;
    };
    struct Kept {
        Keeper keeper;
        QString text;
    };

    static void render();
    static void append(Line line);
    static void placeCommandLine(Title title, const QString& line, bool below);
    static void setTitle(const QString& title);
    static bool modalUp();
    static void showIfDue();
    static void watchModalWindows();

    static inline QPointer<frmStatus> instance_;
    static inline QList<Line> lines_;
    static inline QList<Kept> kept_;
    static inline bool due_ = false;
    static inline bool hasTransferTitle_ = false;
    static inline Title transferTitle_ = Title::LoadingFromZul;
};
