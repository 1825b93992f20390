// The keyboard settings window's life: the click that opens it, when it
// loads, the panes, the enabling rules of a channel row, "Cancel", Escape,
// Return and "Firmware Version".

#include "app/frmVersion.h"
#include "app/window_test_helpers.h"
#include "keyboard_settings_test_util.h"
#include "ui/main_window/keyboard_rows.h"
#include "support/main_window.h"
#include "support/modal_answer.h"

using namespace kbtest;

namespace {

// Every value a control holds, in one list.
std::vector<int> controlValues(frmMIDIChannels* w)
{
    // Combo indices come first, then check states as 0 or 1, each in findChildren order, so two
    // lists compare equal only when both are taken from the same window.
    std::vector<int> v;
    for (QComboBox* c : w->findChildren<QComboBox*>())
        v.push_back(c->currentIndex());
    for (QCheckBox* c : w->findChildren<QCheckBox*>())
        v.push_back(c->isChecked());
    return v;
}

// Takes every child widget, labels, panes and buttons included, so a change to enabling anywhere
// in the window shows up in the comparison.
std::vector<int> enabledStates(frmMIDIChannels* w)
{
    std::vector<int> v;
    for (QWidget* c : w->findChildren<QWidget*>())
        v.push_back(c->isEnabled());
    return v;
}

// Edits on every pane; none of them is what keyboard 1 of fillModel holds.
void editEveryPane(frmMIDIChannels* w)
{
    w->chkChannel(3)->click();
    w->cboTransposeInput(0)->setCurrentIndex(5);
    w->cboAnalogInput(2)->setCurrentIndex(3);
    w->chkVelocityOff(7)->click();
    w->chkKeyboardConfig(4)->click();
    w->cboArchiveAnalogInput(1)->setCurrentIndex(15);
    // Box 8 is the one the binding tests call lighted pistons, so this edit also reaches bit 0 of
    // ConfigEnable_NEW_EE and not only the combination byte.
    w->chkKeyboardConfig(8)->click();
    w->cboArchiveAnalogInput(4)->setCurrentIndex(2);
}

// The event is delivered straight to the window and synchronously, so the window's activation
// handling runs as if the user had switched back to it, with no window manager involved.
void activate(QWidget* w)
{
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(w, &event);
}

// Answers the version window once it shows modally: notes that it did and
// what it shows, then closes it with its own button.
struct VersionAnswer {
    // Read after the test's click returns; they stay false and empty when the version window never
    // showed.
    bool opened = false;
    bool modal = false;
    QString text;

    // A zero-delay timer fires only once an event loop runs. When the click starts the version
    // window's modal loop, that loop is where it fires, and closing the window ends the loop so
    // the click can return.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            // The accessor would create the window, and the Return tests expect no version window
            // to exist when Firmware Version was not pressed.
            if (!frmVersion::isCreated())
                return;
            frmVersion* v = frmVersion::frmVersion_();
            opened = v->isVisible();
            modal = QApplication::activeModalWidget() == v;
            text = v->txtVersion()->toPlainText();
            v->cmdClose()->click();
        });
    }
};

}  // namespace

// ---- Showing and loading --------------------------------------------------

TEST(KeyboardSettingsShowing, LeftEdgeIsCentredOverTheMainWindowAndTheTopIsKept)
{
    frmMain* main = zultest::openMainWindow();
    // The expected left edge is computed from main->Left(), so the main window is moved to a known
    // place first.
    main->move(100, 40);
    frmMIDIChannels* w = showFor(0);
    // (855 - 598) / 2 loses its half pixel.
    EXPECT_EQ(w->geometry().left(), main->Left() + 128);

    // Dragged elsewhere by the user: the next activation takes the left edge back.
    w->setGeometry(10, 300, w->width(), w->height());
    // After the user's drag to (10, 300), activation moves only the left edge back and leaves the
    // top at 300.
    activate(w);
    EXPECT_EQ(w->geometry().left(), main->Left() + 128);
    EXPECT_EQ(w->geometry().top(), 300);

    w->hide();
    // With the window hidden, the main window moves; the next showing follows the new left edge
    // but keeps the top the user chose.
    main->move(220, 40);
    w->show();
    EXPECT_EQ(w->geometry().left(), main->Left() + 128);
    EXPECT_EQ(w->geometry().top(), 300);
}

TEST(KeyboardSettingsShowing, TitleLabelCountsKeyboardsDownFromTheTop)
{
    struct Case {
        int numKeyboards, division;
        const char* text;
    };
    // The label shows numKeyboards minus the division: for example, 5 keyboards and division 4
    // give 5 - 4 = 1, and division 0 gives #5.
    const Case cases[] = {{5, 0, "Manual #5"}, {5, 4, "Manual #1"}, {3, 0, "Manual #3"}, {3, 2, "Manual #1"},
                          {1, 0, "Manual #1"}};
    for (const Case& c : cases) {
        settings();
        g::numKeyboards = g::heldKeyboards = c.numKeyboards;
        EXPECT_EQ(showFor(c.division)->lblMIDIChannels()->text(), QLatin1String(c.text)) << c.text;
    }
}

