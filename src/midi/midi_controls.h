#pragma once
// Control makers shared by the set-up window and the message monitor.

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace midiControls {

// A label in the system font, black text on a transparent ground.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& at,
                  Qt::Alignment align = Qt::AlignLeft);
// A push button that is neither the default nor the cancel button.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& at);
// Black text, whatever the style's palette says.
void blackText(QWidget* w);

}  // namespace midiControls
