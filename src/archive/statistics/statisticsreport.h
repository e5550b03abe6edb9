#pragma once

#include "reportdocument.h"
#include "salesstatistics.h"

#include <QDate>
#include <QLocale>

// The printed ranking: a heading that names the report and repeats the filters, the ranked
// rows as the face keeps them (top 5 or 10, or all), and the totals of all ranked rows with
// the print date.
namespace StatisticsReport {

ReportDocument build(StatisticsKind kind, const StatisticsInput &filters,
                     const StatisticsResult &result, bool english, const QDate &printDate,
                     const QLocale &locale = QLocale());

} // namespace StatisticsReport
