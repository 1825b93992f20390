#include "prefHandler.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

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
    QFile file(prefPath(fileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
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
    // Written beside the old file and renamed over it, so a failed write keeps it.
    QSaveFile file(prefPath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() misses a short write of the buffered bytes, flush() does not.
    // Without a commit the temporary file goes with the object.
    if (file.write(data) != data.size() || !file.flush())
        return false;
    return file.commit();
}

} // namespace prefHandler
