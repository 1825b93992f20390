#pragma once
// The version window: firmware version, configuration id and firmware date
// of the keyboard being edited, rebuilt from the model on every activation.

#include "app/Controls.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <cstdint>

class keyboardInfo;

class frmVersion : public QDialog {
    Q_OBJECT
public:
    // The one version window; a new one is created, and shows at once, when none exists.
    static frmVersion* frmVersion_();
    static bool isCreated();

    // The three lines for one keyboard, each ending in a line end.
    static QString versionText(const keyboardInfo& k);

    QPlainTextEdit* txtVersion() const { return txtVersion_; }
    BevelButton* cmdClose() const { return cmdClose_; }

    void cmdClose_Action();
    void Event_Close();
    void Event_Activate();
    void cmdClose_Click_event();
    void Form_Unload_event(std::int32_t);

    // Escape does not hide it; only "Close" and the close box do.
    void reject() override {}

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    frmVersion();
    void Layout();
    void CreateControls();
    void CreateControls0();

    QPlainTextEdit* txtVersion_ = nullptr;
    BevelButton* cmdClose_ = nullptr;

    static inline QPointer<frmVersion> instance_;
};