TEST(KeyboardSettingsShowing, TitleCountsTheKeyboardsOfTheConsoleHeldNotThoseOfARead)
{
    settings();
    // The title must use heldKeyboards: 5 - 1 gives "Manual #4", whereas the count from the read,
    // 2 - 1, would have given "Manual #1".
    g::heldKeyboards = 5;
    // A read's count reply comes in long before its console does.
    g::numKeyboards = 2;
    EXPECT_EQ(showFor(1)->lblMIDIChannels()->text(), QStringLiteral("Manual #4"));
}

TEST(KeyboardSettingsShowing, FirstShowingLoadsTheKeyboardChosenForIt)
{
    zultest::openMainWindow();
    fillModel();
    g::numKeyboards = g::heldKeyboards = 5;
    // Division 0 is chosen when the accessor makes the window, yet nothing is loaded from it, as
    // the next checks show.
    g::currentDivision = 0;
    // Made through its accessor (as the main window's Escape does) while
    // another keyboard was chosen: nothing is loaded yet.
    frmMIDIChannels* w = frmMIDIChannels::frmMIDIChannels_();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->lblMIDIChannels()->text(), QStringLiteral("Manual #?"));
    for (int n = 0; n < 16; ++n)
        EXPECT_FALSE(w->chkChannel(n)->isChecked()) << n;

    // Showing for division 3 loads that keyboard, so the title becomes 5 - 3 = "Manual #2".
    showFor(3);
    EXPECT_EQ(w->lblMIDIChannels()->text(), QStringLiteral("Manual #2"));
    const std::uint16_t mask = keyboard(3).channels();
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(w->chkChannel(n)->isChecked(), ((mask >> n) & 1) != 0) << n;
        // The key offset row is 127 minus the stored byte, so byte 36 shows as row 91.
        EXPECT_EQ(w->cboTransposeInput(n)->currentIndex(), 127 - g::transposeArray[slot(3, n)]) << n;
    }
    // The archive channel is shown by its own index in the second general popup.
    EXPECT_EQ(w->cboArchiveAnalogInput(1)->currentIndex(), keyboard(3).archiveChannel());
}

TEST(KeyboardSettingsShowing, EveryShowingLoadsTheModelAgain)
{
    settings();
    fillModel();
    frmMIDIChannels* w = showFor(1);
    const std::vector<int> loaded = controlValues(w);
    editEveryPane(w);
    EXPECT_NE(controlValues(w), loaded);
    // Plain hide and show, not showFor, so the reload that restores the loaded values comes from
    // the showing itself.
    w->hide();
    w->show();
    EXPECT_EQ(controlValues(w), loaded);
}

TEST(KeyboardSettingsShowing, LaterActivationsWhileShownKeepUnsavedEdits)
{
    settings();
    fillModel();
    frmMIDIChannels* w = showFor(1);
    editEveryPane(w);
    const std::vector<int> edited = controlValues(w);
    const std::vector<int> enabled = enabledStates(w);
    // Switching to another application and back, and a model that changes
    // meanwhile, leave the edits alone.
    keyboard(1).channels(0);
    g::transposeArray[slot(1, 0)] = 77;
    activate(w);
    activate(w);
    EXPECT_EQ(controlValues(w), edited);
    EXPECT_EQ(enabledStates(w), enabled);
}

TEST(KeyboardSettingsShowing, DismissingTheVersionWindowKeepsUnsavedEdits)
{
    settings();
    fillModel();
    // A ConfigId above 0 makes Firmware Version visible.
    keyboard(2).ConfigId = 10;
    keyboard(2).ProgramNumHi = 3;
    keyboard(2).ProgramNumLo = 12;
    frmMIDIChannels* w = showFor(2);
    // The Firmware Version button sits on pane 1.
    w->tabMidiChannels(1)->click();
    editEveryPane(w);
    const std::vector<int> edited = controlValues(w);

    VersionAnswer answer;
    answer.arm();
    // This is a fallback for a version window left open: after ten seconds it ends the modal loop
    // with code 7, so a failing test cannot hang.
    QTimer::singleShot(10000, [] { frmVersion::frmVersion_()->done(7); });
    // The click returns only after the armed answer has closed the modal version window.
    w->btnVersion()->click();
    EXPECT_TRUE(answer.opened);
    EXPECT_TRUE(answer.modal);
    EXPECT_EQ(answer.text, frmVersion::versionText(keyboard(2)));
    // The version window is hidden, not destroyed, because its accessor still returns it.
    EXPECT_FALSE(frmVersion::frmVersion_()->isVisible());
    activate(w);
    EXPECT_EQ(controlValues(w), edited);
    EXPECT_TRUE(w->isVisible());
}

