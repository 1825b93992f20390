/*
 * Drives the message dispatcher modSysex::ProcessMessage through the ProtocolTest fixture and a
 * simulated ZulChain of units, covering monitor lines, tag counting, identity replies, program
 * responses, and whole reads and writes. Most tests put the shared g:: state by hand (state,
 * organOperation, numKeyboards, currentKeyboard), feed one message, and check which globals moved,
 * the status text and the rows queued. Chain-driven tests send a request, collect the chain's
 * answers through pump, answersTo or readUpToTheLastBlock, and feed them back. ModelSnapshot
 * records the model before a step, so a later equal snapshot shows that nothing landed.
 */
#include "protocol_fixture.h"

#include "app/transfer_control.h"
#include "ui/main_window/frmMain.h"
#include "support/config_file_blocks.h"
#include "support/main_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

// A known block that every function of the reader touches.
std::string sampleBlock(int seed) {
    // Starts from a block of 0xFF and sets fixed places from the seed: byte 0 to 20, bytes 10 to
    // 25 to seed plus their index, byte 27 and the Program Change value at 209 to the seed. For
    // seed 6, byte 20 holds 26, the value the read tests later expect in transposeArray[16 + 10].
    std::string b(256, '\xFF');
    b[0] = 20;
    for (int i = 10; i < 26; ++i) b[static_cast<size_t>(i)] = static_cast<char>(seed + i);
    b[27] = static_cast<char>(seed);
    b[208] = 0x10;  // piston 0: Program Change
    b[209] = static_cast<char>(seed);
    return b;
}

void loadChain(ZulChain& chain) {
    // Units are numbered from 1, and unit k gets seed k * 3, so three units hold seeds 3, 6 and 9
    // and each block can be told apart after a read.
    for (int k = 1; k <= chain.unitCount(); ++k) {
        const std::string b = sampleBlock(k * 3);
        std::copy(b.begin(), b.end(), chain.unit(k).block.begin());
    }
}

// A keyboard record's identity: year, month, day, version, ConfigId.
std::vector<int> identityOf(const keyboardInfo& kb) {
    // Gives the six fields in the same order as the identity lists of the tests, so whole records
    // compare with a single EXPECT_EQ.
    return {kb.Year, kb.Month, kb.Day, kb.ProgramNumHi, kb.ProgramNumLo, kb.ConfigId};
}
// Takes a keyboard number from 1 and reads keyboardArray at keyboard - 1.
std::vector<int> identityOf(int keyboard) { return identityOf(g::keyboardArray[static_cast<size_t>(keyboard - 1)]); }

// The last block comes in: the read ends and its console lands.
void endRead(const std::vector<std::string>& lastBlock) {
    // Each reply is processed with acting on, and the read must end in Finished once the whole
    // last block is in.
    for (const std::string& r : lastBlock) modSysex::ProcessMessage(r, true);
    EXPECT_EQ(g::state, g::Finished);
}

}  // namespace

// ---- monitor lines --------------------------------------------------------

struct LineCase {
    // Gives the test instance its name through the instantiation's name generator.
    const char* name;
    const char* message;
    const char* line;
};

class MonitorLine : public ProtocolTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MonitorLine, DescribesTheMessageAndChangesNothing) {
    // A waiting state and a count are set first so the test can see that describing a message,
    // with acting off, changes neither.
    g::state = g::TagSent;
    g::numKeyboards = 2;
    const QString line = modSysex::ProcessMessage(bytes(GetParam().message), false);
    EXPECT_EQ(line.toStdString(), GetParam().line);
    EXPECT_EQ(g::state, g::TagSent);
    EXPECT_EQ(g::numKeyboards, 2);
    EXPECT_TRUE(takeRows().empty());
}

// Received in a waiting state, a message that is not the awaited answer (an
// echo of the editor's own, a stray one) moves nothing.
TEST_P(MonitorLine, OtherMessagesActOnNothingInAWaitingState) {
    const std::string line = GetParam().line;
    // Tag replies and MCU answers are meant to act in a waiting state, so those cases are left to
    // the tests below.
    if (line.rfind("PC: ZUL TAG", 0) == 0 || line.rfind("MCU: ", 0) == 0) return;  // answers act
    // Each waiting state is tried in turn, and every global is reset on each pass so one state's
    // run cannot hide a change made in another.
    for (int st : {g::TagSent, g::IdentityRequested, g::ProgramRequested, g::ProgramPartial}) {
        g::state = st;
        g::organOperation = g::LoadFromDevice;
        g::numKeyboards = 2;
        g::currentKeyboard = 1;
        g::partialProgramMessage = "ab";
        frmStatus::transferText("s");
        EXPECT_EQ(modSysex::ProcessMessage(bytes(GetParam().message), true).toStdString(), line);
        EXPECT_EQ(g::state, st);
        EXPECT_EQ(g::numKeyboards, 2);
        EXPECT_EQ(g::currentKeyboard, 1);
        EXPECT_EQ(g::partialProgramMessage, "ab");
        EXPECT_EQ(status(), "s");
    }
    EXPECT_TRUE(takeRows().empty());
}

