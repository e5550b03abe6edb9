#pragma once

#include "dbconnection.h"
#include "orderstore.h"
#include "sql.h"

#include <QSqlQuery>
#include <QVariantMap>
#include <expected>
#include <type_traits>

// What the order store's files share: its errors, its connection and transaction handling,
// the column lists of the order tables and the reading of line rows. Not for other callers.
namespace OrderStoreSql {

using Failure = std::unexpected<OrderStoreError>;

Failure databaseError(const DbError &error);
Failure invalidNumber(const QString &typed);
Failure invalidInput(const QString &message, MessageText text);
Failure notFound(const QString &number);

// Text columns are written as empty text, never null: an unset QString binds as NULL.
QString notNull(const QString &value);
// A column value as text; null reads as a null QString.
QString text(const QSqlQuery &row, int field);

std::expected<QSqlQuery, OrderStoreError> run(const QSqlDatabase &db, const QString &statement,
                                              const QVariantMap &params = {});

// Every operation opens a connection of its own, hands it to work and closes it when done.
template <typename Work>
auto withOrders(const QString &path, Work &&work)
    -> std::invoke_result_t<Work, const QSqlDatabase &>
{
    auto connection = DbConnection::open(path);
    if (!connection)
        return databaseError(connection.error());
    return work(connection->database());
}

// The same inside one transaction: what work writes lands only when it returns a value.
template <typename Work>
auto inTransaction(const QString &path, Work &&work)
    -> std::invoke_result_t<Work, const QSqlDatabase &>
{
    return withOrders(
        path, [&](const QSqlDatabase &db) -> std::invoke_result_t<Work, const QSqlDatabase &> {
            auto transaction = Transaction::begin(db);
            if (!transaction)
                return databaseError(transaction.error());
            auto result = work(db);
            if (!result)
                return result;
            if (auto committed = transaction->commit(); !committed)
                return databaseError(committed.error());
            return result;
        });
}

// The header fields every line and note row of an order repeats.
extern const QString headerCopyColumns;
extern const QString headerCopyValues;
// Every column of an ORDNETC or Temp_ordnetc row, in table order.
extern const QString lineColumns;

// "NETC_QTATAGLIE1, …, NETC_QTATAGLIE20", each wrapped in pattern ("%1" keeps the name).
QString sizeColumns(const QString &pattern = QStringLiteral("%1"));

// The header copy that every line and note row of an order repeats, as bound values.
struct HeaderCopy {
    QString enterprise;
    QString customer;
    QString season;
    QString number;
    QString orderDate; // stored form
    QString recipient;

    QVariantMap params() const;
};

// The SQL condition that selects the ORDNETT rows in a state.
QString stateCondition(OrderState state);

// Whether an ORDNETT row has the number.
std::expected<bool, OrderStoreError> headerExists(const QSqlDatabase &db, const QString &number);

// Deletes every row of the number in the three order tables; returns how many went.
std::expected<int, OrderStoreError> removeOrder(const QSqlDatabase &db, const QString &number);

// The rows of a query over ORDNETC or Temp_ordnetc.
QList<OrderLine> readLines(QSqlQuery query);

} // namespace OrderStoreSql
