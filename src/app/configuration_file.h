#pragma once
// The configuration file: one line of hex text per keyboard, keyboard 1
// first, each the keyboard's program block followed by four FF bytes. The
// file commands themselves are frmMain::saveFile and frmMain::loadFile; what
// is here checks a file's text, composes it from the model and loads checked
// lines, so that tests and the fuzz target reach it without a dialog or a file.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace configurationFile {

// The keyboards a file can hold: the model has five keyboard records.
constexpr std::int32_t kMaxLines = 5;
// A line holds the 256 bytes of a block and up to four bytes more.
constexpr std::int32_t kMinValues = 256;
constexpr std::int32_t kMaxValues = 260;
// A file of five full lines is about 4 KiB; a larger one is no configuration
// file and is refused unread.
constexpr qint64 kMaxFileSize = 1 << 20;

enum class Dialog { Open, Save };

// Shows the platform's open dialog, or its save dialog proposing "data.zul",
// both offering only "ZULConfig File (*.zul)". Gives the chosen path, or an
// empty text when the user cancels.
QString platformDialog(Dialog kind);

// The dialog the file commands show. Tests put their own answer here.
inline std::function<QString(Dialog)> chooseFile = platformDialog;

// What a file's text holds: the bytes of each keyboard line, or why the
// file is refused (which line and what is wrong with it).
struct Contents {
    std::vector<std::string> lines;
    QString refusal;

    bool accepted() const { return refusal.isEmpty(); }
};

// Checks the whole text before anything is taken from it. Accepts CR, LF and
// CRLF line ends and a leading UTF-8 byte-order mark, and ignores trailing
// blank lines; every other line, trimmed, must hold 256 to 260 values of one
// or two hex digits separated by single blanks, in at most five lines. A text
// without such lines holds no keyboard.
Contents check(const QByteArray& text);

// The text of a file of keyboards 1 to count (at most five) from the model:
// each line the lower-case hex text of 260 bytes with a blank after each
// byte, then a line end. currentKeyboard is left as it was.
QByteArray compose(std::int32_t count);

// Puts checked lines into the model and onto the piston buttons, keyboard 1
// first: numKeyboards and heldKeyboards become the number of lines and
// currentKeyboard the number after the last. Rows are not arranged here.
void load(const std::vector<std::string>& lines);

}  // namespace configurationFile
