// The piston settings window's design: the window, the controls outside the
// function panels, the sixteen panels and every control on them.

#include "piston_test_util.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

using namespace pistontest;

namespace {

// Searches all descendants of the single piston window by object name, so it also finds controls
// on the panels. It returns null when no object has that name, and callers assert or compare
// against that.
QWidget* control(const QString& name)
{
    return window()->findChild<QWidget*>(name);
}

}  // namespace

TEST(PistonWindowDesign, IsAHiddenFloatingWindowOfItsDesignSize)
{
    // window() opens the main window first and then fetches the piston window without showing it.
    // The window must still be hidden here.
    frmPiston* w = window();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmPiston"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(501, 191));
    // Equal minimum and maximum sizes fix the window at its design size of 501 by 191, so the user
    // cannot resize it.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowTitle().isEmpty());
    // A tool window with no close, minimize, maximize or full-screen hint leaves "Save" and
    // "Cancel" as its only way out. The blue window colour is painted only because
    // autoFillBackground is also set.
    EXPECT_EQ(w->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0x85, 0xBF, 0xFF));
    EXPECT_TRUE(w->autoFillBackground());
}

TEST(PistonWindowDesign, AccessorMakesOneWindowAndNeverShowsIt)
{
    // This calls mainWindow() and not window(), because window() would call the accessor before
    // isCreated() is first checked.
    mainWindow();
    EXPECT_FALSE(frmPiston::isCreated());
    frmPiston* w = frmPiston::frmPiston_();
    EXPECT_TRUE(frmPiston::isCreated());
    // A second call to the accessor must return the same object rather than build another window.
    EXPECT_EQ(frmPiston::frmPiston_(), w);
    EXPECT_FALSE(w->isVisible());
}

// One expected control outside the panels: its object name, its geometry in window coordinates,
// and its text. A null text means the text is not checked, while an empty text must really be
// empty.
struct WindowControl {
    const char* name;
    QRect place;
    const char* text;
    bool visible;   // once the window has opened
};

// txtNote is the only control here that stays hidden once the window has opened. cboFunction has
// no text to compare.
const WindowControl kWindowControls[] = {
    {"lblPiston", {20, 8, 260, 16}, "Thumb piston location:", true},
    {"lblFunction", {20, 28, 278, 18}, "What do you want this piston to do?", true},
    {"cboFunction", {292, 26, 161, 21}, nullptr, true},
    {"txtNote", {296, 49, 181, 18}, "", false},
    {"cmdOK", {168, 154, 76, 26}, "Save", true},
    {"cmdCancel", {256, 154, 76, 26}, "Cancel", true},
};

TEST(PistonWindowDesign, ControlsOutsideThePanelsStandAtTheirDesignPlace)
{
    frmPiston* w = window();
    for (const WindowControl& c : kWindowControls) {
        SCOPED_TRACE(c.name);
        QWidget* widget = control(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr);
        // Each of these controls must be a direct child of the window, which is why its geometry
        // can be compared in window coordinates.
        EXPECT_EQ(widget->parentWidget(), w);
        EXPECT_EQ(widget->geometry(), c.place);
        EXPECT_EQ(widget->isVisibleTo(w), c.visible);
        if (!c.text)
            continue;
        // Text is compared only for a QLabel or a QPushButton. A widget of any other type passes
        // the text check without being examined.
        if (auto* label = qobject_cast<QLabel*>(widget))
            EXPECT_EQ(label->text(), QLatin1String(c.text));
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            EXPECT_EQ(button->text(), QLatin1String(c.text));
    }
    // The named accessors must return the very objects that the name search finds, not copies or
    // other widgets with the same name.
    EXPECT_EQ(w->lblPiston(), control(QStringLiteral("lblPiston")));
    EXPECT_EQ(w->lblFunction(), control(QStringLiteral("lblFunction")));
    EXPECT_EQ(w->cboFunction(), control(QStringLiteral("cboFunction")));
    EXPECT_EQ(w->txtNote(), control(QStringLiteral("txtNote")));
    EXPECT_EQ(w->cmdOK(), control(QStringLiteral("cmdOK")));
    EXPECT_EQ(w->cmdCancel(), control(QStringLiteral("cmdCancel")));
}

