#pragma once
// The transfer tests with a simulated chain wired in: every row the periodic
// task sends reaches the chain at once, and the chain's answers come back one
// per tick, as the receive poll hands them over. The file dialogs are
// answered with a path in a folder of the test's own.

#include "transfer_fixture.h"

#include "app/configuration_file.h"
#include "support/answered_file_dialogs.h"
#include "support/composed_block.h"
#include "support/config_file_blocks.h"
#include "support/qstring_print.h"
#include "support/zul_chain.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>

namespace zultest {

// The success texts of the four operations.
inline const QString kSaved = QStringLiteral("ZUL configuration data successfully written to a file!");
inline const QString kLoaded = QStringLiteral("ZUL configuration data successfully loaded from a file!");
inline const QString kWritten = QStringLiteral("Configuration data successfully written to the ZUL!");
inline const QString kRead = QStringLiteral("Configuration data successfully loaded from ZUL!");

// Help > View Online Docs where no browser opens the page, and its line.
inline void docsWithoutABrowser()
{
    frmMain::openInBrowser = [](const QUrl&) { return false; };
    frmMain::frmMain_()->_mnuOnlineDocs_Action();
    frmMain::openInBrowser = QDesktopServices::openUrl;
}
inline QString docsLine()
{
    return QStringLiteral("No browser could open the documentation. Its page is ") +
           QDir::toNativeSeparators(QFileInfo(frmMain::documentationPage()).absoluteFilePath());
}

class ChainTransferTest : public TransferTest, protected AnsweredFileDialogs {
protected:
    static constexpr int kUnits = 3;

    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        validSetup();
        modMcuGlobals::sendRow = [this](const std::string& message) {
            chain.feed(message);
            return 0;
        };
        answerFileDialogs();
        for (int k = 1; k <= kUnits; ++k) {
            const std::string block = chainBlock(k);
            std::copy(block.begin(), block.end(), chain.unit(k).block.begin());
        }
    }

    void TearDown() override
    {
        modMcuGlobals::sendRow = modMcuGlobals::sendToOutput;
        restoreFileDialogs();
    }

    // Keyboard k's block as the chain holds it, and as the editor holds it
    // before the test's transfer. Keyboard 2 has 20 buttons.
    static std::string chainBlock(int k) { return normalBlock(k, k != 2, 1); }
    static std::string heldBlock(int k) { return normalBlock(k, k != 2, 2); }

    // The blocks of every unit, made by chainBlock or heldBlock.
    static std::vector<std::string> blocksOf(std::string (*block)(int))
    {
        std::vector<std::string> blocks;
        for (int k = 1; k <= kUnits; ++k)
            blocks.push_back(block(k));
        return blocks;
    }

    // The console read or opened before the test's transfer.
    static void holdConsole()
    {
        namespace g = modMcuGlobals;
        for (int k = 1; k <= kUnits; ++k) {
            g::currentKeyboard = k;
            modSysex::handleMcuProgram(heldBlock(k), 0);
        }
        g::numKeyboards = g::heldKeyboards = kUnits;
    }

    // Sends fail for the first rows of these manuals' blocks: manual, how many.
    void failRowsOf(std::map<int, int> firstRows)
    {
        modMcuGlobals::sendRow = [this, firstRows](const std::string& message) mutable {
            const auto failing = firstRows.find(modSysex::blockWriteKeyboard(message));
            if (failing != firstRows.end() && failing->second > 0) {
                --failing->second;
                return 1;
            }
            chain.feed(message);
            return 0;
        };
    }

    // Starts a write of the console held, or a read; gives its serial.
    int startTransfer(bool write)
    {
        holdConsole();
        if (write)
            modMcuGlobals::writeChanges();
        else
            main->loadOrgan();
        return modMcuGlobals::operationSerial;
    }

    std::string blockIn(int k) { return std::string(chain.unit(k).block.begin(), chain.unit(k).block.end()); }

    // One tick, then the oldest of the chain's answers handed over.
    void step()
    {
        tick();
        for (std::string& m : chain.takeMessages())
            answers.push_back(std::move(m));
        if (answers.empty())
            return;
        const std::string m = answers.front();
        answers.pop_front();
        modSysex::ProcessMessage(m, true);
    }

    // Steps until done() holds; false when it never does.
    bool runUntil(const std::function<bool()>& done, int maxTicks = 3000)
    {
        for (int i = 0; i < maxTicks && !done(); ++i)
            step();
        return done();
    }

    bool runUntilSuccessShown()
    {
        return runUntil([] { return modMcuGlobals::state == modMcuGlobals::SuccessShown; });
    }

    ZulChain chain{kUnits};
    std::deque<std::string> answers;
};

}  // namespace zultest
