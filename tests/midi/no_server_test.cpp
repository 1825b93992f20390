// Without a JACK server (and without /dev/snd) nothing fails: the set-up
// window lists no devices and says why, and no server is started for us.
// The tests' own check that no server runs tells that from no answer.

#include "midi_test_util.h"

#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"
#include "ui/main_window/frmMain.h"
#include "support/main_window.h"
#include "support/zul_chain_jack.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

using namespace CoreMIDImodule_3_21;
namespace g = modMcuGlobals;

namespace {

const char* kNoServer = "zul-test-no-such-server";

}  // namespace

TEST(NoServer, TheSetUpWindowListsNoDevicesAndOkDoesNothing)
{
    // Every JACK client of this process now looks for a server that is not there.
    setenv("JACK_DEFAULT_SERVER", kNoServer, 1);
    zultest::openMainWindow();
    g::resetGlobals();
    g::MIDIinDeviceName = "1";
    g::MIDIoutDeviceName = "1";

    EXPECT_EQ(CM_MIDIGetNumberOfSources(), 0);
    EXPECT_EQ(CM_MIDIGetNumberOfDestinations(), 0);
    EXPECT_EQ(CM_MIDIGetSource(0), 0);
    EXPECT_EQ(CM_MIDIRestart(), 0);

    frmMIDISetup* w = frmMIDISetup::frmMIDISetup_();
    w->show();
    w->Event_Activate();
    EXPECT_EQ(w->ComboMidiIn()->count(), 1);
    EXPECT_EQ(w->ComboMidiOut()->count(), 1);
    EXPECT_EQ(w->ComboMidiIn()->itemText(0), "[Choose a MIDI in device]");
    EXPECT_EQ(g::MIDIinDevice, 0);
    // Empty lists are explained.
    EXPECT_NE(CM_MIDIGetScanStatus(), 0);
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_TRUE(frmStatus::statusText().endsWith(
        "The MIDI server could not be reached, so its devices are not listed."));

    w->CmdOk()->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->midiActive);
    w->CmdCancel()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(g::MidiSetupCancelled);

    // Asking never started a server: the one JACK_DEFAULT_SERVER names still
    // does not answer (asked from another process, so that this one's JACK
    // state stays the editor's).
    EXPECT_EQ(zultest::jackServerState(), zultest::JackServer::NotRunning);
}

TEST(NoServer, TheWindowIsPlacedOverTheMainWindow)
{
    setenv("JACK_DEFAULT_SERVER", kNoServer, 1);
    frmMain* main = zultest::openMainWindow();
    main->move(100, 50);
    frmMIDISetup* w = frmMIDISetup::frmMIDISetup_();
    w->Form_Load_event();
    const int left = main->Left() + (main->Width() - 326) / 2;  // 855 - 326 is odd: the half is dropped
    const int top = main->Top() + (main->Height() - 166) / 2 - 60;
    EXPECT_EQ(main->Width(), 855);
    EXPECT_EQ(main->Height(), 619);
    EXPECT_EQ(w->geometry(), QRect(left, top, 326, 166));
    if (main->Left() == 100 && main->Top() == 50)
        EXPECT_EQ(w->geometry().topLeft(), QPoint(364, 216));
}

TEST(NoServer, ListingAndOpeningPrintNothing)
{
    setenv("JACK_DEFAULT_SERVER", kNoServer, 1);
    ::testing::internal::CaptureStderr();
    const int32_t sources = CM_MIDIGetNumberOfSources();
    const int32_t destinations = CM_MIDIGetNumberOfDestinations();
    const int32_t restart = CM_MIDIRestart();
    int32_t client = 0, port = 0;
    const int32_t created = CM_MIDIClientCreate("MIDI_Control", 12345, client);
    const int32_t portStatus = CM_MIDIInputPortCreate(client, "New Input Port", 0, port);
    // No source to connect: still refused by status, not by a printed line.
    const int32_t connect = CM_MIDIPortConnectSource(port, 999999, 0);
    const int32_t send = CM_SendSysExHex(999999, "f0 f7 ", 12345);
    CM_MIDIClientDispose(client);
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(sources, 0);
    EXPECT_EQ(destinations, 0);
    EXPECT_EQ(restart, 0);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(portStatus, 0);
    EXPECT_NE(connect, 0);
    EXPECT_NE(send, 0);
    EXPECT_EQ(printed, "");
}

// The check behind the tests above and the suite's set-up: a jack_wait that
// is missing or says nothing useful is no answer about the server.
struct JackWaitCase {
    const char* name;
    const char* script;  // the body of the jack_wait on PATH; nullptr: none there
    zultest::JackServer state;
};

void PrintTo(const JackWaitCase& c, std::ostream* os) { *os << c.name; }

class JackServerCheck : public ::testing::TestWithParam<JackWaitCase> {};

TEST_P(JackServerCheck, TellsNoServerFromNoAnswer)
{
    const JackWaitCase& c = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    if (c.script) {
        QFile program(bin.filePath("jack_wait"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        program.close();
        ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    setenv("PATH", bin.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(zultest::jackServerState(), c.state);
}

INSTANTIATE_TEST_SUITE_P(
    JackWait, JackServerCheck,
    ::testing::Values(JackWaitCase{"Missing", nullptr, zultest::JackServer::CouldNotAsk},
                      JackWaitCase{"FailsSilently", "exit 1", zultest::JackServer::CouldNotAsk},
                      JackWaitCase{"FailsAfterAnswering", "echo 'not running'; exit 1",
                                   zultest::JackServer::CouldNotAsk},
                      JackWaitCase{"SaysSomethingElse", "echo 'cannot connect'",
                                   zultest::JackServer::CouldNotAsk},
                      JackWaitCase{"NoServer", "echo 'not running'", zultest::JackServer::NotRunning},
                      JackWaitCase{"Server", "echo running", zultest::JackServer::Running}),
    [](const ::testing::TestParamInfo<JackWaitCase>& info) { return std::string(info.param.name); });
