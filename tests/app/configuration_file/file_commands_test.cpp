// The file commands around the file itself: cancelled dialogs, a save with
// nothing held, saves that fail, the commands and the start-up choice that
// reach them, and the platform's dialogs.

#include "file_test_util.h"

#include "app/frmChoice.h"
#include "support/file_size_cap.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

using namespace filetest;
using zultest::fileOf;
using zultest::normalBlock;

namespace {

std::vector<std::string> twoKeyboards()
{
    return {normalBlock(1, true), normalBlock(2, false)};
}

// Answers the platform's file dialog of that name, once it has been checked
// to offer ZULConfig files only; any other modal window is dismissed.
zultest::ModalAnswerer answerFileDialog(const QString& name, QFileDialog::AcceptMode mode,
                                        std::function<void(QFileDialog*)> answer)
{
    // Each modal window that opens while the answerer lives reaches this lambda; only a
    // QFileDialog is checked and answered.
    return zultest::ModalAnswerer([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            zultest::dismissModal(modal);
            return;
        }
        // EXPECT rather than ASSERT, so the answer still runs and the command under test can
        // finish even when a check fails.
        EXPECT_EQ(dialog->objectName(), name);
        EXPECT_EQ(dialog->acceptMode(), mode);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("ZULConfig File (*.zul)")});
        answer(dialog);
    });
}

// What the user does: types a name in a folder and accepts.
void choose(QFileDialog* dialog, const QString& folder, const QString& name)
{
    // The directory is set first so that the relative name given to selectFile is taken inside
    // that folder.
    dialog->setDirectory(folder);
    dialog->selectFile(name);
    static_cast<QDialog*>(dialog)->accept();   // QFileDialog hides it
}

}  // namespace

// ---- Cancelled dialogs -----------------------------------------------------------

class CancelledDialog : public ConfigFile, public ::testing::WithParamInterface<cf::Dialog> {};

TEST_P(CancelledDialog, ChangesNothingNotEvenTheOperation)
{
    // A save with no keyboard held is refused before any dialog opens, so keyboards are loaded
    // first; without them the Save case would record no dialog.
    loadBlocks(twoKeyboards());
    // A write to the controller under way, with the status window hidden by the user.
    g::organOperation = g::WriteToDevice;
    g::state = g::WriteNextKeyboard;
    g::currentKeyboard = 2;
    frmStatus::transferText(QStringLiteral("Writing"));
    frmStatus::hideStatus();
    // The snapshot is taken after the transfer state is set up, so any change the cancelled
    // command makes to that transfer is caught.
    const Everything before = everything();
    // loadBlocks already opened a dialog; clearing the record leaves only the dialog of the
    // command under test.
    dialogs.clear();

    // With no answer held, the file dialog comes back with no path, and the command takes that as
    // a cancel.
    answer.clear();
    if (GetParam() == cf::Dialog::Save)
        w->saveFile();
    else
        w->loadFile();

    // Exactly one dialog was opened, and it is the kind this case names.
    EXPECT_EQ(dialogs, std::vector<cf::Dialog>{GetParam()});
    expectUnchanged(before);
    // The cancel neither shows the hidden status window nor replaces the text of the write that is
    // under way.
    EXPECT_FALSE(frmStatus::isShown());
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Writing"));
}

// The name generator gives the cases the suffixes Save and Open.
INSTANTIATE_TEST_SUITE_P(Dialogs, CancelledDialog, ::testing::Values(cf::Dialog::Save, cf::Dialog::Open),
                         [](const auto& info) { return info.param == cf::Dialog::Save ? "Save" : "Open"; });

// ---- Nothing to save -------------------------------------------------------------

TEST_F(ConfigFile, SavingWithNoKeyboardHeldIsRefusedBeforeTheDialog)
{
    const QString line = QStringLiteral("Nothing to save: read the ZUL or open a file first.");
    // Run once with no earlier text and once with some, to show that the refusal replaces the
    // status text rather than being added under it.
    for (const QString& before : {QString(), QStringLiteral("Earlier text")}) {
        SCOPED_TRACE(before.toStdString());
        g::heldKeyboards = 0;
        g::numKeyboards = 3;   // a tag reply alone holds no block
        g::organOperation = g::LoadFromDevice;
        frmStatus::transferText(before);
        frmStatus::hideStatus();
        const TransferState transfer;
        saveTo(QStringLiteral("nothing.zul"));
        EXPECT_TRUE(dialogs.empty());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nothing.zul"))));
        EXPECT_EQ(TransferState{}, transfer);
        // The status window was hidden just before; the refusal shows it again under the save
        // title.
        EXPECT_TRUE(frmStatus::isShown());
        EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Saving Program Data to File"));
        // Alone: never under what an earlier command said.
        EXPECT_EQ(frmStatus::statusText(), line);
    }
}

