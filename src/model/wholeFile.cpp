#include "model/wholeFile.h"

#include <QSaveFile>

namespace wholeFile {

QString write(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // commit() misses a short write of the buffered bytes, flush() does not.
    // Without a commit the temporary file goes with the object.
    // A short write leaves Qt without a reason to give.
    if (file.write(data) != data.size() || !file.flush())
        return QStringLiteral("Not all of it could be written");
    if (!file.commit())
        return file.errorString();
    return QString();
}

}  // namespace wholeFile