TEST(KeyboardSettingsShowing, FirmwareVersionButtonShowsOnlyForAKeyboardWithAConfigId)
{
    zultest::openMainWindow();
    // Only ConfigId 0 hides the button; 1, 10 and 255 all show it.
    const int configIds[] = {0, 1, 10, 255};
    for (int id : configIds) {
        keyboard(1).ConfigId = static_cast<std::uint8_t>(id);
        frmMIDIChannels* w = showFor(1);
        // isVisibleTo is taken relative to pane 1, so the check holds whichever pane is on screen.
        EXPECT_EQ(w->btnVersion()->isVisibleTo(w->shaChannels(1)), id > 0) << id;
    }
}

TEST(KeyboardSettingsShowing, AKeyboardWithoutARecordIsNeitherReadNorWritten)
{
    settings();
    fillModel();
    g::numKeyboards = g::heldKeyboards = 5;
    const std::vector<int> model = modelValues();
    // None of these divisions has a keyboard record. The title still subtracts: -1 gives "Manual
    // #6" and 1000 gives "Manual #-995". Saving writes nothing.
    for (int division : {-1, 5, 6, 1000}) {
        SCOPED_TRACE(division);
        frmMIDIChannels* w = showFor(division);
        EXPECT_EQ(w->lblMIDIChannels()->text(), QStringLiteral("Manual #%1").arg(5 - division));
        w->chkChannel(0)->click();
        w->cboAnalogInput(0)->setCurrentIndex(2);
        w->OKButton()->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(modelValues(), model);
    }
}

// ---- Panes ------------------------------------------------------------------

struct PaneCase {
    std::vector<int> clicks;   // tab buttons clicked, in order
    // The one pane expected to be visible and its tab pressed once the clicks are done.
    int shown;
};

// Lets gtest print a case by its clicks in a failure message.
void PrintTo(const PaneCase& c, std::ostream* os)
{
    *os << "clicks";
    for (int i : c.clicks)
        *os << ' ' << i;
}

class KeyboardSettingsPanes : public ::testing::TestWithParam<PaneCase> {};

// Each check runs on a fresh showing for division 0, so no clicks at all leave pane 0 shown.
TEST_P(KeyboardSettingsPanes, ATabButtonShowsItsPaneAloneAndPressed)
{
    frmMIDIChannels* w = showFor(0);
    const std::vector<int> values = controlValues(w);
    for (int i : GetParam().clicks)
        w->tabMidiChannels(i)->click();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->shaChannels(i)->isVisible(), i == GetParam().shown) << i;
        EXPECT_EQ(w->tabMidiChannels(i)->isChecked(), i == GetParam().shown) << i;
        // All three panes share one rectangle and are stacked, so only their visibility tells them
        // apart.
        EXPECT_EQ(w->shaChannels(i)->geometry(), QRect(36, 59, 542, 472)) << i;
    }
    // Switching panes changes no value.
    EXPECT_EQ(controlValues(w), values);
}

// These cases cover repeated clicks on the same tab, which change nothing, and a sequence such as
// 1, 2, 0, where the last click wins.
INSTANTIATE_TEST_SUITE_P(Clicks, KeyboardSettingsPanes,
                         ::testing::Values(PaneCase{{}, 0}, PaneCase{{0}, 0}, PaneCase{{1}, 1}, PaneCase{{2}, 2},
                                           PaneCase{{1, 1}, 1}, PaneCase{{2, 2, 2}, 2}, PaneCase{{2, 1}, 1},
                                           PaneCase{{1, 2, 0}, 0}));

TEST(KeyboardSettingsPaneChoice, AnIndexBeyondTheTabsShowsTheSpecialPane)
{
    frmMIDIChannels* w = showFor(0);
    // An index above the three tabs lands on pane 2, as a click on tab 2 would.
    w->tabMidiChannels_Action(7);
    EXPECT_TRUE(w->shaChannels(2)->isVisible());
    EXPECT_FALSE(w->shaChannels(0)->isVisible());
    EXPECT_TRUE(w->tabMidiChannels(2)->isChecked());
}

TEST(KeyboardSettingsPaneChoice, ThePaneLastShownStaysForTheNextShowingWhileValuesAreReloaded)
{
    settings();
    fillModel();
    frmMIDIChannels* w = showFor(1);
    // The pane choice outlives Cancel and a showing for another keyboard, while the box edited
    // here is reloaded from keyboard 4.
    w->tabMidiChannels(2)->click();
    w->chkKeyboardConfig(0)->click();
    w->CancelButton()->click();
    EXPECT_FALSE(w->isVisible());

    showFor(4);
    EXPECT_TRUE(w->shaChannels(2)->isVisible());
    EXPECT_TRUE(w->tabMidiChannels(2)->isChecked());
    EXPECT_FALSE(w->shaChannels(0)->isVisible());
    // General box 0 shows bit 0 of keyboardConfig, and the fourth general popup shows the low
    // nibble of RX_MIDI_CHANNEL_ID_EE.
    EXPECT_EQ(w->chkKeyboardConfig(0)->isChecked(), (keyboard(4).keyboardConfig() & 1) != 0);
    EXPECT_EQ(w->cboArchiveAnalogInput(3)->currentIndex(), keyboard(4).RX_MIDI_CHANNEL_ID_EE & 15);
}

