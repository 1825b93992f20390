#pragma once
// The simulated chain behind JACK ports and the set-up window that opens
// them, for the tests over a JACK server (the suite's or a private one).

#include "midi_test_util.h"

#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"
#include "support/zul_chain.h"
#include "support/zul_chain_jack.h"
#include "support/main_window.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace miditest {

using namespace std::chrono_literals;

class ChainFixture : public ::testing::Test {
protected:
    // The editor as it stands before MIDI is set up, and a chain of two on
    // the JACK server that JACK_DEFAULT_SERVER names.
    void startChain()
    {
        // The main window exists in every run before MIDI is set up; making
        // it later would reset the transfer state under the test.
        zultest::openMainWindow();
        modSysex::init_TVQ();
        modMcuGlobals::resetGlobals();
        modMcuGlobals::MIDIinDeviceName.clear();
        modMcuGlobals::MIDIoutDeviceName.clear();
        chain = std::make_unique<zultest::ZulChain>(2);
        face = std::make_unique<zultest::ZulChainJack>(*chain);
        ASSERT_TRUE(face->isOpen());
        w = frmMIDISetup::frmMIDISetup_();
    }

    void TearDown() override
    {
        if (w && w->midiActive)
            w->CloseDevices();
        face.reset();
    }

    // The rows the chain's ports get, as the user sees them.
    QString inRowText(int row) const
    {
        return QStringLiteral("#%1: ").arg(row) + QString::fromStdString(face->outPortName());
    }
    QString outRowText(int row) const
    {
        return QStringLiteral("#%1: ").arg(row) + QString::fromStdString(face->inPortName());
    }

    // Activation as the window gets it, then the chain's rows chosen.
    void chooseChain()
    {
        w->Event_Activate();
        inRow = outRow = -1;
        for (int i = 1; i < w->ComboMidiIn()->count(); ++i)
            if (w->ComboMidiIn()->itemText(i) == inRowText(i))
                inRow = i;
        for (int i = 1; i < w->ComboMidiOut()->count(); ++i)
            if (w->ComboMidiOut()->itemText(i) == outRowText(i))
                outRow = i;
        ASSERT_GT(inRow, 0) << listed();
        ASSERT_GT(outRow, 0) << listed();
        w->ComboMidiIn()->setCurrentIndex(inRow);
        w->ComboMidiOut()->setCurrentIndex(outRow);
    }

    // The rows found, for a failure's message.
    std::string listed() const
    {
        std::string rows = "scan status " + std::to_string(CoreMIDImodule_3_21::CM_MIDIGetScanStatus()) +
                           "; looking for " + face->clientName() + "; in:";
        for (int i = 0; i < w->ComboMidiIn()->count(); ++i)
            rows += " [" + w->ComboMidiIn()->itemText(i).toStdString() + "]";
        rows += "; out:";
        for (int i = 0; i < w->ComboMidiOut()->count(); ++i)
            rows += " [" + w->ComboMidiOut()->itemText(i).toStdString() + "]";
        return rows;
    }

    void openChain()
    {
        chooseChain();
        w->show();
        w->CmdOk()->click();
        ASSERT_NE(w->sr, 0);
        ASSERT_NE(w->sw, 0);
    }

    // Polls until a message has been taken out, or the time is up.
    std::string nextMessage(std::chrono::milliseconds timeout = 3s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            const std::string m = frmMIDISetupTestAccess::takeMessage(w);
            if (!m.empty())
                return m;
            std::this_thread::sleep_for(2ms);
        }
        return std::string();
    }

    bool waitForUnread(int n, std::chrono::milliseconds timeout = 3s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (CoreMIDImodule_3_21::CM_MIDIEventsNumber(0) < n) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    std::unique_ptr<zultest::ZulChain> chain;
    std::unique_ptr<zultest::ZulChainJack> face;
    frmMIDISetup* w = nullptr;
    int inRow = -1;
    int outRow = -1;
};

inline const std::string kTag("\xF0\x00\x20\x1C\x7F\x04\x02\x01\xF7", 9);

}  // namespace miditest
