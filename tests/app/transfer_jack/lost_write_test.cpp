// A write that cannot send all of a manual's rows, over a real JACK server
// against the simulated chain: sends made to fail one by one, a private
// server killed in the middle of a write, and the MIDI set-up window opened
// and OK'd in the middle of a write. The manual is named at once, in a line
// that outlasts a following read, and the write's own end counts only the
// rows that carry blocks, and only those that reached the chain as sent. A
// set-up cancelled in the middle of a write ends it at once.

#include "support/config_file_blocks.h"
#include "support/console_over_jack.h"

#include "midi/midi_platform.h"

#include <algorithm>
#include <cstdlib>

using namespace zultest;
using namespace std::chrono_literals;
namespace g = modMcuGlobals;

namespace {

constexpr int kUnits = 3;

const QString kWritten = QStringLiteral("Configuration data successfully written to the ZUL!");
const QString kRead = QStringLiteral("Configuration data successfully loaded from ZUL!");

// A row served while the user has the MIDI set-up window open.
QString lossWhileSetUpOpen(int manual)
{
    return QStringLiteral("Manual #%1 was not fully written: its data could not be sent while the MIDI set-up window "
                          "was open. Write again.")
        .arg(manual);
}

QString lossLine(int manual)
{
    return QStringLiteral("Manual #%1 was not fully written: the MIDI output could not be reached. Check the MIDI "
                          "set-up and write again.")
        .arg(manual);
}

QString failureLine(int lost)
{
    return QStringLiteral("Not all data reached the ZUL: %1 message(s) could not be sent. Check the MIDI set-up and "
                          "write again.")
        .arg(lost);
}

// What the window shows above the status text: the kept lines.
QString keptLines()
{
    const QString all = frmStatus::frmStatus_()->txtStatus()->toPlainText();
    const QString text = frmStatus::statusText();
    return all.endsWith(text) ? all.left(all.size() - text.size()) : QStringLiteral("(text not at the end)");
}

QString keptLinesOf(const std::vector<int>& manuals)
{
    QString kept;
    for (int manual : manuals)
        kept += lossLine(manual) + u'\n';
    return kept;
}

std::string oldestRow()
{
    ListBox* queue = frmChoice::frmChoice_()->midiOutQueue();
    return queue->rowCount() > 0 ? queue->rowText(0) : std::string();
}

int servedRows(int serial, int manual)
{
    return g::manualRows[serial][static_cast<std::size_t>(manual - 1)].served;
}

class LostWrite : public ConsoleOverJack {
protected:
    // The console the editor holds, other than the chain's.
    static void holdConsole(int units = kUnits)
    {
        for (int k = 1; k <= units; ++k) {
            g::currentKeyboard = k;
            modSysex::handleMcuProgram(normalBlock(k, true, 4), 0);
        }
        g::numKeyboards = g::heldKeyboards = units;
    }

    int updatesIn(int k)
    {
        int updates = 0;
        face->withChain([&](ZulChain& c) { updates = c.unit(k).programUpdates; });
        return updates;
    }

    bool tickUntil(const std::function<bool()>& done, int maxTicks = 3000)
    {
        for (int i = 0; i < maxTicks && !done(); ++i)
            tick();
        return done();
    }

