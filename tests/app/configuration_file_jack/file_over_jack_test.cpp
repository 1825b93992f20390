// The configuration file with the controller: the simulated chain behind
// JACK ports, the MIDI set-up answered with the chain's rows, the periodic
// task stepped by hand until the transfer has ended.

#include "app/configuration_file.h"
#include "support/answered_file_dialogs.h"
#include "support/config_file_blocks.h"
#include "support/console_over_jack.h"

#include <algorithm>

using namespace std::chrono_literals;
namespace g = modMcuGlobals;
using zultest::fileOf;
using zultest::normalBlock;

namespace {

constexpr int kKeyboards = 3;

// Keyboards 1 and 3 with 24 buttons, keyboard 2 with 20.
std::vector<std::string> console(int seed)
{
    std::vector<std::string> blocks;
    for (int k = 1; k <= kKeyboards; ++k)
        blocks.push_back(normalBlock(k, k != 2, seed));
    return blocks;
}

class FileOverJack : public zultest::ConsoleOverJack, protected zultest::AnsweredFileDialogs {
protected:
    void SetUp() override
    {
        ConsoleOverJack::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(dir.isValid());
        makeChain(kKeyboards);
        answerFileDialogs();
    }

    void TearDown() override
    {
        restoreFileDialogs();
        ConsoleOverJack::TearDown();
    }

    void setChainBlocks(const std::vector<std::string>& blocks)
    {
        face->withChain([&](zultest::ZulChain& c) {
            for (int k = 1; k <= kKeyboards; ++k) {
                const std::string& b = blocks[static_cast<std::size_t>(k - 1)];
                std::copy(b.begin(), b.end(), c.unit(k).block.begin());
            }
        });
    }

    // Opens a file of the console of that seed, while the chain holds another.
    std::vector<std::string> openOverAnotherChain(int seed)
    {
        setChainBlocks(console(seed - 1));
        const std::vector<std::string> blocks = console(seed);
        writeFile(QStringLiteral("console.zul"), fileOf(blocks));
        loadFrom(QStringLiteral("console.zul"));
        EXPECT_EQ(g::state, g::Finished) << frmStatus::statusText().toStdString();
        return blocks;
    }

