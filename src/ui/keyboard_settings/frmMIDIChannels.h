#pragma once
// The keyboard settings window: the 16 MIDI channels, the general and the
// special settings of the keyboard being edited (modMcuGlobals::currentDivision),
// on three panes behind three tab buttons. "Save" writes the controls into
// the console model; nothing is sent. Created once, hidden, never closed.

#include "app/Controls.h"
#include "ui/settings_reload.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class frmMIDIChannels : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 598;
    static constexpr int kHeight = 579;
    static constexpr int kRows = 16;

    // The one window, created hidden on first use (its Open step runs then);
    // it is loaded from the model each time it is shown.
    static frmMIDIChannels* frmMIDIChannels_();
    // True once the window exists; never creates it.
    static bool isCreated();
    // While shown, after the console under it changed: reloads it from the
    // model as opening does, or cancels it when the console has no keyboard
    // currentDivision. Either way its unsaved edits are dropped.
    static Reload reloadIfShown();
    // While shown: whether its controls differ from what it last loaded,
    // changes that a Save would write and a reload drops.
    static bool holdsUnsavedChanges();

    // Shows the window modally; returns once "Save", "Cancel" or Escape hid it.
    void ShowModal();

    // Control accessors; null for an index without an element.
    QLabel* lblMIDIChannels() const { return lblMIDIChannels_; }
    BevelButton* OKButton() const { return OKButton_; }
    BevelButton* CancelButton() const { return CancelButton_; }
    RoundRectangle* shaChannels(std::int32_t index) const;            // 0 channel, 1 general, 2 special pane
    QGroupBox* GroupBox1() const { return GroupBox1_; }
    QCheckBox* chkKeyboardConfig(std::int32_t index) const;           // 0 to 8
    QLabel* lblInstructions12() const { return lblInstructions12_; }
    QGroupBox* GroupBox2() const { return GroupBox2_; }
    QComboBox* cboArchiveAnalogInput(std::int32_t index) const;       // 0 to 4
    QLabel* StaticText2() const { return StaticText2_; }
    QLabel* StaticText1() const { return StaticText1_; }
    QLabel* lblInstructions1213() const { return lblInstructions1213_; }
    QGroupBox* GroupBox4() const { return GroupBox4_; }
    QLabel* StaticText21() const { return StaticText21_; }
    QLabel* lblInstructions12131() const { return lblInstructions12131_; }
    QPushButton* btnVersion() const { return btnVersion_; }
    QComboBox* cboTransposeInput(std::int32_t row) const;
    QLabel* lblInstructions11() const { return lblInstructions11_; }
    QCheckBox* chkVelocity(std::int32_t row) const;
    QComboBox* cboVelocity(std::int32_t row) const;
    QComboBox* cboAnalogInput(std::int32_t row) const;
    QComboBox* cboMidiController(std::int32_t row) const;
    QLabel* lblInstructions1() const { return lblInstructions1_; }
    QCheckBox* chkChannel(std::int32_t row) const;
    QCheckBox* chkVelocityOff(std::int32_t row) const;
    BevelButton* tabMidiChannels(std::int32_t index) const;           // 0 to 2
    QGroupBox* GroupBox3() const { return GroupBox3_; }
    QLabel* lblInstructions121() const { return lblInstructions121_; }
    QLabel* lblInstructions1212() const { return lblInstructions1212_; }
    QLabel* lblInstructions1211() const { return lblInstructions1211_; }
    QGroupBox* GroupBox5() const { return GroupBox5_; }
    QLabel* lblIntructions121311() const { return lblIntructions121311_; }
    QLabel* StaticText2111() const { return StaticText2111_; }
    QGroupBox* GroupBox6() const { return GroupBox6_; }
    QLabel* StaticText21111() const { return StaticText21111_; }
    QLabel* StaticText2111111() const { return StaticText2111111_; }
    QLabel* StaticText21111111() const { return StaticText21111111_; }
    QLabel* StaticText211111111() const { return StaticText211111111_; }
    QLabel* StaticText211111() const { return StaticText211111_; }
    QLabel* lblIntructions1213111() const { return lblIntructions1213111_; }

    // Handlers; a control array's handler gets the index of the member.
    void OKButton_Action();
    void CancelButton_Action();
    void btnVersion_Action();
    void chkVelocity_Action(std::int32_t row);
    void cboAnalogInput_Change(std::int32_t row);
    void chkChannel_Action(std::int32_t row);
    void tabMidiChannels_Action(std::int32_t index);
    void Event_Activate();
    // key: the key as a one-character text; no key is ever reported as handled.
    bool Event_KeyDown(const QString& key);
    void Event_Open();
    void cancelEvent();

    // Enabling rule of channel row `row` (0 to 15); other rows are ignored.
    void showAllBoxes(std::int32_t row, bool on);

    // The model binding (binding.cpp).
    void restoreKeyboardInfo();
    void saveKeyboardInfo();
    void loadAllBoxes(std::int32_t row);

    // Escape's platform path may not hide it: Escape goes through Event_KeyDown.
    void reject() override {}

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // It has no close box, but a window manager may give it one all the
    // same, or close it otherwise: that is Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    frmMIDIChannels();
    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();
    void CreateControls2();
    void CreateControls3();
    void CreateControls4();
    void CreateControls5();

    // Frame (frmMIDIChannels.cpp).
    void makeLblMIDIChannels();
    void makeOKButton();
    void makeCancelButton();
    void makeShaChannels(int index);
    void makeTabMidiChannels(int index);

    // Channel pane (channel_pane.cpp).
    void makeLblInstructions1();
    void makeLblInstructions11();
    void makeCboTransposeInput(int row);
    void makeChkVelocity(int row);
    void makeCboVelocity(int row);
    void makeCboAnalogInput(int row);
    void makeCboMidiController(int row);
    void makeChkChannel(int row);
    void makeChkVelocityOff(int row);
    // Makes the controls of channel row `row` in the order of `columns`:
    // T key offset, O "On" box, V velocity, A analog input, M controller type.
    void makeRowColumns(int row, const char* columns);

    // General pane (general_pane.cpp) and special pane (lights_sensing_pane.cpp).
    void makeGeneralPane();
    void makeLblInstructions1212();
    void makeSpecialPaneUpToGroupBox5();
    void makeSpecialPaneRest();

    // Loads the controls from the model, the first activation after a showing.
    void loadFromModel();
    // The left edge over the main window; the top edge is never set.
    void placeOverMainWindow();

    QLabel* lblMIDIChannels_ = nullptr;
    BevelButton* OKButton_ = nullptr;
    BevelButton* CancelButton_ = nullptr;
    std::array<RoundRectangle*, 3> shaChannels_{};
    QGroupBox* GroupBox1_ = nullptr;
    std::array<QCheckBox*, 9> chkKeyboardConfig_{};
    QLabel* lblInstructions12_ = nullptr;
    QGroupBox* GroupBox2_ = nullptr;
    std::array<QComboBox*, 5> cboArchiveAnalogInput_{};
    QLabel* StaticText2_ = nullptr;
    QLabel* StaticText1_ = nullptr;
    QLabel* lblInstructions1213_ = nullptr;
    QGroupBox* GroupBox4_ = nullptr;
    QLabel* StaticText21_ = nullptr;
    QLabel* lblInstructions12131_ = nullptr;
    QPushButton* btnVersion_ = nullptr;
    std::array<QComboBox*, kRows> cboTransposeInput_{};
    QLabel* lblInstructions11_ = nullptr;
    std::array<QCheckBox*, kRows> chkVelocity_{};
    std::array<QComboBox*, kRows> cboVelocity_{};
    std::array<QComboBox*, kRows> cboAnalogInput_{};
    std::array<QComboBox*, kRows> cboMidiController_{};
    QLabel* lblInstructions1_ = nullptr;
    std::array<QCheckBox*, kRows> chkChannel_{};
    std::array<QCheckBox*, kRows> chkVelocityOff_{};
    std::array<BevelButton*, 3> tabMidiChannels_{};
    QGroupBox* GroupBox3_ = nullptr;
    QLabel* lblInstructions121_ = nullptr;
    QLabel* lblInstructions1212_ = nullptr;
    QLabel* lblInstructions1211_ = nullptr;
    QGroupBox* GroupBox5_ = nullptr;
    QLabel* lblIntructions121311_ = nullptr;
    QLabel* StaticText2111_ = nullptr;
    QGroupBox* GroupBox6_ = nullptr;
    QLabel* StaticText21111_ = nullptr;
    QLabel* StaticText2111111_ = nullptr;
    QLabel* StaticText21111111_ = nullptr;
    QLabel* StaticText211111111_ = nullptr;
    QLabel* StaticText211111_ = nullptr;
    QLabel* lblIntructions1213111_ = nullptr;

    // Set by a showing, cleared by the load it causes: later activations
    // while shown keep the user's unsaved edits.
    bool loadPending_ = false;
    // What the controls held once loaded.
    std::vector<int> loaded_;

    static inline QPointer<frmMIDIChannels> instance_;
};
