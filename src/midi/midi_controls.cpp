/*
 * Creates labels and push buttons at fixed rectangles. Each is parented to the given widget, which
 * then owns it, and gets an object name, the application's system font and black text.
 */
#include "midi/midi_controls.h"

#include "app/Controls.h"

#include <QPalette>

namespace midiControls {

void blackText(QWidget* w)
{
    // Only the window, button and plain text roles are overridden on a copy of the palette; every
    // other role keeps the style's value.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& at,
                  Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    l->setFont(controls::systemFont());
    // Vertical centring is always added, so callers give only the horizontal alignment.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAutoFillBackground(false);
    blackText(l);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    b->setFont(controls::systemFont());
    b->setAutoDefault(false);
    b->setDefault(false);
    blackText(b);
    return b;
}

}  // namespace midiControls
