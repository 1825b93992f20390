#pragma once
// Drives the piston settings window offscreen: the main window with its rows,
// a piston record, the window shown for that piston, the user's choices.

#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"
#include "ui/main_window/keyboard_rows.h"
#include "ui/piston_settings/frmPiston.h"
#include "support/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStringList>
#include <array>
#include <string>

namespace pistontest {

inline frmMain* mainWindow()
{
    return zultest::openMainWindow();
}

inline frmPiston* window()
{
    mainWindow();
    return frmPiston::frmPiston_();
}

// A console of `keyboards` rows; idents[r] is row r's layout ident (20 = 24 buttons).
inline void setConsole(int keyboards, const std::array<int, 5>& idents = {20, 20, 20, 20, 20})
{
    // Opening the main window starts the model, which would undo what is set here.
    mainWindow();
    modMcuGlobals::numKeyboards = modMcuGlobals::heldKeyboards = keyboards;
    for (int r = 0; r < 5; ++r) {
        modMcuGlobals::keyboardArray[static_cast<std::size_t>(r)].MCU_EE_IDENT = static_cast<std::uint8_t>(idents[r]);
        modMcuGlobals::createControls(r, r < keyboards);
    }
}

inline pistonInfo& record(int manual, int piston)
{
    return modMcuGlobals::pistonArray2[static_cast<std::size_t>(manual)][static_cast<std::size_t>(piston)];
}

inline pistonInfo makeRecord(int group, int type, int channel, int program)
{
    pistonInfo r;
    r.functionGroup(group);
    r.functionType(type);
    r.midiChannel(channel);
    r.programNumber(program);
    return r;
}

// Shows the window (not modally) for a piston, as the main window's click does.
inline frmPiston* showFor(int manual, int piston)
{
    frmPiston* w = window();
    w->piston_manual = manual;
    w->piston_index = piston;
    w->show();
    return w;
}

// What the user does to a popup: picks a row.
inline void choose(QComboBox* menu, int row)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, menu->count());
    menu->setCurrentIndex(row);
}

// A popup row, or for a check box 1 ticked and 0 not; by object name.
struct Pick {
    const char* control;
    int row;
};

inline QWidget* named(frmPiston* w, const char* name)
{
    return w->findChild<QWidget*>(QLatin1String(name));
}

inline void expectShown(frmPiston* w, const Pick& p)
{
    SCOPED_TRACE(p.control);
    QWidget* c = named(w, p.control);
    ASSERT_NE(c, nullptr);
    if (auto* box = qobject_cast<QCheckBox*>(c))
        EXPECT_EQ(box->isChecked(), p.row == 1);
    else
        EXPECT_EQ(qobject_cast<QComboBox*>(c)->currentIndex(), p.row);
}

// What the user does to a control: picks a popup row, or ticks or unticks a box.
inline void pick(frmPiston* w, const Pick& p)
{
    SCOPED_TRACE(p.control);
    QWidget* c = named(w, p.control);
    ASSERT_NE(c, nullptr);
    if (auto* box = qobject_cast<QCheckBox*>(c)) {
        if (box->isChecked() != (p.row == 1))
            box->click();
    } else {
        choose(qobject_cast<QComboBox*>(c), p.row);
    }
}

inline QStringList rowsOf(const QComboBox* menu)
{
    QStringList rows;
    for (int i = 0; i < menu->count(); ++i)
        rows << menu->itemText(i);
    return rows;
}

inline QStringList numbersDown(int high, int low)
{
    QStringList rows;
    for (int v = high; v >= low; --v)
        rows << QString::number(v);
    return rows;
}

// The rows of a counted list, in order.
inline QStringList rowsOf(const countedList& list)
{
    QStringList rows;
    for (int i = 1; i <= list.count; ++i)
        rows << list.entry(i);
    return rows;
}

// Where a control lies in the window's coordinates.
inline QRect placeIn(const QWidget* w, const QWidget* window)
{
    QPoint at(0, 0);
    for (const QWidget* c = w; c && c != window; c = c->parentWidget())
        at += c->pos();
    return QRect(at, w->size());
}

// Shown on screen: itself and every parent up to the window.
inline bool showing(const QWidget* w)
{
    return w->isVisibleTo(w->window()) && w->window()->isVisible();
}

// The button of piston p on keyboard row k, as its row shows it.
inline BevelButton* buttonOf(int k, int p)
{
    const bool layout24 = modMcuGlobals::keyboardArray[static_cast<std::size_t>(k)].MCU_EE_IDENT == 20;
    return layout24 ? mainWindow()->cmdPiston(k * 24 + p) : mainWindow()->cmdPiston20(k * 20 + p);
}

// The program block the writer makes of keyboard row k.
inline std::string blockOf(int k)
{
    modMcuGlobals::currentKeyboard = k + 1;
    std::string block(256, '\xFF');
    modSysex::composeZulConfig(block);
    return block;
}

// Byte at a block position counted from 1.
inline int byteAt(const std::string& block, int position)
{
    return static_cast<unsigned char>(block[static_cast<std::size_t>(position - 1)]);
}

}  // namespace pistontest
