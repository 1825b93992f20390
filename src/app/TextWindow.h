#pragma once
// A small floating window with one text area and a "Close" button, placed
// over the main window each time it is activated. "Close" hides it; the close
// box empties the text and ends the window.

#include "app/Controls.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>

class TextWindow : public QDialog {
    Q_OBJECT
public:
    BevelButton* cmdClose() const { return cmdClose_; }

    // Shows the window modally; returns when it is hidden or closed.
    void ShowModal();

    void cmdClose_Action();
    void Event_Close();
    virtual void Event_Activate();
    void cmdClose_Click_event();
    void Form_Unload_event(std::int32_t);

    // Escape does not hide it; only "Close" and the close box do.
    void reject() override {}

    // Closed with its close box: it is on its way out, and the next use of
    // the accessor makes a fresh window.
    bool ended() const { return ended_; }

    // Keeps the window above the main window, when there is one: a click on
    // the main window must not bury a window the program believes shown.
    // Shown modally, it keeps above the window it was opened from instead.
    void followMainWindow();

protected:
    TextWindow(const QString& name, const QString& title, int width, int height);
    void CreateControls0(const QString& textName, const QRect& text, const QRect& close);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QPlainTextEdit* text_ = nullptr;

private:
    BevelButton* cmdClose_ = nullptr;
    bool ended_ = false;
    QPointer<QWidget> opener_;   // while shown modally
};

namespace windows {
// Left/top that place a window of the given size over the main window's
// content area: centred across, 60 pixels above its middle.
QPoint overMainWindow(int width, int height);
}  // namespace windows
