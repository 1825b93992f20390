// Saving the console to a configuration file and loading it back: the file
// commands of the main window, and the checking, composing and loading of a
// file's text that they use.

#include "app/configuration_file.h"

#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"
#include "model/wholeFile.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace g = modMcuGlobals;

namespace configurationFile {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Lines at CR, LF or CRLF; a last line without a line end counts too.
std::vector<QByteArrayView> splitLines(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.sliced(start));
    return lines;
}

// The bytes of one trimmed line, or why the line is refused. The values are
// decoded here rather than by the protocol's tolerant reader, which would
// lose the value after a first value of one digit.
QString decodeLine(QByteArrayView line, int number, std::string& bytes)
{
    if (line.isEmpty())
        return QStringLiteral("Line %1 is empty.").arg(number);
    int values = 0;
    qsizetype p = 0;
    for (;;) {
        const qsizetype blank = line.indexOf(' ', p);
        const QByteArrayView token = line.sliced(p, (blank < 0 ? line.size() : blank) - p);
        ++values;
        if (token.isEmpty())
            return QStringLiteral("Line %1 has more than one blank after value %2.").arg(number).arg(values - 1);
        if (!std::all_of(token.begin(), token.end(), [](char c) { return hexDigit(c) >= 0; }))
            return QStringLiteral("Line %1: value %2 is not a hex number.").arg(number).arg(values);
        if (token.size() > 2)
            return QStringLiteral("Line %1: value %2 has more than two hex digits.").arg(number).arg(values);
        int value = 0;
        for (char c : token)
            value = value * 16 + hexDigit(c);
        if (values <= kMaxValues)
            bytes.push_back(static_cast<char>(value));
        if (blank < 0)
            break;
        p = blank + 1;
    }
    if (values < kMinValues || values > kMaxValues)
        return QStringLiteral("Line %1 holds %2 values; a keyboard line holds %3 to %4.")
            .arg(number)
            .arg(values)
            .arg(kMinValues)
            .arg(kMaxValues);
    return QString();
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}


// The whole file, or why it could not be had.
QString readWhole(const QString& path, QByteArray& text)
{
    // A pipe or a device would keep the read waiting, a folder has nothing to give.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("It is not a plain file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("It could not be opened: %1.").arg(file.errorString());
    // Read with a bound: a file may grow while it is read.
    text = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("It could not be read: %1.").arg(file.errorString());
    if (text.size() > kMaxFileSize)
        return QStringLiteral("It is too large to be a configuration file.");
    return QString();
}

// A failed save leaves the old file as it was.
QString writeWhole(const QString& path, const QByteArray& text)
{
    // The rename would put a plain file in place of a pipe or a device.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("It is not a plain file");
    return wholeFile::write(path, text);
}

}  // namespace

