#pragma once
// Shared set-up of the transfer tests: a run as the program has it after a
// start-up choice (start-up window hidden, main window open), with the timer
// stopped so that each test drives the periodic task tick by tick, and the
// served rows visible through the monitor's transmit log.

#include <gtest/gtest.h>

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/periodic_task.h"
#include "app/transfer_control.h"
#include "midi/frmDebug.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace zultest {

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmChoice::frmChoice_()->hide();
        main = frmMain::frmMain_();
        main->Timer1()->stop();
        modSysex::init_TVQ();
        clearQueue();
        frmStatus::transferText(QString());
        frmStatus::hideStatus();
        namespace g = modMcuGlobals;
        g::state = g::Idle;
        g::organOperation = 0;
        periodicTask::lastState = periodicTask::wait_count = periodicTask::retry_timer = 0;
        periodicTask::retry_count = periodicTask::n = periodicTask::o = 0;
    }

    static ListBox* queue() { return frmChoice::frmChoice_()->midiOutQueue(); }

    static void clearQueue()
    {
        while (queue()->rowCount() > 0)
            queue()->takeOldestRow();
    }

    static std::vector<std::string> queuedRows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < queue()->rowCount(); ++i)
            rows.push_back(queue()->rowText(i));
        return rows;
    }

    // Monitor lines of the rows that leave the queue from now on.
    static void logServedRows()
    {
        // The monitor sets both switches from its boxes as it opens.
        while (monitor()->rowCount() > 0)
            monitor()->removeRow(0);
        modMcuGlobals::debugTxFlag = true;
        modMcuGlobals::loopbackFlag = false;
    }
    static ListBox* monitor() { return frmDebug::frmDebug_()->messages(); }
    static QStringList served()
    {
        QStringList lines;
        for (int i = 0; i < monitor()->rowCount(); ++i)
            lines << QString::fromStdString(monitor()->rowText(i));
        return lines;
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            main->Timer1_Action();
    }

    // Both device rows chosen and taken into use: what a read or write needs.
    static void validSetup()
    {
        modMcuGlobals::MIDIinDevice = 1;
        modMcuGlobals::MIDIoutDevice = 1;
        modMcuGlobals::midiSetup = true;
    }

    static QString status() { return frmStatus::statusText(); }

    frmMain* main = nullptr;
};

}  // namespace zultest
