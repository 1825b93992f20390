// The set-up window, the send and the receive poll over a real JACK server,
// with the simulated controller chain behind JACK ports of its own.

#include "chain_fixture.h"

#include "app/frmStatus.h"
#include "model/prefHandler.h"

#include <QCoreApplication>
#include <QTimer>

using namespace CoreMIDImodule_3_21;
using namespace miditest;
namespace g = modMcuGlobals;

namespace {

// The status window's whole text: lines about devices that could not be
// opened stay above what a transfer writes, and statusText() leaves them out.
QString shownStatus()
{
    return frmStatus::isCreated() ? frmStatus::frmStatus_()->txtStatus()->toPlainText() : QString();
}

class OverJack : public ChainFixture {
protected:
    void SetUp() override
    {
        // Never skipped: without the server these tests fail.
        ASSERT_EQ(zultest::jackServerState(), zultest::JackServer::Running) << "these tests need a running JACK server";
        startChain();
    }
};

}  // namespace

TEST_F(OverJack, TheWindowListsTheChainsPortsWithTheirRowTexts)
{
    w->Event_Activate();
    QComboBox* in = w->ComboMidiIn();
    QComboBox* out = w->ComboMidiOut();
    ASSERT_GE(in->count(), 2);
    ASSERT_GE(out->count(), 2);
    EXPECT_EQ(in->itemText(0), "[Choose a MIDI in device]");
    EXPECT_EQ(out->itemText(0), "[Choose a MIDI out device]");
    EXPECT_EQ(w->MidiInIndexes.front(), -1);
    EXPECT_EQ(w->MidiOutIndexes.front(), -1);
    EXPECT_EQ(w->MidiInIndexes.size(), static_cast<size_t>(in->count()));
    EXPECT_EQ(w->MidiOutIndexes.size(), static_cast<size_t>(out->count()));

    int chainIn = -1, chainOut = -1;
    for (int i = 1; i < in->count(); ++i)
        if (in->itemText(i) == inRowText(i))
            chainIn = i;
    for (int i = 1; i < out->count(); ++i)
        if (out->itemText(i) == outRowText(i))
            chainOut = i;
    EXPECT_GT(chainIn, 0) << in->itemText(1).toStdString();
    EXPECT_GT(chainOut, 0) << out->itemText(1).toStdString();
    // Row 0 chosen: nothing remembered yet.
    EXPECT_EQ(in->currentIndex(), 0);
    EXPECT_EQ(out->currentIndex(), 0);

    // Plain endpoints have no list of connected devices.
    int32_t data = 0;
    EXPECT_NE(CM_MIDIObjectGetDataProperty(w->MidiInIndexes[static_cast<size_t>(chainIn)],
                                           "connUniqueID", data),
              0);
}

TEST_F(OverJack, ThePreferenceFilesRowsArePreselected)
{
    chooseChain();
    ASSERT_TRUE(prefHandler::savePrefBin("ZULconfig", std::to_string(inRow), std::to_string(outRow)));
    g::loadMcuIniFile();
    EXPECT_EQ(g::MIDIinDeviceName, std::to_string(inRow));
    w->Event_Activate();
    EXPECT_EQ(w->ComboMidiIn()->currentIndex(), inRow);
    EXPECT_EQ(w->ComboMidiOut()->currentIndex(), outRow);
    EXPECT_EQ(g::MIDIinDevice, inRow);
    EXPECT_EQ(g::MIDIoutDevice, outRow);
}

struct PreselectCase {
    const char* name;
    std::string remembered;
    int32_t before;
    bool matches;
};

TEST_F(OverJack, OnlyTheExactDecimalRowNumberIsPreselected)
{
    chooseChain();
    const int rows = w->ComboMidiIn()->count();
    const PreselectCase cases[] = {
        {"its row", std::to_string(inRow), 0, true},
        {"past the rows", std::to_string(rows + 3), 7, false},
        {"leading zero", "0" + std::to_string(inRow), 0, false},
        {"empty", "", 0, false},
        {"blank after", std::to_string(inRow) + " ", 0, false},
    };
    for (const PreselectCase& c : cases) {
        g::MIDIinDeviceName = c.remembered;
        g::MIDIinDevice = c.before;
        w->Event_Activate();
        EXPECT_EQ(g::MIDIinDevice, c.matches ? inRow : c.before) << c.name;
        EXPECT_EQ(w->ComboMidiIn()->currentIndex(), c.matches ? inRow : 0) << c.name;
    }
}

