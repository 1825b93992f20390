#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace zultest {

// Points the configuration folder into a fresh temporary home, so a test
// sees no preference file but its own and never the user's.
class prefHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // A set XDG_CONFIG_HOME would win over HOME.
        qunsetenv("XDG_CONFIG_HOME");
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        ASSERT_TRUE(folder.startsWith(home.path())) << folder.toStdString();
    }

    void TearDown() override
    {
        qputenv("HOME", oldHome);
        if (!oldConfigHome.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfigHome);
    }

    QString prefPath() const { return folder + "/ZULconfig"; }

    void writePrefFile(const QByteArray& bytes) const
    {
        QDir().mkpath(folder);
        QFile file(prefPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readPrefFile() const
    {
        QFile file(prefPath());
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldConfigHome;
    QString folder;
};

// Bytes from hex pairs such as "00 00 00 01".
inline QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

} // namespace zultest
