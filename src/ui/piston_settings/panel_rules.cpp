// What the window does while the user chooses: the function panel of the
// chosen group, the BRAMBEL sub-choice rule and the check box rules.

#include "model/modMcuGlobals.h"
#include "ui/piston_settings/frmPiston.h"

void frmPiston::cboFunction_Change()
{
    const std::int32_t g = cboFunction_->currentIndex();
    for (std::int32_t h = 0; h <= 14; ++h)
        shaInstructions(h)->setVisible(false);

    // The window grows or shrinks at its bottom edge; its place stays.
    const bool bankSelect = g == 9;
    setFixedSize(kWidth, bankSelect ? kBankSelectHeight : kHeight);
    const int buttonTop = bankSelect ? kBankSelectButtonTop : kButtonTop;
    cmdOK_->move(cmdOK_->x(), buttonTop);
    cmdCancel_->move(cmdCancel_->x(), buttonTop);

    if (g >= 1 && g <= 14) {
        RoundRectangle* panel = shaInstructions(g);
        panel->move(shaInstructions(0)->pos());
        panel->setVisible(true);
    }
}

void frmPiston::cboType_Change(std::int32_t g)
{
    if (g == 14)
        examineBrambelFunction(cboType(14)->currentIndex());
}

void frmPiston::examineBrambelFunction(std::int32_t c)
{
    using namespace modMcuGlobals;
    const std::vector<std::int32_t>& lists = functionTypes2[14];
    // A controller can hold a CASE code without a row; it loads no list.
    if (c < 0 || static_cast<std::size_t>(c) >= lists.size())
        return;
    if (!notFirstTime_) {
        lastmenutype_ = 19;
        notFirstTime_ = true;
    }
    const std::int32_t n = lists[static_cast<std::size_t>(c)];
    if (n >= 1 && n < 19 && n != lastmenutype_) {
        lastmenutype_ = n;
        InitFromArray(cboMidiChannel(14), subMenuChoices[static_cast<std::size_t>(n)]);
    }
}

void frmPiston::cboMidiChannel_Change(std::int32_t)
{
}

void frmPiston::chkBankSel_Action(std::int32_t row)
{
    QCheckBox* box = chkBankSel(row);
    QComboBox* value = cboBankSel(row);
    if (!box || !value)
        return;
    value->setEnabled(box->isChecked());
    // Ticking a program change never leaves it without a program to send.
    if (row == 2 && box->isChecked() && value->currentIndex() < 0)
        value->setCurrentIndex(value->count() - 1);
}

void frmPiston::chkMidiChannel_Action(std::int32_t g)
{
    if (g == 13)
        cboMidiChannel(13)->setEnabled(!chkMidiChannel(13)->isChecked());
}
