// The chain's JACK client restarting between transfers, over a real JACK
// server and through the real windows: its ports come back under the same
// names, and the next read or write hears the chain's answers; a chain that
// does not come back is reported as an input to choose again. A read that
// gave up for want of an output loses its line once the set-up is chosen
// again, as the line asks.

#include "support/console_over_jack.h"

#include "midi/midi_platform.h"

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

const QString kRead = QStringLiteral("Configuration data successfully loaded from ZUL!");
const QString kWritten = QStringLiteral("Configuration data successfully written to the ZUL!");

// What the window shows above the status text: the kept lines.
QString keptLines()
{
    const QString all = frmStatus::frmStatus_()->txtStatus()->toPlainText();
    const QString text = frmStatus::statusText();
    return all.endsWith(text) ? all.left(all.size() - text.size()) : QStringLiteral("(text not at the end)");
}

class ChainRestart : public ConsoleOverJack {
protected:
    // A read (or write) from the toolbar, run to its success.
    void transfer(QAction* action, const QString& success)
    {
        // Each starts with a fresh resend count, as a transfer of its own.
        periodicTask::retry_timer = 0;
        command([action] { action->trigger(); });
        ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
        EXPECT_TRUE(frmStatus::statusText().endsWith(u'\n' + success)) << frmStatus::statusText().toStdString();
    }

    void read() { transfer(main->tbrMain1()->tbrLoadOrgan, kRead); }

    int updatesIn(int k)
    {
        int updates = 0;
        face->withChain([&](ZulChain& c) { updates = c.unit(k).programUpdates; });
        return updates;
    }
};

}  // namespace

TEST_F(ChainRestart, AReadAndAWriteAfterTheClientRestartedHearTheChain)
{
    makeChain(3);
    const std::string source = face->outPortName();
    const std::string destination = face->inPortName();
    read();
    ASSERT_TRUE(setupAnswered) << setupOffered;
    ASSERT_FALSE(HasFatalFailure());

    restartChainClient();
    ASSERT_EQ(face->outPortName(), source);
    ASSERT_EQ(face->inPortName(), destination);
    read();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(g::heldKeyboards, 3);

    restartChainClient();
    transfer(main->tbrMain1()->tbrWriteOrgan, kWritten);
    ASSERT_FALSE(HasFatalFailure());
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(updatesIn(k), 4) << "keyboard " << k;
    EXPECT_EQ(keptLines(), QString());
}

TEST_F(ChainRestart, AnInputThatDoesNotComeBackIsToBeChosenAgainUntilItIsBack)
{
    makeChain(2);
    const QString notConnected = QStringLiteral("The MIDI input \"%1\" is not connected. Choose it again in the MIDI "
                                                "set-up (Options > MIDI I/O Setup).\n")
                                     .arg(QString::fromStdString(face->outPortName()));
    read();
    ASSERT_TRUE(setupAnswered) << setupOffered;
    ASSERT_FALSE(HasFatalFailure());

    face.reset();
    frmStatus::hideStatus();
    command([this] { main->tbrMain1()->tbrLoadOrgan->trigger(); });
    // The read's first message finds its input away, and cannot be sent.
    for (int i = 0; i < 100 && keptLines().isEmpty(); ++i)
        tick();
    EXPECT_EQ(keptLines(), notConnected + kReadCannotGoOn + u'\n');
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_EQ(g::state, g::TagSent);

    // Back under its name: the next read is heard, and the line goes.
    restartChainClient();
    read();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(keptLines(), QString());
}

TEST_F(ChainRestart, AReadThatGaveUpForWantOfAnOutputLosesItsLineWhenTheSetUpIsChosenAgain)
{
    makeChain(2);
    read();
    ASSERT_TRUE(setupAnswered) << setupOffered;
    ASSERT_FALSE(HasFatalFailure());

    // The platform refuses the program request, which is not sent again:
    // the read waits for its answer, then gives up.
    g::sendRow = [](const std::string& message) {
        if (g::state == g::ProgramRequested)
            midiPlatform::MIDIInjectFailures(midiPlatform::InjectedFailure::Send, 1);
        return g::sendToOutput(message);
    };
    periodicTask::retry_timer = 0;
    command([this] { main->tbrMain1()->tbrLoadOrgan->trigger(); });
    for (int i = 0; i < 1000 && g::state != g::Idle; ++i)
        tick();
    g::sendRow = g::sendToOutput;
    ASSERT_EQ(g::state, g::Idle) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(frmStatus::statusText().contains(QStringLiteral("did not answer the program request")))
        << frmStatus::statusText().toStdString();
    EXPECT_EQ(keptLines(), kReadCannotGoOn + u'\n');

    setupAnswered = false;
    command([this] { main->mnuMidiSetup()->trigger(); });
    ASSERT_TRUE(setupAnswered) << setupOffered;
    EXPECT_EQ(keptLines(), QString());

    read();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(keptLines(), QString());
}
