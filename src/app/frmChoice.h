#pragma once
// The start-up window: title and version over the start-up picture, then the
// two choices and "E&xit". It is hidden, never closed, so it also hosts the
// outgoing queue for the whole run.

#include "app/Controls.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>

class frmChoice : public QDialog {
    Q_OBJECT
public:
    // The one start-up window, created (and shown) on first use.
    static frmChoice* frmChoice_();
    // True once the window exists; never creates it.
    static bool isCreated();

    // "New" or "Load" after a choice; read and emptied by the main window.
    QString txtAction;

    Canvas* midiOut() const { return midiOut_; }
    BevelButton* cmdExit() const { return cmdExit_; }
    // The outgoing queue: one row of hex text per message, or the marker "r".
    ListBox* midiOutQueue() const { return midiOutQueue_; }
    RoundRectangle* shpWizard() const { return shpWizard_; }
    QLabel* lblWizard() const { return lblWizard_; }
    QLabel* lblCredits() const { return lblCredits_; }
    QLabel* lblCopyright() const { return lblCopyright_; }
    QTimer* splashTimer() const { return splashTimer_; }
    RoundRectangle* shpLoad() const { return shpLoad_; }
    QLabel* lblLoad() const { return lblLoad_; }

    void cmdExit_Action();
    bool shpWizard_MouseDown(std::int32_t x, std::int32_t y);
    void splashTimer_Action();
    bool shpLoad_MouseDown(std::int32_t x, std::int32_t y);
    void Event_Open();
    void cmdExit_Click_event();
    void Form_Load_event();
    void lblLoad_Click_event();
    void lblWizard_Click_event();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The start-up window is only ever hidden; Escape must not hide it.
    void reject() override {}
    // Quitting may close it (a dialog would otherwise refuse through reject).
    void closeEvent(QCloseEvent* event) override;

private:
    frmChoice();
    void Layout();
    void CreateControls();
    void CreateControls0();

    QPixmap backdrop_;
    Canvas* midiOut_ = nullptr;
    BevelButton* cmdExit_ = nullptr;
    ListBox* midiOutQueue_ = nullptr;
    RoundRectangle* shpWizard_ = nullptr;
    QLabel* lblWizard_ = nullptr;
    QLabel* lblCredits_ = nullptr;
    QLabel* lblCopyright_ = nullptr;
    QTimer* splashTimer_ = nullptr;
    RoundRectangle* shpLoad_ = nullptr;
    QLabel* lblLoad_ = nullptr;

    static inline QPointer<frmChoice> instance_;
};