TEST_F(OverJack, OkOpensTheChosenPortsAndWriteSysexArrivesByteForByte)
{
    g::readyFlag = true;
    openChain();
    // No block has been read over the new set-up yet.
    EXPECT_FALSE(g::readyFlag);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->midiActive);
    EXPECT_FALSE(g::MidiSetupCancelled);
    EXPECT_EQ(g::MIDIinDevice, inRow);
    EXPECT_EQ(g::MIDIoutDevice, outRow);
    EXPECT_EQ(g::MIDIinDeviceName, std::to_string(inRow));
    EXPECT_EQ(g::MIDIoutDeviceName, std::to_string(outRow));
    EXPECT_EQ(w->sr, w->MidiInIndexes[static_cast<size_t>(inRow)]);
    EXPECT_EQ(w->sw, w->MidiOutIndexes[static_cast<size_t>(outRow)]);
    EXPECT_TRUE(frmStatus::isShown());
    // OK does not set the flag; the first queued message does.
    EXPECT_FALSE(g::midiSetup);

    face->setAnswering(false);
    const std::string message("\xF0\x00\x20\x1C\x7F\x04\x01\x20\xF7", 9);
    w->writeSysex(message, true);
    ASSERT_TRUE(face->waitForReceived(message.size(), 3s));
    EXPECT_EQ(hex(face->received()), hex(message));
}

TEST_F(OverJack, OkInStateSuccessShownLeavesTheStatusWindowHidden)
{
    g::state = g::SuccessShown;
    frmStatus::hideStatus();
    openChain();
    EXPECT_FALSE(frmStatus::isShown());
}

TEST_F(OverJack, OkWithoutBothRowsChangesNothing)
{
    chooseChain();
    w->ComboMidiIn()->setCurrentIndex(0);
    g::MidiSetupCancelled = true;
    g::readyFlag = true;
    w->show();
    w->CmdOk()->click();
    EXPECT_FALSE(g::MidiSetupCancelled);
    EXPECT_TRUE(g::readyFlag);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->midiActive);
    EXPECT_EQ(w->sr, 0);
    EXPECT_EQ(g::MIDIoutDeviceName, "");
    w->hide();
}

TEST_F(OverJack, TheChainsAnswersAreFramedAndDispatchedOneMessagePerPoll)
{
    openChain();
    g::state = g::TagSent;
    w->writeSysex(kTag, true);
    ASSERT_TRUE(waitForUnread(static_cast<int>(kTag.size())));
    face->sendRaw(kTag.substr(0, 7) + std::string("\x05\xF7", 2));
    ASSERT_TRUE(face->waitForSent(3s));
    ASSERT_TRUE(waitForUnread(18));

    w->receiveData();
    EXPECT_EQ(g::numKeyboards, 2);  // the chain of two raised the value 1 to 3
    EXPECT_EQ(g::state, g::IdentifyKeyboard);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 9);
    g::state = g::TagSent;
    w->receiveData();
    EXPECT_EQ(g::numKeyboards, 4);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
}

TEST_F(OverJack, StrayAndRealTimeBytesFromTheWireAreFramedAway)
{
    openChain();
    face->setAnswering(false);
    face->sendRaw("\xFE");
    face->sendRaw(std::string("\xF0\x01\xF8\x02\xF7", 5));
    face->sendRaw(std::string("\x05", 1));
    face->sendRaw(std::string("\xF0\x7E\x7F\xF7", 4));
    ASSERT_TRUE(face->waitForSent(3s));
    ASSERT_TRUE(waitForUnread(11));
    EXPECT_EQ(hex(frmMIDISetupTestAccess::takeMessage(w)), "F0 01 02 F7");
    EXPECT_EQ(hex(frmMIDISetupTestAccess::takeMessage(w)), "F0 7E 7F F7");
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
}

