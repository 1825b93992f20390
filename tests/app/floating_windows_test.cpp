// The design and placement of the two floating text windows, status and version.

#include "app/frmStatus.h"
#include "app/frmVersion.h"
#include "ui/main_window/frmMain.h"
#include "support/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

struct FloatingWindow {
    const char* name;
    // The window function wraps the class's own accessor and returns a TextWindow*, so one loop
    // can check both windows.
    TextWindow* (*window)();
    const char* title;
    QSize size;
    const char* textName;
    // The text and close rectangles are geometry within the window's own content.
    QRect text;
    QRect close;
    QPoint overMain;   // content origin relative to the main window's, at its design size
    // Status may show a vertical bar when needed; Version never does.
    Qt::ScrollBarPolicy verticalBar;
};

const FloatingWindow kWindows[] = {
    {"frmStatus", [] { return static_cast<TextWindow*>(frmStatus::frmStatus_()); }, "Status", {395, 186},
     "txtStatus", {8, 10, 367, 119}, {135, 141, 113, 25}, {230, 156}, Qt::ScrollBarAsNeeded},
    {"frmVersion", [] { return static_cast<TextWindow*>(frmVersion::frmVersion_()); }, "Version", {259, 186},
     "txtVersion", {12, 10, 236, 119}, {73, 141, 113, 25}, {298, 156}, Qt::ScrollBarAlwaysOff},
};

// The same grey is expected for the window background and for the text box base.
const QColor kGrey(0xE0, 0xE0, 0xE0);

}  // namespace

TEST(FloatingWindows, HaveTheirDesign)
{
    for (const FloatingWindow& d : kWindows) {
        SCOPED_TRACE(d.name);
        // Calling the accessor alone must leave the window shown.
        TextWindow* w = d.window();
        EXPECT_EQ(w->objectName(), QString::fromLatin1(d.name));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->size(), d.size);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(d.title));
        EXPECT_EQ(w->windowType(), Qt::Tool);
        // All three title-bar button hints must be set even though the window is a tool window.
        for (Qt::WindowType button :
             {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
            EXPECT_TRUE(w->windowFlags() & button) << button;
        EXPECT_EQ(w->palette().color(QPalette::Window), kGrey);

        auto* text = w->findChild<QPlainTextEdit*>(QString::fromLatin1(d.textName));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->geometry(), d.text);
        EXPECT_TRUE(text->isVisible());
        // The text stays editable; it is not read-only.
        EXPECT_FALSE(text->isReadOnly());
        EXPECT_EQ(text->verticalScrollBarPolicy(), d.verticalBar);
        EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(text->palette().color(QPalette::Base), kGrey);
        EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::black));

        BevelButton* close = w->cmdClose();
        EXPECT_EQ(close->objectName(), QStringLiteral("cmdClose"));
        EXPECT_EQ(close->geometry(), d.close);
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        EXPECT_TRUE(close->isVisible());
        EXPECT_FALSE(close->hasBackColor());
        // The close button takes no keyboard focus.
        EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    }
}

TEST(FloatingWindows, ReturnOverTheMainWindowOnEachActivation)
{
    frmMain* main = zultest::openMainWindow();
    for (const FloatingWindow& d : kWindows)
        for (QPoint at : {QPoint(100, 50), QPoint(0, 0), QPoint(333, 211)}) {
            SCOPED_TRACE(testing::Message() << d.name << " main at " << at.x() << "," << at.y());
            main->move(at);
            TextWindow* w = d.window();
            // Dragged elsewhere, it returns on its next activation.
            w->move(700, 700);
            // A WindowActivate event is sent directly, so no window manager is needed to trigger
            // the placement.
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(w, &activate);
            // The target is the main window's Left and Top plus the fixed offset. With Left 100
            // and Top 50, Status goes to (330, 206) and Version to (398, 206).
            EXPECT_EQ(w->geometry().topLeft(), QPoint(main->Left(), main->Top()) + d.overMain);
        }
}
