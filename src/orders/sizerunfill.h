#pragma once

#include "masterdataqueries.h"
#include "sizerunstore.h"

#include <QStringList>
#include <array>
#include <expected>

// What a size run puts on an order line: each size of the run times the cartons, in the
// sizes the article is sold in. Sizes of the run the article does not sell stay empty and
// are named; a quantity larger than a size cell holds refuses the whole run.
namespace SizeRunFill {

inline constexpr int largestQuantity = 999; // a size cell holds three digits

struct Filled {
    std::array<int, SizeRun::sizeCount> quantities{}; // 0: the size stays empty
    QStringList skipped;                              // labels of the run's sizes not sold
};

struct TooLarge {
    QString label; // the first size that would not fit
    qint64 quantity = 0;
};

std::expected<Filled, TooLarge> fill(const SizeRun &run, int cartons, const ArticleSizes &sizes);

} // namespace SizeRunFill