// ---- Enabling rules ---------------------------------------------------------

struct RowRuleCase {
    bool channelOn;
    int velocity;          // velocityArray byte
    // The expected enabled state of the key offset popup, the On box and the fixed velocity popup
    // on every row.
    bool transposeEnabled, onBoxEnabled, velocityEnabled;
};

void PrintTo(const RowRuleCase& c, std::ostream* os)
{
    *os << "channel " << (c.channelOn ? "on" : "off") << ", velocity byte " << c.velocity;
}

class KeyboardSettingsRowRule : public ::testing::TestWithParam<RowRuleCase> {};

// The rule the cases spell out: the key offset popup and the On box are enabled only while the
// channel is on, and the fixed velocity popup only while the channel is on and the byte is below
// 128. The channel, off-velocity and analog input controls are always enabled.
TEST_P(KeyboardSettingsRowRule, LoadLeavesEveryRowInTheStateOfItsChannelBox)
{
    const RowRuleCase& c = GetParam();
    settings();
    for (int n = 0; n < 16; ++n)
        g::velocityArray[slot(2, n)] = static_cast<std::uint8_t>(c.velocity);
    keyboard(2).channels(c.channelOn ? 0xFFFF : 0);
    frmMIDIChannels* w = showFor(2);
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(w->cboTransposeInput(n)->isEnabled(), c.transposeEnabled);
        EXPECT_EQ(w->chkVelocity(n)->isEnabled(), c.onBoxEnabled);
        EXPECT_EQ(w->cboVelocity(n)->isEnabled(), c.velocityEnabled);
        EXPECT_TRUE(w->chkChannel(n)->isEnabled());
        EXPECT_TRUE(w->chkVelocityOff(n)->isEnabled());
        EXPECT_TRUE(w->cboAnalogInput(n)->isEnabled());
    }
}

// Byte 128 is the first with sensing on, so it disables the fixed velocity popup; byte 0 leaves it
// enabled.
INSTANTIATE_TEST_SUITE_P(States, KeyboardSettingsRowRule,
                         ::testing::Values(RowRuleCase{true, 100, true, true, true},
                                           RowRuleCase{true, 200, true, true, false},
                                           RowRuleCase{false, 100, false, false, false},
                                           RowRuleCase{false, 200, false, false, false},
                                           RowRuleCase{true, 0, true, true, true},
                                           RowRuleCase{true, 128, true, true, false}));

TEST(KeyboardSettingsRules, ChannelBoxAndOnBoxFollowTheUsersClicks)
{
    settings();
    // Byte 200 is at least 128, so the On box loads ticked, as the assertion requires before the
    // clicks.
    g::velocityArray[slot(0, 5)] = 200;
    keyboard(0).channels(1 << 5);
    frmMIDIChannels* w = showFor(0);
    const int n = 5;
    ASSERT_TRUE(w->chkVelocity(n)->isChecked());

    w->chkChannel(n)->click();   // off
    EXPECT_FALSE(w->cboTransposeInput(n)->isEnabled());
    EXPECT_FALSE(w->chkVelocity(n)->isEnabled());
    EXPECT_FALSE(w->cboVelocity(n)->isEnabled());

    // Turning the channel back on restores the state the On box dictates, so the fixed velocity
    // popup stays disabled.
    w->chkChannel(n)->click();   // on again: sensing still on
    EXPECT_TRUE(w->cboTransposeInput(n)->isEnabled());
    EXPECT_TRUE(w->chkVelocity(n)->isEnabled());
    EXPECT_FALSE(w->cboVelocity(n)->isEnabled());

    w->chkVelocity(n)->click();  // sensing off: a fixed velocity applies
    EXPECT_TRUE(w->cboVelocity(n)->isEnabled());
    w->chkVelocity(n)->click();
    EXPECT_FALSE(w->cboVelocity(n)->isEnabled());
}

TEST(KeyboardSettingsRules, ControllerTypeFollowsTheAnalogInputWhetherTheChannelIsOnOrNot)
{
    settings();
    keyboard(0).channels(0x0001);   // row 0 on, row 1 off
    for (int n : {0, 1}) {
        // Expression on with channel 0 shows input row 1; volumeControl 0 shows controller row 1.
        g::shoeArray[slot(0, n)].expressionOn(1);
        g::shoeArray[slot(0, n)].channel(0);
        g::shoeArray[slot(0, n)].volumeControl(0);
    }
    frmMIDIChannels* w = showFor(0);
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(w->cboMidiController(n)->isEnabled());
        w->cboAnalogInput(n)->setCurrentIndex(0);
        EXPECT_FALSE(w->cboMidiController(n)->isEnabled());
        // Disabling the controller popup keeps its chosen row, so it can be saved later.
        EXPECT_EQ(w->cboMidiController(n)->currentIndex(), 1);   // keeps its row
        w->cboAnalogInput(n)->setCurrentIndex(2);
        EXPECT_TRUE(w->cboMidiController(n)->isEnabled());
    }
}