// ---- Saves that fail ---------------------------------------------------------------

TEST_F(ConfigFile, ASaveThatCannotBeWrittenKeepsTheOldFileAndReportsNoSuccess)
{
    loadBlocks(twoKeyboards());
    const std::string old = "the old file\n";
    // A file of the same name already exists, so the test can show that the failed save does not
    // overwrite it.
    writeFile(QStringLiteral("kept.zul"), old);
    // A write under way, whose lines the failure goes below.
    g::state = g::IdentityRequested;
    g::organOperation = g::WriteToDevice;
    g::currentKeyboard = 2;
    frmStatus::transferText(QStringLiteral("Earlier text"));
    const Everything before = everything();

    // Files may not grow past 100 bytes: the new file cannot be written.
    {
        // The cap lasts only for this block. Each saved keyboard line is 780 characters plus a
        // line end, so two lines can never fit in 100 bytes.
        const zultest::FileSizeCap cap(100);
        saveTo(QStringLiteral("kept.zul"));
    }

    EXPECT_EQ(readFile(QStringLiteral("kept.zul")), old);
    // Only the file from loadBlocks and the old file are left, so the failed save leaves no partly
    // written or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"before.zul", "kept.zul"}));
    expectUnchanged(before);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Saving Program Data to File"));
    // Unlike the nothing-to-save refusal, this failure goes under the earlier text instead of
    // replacing it.
    const QString failure = QStringLiteral("Earlier text\nThe file %1 was not saved: Not all of it could be written. Any file of that "
                                           "name is unchanged.")
                                .arg(nativePath("kept.zul"));
    EXPECT_EQ(frmStatus::statusText(), failure);
    // Thirty ticks of the periodic task neither replace the failure with a success text nor move
    // the running write to another state.
    tick(30);
    EXPECT_EQ(frmStatus::statusText(), failure);
    EXPECT_EQ(g::state, g::IdentityRequested);
}

TEST_F(ConfigFile, ASaveOverAPipeOrAFolderLeavesItInPlace)
{
    loadBlocks(twoKeyboards());
    // Creates a named pipe readable and writable by the owner only; the save must refuse it
    // because it is not a plain file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.zul"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.zul")));
    for (const char* name : {"pipe.zul", "folder.zul"}) {
        SCOPED_TRACE(name);
        // Cleared on each pass, so the status text holds this pass's message alone.
        frmStatus::transferText(QString());
        const Everything before = everything();
        saveTo(QString::fromUtf8(name));
        expectUnchanged(before);
        EXPECT_EQ(frmStatus::statusText(),
                  QStringLiteral("The file %1 was not saved: It is not a plain file. Any file of that name is unchanged.")
                      .arg(nativePath(name)));
    }
    // Both objects are still there and keep their kinds after the refused saves.
    const QFileInfo pipe(path(QStringLiteral("pipe.zul")));
    EXPECT_FALSE(pipe.isFile());
    EXPECT_TRUE(pipe.exists());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.zul"))).isDir());
}

TEST_F(ConfigFile, ASaveIntoAMissingFolderIsReportedAndWritesNothing)
{
    loadBlocks(twoKeyboards());
    frmStatus::transferText(QString());
    const Everything before = everything();
    saveTo(QStringLiteral("missing/console.zul"));
    // The save does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
    expectUnchanged(before);
    // Only the start of the text is checked; the reason that follows it is not pinned down.
    EXPECT_TRUE(frmStatus::statusText().startsWith(
        QStringLiteral("The file %1 was not saved: ").arg(nativePath("missing/console.zul"))))
        << frmStatus::statusText().toStdString();
    // The source label still names the file loaded earlier, because the failed save does not claim
    // the new path.
    EXPECT_EQ(w->lblLoadSource()->text(), QStringLiteral("Loaded from ") + nativePath("before.zul"));
}

// ---- Commands ------------------------------------------------------------------------

