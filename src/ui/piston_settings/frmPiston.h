#pragma once
// The piston settings window: what one thumb piston does. Its function group,
// the group's follow-up choices on one function panel per group, and the MIDI
// channel; "Save" writes them into the piston's record and updates the
// piston's button on the main window. Made once, only ever hidden.

#include "app/Controls.h"
#include "ui/settings_reload.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class pistonInfo;

class frmPiston : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 501;
    static constexpr int kHeight = 191;
    static constexpr int kBankSelectHeight = 269;
    static constexpr int kButtonTop = 154;
    static constexpr int kBankSelectButtonTop = 232;
    // Function group of the TQ-480 stop control; no row of the function popup.
    static constexpr int kStopControl = 99;

    // The one window, created hidden on first use; creating it fills its popups.
    static frmPiston* frmPiston_();
    // True once the window exists; never creates it.
    static bool isCreated();
    // While shown, after the console under it changed: reloads it from the
    // model as opening does, or cancels it when the console has no such
    // piston. Either way its unsaved edits are dropped.
    static Reload reloadIfShown();
    // While shown: whether its controls differ from what it last loaded,
    // changes that a Save would write and a reload drops.
    static bool holdsUnsavedChanges();

    // Set by the main window before each showing: keyboard row (0 to 4) and
    // piston within the row, the two indexes of the record being edited.
    std::int32_t piston_manual = 0;
    std::int32_t piston_index = 0;

    // Shows the window modally; returns once "Save", "Cancel" or Escape has hid it.
    void ShowModal();

    // Control accessors; null for an index without a member.
    RoundRectangle* shaInstructions(std::int32_t g) const;
    QLabel* lblType(std::int32_t g) const;
    QLabel* lblMidiChannel(std::int32_t g) const;
    QComboBox* cboMidiChannel(std::int32_t g) const;
    QComboBox* cboType(std::int32_t g) const;
    QComboBox* cboFunction() const { return cboFunction_; }
    QLabel* txtNote() const { return txtNote_; }
    BevelButton* cmdCancel() const { return cmdCancel_; }
    BevelButton* cmdOK() const { return cmdOK_; }
    QComboBox* cboProgramChange(std::int32_t g) const;
    QComboBox* cboBankSel(std::int32_t row) const;
    QLabel* lblBankSel(std::int32_t row) const;
    QCheckBox* chkBankSel(std::int32_t row) const;
    QComboBox* cboType2(std::int32_t g) const;
    QLabel* lblFunction() const { return lblFunction_; }
    QLabel* lblPiston() const { return lblPiston_; }
    QCheckBox* chkMidiChannel(std::int32_t g) const;
    QLabel* lblMidiChannel2(std::int32_t g) const;

    // Handlers; an array's handler gets the index of the member that raised it.
    void cboMidiChannel_Change(std::int32_t g);
    void cboType_Change(std::int32_t g);
    void cboFunction_Change();
    void cmdCancel_Action();
    void cmdOK_Action();
    void chkBankSel_Action(std::int32_t row);
    void chkMidiChannel_Action(std::int32_t g);
    void Event_Activate();
    void Event_Open();
    // The key as a one-character text; never reports it as handled.
    bool Event_KeyDown(const QString& key);

    // Controls -> record, piston button rule, hide.
    void savePistonInfo();
    void Form_Activate_event();
    // Record -> controls.
    void restorePistonInfo();
    void Form_Load_event();
    void cancelEvent();

    // Escape goes through Event_KeyDown, the platform's close through closeEvent.
    void reject() override {}

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Panels 0 to 14 and 99 are kept in slots 0 to 15.
    static constexpr std::size_t kPanels = 16;
    static int slotOf(std::int32_t g);

    frmPiston();
    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();
    void CreateControls2();
    void CreateControls3();

    // Panel makers, one per arrangement of the layout.
    RoundRectangle* makePanel(int g, int left, int top, int height);
    void makeArrangementA(int g, int left, int top, const QString& question, int questionWidth);
    void makeArrangementB(int g, int left, int top, const QString& question, int questionWidth,
                          QRect hiddenType);
    void makePanel9();
    void makePanel13();
    void makePanel14();
    void makePanel99();
    QLabel* makeTypeLabel(int g, const QString& text, QRect at);
    QLabel* makeChannelLabel(int g, QRect at, const QString& text);
    QComboBox* makeTypePopup(int g, QRect at);
    QComboBox* makeChannelPopup(int g, QRect at);
    void makeFunctionControls();

    // BRAMBEL sub-choice rule: loads the NUM list of CASE row c when it differs
    // from the one loaded last.
    void examineBrambelFunction(std::int32_t c);
    // The record being edited; null for a place no piston button has.
    pistonInfo* pistonRecord() const;
    // True when the console held has the piston named: its keyboard, and a
    // button for it on the strip that keyboard's row shows.
    bool pistonHeld() const;
    // Panel g back to what the window showed on it when first opened.
    void startPanel(std::int32_t g);

    std::array<RoundRectangle*, kPanels> shaInstructions_{};
    std::array<QLabel*, kPanels> lblType_{};
    std::array<QLabel*, kPanels> lblMidiChannel_{};
    std::array<QComboBox*, kPanels> cboMidiChannel_{};
    std::array<QComboBox*, kPanels> cboType_{};
    QComboBox* cboFunction_ = nullptr;
    QLabel* txtNote_ = nullptr;
    BevelButton* cmdCancel_ = nullptr;
    BevelButton* cmdOK_ = nullptr;
    std::array<QComboBox*, 3> cboProgramChange_{};   // groups 7, 10, 12
    std::array<QComboBox*, 3> cboBankSel_{};
    std::array<QLabel*, 3> lblBankSel_{};
    std::array<QCheckBox*, 3> chkBankSel_{};
    QComboBox* cboType2_ = nullptr;                  // group 99
    QLabel* lblFunction_ = nullptr;
    QLabel* lblPiston_ = nullptr;
    QCheckBox* chkMidiChannel_ = nullptr;            // group 13
    QLabel* lblMidiChannel2_ = nullptr;              // group 13

    // Each showing loads the record once, however often the window is activated.
    bool loadedThisShowing_ = false;
    // What the controls held once loaded.
    std::vector<int> loaded_;

    // What each panel showed when the window was first opened: a panel the
    // piston does not use starts from it, not from an earlier piston's edit.
    struct PopupStart {
        QComboBox* popup;
        int row;
        bool enabled;
    };
    struct PanelStart {
        std::vector<PopupStart> popups;
        std::vector<std::pair<QCheckBox*, bool>> boxes;
    };
    std::array<PanelStart, kPanels> panelStarts_{};

    // State of the sub-choice rule, for the whole run.
    static inline bool notFirstTime_ = false;
    static inline std::int32_t lastmenutype_ = 0;

    static inline QPointer<frmPiston> instance_;
};
