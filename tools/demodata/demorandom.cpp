/*
 * Draws every value from one QRandomGenerator seeded with the seed and the stream as a two-word
 * buffer, so each pair gives its own repeatable sequence. between, index and distinct all go
 * through bounded, which returns from 0 up to, not including, its bound.
 */
#include "demorandom.h"

#include <algorithm>
#include <numeric>

DemoRandom::DemoRandom(quint32 seed, quint32 stream)
{
    const quint32 seedBuffer[] = {seed, stream};
    m_generator = QRandomGenerator(seedBuffer);
}

int DemoRandom::between(int low, int high)
{
    return low + int(m_generator.bounded(quint32(high - low + 1)));
}

bool DemoRandom::chance(int percent)
{
    return between(1, 100) <= percent;
}

qsizetype DemoRandom::index(qsizetype count)
{
    return qsizetype(m_generator.bounded(quint32(count)));
}

QString DemoRandom::digits(int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + between(0, 9));
    return text;
}

QList<qsizetype> DemoRandom::distinct(qsizetype size, qsizetype count)
{
    QList<qsizetype> all(size);
    std::iota(all.begin(), all.end(), 0);
    // A partial Fisher-Yates shuffle: only the first count places are drawn.
    count = std::min(count, size);
    // For example, size 5 and count 2 swap place 0 with one of places 0..4 and place 1 with one of
    // places 1..4, then keep and sort those two.
    for (qsizetype i = 0; i < count; ++i)
        std::swap(all[i], all[i + index(size - i)]);
    all.resize(count);
    std::sort(all.begin(), all.end());
    return all;
}
