// The ten piston strips and their 220 piston buttons, and the help-tag setters.

#include "ui/main_window/frmMain.h"

#include "ui/piston_settings/frmPiston.h"

#include <QPainter>
#include <QTimer>

namespace {

// Both strip kinds share left, width and height. Only their tops differ, and the 20-button strip
// of a row is moved to its row's 24-button top before it shows.
constexpr int kStripLeft = 137;
constexpr int kStripWidth = 683;
constexpr int kStripHeight = 37;
constexpr int kButtonSize = 16;

// Indexed by row. kStripTop20 holds only until the row operation moves that strip up onto the
// kStripTop24 of the same row.
constexpr int kStripTop24[5] = {113, 220, 337, 442, 545};
constexpr int kStripTop20[5] = {150, 257, 370, 479, 582};

// Left of cmdPiston(row * 24 + piston): the columns are irregular, per row.
constexpr int kLeft24[24][5] = {
    {167, 167, 167, 166, 166}, {211, 211, 213, 211, 211}, {230, 232, 234, 231, 231},
    {250, 252, 255, 252, 252}, {271, 272, 276, 274, 274}, {292, 293, 297, 295, 295},
    {313, 314, 318, 316, 316}, {333, 335, 337, 335, 335}, {371, 371, 373, 371, 371},
    {413, 413, 415, 413, 413}, {434, 434, 436, 434, 434}, {455, 455, 457, 455, 455},
    {475, 476, 478, 476, 476}, {495, 496, 497, 495, 495}, {515, 515, 517, 515, 515},
    {553, 553, 555, 553, 553}, {576, 576, 578, 576, 576}, {616, 616, 618, 616, 616},
    {636, 637, 639, 637, 637}, {657, 657, 659, 656, 656}, {678, 678, 679, 676, 676},
    {699, 698, 700, 697, 697}, {720, 720, 722, 720, 720}, {779, 779, 781, 779, 779},
};

// Left of cmdPiston20(row * 20 + piston).
constexpr int kLeft20[20][5] = {
    {167, 169, 169, 167, 169}, {235, 235, 235, 233, 235}, {258, 258, 258, 256, 258},
    {280, 280, 280, 278, 280}, {302, 302, 302, 300, 302}, {325, 325, 325, 323, 325},
    {371, 371, 371, 369, 371}, {417, 417, 417, 415, 417}, {439, 439, 439, 437, 439},
    {462, 462, 462, 460, 462}, {485, 485, 485, 483, 485}, {508, 508, 508, 506, 508},
    {553, 553, 553, 551, 553}, {576, 576, 576, 574, 576}, {622, 622, 622, 620, 622},
    {645, 645, 645, 643, 645}, {668, 668, 668, 666, 668}, {690, 690, 690, 688, 690},
    {712, 712, 712, 710, 712}, {779, 779, 779, 777, 779},
};

// Content-area top of a 24-button piston button. Rows 0 and 4 are flat, and the others have
// one-pixel exceptions, e.g. row 3 piston 11 gives 452 and piston 12 gives 451. Any row outside 0
// to 3 takes the row-4 value.
int top24(int row, int piston)
{
    switch (row) {
    case 0: return 123;
    case 1: return piston == 23 ? 231 : 230;
    case 2: return piston == 22 ? 348 : 347;
    case 3: return (piston == 0 || piston == 11 || piston == 14 || piston == 22) ? 452 : 451;
    default: return 555;
    }
}

// Where a 20-button piston button is made; it is moved before it first shows.
int top20AtCreation(int row, int piston)
{
    // Row 0 and every piston except piston 0 take the row's value. Piston 0 of rows 1 to 4 sits
    // one pixel higher, e.g. row 2 piston 0 gives 379.
    constexpr int tops[5] = {160, 267, 380, 487, 489};
    return row > 0 && piston == 0 ? tops[row] - 1 : tops[row];
}

// Shared look of both button kinds: no caption and black text. The black back colour is switched
// off, and the empty tooltip means no help tag until setHelpTag or setHelpTag20 sets one.
void pistonButtonDesign(BevelButton* b)
{
    b->setFont(controls::systemFont());
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    b->setPalette(pal);
    b->setText(QString());
    b->setBackColor(Qt::black);
    b->setHasBackColor(false);
    b->setCheckable(false);
    b->setAutoDefault(false);
    b->setToolTip(QString());
}

}  // namespace

