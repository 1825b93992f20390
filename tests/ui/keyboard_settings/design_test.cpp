// The keyboard settings window's design: frame, panes, tab buttons, the 16
// channel rows and the general and special panes, as the window shows them
// once it has opened; the order the controls are made in; the popup rows.

#include "app/window_test_helpers.h"
#include "keyboard_settings_test_util.h"

#include <QFont>
#include <QGroupBox>

#include <set>

using kbtest::settings;

namespace {

// Looks a widget up by object name anywhere under the settings window, not only among its direct
// children, and returns nullptr when no widget has that name, which is why callers assert non-null
// before using it.
QWidget* control(const QString& name)
{
    return settings()->findChild<QWidget*>(name);
}

// Builds the object name of one array element as the name, an underscore and the index, e.g.
// ("chkChannel", 3) gives "chkChannel_3"; the same names serve both for lookups and for the
// expected creation order.
QString rowName(const char* array, int index)
{
    return QLatin1String(array) + QLatin1Char('_') + QString::number(index);
}

// Window coordinates as shown, whatever the parent.
QRect placeOf(const QWidget* w)
{
    return testhelp::placeIn(w, settings());
}

// Reads text only from labels and buttons of any kind, check boxes included; combo boxes, group
// boxes, panes and every other widget give an empty string, so a design row without text expects
// empty here.
QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QString();
}

// One expected control outside the channel rows: the object name of its direct parent, not of the
// window; bold is compared only when the row has text, and multiline is compared with word wrap
// only when the control is a label.
struct Designed {
    const char* name;
    const char* parent;
    QRect at;            // window coordinates, as shown after the window opened
    const char* text;    // nullptr: a control without text
    bool bold;
    bool multiline;      // labels only
};

