#pragma once
// Control makers shared by the panes of the keyboard settings window. Places
// are given in window coordinates as the window shows them; `shift` is how far
// right of that its pane stands while the controls are made.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

namespace keyboardSettings {

// Design place of the general and special panes' controls while they are
// made: the panes are made beside the window and moved onto the channel
// pane when the window opens.
constexpr int kGeneralShift = 554;
constexpr int kSpecialShift = 1108;

// Object name of element `index` of a control array.
QString arrayName(const char* name, int index);

// Puts w at `at` (window coordinates, moved right by shift) under any parent.
void place(QWidget* w, QWidget* window, const QRect& at, int shift);

// A label in the system font: left-aligned black text on a transparent
// ground, not selectable; wraps when multiline.
QLabel* makeLabel(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift,
                  const QString& text, bool bold, bool multiline);
// An unchecked check box in the system font.
QCheckBox* makeCheckBox(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift,
                        const QString& caption, bool bold = false);
// A popup menu without rows.
QComboBox* makeComboBox(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift);
// A group box without a caption; its heading is a separate label.
QGroupBox* makeGroupBox(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift);

// Element `index` of a control array; null outside it.
template <typename T, std::size_t N>
T* element(const std::array<T*, N>& controls, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? controls[static_cast<std::size_t>(index)] : nullptr;
}

// Selects `row`, or no row at all when the popup has no such row.
void selectRow(QComboBox* menu, std::int64_t row);

}  // namespace keyboardSettings