TEST(PistonWindowDesign, HeadingNoteAndButtonsHaveTheirLook)
{
    frmPiston* w = window();
    const QFont heading = w->lblPiston()->font();
    EXPECT_TRUE(heading.bold());
    EXPECT_TRUE(heading.underline());
    EXPECT_EQ(heading.pixelSize(), 13);
    EXPECT_TRUE(w->txtNote()->font().italic());
    EXPECT_EQ(w->txtNote()->palette().color(QPalette::WindowText), QColor(0x2A, 0x53, 0xA3));
    EXPECT_FALSE(w->lblFunction()->font().bold());
    // Both buttons take no keyboard focus, cannot be checked, have no background colour of their
    // own, and are neither default nor auto-default.
    for (BevelButton* b : {w->cmdOK(), w->cmdCancel()}) {
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b->isCheckable());
        EXPECT_FALSE(b->hasBackColor());
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
}

// One function panel: its group number g, its design position in window coordinates, and its
// height. Every panel is 461 wide.
struct PanelDesign {
    int g;
    QPoint at;
    int height;
};

// There are sixteen panels, for groups 0 to 14 and 99. Panel 9 is taller, at 148, because it
// carries the three bank-select rows. Only panel 0 has a design place inside the window's area.
const PanelDesign kPanels[] = {
    {0, {20, 69}, 73},   {1, {0, 209}, 73},   {2, {0, 285}, 73},   {3, {0, 361}, 73},
    {4, {0, 437}, 73},   {5, {0, 513}, 73},   {6, {519, 209}, 73}, {7, {519, 285}, 73},
    {8, {519, 361}, 73}, {9, {519, 437}, 148}, {10, {0, 676}, 73}, {11, {0, 755}, 73},
    {12, {0, 833}, 73},  {13, {0, 919}, 73},  {14, {519, 909}, 73}, {99, {0, 597}, 73},
};

TEST(PistonWindowDesign, PanelsAreGreenRoundedRectanglesMadeAwayFromTheWindow)
{
    frmPiston* w = window();
    for (const PanelDesign& p : kPanels) {
        SCOPED_TRACE(p.g);
        // shaInstructions takes the group number, so group 99 is reached as index 99 and not as a
        // sixteenth slot.
        RoundRectangle* panel = w->shaInstructions(p.g);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), QStringLiteral("shaInstructions_%1").arg(p.g));
        EXPECT_EQ(panel->parentWidget(), w);
        EXPECT_EQ(panel->size(), QSize(461, p.height));
        EXPECT_EQ(panel->fillColor(), QColor(0xCC, 0xFF, 0x99));
        EXPECT_EQ(panel->borderColor(), QColor(Qt::black));
        EXPECT_EQ(panel->borderWidth(), 1);
        EXPECT_EQ(panel->ovalWidth(), 8);
        EXPECT_EQ(panel->ovalHeight(), 8);
        // Opening chose "BRAMBEL Piston", which brought panel 14 to panel 0's place.
        if (p.g == 14) {
            EXPECT_EQ(panel->pos(), QPoint(20, 69));
            EXPECT_TRUE(panel->isVisibleTo(w));
            continue;
        }
        EXPECT_EQ(panel->pos(), p.at);
        EXPECT_FALSE(panel->isVisibleTo(w));
        // Every hidden panel other than panel 0 lies wholly outside the window's 501 by 191
        // rectangle. Panel 0 is the one that overlaps it.
        if (p.g != 0)
            EXPECT_FALSE(QRect(0, 0, 501, 191).intersects(panel->geometry()));
    }
}

