#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

// A selection list: entry 0 is the count N, entries 1 to N the texts.
// Readers take N from count, never from the size of texts.
struct countedList {
    std::int32_t count = 0;
    QStringList texts;  // texts[i - 1] is entry i

    countedList() = default;
    countedList(std::initializer_list<QString> rows)
        : count(static_cast<std::int32_t>(rows.size())), texts(rows) {}

    // Entry i (1 to count) as text; an empty text outside the list.
    QString entry(std::int32_t i) const
    {
        if (i < 1 || i > count || i > texts.size())
            return QString();
        return texts.at(i - 1);
    }
};
