#pragma once
// Shared set-up of the protocol tests: the real windows, the console model
// after start-up, an empty outgoing queue, and pumping of queued rows through
// a simulated controller chain back into the dispatcher.

#include <gtest/gtest.h>

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "protocol_test_util.h"
#include "ui/main_window/frmMain.h"
#include "support/zul_chain.h"
#include "support/main_window.h"

#include <QString>
#include <string>
#include <vector>

namespace zultest {

class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        zultest::openMainWindow();  // its opening starts the console model
        modMcuGlobals::initApp();
        modSysex::init_TVQ();
        clearQueue();
        frmStatus::transferText(QString());
        modMcuGlobals::state = modMcuGlobals::Idle;
    }

    static ListBox* queue() { return frmChoice::frmChoice_()->midiOutQueue(); }

    static void clearQueue() {
        while (queue()->rowCount() > 0) queue()->takeOldestRow();
    }

    // Takes every queued row off the queue, as text.
    static std::vector<std::string> takeRows() {
        std::vector<std::string> rows;
        while (queue()->rowCount() > 0) rows.push_back(queue()->takeOldestRow());
        return rows;
    }

    // Takes every queued row off the queue, as bytes.
    static std::vector<std::string> takeQueued() {
        std::vector<std::string> out;
        for (const std::string& row : takeRows()) out.push_back(modSysex::ConvertMessage(row));
        return out;
    }

    static QString status() { return frmStatus::statusText(); }

    // The set-up window's ports as an OK that opened both leaves them, with
    // no MIDI server: the window hidden, so no activation closes them again.
    static frmMIDISetup* portsOpened() {
        frmMIDISetup* w = frmMIDISetup::frmMIDISetup_();
        w->hide();
        w->midiActive = true;
        w->sr = 1;
        w->sw = 2;
        return w;
    }

    // Sends the queue into the chain and hands every message that comes out
    // to the dispatcher, as the receive poll would; gives the monitor lines.
    static std::vector<QString> pump(ZulChain& chain) {
        for (const std::string& row : takeRows())
            if (row != "r") chain.feed(modSysex::ConvertMessage(row));
        std::vector<QString> lines;
        for (const std::string& m : chain.takeMessages())
            lines.push_back(modSysex::ProcessMessage(m, true));
        return lines;
    }

    // The messages the chain sends back to what is queued, not yet dispatched.
    static std::vector<std::string> answersTo(ZulChain& chain) {
        for (const std::string& row : takeRows())
            if (row != "r") chain.feed(modSysex::ConvertMessage(row));
        return chain.takeMessages();
    }

    // A read of the whole chain, stepped as the periodic task steps it, up to
    // the last keyboard's program request: gives the chain's answers to that
    // request, not yet dispatched, or none when the read stopped before. The
    // monitor lines of what was dispatched go to `lines`.
    static std::vector<std::string> readUpToTheLastBlock(ZulChain& chain, std::vector<QString>* lines = nullptr) {
        namespace g = modMcuGlobals;
        auto dispatch = [&chain, lines] {
            for (QString& line : pump(chain))
                if (lines) lines->push_back(std::move(line));
        };
        g::organOperation = g::LoadFromDevice;
        modSysex::sendMcuReboot(127);
        modSysex::sendStartTagging(false);
        dispatch();
        while (g::state == g::IdentifyKeyboard) {
            modSysex::sendGlobalIDRequest(g::currentKeyboard);  // the periodic task's step
            dispatch();
            if (g::state != g::ReadIdentified) break;
            g::raiseQuestionBox();  // after the pause
            if (g::currentKeyboard == g::numKeyboards) return answersTo(chain);
            dispatch();
        }
        ADD_FAILURE() << "the read stopped at keyboard " << g::currentKeyboard << " in state " << g::state;
        return {};
    }
};

}  // namespace zultest