// Outside the channel rows: frame, panes, tab buttons, pane headers, and the
// general and special panes.
const Designed kDesign[] = {
    {"lblMIDIChannels", "frmMIDIChannels", {36, 7, 206, 16}, "Manual #?", true, true},
    {"OKButton", "frmMIDIChannels", {217, 543, 76, 26}, "Save", false, false},
    {"CancelButton", "frmMIDIChannels", {305, 543, 76, 26}, "Cancel", false, false},
    {"shaChannels_0", "frmMIDIChannels", {36, 59, 542, 472}, nullptr, false, false},
    {"shaChannels_1", "frmMIDIChannels", {36, 59, 542, 472}, nullptr, false, false},
    {"shaChannels_2", "frmMIDIChannels", {36, 59, 542, 472}, nullptr, false, false},
    {"tabMidiChannels_0", "frmMIDIChannels", {36, 41, 179, 19}, "MIDI Channel Settings", true, false},
    {"tabMidiChannels_1", "frmMIDIChannels", {217, 41, 179, 19}, "General Settings", true, false},
    {"tabMidiChannels_2", "frmMIDIChannels", {399, 41, 179, 19}, "Special Settings", true, false},

    {"lblInstructions1", "shaChannels_0", {52, 82, 526, 18},
     "You can choose the key offset, velocity, and analog input for each channel", false, true},
    {"lblInstructions11", "shaChannels_0", {70, 112, 485, 18},
     "#      Key Offset            On   Velocity       Off            Analog Input     +      Controller Type\r", true,
     true},

    {"GroupBox1", "shaChannels_1", {52, 104, 445, 193}, nullptr, false, false},
    {"chkKeyboardConfig_1", "GroupBox1", {72, 128, 419, 23}, "Enable Set MIDI Channels via (P1+A#5+C#1)", false,
     false},
    {"chkKeyboardConfig_2", "GroupBox1", {72, 149, 419, 23}, "Enable Clear MIDI Channels via (P1+A#5+D#1)", false,
     false},
    {"chkKeyboardConfig_3", "GroupBox1", {72, 170, 419, 23}, "Enable Set Default Channel Velocity via (P1+A#5+F#1)",
     false, false},
    {"chkKeyboardConfig_4", "GroupBox1", {72, 191, 419, 23},
     "Enable Velocity Sensing On via (P1+A#5+G#1), Off via (P1+A#5+A#1)", false, false},
    {"chkKeyboardConfig_5", "GroupBox1", {72, 212, 419, 23}, "Enable Volume Setup via (P1+A#5+C#2)", false, false},
    {"chkKeyboardConfig_6", "GroupBox1", {72, 233, 419, 23}, "Enable Expression Setup via (P1+A#5+D#2)", false,
     false},
    {"chkKeyboardConfig_7", "GroupBox1", {72, 254, 419, 23},
     "Enable Transposition (Setting Middle C) via (P1+A#5+F#2+key)", false, false},
    {"lblInstructions12", "shaChannels_1", {52, 82, 445, 18}, "These settings apply to this entire keyboard...", false,
     true},
    {"GroupBox2", "shaChannels_1", {52, 297, 445, 94}, nullptr, false, false},
    {"cboArchiveAnalogInput_0", "GroupBox2", {297, 325, 170, 21}, nullptr, false, false},
    {"StaticText2", "GroupBox2", {72, 327, 211, 18}, "Use with which Analog Input?", false, false},
    {"StaticText1", "GroupBox2", {74, 353, 247, 18}, "On which MIDI channel?", false, false},
    {"cboArchiveAnalogInput_1", "GroupBox2", {297, 350, 170, 21}, nullptr, false, false},
    {"lblInstructions1213", "shaChannels_1", {70, 303, 445, 18}, "Ahlborn Archive Crescendo", true, true},
    {"GroupBox4", "shaChannels_1", {52, 390, 445, 85}, nullptr, false, false},
    {"cboArchiveAnalogInput_2", "GroupBox4", {297, 431, 170, 21}, nullptr, false, false},
    {"StaticText21", "GroupBox4", {72, 433, 211, 18}, "Analog Input 3 used as...", false, false},
    {"lblInstructions12131", "shaChannels_1", {70, 403, 445, 18}, "Analog Input 3 Assignment", true, true},
    {"btnVersion", "shaChannels_1", {70, 487, 100, 22}, "Firmware Version", false, false},
    {"lblInstructions1212", "shaChannels_1", {70, 110, 445, 18}, "Enable Piston+Key Combinations", true, true},

    {"GroupBox3", "shaChannels_2", {52, 102, 445, 105}, nullptr, false, false},
    {"chkKeyboardConfig_8", "GroupBox3", {66, 159, 419, 23},
     "Enable Lighted Pistons (On: P1+A#5+F#3, Off: P1+A#5+G#3)", false, false},
    {"lblInstructions121", "shaChannels_2", {52, 82, 445, 18}, "These settings apply to this entire keyboard...",
     false, true},
    {"lblInstructions1211", "shaChannels_2", {69, 110, 445, 18}, "Enable Lights", true, true},
    {"chkKeyboardConfig_0", "shaChannels_2", {66, 132, 419, 23},
     "Enable/Disable Indicator Lights (On: P1+A#5+F#5, Off: P1+A#5+G#5)", false, false},
    {"GroupBox5", "shaChannels_2", {52, 216, 445, 91}, nullptr, false, false},
    {"lblIntructions121311", "GroupBox5", {70, 233, 445, 18}, "Lighted Pistons Configuration", true, false},
    {"StaticText2111", "GroupBox5", {72, 261, 211, 18}, "Incoming MIDI Channel", false, false},
    {"cboArchiveAnalogInput_3", "GroupBox5", {297, 259, 170, 21}, nullptr, false, false},
    {"GroupBox6", "shaChannels_2", {52, 320, 445, 150}, nullptr, false, false},
    {"StaticText21111", "GroupBox6", {72, 365, 211, 18}, "KeySense On-Off", false, false},
    {"cboArchiveAnalogInput_4", "GroupBox6", {297, 363, 170, 21}, nullptr, false, false},
    {"StaticText2111111", "GroupBox6", {72, 395, 220, 18}, "Lower (P1+A#5+F#4)", false, false},
    {"StaticText21111111", "GroupBox6", {72, 410, 220, 18}, "Upper-Lower (P1+A#5+G#4)", false, false},
    {"StaticText211111111", "GroupBox6", {72, 425, 220, 18}, "Upper (P1+A#5+A#4)", false, false},
    {"StaticText211111", "GroupBox6", {72, 440, 270, 18}, "Normal (Lower-Upper or Velocity) (P1+A#5+C#5)", false,
     false},
    {"lblIntructions1213111", "shaChannels_2", {70, 338, 445, 18}, "KeySensing Configuration", true, false},
};

