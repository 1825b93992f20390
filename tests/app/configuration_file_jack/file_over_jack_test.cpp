// The configuration file with the controller: the simulated chain behind
// JACK ports, the MIDI set-up window answered with the chain's rows, the
// periodic task stepped by hand until the transfer has ended.

#include "app/configuration_file.h"
#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "support/config_file_blocks.h"
#include "support/modal_answer.h"
#include "support/zul_chain.h"
#include "support/zul_chain_jack.h"
#include "ui/main_window/frmMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
namespace g = modMcuGlobals;
namespace cf = configurationFile;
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

class FileOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never skipped: without the server these tests fail.
        ASSERT_TRUE(zultest::jackServerRunning()) << "no JACK server is running";
        ASSERT_TRUE(dir.isValid());
        w = frmMain::frmMain_();
        w->Timer1()->stop();
        modSysex::init_TVQ();
        g::MIDIinDeviceName.clear();
        g::MIDIoutDeviceName.clear();
        chain = std::make_unique<zultest::ZulChain>(kKeyboards);
        face = std::make_unique<zultest::ZulChainJack>(*chain);
        ASSERT_TRUE(face->isOpen());
        cf::chooseFile = [this](cf::Dialog) { return answer; };
    }

    void TearDown() override
    {
        cf::chooseFile = cf::platformDialog;
        if (frmMIDISetup::isCreated() && frmMIDISetup::frmMIDISetup_()->midiActive)
            frmMIDISetup::frmMIDISetup_()->CloseDevices();
        face.reset();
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

    std::vector<std::string> chainBlocks()
    {
        std::vector<std::string> blocks;
        face->withChain([&](zultest::ZulChain& c) {
            for (int k = 1; k <= kKeyboards; ++k)
                blocks.emplace_back(c.unit(k).block.begin(), c.unit(k).block.end());
        });
        return blocks;
    }

    // The set-up window as the user answers it: the chain's ports, then OK.
    static void chooseTheChain(QWidget* modal, const zultest::ZulChainJack& face)
    {
        auto* setup = qobject_cast<frmMIDISetup*>(modal);
        if (!setup) {
            zultest::dismissModal(modal);
            return;
        }
        auto pick = [](QComboBox* list, const std::string& port) {
            for (int i = 1; i < list->count(); ++i)
                if (list->itemText(i) == QStringLiteral("#%1: ").arg(i) + QString::fromStdString(port)) {
                    list->setCurrentIndex(i);
                    return true;
                }
            return false;
        };
        if (!pick(setup->ComboMidiIn(), face.outPortName()) || !pick(setup->ComboMidiOut(), face.inPortName())) {
            // OK would leave the window open, and this answer would come again and again.
            ADD_FAILURE() << "the set-up window does not list the chain's ports";
            setup->CmdCancel()->click();
            return;
        }
        setup->CmdOk()->click();
    }

    // Runs a command that may ask for the MIDI set-up.
    void withTheChainChosen(const std::function<void()>& command)
    {
        zultest::ModalAnswerer answerer([this](QWidget* modal) { chooseTheChain(modal, *face); });
        command();
    }

    // Steps the periodic task until done() holds, or the time is up.
    bool tickUntil(const std::function<bool()>& done, std::chrono::seconds timeout = 30s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            w->Timer1_Action();
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    std::string readFile(const QString& name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(no file)");
    }

    void writeFile(const QString& name, const std::string& text) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
    }

    void saveTo(const QString& name)
    {
        answer = dir.filePath(name);
        w->saveFile();
    }

    void loadFrom(const QString& name)
    {
        answer = dir.filePath(name);
        w->loadFile();
    }

    QTemporaryDir dir;
    frmMain* w = nullptr;
    std::unique_ptr<zultest::ZulChain> chain;
    std::unique_ptr<zultest::ZulChainJack> face;
    QString answer;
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

    withTheChainChosen([this] { w->loadOrgan(); });
    ASSERT_TRUE(tickUntil([] { return g::state == g::SuccessShown; })) << frmStatus::statusText().toStdString();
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
    setChainBlocks(console(4));
    const std::vector<std::string> blocks = console(5);
    writeFile(QStringLiteral("console.zul"), fileOf(blocks));
    loadFrom(QStringLiteral("console.zul"));
    ASSERT_EQ(g::state, g::Finished) << frmStatus::statusText().toStdString();

    withTheChainChosen([] { g::writeChanges(); });
    ASSERT_TRUE(tickUntil([] { return g::state == g::SuccessShown; })) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(endsWith(frmStatus::statusText(), "Configuration data successfully written to the ZUL!"))
        << frmStatus::statusText().toStdString();

    // Nothing confirms the updates: wait until the chain has taken them all.
    const auto end = std::chrono::steady_clock::now() + 10s;
    auto updates = [this] {
        int n = 0;
        face->withChain([&](zultest::ZulChain& c) {
            for (int k = 1; k <= kKeyboards; ++k)
                n += c.unit(k).programUpdates;
        });
        return n;
    };
    while (updates() < 4 * kKeyboards && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(updates(), 4 * kKeyboards);
    EXPECT_EQ(chainBlocks(), blocks);
}

TEST_F(FileOverJack, CancelledFileDialogsDuringAReadLetTheReadFinish)
{
    const std::vector<std::string> blocks = console(6);
    setChainBlocks(blocks);
    // An earlier file, so that a save reaches its dialog.
    g::heldKeyboards = 1;
    answer.clear();

    withTheChainChosen([this] { w->loadOrgan(); });
    ASSERT_TRUE(tickUntil([] { return g::state == g::ProgramRequestDelay; }));
    w->loadFile();
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    ASSERT_TRUE(tickUntil([] { return g::state == g::ProgramPartial && g::currentKeyboard == 2; }));
    w->saveFile();
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    EXPECT_EQ(g::state, g::ProgramPartial);

    ASSERT_TRUE(tickUntil([] { return g::state == g::SuccessShown; })) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(endsWith(frmStatus::statusText(), "Configuration data successfully loaded from ZUL!"))
        << frmStatus::statusText().toStdString();
    EXPECT_EQ(g::heldKeyboards, kKeyboards);
    saveTo(QStringLiteral("read.zul"));
    EXPECT_EQ(readFile(QStringLiteral("read.zul")), fileOf(blocks));
}