// Covers full, cut and empty messages; a message that stops inside its header or command falls to
// the generic or unknown line rather than reading past its end.
INSTANTIATE_TEST_SUITE_P(
    Messages, MonitorLine,
    ::testing::Values(
        LineCase{"Loopback", "F0 00 20 1C 7F 04 03 F7", "PC: LOOPBACK TEST MESSAGE"},
        LineCase{"Tag", "F0 00 20 1C 7F 04 02 04 F7", "PC: ZUL TAG MESSAGE, value=4"},
        LineCase{"TagNoValue", "F0 00 20 1C 7F 04 02", "PC: ZUL TAG MESSAGE, value=0"},
        LineCase{"TagEndsEarly", "F0 00 20 1C 7F 04 02 F7", "PC: ZUL TAG MESSAGE, value=0"},
        LineCase{"TagValueF7", "F0 00 20 1C 7F 04 02 F7 F7", "PC: ZUL TAG MESSAGE, value=247"},
        LineCase{"TagOtherDevice", "F0 00 20 1C 01 04 02 04 F7", "TVQ_QZ"},
        LineCase{"ProgramRequest", "F0 00 20 1C 02 04 01 03 00 00 00 00 02 F7", "PC: PROGRAM_REQUEST"},
        LineCase{"ProgramResponseAnyDevice", "F0 00 20 1C 07 04 01 04 00 00 00 F7",
                 "MCU: PROGRAM_RESPONSE"},
        LineCase{"ProgramUpdate", "F0 00 20 1C 01 04 01 08 F7", "PC: PROGRAM_UPDATE"},
        LineCase{"Restart", "F0 00 20 1C 03 04 01 20 F7", "PC: ZUL_RESTART, device=3"},
        LineCase{"RestartAll", "F0 00 20 1C 7F 04 01 20 F7", "PC: ZUL_RESTART, device=127"},
        LineCase{"OtherCommand", "F0 00 20 1C 01 04 01 05 F7", "TVQ_QZ"},
        LineCase{"HeaderOnly", "F0 00 20 1C", "TVQ_QZ"},
        LineCase{"CutCommand", "F0 00 20 1C 01 04 01", "TVQ_QZ"},
        LineCase{"Start", "FA", "PC: MIDI Start"},
        LineCase{"IdRequest", "F0 7E 05 06 01 F7", "PC: Global ID request, device=5"},
        LineCase{"IdReply", "F0 7E 02 06 02 00 20 1C F7", "MCU: Global ID response, device=2"},
        LineCase{"IdReplyCut", "F0 7E 02 06", "Unknown message type: f0 7e 02 06 "},
        LineCase{"Unknown", "F0 43 10 F7", "Unknown message type: f0 43 10 f7 "},
        LineCase{"ShortHeader", "F0 00 20", "Unknown message type: f0 00 20 "},
        LineCase{"StrayByte", "00", "Unknown message type: 00 "},
        LineCase{"Empty", "", "Unknown message type: "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- tag reply ----------------------------------------------------------

TEST_F(ProtocolTest, TagReplyFromTheChainCountsItsUnits) {
    // The chain's tag value is one more than its unit count: for 3 units the line reads value=4
    // and numKeyboards becomes 3. Counts of 1 to 5 are each accepted and restart the manual
    // numbering at 1.
    for (int units = 1; units <= 5; ++units) {
        ZulChain chain(units);
        g::state = g::TagSent;
        g::currentKeyboard = 4;
        frmStatus::transferText("Testing cabling set-up...");
        modSysex::sendStartTagging(true);
        const auto lines = pump(chain);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "PC: ZUL TAG MESSAGE, value=" + QString::number(units + 1));
        EXPECT_EQ(g::numKeyboards, units);
        EXPECT_EQ(g::currentKeyboard, 1);
        EXPECT_EQ(g::state, g::IdentifyKeyboard);
        EXPECT_EQ(status(), "Testing cabling set-up...\nNumber of manuals detected = " +
                                QString::number(units));
    }
}

TEST_F(ProtocolTest, RefusedCountLeavesNumKeyboardsAndWaits) {
    // Tag values 0, 1, 7 and 0x7F stand for counts the dispatcher refuses; each adds the failure
    // line, keeps numKeyboards at 3 and leaves the tag waiting.
    for (int value : {0, 1, 7, 0x7F}) {
        g::numKeyboards = 3;
        g::state = g::TagSent;
        frmStatus::transferText("x");
        // Builds a tag reply with the value byte and end byte appended to the header.
        modSysex::ProcessMessage(bytes("F0 00 20 1C 7F 04 02") + static_cast<char>(value) + '\xF7', true);
        EXPECT_EQ(g::numKeyboards, 3) << value;
        EXPECT_EQ(g::state, g::TagSent);
        EXPECT_EQ(status(), "x\nInvalid number of manuals detected. A valid ZUL can't be found!");
    }
}

TEST_F(ProtocolTest, ChainWithWrongCountOrSilentTagIsRefusedOrUnanswered) {
    ZulChain chain(2);
    // A value of 7 from two units is refused like any count out of range.
    chain.tagValueOverride = 7;
    g::numKeyboards = 0;
    modSysex::sendStartTagging(false);
    pump(chain);
    EXPECT_EQ(g::state, g::TagSent);
    EXPECT_EQ(g::numKeyboards, 0);

    // With one of the two units not counting, the value drops by one, so numKeyboards comes out as
    // 1.
    chain.units[1].countsInTag = false;  // a unit that passes the tag on untouched
    chain.tagValueOverride.reset();
    modSysex::sendStartTagging(false);
    pump(chain);
    EXPECT_EQ(g::numKeyboards, 1);

    // A tag the chain swallows gives no lines at all, and the dispatcher stays in TagSent.
    chain.dropTag = true;
    modSysex::sendStartTagging(false);
    EXPECT_TRUE(pump(chain).empty());
    EXPECT_EQ(g::state, g::TagSent);
}

TEST_F(ProtocolTest, TagReplyOutsideTagSentOrWithoutActOnlyDescribes) {
    // A tag reply that arrives in any state other than TagSent changes nothing and adds no status
    // line.
    for (int st : {g::Idle, g::IdentityRequested, g::ProgramPartial, g::Finished}) {
        g::state = st;
        g::numKeyboards = 2;
        modSysex::ProcessMessage(bytes("F0 00 20 1C 7F 04 02 04 F7"), true);
        EXPECT_EQ(g::state, st);
        EXPECT_EQ(g::numKeyboards, 2);
    }
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(ProtocolTest, EchoedTagIsRefusedThenTheRealReplyCounts) {
    // With echo on, the editor's own tag comes back first carrying value=1, a count of 0, which is
    // refused and logged; the chain's real reply then counts 3 units.
    ZulChain chain(3);
    chain.echo = true;
    g::numKeyboards = 0;
    modSysex::sendStartTagging(false);
    const auto lines = pump(chain);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "PC: ZUL TAG MESSAGE, value=1");
    EXPECT_EQ(g::numKeyboards, 3);
    EXPECT_EQ(g::state, g::IdentifyKeyboard);
    EXPECT_EQ(status(), "Testing cabling set-up...\n"
                        "Invalid number of manuals detected. A valid ZUL can't be found!\n"
                        "Number of manuals detected = 3");
}

// ---- identity reply -----------------------------------------------------

TEST_F(ProtocolTest, IdentityReplyDuringReadIsKeptAsideAndLandsInTheReplyingUnit) {
    ZulChain chain(3);
    // Each unit gets its own identity so that a reply landing in the wrong keyboard would show up.
    loadChain(chain);
    // Year, month, day, version and ConfigId of each unit.
    const std::vector<std::vector<int>> identities = {
        {19, 2, 14, 4, 1, 3}, {21, 4, 30, 5, 7, 9}, {23, 11, 5, 6, 0, 12}};
    for (int k = 1; k <= 3; ++k) {
        const std::vector<int>& id = identities[static_cast<size_t>(k - 1)];
        ZulChain::Unit& u = chain.unit(k);
        u.year = static_cast<uint8_t>(id[0]);
        u.month = static_cast<uint8_t>(id[1]);
        u.day = static_cast<uint8_t>(id[2]);
        u.versionHi = static_cast<uint8_t>(id[3]);
        u.versionLo = static_cast<uint8_t>(id[4]);
        u.configId = static_cast<uint8_t>(id[5]);
    }
    const ModelSnapshot before;
    std::vector<QString> lines;
    // Runs the read up to its last unit's program block and returns that block's four responses
    // unprocessed, gathering the lines seen so far.
    const auto lastBlock = readUpToTheLastBlock(chain, &lines);
    ASSERT_EQ(lastBlock.size(), 4u);
    // Unit 2's identity reply is seen exactly once during the read.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "MCU: Global ID response, device=2"), 1);
    // The console held changes only once the read is whole: not before its last block.
    for (size_t i = 0; i < 3; ++i) {
        modSysex::ProcessMessage(lastBlock[i], true);
        EXPECT_TRUE(ModelSnapshot{} == before) << "after response " << i + 1 << " of the last block";
    }
    endRead({lastBlock[3]});
    // Units 1 to 3 receive their own identities, while keyboards 4 and 5, which took no part in
    // the read, keep what they had before.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(identityOf(k), identities[static_cast<size_t>(k - 1)]) << k;
    for (int k = 4; k <= 5; ++k)
        EXPECT_EQ(identityOf(k), identityOf(before.keyboards[static_cast<size_t>(k - 1)])) << k;
}

TEST_F(ProtocolTest, VersionZeroTwoIsShownAsThreeFour) {
    ZulChain chain(1);
    // A reply carrying version 0 and 2 with year 9 lands as version 3.4, year 11, month 12 and day
    // 11, as the check below asserts.
    chain.unit(1).versionHi = 0;
    chain.unit(1).versionLo = 2;
    chain.unit(1).year = 9;
    endRead(readUpToTheLastBlock(chain));
    const keyboardInfo& kb = g::keyboardArray[0];
    EXPECT_EQ(std::vector<int>({kb.ProgramNumHi, kb.ProgramNumLo, kb.Year, kb.Month, kb.Day}),
              std::vector<int>({3, 4, 11, 12, 11}));
}

TEST_F(ProtocolTest, IdentityReplyFromUnknownDeviceStoresNothingButMovesOn) {
    ZulChain chain(1);
    const ModelSnapshot before;
    // Devices 0, 6 and 0x7E lie outside the five keyboards; byte 2 of the reply carries the
    // device, so overwriting it sends the same reply from each.
    for (int d : {0, 6, 0x7E}) {
        g::state = g::IdentityRequested;
        g::organOperation = g::LoadFromDevice;
        g::numKeyboards = 1;
        g::currentKeyboard = 1;
        std::string reply = bytes("F0 7E 00 06 02 00 20 1C 00 00 00 00 15 04 1E 00 00 00 05 07 09 00 F7");
        reply[2] = static_cast<char>(d);
        modSysex::ProcessMessage(reply, true);
        // The read still moves on to ReadIdentified, even though the reply has no keyboard to land
        // in.
        EXPECT_EQ(g::state, g::ReadIdentified);
        // The read goes on to its end, where the reply it kept lands nowhere.
        g::raiseQuestionBox();
        // The chain's answers to what was sent next carry the read on to Finished, and after that
        // all five keyboards must still match their snapshot.
        endRead(answersTo(chain));
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(identityOf(k), identityOf(before.keyboards[static_cast<size_t>(k - 1)])) << d << ", " << k;
    }
}

TEST_F(ProtocolTest, ShortIdentityReplyReadsMissingFieldsAsZero) {
    ZulChain chain(1);
    // Length 15 puts the end byte where the day would be, so day, version and ConfigId are all
    // missing from the reply.
    chain.unit(1).identityReplyLength = 15;  // the end byte stands where the day would
    chain.unit(1).year = 20;
    // A non-zero value is set first so that the zero checked afterwards comes from the reply, not
    // from a field that was never written.
    g::keyboardArray[0].ProgramNumHi = 8;
    // The read stops, and fails, unless the short reply moves it on.
    endRead(readUpToTheLastBlock(chain));
    EXPECT_EQ(g::keyboardArray[0].Year, 20);
    EXPECT_EQ(g::keyboardArray[0].Day, 0);
    EXPECT_EQ(g::keyboardArray[0].ProgramNumHi, 0);
    EXPECT_EQ(g::keyboardArray[0].ConfigId, 0);
}

struct EarlyEnd {
    const char* name;
    void (*spoil)(ZulChain::Unit&);
    // The state the dispatcher must be left in once the spoiled last block has been processed.
    int state;  // where the read stands then
};

// Lets gtest print a case by its name instead of dumping raw bytes.
void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.name; }

class ReadEndingInItsLastBlock : public ProtocolTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(ReadEndingInItsLastBlock, LandsNoIdentityNorBlock) {
    ZulChain chain(3);
    loadChain(chain);
    // Only unit 3, the last one read, is spoiled, so identity replies from all three units are
    // still counted below.
    GetParam().spoil(chain.unit(3));
    const ModelSnapshot before;
    std::vector<QString> lines;
    for (const std::string& r : readUpToTheLastBlock(chain, &lines)) modSysex::ProcessMessage(r, true);
    EXPECT_EQ(g::state, GetParam().state);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const QString& l) { return l.startsWith("MCU: Global ID response"); }),
              3);
    // Because the read never completes, none of the three identities or blocks held aside reaches
    // the model.
    EXPECT_TRUE(ModelSnapshot{} == before);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ReadEndingInItsLastBlock,
    ::testing::Values(EarlyEnd{"LastResponseMissing", [](ZulChain::Unit& u) { u.dropResponse = 4; }, g::ProgramPartial},
                      EarlyEnd{"LastResponseCut", [](ZulChain::Unit& u) { u.wrongLengthResponse = 4; }, g::Idle}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtocolTest, SilentUnitLeavesTheRequestWaiting) {
    ZulChain chain(2);
    // A silent unit gives no answer, so the request stays in IdentityRequested with no line and no
    // timeout inside this call.
    chain.unit(2).silent = true;
    g::organOperation = g::LoadFromDevice;
    modSysex::sendGlobalIDRequest(2);
    EXPECT_TRUE(pump(chain).empty());
    EXPECT_EQ(g::state, g::IdentityRequested);
}

