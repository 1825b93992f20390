#include "prefHandler.h"

#include "model/wholeFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace prefHandler {

namespace {

QString prefPath(const std::string& fileName)
{
    return prefFolder() + '/' + QString::fromStdString(fileName);
}

// A length byte and that many bytes; false when the file ends first.
bool readText(QFile& file, std::string& text)
{
    char length = 0;
    if (!file.getChar(&length))
        return false;
    const qint64 size = static_cast<unsigned char>(length);
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return false;
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// True for a plain file; followLinks reads through a symbolic link, so a
// link loop or a dangling link is no file either way.
bool isRegularFile(const QString& path, bool followLinks)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    const int result = followLinks ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info);
    return result == 0 && S_ISREG(info.st_mode);
}

// Something stands at the path, a dangling link included.
bool pathTaken(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

void appendText(QByteArray& data, const std::string& text)
{
    data.append(static_cast<char>(static_cast<unsigned char>(text.size())));
    data.append(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString prefFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool getPrefBin(const std::string& fileName, std::string& inName, std::string& outName)
{
    // A pipe or a device would block the read, a folder has nothing to give.
    const QString path = prefPath(fileName);
    if (!isRegularFile(path, true))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // The leading 32-bit value is written as 1 and never checked.
    if (file.read(4).size() != 4)
        return false;
    std::string in;
    std::string out;
    if (!readText(file, in) || !readText(file, out))
        return false;

    inName = in;
    outName = out;
    return true;
}

bool savePrefBin(const std::string& fileName, const std::string& inName, const std::string& outName)
{
    // One length byte each: a longer text could not be read back.
    if (inName.size() > 255 || outName.size() > 255)
        return false;

    QByteArray data("\x00\x00\x00\x01", 4);
    appendText(data, inName);
    appendText(data, outName);

    QDir().mkpath(prefFolder());
    // Whatever stands at the path that is not a plain file is not ours to
    // replace or to write through.
    const QString path = prefPath(fileName);
    if (pathTaken(path) && !isRegularFile(path, false))
        return false;
    // A failed write keeps the old file.
    return wholeFile::write(path, data).isEmpty();
}

} // namespace prefHandler