// One column of the channel rows: left and width are the same in all 16 rows, the top is that
// row's entry in kRowTops plus topShift, and the height is 21 in every column.
struct Column {
    const char* name;
    int left;
    int width;
    int topShift;   // against the row's Top
};

// Seven columns times 16 rows give 112 controls; only the channel check box is shifted, one pixel
// up, so its row 0 place is QRect(48, 132, 42, 21).
const Column kColumns[] = {
    {"chkChannel", 48, 42, -1},       {"cboTransposeInput", 94, 80, 0}, {"chkVelocity", 191, 18, 0},
    {"cboVelocity", 211, 62, 0},      {"chkVelocityOff", 285, 18, 0},   {"cboAnalogInput", 332, 95, 0},
    {"cboMidiController", 446, 110, 0},
};

// Top of each channel row in window coordinates, indexed by row number; the steps are 24 pixels
// apart except the first, which is 25 (133 to 158).
const int kRowTops[16] = {133, 158, 182, 206, 230, 254, 278, 302, 326, 350, 374, 398, 422, 446, 470, 494};

// The whole order in which the window makes its controls.
QStringList creationOrder()
{
    // The general pane (shaChannels_1) and its first group are made before the channel pane
    // (shaChannels_0); the list must hold no duplicate name, since the order test asserts that its
    // set of names is as long as the list.
    QStringList order = {"lblMIDIChannels", "OKButton", "CancelButton", "shaChannels_1", "GroupBox1"};
    // Only chkKeyboardConfig_1 to _7 are made here; _0 and _8 come much later, with the special
    // pane.
    for (int i = 1; i <= 7; ++i)
        order << rowName("chkKeyboardConfig", i);
    // After the general pane's controls, the channel pane is made with only rows 0 and 1 of the
    // combo and velocity columns, interleaved with the column header label.
    order << "lblInstructions12" << "GroupBox2" << "cboArchiveAnalogInput_0" << "StaticText2" << "StaticText1"
          << "cboArchiveAnalogInput_1" << "lblInstructions1213" << "GroupBox4" << "cboArchiveAnalogInput_2"
          << "StaticText21" << "lblInstructions12131" << "btnVersion" << "shaChannels_0" << "cboTransposeInput_0"
          << "cboTransposeInput_1" << "lblInstructions11" << "chkVelocity_0" << "chkVelocity_1" << "cboVelocity_0"
          << "cboVelocity_1" << "cboAnalogInput_0" << "cboMidiController_0" << "cboMidiController_1"
          << "cboAnalogInput_1";
    // Rows 2 to 10 each add five controls in this column order; rows 11 to 15 use a different
    // order, and the test compares the exact sequence, so swapping these loops or their column
    // lists makes it fail.
    for (int n = 2; n <= 10; ++n)
        for (const char* c : {"cboMidiController", "cboAnalogInput", "cboVelocity", "chkVelocity", "cboTransposeInput"})
            order << rowName(c, n);
    for (int n = 11; n <= 15; ++n)
        for (const char* c : {"chkVelocity", "cboAnalogInput", "cboVelocity", "cboMidiController", "cboTransposeInput"})
            order << rowName(c, n);
    order << "lblInstructions1";
    // All 16 channel check boxes are made after every combo box, and all 16 off-velocity check
    // boxes after them, not row by row.
    for (int n = 0; n < 16; ++n)
        order << rowName("chkChannel", n);
    for (int n = 0; n < 16; ++n)
        order << rowName("chkVelocityOff", n);
    // Tabs 0 and 1 come before the special pane and tab 2 comes last; lblInstructions1212 belongs
    // to the general pane but is made here, which puts it last among that pane's children.
    order << "tabMidiChannels_0" << "tabMidiChannels_1" << "shaChannels_2" << "GroupBox3" << "chkKeyboardConfig_8"
          << "lblInstructions121" << "lblInstructions1212" << "lblInstructions1211" << "chkKeyboardConfig_0"
          << "GroupBox5" << "lblIntructions121311" << "StaticText2111" << "cboArchiveAnalogInput_3" << "GroupBox6"
          << "StaticText21111" << "cboArchiveAnalogInput_4" << "StaticText2111111" << "StaticText21111111"
          << "StaticText211111111" << "StaticText211111" << "lblIntructions1213111" << "tabMidiChannels_2";
    // 161 names in all: the 49 rows of kDesign plus the 112 channel-row controls, each exactly
    // once.
    return order;
}

