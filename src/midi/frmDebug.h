#pragma once
// The message monitor: a diagnostic window listing the monitor line of each
// message that leaves the outgoing queue, with the switches of transmit
// logging, internal loopback and external loopback. Only the outgoing queue
// service opens it; closing it ends it, and the next use makes a new one.

#include "app/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <cstdint>

class frmDebug : public QDialog {
    Q_OBJECT
public:
    // The open monitor; when none is open, a new one is made and opened.
    static frmDebug* frmDebug_();
    // True while a monitor is open; never creates one.
    static bool isCreated();
    // Lists that count received bytes were dropped, when a monitor is open.
    static void showLostBytes(std::int64_t count);

    QLineEdit* txtState() const { return txtState_; }
    QPushButton* Command2() const { return Command2_; }
    QPushButton* Command1() const { return Command1_; }
    QCheckBox* chkDebugTx() const { return chkDebugTx_; }
    QCheckBox* chkLoopback() const { return chkLoopback_; }
    QPlainTextEdit* outputText() const { return outputText_; }
    QComboBox* ListSysex() const { return ListSysex_; }
    ListBox* messages() const { return messages_; }
    QPlainTextEdit* convertedOutputText() const { return convertedOutputText_; }
    QLabel* Label1() const { return Label1_; }
    QLabel* lblDebugTx() const { return lblDebugTx_; }
    QLabel* lblLoopback() const { return lblLoopback_; }
    QLabel* lblConverted() const { return lblConverted_; }
    QLabel* lblDisplay() const { return lblDisplay_; }
    QLabel* lblMessageFlow() const { return lblMessageFlow_; }
    QCheckBox* chkExternalLoopback() const { return chkExternalLoopback_; }
    QLabel* lblExternalLoopback() const { return lblExternalLoopback_; }

    void chkDebugTx_Action();
    void chkLoopback_Action();
    bool messages_CellClick(std::int32_t row, std::int32_t column);
    void chkExternalLoopback_Action();
    void Event_Open();
    void chkDebugTx_Click_event();
    void chkLoopback_Click_event();
    void Form_Load_event();
    void ListSysex_Click_event();
    void messages_Click_event();
    void chkExternalLoopback_click();

private:
    frmDebug();
    void Layout();
    void CreateControls();
    void CreateControls0();

    QLineEdit* txtState_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QCheckBox* chkDebugTx_ = nullptr;
    QCheckBox* chkLoopback_ = nullptr;
    QPlainTextEdit* outputText_ = nullptr;
    QComboBox* ListSysex_ = nullptr;
    ListBox* messages_ = nullptr;
    QPlainTextEdit* convertedOutputText_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* lblDebugTx_ = nullptr;
    QLabel* lblLoopback_ = nullptr;
    QLabel* lblConverted_ = nullptr;
    QLabel* lblDisplay_ = nullptr;
    QLabel* lblMessageFlow_ = nullptr;
    QCheckBox* chkExternalLoopback_ = nullptr;
    QLabel* lblExternalLoopback_ = nullptr;

    static inline QPointer<frmDebug> instance_;
};
