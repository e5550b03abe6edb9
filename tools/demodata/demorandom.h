#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>

// The one source of chance in the demo data. A seeded generator gives the same files for
// the same seed; each part of the data draws from its own stream, so asking for more
// customers or orders leaves the articles and price lists as they were.
class DemoRandom final {
public:
    DemoRandom(quint32 seed, quint32 stream);

    // A whole number from low to high, both included.
    int between(int low, int high);
    bool chance(int percent);
    qsizetype index(qsizetype count);
    // A text of count decimal digits, leading zeros allowed.
    QString digits(int count);

    template <typename T> const T &pick(const QList<T> &items)
    {
        return items.at(index(items.size()));
    }

    // count distinct positions out of 0 .. size-1, in increasing order.
    QList<qsizetype> distinct(qsizetype size, qsizetype count);

private:
    QRandomGenerator m_generator;
};
