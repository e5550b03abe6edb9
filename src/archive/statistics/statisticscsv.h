#pragma once

#include "salesstatistics.h"

#include <QByteArray>

// The ranking as CSV: UTF-8, a header row in the program's language, then rank, code,
// description, average quantity, quantity and value per row, numbers with a full stop and no
// grouping whatever the locale.
namespace StatisticsCsv {

QByteArray write(const StatisticsResult &result, int top, bool english);

} // namespace StatisticsCsv