// Collects a popup's entries in index order; a popup with no entries gives an empty list.
QStringList rowTexts(QComboBox* menu)
{
    QStringList texts;
    for (int i = 0; i < menu->count(); ++i)
        texts << menu->itemText(i);
    return texts;
}

}  // namespace

TEST(KeyboardSettingsFrame, HasItsSizeFrameAndColour)
{
    frmMIDIChannels* w = settings();
    // Minimum equal to maximum fixes the size, and the tool window type with none of the title-bar
    // button hints leaves the frame without close, minimise, maximise or full-screen buttons.
    EXPECT_EQ(w->size(), QSize(598, 579));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());   // not resizable
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowFullscreenButtonHint));
    EXPECT_TRUE(w->autoFillBackground());
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0x85, 0xBF, 0xFF));
}

TEST(KeyboardSettingsFrame, AccessorMakesOneHiddenWindow)
{
    // The accessor must give back a window that is not yet shown, and the static accessor must
    // return the same pointer, so every test here works on a single instance.
    frmMIDIChannels* w = settings();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmMIDIChannels::isCreated());
    EXPECT_EQ(frmMIDIChannels::frmMIDIChannels_(), w);
    // Not loaded yet: the title label keeps its design text.
    EXPECT_EQ(w->lblMIDIChannels()->text(), QStringLiteral("Manual #?"));
}

TEST(KeyboardSettingsFrame, EveryControlFollowsTheDesignTable)
{
    // Each design row is checked for its direct parent, place, enabled state, text, font, label
    // settings, empty group box title, unchecked check box and own visibility; an ASSERT failure
    // stops the whole test at the first missing control, not just that row.
    frmMIDIChannels* w = settings();
    for (const Designed& d : kDesign) {
        SCOPED_TRACE(d.name);
        QWidget* c = control(QLatin1String(d.name));
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->parentWidget(), nullptr);
        EXPECT_EQ(c->parentWidget()->objectName(), QLatin1String(d.parent));
        EXPECT_EQ(placeOf(c), d.at);
        EXPECT_TRUE(c->isEnabled());
        // A row without text needs empty text, which textOf gives for any non-label, non-button
        // control, so a label listed without text must really show none.
        if (d.text)
            EXPECT_EQ(textOf(c), QString::fromLatin1(d.text));
        else
            EXPECT_TRUE(textOf(c).isEmpty());
        // Bold is compared only for rows with text, but italic is ruled out for every control,
        // text or not.
        if (d.text)
            EXPECT_EQ(c->font().bold(), d.bold);
        EXPECT_FALSE(c->font().italic());
        if (auto* label = qobject_cast<QLabel*>(c)) {
            EXPECT_EQ(label->wordWrap(), d.multiline);
            EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
            EXPECT_FALSE(label->autoFillBackground());
            EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
        if (auto* box = qobject_cast<QGroupBox*>(c))
            EXPECT_TRUE(box->title().isEmpty());
        if (auto* check = qobject_cast<QCheckBox*>(c))
            EXPECT_FALSE(check->isChecked());
        // Every control is shown on its parent except "Firmware Version" and
        // the two panes the window hides as it opens.
        const QString name = QLatin1String(d.name);
        // isVisibleTo(parent) tests the control's own hidden flag, so controls on the hidden panes
        // still count as visible to their pane; only these three names are hidden themselves.
        const bool hidden = name == QLatin1String("btnVersion") || name == QLatin1String("shaChannels_1") ||
                            name == QLatin1String("shaChannels_2");
        EXPECT_EQ(c->isVisibleTo(c->parentWidget()), !hidden);
    }
    EXPECT_EQ(w->btnVersion(), control(QStringLiteral("btnVersion")));
}