    // A read after the write: its tag message replaces the whole text, but
    // for the line that says what it stopped; the kept lines stay above it
    // to the read's end.
    void readAndKeep(const QString& kept, const QString& stopped = QString())
    {
        command([this] { main->loadOrgan(); });
        EXPECT_EQ(frmStatus::statusText(),
                  (stopped.isEmpty() ? QString() : stopped + u'\n') + QStringLiteral("Testing cabling set-up..."));
        EXPECT_EQ(keptLines(), kept);
        ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
        EXPECT_TRUE(frmStatus::statusText().endsWith(kRead)) << frmStatus::statusText().toStdString();
        EXPECT_EQ(keptLines(), kept);
    }
};

// A row of the write whose send is made to fail.
struct FailedRow {
    enum Kind { Block, Tag, Identity } kind;
    int manual = 0;
    int row = 0;   // Block: its 1st to 4th update, 5 its restart
};

struct LossCase {
    const char* name;
    std::vector<FailedRow> rows;
    std::vector<int> reported;   // manuals named, in order
    int lost;                    // in the final text; 0 for the success text
    bool readTakesOver;          // a read follows the first line at once
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class FailedSends : public LostWrite, public ::testing::WithParamInterface<LossCase> {};

}  // namespace

TEST_P(FailedSends, NameTheManualAtOnceAndCountOnlyItsRows)
{
    const LossCase& c = GetParam();
    makeChain(kUnits);
    holdConsole();
    command([] { g::writeChanges(); });
    ASSERT_TRUE(setupAnswered) << setupOffered;
    const int write = g::operationSerial;
    // Whether the message about to be sent is that row's.
    auto isRow = [&](const FailedRow& r, const std::string& message) {
        switch (r.kind) {
        case FailedRow::Tag:
            return message == modSysex::ConvertMessage("f0 00 20 1c 7f 04 02 01 f7");
        case FailedRow::Identity:
            return message == modSysex::ConvertMessage("f0 7e 0" + std::to_string(r.manual) + " 06 01 f7");
        case FailedRow::Block:
            return modSysex::blockWriteKeyboard(message) == r.manual && servedRows(write, r.manual) == r.row - 1;
        }
        return false;
    };
    std::size_t next = 0;
    std::vector<int> hit;   // manuals whose failed row has gone, in order
    bool refused = false;   // the last row served did not go out
    // The failure is set as the row's own send begins, however the ticks fall:
    // a row may be queued and served in one tick.
    g::sendRow = [&](const std::string& message) {
        if (next < c.rows.size() && isRow(c.rows[next], message)) {
            const FailedRow& r = c.rows[next++];
            midiPlatform::MIDIInjectFailures(midiPlatform::InjectedFailure::Send, 1);
            if (r.kind == FailedRow::Block && std::find(hit.begin(), hit.end(), r.manual) == hit.end()) {
                // Hidden, so that the line has to show it; an unanswered
                // request is sent again only while it shows.
                frmStatus::hideStatus();
                hit.push_back(r.manual);
            }
        }
        const std::int32_t status = g::sendToOutput(message);
        refused = status != 0;
        return status;
    };
    for (int i = 0; i < 3000 && g::state != g::SuccessShown; ++i) {
        tick();
        // Named in the very tick its row failed, and shown; below, the
        // write's own line until one of its rows goes out again or its end
        // is reported.
        const bool cannotGoOn = refused && g::state != g::SuccessShown;
        ASSERT_EQ(keptLines(), keptLinesOf(hit) + (cannotGoOn ? kWriteCannotGoOn + u'\n' : QString())) << "tick " << i;
        if (!hit.empty())
            ASSERT_TRUE(frmStatus::isShown());
        if (c.readTakesOver && !hit.empty())
            break;
    }
    g::sendRow = g::sendToOutput;
    EXPECT_EQ(next, c.rows.size());
    EXPECT_EQ(hit, c.reported);

    if (c.readTakesOver) {
        // The read takes the write over: its loss stays above everything the read says.
        readAndKeep(keptLinesOf(c.reported),
                    QStringLiteral("The write to the ZUL was stopped. Written in full: Manual #1. Partly written, "
                                   "data lost: Manual #2. Not written, keeps what it held: Manual #3."));
        return;
    }
    ASSERT_EQ(g::state, g::SuccessShown) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(frmStatus::statusText().endsWith(u'\n' + (c.lost > 0 ? failureLine(c.lost) : kWritten)))
        << frmStatus::statusText().toStdString();
    readAndKeep(keptLinesOf(c.reported));
    if (c.reported.empty())
        return;
    // A write that reaches every manual makes the lines untrue: they go.
    periodicTask::retry_timer = 0;
    command([] { g::writeChanges(); });
    ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(frmStatus::statusText().endsWith(u'\n' + kWritten)) << frmStatus::statusText().toStdString();
    EXPECT_EQ(keptLines(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FailedSends,
    ::testing::Values(
        LossCase{"AnUpdateOfManual1", {{FailedRow::Block, 1, 3}}, {1}, 1, false},
        LossCase{"TheLastUpdateAndTheRestartOfManual3", {{FailedRow::Block, 3, 4}, {FailedRow::Block, 3, 5}}, {3}, 2,
                 false},
        LossCase{"RowsOfTwoManuals", {{FailedRow::Block, 1, 1}, {FailedRow::Block, 1, 4}, {FailedRow::Block, 2, 2}},
                 {1, 2}, 3, false},
        // Sent again when unanswered: nothing of a block is lost.
        LossCase{"TheTagAndAnIdentityRequest", {{FailedRow::Tag}, {FailedRow::Identity, 2}}, {}, 0, false},
        LossCase{"AnUpdateThenARead", {{FailedRow::Block, 2, 1}}, {2}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A server that dies under a write --------------------------------------------------

namespace {

class ServerKilledMidWrite : public LostWrite {
protected:
    void SetUp() override
    {
        LostWrite::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        server = std::make_unique<PrivateJackServer>();
        ASSERT_TRUE(server->start()) << "jackd -n " << server->name() << " did not start";
        // Only what this process opens goes to the private server.
        setenv("JACK_DEFAULT_SERVER", server->name().c_str(), 1);
    }

    void TearDown() override
    {
        LostWrite::TearDown();
        server.reset();
    }

    // Waits until unit k has taken that many updates; the count it has.
    int waitForUpdates(int k, int updates)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (updatesIn(k) < updates && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(2ms);
        return updatesIn(k);
    }

    std::unique_ptr<PrivateJackServer> server;
};

}  // namespace

TEST_F(ServerKilledMidWrite, TheManualIsNamedAtOnceAndTheEndCountsOnlyItsRows)
{
    makeChain(2);
    holdConsole(2);
    command([] { g::writeChanges(); });
    ASSERT_TRUE(setupAnswered) << setupOffered;
    const int write = g::operationSerial;
    // Keyboard 2 is the last: once its second update is in, the server dies.
    ASSERT_TRUE(tickUntil([&] { return servedRows(write, 2) == 2; })) << frmStatus::statusText().toStdString();
    ASSERT_EQ(waitForUpdates(2, 2), 2);
    server->kill();
    face->serverKilled();

    // The tick that tries keyboard 2's third update names the manual.
    for (int i = 0; i < 100 && servedRows(write, 2) < 3; ++i) {
        ASSERT_EQ(keptLines(), QString());
        tick();
    }
    ASSERT_EQ(servedRows(write, 2), 3);
    EXPECT_EQ(keptLines(), lossLine(2) + u'\n' + kWriteCannotGoOn + u'\n');
    EXPECT_TRUE(frmStatus::isShown());

    // The write still comes to its end: keyboard 2's last two updates and
    // its restart are what it lost.
    ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
    EXPECT_TRUE(frmStatus::statusText().endsWith(
        QStringLiteral("\nWriting ZUL Program Data to Manual #2... not fully written\n") + failureLine(3)))
        << frmStatus::statusText().toStdString();
    EXPECT_EQ(updatesIn(1), 4);
    EXPECT_EQ(updatesIn(2), 2);
    // It came to its end after all: only what it lost stays kept.
    EXPECT_EQ(keptLines(), lossLine(2) + u'\n');

    // A read over the dead server: its tag text replaces the whole text,
    // and whatever it goes on to say, the line stays above, and below it
    // the read's own line: it cannot send either.
    command([this] { main->loadOrgan(); });
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Testing cabling set-up..."));
    for (int i = 0; i < 100; ++i) {
        tick();
        ASSERT_TRUE(keptLines().startsWith(lossLine(2) + u'\n')) << "tick " << i;
    }
    EXPECT_EQ(keptLines(), lossLine(2) + u'\n' + kReadCannotGoOn + u'\n');
    EXPECT_EQ(g::state, g::TagSent);
}

// ---- The set-up window opened and OK'd in the middle of a write ------------------------

namespace {

// What each unit got of its block: its four updates and its restart.
constexpr int kBlockRows = 5;

class SetUpMidWrite : public LostWrite {
protected:
    void startWrite()
    {
        makeChain(kUnits);
        holdConsole();
        command([] { g::writeChanges(); });
        ASSERT_TRUE(setupAnswered) << setupOffered;
        write = g::operationSerial;
    }

    // The oldest row is row `row` of manual's block (1 to 4 its updates, 5 its restart).
    bool oldestIs(int manual, int row)
    {
        const std::string oldest = oldestRow();
        return !oldest.empty() && modSysex::blockWriteKeyboard(modSysex::ConvertMessage(oldest)) == manual &&
               servedRows(write, manual) == row - 1;
    }

    // Ticks until the next tick serves that row: at the write's pace the
    // tick that brings n round to 0 serves.
    bool tickUntilNextServes(int manual, int row)
    {
        return tickUntil([&] { return oldestIs(manual, row) && periodicTask::n == 9; });
    }

    // Opens the set-up window from the Options menu. Once it is up, and so
    // has closed the client, `inside` runs; then the chain's rows are chosen
    // and OK opens a new client.
    void setUpAgain(const std::function<void(frmMIDISetup*)>& inside = {})
    {
        bool answered = false;
        ModalAnswerer answerer(answering<frmMIDISetup>([&](frmMIDISetup* setup) {
            // Answered at a later poll when not up yet.
            if (!setup->isActiveWindow())
                return;
            EXPECT_EQ(midiPlatform::MIDIClientGetNotifyProc(setup->MyMIDIClientRef, nullptr, nullptr),
                      midiPlatform::statusInvalidClient)
                << "the window holds the client it had";
            if (inside)
                inside(setup);
            answered = true;
            chooseChainAndOk(setup);
        }));
        setupAnswered = false;
        main->mnuMidiSetup()->trigger();
        ASSERT_TRUE(answered);
        ASSERT_TRUE(setupAnswered) << setupOffered;
    }

    // Runs the write to its end, then waits until the chain has the write's
    // last row; the rows of its block that each unit got.
    std::vector<int> finishWrite()
    {
        EXPECT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
        const std::string lastRestart = "f0 00 20 1c 0" + std::to_string(kUnits) + " 04 01 20 f7 ";
        for (int i = 0; i < 300; ++i) {
            const auto messages = receivedMessages();
            if (!messages.empty() && messages.back() == lastRestart)
                break;
            std::this_thread::sleep_for(10ms);
        }
        std::vector<int> got(kUnits, 0);
        for (const std::string& m : receivedMessages()) {
            if (m.size() < 24 || (m.substr(15, 9) != "04 01 08 " && m.substr(15, 9) != "04 01 20 "))
                continue;
            const int unit = std::stoi(m.substr(12, 2), nullptr, 16);
            if (unit >= 1 && unit <= kUnits)
                got[static_cast<std::size_t>(unit - 1)] += 1;
        }
        return got;
    }

    // The write's end tells the truth about what the chain got: its success
    // text only when every unit got its whole block.
    void expectEndAsReceived(const std::vector<int>& got)
    {
        int missing = 0;
        for (int rows : got)
            missing += kBlockRows - rows;
        EXPECT_TRUE(frmStatus::statusText().endsWith(u'\n' + (missing > 0 ? failureLine(missing) : kWritten)))
            << "rows missing in the chain: " << missing << "\n"
            << frmStatus::statusText().toStdString();
    }

    int write = 0;
};

}  // namespace

TEST_F(SetUpMidWrite, ARowServedWhileTheWindowHoldsNoClientIsLostAndNamedAtOnce)
{
    startWrite();
    ASSERT_TRUE(tickUntil([&] { return oldestIs(1, kBlockRows); })) << frmStatus::statusText().toStdString();
    frmStatus::hideStatus();

    setUpAgain([&](frmMIDISetup*) {
        // Tick by tick, until unit 1's restart has left the queue.
        for (int i = 0; i < 10 && servedRows(write, 1) < kBlockRows; ++i) {
            ASSERT_EQ(keptLines(), QString());
            main->Timer1_Action();
        }
        ASSERT_EQ(servedRows(write, 1), kBlockRows);
        EXPECT_EQ(g::manualRows[write][0].lost, 1);
        EXPECT_EQ(keptLines(), lossWhileSetUpOpen(1) + u'\n');
        // Not over the set-up window, which would then be buried: it shows
        // once the set-up window closes.
        EXPECT_FALSE(frmStatus::isShown());
        EXPECT_TRUE(frmStatus::isDue());
    });
    EXPECT_TRUE(frmStatus::isShown());

    const std::vector<int> got = finishWrite();
    EXPECT_EQ(got, (std::vector<int>{kBlockRows - 1, kBlockRows, kBlockRows}));
    expectEndAsReceived(got);
    EXPECT_EQ(keptLines(), lossWhileSetUpOpen(1) + u'\n');
}

namespace {

// The window opens next to one row of a block: that row is served in the
// tick just before the window opens, or in the tick just after OK.
struct SetUpCase {
    const char* name;
    int manual;
    int row;   // 1 to 4 an update, 5 the restart
    bool servedFirst;
};

void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }

class SetUpAboutARow : public SetUpMidWrite, public ::testing::WithParamInterface<SetUpCase> {};

}  // namespace

TEST_P(SetUpAboutARow, TheWriteEndsInSuccessOnlyWhenEveryUnitGotItsWholeBlock)
{
    const SetUpCase& c = GetParam();
    startWrite();
    ASSERT_TRUE(tickUntilNextServes(c.manual, c.row)) << frmStatus::statusText().toStdString();
    if (c.servedFirst) {
        // Sent, and at once the window closes the client it went out by.
        main->Timer1_Action();
        ASSERT_EQ(servedRows(write, c.manual), c.row);
    }
    setUpAgain();
    if (!c.servedFirst) {
        main->Timer1_Action();
        ASSERT_EQ(servedRows(write, c.manual), c.row);
    }
    EXPECT_EQ(keptLines(), QString());

    const std::vector<int> got = finishWrite();
    EXPECT_EQ(got, std::vector<int>(kUnits, kBlockRows));
    expectEndAsReceived(got);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SetUpAboutARow,
    ::testing::Values(SetUpCase{"TheRestartOfManual1JustBefore", 1, 5, true},
                      SetUpCase{"AnUpdateOfManual2JustBefore", 2, 2, true},
                      SetUpCase{"TheRestartOfManual1JustAfter", 1, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The set-up window cancelled in the middle of a write ------------------------------

// Cancel leaves no set-up, so the write can never go on: it ends at once and
// says what each unit got, nothing more reaches the chain, and the next read
// asks for the set-up, whose OK lets it read the chain.
TEST_F(SetUpMidWrite, CancelEndsTheWriteAtOnceAndTheNextReadAsksForTheSetUp)
{
    startWrite();
    // Manual 1's four updates have gone; its restart is the oldest row.
    ASSERT_TRUE(tickUntil([&] { return oldestIs(1, kBlockRows); })) << frmStatus::statusText().toStdString();

    bool cancelled = false;
    {
        ModalAnswerer answerer(answering<frmMIDISetup>([&](frmMIDISetup* setup) {
            if (!setup->isActiveWindow())
                return;
            cancelled = true;
            setup->CmdCancel()->click();
        }));
        main->mnuMidiSetup()->trigger();
    }
    ASSERT_TRUE(cancelled);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_EQ(frmStatus::statusText(),
              QStringLiteral("The write to the ZUL was stopped. Partly written, data lost: Manual #1. Not written, "
                             "keeps what it held: Manual #2, Manual #3.\nThe MIDI set-up was cancelled, so nothing "
                             "more can be sent. Set it up with Options > MIDI I/O Setup and read or write again."));
    EXPECT_EQ(keptLines(), lossWhileSetUpOpen(1) + u'\n');
    EXPECT_EQ(g::state, g::Idle);
    EXPECT_FALSE(g::validMidiSetup());

    // Long past a resend: the chain gets nothing more.
    tickUntil([] { return false; }, 300);
    const std::size_t received = receivedMessages().size();
    tickUntil([] { return false; }, 300);
    EXPECT_EQ(receivedMessages().size(), received);
    int identityRequests = 0;
    face->withChain([&](ZulChain& c) { identityRequests = c.unit(2).identityRequests; });
    EXPECT_EQ(identityRequests, 0);
    EXPECT_EQ(updatesIn(1), 4);
    EXPECT_EQ(updatesIn(2), 0);
    EXPECT_EQ(updatesIn(3), 0);
    EXPECT_FALSE(g::validMidiSetup());

    setupAnswered = false;
    readAndKeep(lossWhileSetUpOpen(1) + u'\n');
    EXPECT_TRUE(setupAnswered) << setupOffered;
}
