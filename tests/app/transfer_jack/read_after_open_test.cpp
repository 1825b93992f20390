// A read that does not finish, over a real JACK server and through the real
// windows: the console opened from a file before it is what the editor still
// holds, shows and saves.

#include "support/answered_file_dialogs.h"
#include "support/config_file_blocks.h"
#include "support/console_over_jack.h"

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

// Fixture over the JACK console whose file dialogs give prepared answers; SetUp stops at a fatal
// failure from the base before checking the directory, and TearDown restores the dialogs before
// the base's own teardown.
class ReadAfterOpen : public ConsoleOverJack, protected AnsweredFileDialogs {
protected:
    void SetUp() override
    {
        ConsoleOverJack::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(dir.isValid());
        answerFileDialogs();
    }

    void TearDown() override
    {
        restoreFileDialogs();
        ConsoleOverJack::TearDown();
    }
};

}  // namespace

TEST_F(ReadAfterOpen, AReadThatTimesOutOnUnit2LeavesTheFilesConsoleToSave)
{
    // Keyboards 1 and 3 are written with true and keyboard 2 with false, all with 5, while the
    // chain holds 9 and true for each unit, so any block the read brought in would show in the
    // snapshot and the saved file.
    const std::string file = fileOf({normalBlock(1, true, 5), normalBlock(2, false, 5), normalBlock(3, true, 5)});
    writeFile(QStringLiteral("opened.zul"), file);
    answer = path(QStringLiteral("opened.zul"));
    main->tbrMain1()->tbrLoadFIle->trigger();
    ASSERT_EQ(g::heldKeyboards, 3);
    const ModelSnapshot opened;

    makeChain(3, [](ZulChain& chain) {
        for (int k = 1; k <= 3; ++k)
            std::copy_n(normalBlock(k, true, 9).begin(), 256, chain.unit(k).block.begin());
        // Unit 2 is set to drop its response, so the read stops at manual #2.
        chain.unit(2).dropResponse = 2;
    });
    command([this] { main->tbrMain1()->tbrLoadOrgan->trigger(); });
    ASSERT_TRUE(setupAnswered) << setupOffered;
    // Up to 3000 ticks for the read to return to Idle; if it never does, the assertion below
    // reports the status text.
    for (int i = 0; i < 3000 && g::state != g::Idle; ++i)
        tick();
    ASSERT_EQ(g::state, g::Idle) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(frmStatus::statusText().endsWith(
        QStringLiteral("Manual #2 did not answer the program request. Loading from ZUL aborted!")))
        << frmStatus::statusText().toStdString();

    // The model still equals what was opened, and saving writes back the opened file byte for
    // byte.
    EXPECT_TRUE(ModelSnapshot{} == opened);
    EXPECT_EQ(g::heldKeyboards, 3);
    saveTo(QStringLiteral("saved.zul"));
    EXPECT_EQ(readFile(QStringLiteral("saved.zul")), file);
}