TEST(KeyboardSettingsFrame, TitleLabelIsThirteenPixelVerdanaBoldAndUnderlined)
{
    // The title is the one control with its own font; every other design row with text must match
    // the system font's pixel size and carry no underline, while rows without text are skipped.
    const QFont f = settings()->lblMIDIChannels()->font();
    EXPECT_EQ(f.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(f.pixelSize(), 13);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
    // Every other text is the system font at its one size.
    const int systemSize = controls::systemFont().pixelSize();
    for (const Designed& d : kDesign) {
        if (!d.text || QLatin1String(d.name) == QLatin1String("lblMIDIChannels"))
            continue;
        EXPECT_EQ(control(QLatin1String(d.name))->font().pixelSize(), systemSize) << d.name;
        EXPECT_FALSE(control(QLatin1String(d.name))->font().underline()) << d.name;
    }
}

TEST(KeyboardSettingsFrame, ColumnHeaderKeepsItsBlanksAndEndsInOneCarriageReturn)
{
    // The header must hold exactly one carriage return, and it must be the last character.
    const QString header = settings()->lblInstructions11()->text();
    EXPECT_EQ(header.count(QChar(0x0D)), 1);
    EXPECT_TRUE(header.endsWith(QChar(0x0D)));
    // Runs of blanks from the left.
    QList<int> runs;
    int run = 0;
    // A run of blanks is recorded only when a non-blank follows it, so the closing carriage return
    // lets the last run count; e.g. "#" followed by six blanks and then "Key" records 6 as the
    // first run.
    for (QChar c : header) {
        if (c == QLatin1Char(' ')) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    EXPECT_EQ(runs, QList<int>({6, 1, 12, 3, 7, 12, 1, 5, 6, 1}));
}

TEST(KeyboardSettingsFrame, ChannelRowsStandInTheirColumns)
{
    // Every row control must be a direct child of the channel pane, placed from its column and
    // kRowTops; e.g. cboVelocity in row 15 is expected at QRect(211, 494, 62, 21).
    frmMIDIChannels* w = settings();
    for (int n = 0; n < 16; ++n) {
        for (const Column& col : kColumns) {
            SCOPED_TRACE(testing::Message() << col.name << " row " << n);
            QWidget* c = control(rowName(col.name, n));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->parentWidget(), w->shaChannels(0));
            EXPECT_EQ(placeOf(c), QRect(col.left, kRowTops[n] + col.topShift, col.width, 21));
            EXPECT_TRUE(c->isVisibleTo(w->shaChannels(0)));
        }
        // Channel check boxes are numbered from 1, so row 0 shows "1" and row 15 shows "16", in
        // bold; the two velocity check boxes have no text.
        EXPECT_EQ(w->chkChannel(n)->text(), QString::number(n + 1));
        EXPECT_TRUE(w->chkChannel(n)->font().bold());
        EXPECT_TRUE(w->chkVelocity(n)->text().isEmpty());
        EXPECT_TRUE(w->chkVelocityOff(n)->text().isEmpty());
    }
}

TEST(KeyboardSettingsFrame, AccessorsReachEveryElementAndNothingOutsideTheArrays)
{
    frmMIDIChannels* w = settings();
    // Row accessors take 0 to 15, chkKeyboardConfig 0 to 8, cboArchiveAnalogInput 0 to 4, and the
    // panes and tabs 0 to 2, each matching the widget of the same name.
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(w->chkChannel(n), control(rowName("chkChannel", n)));
        EXPECT_EQ(w->cboTransposeInput(n), control(rowName("cboTransposeInput", n)));
        EXPECT_EQ(w->chkVelocity(n), control(rowName("chkVelocity", n)));
        EXPECT_EQ(w->cboVelocity(n), control(rowName("cboVelocity", n)));
        EXPECT_EQ(w->chkVelocityOff(n), control(rowName("chkVelocityOff", n)));
        EXPECT_EQ(w->cboAnalogInput(n), control(rowName("cboAnalogInput", n)));
        EXPECT_EQ(w->cboMidiController(n), control(rowName("cboMidiController", n)));
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w->chkKeyboardConfig(i), control(rowName("chkKeyboardConfig", i)));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->cboArchiveAnalogInput(i), control(rowName("cboArchiveAnalogInput", i)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->shaChannels(i), control(rowName("shaChannels", i)));
        EXPECT_EQ(w->tabMidiChannels(i), control(rowName("tabMidiChannels", i)));
    }
    // Any index outside an array, negative or past its end, must give nullptr rather than another
    // element.
    for (int outside : {-1, 16, 1000, -1000}) {
        EXPECT_EQ(w->chkChannel(outside), nullptr);
        EXPECT_EQ(w->cboTransposeInput(outside), nullptr);
        EXPECT_EQ(w->chkVelocity(outside), nullptr);
        EXPECT_EQ(w->cboVelocity(outside), nullptr);
        EXPECT_EQ(w->chkVelocityOff(outside), nullptr);
        EXPECT_EQ(w->cboAnalogInput(outside), nullptr);
        EXPECT_EQ(w->cboMidiController(outside), nullptr);
    }
    EXPECT_EQ(w->chkKeyboardConfig(9), nullptr);
    EXPECT_EQ(w->cboArchiveAnalogInput(5), nullptr);
    EXPECT_EQ(w->shaChannels(3), nullptr);
    EXPECT_EQ(w->tabMidiChannels(-1), nullptr);
}