// Every strip starts hidden. Rows 1 to 4 start enabled and row 0 disabled, until the row operation
// sets enabled to match its show flag.
void frmMain::makeRecPistons(int row)
{
    auto* strip = new Canvas(content_, row);
    strip->setObjectName(QStringLiteral("recPistons_%1").arg(row));
    strip->setGeometry(kStripLeft, kStripTop24[row], kStripWidth, kStripHeight);
    strip->setVisible(false);
    strip->setEnabled(row != 0);
    strip->setFocusPolicy(Qt::NoFocus);
    connect(strip, &Canvas::Paint, this, [this, strip](QPainter* g) { recPistons_Paint(strip, g); });
    recPistons_[static_cast<std::size_t>(row)] = strip;
}

// The row's strip is the parent, so makeRecPistons(row) must run before any of its buttons. The
// tables are [piston][row]: index 53 is row 2 piston 5, placed at left 297, top 347 in content
// coordinates.
void frmMain::makeCmdPiston(int index)
{
    const int row = index / kPistons24;
    const int piston = index % kPistons24;
    auto* b = new BevelButton(recPistons_[static_cast<std::size_t>(row)], index);
    b->setObjectName(QStringLiteral("cmdPiston_%1").arg(index));
    pistonButtonDesign(b);
    controls::placeInContent(b, content_, kLeft24[piston][row], top24(row, piston), kButtonSize, kButtonSize);
    b->setFocusPolicy(Qt::NoFocus);
    b->setVisible(true);
    connect(b, &BevelButton::MouseDown, this,
            [this, index](std::int32_t x, std::int32_t y) { cmdPiston_MouseDown(index, x, y); });
    cmdPiston_[static_cast<std::size_t>(index)] = b;
}

// Both ends inclusive and ascending only. If from is greater than to, nothing is made.
void frmMain::makeCmdPistons(int from, int to)
{
    for (int i = from; i <= to; ++i)
        makeCmdPiston(i);
}

void frmMain::makeRecPistons20(int row)
{
    auto* strip = new Canvas(content_, row);
    strip->setObjectName(QStringLiteral("recPistons20_%1").arg(row));
    strip->setGeometry(kStripLeft, kStripTop20[row], kStripWidth, kStripHeight);
    strip->setVisible(false);
    strip->setEnabled(false);
    strip->setFocusPolicy(Qt::NoFocus);
    connect(strip, &Canvas::Paint, this, [this, strip](QPainter* g) { recPistons20_Paint(strip, g); });
    recPistons20_[static_cast<std::size_t>(row)] = strip;
}

// Unlike the 24-button buttons these take strong focus. Index 41 is row 2 piston 1, made at left
// 235, top 380.
void frmMain::makeCmdPiston20(int index)
{
    const int row = index / kPistons20;
    const int piston = index % kPistons20;
    // Made on the window itself; the row operation moves it onto its strip.
    auto* b = new BevelButton(content_, index);
    b->setObjectName(QStringLiteral("cmdPiston20_%1").arg(index));
    pistonButtonDesign(b);
    b->setGeometry(kLeft20[piston][row], top20AtCreation(row, piston), kButtonSize, kButtonSize);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setVisible(true);
    connect(b, &BevelButton::MouseDown, this,
            [this, index](std::int32_t x, std::int32_t y) { cmdPiston20_MouseDown(index, x, y); });
    cmdPiston20_[static_cast<std::size_t>(index)] = b;
}

// Both ends inclusive in either direction, e.g. (5, 2) makes 5, 4, 3, 2. The loop stops only on
// reaching to, so from is always made.
void frmMain::makeCmdPistons20(int from, int to)
{
    const int step = from <= to ? 1 : -1;
    for (int i = from;; i += step) {
        makeCmdPiston20(i);
        if (i == to)
            break;
    }
}

