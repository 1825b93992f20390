#include "modMcuGlobals.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace modMcuGlobals {

namespace {

QString numberText(std::int64_t value, bool plus)
{
    QString text = QString::number(value);
    if (plus && value > 0)
        text.prepend('+');
    return text;
}

QString noteText(std::int64_t note)
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F",
                                          "F#", "G", "G#", "A", "A#", "B"};
    if (note < 0)
        return QString::number(note);  // no note name below 0
    return QString("%1 (%2%3)").arg(note).arg(names[note % 12]).arg(note / 12 - 2);
}

// Replaces the rows and then selects one. The settings windows act on every
// selection change, so they see the emptied menu and the final row, never
// the row Qt selects on its own when the first row is added.
void refill(QComboBox* menu, const QStringList& rows, int selected)
{
    menu->clear();
    {
        const QSignalBlocker blocker(menu);
        menu->addItems(rows);
        menu->setCurrentIndex(-1);
    }
    menu->setCurrentIndex(selected < menu->count() ? selected : -1);
}

QStringList rangeRows(std::int32_t low, std::int32_t high, bool plus, bool upwards)
{
    QStringList rows;
    for (std::int64_t v = low; v <= high; ++v)
        rows << numberText(v, plus);
    if (!upwards)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

void InitFromArray(QComboBox* menu, const countedList& list)
{
    if (!menu)
        return;
    QStringList rows;
    for (std::int32_t i = 1; i <= list.count && i <= list.texts.size(); ++i)
        rows << list.texts.at(i - 1);
    refill(menu, rows, 0);
}

void InitFromRange(QComboBox* menu, std::int32_t low, std::int32_t high, bool plus)
{
    if (!menu)
        return;
    const QStringList rows = rangeRows(low, high, plus, false);
    refill(menu, rows, static_cast<int>(rows.size()) - 1);
}

void InitFromRangeUp(QComboBox* menu, std::int32_t low, std::int32_t high, bool plus)
{
    if (!menu)
        return;
    const QStringList rows = rangeRows(low, high, plus, true);
    refill(menu, rows, 0);
}

void InitNoteRange(QComboBox* menu, std::int32_t low, std::int32_t high, bool /*plus*/)
{
    if (!menu)
        return;
    QStringList rows;
    for (std::int64_t v = high; v >= low; --v)
        rows << noteText(v);
    refill(menu, rows, static_cast<int>(rows.size()) - 1);
}

void safeAssignReverseList(QComboBox* menu, std::int32_t v)
{
    if (!menu)
        return;
    const int rows = menu->count();
    // Below 1 names no row, like a value above the row count.
    if (v >= 1 && v <= rows)
        menu->setCurrentIndex(rows - v);
}

} // namespace modMcuGlobals
