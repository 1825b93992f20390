#pragma once
// The main window: toolbar, instruction text, source label, the 100 ms timer
// and the five keyboard rows with their keyboard pictures, labels and the
// 24- and 20-button piston strips. All 245 controls are made once, when the
// window is made, and afterwards only shown, hidden, moved and recoloured.

#include "app/Controls.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QMessageBox;

// The main window's toolbar with its seven items.
class tbrMain : public QToolBar {
    Q_OBJECT
public:
    explicit tbrMain(QWidget* parent = nullptr);

    QAction* tbrLoadFIle = nullptr;
    QAction* tbrSaveFile = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* tbrLoadOrgan = nullptr;
    QAction* tbrWriteOrgan = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* tbrMidiSetup = nullptr;

protected:
    // The items have no help tags; Qt would otherwise show each caption again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addItem(const QString& name, bool separator, const QString& caption,
                     const QPixmap& icon);
};

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kRows = 5;
    static constexpr int kPistons24 = 24;
    static constexpr int kPistons20 = 20;

    // The one main window, created (and shown) on first use. While it is being
    // made, its open handler included, this already returns it.
    static frmMain* frmMain_();
    // True once the window exists; never creates it.
    static bool isCreated();

    // Content area in screen pixels (below the menu bar), 855 x 619.
    std::int32_t Left() const;
    std::int32_t Top() const;
    std::int32_t Width() const;
    std::int32_t Height() const;
    // The widget that holds every control; control positions are relative to it.
    QWidget* content() const { return content_; }

    // Control accessors; null for an index without an element.
    Canvas* recPistons(std::int32_t row) const;
    BevelButton* cmdPiston(std::int32_t index) const;      // row * 24 + piston
    QTimer* Timer1() const { return timer1_; }
    QLabel* lblKeyboards(std::int32_t row) const;
    Canvas* picKeyboard(std::int32_t row) const;
    RoundRectangle* shaInstructions() const { return shaInstructions_; }
    QLabel* lblInstructions() const { return lblInstructions_; }
    BevelButton* cmdPiston20(std::int32_t index) const;    // row * 20 + piston, 0 to 99
    tbrMain* tbrMain1() const { return tbrMain1_; }
    QLabel* lblLoadSource() const { return lblLoadSource_; }
    Canvas* recPistons20(std::int32_t row) const;

    // Help tag of the piston's button; rows outside 0-4 and pistons outside
    // 0-23 (0-19) are ignored. An empty text leaves no help tag.
    void setHelpTag(std::int32_t keyboard, std::int32_t piston, const QString& text);
    void setHelpTag20(std::int32_t keyboard, std::int32_t piston, const QString& text);

    // Handlers.
    void recPistons_Paint(Canvas* strip, QPainter* g);
    bool cmdPiston_MouseDown(std::int32_t index, std::int32_t x, std::int32_t y);
    void Timer1_Action();
    bool picKeyboard_MouseDown(std::int32_t index, std::int32_t x, std::int32_t y);
    bool cmdPiston20_MouseDown(std::int32_t index, std::int32_t x, std::int32_t y);
    void tbrMain1_Action(tbrMain* toolbar, QAction* item);
    void recPistons20_Paint(Canvas* strip, QPainter* g);

    // Menus and items of the window's menu bar, looked up by name.
    QMenu* HelpMenu() const;
    QAction* mnuHelpAbout() const;
    QAction* mnuOnlineDocs() const;
    QMenu* mnuOptions() const;
    QAction* mnuMidiSetup() const;
    QMenu* FileMenu() const;
    QAction* FileQuit() const;
    QAction* mnuWrite() const;
    QAction* mnuLoadOrgan() const;
    QAction* mnuSave() const;
    QAction* mnuLoadFile() const;
    void AddMenuHandlers();

    void Event_Open();
    void Event_Close();
    // Whether quitting may go on: a write that still has rows to send is
    // stopped only when the user says so. Asked before any window closes.
    // A write that ends while the user is asked leaves nothing to stop:
    // quitting goes on, unless the write lost rows, whose loss lines the
    // status window then shows.
    bool mayQuit();
    // key is the text of the key pressed; Escape is the one-character text of code 27.
    bool Event_KeyDown(const QString& key);

    // Reads the whole console from the controller.
    void loadOrgan();
    // Reads a configuration file into the model.
    void loadFile();
    // Writes the model to a configuration file.
    void saveFile();
    // Shows the MIDI set-up window modally.
    void midiSetup();

    // The about box, made afresh for each showing.
    static QMessageBox* makeAboutBox();
    // The documentation page of this installation; empty when it is missing.
    static QString documentationPage();
    // Opens the documentation page in the desktop's browser; false when none
    // took it. Tests put their own here.
    static inline std::function<bool(const QUrl&)> openInBrowser = QDesktopServices::openUrl;

    bool _mnuLoadOrgan_Action();
    bool _mnuLoadFile_Action();
    bool _mnuSave_Action();
    bool _mnuWrite_Action();
    bool _mnuMidiSetup_Action();
    bool _mnuHelpAbout_Action();
    bool _mnuOnlineDocs_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmMain();
    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();
    void CreateControls2();
    void CreateControls3();
    void CreateControls4();
    void CreateControls5();
    void CreateControls6();
    void CreateControls7();
    void CreateControls8();

    void makeRecPistons(int row);
    void makeCmdPiston(int index);
    void makeCmdPistons(int from, int to);
    void makeRecPistons20(int row);
    void makeCmdPiston20(int index);
    void makeCmdPistons20(int from, int to);   // from > to counts down
    void makeLblKeyboards(int row);
    void makePicKeyboard(int row);
    void makeTimer1();
    void makeShaInstructions();
    void makeLblInstructions();
    void makeTbrMain1();
    void makeLblLoadSource();
    // Run by each tick: ends the quit box once the write has nothing left to send.
    void endQuitBoxOnceWriteEnds();

    QWidget* content_ = nullptr;
    std::array<Canvas*, kRows> recPistons_{};
    std::array<BevelButton*, kRows * kPistons24> cmdPiston_{};
    std::array<Canvas*, kRows> recPistons20_{};
    std::array<BevelButton*, kRows * kPistons20> cmdPiston20_{};
    std::array<QLabel*, kRows> lblKeyboards_{};
    std::array<Canvas*, kRows> picKeyboard_{};
    QTimer* timer1_ = nullptr;
    RoundRectangle* shaInstructions_ = nullptr;
    QLabel* lblInstructions_ = nullptr;
    tbrMain* tbrMain1_ = nullptr;
    QLabel* lblLoadSource_ = nullptr;

    bool closed_ = false;
    // The quit box, while it is up.
    QPointer<QMessageBox> quitBox_;

    static inline QPointer<frmMain> instance_;
};
