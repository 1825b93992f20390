// A read or write whose rows the platform refuses says so at once, in a line
// kept above its own text, and the window stays in view for it; the transfer
// itself waits, resends and hints as it always does. A row of it that goes out
// again ends the line, and so do a command that takes the transfer over, the
// next read or write, and the next command after a read that gave up. A row
// lost while the set-up window is open brings no line, nor does a restart
// refused once a read has loaded every manual.

#include "chain_fixture.h"

#include "midi/frmMIDISetup.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QCoreApplication>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

const QString kReadCannotGoOn = QStringLiteral("The read from the ZUL cannot go on: the MIDI output could not be "
                                           "reached. Choose the MIDI set-up again (Options > MIDI I/O Setup).");
const QString kWriteCannotGoOn = QStringLiteral("The write to the ZUL cannot go on: the MIDI output could not be "
                                                "reached. Choose the MIDI set-up again (Options > MIDI I/O Setup).");
const QString kStopped = QStringLiteral("The read from the ZUL was stopped; nothing it read was kept.");
const QString kWriteStopped = QStringLiteral("The write to the ZUL was stopped before any manual was written.");

// The read's wait hint after 20 unanswered resends, either one.
const QString kHint = QStringLiteral("Check your MIDI connections");
constexpr int kTicksPastTheHint = 700;

bool anyRow(const std::string&) { return true; }

bool identityRequestTo2(const std::string& row)
{
    return row.size() > 4 && static_cast<unsigned char>(row[0]) == 0xF0 && row[1] == 0x7E && row[2] == 2 &&
           row[3] == 0x06 && row[4] == 0x01;
}

class RefusedSends : public ChainTransferTest {
protected:
    void SetUp() override
    {
        ChainTransferTest::SetUp();
        // As after the set-up's OK: made, and hidden. Made by a tick, it
        // would show and, activated, hide the status window.
        frmMIDISetup::frmMIDISetup_()->hide();
        QCoreApplication::processEvents();
    }

    // From the first row served for which from() holds, the platform refuses
    // every row; the tick of that first refusal is kept.
    void refuseFrom(bool (*from)(const std::string&))
    {
        g::sendRow = [this, from](const std::string& row) {
            if (refusedAt < 0 && from(row))
                refusedAt = ticks;
            if (refusedAt >= 0)
                return 1;
            chain.feed(row);
            return 0;
        };
    }

    // The set-up chosen again: rows reach the chain; the tick of the first kept.
    void setUpChosenAgain()
    {
        g::sendRow = [this](const std::string& row) {
            if (sentAgainAt < 0)
                sentAgainAt = ticks;
            chain.feed(row);
            return 0;
        };
    }

    void next()
    {
        ++ticks;
        step();
    }

    static QString shown() { return frmStatus::frmStatus_()->txtStatus()->toPlainText(); }
    // Either transfer's line.
    static bool anyLine() { return shown().contains(kReadCannotGoOn) || shown().contains(kWriteCannotGoOn); }

public:
    // Opens a good file of the chain's console.
    void open()
    {
        writeFile(QStringLiteral("other.zul"), fileOf(blocksOf(chainBlock)));
        loadFrom(QStringLiteral("other.zul"));
    }

protected:

    // The line kept above the transfer's own text, the window in view for it.
    static bool lineInView(const QString& line = kReadCannotGoOn)
    {
        return frmStatus::isShown() && frmStatus::holdsWhatMustBeRead() && shown().startsWith(line + u'\n') &&
               !status().contains(line);
    }

    int ticks = 0;
    int refusedAt = -1;
    int sentAgainAt = -1;
};

