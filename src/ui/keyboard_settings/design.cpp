/*
 * Makes the labels, check boxes, popups and group boxes of the keyboard settings window. Each
 * maker names its control, places it through place and sets its font from controls::systemFont.
 * All of them except the group box get black text through blackText. arrayName builds the names of
 * control-array elements. selectRow picks a popup row, or none when the row does not exist.
 */
#include "ui/keyboard_settings/design.h"

#include "app/Controls.h"

#include <QPalette>

namespace keyboardSettings {

namespace {

// Black while enabled; a disabled control keeps the style's grey, so the
// enabling rules of a channel row can be seen.
void blackText(QWidget* w)
{
    QPalette p = w->palette();
    // The Disabled group is left untouched.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, Qt::black);
        p.setColor(group, QPalette::ButtonText, Qt::black);
        p.setColor(group, QPalette::Text, Qt::black);
    }
    w->setPalette(p);
}

}  // namespace

QString arrayName(const char* name, int index)
{
    // For example, ("chkChannel", 12) gives "chkChannel_12".
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

void place(QWidget* w, QWidget* window, const QRect& at, int shift)
{
    // The shift moves only x. A general-pane control designed at x 40 with kGeneralShift is put at
    // 594.
    controls::placeInContent(w, window, at.left() + shift, at.top(), at.width(), at.height());
}

QLabel* makeLabel(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift,
                  const QString& text, bool bold, bool multiline)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    place(label, window, at, shift);
    label->setFont(controls::systemFont(bold));
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(multiline);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    blackText(label);
    return label;
}

QCheckBox* makeCheckBox(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift,
                        const QString& caption, bool bold)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    place(box, window, at, shift);
    box->setFont(controls::systemFont(bold));
    box->setText(caption);
    // Each maker starts the box unticked, so a row shows off until a load ticks it.
    box->setChecked(false);
    blackText(box);
    return box;
}

QComboBox* makeComboBox(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift)
{
    auto* menu = new QComboBox(parent);
    menu->setObjectName(name);
    place(menu, window, at, shift);
    menu->setFont(controls::systemFont());
    blackText(menu);
    return menu;
}

QGroupBox* makeGroupBox(QWidget* parent, QWidget* window, const QString& name, const QRect& at, int shift)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    place(box, window, at, shift);
    box->setTitle(QString());
    // Kept out of keyboard focus, so tabbing passes only through its controls.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void selectRow(QComboBox* menu, std::int64_t row)
{
    // Any row outside 0 to count - 1 becomes -1, which clears the selection. A transpose byte of
    // 200 gives row 127 - 200 = -73, so the popup shows nothing. Because that index is negative, a
    // save leaves the stored byte as it was.
    menu->setCurrentIndex(row >= 0 && row < menu->count() ? static_cast<int>(row) : -1);
}

}  // namespace keyboardSettings
