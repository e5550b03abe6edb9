// The order store's reading of stored orders: one order whole, and the archive list.
#include "orderstore.h"
#include "orderstoresql.h"
#include "storeddate.h"

#include <QSqlDriver>
#include <memory>
#include <sqlite3.h>

using namespace OrderStoreSql;

namespace {

// Turns the two Yes/No columns of an archive row into its state; a non-zero value counts as set,
// as in stateCondition.
OrderState stateOfRow(bool inviaAMirvol, bool flagParziale)
{
    // The query selects only the three states, so the pair always has one.
    return OrderRules::stateOf(inviaAMirvol, flagParziale).value_or(OrderState::ToSend);
}

// The archive list may hold every order the agent has ever taken, so it is read straight
// through SQLite: QtSql's per-row value cache makes the same read three times slower.
std::expected<QList<ArchiveRow>, OrderStoreError> readArchiveRows(const QSqlDatabase &db,
                                                                  const QString &statement)
{
    // The driver handle is a QVariant wrapping the native connection pointer; checking its type
    // name first keeps the cast below from being applied to any other driver's handle.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return databaseError(DbError{QStringLiteral("the order database is not an SQLite file")});
    // The variant holds a sqlite3*, so constData points at that pointer; the connection stays
    // owned by the QSqlDatabase and is not closed here.
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
    // The SQLite message is read when failure is called, so it must run right after the failing
    // call; the statement is appended for the log.
    const auto failure = [&] {
        return databaseError(
            DbError{QString::fromUtf8(sqlite3_errmsg(raw)) + u" [" + statement + u']'});
    };

    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(raw, sql.constData(), static_cast<int>(sql.size()), &prepared,
                           nullptr) != SQLITE_OK)
        return failure();
    // Finalizes the statement on every return path; a return of failure() builds its message
    // before this destructor runs.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalizer(prepared,
                                                                           &sqlite3_finalize);
    // Reads a column as UTF-8 using its byte count; an SQL NULL gives a null pointer and so a null
    // QString.
    const auto text = [prepared](int column) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(prepared, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(prepared, column)) : QString();
    };

    QList<ArchiveRow> rows;
    int step = SQLITE_ROW;
    // Columns 0 to 5 follow archiveList's SELECT: date, number, customer, name, then the two
    // flags; sqlite3_column_int reads a NULL flag as 0, that is, unset.
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
        rows.append(ArchiveRow{StoredDate::NumeroInData(text(0)), text(1), text(2), text(3),
                               stateOfRow(sqlite3_column_int(prepared, 4) != 0,
                                          sqlite3_column_int(prepared, 5) != 0)});
    }
    // Only SQLITE_DONE means every row was read; any other step result, such as a busy or corrupt
    // file, drops the rows gathered so far and reports the error.
    if (step != SQLITE_DONE)
        return failure();
    return rows;
}

} // namespace

std::expected<QList<ArchiveRow>, OrderStoreError>
OrderStore::archiveList(const QList<OrderState> &states) const
{
    // Returns before opening the database, since no condition would leave the statement ending in
    // a bare WHERE.
    if (states.isEmpty())
        return QList<ArchiveRow>();
    // Each state adds its own condition, joined by OR: ToSend and Suspended give "(InviaAMirvol <>
    // 0 AND FlagParziale = 0) OR (InviaAMirvol = 0 AND FlagParziale <> 0)"; a repeated state
    // repeats its condition but not its rows.
    QStringList conditions;
    for (const OrderState state : states)
        conditions << stateCondition(state);

    // One pass along the number index. No count comes first: a window count makes SQLite
    // buffer the whole result, while the list grows by doubling and its rows move by memcpy.
    const QString statement = QStringLiteral("SELECT NETT_DATARIFORDINE, NETT_RIFORDINE, "
                                             "ORDNETT_CLIENTE, Desc_Cliente, InviaAMirvol, "
                                             "FlagParziale FROM ORDNETT WHERE ") +
                              conditions.join(QStringLiteral(" OR ")) +
                              QStringLiteral(" ORDER BY NETT_RIFORDINE");
    return withOrders(m_path,
                      [&](const QSqlDatabase &db) { return readArchiveRows(db, statement); });
}

std::expected<std::optional<StoredOrderHeader>, OrderStoreError>
OrderStore::header(const QString &typed) const
{
    // Text that is no order number returns nullopt without opening the database, the same answer
    // as a number with no stored order.
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return std::optional<StoredOrderHeader>();

    return withOrders(
        m_path,
        [&](const QSqlDatabase &db)
            -> std::expected<std::optional<StoredOrderHeader>, OrderStoreError> {
            auto query =
                run(db,
                    QStringLiteral("SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
                                   "NETT_DATARIFORDINE, NETT_INVIOMERCE, ORDNETT_CLIENTE, "
                                   "ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, ORDNETT_AGENTE, "
                                   "ORDNETT_PAGAMENTO, ORDNETT_LISTINO, ORDNETT_DATAINS, "
                                   "InviaAMirvol, FlagParziale, Desc_Cliente, Consegna "
                                   "FROM ORDNETT WHERE NETT_RIFORDINE = :number"),
                    {{QStringLiteral("number"), *number}});
            if (!query)
                return Failure(query.error());
            // No row means no order; if several rows share the number, only the first is read.
            if (!query->next())
                return std::optional<StoredOrderHeader>();
            const QSqlQuery &row = *query;
            // Fields are taken by position in the SELECT's column order; unlike the archive list,
            // a row with both flags set keeps its state as nullopt here.
            return StoredOrderHeader{
                text(row, 0),
                text(row, 1),
                text(row, 2),
                text(row, 3),
                StoredDate::NumeroInData(text(row, 4)),
                text(row, 5),
                text(row, 6),
                text(row, 7),
                text(row, 8),
                text(row, 9),
                text(row, 10),
                text(row, 11),
                StoredDate::NumeroInData(text(row, 12)),
                OrderRules::stateOf(row.value(13).toInt() != 0, row.value(14).toInt() != 0),
                text(row, 15),
                text(row, 16),
            };
        });
}

std::expected<QString, OrderStoreError> OrderStore::notes(const QString &typed) const
{
    // Text that is no order number reads as an order without notes: empty text, not an error.
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return QString();

    return withOrders(
        m_path, [&](const QSqlDatabase &db) -> std::expected<QString, OrderStoreError> {
            auto query = run(
                db,
                QStringLiteral("SELECT NETN_NOTE FROM ORDNETN WHERE NETT_RIFORDINE = :number ") +
                    notesOrder,
                {{QStringLiteral("number"), *number}});
            if (!query)
                return Failure(query.error());
            QStringList rows;
            // Rows come in notesOrder, by NETN_PROGRESSIVO's value, then by insertion; a null note
            // reads as empty text.
            while (query->next())
                rows << query->value(0).toString();
            return OrderRules::joinNotes(rows);
        });
}

std::expected<QList<OrderLine>, OrderStoreError> OrderStore::storedLines(const QString &typed) const
{
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return QList<OrderLine>();

    return withOrders(
        m_path, [&](const QSqlDatabase &db) -> std::expected<QList<OrderLine>, OrderStoreError> {
            // SELECT * is enough because readLines finds its columns by name.
            auto query =
                run(db,
                    QStringLiteral("SELECT * FROM ORDNETC WHERE NETT_RIFORDINE = :number ") +
                        storedLinesOrder,
                    {{QStringLiteral("number"), *number}});
            if (!query)
                return Failure(query.error());
            return readLines(std::move(*query));
        });
}