struct RefusalCase {
    const char* name;
    bool write;
    bool (*from)(const std::string& row);
    const char* says;   // a line of the transfer's own text, below the line
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class TransferRefused : public RefusedSends, public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

TEST_P(TransferRefused, SaysSoAtOnceUntilARowOfItIsSentAgain)
{
    const RefusalCase& c = GetParam();
    const QString line = c.write ? kWriteCannotGoOn : kReadCannotGoOn;
    refuseFrom(c.from);
    startTransfer(c.write);

    // Not before the first refusal; from its tick on, on every tick, long
    // past the transfer's own hint.
    while (refusedAt < 0 || ticks < refusedAt + kTicksPastTheHint) {
        ASSERT_LT(ticks, 3000) << status().toStdString();
        next();
        if (refusedAt < 0)
            ASSERT_FALSE(anyLine()) << ticks << ": " << shown().toStdString();
        else
            ASSERT_TRUE(lineInView(line)) << ticks << " (refused at " << refusedAt << "): " << shown().toStdString();
    }
    EXPECT_TRUE(status().contains(QString::fromUtf8(c.says))) << status().toStdString();
    EXPECT_TRUE(status().contains(kHint)) << status().toStdString();
    EXPECT_EQ(shown(), line + u'\n' + status());

    setUpChosenAgain();
    while (sentAgainAt < 0) {
        ASSERT_TRUE(lineInView(line)) << ticks << ": " << shown().toStdString();
        ASSERT_LT(ticks, refusedAt + kTicksPastTheHint + 100);
        next();
    }
    EXPECT_FALSE(anyLine()) << shown().toStdString();

    ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
    EXPECT_TRUE(status().endsWith(c.write ? kWritten : kRead)) << status().toStdString();
    EXPECT_FALSE(anyLine()) << shown().toStdString();
    // A plain success: once displayed, the window hides.
    runUntil([] { return !frmStatus::isShown(); }, 100);
    EXPECT_FALSE(frmStatus::isShown());
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, TransferRefused,
    ::testing::Values(RefusalCase{"AReadFromItsStart", false, anyRow, "Testing cabling set-up..."},
                      RefusalCase{"AReadFromManual2sIdentityRequest", false, identityRequestTo2,
                                  "Requesting ZUL Program Data from Manual #1... ok"},
                      RefusalCase{"AWriteFromItsStart", true, anyRow, "Testing cabling set-up..."},
                      RefusalCase{"AWriteFromManual2sIdentityRequest", true, identityRequestTo2,
                                  "Writing ZUL Program Data to Manual #1... ok"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

class ARefusedTransferTakenOver;

struct TakerCase {
    const char* name;
    bool write;   // the transfer refused
    void (*take)(ARefusedTransferTakenOver&);
    const QString* stopped;
};

void PrintTo(const TakerCase& c, std::ostream* os) { *os << c.name; }

class ARefusedTransferTakenOver : public RefusedSends, public ::testing::WithParamInterface<TakerCase> {};

}  // namespace

// Neither the stopped transfer's rows still queued nor the new command's,
// refused as well, bring its line back; a read or write that took over has
// a line of its own.
TEST_P(ARefusedTransferTakenOver, LosesTheLineAtOnce)
{
    const TakerCase& c = GetParam();
    const QString line = c.write ? kWriteCannotGoOn : kReadCannotGoOn;
    refuseFrom(anyRow);
    startTransfer(c.write);
    ASSERT_TRUE(runUntil([&line] { return lineInView(line); }, 10)) << shown().toStdString();

    c.take(*this);
    EXPECT_FALSE(shown().contains(line)) << shown().toStdString();
    EXPECT_TRUE(status().contains(*c.stopped)) << status().toStdString();
    for (int i = 0; i < 100; ++i) {
        step();
        ASSERT_FALSE(shown().contains(line)) << i << ": " << shown().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Takers, ARefusedTransferTakenOver,
    ::testing::Values(
        TakerCase{"AReadByAWrite", false, [](ARefusedTransferTakenOver&) { g::writeChanges(); }, &kStopped},
        TakerCase{"AReadByAnOpen", false, [](ARefusedTransferTakenOver& t) { t.open(); }, &kStopped},
        TakerCase{"AWriteByARead", true, [](ARefusedTransferTakenOver&) { frmMain::frmMain_()->loadOrgan(); },
                  &kWriteStopped}),
    [](const auto& info) { return std::string(info.param.name); });

// The set-up window closes the ports while it is up: the user is choosing
// the set-up right then, and is not told to choose it again.
TEST_F(RefusedSends, RowsLostWhileTheSetUpWindowIsOpenBringNoLine)
{
    refuseFrom(anyRow);
    startTransfer(false);
    ASSERT_GT(g::queryTransmitQueue(), 0);
    bool answered = false;
    ModalAnswerer answerer(answering<frmMIDISetup>([&](frmMIDISetup* setup) {
        if (!setup->isActiveWindow() || answered)
            return;   // a later poll, once its activation is done
        answered = true;
        // The read's rows queued are served, and refused, while it is up.
        EXPECT_TRUE(runUntil([] { return g::queryTransmitQueue() == 0; }, 20));
        EXPECT_GE(refusedAt, 0);
        EXPECT_FALSE(shown().contains(kReadCannotGoOn)) << shown().toStdString();
        EXPECT_FALSE(frmStatus::holdsWhatMustBeRead());
        setup->CmdCancel()->click();
    }));
    main->mnuMidiSetup()->trigger();
    ASSERT_TRUE(answered);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown().contains(kReadCannotGoOn)) << shown().toStdString();
}

// The read has loaded every manual when the last unit's restart is refused:
// the window never says that it cannot go on beside its success.
TEST_F(RefusedSends, ARestartRefusedOnceTheReadLoadedEverythingBringsNoLine)
{
    refuseFrom([](const std::string& row) { return modSysex::blockWriteKeyboard(row) == kUnits; });
    startTransfer(false);
    while (g::state != g::SuccessShown) {
        ASSERT_LT(ticks, 3000) << status().toStdString();
        next();
        ASSERT_FALSE(anyLine()) << ticks << ": " << shown().toStdString();
    }
    EXPECT_GE(refusedAt, 0);
    EXPECT_TRUE(status().endsWith(kRead)) << status().toStdString();
    EXPECT_EQ(g::heldKeyboards, kUnits);
    runUntil([] { return !frmStatus::isShown(); }, 100);
    EXPECT_FALSE(frmStatus::isShown());
    EXPECT_FALSE(anyLine()) << shown().toStdString();
}

namespace {

class AReadThatGaveUp;

struct NextCommand {
    const char* name;
    void (*give)(AReadThatGaveUp&);
    const QString* success;
};

void PrintTo(const NextCommand& c, std::ostream* os) { *os << c.name; }

class AReadThatGaveUp : public RefusedSends, public ::testing::WithParamInterface<NextCommand> {};

}  // namespace

// A read that gave up on a request the platform refused keeps the line,
// which says why; the user's next command ends it, a file command too.
TEST_P(AReadThatGaveUp, KeepsItsLineUntilTheNextCommand)
{
    refuseFrom([](const std::string&) { return g::state == g::ProgramRequested; });
    startTransfer(false);
    ASSERT_TRUE(runUntil([] { return g::state == g::Idle; }, 300)) << status().toStdString();
    EXPECT_TRUE(lineInView()) << shown().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("did not answer the program request"))) << status().toStdString();

    setUpChosenAgain();
    GetParam().give(*this);
    EXPECT_FALSE(shown().contains(kReadCannotGoOn)) << shown().toStdString();
    ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
    EXPECT_TRUE(status().endsWith(*GetParam().success)) << status().toStdString();
    EXPECT_FALSE(shown().contains(kReadCannotGoOn)) << shown().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    NextCommands, AReadThatGaveUp,
    ::testing::Values(NextCommand{"Write", [](AReadThatGaveUp&) { g::writeChanges(); }, &kWritten},
                      NextCommand{"Open", [](AReadThatGaveUp& t) { t.open(); }, &kLoaded}),
    [](const auto& info) { return std::string(info.param.name); });