TEST_F(ProtocolTest, IdentityReplyDuringWriteQueuesTheBlockAndRestart) {
    ZulChain chain(1);
    g::organOperation = g::WriteToDevice;
    g::numKeyboards = 1;
    g::currentKeyboard = 1;
    // Sets channel and piston data so the block composed for the write differs from an empty one.
    g::keyboardArray[0].channels(0x0102);
    g::pistonArray2[0][0].functionGroup(11);
    g::pistonArray2[0][0].midiChannel(4);
    modSysex::sendGlobalIDRequest(1);
    const auto replies = answersTo(chain);
    ASSERT_EQ(replies.size(), 1u);
    frmStatus::transferText("Requesting Configuration..");
    // During a write, the identity reply queues the manual's rows, marks its line ok and moves on;
    // with one keyboard that ends the write in Finished.
    modSysex::ProcessMessage(replies[0], true);
    EXPECT_EQ(status(), "Requesting Configuration..\nWriting ZUL Program Data to Manual #1... ok");
    EXPECT_EQ(g::currentKeyboard, 2);
    EXPECT_EQ(g::state, g::Finished);
    const auto rows = takeQueued();
    // The five rows are four program updates followed by the restart command.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4], bytes("F0 00 20 1C 01 04 01 20 F7"));
    // Feeding the rows to the chain shows where they land: four updates at addresses 0, 64, 128
    // and 192 make up the 256-byte block.
    for (const auto& m : rows) chain.feed(m);
    std::string expected(260, '\xFF');
    // The reply has moved currentKeyboard to 2, so it is set back to 1 to compose the block that
    // keyboard 1 should hold.
    g::currentKeyboard = 1;
    // The buffer holds 260 bytes, but only the first 256 are compared with the unit's block.
    modSysex::composeZulConfig(expected);
    EXPECT_EQ(std::string(chain.unit(1).block.begin(), chain.unit(1).block.end()), expected.substr(0, 256));
    EXPECT_EQ(chain.unit(1).restarts, 1);
    EXPECT_EQ(chain.unit(1).updateAddresses, (std::vector<uint32_t>{0, 64, 128, 192}));
}

