// The MIDI set-up window's design; no MIDI port is needed for it.

#include "midi_test_util.h"

#include "app/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// One expected control: its object name, its geometry and, for labels and buttons, its text.
struct SetUpControl {
    const char* name;
    QRect at;
    const char* text;  // nullptr: filled at activation
};

}  // namespace

TEST(SetUpWindow, HasItsDesign)
{
    // The window has an empty title, a fixed 326 by 166 size and none of the title-bar buttons. It
    // fills its own background with the colour checked below.
    frmMIDISetup* w = frmMIDISetup::frmMIDISetup_();
    EXPECT_EQ(w->windowTitle(), "");
    EXPECT_EQ(w->size(), QSize(326, 166));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());  // not resizable
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint));
    EXPECT_TRUE(w->autoFillBackground());
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0x85, 0xBF, 0xFF));

    const SetUpControl controls[] = {
        {"lblMIDISetup", {20, 8, 260, 16}, "Set up MIDI ports:"},
        {"RoundRectangle1", {20, 36, 286, 73}, nullptr},
        {"Label1", {41, 49, 78, 14}, "MIDI In Device:"},
        {"ComboMidiIn", {126, 47, 154, 18}, nullptr},
        {"Label2", {41, 79, 87, 14}, "MIDI Out Device:"},
        {"ComboMidiOut", {126, 77, 154, 21}, nullptr},
        {"CmdOk", {79, 121, 73, 25}, "OK"},
        {"CmdCancel", {175, 121, 73, 25}, "Cancel"},
    };
    for (const SetUpControl& c : controls) {
        // Controls are found by object name, so renaming one makes this lookup fail.
        auto* widget = w->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.at) << c.name;
        EXPECT_TRUE(widget->isVisibleTo(w)) << c.name;
        EXPECT_TRUE(widget->isEnabled()) << c.name;
        if (auto* l = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(l->text(), c.text) << c.name;
            // Labels must be left-aligned, must not fill their background and must draw their text
            // in black.
            EXPECT_TRUE(l->alignment() & Qt::AlignLeft) << c.name;
            EXPECT_FALSE(l->autoFillBackground()) << c.name;
            EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::black)) << c.name;
        } else if (auto* b = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(b->text(), c.text) << c.name;
            // Neither button may be a default or auto-default button.
            EXPECT_FALSE(b->isDefault()) << c.name;
            EXPECT_FALSE(b->autoDefault()) << c.name;
        }
    }

    const QFont heading = w->lblMIDISetup()->font();
    EXPECT_EQ(heading.family(), "Verdana");
    EXPECT_EQ(heading.pixelSize(), 13);
    EXPECT_TRUE(heading.bold());
    EXPECT_TRUE(heading.underline());

    RoundRectangle* frame = w->RoundRectangle1();
    // The frame has corner ovals of 8 by 8, a black border of width 1 and the fill colour checked
    // below.
    EXPECT_EQ(frame->ovalWidth(), 8);
    EXPECT_EQ(frame->ovalHeight(), 8);
    EXPECT_EQ(frame->borderWidth(), 1);
    EXPECT_EQ(frame->borderColor(), QColor(Qt::black));
    EXPECT_EQ(frame->fillColor(), QColor(0xCC, 0xFF, 0x99));
    // The labels and menus lie on the rectangle, not under it.
    for (QWidget* onTop : {static_cast<QWidget*>(w->Label1()), static_cast<QWidget*>(w->ComboMidiIn()),
                           static_cast<QWidget*>(w->Label2()), static_cast<QWidget*>(w->ComboMidiOut())}) {
        EXPECT_TRUE(frame->geometry().contains(onTop->geometry())) << onTop->objectName().toStdString();
        // In Qt, later entries in children() are stacked above earlier ones. A higher index
        // therefore means the control is drawn over the frame.
        EXPECT_GT(w->children().indexOf(onTop), w->children().indexOf(frame))
            << onTop->objectName().toStdString();
    }
}