namespace {

// Whether the client closes right after the last send, as the set-up window
// does when it comes up in the middle of a write.
class Burst : public OverJack, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(Burst, ArrivesWholeAndInOrder)
{
    openChain();
    face->setAnswering(false);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        std::string m("\xF0\x00\x20\x1C", 4);
        m += static_cast<char>(i % 5 + 1);
        for (int j = 0; j < i % 40; ++j)
            m += static_cast<char>((i + j) & 0x7F);
        m += '\xF7';
        expected += m;
        ASSERT_EQ(w->writeSysex(m, true), 0);
        // Each send's bytes are its own: the next send must not reuse them.
        ASSERT_EQ(MIDISysexData->size(), m.size());
    }
    if (GetParam())
        w->CloseDevices();
    ASSERT_TRUE(face->waitForReceived(expected.size(), 10s));
    EXPECT_EQ(face->received().size(), expected.size());
    EXPECT_TRUE(face->received() == expected);
    midiPlatform::MIDIFlushSends();
    EXPECT_EQ(pendingSendCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(OverJack, Burst, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TheClientClosingAtOnce" : "TheClientOpen"; });

TEST_F(OverJack, ACompletedSendsRequestIsMarkedComplete)
{
    openChain();
    face->setAnswering(false);
    ASSERT_EQ(CM_SendSysExHex(w->sw, "f0 00 20 1c 7f 04 01 20 f7 ", 12345), 0);
    const auto request = privateMIDISysexSendRequest;
    EXPECT_EQ(request->bytesToSend, 9u);
    midiPlatform::MIDIFlushSends();
    EXPECT_TRUE(request->complete.load());
    EXPECT_EQ(pendingSendCount(), 0);
    ASSERT_TRUE(face->waitForReceived(9, 3s));
}

TEST_F(OverJack, CancelLeavesMidiClosed)
{
    openChain();
    // The next showing closes the open client at once, before any choice.
    w->show();
    w->Event_Activate();
    face->setAnswering(false);
    face->sendRaw(kTag);
    ASSERT_TRUE(face->waitForSent(3s));
    w->CmdCancel()->click();
    EXPECT_TRUE(g::MidiSetupCancelled);
    EXPECT_FALSE(g::midiSetup);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(frmStatus::isShown());

    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    w->writeSysex(kTag, true);
    midiPlatform::MIDIFlushSends();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(face->received(), "");
    // Rows and names stay as they were.
    EXPECT_EQ(g::MIDIinDevice, inRow);
    EXPECT_EQ(g::MIDIinDeviceName, std::to_string(inRow));
}

TEST_F(OverJack, ShowModalReturnsOnOkAndOnCancel)
{
    chooseChain();
    const int in = inRow, out = outRow;
    g::MIDIinDeviceName = std::to_string(in);
    g::MIDIoutDeviceName = std::to_string(out);
    QTimer::singleShot(200, w, [this] { w->CmdOk()->click(); });
    w->ShowModal();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(g::MIDIinDevice, in);
    EXPECT_NE(w->sr, 0);

    QTimer::singleShot(200, w, [this] { w->CmdCancel()->click(); });
    w->ShowModal();
    EXPECT_TRUE(g::MidiSetupCancelled);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(OverJack, ADeviceThatFailedToOpenIsNeverSentToAndIsReported)
{
    // A first set-up that worked.
    openChain();
    const int32_t oldSource = w->sr;
    // The chain leaves before the next OK: its input cannot be connected.
    w->show();
    chooseChain();
    const QString gone = inRowText(inRow);
    const QString goneOut = outRowText(outRow);
    face.reset();
    w->CmdOk()->click();
    EXPECT_EQ(w->sr, 0);
    EXPECT_NE(oldSource, 0);
    EXPECT_EQ(g::MIDIinDevice, 0);
    EXPECT_EQ(g::MIDIinDeviceName, std::to_string(inRow));
    g::midiSetup = true;
    EXPECT_FALSE(g::validMidiSetup());
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_TRUE(shownStatus().contains("MIDI In device \"" + gone +
                                                 "\" could not be opened"))
        << shownStatus().toStdString();
    // The output is opened and checked on OK too, not taken for open until
    // the first send.
    EXPECT_EQ(w->sw, 0);
    EXPECT_EQ(g::MIDIoutDevice, 0);
    EXPECT_TRUE(shownStatus().contains("MIDI Out device \"" + goneOut +
                                                 "\" could not be opened"))
        << shownStatus().toStdString();
}

TEST_F(OverJack, ASendToADestinationThatHasGoneIsRefused)
{
    openChain();
    ASSERT_EQ(CM_SendSysExHex(w->sw, "f0 7e 7f 06 01 f7 ", 12345), 0);
    face.reset();  // the chain's ports leave the server
    EXPECT_NE(CM_SendSysExHex(w->sw, "f0 7e 7f 06 01 f7 ", 12345), 0);
    midiPlatform::MIDIFlushSends();
    EXPECT_EQ(pendingSendCount(), 0);

    // It comes back under its name: the same row sends again.
    face = std::make_unique<zultest::ZulChainJack>(*chain);
    ASSERT_TRUE(face->isOpen());
    face->setAnswering(false);
    const std::string m("\xF0\x7E\x7F\x06\x01\xF7", 6);
    EXPECT_EQ(CM_SendSysExHex(w->sw, "f0 7e 7f 06 01 f7 ", 12345), 0);
    ASSERT_TRUE(face->waitForReceived(m.size(), 3s));
    EXPECT_EQ(hex(face->received()), hex(m));
}

namespace {

// What the editor does once the source is back: a poll, or a send.
class SourceBack : public OverJack, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(SourceBack, IsConnectedAgainByTheEditorsOwnPollOrSend)
{
    const bool bySend = GetParam();
    openChain();
    face.reset();  // the chain's ports leave the server
    EXPECT_EQ(CM_MIDIPortCheckSource(w->MyMIDIInPortRef, w->sr), midiPlatform::statusUnknownEndpoint);

    // Back under its name, between transfers.
    face = std::make_unique<zultest::ZulChainJack>(*chain);
    ASSERT_TRUE(face->isOpen());
    face->setAnswering(false);
    if (bySend) {
        // Refused until our view of the graph shows the chain's ports again.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (w->writeSysex(kTag, true) != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(face->waitForReceived(kTag.size(), 3s));
    } else {
        w->receiveData();
    }
    // Delivery first: a check of the source would connect it by itself.
    face->sendRaw(kTag);
    EXPECT_EQ(hex(nextMessage()), hex(kTag));
    EXPECT_EQ(CM_MIDIPortCheckSource(w->MyMIDIInPortRef, w->sr), 0);
}

INSTANTIATE_TEST_SUITE_P(OverJack, SourceBack, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BySend" : "ByPoll"; });

struct ConnectFailureCase {
    int failures;  // connection attempts that fail in a row
    bool inOpen, outOpen;
};

class ConnectFailures : public OverJack, public ::testing::WithParamInterface<ConnectFailureCase> {};

TEST_P(ConnectFailures, AConnectionIsCheckedAndTriedOnceMore)
{
    const ConnectFailureCase& c = GetParam();
    chooseChain();
    midiPlatform::MIDIInjectFailures(midiPlatform::InjectedFailure::Connect, c.failures);
    w->show();
    w->CmdOk()->click();
    EXPECT_EQ(w->sr != 0, c.inOpen);
    EXPECT_EQ(w->sw != 0, c.outOpen);
    EXPECT_EQ(g::MIDIinDevice, c.inOpen ? inRow : 0);
    EXPECT_EQ(g::MIDIoutDevice, c.outOpen ? outRow : 0);
    EXPECT_EQ(shownStatus().contains("MIDI In device"), !c.inOpen);
    EXPECT_EQ(shownStatus().contains("MIDI Out device"), !c.outOpen);
    g::midiSetup = true;
    EXPECT_EQ(g::validMidiSetup(), c.inOpen && c.outOpen);
    if (!c.inOpen || !c.outOpen)
        return;
    // What opened carries both ways.
    g::state = g::TagSent;
    w->writeSysex(kTag, true);
    EXPECT_EQ(hex(nextMessage()), hex(kTag.substr(0, 7) + std::string("\x03\xF7", 2)));
}

INSTANTIATE_TEST_SUITE_P(OverJack, ConnectFailures,
                         ::testing::Values(ConnectFailureCase{0, true, true},
                                           ConnectFailureCase{1, true, true},
                                           ConnectFailureCase{2, false, true},
                                           ConnectFailureCase{3, false, true},
                                           ConnectFailureCase{4, false, false}));

TEST_F(OverJack, AClientThatFailsToOpenIsTriedOnceMore)
{
    midiPlatform::MIDIInjectFailures(midiPlatform::InjectedFailure::ClientOpen, 1);
    chooseChain();
    EXPECT_EQ(CM_MIDIGetScanStatus(), 0);
    EXPECT_FALSE(frmStatus::statusText().contains("could not be reached"));
}

TEST_F(OverJack, ARescanThatCannotReachTheServerSaysSo)
{
    // Every attempt of both lists fails.
    midiPlatform::MIDIInjectFailures(midiPlatform::InjectedFailure::ClientOpen, 4);
    w->show();
    w->Event_Activate();
    EXPECT_EQ(w->ComboMidiIn()->count(), 1);
    EXPECT_EQ(w->ComboMidiOut()->count(), 1);
    EXPECT_NE(CM_MIDIGetScanStatus(), 0);
    EXPECT_TRUE(frmStatus::isShown());
    const QString told =
        QStringLiteral("The MIDI server could not be reached, so its devices are not listed.");
    EXPECT_TRUE(frmStatus::statusText().endsWith(told)) << frmStatus::statusText().toStdString();
    // Said once while the window stays shown; the next rescan that reaches
    // the server lists its devices again.
    w->Event_Activate();
    EXPECT_EQ(frmStatus::statusText().count(told), 1);
    chooseChain();
    EXPECT_EQ(CM_MIDIGetScanStatus(), 0);
    w->hide();
}

TEST_F(OverJack, TheMarkerRowSendsNothing)
{
    openChain();
    face->setAnswering(false);
    w->writeSysex(std::string(1, '\0'), true);
    w->writeSysex(kTag, true);
    ASSERT_TRUE(face->waitForReceived(kTag.size(), 3s));
    EXPECT_EQ(hex(face->received()), hex(kTag));
}

TEST_F(OverJack, ConnectedDevicesEachGetARow)
{
    // A source that lists what is cabled to it: two devices, an unknown ID
    // and 0, and a destination that lists one device without an entity.
    chooseChain();
    const int32_t source = w->MidiInIndexes[static_cast<size_t>(inRow)];
    const int32_t destination = w->MidiOutIndexes[static_cast<size_t>(outRow)];
    namespace mp = midiPlatform;
    auto text = [](const char* t) { return CM_GetCFStringRef(t); };
    int32_t greatDevice = 0, greatEntity = 0, greatEndpoint = 0;
    ASSERT_EQ(mp::MIDIExternalDeviceCreate(text("Great"), &greatDevice), 0);
    ASSERT_EQ(mp::MIDIDeviceAddEntity(greatDevice, text("Great port"), &greatEntity, &greatEndpoint), 0);
    int32_t swellDevice = 0;
    ASSERT_EQ(mp::MIDIExternalDeviceCreate(text("Swell"), &swellDevice), 0);
    auto ids = [](std::initializer_list<int32_t> list) {
        Bytes b;
        for (int32_t id : list)
            for (int s = 24; s >= 0; s -= 8)
                b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(id) >> s));
        return mp::CFDataCreate(b.data(), static_cast<int32_t>(b.size()));
    };
    ASSERT_EQ(mp::MIDIObjectSetDataProperty(source, text("connUniqueID"),
                                            ids({greatEndpoint, 0, 999999, swellDevice})),
              0);
    ASSERT_EQ(mp::MIDIObjectSetDataProperty(destination, text("connUniqueID"), ids({swellDevice})), 0);

    w->Event_Activate();
    QComboBox* in = w->ComboMidiIn();
    QComboBox* out = w->ComboMidiOut();
    // The source's own row gives way to one row per found device.
    ASSERT_GE(in->count(), inRow + 2);
    EXPECT_EQ(in->itemText(inRow), QStringLiteral("#%1: Great").arg(inRow));
    EXPECT_EQ(in->itemText(inRow + 1), QStringLiteral("#%1: Swell").arg(inRow + 1));
    EXPECT_EQ(w->MidiInIndexes[static_cast<size_t>(inRow)], source);
    EXPECT_EQ(w->MidiInIndexes[static_cast<size_t>(inRow + 1)], source);
    EXPECT_EQ(out->itemText(outRow), QStringLiteral("%1: Swell").arg(outRow));
    EXPECT_EQ(w->MidiOutIndexes[static_cast<size_t>(outRow)], destination);

    // Data too short for one ID: no row at all.
    const uint8_t three[3] = {0, 0, 1};
    ASSERT_EQ(mp::MIDIObjectSetDataProperty(source, text("connUniqueID"), mp::CFDataCreate(three, 3)), 0);
    const int before = in->count();
    w->Event_Activate();
    EXPECT_EQ(in->count(), before - 2);
}