TEST_F(ProtocolTest, IdentityReplyForLaterKeyboardOfWriteAppendsOk) {
    g::organOperation = g::WriteToDevice;
    g::numKeyboards = 3;
    g::currentKeyboard = 2;
    g::state = g::IdentityRequested;
    frmStatus::beginTransfer(frmStatus::Title::WritingToZul, "a");
    frmStatus::transferTitle(frmStatus::Title::WriteToZul);
    frmStatus::progressLine(frmStatus::Progress::Writing, 2);
    // With manual 2 of 3 done, the write moves on to keyboard 3 in WriteNextKeyboard instead of
    // finishing.
    modSysex::ProcessMessage(bytes("F0 7E 02 06 02 F7"), true);
    EXPECT_EQ(status(), "a\nWriting ZUL Program Data to Manual #2... ok");
    EXPECT_EQ(g::currentKeyboard, 3);
    EXPECT_EQ(g::state, g::WriteNextKeyboard);
    // The window title set last by transferTitle is kept.
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Write Program Data to ZUL");
    EXPECT_EQ(takeQueued().size(), 5u);
}

// A command's line that comes while a manual waits for its identity reply
// stands last; the reply's " ok" still goes onto the manual's own line, where
// a row of the manual lost later finds it.
TEST_F(ProtocolTest, IdentityReplyOfAWriteMarksItsManualsLineWhateverLineIsLast) {
    g::organOperation = g::WriteToDevice;
    g::beginOperation(g::WriteToDevice);
    // Records how many manuals the current operation writes, keyed by its serial.
    g::writeManuals[g::operationSerial] = 3;
    g::numKeyboards = 3;
    g::heldKeyboards = 3;
    g::currentKeyboard = 2;
    g::state = g::IdentityRequested;
    frmStatus::transferText("Requesting Configuration..");
    frmStatus::progressLine(frmStatus::Progress::Writing, 2);
    const QString saved = g::successText(g::SaveToFile);
    // The save's line is added after manual 2's progress line, so the progress line is no longer
    // last.
    frmStatus::commandLine(frmStatus::Title::SavingToFile, saved, true);
    modSysex::ProcessMessage(bytes("F0 7E 02 06 02 F7"), true);
    const QString manual2 = "Requesting Configuration..\nWriting ZUL Program Data to Manual #2...";
    EXPECT_EQ(status(), manual2 + " ok\n" + saved);
    // The save's line is still last, so its title stays.
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Saving Program Data to File");

    // Manual 2's rows are queued now; the first one served is lost.
    g::sendRow = [](const std::string&) { return -1; };
    // The first row served fails, and the manual's " ok" becomes " not fully written" on that same
    // line, even though the save's line stays below it.
    g::handleTransmitQueue();
    EXPECT_EQ(status(), manual2 + " not fully written\n" + saved);
}