TEST(PistonWindowDesign, ArraysHaveExactlyTheirMembers)
{
    frmPiston* w = window();
    // members probes indices from -2 to 120 and keeps those for which the accessor returns
    // non-null. This checks exactly which indices exist, and also that negative and out-of-range
    // indices give null instead of a control.
    auto members = [](auto accessor) {
        std::vector<int> found;
        for (int i = -2; i <= 120; ++i)
            if (accessor(i))
                found.push_back(i);
        return found;
    };
    // The expected groups are 0 to 14 plus 99, the same sixteen that kPanels lists.
    std::vector<int> groups;
    for (int g = 0; g <= 14; ++g)
        groups.push_back(g);
    groups.push_back(99);
    EXPECT_EQ(members([w](int i) { return w->shaInstructions(i); }), groups);
    EXPECT_EQ(members([w](int i) { return w->lblType(i); }), groups);
    EXPECT_EQ(members([w](int i) { return w->cboType(i); }), groups);
    EXPECT_EQ(members([w](int i) { return w->lblMidiChannel(i); }), groups);
    EXPECT_EQ(members([w](int i) { return w->cboMidiChannel(i); }), groups);
    // Only groups 7, 10 and 12 have a number popup. The bank-select arrays are indexed by row 0 to
    // 2 rather than by group, and those rows sit on panel 9.
    EXPECT_EQ(members([w](int i) { return w->cboProgramChange(i); }), (std::vector<int>{7, 10, 12}));
    EXPECT_EQ(members([w](int i) { return w->lblBankSel(i); }), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(members([w](int i) { return w->chkBankSel(i); }), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(members([w](int i) { return w->cboBankSel(i); }), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(members([w](int i) { return w->chkMidiChannel(i); }), std::vector<int>{13});
    EXPECT_EQ(members([w](int i) { return w->lblMidiChannel2(i); }), std::vector<int>{13});
    EXPECT_EQ(members([w](int i) { return w->cboType2(i); }), std::vector<int>{99});
}

// One control on a function panel: its array and index, the panel it lies
// on, its place relative to that panel, its text, and whether it shows while
// its panel shows (once the window has opened) and is enabled.
struct PanelControl {
    QString name;
    int panel;
    QRect place;
    QString text;
    bool visible;
    bool enabled;
};

QString nameOf(const char* array, int index)
{
    // For example, ("lblType", 3) gives "lblType_3", the object-name form that each panel control
    // carries.
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

// Every channel label uses this question except panel 14's "NUM =" and panel 99's shorter label.
const QString kChannelQuestion = QStringLiteral("On which MIDI Channel?");

// A question with a type popup, then the channel row.
std::vector<PanelControl> arrangementA(int g, const char* question, int width, bool typeShown)
{
    // Group 11 is a statement with no channel choice, so its channel row is hidden, and its
    // channel popup sits at y 40 rather than 39. Group 6's question alone starts at y 16.
    const bool statement = g == 11;
    // typeShown is false for groups 5, 6 and 11, whose questions state the function instead of
    // offering a type.
    return {
        {nameOf("lblType", g), g, {18, g == 6 ? 16 : 15, width, 18}, QLatin1String(question), true, true},
        {nameOf("cboType", g), g, {272, 14, 161, 21}, {}, typeShown, true},
        {nameOf("lblMidiChannel", g), g, {18, 40, 247, 18}, kChannelQuestion, !statement, true},
        {nameOf("cboMidiChannel", g), g, {272, statement ? 40 : 39, 161, 21}, {}, !statement, true},
    };
}

// A question with a number popup, the channel row and a hidden type popup.
std::vector<PanelControl> arrangementB(int g, const char* question, int width, QRect type)
{
    // In this arrangement the hidden type popup is squeezed against the panel's right edge. Each
    // of groups 7, 10 and 12 gives it its own rectangle.
    return {
        {nameOf("lblType", g), g, {18, 15, width, 18}, QLatin1String(question), true, true},
        {nameOf("cboProgramChange", g), g, {272, 14, 161, 21}, {}, true, true},
        {nameOf("lblMidiChannel", g), g, {18, 40, 247, 18}, kChannelQuestion, true, true},
        {nameOf("cboMidiChannel", g), g, {272, 39, 161, 21}, {}, true, true},
        {nameOf("cboType", g), g, type, {}, false, true},
    };
}

std::vector<PanelControl> panelControls()
{
    // The expected controls of all sixteen panels, gathered into one list. Order does not matter,
    // but the total must match the panels' real child count.
    std::vector<PanelControl> all;
    auto add = [&all](const std::vector<PanelControl>& some) { all.insert(all.end(), some.begin(), some.end()); };
    add(arrangementA(0, "This one isn't being used -- for unassigned", 247, true));
    add(arrangementA(1, "What type of Ahlborn Coupler?", 238, true));
    add(arrangementA(2, "What type of Ahlborn Tremulant?", 238, true));
    add(arrangementA(3, "What type of Ahlborn Cancel?", 238, true));
    add(arrangementA(4, "Which Ahlborn General?", 173, true));
    add(arrangementA(5, "You have chosen an Ahlborn SET function...", 411, false));
    add(arrangementA(6, "You have chosen an Ahlborn SFZ function...", 411, false));
    add(arrangementB(7, "Which Program Change number?", 242, {437, 37, 24, 21}));
    add(arrangementA(8, "What type of SCPOP function?", 238, true));
    add(arrangementB(10, "TQ-480 Tremulant value?", 415, {439, 37, 22, 21}));
    add(arrangementA(11, "You have chosen a TQ-480 Cancel function...", 415, false));
    add(arrangementB(12, "Which Note number?", 220, {441, 37, 20, 21}));
    // Panel 9 holds the three bank-select rows, each with a label, a check box and a popup. The
    // program row's popup starts disabled, and its channel popup sits further right than on other
    // panels.
    add({
        {nameOf("lblType", 9), 9, {18, 15, 433, 18}, QStringLiteral("You have chosen to send a Bank Select message..."), true, true},
        {nameOf("lblBankSel", 0), 9, {18, 40, 247, 21}, QStringLiteral("Send Bank Select MSB (0-127)?"), true, true},
        {nameOf("chkBankSel", 0), 9, {272, 39, 20, 21}, {}, true, true},
        {nameOf("cboBankSel", 0), 9, {293, 39, 140, 21}, {}, true, true},
        {nameOf("lblBankSel", 1), 9, {18, 65, 219, 21}, QStringLiteral("Send Bank Select LSB (0-127)?"), true, true},
        {nameOf("chkBankSel", 1), 9, {272, 64, 18, 21}, {}, true, true},
        {nameOf("cboBankSel", 1), 9, {293, 64, 140, 21}, {}, true, true},
        {nameOf("lblBankSel", 2), 9, {18, 90, 242, 21}, QStringLiteral("Include a Program Change message?"), true, true},
        {nameOf("chkBankSel", 2), 9, {272, 89, 18, 21}, {}, true, true},
        {nameOf("cboBankSel", 2), 9, {293, 89, 140, 21}, {}, true, false},
        {nameOf("lblMidiChannel", 9), 9, {18, 115, 168, 18}, kChannelQuestion, true, true},
        {nameOf("cboMidiChannel", 9), 9, {293, 114, 140, 21}, {}, true, true},
        {nameOf("cboType", 9), 9, {437, 112, 22, 21}, {}, false, true},
    });
    // On panel 13 a check box and the label "All" share the channel row with a narrower channel
    // popup. Its type popup is both hidden and disabled.
    add({
        {nameOf("lblType", 13), 13, {18, 15, 411, 18}, QStringLiteral("You have chosen to send a MIDI All Notes Off message..."), true, true},
        {nameOf("lblMidiChannel", 13), 13, {18, 40, 247, 18}, kChannelQuestion, true, true},
        {nameOf("chkMidiChannel", 13), 13, {272, 39, 20, 21}, {}, true, true},
        {nameOf("lblMidiChannel2", 13), 13, {293, 40, 52, 18}, QStringLiteral("All"), true, true},
        {nameOf("cboMidiChannel", 13), 13, {327, 39, 106, 21}, {}, true, true},
        {nameOf("cboType", 13), 13, {410, 13, 23, 21}, {}, false, false},
    });
    // Panel 14's CASE popup starts at x 188, inside the 415-wide question label, so the two
    // overlap. The NUM label stands right-shifted just before its popup.
    add({
        {nameOf("lblType", 14), 14, {18, 15, 415, 18}, QStringLiteral("BRAMBEL function?  CASE ="), true, true},
        {nameOf("cboType", 14), 14, {188, 14, 245, 21}, {}, true, true},
        {nameOf("lblMidiChannel", 14), 14, {142, 40, 48, 18}, QStringLiteral("NUM ="), true, true},
        {nameOf("cboMidiChannel", 14), 14, {188, 39, 245, 21}, {}, true, true},
    });
    // Panel 99 has two type popups side by side, cboType and cboType2, each 100 wide.
    add({
        {nameOf("lblType", 99), 99, {18, 15, 238, 18}, QStringLiteral("TQ-480 Stop Control:"), true, true},
        {nameOf("cboType", 99), 99, {232, 15, 100, 21}, {}, true, true},
        {nameOf("cboType2", 99), 99, {333, 15, 100, 21}, {}, true, true},
        {nameOf("lblMidiChannel", 99), 99, {18, 40, 167, 18}, kChannelQuestion, true, true},
        {nameOf("cboMidiChannel", 99), 99, {232, 39, 201, 21}, {}, true, true},
    });
    return all;
}

TEST(PistonWindowDesign, EveryPanelControlLiesOnItsPanelAtItsDesignOffset)
{
    frmPiston* w = window();
    const std::vector<PanelControl> table = panelControls();
    for (const PanelControl& c : table) {
        SCOPED_TRACE(c.name.toStdString());
        QWidget* widget = control(c.name);
        ASSERT_NE(widget, nullptr);
        RoundRectangle* panel = w->shaInstructions(c.panel);
        // The parent must be the panel, so the geometry is relative to the panel, and
        // isVisibleTo(panel) ignores whether the panel itself is shown.
        EXPECT_EQ(widget->parentWidget(), panel);
        EXPECT_EQ(widget->geometry(), c.place);
        EXPECT_EQ(widget->isVisibleTo(panel), c.visible);
        EXPECT_EQ(widget->isEnabled(), c.enabled);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), c.text);
            EXPECT_FALSE(label->autoFillBackground());
            // Labels must not fill their background, so the green panel shows through, and must be
            // left-aligned.
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            EXPECT_TRUE(box->text().isEmpty());
    }
    // Every control on a panel is in the table.
    int onPanels = 0;
    // Only direct widget children of the panels are counted. Since each table entry was found
    // above with the right parent, an equal count means no panel has an unlisted control.
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99})
        onPanels += static_cast<int>(w->shaInstructions(g)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    EXPECT_EQ(onPanels, static_cast<int>(table.size()));
}

TEST(PistonWindowDesign, AccessorsReachTheControlsByArrayAndIndex)
{
    frmPiston* w = window();
    // For each group the indexed accessors must return the same objects as the "array_index"
    // names.
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99}) {
        EXPECT_EQ(w->lblType(g), control(nameOf("lblType", g)));
        EXPECT_EQ(w->cboType(g), control(nameOf("cboType", g)));
        EXPECT_EQ(w->lblMidiChannel(g), control(nameOf("lblMidiChannel", g)));
        EXPECT_EQ(w->cboMidiChannel(g), control(nameOf("cboMidiChannel", g)));
    }
    for (int g : {7, 10, 12})
        EXPECT_EQ(w->cboProgramChange(g), control(nameOf("cboProgramChange", g)));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(w->lblBankSel(r), control(nameOf("lblBankSel", r)));
        EXPECT_EQ(w->chkBankSel(r), control(nameOf("chkBankSel", r)));
        EXPECT_EQ(w->cboBankSel(r), control(nameOf("cboBankSel", r)));
    }
    EXPECT_EQ(w->chkMidiChannel(13), control(nameOf("chkMidiChannel", 13)));
    EXPECT_EQ(w->lblMidiChannel2(13), control(nameOf("lblMidiChannel2", 13)));
    EXPECT_EQ(w->cboType2(99), control(nameOf("cboType2", 99)));
}

