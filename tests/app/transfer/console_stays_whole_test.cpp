// The console held stays one whole console, tick by tick against the
// simulated chain: a read changes it only once its last block is in, a read
// that ends early leaves it as it was, a command that takes a transfer over
// says what it stopped, and the status lines of a result stay true and in
// view.

#include "chain_fixture.h"

#include "app/periodic_task.h"
#include "app/window_test_helpers.h"
#include "support/modal_answer.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/keyboard_rows.h"
#include "ui/piston_settings/frmPiston.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <array>
#include <map>
#include <tuple>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

const QString kReadStopped = QStringLiteral("The read from the ZUL was stopped; nothing it read was kept.");

// A file of two keyboards, other than both consoles.
std::vector<std::string> otherFile()
{
    return {normalBlock(1, true, 3), normalBlock(2, true, 3)};
}

struct Rows {
    std::array<bool, 5> shown{};
    std::array<QString, 5> labels;
    bool operator==(const Rows&) const = default;
};

Rows rowsOf(frmMain* w)
{
    Rows rows;
    for (int r = 0; r < 5; ++r) {
        rows.shown[static_cast<std::size_t>(r)] = !w->picKeyboard(r)->isHidden();
        rows.labels[static_cast<std::size_t>(r)] = w->lblKeyboards(r)->text();
    }
    return rows;
}

// What the window shows above the status text: the kept lines.
QString keptLines()
{
    const QString all = frmStatus::frmStatus_()->txtStatus()->toPlainText();
    return all.left(all.size() - frmStatus::statusText().size());
}

// The title a transfer's own last line shows: a write's step for a manual
// with manuals after it says "Write", until the next manual's step.
QString transferTitle()
{
    if (g::organOperation == g::LoadFromDevice)
        return QStringLiteral("Loading Program Data from ZUL");
    const bool manualsLeft = g::currentKeyboard >= 2 && g::currentKeyboard <= g::numKeyboards &&
                             g::state != g::Finished && g::state != g::SuccessShown;
    return manualsLeft ? QStringLiteral("Write Program Data to ZUL") : QStringLiteral("Writing Program Data to ZUL");
}

int servedRows(int serial, int k)
{
    return g::manualRows[serial][static_cast<std::size_t>(k - 1)].served;
}

// More rows than any manual's block has.
constexpr int kEveryRow = 1000;

class WholeConsole : public ChainTransferTest {
protected:
    void SetUp() override
    {
        ChainTransferTest::SetUp();
        holdConsole();
        modSysex::showManuals();
        main->lblLoadSource()->setText(QStringLiteral("Loaded from /a/console.zul"));
    }

    void expectHeldConsole(const ModelSnapshot& before, const Rows& rows)
    {
        EXPECT_TRUE(ModelSnapshot{} == before);
        EXPECT_EQ(g::heldKeyboards, kUnits);
        EXPECT_EQ(rowsOf(main), rows);
        EXPECT_EQ(main->lblLoadSource()->text(), QStringLiteral("Loaded from /a/console.zul"));
    }
};

// ---- A read that ends early ------------------------------------------------------------

enum class End { TimeOut, BadBlock, ReadAgain, Write, Open };

struct EarlyEndCase {
    const char* name;
    End how;
    int keyboard;   // the keyboard whose block is being read when the read ends
};

void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << c.name; }

class ReadEndingEarly : public WholeConsole, public ::testing::WithParamInterface<EarlyEndCase> {};

}  // namespace