TEST_F(ProtocolTest, IdentityReplyWhileAFileCommandRunsEndsTheTransfer) {
    // Operation 0 is tried along with both file operations; in each case the reply interrupts the
    // transfer, moves to Idle and leaves currentKeyboard as it was.
    for (int op : {0, int{g::LoadFromFile}, int{g::SaveToFile}}) {
        g::organOperation = op;
        g::state = g::IdentityRequested;
        g::currentKeyboard = 1;
        frmStatus::transferText("s");
        modSysex::ProcessMessage(bytes("F0 7E 01 06 02 F7"), true);
        EXPECT_EQ(g::state, g::Idle);
        EXPECT_EQ(status(), "s\nZUL data transfer interrupted!");
        EXPECT_TRUE(takeRows().empty()) << "a read must never write";
        EXPECT_EQ(g::currentKeyboard, 1);
    }
}

TEST_F(ProtocolTest, IdentityReplyOutsideStateFortyOnlyDescribes) {
    // Of these states, only IdentityRequested lets an identity reply act; in all of them a write
    // stays unsent and the state does not change.
    for (int st : {g::Idle, g::TagSent, g::ReadIdentified, g::ProgramRequested, g::WriteNextKeyboard}) {
        g::state = st;
        g::organOperation = g::WriteToDevice;
        modSysex::ProcessMessage(bytes("F0 7E 01 06 02 F7"), true);
        EXPECT_EQ(g::state, st);
    }
    EXPECT_TRUE(takeRows().empty());
}