TEST(KeyboardSettingsRules, ControlsWithoutHandlersChangeNoOtherControl)
{
    settings();
    fillModel();
    frmMIDIChannels* w = showFor(1);
    const std::vector<int> enabled = enabledStates(w);
    for (int n = 0; n < 16; ++n) {
        w->cboTransposeInput(n)->setCurrentIndex(n);
        w->cboVelocity(n)->setCurrentIndex(n + 3);
        w->chkVelocityOff(n)->click();
        // Flips the controller between rows 0 and 1.
        w->cboMidiController(n)->setCurrentIndex(1 - w->cboMidiController(n)->currentIndex());
    }
    for (int i = 0; i < 9; ++i)
        w->chkKeyboardConfig(i)->click();
    for (int i = 0; i < 5; ++i)
        w->cboArchiveAnalogInput(i)->setCurrentIndex(3);
    EXPECT_EQ(enabledStates(w), enabled);
}

TEST(KeyboardSettingsRules, RowRuleIgnoresRowsOutsideTheWindow)
{
    frmMIDIChannels* w = showFor(0);
    const std::vector<int> enabled = enabledStates(w);
    // Rows outside 0 to 15 are passed to every row handler, and no control's enabled state may
    // change.
    for (int row : {-1, 16, 1000}) {
        w->showAllBoxes(row, false);
        w->chkChannel_Action(row);
        w->chkVelocity_Action(row);
        w->cboAnalogInput_Change(row);
    }
    EXPECT_EQ(enabledStates(w), enabled);
}

// ---- Leaving the window -----------------------------------------------------

TEST(KeyboardSettingsLeaving, CancelHidesAndWritesNothing)
{
    settings();
    fillModel();
    const std::vector<int> model = modelValues();
    frmMIDIChannels* w = showFor(1);
    const std::vector<int> loaded = controlValues(w);
    editEveryPane(w);
    w->CancelButton()->click();
    EXPECT_FALSE(w->isVisible());
    // Cancel leaves the model untouched, and the next showing shows what was loaded before the
    // edits.
    EXPECT_EQ(modelValues(), model);
    showFor(1);
    EXPECT_EQ(controlValues(w), loaded);
}

TEST(KeyboardSettingsLeaving, EscapeOnAnyPaneHidesAndWritesNothing)
{
    settings();
    fillModel();
    const std::vector<int> model = modelValues();
    for (int pane = 0; pane < 3; ++pane) {
        SCOPED_TRACE(pane);
        frmMIDIChannels* w = showFor(1);
        w->tabMidiChannels(pane)->click();
        editEveryPane(w);
        // The key is sent with ESC, character 27, as its text.
        pressKey(w, Qt::Key_Escape, QString(QChar(27)));
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(modelValues(), model);
    }
}

TEST(KeyboardSettingsLeaving, EscapeReachesTheWindowFromAFocusedControl)
{
    frmMIDIChannels* w = showFor(0);
    // The key goes to the control first, which passes it on.
    pressKey(w->cboTransposeInput(4), Qt::Key_Escape, QString(QChar(27)));
    EXPECT_FALSE(w->isVisible());
}