TEST(KeyboardSettingsFrame, ControlsAreMadeOnceInTheDesignOrder)
{
    // The focus chain holds every widget of the window in the order made.
    frmMIDIChannels* w = settings();
    // Walking the focus chain from the window until it comes back round to the window lists the
    // widgets in the order made; names not in the expected list, such as widgets inside the
    // controls, are skipped, and findChildren then proves each name exists only once.
    const QStringList expected = creationOrder();
    const std::set<QString> names(expected.begin(), expected.end());
    ASSERT_EQ(names.size(), static_cast<std::size_t>(expected.size()));
    QStringList made;
    for (QWidget* c = w->nextInFocusChain(); c != w; c = c->nextInFocusChain())
        if (names.count(c->objectName()) != 0)
            made << c->objectName();
    EXPECT_EQ(made, expected);
    for (const QString& name : expected)
        EXPECT_EQ(w->findChildren<QWidget*>(name).size(), 1) << name.toStdString();
}

TEST(KeyboardSettingsFrame, LaterControlsLieAboveEarlierOnes)
{
    frmMIDIChannels* w = settings();
    // A parent's children list keeps the order they were added, and a later sibling paints over an
    // earlier one, so each tab button must follow its pane to stay visible where they overlap.
    const QObjectList& top = w->children();
    // The tab buttons overlap the panes' top row.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(top.indexOf(w->tabMidiChannels(i)), top.indexOf(w->shaChannels(i))) << i;
    // The heading made with the special pane lies above everything on the general pane.
    const QObjectList& general = w->shaChannels(1)->children();
    // lblInstructions1212 must be the general pane's last child, since it is made with the special
    // pane after everything else on the general pane.
    EXPECT_EQ(general.indexOf(w->lblInstructions1212()), general.size() - 1);
}

