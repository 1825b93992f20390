// A status line that comes while a modal window is up never brings the
// status window over it: the window would bury the modal one, which lets
// nothing else be clicked. The line shows once the modal window closes; after
// the set-up window's Cancel, which hides the status window, at its next
// showing, unless the Cancel ended a transfer, which it then reports.

#include "transfer_fixture.h"

#include "app/periodic_task.h"
#include "midi/frmMIDISetup.h"
#include "support/modal_answer.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <functional>
#include <tuple>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

struct LineCase {
    const char* name;
    void (*start)();              // sets the transfer up
    void (*bringLine)(frmMain*);  // ticks until its line comes
    const char* line;
    bool transferRuns;            // still, once the line has come
};

struct ModalCase {
    const char* name;
    const char* window;
    void (*open)(frmMain*);
    void (*leave)(QWidget*);
    bool shownAfter;
    bool endsATransfer;
};

const LineCase kLines[] = {
    {"ReadTimeOut",
     [] {
         g::organOperation = g::LoadFromDevice;
         g::currentKeyboard = 1;
         g::state = g::ProgramRequested;
     },
     [](frmMain* main) {
         for (int i = 0; i <= periodicTask::kResponseTicks + 1 && g::state != g::Idle; ++i)
             main->Timer1_Action();
     },
     "Manual #1 did not answer the program request. Loading from ZUL aborted!", false},
    {"WriteLoss",
     [] {
         g::heldKeyboards = 1;
         g::beginOperation(g::WriteToDevice);
         g::writeManuals[g::operationSerial] = 1;
         g::currentKeyboard = 1;
         modSysex::sendMcuProgramUpdate(1, 0);
         g::state = g::WriteNextKeyboard;
         g::sendRow = [](const std::string&) { return -1; };
     },
     [](frmMain*) { g::handleTransmitQueue(); },
     // Under the set-up window its reason differs: the line's start is the same.
     "Manual #1 was not fully written: ", true},
};

const ModalCase kModals[] = {
    {"SetUpCancelled", "frmMIDISetup", [](frmMain* main) { main->midiSetup(); },
     [](QWidget* w) { static_cast<frmMIDISetup*>(w)->CmdCancel()->click(); }, false, true},
    {"KeyboardSettings", "frmMIDIChannels",
     [](frmMain*) {
         g::currentDivision = 0;
         frmMIDIChannels::frmMIDIChannels_()->ShowModal();
     },
     [](QWidget* w) { static_cast<frmMIDIChannels*>(w)->CancelButton()->click(); }, true, false},
    {"MessageBox", "someQuestion",
     [](frmMain*) {
         QMessageBox box;
         box.setObjectName(QStringLiteral("someQuestion"));
         box.setText(QStringLiteral("?"));
         box.exec();
     },
     [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); }, true, false},
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class StatusUnderModal : public TransferTest,
                         public ::testing::WithParamInterface<std::tuple<LineCase, ModalCase>> {};

}  // namespace

TEST_P(StatusUnderModal, ALineWaitsForTheModalWindowToClose)
{
    const auto& [line, modal] = GetParam();
    g::MIDIinDevice = g::MIDIoutDevice = 0;   // no receive poll
    line.start();
    ASSERT_FALSE(frmStatus::isShown());

    bool inside = false;
    ModalAnswerer answerer([&](QWidget* w) {
        if (w->objectName() != QLatin1String(modal.window))
            return dismissModal(w);
        if (!w->isActiveWindow())
            return;   // a later poll, once its activation is done
        inside = true;
        line.bringLine(main);
        EXPECT_TRUE(frmStatus::frmStatus_()->txtStatus()->toPlainText().contains(QString::fromUtf8(line.line)))
            << frmStatus::frmStatus_()->txtStatus()->toPlainText().toStdString();
        EXPECT_FALSE(frmStatus::isShown());
        EXPECT_TRUE(frmStatus::isDue());
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        modal.leave(w);
    });
    modal.open(main);
    ASSERT_TRUE(inside);
    QCoreApplication::processEvents();

    const bool shownAfter = modal.shownAfter || (modal.endsATransfer && line.transferRuns);
    EXPECT_EQ(frmStatus::isShown(), shownAfter);
    EXPECT_FALSE(frmStatus::isDue());
    EXPECT_TRUE(frmStatus::frmStatus_()->txtStatus()->toPlainText().contains(QString::fromUtf8(line.line)));
    if (!shownAfter) {
        // The next showing shows it.
        frmStatus::showStatus();
        EXPECT_TRUE(frmStatus::isShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, StatusUnderModal, ::testing::Combine(::testing::ValuesIn(kLines),
                                                                      ::testing::ValuesIn(kModals)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Under" +
                                    std::get<1>(info.param).name;
                         });

// The success display of a read that ends while a modal window is up begins
// only once the window shows: its line is not hidden unseen.
TEST_F(TransferTest, ASuccessDisplayWaitsForTheModalWindowToClose)
{
    g::organOperation = g::LoadFromDevice;
    g::state = g::Finished;
    frmStatus::showStatus();
    frmStatus::hideStatus();
    ModalAnswerer answerer([&](QWidget* w) {
        if (w->objectName() != QLatin1String("someQuestion"))
            return dismissModal(w);
        frmStatus::showStatus();
        for (int i = 0; i < 40; ++i)
            main->Timer1_Action();
        EXPECT_EQ(g::state, g::SuccessShown);
        EXPECT_TRUE(frmStatus::isDue());
        static_cast<QMessageBox*>(w)->accept();
    });
    QMessageBox box;
    box.setObjectName(QStringLiteral("someQuestion"));
    box.exec();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frmStatus::isShown());
    EXPECT_TRUE(frmStatus::statusText().endsWith(QStringLiteral("Configuration data successfully loaded from ZUL!")));
    for (int i = 0; i < 10; ++i)
        main->Timer1_Action();
    EXPECT_TRUE(frmStatus::isShown());
    for (int i = 0; i < 20; ++i)
        main->Timer1_Action();
    EXPECT_FALSE(frmStatus::isShown());
}