// The model is filled so that saving by Return or Tab, if it happened, would be seen in
// modelValues.
TEST(KeyboardSettingsLeaving, OtherKeysChangeNothingAndNoKeyCountsAsHandled)
{
    settings();
    fillModel();
    frmMIDIChannels* w = showFor(1);
    const std::vector<int> values = controlValues(w);
    const std::vector<int> model = modelValues();
    pressKey(w, Qt::Key_A, QStringLiteral("a"));
    pressKey(w, Qt::Key_Return, QStringLiteral("\r"));
    pressKey(w, Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(controlValues(w), values);
    EXPECT_EQ(modelValues(), model);
    // Event_KeyDown reports false even for Escape, which still hides the window.
    EXPECT_FALSE(w->Event_KeyDown(QStringLiteral("a")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Event_KeyDown(QString(QChar(27))));
    EXPECT_FALSE(w->isVisible());
}

// Closing acts as Cancel (the settings close tests); the window is kept.
TEST(KeyboardSettingsLeaving, TheCloseCommandHidesItOnly)
{
    frmMIDIChannels* w = showFor(0);
    // close() reports the close as accepted, but after DeferredDelete events are flushed the
    // accessor still hands back the same object, so the window was hidden and not deleted.
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmMIDIChannels::frmMIDIChannels_(), w);
}

struct ReturnCase {
    int pane;
    int configId;
    // Return opens the version window only on pane 1 with ConfigId above 0.
    bool opensVersion;
};

void PrintTo(const ReturnCase& c, std::ostream* os)
{
    *os << "pane " << c.pane << ", ConfigId " << c.configId;
}

class KeyboardSettingsReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(KeyboardSettingsReturn, PressesFirmwareVersionOnlyWhileItAndItsPaneShow)
{
    const ReturnCase& c = GetParam();
    settings();
    fillModel();
    keyboard(1).ConfigId = static_cast<std::uint8_t>(c.configId);
    frmMIDIChannels* w = showFor(1);
    w->tabMidiChannels(c.pane)->click();
    editEveryPane(w);
    const std::vector<int> edited = controlValues(w);

    VersionAnswer answer;
    answer.arm();
    pressKey(w, Qt::Key_Return, QStringLiteral("\r"));
    // If no modal loop was started, this lets the armed zero timer run, so an unopened version
    // window is recorded rather than never checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.opened, c.opensVersion);
    if (!c.opensVersion)
        EXPECT_FALSE(frmVersion::isCreated());
    // Nothing is lost either way.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(controlValues(w), edited);
}

INSTANTIATE_TEST_SUITE_P(Panes, KeyboardSettingsReturn,
                         ::testing::Values(ReturnCase{1, 10, true}, ReturnCase{1, 0, false}, ReturnCase{0, 10, false},
                                           ReturnCase{2, 10, false}));

// ---- The modal path from the main window -------------------------------------

class KeyboardSettingsFromPicture : public ::testing::TestWithParam<int> {};

TEST_P(KeyboardSettingsFromPicture, AClickOnKeyboardPictureOpensItModallyShowingThatKeyboard)
{
    const int r = GetParam();
    frmMain* main = zultest::openMainWindow();
    fillModel();
    g::numKeyboards = g::heldKeyboards = 5;
    // Run for each of the five rows before picKeyboard(r) is placed and clicked.
    for (int row = 0; row < 5; ++row)
        modMcuGlobals::createControls(row, true);
    const std::vector<int> model = modelValues();

    bool modal = false;
    int division = -1;
    QString title;
    std::vector<int> channels, offsets, velocities, onBoxes, inputs, types, offBoxes, general;
    // Runs inside the modal loop that the picture click starts. It records what the window shows
    // and clicks Cancel, which ends that loop so clickAt returns.
    QTimer::singleShot(0, [&] {
        frmMIDIChannels* w = frmMIDIChannels::frmMIDIChannels_();
        modal = QApplication::activeModalWidget() == w;
        division = g::currentDivision;
        title = w->lblMIDIChannels()->text();
        for (int n = 0; n < 16; ++n) {
            channels.push_back(w->chkChannel(n)->isChecked());
            offsets.push_back(w->cboTransposeInput(n)->currentIndex());
            velocities.push_back(w->cboVelocity(n)->currentIndex());
            onBoxes.push_back(w->chkVelocity(n)->isChecked());
            inputs.push_back(w->cboAnalogInput(n)->currentIndex());
            types.push_back(w->cboMidiController(n)->currentIndex());
            offBoxes.push_back(w->chkVelocityOff(n)->isChecked());
        }
        for (int i = 0; i < 9; ++i)
            general.push_back(w->chkKeyboardConfig(i)->isChecked());
        for (int i = 0; i < 5; ++i)
            general.push_back(w->cboArchiveAnalogInput(i)->currentIndex());
        general.push_back(w->btnVersion()->isVisibleTo(w->shaChannels(1)));
        w->CancelButton()->click();
    });
    QTimer::singleShot(10000, [] { frmMIDIChannels::frmMIDIChannels_()->done(7); });
    // The picture's rectangle is mapped into the content widget's coordinates, and the click lands
    // at its centre.
    const QRect picture = testhelp::placeIn(main->picKeyboard(r), main->content());
    testhelp::clickAt(main->content(), picture.center());

    EXPECT_TRUE(modal);
    EXPECT_EQ(division, r);
    EXPECT_EQ(title, QStringLiteral("Manual #%1").arg(5 - r));
    const keyboardInfo& k = keyboard(r);
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        const int t = g::transposeArray[slot(r, n)];
        const int v = g::velocityArray[slot(r, n)];
        const shoeInfo& shoe = g::shoeArray[slot(r, n)];
        EXPECT_EQ(channels[n], (k.channels() >> n) & 1);
        EXPECT_EQ(offsets[n], 127 - t);
        EXPECT_EQ(onBoxes[n], v >= 128);
        // A sensing byte (128 or above) shows row 255 - v and any other shows row 127 - v: for
        // example, 200 gives 55 and 64 gives 63.
        EXPECT_EQ(velocities[n], v >= 128 ? 255 - v : 127 - v);
        // An input that is on shows channel + 1, so channel 2 shows row 3; an input that is off
        // shows row 0.
        EXPECT_EQ(inputs[n], shoe.expressionOn() ? shoe.channel() + 1 : 0);
        EXPECT_EQ(types[n], shoe.volumeControl() ? 0 : 1);
        EXPECT_EQ(offBoxes[n], (k.MidiChOffVel_EE >> n) & 1);
    }
    std::vector<int> expected;
    // The order matches the capture: eight combination bits, box 8 ticked when bit 0 of
    // ConfigEnable_NEW_EE is clear, the five general popups, then the version button.
    for (int i = 0; i < 8; ++i)
        expected.push_back((k.keyboardConfig() >> i) & 1);
    expected.push_back((k.ConfigEnable_NEW_EE & 1) == 0);
    // Archive inputs 0 to 2 show rows 1 to 3; anything above shows row 0.
    expected.push_back(k.archiveInput() <= 2 ? k.archiveInput() + 1 : 0);
    expected.push_back(k.archiveChannel());
    expected.push_back(k.ANALOG_SUSTAIN_EE == 127 ? 0 : k.ANALOG_SUSTAIN_EE & 3);
    expected.push_back(k.RX_MIDI_CHANNEL_ID_EE & 15);
    // Bits 1 and 2 of ConfigEnable_NEW_EE count down from row 3: for example, enable 6 gives 3 - 3
    // = 0 and enable 4 gives 3 - 2 = 1.
    expected.push_back(3 - ((k.ConfigEnable_NEW_EE >> 1) & 3));
    expected.push_back(k.ConfigId > 0);
    EXPECT_EQ(general, expected);

    EXPECT_FALSE(frmMIDIChannels::frmMIDIChannels_()->isVisible());
    // A result of 7 would mean the fallback timer, not Cancel, ended the modal showing.
    EXPECT_NE(frmMIDIChannels::frmMIDIChannels_()->result(), 7);
    EXPECT_EQ(modelValues(), model);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyboardSettingsFromPicture, ::testing::Range(0, 5));