// ---- program responses ----------------------------------------------------

class ProgramRead : public ProtocolTest {
protected:
    // Sends the program request of `keyboard` and gives the chain's answers.
    std::vector<std::string> request(ZulChain& chain, int keyboard) {
        g::organOperation = g::LoadFromDevice;
        g::currentKeyboard = keyboard;
        // Asks keyboard's program from the chain; the answers come back unprocessed for the test
        // to feed.
        modSysex::sendMcuProgramRequest(keyboard, 0);
        return answersTo(chain);
    }
};

TEST_F(ProgramRead, FourResponsesFillTheBlockAndMoveToTheNextKeyboard) {
    ZulChain chain(2);
    loadChain(chain);
    g::numKeyboards = 2;
    const std::uint8_t transposeBefore = g::transposeArray[10];
    const auto responses = request(chain, 1);
    ASSERT_EQ(responses.size(), 4u);
    std::vector<int> states;
    for (const auto& r : responses) {
        // Each response is 86 bytes: an 11-byte header, 74 data bytes and the end byte.
        // HeaderOnlyResponse below removes 74 of them and keeps 12.
        ASSERT_EQ(r.size(), 86u);
        EXPECT_EQ(modSysex::ProcessMessage(r, true), "MCU: PROGRAM_RESPONSE");
        states.push_back(g::state);
    }
    // The first three responses leave the read gathering, and only the fourth moves it on.
    EXPECT_EQ(states, (std::vector<int>{43, 43, 43, 1}));
    EXPECT_EQ(g::currentKeyboard, 2);
    // Each response adds 64 bytes, so four make up the 256-byte block; after three the size is
    // 192, as MissingResponseLeavesTheReadWaiting checks.
    EXPECT_EQ(g::ProgramMessageSize, 256);
    // Kept aside until the last keyboard is in.
    EXPECT_EQ(g::readKeyboards[0].block, std::string(chain.unit(1).block.begin(), chain.unit(1).block.end()));
    EXPECT_EQ(g::transposeArray[10], transposeBefore);
    EXPECT_TRUE(g::readyFlag);
    // Every read ends a unit's block by queuing its restart, and nothing else is queued.
    EXPECT_EQ(takeQueued(), std::vector<std::string>{bytes("F0 00 20 1C 01 04 01 20 F7")});

    // a fifth response once the block is complete changes nothing
    g::transposeArray[10] = 0;
    modSysex::ProcessMessage(responses[3], true);
    EXPECT_EQ(g::state, g::IdentifyKeyboard);
    EXPECT_EQ(g::transposeArray[10], 0);
}

TEST_F(ProgramRead, LastKeyboardFinishesAndShowsTheRows) {
    ZulChain chain(2);
    loadChain(chain);
    g::numKeyboards = 2;
    frmMain* w = zultest::openMainWindow();
    w->shaInstructions()->setVisible(true);
    w->lblInstructions()->setVisible(true);
    w->show();
    // Keyboard 2 is the last of two, so its block finishes the read and applies what was held:
    // with seed 6, byte 20 gives transposeArray[16 + 10] = 26.
    for (const auto& r : request(chain, 2)) modSysex::ProcessMessage(r, true);
    EXPECT_EQ(g::state, g::Finished);
    EXPECT_EQ(g::currentKeyboard, 3);
    EXPECT_EQ(g::transposeArray[16 + 10], 6 + 20);
    // Finishing the read hides the instruction panel and shows one label per read keyboard, so the
    // third label stays hidden.
    EXPECT_FALSE(w->shaInstructions()->isVisible());
    EXPECT_FALSE(w->lblInstructions()->isVisible());
    EXPECT_TRUE(w->lblKeyboards(0)->isVisible());
    EXPECT_TRUE(w->lblKeyboards(1)->isVisible());
    EXPECT_FALSE(w->lblKeyboards(2)->isVisible());
    EXPECT_EQ(w->lblKeyboards(0)->text(), "Manual #2");
}

TEST_F(ProgramRead, ResponsesDuringWriteOrFileOnlyGather) {
    ZulChain chain(1);
    const auto responses = request(chain, 1);
    // Outside a load from the device, the responses only fill the buffer: no keyboard change, no
    // readyFlag set and no rows queued.
    for (int op : {int{g::WriteToDevice}, int{g::LoadFromFile}}) {
        g::organOperation = op;
        g::state = g::ProgramRequested;
        for (const auto& r : responses) modSysex::ProcessMessage(r, true);
        EXPECT_EQ(g::state, g::ProgramPartial);
        EXPECT_EQ(g::ProgramMessageSize, 256);
        EXPECT_EQ(g::currentKeyboard, 1);
        EXPECT_FALSE(g::readyFlag);
    }
    EXPECT_TRUE(takeRows().empty());
}

TEST_F(ProgramRead, ResponsesOutsideFortyTwoAndFortyThreeOnlyDescribe) {
    ZulChain chain(1);
    const auto responses = request(chain, 1);
    g::ProgramMessageSize = 0;
    // The responses are offered in states where no program is awaited, so the size must stay at 0.
    for (int st : {g::Idle, g::IdentifyKeyboard, g::ReadIdentified, g::Finished}) {
        g::state = st;
        modSysex::ProcessMessage(responses[0], true);
        EXPECT_EQ(g::state, st);
    }
    EXPECT_EQ(g::ProgramMessageSize, 0);
}

