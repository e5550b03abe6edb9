#pragma once

#include "messagetext.h"
#include "statisticsfilters.h"

#include <QList>
#include <QString>
#include <expected>
#include <optional>
#include <stop_token>

struct Globali;

enum class StatisticsKind { Customers, Articles };

// One ranked row: a customer, or an article at one price.
struct StatisticsRow {
    QString code;
    QString description; // the master data's name of the code, once named
    double quantity = 0; // sum of the lines' Val(TOTALEQTA)
    double value = 0;    // sum of quantity × price
    bool named = false;  // whether the description has been read
};

struct StatisticsResult {
    int orderCount = 0;        // distinct orders of the selection
    QList<StatisticsRow> rows; // every ranked row, in rank order
    qint64 totalQuantity = 0;  // of all ranked rows
    double totalValue = 0;

    // "Media Qta": the row's quantity over the orders of the whole selection.
    double average(const StatisticsRow &row) const
    {
        return orderCount == 0 ? 0 : row.quantity / orderCount;
    }
    // The rows the face keeps on screen: the top 5 or 10, or all.
    QList<StatisticsRow> shown(int top) const { return top > 0 ? rows.mid(0, top) : rows; }
};

// The rows a window names at a time, before showing a ranking and as more come into view: a
// screenful and more.
inline constexpr qsizetype statisticsRowsNamedTogether = 100;

// The message of a statistics file that cannot be read.
MessageText statisticsReadError(const QString &detail);

// The grid columns a ranking can be sorted by.
enum class StatisticsSort { Ranking, Code, Description, Quantity, Value, None };

// Ranks the stored orders of a season and period by customer or by article (an article at
// each of its prices), by quantity or by value. Lines count when they join their order's
// header on number, enterprise, season and customer and the order is in one of the chosen
// states. One pass over the lines, grouped in memory: no statement text is built from the
// filters.
class SalesStatistics final {
public:
    // The names of the codes come from the master data of the state's enterprise, agent and
    // season.
    SalesStatistics(QString ordiniPath, QString anagraficaPath, const Globali &state);

    // Names at most this many rows of each ranking, its first ones: a window names the rest
    // as they come into view (StatisticsNames). Every row shown is named otherwise.
    void nameOnlyFirst(qsizetype rows) { m_namedRows = rows; }

    // sort Ranking: by quantity or value as the filter says, largest first. Other columns
    // sort ascending, or descending when asked. Errors: no order matches, or the database
    // could not be read. A run whose stop is requested gives up between lines with an
    // empty message.
    std::expected<StatisticsResult, MessageText>
    CalcolaStatistiche(StatisticsKind kind, const StatisticsFilter &filter,
                       StatisticsSort sort = StatisticsSort::Ranking, bool descending = false,
                       std::stop_token stop = {}) const;

private:
    QString m_ordiniPath;
    QString m_anagraficaPath;
    const Globali &m_state;
    qsizetype m_namedRows = -1;
};