TEST_P(ReadEndingEarly, LeavesTheConsoleHeldAsItWas)
{
    const EarlyEndCase& c = GetParam();
    if (c.how == End::TimeOut)
        chain.unit(c.keyboard).dropResponse = 3;
    if (c.how == End::BadBlock)
        chain.unit(c.keyboard).highByteResponse = 2;
    const ModelSnapshot before;
    const Rows rows = rowsOf(main);
    ASSERT_TRUE(rows.shown[2] && !rows.shown[3]);

    main->loadOrgan();
    if (c.how == End::TimeOut || c.how == End::BadBlock) {
        ASSERT_TRUE(runUntil([] { return g::state == g::Idle; })) << status().toStdString();
        EXPECT_EQ(g::currentKeyboard, c.keyboard);
        EXPECT_TRUE(status().endsWith(QStringLiteral("Loading from ZUL aborted!"))) << status().toStdString();
    } else {
        ASSERT_TRUE(runUntil([&] { return g::state == g::ProgramPartial && g::currentKeyboard == c.keyboard; }));
        // The blocks read so far are kept aside.
        expectHeldConsole(before, rows);
        switch (c.how) {
        case End::ReadAgain:
            main->loadOrgan();
            EXPECT_EQ(status(), kReadStopped + QStringLiteral("\nTesting cabling set-up..."));
            break;
        case End::Write:
            g::writeChanges();
            EXPECT_EQ(status(), kReadStopped + QStringLiteral("\nRequesting Configuration.."));
            break;
        default: {
            writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
            loadFrom(QStringLiteral("other.zul"));
            EXPECT_EQ(status(), kReadStopped);
            for (int k = 1; k <= 2; ++k)
                EXPECT_EQ(lowerHex(composedBlock(k)), lowerHex(otherFile()[static_cast<std::size_t>(k - 1)])) << k;
            EXPECT_EQ(g::heldKeyboards, 2);
            ASSERT_TRUE(runUntilSuccessShown());
            EXPECT_EQ(status(), kReadStopped + u'\n' + kLoaded);
            return;
        }
        }
    }
    expectHeldConsole(before, rows);
    // A save now, whatever runs, writes the console from before the read.
    saveTo(QStringLiteral("after.zul"));
    EXPECT_EQ(readFile(QStringLiteral("after.zul")), fileOf(blocksOf(heldBlock)));

    if (c.how == End::Write) {
        // The write that took the read over sends every unit the console held.
        ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
        EXPECT_TRUE(status().endsWith(kWritten)) << status().toStdString();
        for (int k = 1; k <= kUnits; ++k) {
            EXPECT_EQ(lowerHex(blockIn(k)), lowerHex(heldBlock(k))) << k;
            EXPECT_EQ(lowerHex(composedBlock(k)), lowerHex(heldBlock(k))) << k;
        }
    }
    if (c.how == End::ReadAgain) {
        ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
        EXPECT_EQ(status().split(u'\n').front(), kReadStopped);
        EXPECT_TRUE(status().endsWith(kRead));
        for (int k = 1; k <= kUnits; ++k)
            EXPECT_EQ(lowerHex(composedBlock(k)), lowerHex(chainBlock(k))) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ReadEndingEarly,
                         ::testing::Values(EarlyEndCase{"TimeOutAtKeyboard1", End::TimeOut, 1},
                                           EarlyEndCase{"TimeOutAtKeyboard2", End::TimeOut, 2},
                                           EarlyEndCase{"TimeOutAtKeyboard3", End::TimeOut, 3},
                                           EarlyEndCase{"BadBlockAtKeyboard1", End::BadBlock, 1},
                                           EarlyEndCase{"BadBlockAtKeyboard3", End::BadBlock, 3},
                                           EarlyEndCase{"ReadAgainAtKeyboard2", End::ReadAgain, 2},
                                           EarlyEndCase{"WriteAtKeyboard1", End::Write, 1},
                                           EarlyEndCase{"WriteAtKeyboard2", End::Write, 2},
                                           EarlyEndCase{"WriteAtKeyboard3", End::Write, 3},
                                           EarlyEndCase{"OpenAtKeyboard3", End::Open, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeConsole, AReadThatEndsPutsTheWholeConsoleInPlaceAtOnce)
{
    main->loadOrgan();
    // Up to the last block, the console held is the one from before.
    const ModelSnapshot before;
    const Rows rows = rowsOf(main);
    ASSERT_TRUE(runUntil([] { return g::state == g::ProgramPartial && g::currentKeyboard == 3; }));
    expectHeldConsole(before, rows);
    ASSERT_TRUE(runUntil([] { return g::state == g::Finished; }));
    for (int k = 1; k <= kUnits; ++k) {
        EXPECT_EQ(lowerHex(composedBlock(k)), lowerHex(chainBlock(k))) << k;
        EXPECT_EQ(g::keyboardArray[static_cast<std::size_t>(k - 1)].ConfigId, chain.unit(k).configId) << k;
    }
    EXPECT_EQ(g::heldKeyboards, kUnits);
    EXPECT_EQ(main->lblLoadSource()->text(), QStringLiteral("Loaded from manual(s)"));
}

// ---- A read that waits --------------------------------------------------------------------

namespace {

struct WaitCase {
    const char* name;
    void (*misbehave)(ZulChain&);
    const char* lastLine;   // what the read says while it waits, the hint below
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class SaveWhileAReadWaits : public WholeConsole, public ::testing::WithParamInterface<WaitCase> {};

}  // namespace

TEST_P(SaveWhileAReadWaits, SavesTheConsoleHeldAndItsLineStaysThroughTheResendsAndHints)
{
    GetParam().misbehave(chain);
    const ModelSnapshot before;
    main->loadOrgan();
    runUntil([] { return false; }, 100);
    ASSERT_TRUE(g::transferRunning());

    saveTo(QStringLiteral("during.zul"));
    EXPECT_EQ(readFile(QStringLiteral("during.zul")), fileOf(blocksOf(heldBlock)));
    const QString atSave = status();
    EXPECT_TRUE(atSave.endsWith(u'\n' + kSaved)) << atSave.toStdString();

    // Long enough for resends and for the hint below the text.
    runUntil([] { return false; }, 700);
    ASSERT_TRUE(g::transferRunning());
    EXPECT_NE(status(), atSave);
    EXPECT_TRUE(status().split(u'\n').contains(kSaved)) << status().toStdString();
    EXPECT_TRUE(status().split(u'\n').contains(QString::fromUtf8(GetParam().lastLine))) << status().toStdString();
    EXPECT_TRUE(status().endsWith(QStringLiteral("\nRetrying..."))) << status().toStdString();
    EXPECT_TRUE(ModelSnapshot{} == before);

    // The user's next command: the line is ordinary text again.
    main->loadOrgan();
    EXPECT_EQ(status(), kReadStopped + QStringLiteral("\nTesting cabling set-up..."));
}

INSTANTIATE_TEST_SUITE_P(Waits, SaveWhileAReadWaits,
                         ::testing::Values(WaitCase{"ForASilentUnit2", [](ZulChain& c) { c.unit(2).silent = true; },
                                                    "Retrying..."},
                                           WaitCase{"ForAValidCount", [](ZulChain& c) { c.tagValueOverride = 9; },
                                                    "Invalid number of manuals detected. A valid ZUL can't be found!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that took an earlier read over waits for a silent unit 2, with the
// status window closed. The next command says once what it stopped: the
// earlier takeover's line, which stood through the waiting read's texts, is
// not kept above the new one.
namespace {

struct NextCommandCase {
    const char* name;
    void (*run)(class CommandAfterATakenOverRead&);
    bool takesOver;        // otherwise it leaves the read's text as it was
    const char* after;     // what follows: the taker's first text, or the command's line
};

void PrintTo(const NextCommandCase& c, std::ostream* os) { *os << c.name; }

class CommandAfterATakenOverRead : public WholeConsole, public ::testing::WithParamInterface<NextCommandCase> {
public:
    void open()
    {
        writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
        loadFrom(QStringLiteral("other.zul"));
    }
    void save() { saveTo(QStringLiteral("during.zul")); }
};

}  // namespace

TEST_P(CommandAfterATakenOverRead, SaysWhatItStoppedOnce)
{
    const NextCommandCase& c = GetParam();
    chain.unit(2).silent = true;
    main->loadOrgan();
    runUntil([] { return false; }, 100);
    main->loadOrgan();
    ASSERT_TRUE(runUntil([] { return g::state == g::IdentityRequested && g::currentKeyboard == 2; }));
    runUntil([] { return false; }, 100);
    ASSERT_TRUE(g::transferRunning());
    ASSERT_TRUE(status().startsWith(kReadStopped + u'\n')) << status().toStdString();
    frmStatus::frmStatus_()->cmdClose()->click();
    ASSERT_FALSE(frmStatus::isShown());
    const QString before = status();

    c.run(*this);
    const QString after = QString::fromUtf8(c.after);
    EXPECT_EQ(status(), c.takesOver ? kReadStopped + after : before + after) << status().toStdString();
    EXPECT_TRUE(frmStatus::isShown());
    runUntil([] { return false; }, 100);
    EXPECT_EQ(status().count(kReadStopped), 1) << status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandAfterATakenOverRead,
    ::testing::Values(
        NextCommandCase{"Read", [](CommandAfterATakenOverRead&) { frmMain::frmMain_()->loadOrgan(); }, true,
                        "\nTesting cabling set-up..."},
        NextCommandCase{"Write", [](CommandAfterATakenOverRead&) { g::writeChanges(); }, true,
                        "\nRequesting Configuration.."},
        NextCommandCase{"Open", [](CommandAfterATakenOverRead& t) { t.open(); }, true, ""},
        NextCommandCase{"Save", [](CommandAfterATakenOverRead& t) { t.save(); }, false,
                        "\nZUL configuration data successfully written to a file!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A command's line during a transfer stands through the transfer's later
// texts, whichever command it is; the transfer's own texts put its title
// back, so that the title always names the operation whose line is last.
namespace {

class CommandDuringATransfer;

struct DuringCase {
    const char* name;
    void (*start)(CommandDuringATransfer&);
    const char* lastLine;    // the transfer's text that follows the command's line
    const char* title;       // the transfer's title then
};

struct CommandCase {
    const char* name;
    void (*run)(CommandDuringATransfer&);
    const char* title;
};

class CommandDuringATransfer : public WholeConsole,
                               public ::testing::WithParamInterface<std::tuple<DuringCase, CommandCase>> {
public:
    void save() { saveTo(QStringLiteral("during.zul")); }
    void silenceUnit2() { chain.unit(2).silent = true; }
    void run(int ticks) { runUntil([] { return false; }, ticks); }
};

void PrintTo(const DuringCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

const DuringCase kDuring[] = {
    {"AReadWaitingForUnit2",
     [](CommandDuringATransfer& t) {
         t.silenceUnit2();
         frmMain::frmMain_()->loadOrgan();
         t.run(100);
     },
     "Retrying...", "Loading Program Data from ZUL"},
    {"AWriteAtItsStart", [](CommandDuringATransfer&) { g::writeChanges(); }, "Number of manuals detected = 3",
     "Writing Program Data to ZUL"},
};

const CommandCase kCommands[] = {
    {"Save", [](CommandDuringATransfer& t) { t.save(); }, "Saving Program Data to File"},
    {"Docs",
     [](CommandDuringATransfer&) { docsWithoutABrowser(); },
     "Documentation"},
};

}  // namespace

TEST_P(CommandDuringATransfer, ItsLineStandsAndTheTransfersTextsPutItsTitleBack)
{
    const auto& [during, command] = GetParam();
    during.start(*this);
    ASSERT_TRUE(g::transferRunning());

    command.run(*this);
    const QString line = std::string(command.name) == "Save" ? kSaved : docsLine();
    EXPECT_TRUE(status().endsWith(u'\n' + line)) << status().toStdString();
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QString::fromUtf8(command.title));

    const QString last = QString::fromUtf8(during.lastLine);
    ASSERT_TRUE(runUntil([&] { return status().endsWith(last); }, 900)) << status().toStdString();
    EXPECT_TRUE(status().split(u'\n').contains(line)) << status().toStdString();
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QString::fromUtf8(during.title));
}

// On every tick to the transfer's end the title is that of the last line:
// the command's while its line is last, the transfer's after.
TEST_P(CommandDuringATransfer, TheTitleIsThatOfTheLastLineToTheTransfersEnd)
{
    const auto& [during, command] = GetParam();
    during.start(*this);
    command.run(*this);
    const QString line = std::string(command.name) == "Save" ? kSaved : docsLine();
    chain.unit(2).silent = false;
    int ticks = 0;
    bool commandLast = true;
    for (; ticks < 3000 && g::state != g::SuccessShown; ++ticks) {
        const QString last = status().section(u'\n', -1);
        const QString title = frmStatus::frmStatus_()->windowTitle();
        if (last == line) {
            ASSERT_EQ(title, QString::fromUtf8(command.title)) << "tick " << ticks;
        } else {
            commandLast = false;
            ASSERT_EQ(title, transferTitle()) << "tick " << ticks << ": " << status().toStdString();
        }
        step();
    }
    EXPECT_EQ(g::state, g::SuccessShown);
    EXPECT_FALSE(commandLast);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), g::organOperation == g::LoadFromDevice
                                                          ? QStringLiteral("Loading Program Data from ZUL")
                                                          : QStringLiteral("Writing Program Data to ZUL"));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandDuringATransfer,
                         ::testing::Combine(::testing::ValuesIn(kDuring), ::testing::ValuesIn(kCommands)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "During" +
                                    std::get<0>(info.param).name;
                         });

// ---- Taking a write over ---------------------------------------------------------------

namespace {

enum class Taker { Read, Write, Open };

struct TakerCase {
    const char* name;
    Taker taker;
    const char* title;
};

void PrintTo(const TakerCase& c, std::ostream* os) { *os << c.name; }

// Rows of the write that do not reach the chain, and when the write is taken over.
struct LossCase {
    const char* name;
    std::map<int, int> lostRows;   // manual, how many of its first rows are lost
    int manual;                    // taken over once this manual has had
    int served;                    // this many rows served; 0: every row it was queued
    const char* stopped;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class TakingAWriteOver : public WholeConsole,
                         public ::testing::WithParamInterface<std::tuple<TakerCase, LossCase>> {};

}  // namespace

TEST_P(TakingAWriteOver, FirstSaysWhatEachManualGot)
{
    const auto& [c, loss] = GetParam();
    failRowsOf(loss.lostRows);
    g::writeChanges();
    const int write = g::operationSerial;
    ASSERT_TRUE(runUntil([&] {
        const g::ManualRows& m = g::manualRows[write][static_cast<std::size_t>(loss.manual - 1)];
        return m.queued > 0 && m.served == (loss.served > 0 ? loss.served : m.queued);
    })) << status().toStdString();
    const QString stopped = QString::fromUtf8(loss.stopped);
    const QString before = status();

    switch (c.taker) {
    case Taker::Read:
        main->loadOrgan();
        EXPECT_EQ(status(), stopped + QStringLiteral("\nTesting cabling set-up..."));
        break;
    case Taker::Write:
        g::writeChanges();
        EXPECT_EQ(status(), stopped + QStringLiteral("\nRequesting Configuration.."));
        break;
    case Taker::Open:
        writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
        loadFrom(QStringLiteral("other.zul"));
        EXPECT_EQ(status(), stopped);
        break;
    }
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QString::fromUtf8(c.title));
    // Each manual that lost rows says so on its own line, not " ok".
    QStringList named;
    for (const auto& [k, rows] : loss.lostRows) {
        const QString progress = QStringLiteral("Writing ZUL Program Data to Manual #%1... not fully written");
        EXPECT_TRUE(before.contains(progress.arg(k))) << before.toStdString();
        named << QStringLiteral("Manual #%1 was not fully written").arg(k);
    }
    QStringList kept;
    for (const QString& line : keptLines().split(u'\n', Qt::SkipEmptyParts))
        kept << line.section(u':', 0, 0);
    EXPECT_EQ(kept, named);
}

INSTANTIATE_TEST_SUITE_P(
    Takers, TakingAWriteOver,
    ::testing::Combine(
        ::testing::Values(TakerCase{"Read", Taker::Read, "Loading Program Data from ZUL"},
                          TakerCase{"Write", Taker::Write, "Writing Program Data to ZUL"},
                          TakerCase{"Open", Taker::Open, "Loading Program Data from File"}),
        ::testing::Values(
            // Its later rows still go out.
            LossCase{"FirstRowOfManual2Lost", {{2, 1}}, 2, 2,
                     "The write to the ZUL was stopped. Written in full: Manual #1. Partly written, data lost: "
                     "Manual #2. Not written, keeps what it held: Manual #3."},
            // Manual 2 got nothing of its block, as manual 3, which was never queued.
            LossCase{"EveryRowOfManual2Lost", {{1, 1}, {2, kEveryRow}}, 2, 0,
                     "The write to the ZUL was stopped. Partly written, data lost: Manual #1. Not written, keeps "
                     "what it held: Manual #2, Manual #3."},
            // Manual 3 has got nothing yet, but the rest of its block still goes out.
            LossCase{"FirstRowsOfManual3LostTheRestQueued", {{3, 2}}, 3, 2,
                     "The write to the ZUL was stopped. Written in full: Manual #1, Manual #2. Partly written, data "
                     "lost: Manual #3."})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- Status lines that stay true -------------------------------------------------------

TEST_F(WholeConsole, AWriteThatReachesEveryManualClearsTheLossLinesThoughItIsStoppedBeforeItsEnd)
{
    failRowsOf({{3, kEveryRow}});
    g::writeChanges();
    ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
    ASSERT_TRUE(keptLines().startsWith(QStringLiteral("Manual #3 was not fully written")));

    g::sendRow = [this](const std::string& message) {
        chain.feed(message);
        return 0;
    };
    g::writeChanges();
    // Its last row has gone, its end is not reported yet.
    ASSERT_TRUE(runUntil([] { return g::state == g::Finished && g::queryTransmitQueue() == 0; }));
    EXPECT_EQ(keptLines(), QString());

    writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
    loadFrom(QStringLiteral("other.zul"));
    EXPECT_EQ(status(), QStringLiteral("The write to the ZUL was stopped. Written in full: Manual #1, Manual #2, Manual #3."));
    EXPECT_FALSE(frmStatus::frmStatus_()->txtStatus()->toPlainText().contains(QStringLiteral("not fully written")));
}

// The write's title changes at each manual's step, on the very tick.
TEST_F(WholeConsole, AWritesTitleFollowsItsStepsOnEveryTick)
{
    g::writeChanges();
    bool saidWrite = false;
    for (int ticks = 0; ticks < 3000 && g::state != g::SuccessShown; ++ticks) {
        const QString title = frmStatus::frmStatus_()->windowTitle();
        ASSERT_EQ(title, transferTitle()) << "tick " << ticks << ": " << status().toStdString();
        saidWrite = saidWrite || title == QStringLiteral("Write Program Data to ZUL");
        step();
    }
    ASSERT_EQ(g::state, g::SuccessShown);
    EXPECT_TRUE(saidWrite);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Writing Program Data to ZUL"));
}

// A manual's loss line goes once a later write has brought that manual all
// its rows, also when that write is then stopped: the window never says both
// that it was not fully written and that it was written in full.
class ALaterWrite : public WholeConsole, public ::testing::WithParamInterface<TakerCase> {};

TEST_P(ALaterWrite, ThatWritesAManualInFullClearsThatManualsLossLineThoughItIsStopped)
{
    failRowsOf({{1, 1}, {3, kEveryRow}});
    g::writeChanges();
    ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
    const QString lost = QStringLiteral("Manual #%1 was not fully written: the MIDI output could not be reached. "
                                        "Check the MIDI set-up and write again.");
    ASSERT_EQ(keptLines(), lost.arg(1) + u'\n' + lost.arg(3) + u'\n');

    g::sendRow = [this](const std::string& message) {
        chain.feed(message);
        return 0;
    };
    g::writeChanges();
    const int write = g::operationSerial;
    ASSERT_TRUE(runUntil([&] {
        const g::ManualRows& m = g::manualRows[write][0];
        return m.queued > 0 && m.served == m.queued;
    }));
    EXPECT_EQ(keptLines(), lost.arg(3) + u'\n');

    switch (GetParam().taker) {
    case Taker::Read: main->loadOrgan(); break;
    case Taker::Write: g::writeChanges(); break;
    case Taker::Open:
        writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
        loadFrom(QStringLiteral("other.zul"));
        break;
    }
    const QString shown = frmStatus::frmStatus_()->txtStatus()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Written in full: Manual #1."))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Manual #1 was not fully written"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(lost.arg(3) + u'\n')) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Takers, ALaterWrite,
                         ::testing::Values(TakerCase{"Read", Taker::Read, ""}, TakerCase{"Write", Taker::Write, ""},
                                           TakerCase{"Open", Taker::Open, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeConsole, AWritesResultIsShownUnderItsOwnTitleAfterASaveWhileItsRowsWereQueued)
{
    g::writeChanges();
    ASSERT_TRUE(runUntil([] { return g::state == g::Finished && g::queryTransmitQueue() > 0; }));
    saveTo(QStringLiteral("during.zul"));
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Saving Program Data to File"));
    ASSERT_TRUE(runUntilSuccessShown());
    EXPECT_TRUE(status().endsWith(kSaved + u'\n' + kWritten)) << status().toStdString();
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Writing Program Data to ZUL"));
}

namespace {

struct FollowingCase {
    const char* name;
    bool open;   // otherwise a save
    const char* title;
    QString text;
};

void PrintTo(const FollowingCase& c, std::ostream* os) { *os << c.name; }

class FileCommandRightAfterARead : public WholeConsole, public ::testing::WithParamInterface<FollowingCase> {};

}  // namespace

TEST_P(FileCommandRightAfterARead, IsShownInViewOnceTheReadsSuccessHasBeen)
{
    const FollowingCase& c = GetParam();
    main->loadOrgan();
    // The last block is in; the read's success waits for its restart row.
    ASSERT_TRUE(runUntil([] { return g::state == g::Finished; }));
    ASSERT_GT(g::queryTransmitQueue(), 0);
    if (c.open) {
        writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
        loadFrom(QStringLiteral("other.zul"));
    } else {
        saveTo(QStringLiteral("after.zul"));
        EXPECT_EQ(readFile(QStringLiteral("after.zul")), fileOf(blocksOf(chainBlock)));
    }
    ASSERT_TRUE(runUntilSuccessShown());
    EXPECT_TRUE(status().endsWith(kRead));

    ASSERT_TRUE(runUntil([&] { return status() == c.text; }, 100)) << status().toStdString();
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QString::fromUtf8(c.title));
    // Its own display ends as any does.
    ASSERT_TRUE(runUntil([] { return !frmStatus::isShown(); }, 100));
    EXPECT_EQ(status(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Commands, FileCommandRightAfterARead,
                         ::testing::Values(FollowingCase{"Save", false, "Saving Program Data to File", kSaved},
                                           FollowingCase{"Open", true, "Loading Program Data from File", kLoaded}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A settings window open when a read's console lands ---------------------------------

namespace {

struct OpenWindowCase {
    const char* name;
    bool piston;       // otherwise the keyboard settings window
    int row;           // the keyboard row it edits, from 0
    int pistonIndex;   // the piston it edits, for the piston window
    bool row24Before;  // the row is made a 24-button row before the read
    int keyboards;     // in the console the read brings
    bool keptOpen;     // shows the new console; otherwise it was closed
    const char* line;
    bool edited = true;  // otherwise only opened
};

void PrintTo(const OpenWindowCase& c, std::ostream* os) { *os << c.name; }

class SettingsWindowOpenWhenAReadLands : public WholeConsole, public ::testing::WithParamInterface<OpenWindowCase> {};

// The boxes up that tell what a landing did to a settings window.
std::vector<QMessageBox*> reloadBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->objectName() == QLatin1String("settingsReloadBox") && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

}  // namespace

TEST_P(SettingsWindowOpenWhenAReadLands, ShowsTheNewConsoleSoThatItsSaveKeepsItWholeAndSaysSoOverIt)
{
    const OpenWindowCase& c = GetParam();
    if (c.keyboards < kUnits)
        chain.tagValueOverride = c.keyboards + 1;
    if (c.row24Before) {
        g::keyboardArray[static_cast<std::size_t>(c.row)].MCU_EE_IDENT = 20;
        g::createControls(c.row, true);
    }
    main->loadOrgan();
    ASSERT_TRUE(runUntil([] { return g::state == g::ProgramPartial; }));

    bool openWhenLanded = false;
    bool answered = false;
    // The window is modal, but the ticks go on while it is open.
    auto whileOpen = [&](QWidget* w, const std::function<void()>& edit, QAbstractButton* save) {
        if (c.edited)
            edit();
        // Only an event loop run by the landing itself can fire this before
        // the landing returns: a box run so would hold the tick until answered.
        QTimer nestedLoop;
        nestedLoop.setSingleShot(true);
        QObject::connect(&nestedLoop, &QTimer::timeout, [] {
            for (QMessageBox* box : reloadBoxes()) {
                ADD_FAILURE() << "The landing waits for its box to be answered.";
                box->done(QMessageBox::Ok);
            }
        });
        nestedLoop.start(0);
        ASSERT_TRUE(runUntil([] { return g::state == g::Finished; }));
        nestedLoop.stop();
        openWhenLanded = w->isVisible();

        // The landing has returned, the box it opened still up: neither the
        // tick nor its receive poll waits for the user.
        const std::vector<QMessageBox*> boxes = reloadBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        QPointer<QMessageBox> box = boxes.front();
        EXPECT_EQ(box->parentWidget(), openWhenLanded ? w : static_cast<QWidget*>(main));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        // Later ticks serve the queue and show the read's success under it.
        EXPECT_FALSE(periodicTask::ticking);
        EXPECT_FALSE(queuedRows().empty());
        ASSERT_TRUE(runUntilSuccessShown());
        EXPECT_TRUE(status().endsWith(kRead)) << status().toStdString();
        EXPECT_TRUE(queuedRows().empty());
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());

        const ModelSnapshot landed;
        box->button(QMessageBox::Ok)->click();
        testhelp::flushDeletes();
        answered = box.isNull();
        EXPECT_TRUE(ModelSnapshot{} == landed);
        EXPECT_EQ(w->isVisible(), openWhenLanded);
        if (openWhenLanded)
            save->click();
    };
    if (c.piston) {
        frmPiston* w = frmPiston::frmPiston_();
        w->piston_manual = c.row;
        w->piston_index = c.pistonIndex;
        ModalAnswerer answerer(answering<frmPiston>([&](frmPiston* p) {
            whileOpen(p, [p] { p->cboFunction()->setCurrentIndex((p->cboFunction()->currentIndex() + 3) % 10); },
                      p->cmdOK());
        }));
        w->ShowModal();
    } else {
        g::currentDivision = c.row;
        ModalAnswerer answerer(answering<frmMIDIChannels>([&](frmMIDIChannels* k) {
            whileOpen(k, [k] { k->chkChannel(0)->setChecked(!k->chkChannel(0)->isChecked()); }, k->OKButton());
        }));
        frmMIDIChannels::frmMIDIChannels_()->ShowModal();
    }

    EXPECT_TRUE(answered);
    EXPECT_TRUE(reloadBoxes().empty());
    EXPECT_EQ(openWhenLanded, c.keptOpen);
    EXPECT_TRUE(status().split(u'\n').contains(QString::fromUtf8(c.line))) << status().toStdString();
    EXPECT_EQ(g::heldKeyboards, c.keyboards);
    // The save wrote what the window showed: the console just read.
    for (int k = 1; k <= c.keyboards; ++k)
        EXPECT_EQ(lowerHex(composedBlock(k)), lowerHex(chainBlock(k))) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SettingsWindowOpenWhenAReadLands,
    ::testing::Values(OpenWindowCase{"KeyboardSettings", false, 1, 0, false, 3, true,
                                     "The keyboard settings window now shows the settings just read; its unsaved "
                                     "changes were dropped."},
                      OpenWindowCase{"PistonSettings", true, 1, 0, false, 3, true,
                                     "The piston settings window now shows the piston just read; its unsaved changes "
                                     "were dropped."},
                      OpenWindowCase{"KeyboardSettingsOfAKeyboardTheReadLacks", false, 2, 0, false, 2, false,
                                     "The keyboard settings window was closed: the console just read has no such "
                                     "keyboard. Its unsaved changes were dropped."},
                      OpenWindowCase{"PistonSettingsOfAKeyboardTheReadLacks", true, 2, 0, false, 2, false,
                                     "The piston settings window was closed: the console just read has no such "
                                     "piston. Its unsaved changes were dropped."},
                      // Keyboard 2 of the chain has 20 buttons.
                      OpenWindowCase{"PistonSettingsOfPiston22OnARowThatBecameTwenty", true, 1, 21, true, 3, false,
                                     "The piston settings window was closed: the console just read has no such "
                                     "piston. Its unsaved changes were dropped."},
                      // Only opened, they held no changes to drop.
                      OpenWindowCase{"KeyboardSettingsOnlyOpened", false, 1, 0, false, 3, true,
                                     "The keyboard settings window now shows the settings just read.", false},
                      OpenWindowCase{"PistonSettingsOnlyOpened", true, 1, 0, false, 3, true,
                                     "The piston settings window now shows the piston just read.", false},
                      OpenWindowCase{"KeyboardSettingsOfAKeyboardTheReadLacksOnlyOpened", false, 2, 0, false, 2, false,
                                     "The keyboard settings window was closed: the console just read has no such "
                                     "keyboard.",
                                     false}),
    [](const auto& info) { return std::string(info.param.name); });
