// A transfer's outcome longer than the status window: every line of it can be
// read, through a scroll bar that shows only then, in a window of the same size.

#include "status_in_view.h"

#include <QScrollBar>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

class LongOutcome : public StatusInViewTest {};

}  // namespace

TEST_F(LongOutcome, AWriteThatLostARowCanBeReadFromItsFirstLine)
{
    failRowsOf({{1, 1}});
    startTransfer(true);
    frmStatus* w = frmStatus::frmStatus_();
    QPlainTextEdit* text = w->txtStatus();
    QScrollBar* bar = text->verticalScrollBar();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());

    // On every tick, the events between ticks handled, the newest line is in view.
    for (int i = 0; g::state != g::SuccessShown; ++i) {
        ASSERT_LT(i, 3000);
        step();
        const QString last = text->toPlainText().split(u'\n').last();
        ASSERT_TRUE(linesInView().contains(last)) << i << ": " << text->toPlainText().toStdString();
    }
    const QStringList lines = text->toPlainText().split(u'\n');
    ASSERT_TRUE(lines.first().startsWith(QStringLiteral("Manual #1 was not fully written"))) << lines.first().toStdString();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(w->size(), QSize(395, 186));
    EXPECT_EQ(text->geometry(), QRect(8, 10, 367, 119));
    // The first line is out of view until the user scrolls to it.
    EXPECT_FALSE(linesInView().contains(lines.first()));

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(linesInView().value(0), lines.first()) << linesInView().join(u'|').toStdString();
}