TEST(KeyboardSettingsModal, SaveWritesTheModelAndEndsTheModalShowing)
{
    settings();
    fillModel();
    g::currentDivision = 2;
    frmMIDIChannels* w = frmMIDIChannels::frmMIDIChannels_();
    QTimer::singleShot(0, [w] {
        w->chkChannel(0)->setChecked(true);
        // Row 91 is saved as 127 - 91 = 36, the byte checked below.
        w->cboTransposeInput(0)->setCurrentIndex(91);
        w->OKButton()->click();
    });
    QTimer::singleShot(10000, [w] { w->done(7); });
    w->ShowModal();
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(w->result(), 7);
    EXPECT_EQ(g::transposeArray[slot(2, 0)], 36);
    EXPECT_TRUE(keyboard(2).channels() & 1);
}

// ---- A read's console landing while the window is open --------------------------

namespace {

// Keyboard `to` takes what keyboard `from` holds, as a read that lands puts a
// whole new console into the model.
void land(int to, int from)
{
    // A whole new console lands here: the keyboard record is copied, along with all 16 of its
    // channel slots in the three arrays.
    keyboard(to) = keyboard(from);
    for (int c = 0; c < 16; ++c) {
        g::transposeArray[slot(to, c)] = g::transposeArray[slot(from, c)];
        g::velocityArray[slot(to, c)] = g::velocityArray[slot(from, c)];
        g::shoeArray[slot(to, c)] = g::shoeArray[slot(from, c)];
    }
}

struct LandingCase {
    int division;
    int from;        // the keyboard whose values land on it
    int keyboards;   // of the console that lands
    // The expected result of reloadIfShown while the window is open.
    Reload outcome;
};

// Used as the gtest name, so each division-and-count pair must be unique among the cases.
std::string nameOf(const LandingCase& c)
{
    return "Keyboard" + std::to_string(c.division) + "Of" + std::to_string(c.keyboards);
}

void PrintTo(const LandingCase& c, std::ostream* os)
{
    *os << nameOf(c);
}

}  // namespace

class KeyboardSettingsReload : public ::testing::TestWithParam<LandingCase> {};

TEST_P(KeyboardSettingsReload, WhileOpenShowsTheConsoleThatLandedOrWithoutItsKeyboardIsCancelledDroppingTheEdit)
{
    const LandingCase& c = GetParam();
    settings();
    fillModel();
    g::numKeyboards = g::heldKeyboards = 5;
    g::currentDivision = c.division;
    Reload outcome = Reload::NotShown;
    bool shownAfter = false;
    QString title;
    std::vector<int> shown, enabled, landed;
    zultest::ModalAnswerer answerer(zultest::answering<frmMIDIChannels>([&](frmMIDIChannels* w) {
        editEveryPane(w);
        land(c.division, c.from);
        g::numKeyboards = g::heldKeyboards = c.keyboards;
        // The model is taken after the landing and before the reload. A save after the reload must
        // write back exactly this, so the edits are dropped.
        landed = modelValues();
        // The cases reload only when the division is below the new count: (1, 3), (0, 5) and (3,
        // 4) reload, while (3, 3), (4, 1) and (1, 1) close.
        outcome = frmMIDIChannels::reloadIfShown();
        shownAfter = w->isVisible();
        if (!shownAfter)
            return;
        title = w->lblMIDIChannels()->text();
        shown = controlValues(w);
        enabled = enabledStates(w);
        w->OKButton()->click();
    }));
    frmMIDIChannels::frmMIDIChannels_()->ShowModal();

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(shownAfter, c.outcome == Reload::Reloaded);
    // A save after the reload writes what landed; a cancel writes nothing.
    EXPECT_EQ(modelValues(), landed);
    if (c.outcome != Reload::Reloaded)
        return;
    // For example, division 1 of 3 keyboards gives the title "Manual #2".
    EXPECT_EQ(title, QStringLiteral("Manual #%1").arg(c.keyboards - c.division));
    // What a new showing of the new console shows.
    frmMIDIChannels* w = showFor(c.division);
    EXPECT_EQ(controlValues(w), shown);
    EXPECT_EQ(enabledStates(w), enabled);
}