TEST_F(ProgramRead, MissingResponseLeavesTheReadWaiting) {
    ZulChain chain(1);
    // With the third response dropped, three arrive and fill 192 bytes, leaving the read waiting
    // for the rest.
    chain.unit(1).dropResponse = 3;
    for (const auto& r : request(chain, 1)) modSysex::ProcessMessage(r, true);
    EXPECT_EQ(g::state, g::ProgramPartial);
    EXPECT_EQ(g::ProgramMessageSize, 192);
    EXPECT_FALSE(g::readyFlag);
}

TEST_F(ProgramRead, DuplicatedLastResponseIsIgnored) {
    ZulChain chain(1);
    loadChain(chain);
    g::numKeyboards = 1;
    // A repeat of the fourth response arrives after the block is complete and is ignored; the read
    // still finishes with currentKeyboard 2.
    chain.unit(1).duplicateResponse = 4;
    const auto responses = request(chain, 1);
    ASSERT_EQ(responses.size(), 5u);
    for (const auto& r : responses) modSysex::ProcessMessage(r, true);
    EXPECT_EQ(g::state, g::Finished);
    EXPECT_EQ(g::currentKeyboard, 2);
}

struct BadResponse {
    const char* name;
    std::function<void(ZulChain::Unit&)> spoil;
    // True where the fault also queues one conversion-error box: the high-byte cases set it, the
    // length cases do not.
    bool box;
};

class DamagedBlock : public ProgramRead, public ::testing::WithParamInterface<BadResponse> {};