TEST(KeyboardSettingsFrame, ButtonsAreMomentaryAndTakeNoFocus)
{
    frmMIDIChannels* w = settings();
    // The Save, Cancel and tab buttons must neither take focus nor act as default buttons, and
    // have no back colour set; only Save and Cancel are also required not to be checkable.
    for (BevelButton* b : {w->OKButton(), w->CancelButton(), w->tabMidiChannels(0), w->tabMidiChannels(1),
                           w->tabMidiChannels(2)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
        EXPECT_FALSE(b->hasBackColor());
    }
    EXPECT_FALSE(w->OKButton()->isCheckable());
    EXPECT_FALSE(w->CancelButton()->isCheckable());
    // "Firmware Version" is the window's default button, hidden or not.
    EXPECT_TRUE(w->btnVersion()->isDefault());
}

TEST(KeyboardSettingsFrame, PanesAreGreenWithABlackBorder)
{
    frmMIDIChannels* w = settings();
    // All three panes share one fill colour, a one-pixel black border and zero oval width and
    // height.
    for (int i = 0; i < 3; ++i) {
        RoundRectangle* pane = w->shaChannels(i);
        EXPECT_EQ(pane->fillColor(), QColor(0xCC, 0xFF, 0x99)) << i;
        EXPECT_EQ(pane->borderWidth(), 1) << i;
        EXPECT_EQ(pane->borderColor(), QColor(Qt::black)) << i;
        EXPECT_EQ(pane->ovalWidth(), 0) << i;
        EXPECT_EQ(pane->ovalHeight(), 0) << i;
    }
}

TEST(KeyboardSettingsOpen, ShowsOnlyTheChannelPaneWithItsTabPressed)
{
    frmMIDIChannels* w = settings();
    // After opening, only the channel pane is shown within the window, and only its tab is
    // checked.
    EXPECT_TRUE(w->shaChannels(0)->isVisibleTo(w));
    EXPECT_FALSE(w->shaChannels(1)->isVisibleTo(w));
    EXPECT_FALSE(w->shaChannels(2)->isVisibleTo(w));
    EXPECT_TRUE(w->tabMidiChannels(0)->isChecked());
    EXPECT_FALSE(w->tabMidiChannels(1)->isChecked());
    EXPECT_FALSE(w->tabMidiChannels(2)->isChecked());
}

TEST(KeyboardSettingsOpen, FillsEveryPopupWithItsRows)
{
    frmMIDIChannels* w = settings();
    // Offsets run from +91 down to -36, 128 entries, with a plus sign only above zero; an entry's
    // index is 91 minus its value, so "0" is at 91 and "-36" at 127.
    QStringList offsets;
    for (int v = 91; v >= -36; --v)
        offsets << (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v);
    QStringList velocities;
    // Velocities run from 127 down to 1, so index 126 is "1".
    for (int v = 127; v >= 1; --v)
        velocities << QString::number(v);
    QStringList channels;
    for (int v = 1; v <= 16; ++v)
        channels << QString::number(v);
    ASSERT_EQ(offsets.size(), 128);
    EXPECT_EQ(offsets[0], QStringLiteral("+91"));
    EXPECT_EQ(offsets[91], QStringLiteral("0"));
    EXPECT_EQ(offsets[127], QStringLiteral("-36"));

    // Each channel row starts with offset index 127 ("-36"), velocity index 126 ("1"), analog
    // input "Disabled" and controller type "Volume (7)".
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(rowTexts(w->cboTransposeInput(n)), offsets);
        EXPECT_EQ(rowTexts(w->cboVelocity(n)), velocities);
        EXPECT_EQ(rowTexts(w->cboAnalogInput(n)), QStringList({"Disabled", "Input 1", "Input 2", "Input 3"}));
        EXPECT_EQ(rowTexts(w->cboMidiController(n)), QStringList({"Volume (7)", "Expression (11)"}));
        EXPECT_EQ(w->cboTransposeInput(n)->currentIndex(), 127);
        EXPECT_EQ(w->cboVelocity(n)->currentIndex(), 126);
        EXPECT_EQ(w->cboAnalogInput(n)->currentIndex(), 0);
        EXPECT_EQ(w->cboMidiController(n)->currentIndex(), 0);
        // "Disabled" leaves the controller type without use.
        EXPECT_FALSE(w->cboMidiController(n)->isEnabled());
        EXPECT_TRUE(w->cboAnalogInput(n)->isEnabled());
    }
    // Of the five general and special popups, the second and fourth list channels 1 to 16, and
    // every one of them starts at index 0.
    EXPECT_EQ(rowTexts(w->cboArchiveAnalogInput(0)), QStringList({"Disabled", "Input 1", "Input 2", "Input 3"}));
    EXPECT_EQ(rowTexts(w->cboArchiveAnalogInput(1)), channels);
    EXPECT_EQ(rowTexts(w->cboArchiveAnalogInput(2)),
              QStringList({"Analog Input", "Damper Pedal", "Sostenuto", "Soft Pedal"}));
    EXPECT_EQ(rowTexts(w->cboArchiveAnalogInput(3)), channels);
    EXPECT_EQ(rowTexts(w->cboArchiveAnalogInput(4)),
              QStringList({"Normal", "Upper-Upper", "Lower-Lower", "Upper-Lower"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->cboArchiveAnalogInput(i)->currentIndex(), 0) << i;
}
