#pragma once
// The status window: a floating window with the progress text of reads,
// writes and file operations. "Close" hides it; the close box empties the
// text and ends the window, and the next use makes a fresh one.

#include "app/Controls.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <cstdint>

class frmStatus : public QDialog {
    Q_OBJECT
public:
    // The one status window; a new one is created, and shows at once, when none exists.
    static frmStatus* frmStatus_();

    // These never create the window: no window is not visible, and hiding
    // or reading it then does nothing.
    static bool isCreated();
    static bool isShown();
    static void hideStatus();
    static QString statusText();

    // These create the window when none exists.
    static void showStatus();
    static void setStatusTitle(const QString& title);
    static void setStatusText(const QString& text);
    // Old text, a line end and the line; then the newest line is scrolled into view.
    static void appendStatusLine(const QString& line);

    QPlainTextEdit* txtStatus() const { return txtStatus_; }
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
    frmStatus();
    void Layout();
    void CreateControls();
    void CreateControls0();

    QPlainTextEdit* txtStatus_ = nullptr;
    BevelButton* cmdClose_ = nullptr;

    static inline QPointer<frmStatus> instance_;
};

namespace windows {
// Left/top that place a window of the given size over the main window's
// content area: centred across, 60 pixels above its middle.
QPoint overMainWindow(int width, int height);
}  // namespace windows