TEST_P(DamagedBlock, IsNotAppliedAndEndsTheReadWithAFailureLine) {
    ZulChain chain(2);
    loadChain(chain);
    g::numKeyboards = 2;
    GetParam().spoil(chain.unit(1));
    frmStatus::transferText("s");
    const auto responses = request(chain, 1);
    for (const auto& r : responses) modSysex::ProcessMessage(r, true);
    EXPECT_EQ(g::state, g::Idle);
    // The model keeps the value the fixture gave it, since the bad block is dropped before being
    // applied.
    EXPECT_EQ(g::transposeArray[10], 36) << "the model keeps what it had";
    EXPECT_FALSE(g::readyFlag);
    EXPECT_EQ(status(), "s\nRequesting ZUL Program Data from Manual #1...\n"
                        "Invalid program data received from Manual #1. Loading from ZUL aborted!");
    EXPECT_FALSE(status().contains("success"));
    // Only the high-byte faults go through the conversion step that records an error.
    EXPECT_EQ(modSysex::pendingConversionErrors.size(), GetParam().box ? 1u : 0u);
    // the unit is restarted as after any read; nothing else follows
    EXPECT_EQ(takeQueued(), std::vector<std::string>{bytes("F0 00 20 1C 01 04 01 20 F7")});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedBlock,
    ::testing::Values(
        BadResponse{"HighByte", [](ZulChain::Unit& u) { u.highByteResponse = 2; }, true},
        BadResponse{"HighByteInLast", [](ZulChain::Unit& u) {
                        u.highByteResponse = 4;
                        // Puts the high byte on the last data byte of the fourth response, at
                        // offset 74.
                        u.highBytePosition = 74;
                    }, true},
        BadResponse{"ShortResponse", [](ZulChain::Unit& u) { u.wrongLengthResponse = 1; }, false},
        BadResponse{"LongResponse", [](ZulChain::Unit& u) {
                        u.wrongLengthResponse = 3;
                        // lengthDelta changes a response's length: +8 makes it longer, and -74 in
                        // the next case strips all its data bytes.
                        u.lengthDelta = 8;
                    }, false},
        BadResponse{"HeaderOnlyResponse", [](ZulChain::Unit& u) {
                        u.wrongLengthResponse = 1;
                        u.lengthDelta = -74;
                    }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramRead, ConversionErrorBoxOncePerResponseAfterThePoll) {
    // Encodes 64 bytes for sending, then sets two data bytes above 0x7F so one response holds two
    // errors.
    std::string data = modSysex::convertCharToEightForSeven(std::string(64, '\x41'));
    data[3] = '\x85';
    data[9] = '\x90';  // two bad bytes, one response
    const std::string response = bytes("F0 00 20 1C 01 04 01 04 00 00 00") + data + '\xF7';
    g::organOperation = g::LoadFromDevice;
    // Puts the dispatcher straight into a load awaiting 256 bytes, so this single response is
    // converted.
    g::state = g::ProgramRequested;
    g::ExpectedMessageSize = 256;
    modSysex::ProcessMessage(response, true);
    // The error is only queued while the message is processed; no box may be open yet.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr) << "no box inside the poll";
    ASSERT_EQ(modSysex::pendingConversionErrors.size(), 1u);
    // The two bad bytes yield a single entry, which names position 4 for the byte set at index 3
    // and carries the whole data as text.
    EXPECT_EQ(modSysex::pendingConversionErrors[0],
              "Error in conversion at pos4: " + QString::fromLatin1(modSysex::convertCharStringToText(data)));

    QStringList shown;
    // Polls every 10 ms for a modal message box, records its text and accepts it, so the box
    // cannot block the test.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->accept();
        }
    });
    closer.start(10);
    // Waits up to 50 turns of 5 ms for the first box to appear.
    for (int i = 0; i < 50 && shown.isEmpty(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    // Extra event passes give a second box the chance to appear, so the count of 1 proves the
    // queue is shown once and emptied.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.value(0).startsWith("Error in conversion at pos4: "));
    EXPECT_TRUE(modSysex::pendingConversionErrors.empty());
}

// ---- a whole read and write against the chain -------------------------------

TEST_F(ProgramRead, WholeReadOfThreeUnitsWithTheChainsAnswers) {
    ZulChain chain(3);
    loadChain(chain);
    chain.units[2].block[0] = 19;  // the third keyboard has 20 pistons
    // Bytes the editor does not read may hold anything.
    chain.unit(2).responseBytes9to11 = {0x40, 0x01, 0x7F};
    chain.unit(3).idBytes9to12 = {0x7F, 0x10, 0x02, 0x01};
    chain.unit(3).idByte22 = 0x55;
    for (const std::string& r : readUpToTheLastBlock(chain)) modSysex::ProcessMessage(r, true);
    // Delivers the restart the last keyboard queued, which the restart count below depends on.
    pump(chain);  // the last keyboard's restart
    EXPECT_EQ(g::state, g::Finished);
    EXPECT_EQ(g::numKeyboards, 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(chain.unit(k).restarts, 2) << "the whole chain, then after its block " << k;
        g::currentKeyboard = k;
        // Composing each keyboard's block back and comparing bytes 10 to 25 with the sample shows
        // that every block landed in its own keyboard.
        std::string back(260, '\xFF');
        modSysex::composeZulConfig(back);
        EXPECT_EQ(back.substr(10, 16), sampleBlock(k * 3).substr(10, 16));
    }
    EXPECT_EQ(g::keyboardArray[2].MCU_EE_IDENT, 19);
    EXPECT_EQ(status().count("... ok"), 3);
}

TEST_F(ProgramRead, WholeReadSurvivesEchoesAndStrayBytes) {
    ZulChain chain(2);
    loadChain(chain);
    chain.echo = true;
    // Besides the echoes, the chain adds stray bytes, which come through as an unknown message
    // line.
    chain.strayBytes = bytes("FE 00");
    std::vector<QString> lines;
    for (const std::string& r : readUpToTheLastBlock(chain, &lines)) lines.push_back(modSysex::ProcessMessage(r, true));
    EXPECT_EQ(g::state, g::Finished);
    EXPECT_EQ(g::numKeyboards, 2);
    EXPECT_EQ(g::transposeArray[16 + 10], 6 + 20);
    EXPECT_TRUE(lines.end() != std::find(lines.begin(), lines.end(), "PC: PROGRAM_REQUEST"));
    EXPECT_TRUE(lines.end() != std::find(lines.begin(), lines.end(), "Unknown message type: fe "));
    EXPECT_TRUE(lines.end() != std::find(lines.begin(), lines.end(), "PC: Global ID request, device=2"));
}

TEST_F(ProgramRead, WholeWriteOfTwoUnitsLandsInTheChain) {
    ZulChain chain(2);
    for (int k = 0; k < 2; ++k) {
        // Each keyboard gets different channel and piston values so that the two blocks written
        // can be told apart.
        g::keyboardArray[static_cast<size_t>(k)].channels(0x1234 + k);
        g::pistonArray2[static_cast<size_t>(k)][5].functionGroup(12);
        g::pistonArray2[static_cast<size_t>(k)][5].midiChannel(k + 1);
        g::pistonArray2[static_cast<size_t>(k)][5].programNumber(61);
    }
    g::heldKeyboards = 2;
    g::organOperation = g::WriteToDevice;
    g::currentKeyboard = 1;
    // Restarts the whole chain, then counts it through the tag, the order a write starts with.
    modSysex::sendMcuReboot(127);
    modSysex::sendStartTagging(false);
    pump(chain);
    ASSERT_EQ(g::state, g::IdentifyKeyboard);
    modSysex::sendGlobalIDRequest(1);
    pump(chain);
    ASSERT_EQ(g::state, g::WriteNextKeyboard);
    // Sends the queued updates and restart for keyboard 1 to the chain.
    pump(chain);  // the updates and restart reach the chain
    // currentKeyboard has moved to 2, so this asks for the second unit's identity.
    modSysex::sendGlobalIDRequest(g::currentKeyboard);  // the next keyboard
    // The first pump delivers the identity reply, which queues keyboard 2's rows; the second
    // delivers those rows to the chain.
    pump(chain);
    pump(chain);
    EXPECT_EQ(g::state, g::Finished);
    for (int k = 1; k <= 2; ++k) {
        g::currentKeyboard = k;
        std::string expected(260, '\xFF');
        modSysex::composeZulConfig(expected);
        EXPECT_EQ(std::string(chain.unit(k).block.begin(), chain.unit(k).block.end()),
                  expected.substr(0, 256));
        // Each unit receives exactly four updates, one for each 64-byte part of its block.
        EXPECT_EQ(chain.unit(k).programUpdates, 4);
    }
}
