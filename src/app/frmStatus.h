#pragma once
// The status window: a floating window with the progress text of reads,
// writes and file operations. "Close" hides it; the close box empties the
// text and ends the window, and the next use makes a fresh one.
//
// Its text is a list of lines, each with an owner, and each owner has its own
// writers: a transfer's own text, a manual's progress line in it, a command's
// line, a line the MIDI set-up adds, a waiting transfer's hint below
// everything, and lines kept above everything by their keeper. Whether the
// window shows is decided in one place: never over a modal window of the
// editor, whose closing then shows it. It depends on nothing of the
// transfers: their writers say what it needs to know.

#include "app/TextWindow.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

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
    // Asked to show while hidden and a modal window was up: it shows once
    // that window closes, unless it is hidden first.
    static bool isDue();
    static void hideStatus();
    // The text below the kept lines.
    static QString statusText();

    // Shows the window, or holds the showing back while a modal window is up.
    static void showStatus();

    // Whether the user can see what the window says, for a display counted
    // in ticks: in view and free of modal windows, held back (a showing
    // waits, or a modal window lies over it), or closed by the user.
    enum class Display { Seen, HeldBack, Closed };
    static Display display();
    // Whether the window says more than a plain success: a fault, a kept
    // line, or a command's line that stood through a transfer. It then stays
    // in view until the user closes it or gives the next command.
    static bool holdsWhatMustBeRead();

    // Every title the window takes, named after its text.
    enum class Title { LoadingFromZul, WritingToZul, WriteToZul, LoadingFromFile, SavingToFile, Documentation };

    // The window's title is that of its last line: each line carries the
    // title of the operation it belongs to.

    // ---- A transfer's own text.

    // A new transfer: its title and first text, and the window shown.
    static void beginTransfer(Title title, const QString& text);
    // The title that the transfer's next lines carry; the window takes it at
    // once while the transfer's own line is last, not under a command's line.
    static void transferTitle(Title title);
    // Replaces what the transfer showed; command lines standing stay above.
    static void transferText(const QString& text);
    // A line below what the window says.
    static void transferLine(const QString& line);
    // A line that reports a fault: the window stays in view for it.
    static void transferWarning(const QString& line);

    // ---- The hint of a transfer that waits for an answer: it stays below
    // everything the window says, whatever the transfer writes meanwhile,
    // until it is cleared; a new hint replaces it. A new transfer, a stop
    // report and a fresh window clear it too.
    static void waitHint(const QString& hint);
    static void clearWaitHint();

    // ---- A manual's progress line, part of the transfer's text.
    enum class Progress { Reading, Writing };
    // "Requesting ZUL Program Data from Manual #N..." or "Writing ZUL Program
    // Data to Manual #N...", below what the window says.
    static void progressLine(Progress kind, int manual);
    // " ok" on the manual's line; a line that a later text replaced comes
    // back, answered, below.
    static void progressOk(Progress kind, int manual);
    // A row of that manual's write never reached the ZUL: its line says
    // " not fully written", also once its " ok" comes.
    static void progressLost(int manual);

    // ---- A command's line, under the command's title, shown. During a
    // transfer it goes below what the window says and stands whatever the
    // transfer shows next; otherwise it stands alone.
    static void commandLine(Title title, const QString& line, bool duringTransfer);
    // A command's refusal or failure, placed and shown as commandLine: the
    // window then stays in view for it, whatever ran before the command.
    static void commandFailure(Title title, const QString& line, bool duringTransfer);
    // A command's result, reported once its operation is over; shown only
    // where the window still is.
    static void commandResult(Title title, const QString& line, bool duringTransfer);
    // The user's next command: lines standing become ordinary text.
    static void newCommand();

    // ---- A line of the MIDI set-up, below what the window says, shown.
    static void setupLine(const QString& line);

    // ---- Who keeps a line: each clears only its own.
    enum class Keeper { MidiSetup, Write, Transfer };
    // A kept line stays above the text, whatever later replaces the text,
    // until its keeper clears it; statusText() leaves kept lines out. A line
    // already kept is not kept twice. A keeper may keep one line per part
    // (parts from 1), which a later line of that part replaces.
    static void keepLine(Keeper keeper, const QString& line, int part = 0);
    static void clearKeptLines(Keeper keeper);
    static void clearKeptLine(Keeper keeper, int part);
    // Whether the keeper keeps any line now.
    static bool keepsLines(Keeper keeper);

    QPlainTextEdit* txtStatus() const { return text_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    frmStatus();

    enum class Answer { Waiting, Ok, NotFullyWritten };
    struct Line {
        enum class Owner { Transfer, Progress, Command, Setup, Hint } owner;
        QString text;
        QString title;           // of the operation the line belongs to
        bool standing = false;   // a command's line during a transfer
        bool warning = false;
        Progress kind = Progress::Reading;
        int manual = 0;
        Answer answer = Answer::Waiting;
        QString shown() const;
    };
    struct Kept {
        Keeper keeper;
        QString text;
        int part = 0;
    };

    static QString titleText(Title title);
    static void render();
    static void append(Line line);
    static Line transferPart(const QString& text);
    static QString titleFor(const Line& line);
    static void placeCommandLine(Title title, const QString& line, bool below, bool failure = false);
    static QList<Line> shownLines();
    static bool modalUp();
    static void showIfDue();
    static void watchModalWindows();

    static inline QPointer<frmStatus> instance_;
    static inline QList<Line> lines_;
    static inline QList<Kept> kept_;
    static inline bool due_ = false;
    // None before the first transfer: its lines then leave the title as it is.
    static inline std::optional<Title> transferTitle_;
};
