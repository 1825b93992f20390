// The keyboard rows: keyboard pictures, manual labels and the row operation
// that shows a row with the piston strip its keyboard's layout asks for.

#include "ui/main_window/keyboard_rows.h"

#include "app/Pictures.h"
#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"

namespace {

struct RowDesign {
    int pictureLeft, pictureTop, labelLeft, labelTop;
};

// Row 2 stands 2 pixels further left than the others.
constexpr RowDesign kRowDesign[5] = {
    {121, 66, 31, 101}, {121, 178, 31, 213}, {119, 286, 29, 316}, {121, 394, 31, 429}, {121, 498, 31, 533},
};

}  // namespace

void frmMain::makeLblKeyboards(int row)
{
    const RowDesign& d = kRowDesign[row];
    auto* label = new QLabel(content_);
    label->setObjectName(QStringLiteral("lblKeyboards_%1").arg(row));
    label->setFont(controls::systemFont(true));
    label->setText(QStringLiteral("lblKeyboards"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setGeometry(d.labelLeft, d.labelTop, 118, 22);
    label->setVisible(false);
    lblKeyboards_[static_cast<std::size_t>(row)] = label;
}

void frmMain::makePicKeyboard(int row)
{
    const RowDesign& d = kRowDesign[row];
    auto* picture = new Canvas(content_, row);
    picture->setObjectName(QStringLiteral("picKeyboard_%1").arg(row));
    picture->setBackdrop(keysmall());
    picture->setGeometry(d.pictureLeft, d.pictureTop, 734, 45);
    picture->setFocusPolicy(Qt::NoFocus);
    picture->setVisible(false);
    connect(picture, &Canvas::MouseDown, this,
            [this, row](std::int32_t x, std::int32_t y) { picKeyboard_MouseDown(row, x, y); });
    picKeyboard_[static_cast<std::size_t>(row)] = picture;
}

QLabel* frmMain::lblKeyboards(std::int32_t row) const
{
    return row >= 0 && row < kRows ? lblKeyboards_[static_cast<std::size_t>(row)] : nullptr;
}

Canvas* frmMain::picKeyboard(std::int32_t row) const
{
    return row >= 0 && row < kRows ? picKeyboard_[static_cast<std::size_t>(row)] : nullptr;
}

bool frmMain::picKeyboard_MouseDown(std::int32_t index, std::int32_t, std::int32_t)
{
    // Chosen before the window is reached: its showing loads that keyboard.
    modMcuGlobals::currentDivision = index;
    frmMIDIChannels::frmMIDIChannels_()->ShowModal();
    return false;
}

void modMcuGlobals::createControls(std::int32_t row, bool show)
{
    if (row < 0 || row > 4)
        return;
    frmMain* w = frmMain::frmMain_();
    constexpr int n24 = frmMain::kPistons24;
    constexpr int n20 = frmMain::kPistons20;

    w->picKeyboard(row)->setVisible(show);
    w->lblKeyboards(row)->setVisible(show);
    // Rows count down: the first keyboard in transfers carries the highest number.
    w->lblKeyboards(row)->setText(QStringLiteral("Manual #") + QString::number(heldKeyboards - row));

    Canvas* strip24 = w->recPistons(row);
    Canvas* strip20 = w->recPistons20(row);
    if (keyboardArray[static_cast<std::size_t>(row)].pistonCount() == n24) {
        strip20->setVisible(false);
        strip20->setEnabled(false);
        for (int p = 0; p < n20; ++p)
            w->cmdPiston20(row * n20 + p)->setVisible(false);
        strip24->setVisible(show);
        strip24->setEnabled(show);
        for (int p = 0; p < n24; ++p)
            w->cmdPiston(row * n24 + p)->setVisible(show);
        return;
    }

    strip24->setVisible(false);
    strip24->setEnabled(false);
    for (int p = 0; p < n24; ++p)
        w->cmdPiston(row * n24 + p)->setVisible(false);
    strip20->setVisible(show);
    strip20->setEnabled(show);
    strip20->move(strip20->x(), strip24->y());
    QWidget* root = w->content();
    for (int p = 0; p < n20; ++p) {
        BevelButton* b = w->cmdPiston20(row * n20 + p);
        BevelButton* c = w->cmdPiston(row * n24 + p);
        // Keep its place in window terms while it changes parent, then take
        // the Top of the 24-button button with the same piston number.
        const QPoint at = controls::contentPos(b, root);
        if (b->parentWidget() != strip20)
            b->setParent(strip20);
        controls::placeInContent(b, root, at.x(), controls::contentPos(c, root).y(), b->width(), b->height());
        b->setVisible(show);
    }
}