// Out-of-range rows give null rather than indexing past the array; the other three accessors below
// do the same.
Canvas* frmMain::recPistons(std::int32_t row) const
{
    return row >= 0 && row < kRows ? recPistons_[static_cast<std::size_t>(row)] : nullptr;
}

Canvas* frmMain::recPistons20(std::int32_t row) const
{
    return row >= 0 && row < kRows ? recPistons20_[static_cast<std::size_t>(row)] : nullptr;
}

BevelButton* frmMain::cmdPiston(std::int32_t index) const
{
    return index >= 0 && index < kRows * kPistons24 ? cmdPiston_[static_cast<std::size_t>(index)] : nullptr;
}

BevelButton* frmMain::cmdPiston20(std::int32_t index) const
{
    return index >= 0 && index < kRows * kPistons20 ? cmdPiston20_[static_cast<std::size_t>(index)] : nullptr;
}

// Fills with the painter's pen colour rather than a fixed colour, so whoever sets up the painter
// decides the strip colour.
void frmMain::recPistons_Paint(Canvas* strip, QPainter* g)
{
    // The whole strip in the context's drawing colour, whatever part is redrawn.
    g->fillRect(0, 0, strip->width(), strip->height(), g->pen().color());
}

// The 20-button strips paint exactly like the 24-button ones.
void frmMain::recPistons20_Paint(Canvas* strip, QPainter* g)
{
    recPistons_Paint(strip, g);
}

void frmMain::setHelpTag(std::int32_t keyboard, std::int32_t piston, const QString& text)
{
    // Out-of-range pistons would otherwise land on the next row's button.
    if (keyboard < 0 || keyboard >= kRows || piston < 0 || piston >= kPistons24)
        return;
    // E.g. keyboard 1 piston 3 is index 27. The range check above stops piston 24 on keyboard 0
    // from reaching index 24, which is row 1's piston 0.
    if (BevelButton* b = cmdPiston(keyboard * kPistons24 + piston))
        b->setToolTip(text);
}

// Same rule with 20 per row, so keyboard 0 piston 20 is refused rather than tagging row 1's piston
// 0.
void frmMain::setHelpTag20(std::int32_t keyboard, std::int32_t piston, const QString& text)
{
    if (keyboard < 0 || keyboard >= kRows || piston < 0 || piston >= kPistons20)
        return;
    if (BevelButton* b = cmdPiston20(keyboard * kPistons20 + piston))
        b->setToolTip(text);
}

namespace {

// Names the piston of the clicked button to the piston settings window, then
// shows it modally; returns when that window is hidden again.
void editPiston(std::int32_t index, std::int32_t perRow)
{
    // perRow splits the flat index: 45 with 20 per row is manual 2, piston 5; with 24 per row it
    // is manual 1, piston 21.
    if (index < 0)
        return;
    // The accessor makes the window (and fills its popups) before the piston is named.
    frmPiston::frmPiston_()->piston_manual = index / perRow;
    frmPiston::frmPiston_()->piston_index = index % perRow;
    frmPiston::frmPiston_()->ShowModal();
}

// The button handles the press that opened the window only after this
// handler, while the release went to that window: left alone, the button
// would stay drawn down.
void raiseAfterPress(BevelButton* button)
{
    // The button is the timer's context, so if the button is destroyed first, the queued raise is
    // dropped.
    if (button)
        QTimer::singleShot(0, button, [button] { button->setDown(false); });
}

}  // namespace

// ShowModal blocks until the piston window hides, so the raise is queued only afterwards.
// Returning false leaves the press to the button.
bool frmMain::cmdPiston_MouseDown(std::int32_t index, std::int32_t, std::int32_t)
{
    editPiston(index, kPistons24);
    raiseAfterPress(cmdPiston(index));
    return false;
}

// Same steps for the 20-button row; the index is split by 20, not 24.
bool frmMain::cmdPiston20_MouseDown(std::int32_t index, std::int32_t, std::int32_t)
{
    editPiston(index, kPistons20);
    raiseAfterPress(cmdPiston20(index));
    return false;
}