    // Nothing confirms the updates: waits until each unit has taken four, or
    // the time is up. The updates each unit took.
    std::vector<int> updatesTaken()
    {
        auto updates = [this] {
            std::vector<int> n;
            face->withChain([&](zultest::ZulChain& c) {
                for (int k = 1; k <= kKeyboards; ++k)
                    n.push_back(c.unit(k).programUpdates);
            });
            return n;
        };
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (updates() != std::vector<int>(kKeyboards, 4) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return updates();
    }

    std::vector<std::string> chainBlocks()
    {
        std::vector<std::string> blocks;
        face->withChain([&](zultest::ZulChain& c) {
            for (int k = 1; k <= kKeyboards; ++k)
                blocks.emplace_back(c.unit(k).block.begin(), c.unit(k).block.end());
        });
        return blocks;
    }

    // Ticks until done() holds; false on time-out.
    bool tickUntil(const std::function<bool()>& done, int maxTicks = 3000)
    {
        for (int i = 0; i < maxTicks && !done(); ++i)
            tick();
        return done();
    }
};

bool endsWith(const QString& text, const char* end)
{
    return text.endsWith(QString::fromUtf8(end));
}

}  // namespace

TEST_F(FileOverJack, AReadFromTheChainSavedToAFileAndLoadedAgainGivesTheSameModel)
{
    const std::vector<std::string> blocks = console(3);
    setChainBlocks(blocks);

    command([this] { main->loadOrgan(); });
    EXPECT_TRUE(setupAnswered);
    ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
    ASSERT_TRUE(endsWith(frmStatus::statusText(), "Configuration data successfully loaded from ZUL!"))
        << frmStatus::statusText().toStdString();
    EXPECT_EQ(g::heldKeyboards, kKeyboards);

    zultest::ModelSnapshot read;
    // A file holds no identity reply.
    for (int k = 0; k < kKeyboards; ++k)
        read.keyboards[static_cast<std::size_t>(k)].ConfigId = 0;

    saveTo(QStringLiteral("read.zul"));
    EXPECT_EQ(readFile(QStringLiteral("read.zul")), fileOf(blocks));

    // Another console of the same layouts in the model (a keyboard's pistons
    // beyond its strip are in no block), then the file.
    for (int k = 1; k <= kKeyboards; ++k) {
        g::currentKeyboard = k;
        modSysex::handleMcuProgram(normalBlock(k, k != 2, 7), 0);
    }
    ASSERT_FALSE(read == zultest::ModelSnapshot{});
    loadFrom(QStringLiteral("read.zul"));
    ASSERT_EQ(g::state, g::Finished) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(read == zultest::ModelSnapshot{});
    EXPECT_EQ(g::numKeyboards, kKeyboards);
    EXPECT_EQ(g::heldKeyboards, kKeyboards);
}

TEST_F(FileOverJack, AFileLoadedAndWrittenLeavesTheChainsBlocksEqualToTheFile)
{
    const std::vector<std::string> blocks = openOverAnotherChain(5);
    ASSERT_FALSE(HasFailure());

    command([] { g::writeChanges(); });
    EXPECT_TRUE(setupAnswered);
    ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(endsWith(frmStatus::statusText(), "Configuration data successfully written to the ZUL!"))
        << frmStatus::statusText().toStdString();

    EXPECT_EQ(updatesTaken(), std::vector<int>(kKeyboards, 4));
    EXPECT_EQ(chainBlocks(), blocks);
}

TEST_F(FileOverJack, CancelledFileDialogsDuringAReadLetTheReadFinish)
{
    const std::vector<std::string> blocks = console(6);
    setChainBlocks(blocks);
    // An earlier file, so that only the read under way keeps a save from its dialog.
    g::heldKeyboards = 1;
    answer.clear();

    command([this] { main->loadOrgan(); });
    EXPECT_TRUE(setupAnswered);
    ASSERT_TRUE(tickUntil([] { return g::state == g::ProgramRequestDelay; }));
    main->loadFile();
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    ASSERT_TRUE(tickUntil([] { return g::state == g::ProgramPartial && g::currentKeyboard == 2; }));
    main->saveFile();
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    EXPECT_EQ(g::state, g::ProgramPartial);

    ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(endsWith(frmStatus::statusText(), "Configuration data successfully loaded from ZUL!"))
        << frmStatus::statusText().toStdString();
    EXPECT_EQ(g::heldKeyboards, kKeyboards);
    saveTo(QStringLiteral("read.zul"));
    EXPECT_EQ(readFile(QStringLiteral("read.zul")), fileOf(blocks));
}

TEST_F(FileOverJack, ASaveDuringAWriteSavesTheConsoleAndEveryUnitStillGetsItsBlock)
{
    const std::vector<std::string> blocks = openOverAnotherChain(9);
    ASSERT_FALSE(HasFailure());

    command([this] { main->mnuWrite()->trigger(); });
    EXPECT_TRUE(setupAnswered);
    const int write = g::operationSerial;
    // Keyboard 2's updates are going out.
    ASSERT_TRUE(tickUntil([write] { return g::manualRows[write][1].served == 1; }))
        << frmStatus::statusText().toStdString();
    // (The tag message may have been sent again before its reply, which
    // replaces the text; nothing after the reply does.)
    const QString before = frmStatus::statusText();
    ASSERT_TRUE(endsWith(before, "\nNumber of manuals detected = 3\nWriting ZUL Program Data to Manual #1... ok\n"
                                 "Writing ZUL Program Data to Manual #2... ok"))
        << before.toStdString();
    answer = path(QStringLiteral("during.zul"));
    main->mnuSave()->trigger();

    EXPECT_EQ(readFile(QStringLiteral("during.zul")), fileOf(blocks));
    const QString untilTheSave = before + QStringLiteral("\nZUL configuration data successfully written to a file!");
    EXPECT_EQ(frmStatus::statusText(), untilTheSave) << frmStatus::statusText().toStdString();
    EXPECT_EQ(g::organOperation, g::WriteToDevice);

    ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
    EXPECT_EQ(frmStatus::statusText(),
              untilTheSave + QStringLiteral("\nWriting ZUL Program Data to Manual #3... ok\n"
                                            "Configuration data successfully written to the ZUL!"));
    EXPECT_EQ(updatesTaken(), std::vector<int>(kKeyboards, 4));
    EXPECT_EQ(chainBlocks(), blocks);
}
