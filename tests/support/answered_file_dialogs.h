#pragma once
// The file dialogs answered through their seam with a path in a folder of the
// test's own (or cancelled, with an empty answer), and the folder's files
// read and written whole.

#include "app/configuration_file.h"
#include "ui/main_window/frmMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zultest {

class AnsweredFileDialogs {
protected:
    void answerFileDialogs()
    {
        configurationFile::chooseFile = [this](configurationFile::Dialog kind) {
            dialogs.push_back(kind);
            return answer;
        };
    }
    static void restoreFileDialogs() { configurationFile::chooseFile = configurationFile::platformDialog; }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString nativePath(const QString& name) const { return QDir::toNativeSeparators(path(name)); }

    std::string readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(no file)");
    }

    void writeFile(const QString& name, const std::string& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    }

    // The save or open command with its dialog answered by the file of that name.
    void saveTo(const QString& name)
    {
        answer = path(name);
        frmMain::frmMain_()->saveFile();
    }
    void loadFrom(const QString& name)
    {
        answer = path(name);
        frmMain::frmMain_()->loadFile();
    }

    QTemporaryDir dir;
    QString answer;
    std::vector<configurationFile::Dialog> dialogs;
};

}  // namespace zultest
