// Between the window's controls and the record of the piston being edited:
// restore on every showing, save on "Save".

#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/piston_settings/frmPiston.h"

namespace {

// Selects `row`, or no row when the popup has none there.
void selectRow(QComboBox* menu, std::int64_t row)
{
    menu->setCurrentIndex(row >= 0 && row < menu->count() ? static_cast<int>(row) : -1);
}

// Selects value v of a list that counts down to 1 (the row count minus v),
// or no row when the list does not hold v.
void selectReverse(QComboBox* menu, std::int64_t v)
{
    const int rows = menu->count();
    menu->setCurrentIndex(v >= 1 && v <= rows ? rows - static_cast<int>(v) : -1);
}

}  // namespace

pistonInfo* frmPiston::pistonRecord() const
{
    if (piston_manual < 0 || piston_manual > 4 || piston_index < 0 || piston_index > 23)
        return nullptr;
    return &modMcuGlobals::pistonArray2[static_cast<std::size_t>(piston_manual)]
                                       [static_cast<std::size_t>(piston_index)];
}

void frmPiston::startPanel(std::int32_t g)
{
    const int slot = slotOf(g);
    if (slot < 0)
        return;
    const PanelStart& start = panelStarts_[static_cast<std::size_t>(slot)];
    // Setting a box from code runs no Action; the popups' enabled states are
    // restored with their rows.
    for (const auto& [box, ticked] : start.boxes)
        box->setChecked(ticked);
    for (const PopupStart& p : start.popups) {
        p.popup->setCurrentIndex(p.row);
        p.popup->setEnabled(p.enabled);
    }
}

void frmPiston::restorePistonInfo()
{
    const pistonInfo* r = pistonRecord();
    if (!r)
        return;
    const std::int32_t g = r->functionGroup();
    // A group no row offers (the TQ-480 stop control) shows no panel.
    const bool offered = g >= 0 && g <= 14;
    cboFunction_->setCurrentIndex(offered ? g : -1);

    // The other groups' panels show what the window first showed, never what
    // the edit of an earlier piston, saved or cancelled, left there.
    for (std::int32_t h = 1; h <= 14; ++h)
        if (h != g)
            startPanel(h);

    // Every panel starts from the piston's own channel, so choosing another
    // group never saves a channel that an earlier piston left there. Without
    // one (an unassigned piston as read) the panels offer channel 1: Save
    // writes what they show, and on channel 0 a function is written as none.
    // Panel 0 is never shown and keeps the stored channel, so a piston left
    // unassigned is written back as read.
    const std::int32_t stored = r->midiChannel();
    const std::int32_t offeredChannel = stored >= 1 && stored <= 16 ? stored : 1;
    selectReverse(cboMidiChannel(0), stored);
    for (std::int32_t h = 1; h <= 13; ++h)
        selectReverse(cboMidiChannel(h), offeredChannel);

    if (!offered || g == 0)
        return;
    if (g != 7 && g != 10 && g != 12)
        selectRow(cboType(g), r->functionType());
    if (g == 7 || g == 10 || g == 12)
        selectReverse(cboProgramChange(g), r->programNumber());

    if (g == 9) {
        const bool flags[3] = {r->bankSelMSBFlag, r->bankSelLSBFlag, r->bankSelProgramFlag};
        const std::int64_t values[3] = {std::int64_t{r->bankSelMSB} + 1, std::int64_t{r->bankSelLSB} + 1,
                                        r->programNumber()};
        for (std::int32_t row = 0; row < 3; ++row) {
            chkBankSel(row)->setChecked(flags[row]);
            cboBankSel(row)->setEnabled(flags[row]);
            selectReverse(cboBankSel(row), values[row]);
        }
    }

    if (g == 13) {
        chkMidiChannel(13)->setChecked(r->bankSelProgramFlag);
        chkMidiChannel_Action(13);
    }

    if (g == 14) {
        QComboBox* caseCode = cboType(14);
        selectRow(caseCode, r->functionType());
        // The NUM list must be in place before its row is chosen; a change of
        // the CASE row has loaded it already, an unchanged row has not.
        examineBrambelFunction(r->functionType());
        // A CASE code without a row names no list, so no NUM row either.
        if (caseCode->currentIndex() < 0)
            cboMidiChannel(14)->setCurrentIndex(-1);
        else
            selectRow(cboMidiChannel(14), r->midiChannel());
    }
}

void frmPiston::savePistonInfo()
{
    std::int32_t fg = cboFunction_->currentIndex();
    // A Bank Select that sends nothing is written as no function and reads
    // back as one: it is saved as unassigned, so the record and the button
    // say at once what the controller will hold.
    if (fg == 9 && !chkBankSel(0)->isChecked() && !chkBankSel(1)->isChecked() && !chkBankSel(2)->isChecked())
        fg = 0;
    pistonInfo* r = pistonRecord();
    // Without a chosen group (a stop-control piston as read) the record and
    // its button stay as they are, so the piston is written back as read.
    if (r && fg >= 0 && fg <= 14) {
        // A popup that shows no row leaves its field as stored.
        auto rowOf = [](const QComboBox* menu) { return menu->currentIndex(); };
        r->functionGroup(fg);
        if (const int t = rowOf(cboType(fg)); t >= 0)
            r->functionType(t);
        const int channelRow = rowOf(cboMidiChannel(fg));
        if (channelRow >= 0)
            r->midiChannel(fg == 14 ? channelRow : 16 - channelRow);

        if (fg == 7 || fg == 12 || fg == 10) {
            const int top = fg == 10 ? 127 : 128;
            if (const int row = rowOf(cboProgramChange(fg)); row >= 0)
                r->programNumber(top - row);
        }

        if (fg == 9) {
            r->bankSelMSBFlag = chkBankSel(0)->isChecked();
            if (const int row = rowOf(cboBankSel(0)); row >= 0)
                r->bankSelMSB = 127 - row;
            r->bankSelLSBFlag = chkBankSel(1)->isChecked();
            if (const int row = rowOf(cboBankSel(1)); row >= 0)
                r->bankSelLSB = 127 - row;
            r->bankSelProgramFlag = chkBankSel(2)->isChecked();
            if (const int row = rowOf(cboBankSel(2)); row >= 0)
                r->programNumber(128 - row);
        }

        if (fg == 13)
            r->bankSelProgramFlag = chkMidiChannel(13)->isChecked();

        modSysex::applyPistonButtonRule(piston_manual, piston_index);
    }
    hide();
}
