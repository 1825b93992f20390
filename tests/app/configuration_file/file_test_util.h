#pragma once
// The file commands on the real main window, offscreen: the dialogs answered
// through the seam with a path in a temporary folder (or cancelled), the
// periodic task stepped by hand, and what the user sees put into words.

#include "app/configuration_file.h"
#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/periodic_task.h"
#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "support/answered_file_dialogs.h"
#include "support/config_file_blocks.h"
#include "support/qstring_print.h"
#include "ui/main_window/frmMain.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace configurationFile {
inline void PrintTo(Dialog kind, std::ostream* os)
{
    *os << (kind == Dialog::Save ? "the save dialog" : "the open dialog");
}
}  // namespace configurationFile

namespace filetest {

namespace g = modMcuGlobals;
namespace cf = configurationFile;

// The transfer state a file command may change.
struct TransferState {
    std::int32_t state = g::state;
    std::int32_t organOperation = g::organOperation;
    std::int32_t currentKeyboard = g::currentKeyboard;
    std::int32_t numKeyboards = g::numKeyboards;
    std::int32_t heldKeyboards = g::heldKeyboards;

    bool operator==(const TransferState&) const = default;
};

inline void PrintTo(const TransferState& t, std::ostream* os)
{
    *os << "state " << t.state << ", operation " << t.organOperation << ", current " << t.currentKeyboard
        << ", keyboards " << t.numKeyboards << ", held " << t.heldKeyboards;
}

class ConfigFile : public ::testing::Test, protected zultest::AnsweredFileDialogs {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // As in a run, the start-up window (which holds the outgoing queue) is
        // there and hidden before the main window takes commands.
        frmChoice::frmChoice_()->hide();
        w = frmMain::frmMain_();
        // The tests step the periodic task themselves.
        w->Timer1()->stop();
        modSysex::init_TVQ();
        answerFileDialogs();
    }

    void TearDown() override { restoreFileDialogs(); }

    // Writes the blocks as a file and loads it; the success display is then
    // run to its end, as the user would see it.
    void loadBlocks(const std::vector<std::string>& blocks, const QString& name = QStringLiteral("before.zul"))
    {
        writeFile(name, zultest::fileOf(blocks));
        loadFrom(name);
        ASSERT_EQ(g::state, g::Finished);
        tick(25);
        ASSERT_EQ(g::state, g::SuccessShown);
    }

    void tick(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            w->Timer1_Action();
    }

    // Everything of the keyboard rows, the piston buttons and the labels that
    // a load may change, one line per control.
    QStringList shownRows() const
    {
        QStringList out;
        auto shown = [](const QWidget* c) { return c->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"); };
        auto lit = [](const BevelButton* b) { return b->hasBackColor() ? QStringLiteral("lit") : QStringLiteral("unlit"); };
        for (int r = 0; r < frmMain::kRows; ++r) {
            out << QStringLiteral("row %1: picture %2, label %3 \"%4\", strip24 %5, strip20 %6")
                       .arg(r)
                       .arg(shown(w->picKeyboard(r)), shown(w->lblKeyboards(r)), w->lblKeyboards(r)->text(),
                            shown(w->recPistons(r)), shown(w->recPistons20(r)));
        }
        for (int i = 0; i < frmMain::kRows * frmMain::kPistons24; ++i)
            out << QStringLiteral("cmdPiston %1: %2 %3 \"%4\"")
                       .arg(i)
                       .arg(shown(w->cmdPiston(i)), lit(w->cmdPiston(i)),
                            w->cmdPiston(i)->toolTip());
        for (int i = 0; i < frmMain::kRows * frmMain::kPistons20; ++i)
            out << QStringLiteral("cmdPiston20 %1: %2 %3 \"%4\"")
                       .arg(i)
                       .arg(shown(w->cmdPiston20(i)), lit(w->cmdPiston20(i)),
                            w->cmdPiston20(i)->toolTip());
        out << QStringLiteral("source %1 \"%2\"").arg(shown(w->lblLoadSource()), w->lblLoadSource()->text());
        out << QStringLiteral("instructions %1 %2").arg(shown(w->lblInstructions()), shown(w->shaInstructions()));
        return out;
    }

    // Everything a file command that fails or is cancelled must leave alone.
    struct Everything {
        zultest::ModelSnapshot model;
        TransferState transfer;
        QStringList rows;
    };
    Everything everything() const { return {zultest::ModelSnapshot{}, TransferState{}, shownRows()}; }
    void expectUnchanged(const Everything& before) const
    {
        EXPECT_TRUE(before.model == zultest::ModelSnapshot{});
        EXPECT_EQ(TransferState{}, before.transfer);
        EXPECT_EQ(shownRows(), before.rows);
    }

    frmMain* w = nullptr;
};

}  // namespace filetest