TEST(PistonWindowDesign, OnlyTheSfzStatementCanBeSelected)
{
    frmPiston* w = window();
    // This search covers every label in the window, including those on the panels. Only the SFZ
    // statement may be selectable by mouse.
    for (QLabel* label : w->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        const bool selectable = label->textInteractionFlags() & Qt::TextSelectableByMouse;
        EXPECT_EQ(selectable, label == w->lblType(6));
    }
    EXPECT_TRUE(w->lblType(6)->wordWrap());
}

TEST(PistonWindowDesign, ControlsMadeLaterLieAboveThoseMadeEarlier)
{
    frmPiston* w = window();
    // The CASE popup overlaps the end of its question.
    const QList<QObject*> panel14 = w->shaInstructions(14)->children();
    // Qt paints later siblings over earlier ones, and children() lists them in creation order.
    // Making the CASE popup after its question keeps the popup on top where they overlap.
    EXPECT_LT(panel14.indexOf(w->lblType(14)), panel14.indexOf(w->cboType(14)));
    // Panel 1 comes before the function popup and the buttons, panel 0 last.
    const QList<QObject*> all = w->children();
    // Only pairwise positions in the window's child list are checked, not a full ordering of all
    // children.
    EXPECT_LT(all.indexOf(w->shaInstructions(1)), all.indexOf(w->cboFunction()));
    EXPECT_LT(all.indexOf(w->cmdOK()), all.indexOf(w->shaInstructions(2)));
    EXPECT_LT(all.indexOf(w->shaInstructions(14)), all.indexOf(w->lblPiston()));
    EXPECT_LT(all.indexOf(w->lblPiston()), all.indexOf(w->shaInstructions(0)));
    EXPECT_LT(all.indexOf(w->shaInstructions(0)), all.indexOf(w->shaInstructions(13)));
}
