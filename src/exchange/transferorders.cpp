/*
 * Copies the orders marked for sending from the order database into a fresh transfer database, and
 * later marks them as sent. The copy attaches the order database as "source" and fills the three
 * transfer tables inside one transaction. It also returns each copied order's fingerprint, built
 * by fingerprintOf from the stored header, lines and notes. SegnaOrdiniInviati works on the order
 * database itself. It compares the fingerprints kept with a pending archive against ones freshly
 * computed by the same fingerprintOf, then sorts each order of the archive into one of four groups
 * and writes the history. Both directions must build the fingerprint from the same column lists,
 * or no order will ever match.
 */
#include "transferorders.h"

#include "dbconnection.h"
#include "orderschema.h"
#include "pendingarchive.h"
#include "sql.h"
#include "transferschema.h"
#include "transmissionhistory.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace TransferOrders {
namespace {

// Quotes each name with double quotes and optionally puts a table alias before it, e.g. {"A","B"}
// with "r." gives r."A", r."B".
QString quoted(const QStringList &names, const QString &prefix = {})
{
    QStringList parts;
    for (const QString &name : names)
        parts << prefix + u'"' + name + u'"';
    return parts.join(u", ");
}

// The source expression of each transfer column of a line.
QString lineSource(const QString &column)
{
    // A NULL quantity becomes "0" and a stored 12 becomes "012".
    if (column.startsWith(u"NETC_QTATAGLIE", Qt::CaseInsensitive))
        return u"'0' || IFNULL(c.\"" + column + u"\", '')";
    // The transfer column takes its value from the line's unit price column.
    if (column.compare(u"NETC_PREZZO", Qt::CaseInsensitive) == 0)
        return QStringLiteral("c.\"Prezzo_Uni\"");
    return u"c.\"" + column + u'"';
}

QString noteSource(const QString &column)
{
    // Bound by name; only the notes statement passes :enterprise.
    if (column.compare(u"Ditta", Qt::CaseInsensitive) == 0)
        return QStringLiteral(":enterprise");
    return u"n.\"" + column + u'"';
}

QString headerSource(const QString &column)
{
    // Written as constants equal to what the copy's filter requires, so every copied header
    // carries 1 and 0.
    if (column.compare(u"InviaAMirvol", Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (column.compare(u"FlagParziale", Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return u"o.\"" + column + u'"';
}

// The fingerprint of the stored order whose header row is header (a table or its alias), in
// the order database called schema: its header, lines and notes, each row column by column.
QString fingerprintOf(const QString &schema, const QString &header)
{
    // The correlated subqueries below select each order's own rows by this column.
    const QString number = header + QStringLiteral(".NETT_RIFORDINE");
    // Adds up RowHash over every row of the order, so the result does not depend on row order.
    // coalesce gives 0 for an order without rows, because sum over no rows is NULL.
    const auto rowsOf = [&](const QString &table, const TableDef &definition) -> QString {
        return u"coalesce((SELECT sum(RowHash(" + quoted(definition.columnNames(), u"r."_s) +
               u")) FROM " + schema + u'.' + table + u" r WHERE r.NETT_RIFORDINE = " + number +
               u"), 0)";
    };
    // The header's own RowHash plus the line and note sums. Any column added to the OrderSchema
    // tables changes the fingerprint of every order.
    return u"(RowHash(" + quoted(OrderSchema::ordnett().columnNames(), header + u'.') + u") + " +
           rowsOf(u"ORDNETC"_s, OrderSchema::ordnetc()) + u" + " +
           rowsOf(u"ORDNETN"_s, OrderSchema::ordnetn()) + u')';
}

// Builds one source expression per column, in the same order as the column list of the INSERT, so
// each value lands in its own column.
template <typename Source> QString sources(const QStringList &columns, Source source)
{
    QStringList parts;
    for (const QString &column : columns)
        parts << source(column);
    return parts.join(u", ");
}

// Reads every row of a statement and checks how it ended: its last step can fail (a full
// disk, a busy file) after every row was read.
template <typename Row> std::expected<void, DbError> readAll(QSqlQuery &query, Row row)
{
    // The callback sees each row while the query is positioned on it.
    while (query.next())
        row(query);
    // next() returns false both at the end and on an error, so only lastError tells the two apart.
    if (query.lastError().isValid())
        return std::unexpected(DbError{query.lastError().text()});
    // Releases the statement, so it does not keep the database busy until the query object is
    // destroyed.
    query.finish();
    return {};
}

// Drops the query returned by Sql::exec and keeps only whether the statement succeeded.
std::expected<void, DbError> run(const QSqlDatabase &db, const QString &statement,
                                 const QVariantMap &params = {})
{
    if (auto done = Sql::exec(db, statement, params); !done)
        return std::unexpected(done.error());
    return {};
}

// Statements run in a set order: the headers first, because the lines and notes are selected by
// joining with the headers already in main. Any failure returns at once, before the commit.
std::expected<QList<CopiedOrder>, DbError> copy(const QSqlDatabase &db, const QString &enterprise)
{
    // One transaction: every table is read from one snapshot of the order database, so the
    // lines and notes belong to exactly the headers copied.
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());

    // Both the INSERT column lists and the source expressions come from TransferSchema, so only
    // the fields sent are copied.
    const QStringList headers = TransferSchema::ordnett().columnNames();
    const QStringList lines = TransferSchema::ordnetc().columnNames();
    const QStringList notes = TransferSchema::ordnetn().columnNames();
    // Only orders marked for sending and not suspended are copied. Ordering by rowid keeps the
    // order in which they were stored.
    const QString copyHeaders =
        u"INSERT INTO main.ORDNETT (" + quoted(headers) + u") SELECT " +
        sources(headers, headerSource) +
        u" FROM source.ORDNETT o WHERE o.InviaAMirvol = 1 AND o.FlagParziale = 0 ORDER BY o.rowid";
    // The join keeps only lines of headers that were copied. The sort groups them by header and
    // keeps each order's stored line order.
    const QString copyLines = u"INSERT INTO main.ORDNETC (" + quoted(lines) + u") SELECT " +
                              sources(lines, lineSource) +
                              u" FROM main.ORDNETT t JOIN source.ORDNETC c"
                              u" ON c.NETT_RIFORDINE = t.NETT_RIFORDINE ORDER BY t.rowid, c.rowid";
    const QString copyNotes = u"INSERT INTO main.ORDNETN (" + quoted(notes) + u") SELECT " +
                              sources(notes, noteSource) +
                              u" FROM main.ORDNETT t JOIN source.ORDNETN n"
                              u" ON n.NETT_RIFORDINE = t.NETT_RIFORDINE ORDER BY t.rowid, n.rowid";
    if (auto done = run(db, copyHeaders); !done)
        return std::unexpected(done.error());
    if (auto done = run(db, copyLines); !done)
        return std::unexpected(done.error());
    // The only statement with a bound parameter: the enterprise given by the caller replaces the
    // notes' Ditta.
    if (auto done = run(db, copyNotes, {{QStringLiteral("enterprise"), enterprise}}); !done)
        return std::unexpected(done.error());

    // Taken from the same snapshot as the copy: what head office is about to receive.
    auto copied = Sql::exec(db, u"SELECT o.NETT_RIFORDINE, " + fingerprintOf(u"source"_s, u"o"_s) +
                                    u" FROM source.ORDNETT o WHERE o.InviaAMirvol = 1 AND "
                                    u"o.FlagParziale = 0 ORDER BY o.rowid");
    if (!copied)
        return std::unexpected(copied.error());
    // Read here, before the commit, so the result still comes from the snapshot the copy used.
    QList<CopiedOrder> orders;
    if (auto rows = readAll(*copied,
                            [&](const QSqlQuery &row) {
                                orders.append({row.value(0).toString(), row.value(1).toLongLong()});
                            });
        !rows)
        return std::unexpected(rows.error());
    // The transfer database holds its rows only once this commit succeeds.
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    return orders;
}

} // namespace

// Opens the transfer database, attaches the order database as "source" and copies into the
// transfer database. The copied orders, or the first error, are returned.
std::expected<QList<CopiedOrder>, DbError> CreaOrdiniProvvisori(const QString &transferPath,
                                                                const QString &ordiniPath,
                                                                const QString &enterprise)
{
    // Checked first, so a missing order database fails with its path before any connection is
    // opened.
    if (!QFileInfo(ordiniPath).isFile())
        return std::unexpected(DbError{QStringLiteral("file not found: %1").arg(ordiniPath)});
    auto connection = DbConnection::open(transferPath);
    if (!connection)
        return std::unexpected(connection.error());
    // The connection object stays in scope until the return, so db is usable until then.
    const QSqlDatabase db = connection->database();
    // The transfer database is a throw-away copy, made again after any failure.
    if (auto fast = run(db, QStringLiteral("PRAGMA synchronous = OFF")); !fast)
        return std::unexpected(fast.error());
    // The path is bound as a parameter, so quotes in it need no escaping.
    if (auto attached = run(db, QStringLiteral("ATTACH DATABASE :path AS source"),
                            {{QStringLiteral("path"), ordiniPath}});
        !attached)
        return std::unexpected(attached.error());
    auto numbers = copy(db, enterprise);
    // Runs after success and failure alike. Its outcome is not part of what is returned.
    run(db, QStringLiteral("DETACH DATABASE source"));
    return numbers;
}

// Every statement runs in one transaction, and the first failure returns before the commit. The
// pending record is dropped only when the marking and the history step have both gone through.
std::expected<Marking, DbError> SegnaOrdiniInviati(const QString &ordiniPath,
                                                   const QString &archive)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());
    // Called inside the transaction, before any statement touches the pending archive's tables.
    if (auto added = PendingArchives::addTables(db); !added)
        return std::unexpected(added.error());
    // The same parameter map serves every query on this archive.
    const QVariantMap name = {{QStringLiteral("name"), archive}};

    // Each order is found through the pending archive's key: one look-up per order, however
    // many orders are stored.
    auto marked = Sql::exec(
        db,
        u"UPDATE ORDNETT SET InviaAMirvol = 0, FlagParziale = 0 FROM ArchiviInAttesaOrdini p "
        u"WHERE p.NomeArchivio = :name AND p.NETT_RIFORDINE = ORDNETT.NETT_RIFORDINE AND "
        u"p.Impronta = " +
            fingerprintOf(u"main"_s, u"ORDNETT"_s) + u" RETURNING ORDNETT.NETT_RIFORDINE",
        name);
    // RETURNING yields the number of each row actually updated, i.e. each order whose current
    // fingerprint still equals the one kept with the archive.
    if (!marked)
        return std::unexpected(marked.error());
    // A set, because it is only looked up when each of the archive's orders is sorted below.
    QSet<QString> markedNumbers;
    if (auto rows = readAll(
            *marked, [&](const QSqlQuery &row) { markedNumbers.insert(row.value(0).toString()); });
        !rows)
        return std::unexpected(rows.error());

    // The LEFT JOIN keeps orders whose header no longer exists. The second column is then 1.
    // Ordering by Posizione gives the lists the archive's order.
    auto states = Sql::exec(db,
                            QStringLiteral("SELECT p.NETT_RIFORDINE, o.FlagParziale IS NULL, "
                                           "IFNULL(o.FlagParziale, 0) FROM ArchiviInAttesaOrdini p "
                                           "LEFT JOIN ORDNETT o ON o.NETT_RIFORDINE = "
                                           "p.NETT_RIFORDINE WHERE p.NomeArchivio = :name "
                                           "ORDER BY p.Posizione"),
                            name);
    if (!states)
        return std::unexpected(states.error());
    Marking marking;
    // Every order of the archive, deleted ones included, goes to the history.
    QStringList sent;
    if (auto rows = readAll(*states,
                            [&](const QSqlQuery &row) {
                                const QString number = row.value(0).toString();
                                sent << number;
                                // Tested first: a marked order now has FlagParziale 0 and would
                                // otherwise count as changed. For example, a header that is gone
                                // lands in deleted, a header with FlagParziale 1 in suspended, and
                                // an unmarked header with flag 0 in changed.
                                if (markedNumbers.contains(number))
                                    marking.marked << number;
                                else if (row.value(1).toInt() != 0)
                                    marking.deleted << number;
                                else if (row.value(2).toInt() != 0)
                                    marking.suspended << number;
                                else
                                    marking.changed << number;
                            });
        !rows)
        return std::unexpected(rows.error());

    // A missing archive record is an error, and the transaction is not committed.
    auto header = Sql::exec(db,
                            QStringLiteral("SELECT Dimensione, IdTrasmissione FROM ArchiviInAttesa "
                                           "WHERE NomeArchivio = :name"),
                            name);
    if (!header)
        return std::unexpected(header.error());
    if (!header->next())
        return std::unexpected(DbError{QStringLiteral("no pending archive %1").arg(archive)});
    // Only the first matching row is read.
    const qint64 size = header->value(0).toLongLong();
    const qint64 runId = header->value(1).toLongLong();
    // Releases the statement before the savepoint and the updates that follow.
    header->finish();
    // A history that cannot be written is told and never keeps the orders from being marked.
    if (runId != 0) {
        // The savepoint lets a failed history write be undone without losing the marking done
        // above.
        if (auto kept = run(db, QStringLiteral("SAVEPOINT history")); !kept)
            return std::unexpected(kept.error());
        if (auto written = TransmissionHistory::recordSent(db, runId, archive, size, sent);
            !written) {
            marking.historyError = written.error().message;
            // Rolls back only what the history write did since the savepoint. The marking stays.
            if (auto undone = run(db, QStringLiteral("ROLLBACK TO history")); !undone)
                return std::unexpected(undone.error());
        }
        // ROLLBACK TO leaves the savepoint open, so RELEASE is needed on both paths.
        if (auto released = run(db, QStringLiteral("RELEASE history")); !released)
            return std::unexpected(released.error());
    }
    // Runs whether or not a history was written. After a successful commit, the archive cannot be
    // settled again.
    if (auto forgotten = PendingArchives::forget(db, archive); !forgotten)
        return std::unexpected(forgotten.error());
    // Nothing above reaches the file unless this commit succeeds.
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    return marking;
}

} // namespace TransferOrders
