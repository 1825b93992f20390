#pragma once
// Small controls of our own that the windows are built from: bevel buttons
// with a switchable face colour, drawing areas, rounded rectangles and the
// plain list box that carries the outgoing queue.

#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <string>

class QPainter;

// Push button whose face shows BackColor only while HasBackColor is on.
class BevelButton : public QPushButton {
    Q_OBJECT
public:
    explicit BevelButton(QWidget* parent = nullptr, std::int32_t index = -1);

    std::int32_t Index() const { return index_; }

    void setBackColor(const QColor& colour);
    QColor backColor() const { return backColor_; }
    void setHasBackColor(bool on);
    bool hasBackColor() const { return hasBackColor_; }

signals:
    // Before the button's own press handling, which goes on as usual.
    void MouseDown(std::int32_t x, std::int32_t y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::int32_t index_;
    QColor backColor_{Qt::black};
    bool hasBackColor_ = false;
};

// Drawing area: an optional backdrop picture drawn unscaled at its top-left,
// then whatever the Paint handler draws.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr, std::int32_t index = -1);

    std::int32_t Index() const { return index_; }
    void setBackdrop(const QPixmap& picture);
    QPixmap backdrop() const { return backdrop_; }

signals:
    void Paint(QPainter* g);
    void MouseDown(std::int32_t x, std::int32_t y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::int32_t index_;
    QPixmap backdrop_;
};

// Rounded rectangle shape: fill, border and corner oval.
class RoundRectangle : public QWidget {
    Q_OBJECT
public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    void setFillColor(const QColor& colour);
    QColor fillColor() const { return fill_; }
    void setBorder(std::int32_t width, const QColor& colour);
    std::int32_t borderWidth() const { return borderWidth_; }
    QColor borderColor() const { return border_; }
    void setOval(std::int32_t width, std::int32_t height);
    std::int32_t ovalWidth() const { return ovalWidth_; }
    std::int32_t ovalHeight() const { return ovalHeight_; }

signals:
    void MouseDown(std::int32_t x, std::int32_t y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor fill_{Qt::white};
    QColor border_{Qt::black};
    std::int32_t borderWidth_ = 1;
    std::int32_t ovalWidth_ = 8;
    std::int32_t ovalHeight_ = 8;
};

// One-column list of text rows. Rows are byte strings (one char per byte).
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void addRow(const std::string& text);
    std::int32_t rowCount() const;
    // Empty for a row that does not exist.
    std::string rowText(std::int32_t row) const;
    // Nothing for a row that does not exist.
    void removeRow(std::int32_t row);
    // Removes row 0 and gives its text; empty when there are no rows.
    std::string takeOldestRow();
};

namespace controls {

// "System" at its default size: the platform's sans-serif.
QFont systemFont(bool bold = false);
// "Verdana" at a pixel size, falling back to the platform's sans-serif.
QFont verdanaFont(int pixelSize, bool bold);

// Places w so that its top-left lies at (left, top) of window content `root`,
// whatever parent w has now.
void placeInContent(QWidget* w, QWidget* root, int left, int top, int width, int height);
// Left/top of w in the coordinates of `root`.
QPoint contentPos(const QWidget* w, const QWidget* root);

// Solid background for a window or an opaque control.
void setBackground(QWidget* w, const QColor& colour);

}  // namespace controls