TEST_F(ConfigFile, MenuItemsAndToolbarButtonsShowTheirDialogs)
{
    // One held keyboard is enough to get past the nothing-to-save refusal, so the save commands
    // reach their dialog.
    g::heldKeyboards = 1;
    // Each dialog is answered as cancelled, so no command changes anything between the four
    // triggers.
    answer.clear();
    w->mnuLoadFile()->trigger();
    w->mnuSave()->trigger();
    // The toolbar handler is called directly with the button, in the same way a click would call
    // it.
    w->tbrMain1_Action(w->tbrMain1(), w->tbrMain1()->tbrLoadFIle);
    w->tbrMain1_Action(w->tbrMain1(), w->tbrMain1()->tbrSaveFile);
    EXPECT_EQ(dialogs, (std::vector<cf::Dialog>{cf::Dialog::Open, cf::Dialog::Save, cf::Dialog::Open,
                                                cf::Dialog::Save}));
}

TEST(ConfigFileStartUp, TheChoiceLoadOpensAFileWhileTheMainWindowOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("start.zul"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(fileOf({normalBlock(1, true), normalBlock(2, true)})));
    }
    std::vector<cf::Dialog> asked;
    // The seam is replaced before the main window is first created, because opening it acts on the
    // start-up choice and asks for a file at once.
    cf::chooseFile = [&](cf::Dialog kind) {
        asked.push_back(kind);
        return file;
    };
    frmChoice::frmChoice_()->txtAction = QStringLiteral("Load");
    frmMain* w = frmMain::frmMain_();
    // Restored to the platform dialog once the window has opened and the load has run.
    cf::chooseFile = cf::platformDialog;

    EXPECT_EQ(asked, std::vector<cf::Dialog>{cf::Dialog::Open});
    // The choice is emptied once it has been carried out, so it runs only once.
    EXPECT_TRUE(frmChoice::frmChoice_()->txtAction.isEmpty());
    EXPECT_EQ(g::numKeyboards, 2);
    EXPECT_EQ(g::state, g::Finished);
    EXPECT_TRUE(w->picKeyboard(1)->isVisible());
    EXPECT_FALSE(w->picKeyboard(2)->isVisible());
    EXPECT_EQ(w->lblKeyboards(0)->text(), QStringLiteral("Manual #2"));
}

// ---- The platform's dialogs ------------------------------------------------------------

TEST_F(ConfigFile, TheSaveDialogProposesDataZulOffersZulFilesAndAddsTheExtension)
{
    loadBlocks(twoKeyboards());
    // Here the real platform dialog is used, and the ModalAnswerer types into it.
    cf::chooseFile = cf::platformDialog;
    QStringList proposed;
    const zultest::ModalAnswerer answerer =
        answerFileDialog(QStringLiteral("saveFileDialog"), QFileDialog::AcceptSave, [&](QFileDialog* dialog) {
            // Read before choose changes the selection, so this list holds the name the dialog
            // proposed.
            proposed = dialog->selectedFiles();
            // The name is typed without an extension; the file that is then read back is
            // console.zul.
            choose(dialog, dir.path(), QStringLiteral("console"));
        });
    w->saveFile();
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_EQ(QFileInfo(proposed.front()).fileName(), QStringLiteral("data.zul"));
    EXPECT_EQ(readFile(QStringLiteral("console.zul")), fileOf(twoKeyboards()));
    EXPECT_EQ(w->lblLoadSource()->text(), QStringLiteral("Saved to ") + nativePath("console.zul"));
}

TEST_F(ConfigFile, TheOpenDialogOffersZulFilesAndItsCancelChangesNothing)
{
    cf::chooseFile = cf::platformDialog;
    writeFile(QStringLiteral("console.zul"), fileOf(twoKeyboards()));
    bool cancel = false;
    const zultest::ModalAnswerer answerer =
        answerFileDialog(QStringLiteral("openFileDialog"), QFileDialog::AcceptOpen, [&](QFileDialog* dialog) {
            // The open dialog accepts only a file that already exists.
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            if (cancel)
                dialog->reject();
            else
                choose(dialog, dir.path(), QStringLiteral("console.zul"));
        });
    // Set so the test can show that a cancelled open leaves the current operation as it was.
    g::organOperation = g::LoadFromDevice;
    cancel = true;
    w->loadFile();
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    EXPECT_EQ(g::numKeyboards, 0);

    cancel = false;
    w->loadFile();
    EXPECT_EQ(g::numKeyboards, 2);
    EXPECT_EQ(w->lblLoadSource()->text(), QStringLiteral("Loaded from ") + nativePath("console.zul"));
    // The answerer records each dialog's object name, so both loads went through the open dialog.
    EXPECT_EQ(answerer.answered(), (QStringList{"openFileDialog", "openFileDialog"}));
}
