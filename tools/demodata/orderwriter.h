#pragma once

#include "dberror.h"
#include "democatalogue.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <expected>

// How many stored orders to write: lines in all, and the range of lines per order.
struct OrderPlan {
    qint64 lines = 0;
    int minLinesPerOrder = 1;
    int maxLinesPerOrder = 1;
};

struct OrderCounts {
    qint64 orders = 0;
    qint64 lines = 0;
    qint64 noteRows = 0;
};

// Writes stored orders of the demo agent (headers, lines, notes) into the order database,
// encoded as the order entry stores them.
class OrderWriter final {
public:
    OrderWriter(const DemoCatalogue &catalogue, quint32 seed);

    // Replaces every stored order. The caller holds the transaction.
    std::expected<OrderCounts, DbError> write(const QSqlDatabase &db, const OrderPlan &plan) const;

private:
    const DemoCatalogue &m_catalogue;
    quint32 m_seed;
};