INSTANTIATE_TEST_SUITE_P(Landings, KeyboardSettingsReload,
                         ::testing::Values(LandingCase{1, 3, 3, Reload::Reloaded}, LandingCase{0, 4, 5, Reload::Reloaded},
                                           LandingCase{3, 0, 4, Reload::Reloaded}, LandingCase{3, 0, 3, Reload::Closed},
                                           LandingCase{4, 1, 1, Reload::Closed}, LandingCase{1, 0, 1, Reload::Closed}),
                         [](const ::testing::TestParamInfo<LandingCase>& info) { return nameOf(info.param); });

TEST(KeyboardSettingsReload, WithoutTheWindowShownNothingIsReloaded)
{
    zultest::openMainWindow();
    fillModel();
    g::numKeyboards = g::heldKeyboards = 5;
    // Before the window exists, the call returns NotShown and does not create it.
    EXPECT_EQ(frmMIDIChannels::reloadIfShown(), Reload::NotShown);
    EXPECT_FALSE(frmMIDIChannels::isCreated());

    frmMIDIChannels* w = showFor(1);
    editEveryPane(w);
    w->CancelButton()->click();
    const std::vector<int> values = controlValues(w);
    const std::vector<int> enabled = enabledStates(w);
    const QString title = w->lblMIDIChannels()->text();
    land(1, 3);
    g::numKeyboards = g::heldKeyboards = 3;
    const std::vector<int> model = modelValues();

    // A hidden window, even with Cancelled edits still in its controls, is left as it was:
    // controls, enabling and title.
    EXPECT_EQ(frmMIDIChannels::reloadIfShown(), Reload::NotShown);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(controlValues(w), values);
    EXPECT_EQ(enabledStates(w), enabled);
    EXPECT_EQ(w->lblMIDIChannels()->text(), title);
    EXPECT_EQ(modelValues(), model);
}

// ---- Changes not yet saved, which a landing drops and says so ---------------------

namespace {

struct ChangeCase {
    const char* name;
    void (*edit)(frmMIDIChannels*);
    // Whether holdsUnsavedChanges should report true after the edit.
    bool held;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Unsaved changes are judged against what was last loaded, not by whether there was any input:
// looking at other panes, or clicking a box twice, leaves nothing held.
const ChangeCase kChanges[] = {
    {"OnlyOpened", [](frmMIDIChannels*) {}, false},
    {"OtherPanesLookedAt",
     [](frmMIDIChannels* w) {
         w->tabMidiChannels(2)->click();
         w->tabMidiChannels(1)->click();
     },
     false},
    {"AChannelBox", [](frmMIDIChannels* w) { w->chkChannel(3)->click(); }, true},
    {"AKeyOffset", [](frmMIDIChannels* w) { w->cboTransposeInput(0)->setCurrentIndex(5); }, true},
    {"AGeneralSetting", [](frmMIDIChannels* w) { w->chkKeyboardConfig(4)->click(); }, true},
    {"ASpecialSetting", [](frmMIDIChannels* w) { w->cboArchiveAnalogInput(4)->setCurrentIndex(2); }, true},
    {"AChannelBoxClickedTwice",
     [](frmMIDIChannels* w) {
         w->chkChannel(3)->click();
         w->chkChannel(3)->click();
     },
     false},
};

class KeyboardSettingsChanges : public ::testing::TestWithParam<ChangeCase> {};

}  // namespace

TEST_P(KeyboardSettingsChanges, AreHeldOnlyWhileShownUnlikeWhatItLastLoaded)
{
    const ChangeCase& c = GetParam();
    settings();
    fillModel();
    g::numKeyboards = g::heldKeyboards = 5;
    frmMIDIChannels* w = showFor(1);
    EXPECT_FALSE(frmMIDIChannels::holdsUnsavedChanges());
    c.edit(w);
    EXPECT_EQ(frmMIDIChannels::holdsUnsavedChanges(), c.held);

    // The reload drops them.
    land(1, 3);
    ASSERT_EQ(frmMIDIChannels::reloadIfShown(), Reload::Reloaded);
    EXPECT_FALSE(frmMIDIChannels::holdsUnsavedChanges());
    // Cancelled, the window keeps the edit in its controls, but holds nothing to drop.
    w->chkChannel(3)->click();
    EXPECT_TRUE(frmMIDIChannels::holdsUnsavedChanges());
    w->CancelButton()->click();
    EXPECT_FALSE(frmMIDIChannels::holdsUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Edits, KeyboardSettingsChanges, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });
