#pragma once
// A whole console over a real JACK server: the simulated chain behind JACK
// ports, the editor's real windows, the MIDI set-up answered as a user would
// (the chain's rows chosen, then OK), and the periodic task driven tick by
// tick with the timer stopped.

#include <gtest/gtest.h>

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/periodic_task.h"
#include "app/transfer_control.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"
#include "support/composed_block.h"
#include "support/modal_answer.h"
#include "support/zul_chain.h"
#include "support/zul_chain_jack.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zultest {

// The lines kept above the status text while a read's or write's data cannot be sent.
inline const QString kReadCannotGoOn = QStringLiteral(
    "The read from the ZUL cannot go on: the MIDI output could not be reached. Choose the MIDI set-up again "
    "(Options > MIDI I/O Setup).");
inline const QString kWriteCannotGoOn = QStringLiteral(
    "The write to the ZUL cannot go on: the MIDI output could not be reached. Choose the MIDI set-up again "
    "(Options > MIDI I/O Setup).");

class ConsoleOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never skipped: without the server these tests fail.
        ASSERT_EQ(jackServerState(), JackServer::Running) << "these tests need a running JACK server";
        frmChoice::frmChoice_()->hide();
        main = frmMain::frmMain_();
        main->Timer1()->stop();
        modSysex::init_TVQ();
        modMcuGlobals::MIDIinDeviceName.clear();
        modMcuGlobals::MIDIoutDeviceName.clear();
    }

    void TearDown() override
    {
        if (frmMIDISetup::isCreated() && frmMIDISetup::frmMIDISetup_()->midiActive)
            frmMIDISetup::frmMIDISetup_()->CloseDevices();
        face.reset();
    }

    // The chain, given its units' blocks and faults by setUp before its
    // worker starts; from then on only face->withChain reaches it.
    void makeChain(int units, const std::function<void(ZulChain&)>& setUp = {})
    {
        chain_ = std::make_unique<ZulChain>(units);
        if (setUp)
            setUp(*chain_);
        face = std::make_unique<ZulChainJack>(*chain_);
        ASSERT_TRUE(face->isOpen());
    }

    // The chain's client started again on the same units, which keep what
    // they hold, as a device's client restarts; the old client, if any, ends
    // first, so its name is free again.
    void restartChainClient()
    {
        face.reset();
        face = std::make_unique<ZulChainJack>(*chain_);
        ASSERT_TRUE(face->isOpen());
    }

    // Chooses the chain's ports in the set-up window and presses OK.
    void chooseChainAndOk(QWidget* modal)
    {
        auto* setup = qobject_cast<frmMIDISetup*>(modal);
        if (!setup) {
            dismissModal(modal);
            return;
        }
        const QString in = QString::fromStdString(face->outPortName());
        const QString out = QString::fromStdString(face->inPortName());
        for (int i = 1; i < setup->ComboMidiIn()->count(); ++i)
            if (setup->ComboMidiIn()->itemText(i) == QStringLiteral("#%1: ").arg(i) + in)
                setup->ComboMidiIn()->setCurrentIndex(i);
        for (int i = 1; i < setup->ComboMidiOut()->count(); ++i)
            if (setup->ComboMidiOut()->itemText(i) == QStringLiteral("#%1: ").arg(i) + out)
                setup->ComboMidiOut()->setCurrentIndex(i);
        setupAnswered = setup->ComboMidiIn()->currentIndex() > 0 && setup->ComboMidiOut()->currentIndex() > 0;
        setupOffered.clear();
        for (int i = 0; i < setup->ComboMidiIn()->count(); ++i)
            setupOffered += "in " + setup->ComboMidiIn()->itemText(i).toStdString() + "\n";
        for (int i = 0; i < setup->ComboMidiOut()->count(); ++i)
            setupOffered += "out " + setup->ComboMidiOut()->itemText(i).toStdString() + "\n";
        setupOffered += "wanted in " + in.toStdString() + ", out " + out.toStdString();
        setup->CmdOk()->click();
        if (setup->isVisible())
            setup->CmdCancel()->click();
    }

    // Runs a command that may ask for the MIDI set-up.
    void command(const std::function<void()>& run)
    {
        ModalAnswerer answerer([this](QWidget* modal) { chooseChainAndOk(modal); });
        run();
    }

    // One tick, then a pause that stands for the rest of the 100 ms, so that
    // the chain's answers arrive well within the resend interval.
    void tick()
    {
        main->Timer1_Action();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }

    // Ticks until the operation's success text is on display; false on time-out.
    bool runUntilSuccessShown(int maxTicks = 3000)
    {
        for (int i = 0; i < maxTicks; ++i) {
            tick();
            if (modMcuGlobals::state == modMcuGlobals::SuccessShown)
                return true;
        }
        return false;
    }

    // A program block that the block reader and writer agree on, as a
    // controller of layout ident `ident` might hold it; the model's keyboard
    // is left as it was.
    static std::string makeBlock(int keyboard, int ident, std::uint32_t seed);

    // The editor's messages the chain received, each as hex text.
    std::vector<std::string> receivedMessages() const;

    frmMain* main = nullptr;

private:
    std::unique_ptr<ZulChain> chain_;  // outlives face, whose worker uses it

protected:
    std::unique_ptr<ZulChainJack> face;
    bool setupAnswered = false;
    std::string setupOffered;   // what the set-up window listed, for failure messages
};

}  // namespace zultest
