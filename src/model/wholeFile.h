#pragma once
// Files the editor writes whole: the configuration file and the preferences.

#include <QByteArray>
#include <QString>

namespace wholeFile {

// Writes data beside path and renames it over path only once every byte is
// on disk, so that a failed write leaves the old file as it was. Gives an
// empty text on success, otherwise the reason.
QString write(const QString& path, const QByteArray& data);

}  // namespace wholeFile