QString platformDialog(Dialog kind)
{
    QFileDialog dialog(frmMain::isCreated() ? frmMain::frmMain_() : nullptr);
    dialog.setNameFilter(QStringLiteral("ZULConfig File (*.zul)"));
    if (kind == Dialog::Save) {
        dialog.setObjectName(QStringLiteral("saveFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("zul"));
        dialog.selectFile(QStringLiteral("data.zul"));
    } else {
        dialog.setObjectName(QStringLiteral("openFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

Contents check(const QByteArray& text)
{
    Contents contents;
    QByteArrayView rest(text);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    std::vector<QByteArrayView> lines = splitLines(rest);
    while (!lines.empty() && lines.back().trimmed().isEmpty())
        lines.pop_back();

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (number > kMaxLines) {
            contents.refusal =
                QStringLiteral("Line %1 is one keyboard too many: a ZUL has at most %2.").arg(number).arg(kMaxLines);
            break;
        }
        std::string bytes;
        contents.refusal = decodeLine(lines[i].trimmed(), number, bytes);
        if (!contents.refusal.isEmpty())
            break;
        contents.lines.push_back(std::move(bytes));
    }
    // An empty file is most likely one caught while it was being written:
    // loading it would wipe the console.
    if (contents.refusal.isEmpty() && contents.lines.empty())
        contents.refusal = QStringLiteral("It holds no keyboard: a ZUL has 1 to %1.").arg(kMaxLines);
    if (!contents.accepted())
        contents.lines.clear();
    return contents;
}

QByteArray compose(std::int32_t count)
{
    const std::int32_t previous = g::currentKeyboard;
    QByteArray text;
    for (std::int32_t keyboard = 1; keyboard <= std::min(count, kMaxLines); ++keyboard) {
        // Fresh FF bytes for each keyboard: no byte of one block reaches the next line.
        std::string buffer(static_cast<std::size_t>(kMaxValues), '\xFF');
        g::currentKeyboard = keyboard;
        modSysex::composeZulConfig(buffer);
        text += QByteArray::fromStdString(modSysex::convertCharStringToText(buffer));
        text += '\n';
    }
    g::currentKeyboard = previous;
    return text;
}

void load(const std::vector<std::string>& lines)
{
    g::numKeyboards = 0;
    g::currentKeyboard = 1;
    for (const std::string& line : lines) {
        if (g::numKeyboards >= kMaxLines)
            break;
        g::numKeyboards += 1;
        // The file holds no identity reply; the firmware fields stay as they were.
        g::keyboardArray[static_cast<std::size_t>(g::currentKeyboard - 1)].ConfigId = 0;
        modSysex::handleMcuProgram(line, 0);
        g::currentKeyboard += 1;
    }
    g::heldKeyboards = g::numKeyboards;
}

}  // namespace configurationFile

namespace cf = configurationFile;

void frmMain::saveFile()
{
    g::newCommand();
    // Nothing held means nothing of the console is known: the file would
    // hold start-up values.
    if (g::heldKeyboards <= 0) {
        frmStatus::commandFailure(frmStatus::Title::SavingToFile, QStringLiteral("Nothing to save: read the ZUL or open a file first."),
                               g::transferRunning());
        return;
    }
    // A cancelled dialog changes nothing, so a running transfer goes on.
    const QString path = cf::chooseFile(cf::Dialog::Save);
    if (path.isEmpty())
        return;
    frmStatus::showStatus();

    const std::int32_t count = std::min(g::heldKeyboards, cf::kMaxLines);
    const QString shown = cf::nativePath(path);
    const QString failure = cf::writeWhole(path, cf::compose(count));
    if (!failure.isEmpty()) {
        frmStatus::commandFailure(
            frmStatus::Title::SavingToFile,
            QStringLiteral("The file %1 was not saved: %2. Any file of that name is unchanged.").arg(shown, failure),
            g::transferRunning());
        return;
    }
    lblLoadSource()->setText(QStringLiteral("Saved to ") + shown);
    lblLoadSource()->setVisible(true);
    // The console held is whole, even while a read runs, so a transfer under
    // way need not end: it goes on to its own end and its own text.
    if (g::transferRunning()) {
        frmStatus::commandLine(frmStatus::Title::SavingToFile, g::successText(g::SaveToFile), true);
        return;
    }
    g::beginOperation(g::SaveToFile);
    g::currentKeyboard = count;
    g::enterFinished();
}

void frmMain::loadFile()
{
    g::newCommand();
    // A cancelled dialog changes nothing, so a running transfer goes on.
    const QString path = cf::chooseFile(cf::Dialog::Open);
    if (path.isEmpty())
        return;
    frmStatus::showStatus();

    const QString shown = cf::nativePath(path);
    QByteArray text;
    QString failure = cf::readWhole(path, text);
    cf::Contents contents;
    if (failure.isEmpty()) {
        contents = cf::check(text);
        failure = contents.refusal;
    }
    if (!failure.isEmpty()) {
        frmStatus::commandFailure(frmStatus::Title::LoadingFromFile,
                       QStringLiteral("The file %1 was not loaded. %2 Nothing was changed.").arg(shown, failure),
                       g::transferRunning());
        return;
    }
    // The whole file is good: only now does the model change, and a
    // transfer under way ends, which the user is told first.
    const bool takingOver = g::takeOverTransfer(g::LoadFromFile);
    g::beginOperation(g::LoadFromFile);
    cf::load(contents.lines);
    lblLoadSource()->setText(QStringLiteral("Loaded from ") + shown);
    lblLoadSource()->setVisible(true);
    modSysex::showManuals();
    g::enterFinished(takingOver);
}
