/*
 * Qt widgets that paint themselves and report a press as MouseDown, with integer coordinates local
 * to the widget, plus a list box of byte-string rows and helpers for fonts, placement and
 * background. BevelButton paints its own flat face only while hasBackColor_ is on and otherwise
 * leaves painting to the style. Canvas draws its backdrop first and then lends its painter to
 * Paint handlers. ListBox stores each row as Latin-1, so rowText returns the bytes addRow was
 * given, and takeOldestRow removes rows from the front. placeInContent turns root-relative
 * coordinates into parent-relative ones by subtracting the parent offset that contentPos adds up.
 */
#include "app/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

BevelButton::BevelButton(QWidget* parent, std::int32_t index)
    : QPushButton(parent), index_(index)
{
}

void BevelButton::setBackColor(const QColor& colour)
{
    if (backColor_ == colour)
        return;
    backColor_ = colour;
    // While the face is off, the new colour needs no repaint; setHasBackColor repaints when it
    // turns the face on.
    if (hasBackColor_)
        update();
}

void BevelButton::setHasBackColor(bool on)
{
    if (hasBackColor_ == on)
        return;
    hasBackColor_ = on;
    update();
}

void BevelButton::paintEvent(QPaintEvent* event)
{
    if (!hasBackColor_) {
        QPushButton::paintEvent(event);
        return;
    }
    // A flat face in the colour with a one-pixel bevel, so a highlighted
    // button looks the same under every widget style.
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, backColor_);
    p.setPen(backColor_.lighter(140));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(backColor_.darker(160));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // The style draws only the label over the flat face, so the text keeps the style's font and
    // colour.
    if (!text().isEmpty() || isDown()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
    }
}

void BevelButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseDown(at.x(), at.y());
    // Passing the press on keeps the button's pressed and clicked signals working.
    QPushButton::mousePressEvent(event);
}

Canvas::Canvas(QWidget* parent, std::int32_t index) : QWidget(parent), index_(index)
{
}

void Canvas::setBackdrop(const QPixmap& picture)
{
    backdrop_ = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!backdrop_.isNull())
        p.drawPixmap(0, 0, backdrop_);
    // The painter lives only until paintEvent returns, so handlers must draw during the emission,
    // on top of the backdrop.
    emit Paint(&p);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseDown(at.x(), at.y());
    // Accepting the press stops it from reaching the parent widget.
    event->accept();
}

RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent) {}

void RoundRectangle::setFillColor(const QColor& colour)
{
    fill_ = colour;
    update();
}

void RoundRectangle::setBorder(std::int32_t width, const QColor& colour)
{
    borderWidth_ = width;
    border_ = colour;
    update();
}

void RoundRectangle::setOval(std::int32_t width, std::int32_t height)
{
    ovalWidth_ = width;
    ovalHeight_ = height;
    update();
}

void RoundRectangle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so insetting by half the border keeps the stroke inside
    // the widget: a width of 3 insets 1.5 on each side.
    const qreal half = borderWidth_ / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setBrush(fill_);
    if (borderWidth_ > 0)
        p.setPen(QPen(border_, borderWidth_));
    else
        p.setPen(Qt::NoPen);
    // The corner oval is given as its full width and height.
    p.drawRoundedRect(r, ovalWidth_ / 2.0, ovalHeight_ / 2.0);
}

void RoundRectangle::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseDown(at.x(), at.y());
    event->accept();
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {}

void ListBox::addRow(const std::string& text)
{
    // Latin-1 maps each char value 0 to 255 to one character, so rowText's toLatin1 gives the same
    // bytes back.
    addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

std::int32_t ListBox::rowCount() const
{
    return static_cast<std::int32_t>(count());
}

std::string ListBox::rowText(std::int32_t row) const
{
    const QListWidgetItem* it = item(row);
    if (!it)
        return {};
    return it->text().toLatin1().toStdString();
}

void ListBox::removeRow(std::int32_t row)
{
    if (row < 0 || row >= count())
        return;
    // takeItem gives up ownership of the item, so it is deleted here.
    delete takeItem(row);
}

std::string ListBox::takeOldestRow()
{
    if (count() == 0)
        return {};
    setCurrentRow(0);
    std::string text = rowText(0);
    removeRow(0);
    return text;
}

namespace controls {

QFont systemFont(bool bold)
{
    // The design tables were laid out for a small, narrow system font.
    QFont f = QApplication::font();
    // Families are tried in this order, and the application's own family comes last as the
    // fallback.
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("Helvetica"), f.family()});
    f.setStyleHint(QFont::SansSerif);
    // A fixed pixel size keeps text the same size whatever the screen density, so layouts match
    // their tables.
    f.setPixelSize(11);
    f.setBold(bold);
    return f;
}

QFont verdanaFont(int pixelSize, bool bold)
{
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Verdana")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPoint contentPos(const QWidget* w, const QWidget* root)
{
    QPoint at(0, 0);
    // The walk stops before root or at a top-level widget: w at (5,5) in a group at (10,20) inside
    // root gives (15,25).
    for (const QWidget* c = w; c && c != root; c = c->parentWidget())
        at += c->pos();
    return at;
}

void placeInContent(QWidget* w, QWidget* root, int left, int top, int width, int height)
{
    QPoint origin(0, 0);
    // With no parent, or root itself as parent, the coordinates are used unchanged.
    if (QWidget* parent = w->parentWidget(); parent && parent != root)
        origin = contentPos(parent, root);
    // For left 100 under a parent at (15,25) in root, x becomes 85.
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without automatic fill, the Window colour of the palette is not painted behind the widget.
    w->setAutoFillBackground(true);
}

}  // namespace controls
