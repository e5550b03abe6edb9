#include "transferorders.h"

#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"
#include "transferschema.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace TransferOrders {
namespace {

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
    if (column.startsWith(u"NETC_QTATAGLIE", Qt::CaseInsensitive))
        return u"'0' || IFNULL(c.\"" + column + u"\", '')";
    if (column.compare(u"NETC_PREZZO", Qt::CaseInsensitive) == 0)
        return QStringLiteral("c.\"Prezzo_Uni\"");
    return u"c.\"" + column + u'"';
}

QString noteSource(const QString &column)
{
    if (column.compare(u"Ditta", Qt::CaseInsensitive) == 0)
        return QStringLiteral(":enterprise");
    return u"n.\"" + column + u'"';
}

QString headerSource(const QString &column)
{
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
    const QString number = header + QStringLiteral(".NETT_RIFORDINE");
    const auto rowsOf = [&](const QString &table, const TableDef &definition) -> QString {
        return u"coalesce((SELECT sum(RowHash(" + quoted(definition.columnNames(), u"r."_s) +
               u")) FROM " + schema + u'.' + table + u" r WHERE r.NETT_RIFORDINE = " + number +
               u"), 0)";
    };
    return u"(RowHash(" + quoted(OrderSchema::ordnett().columnNames(), header + u'.') + u") + " +
           rowsOf(u"ORDNETC"_s, OrderSchema::ordnetc()) + u" + " +
           rowsOf(u"ORDNETN"_s, OrderSchema::ordnetn()) + u')';
}

template <typename Source> QString sources(const QStringList &columns, Source source)
{
    QStringList parts;
    for (const QString &column : columns)
        parts << source(column);
    return parts.join(u", ");
}

std::expected<void, DbError> run(const QSqlDatabase &db, const QString &statement,
                                 const QVariantMap &params = {})
{
    if (auto done = Sql::exec(db, statement, params); !done)
        return std::unexpected(done.error());
    return {};
}

std::expected<QList<CopiedOrder>, DbError> copy(const QSqlDatabase &db, const QString &enterprise)
{
    // One transaction: every table is read from one snapshot of the order database, so the
    // lines and notes belong to exactly the headers copied.
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());

    const QStringList headers = TransferSchema::ordnett().columnNames();
    const QStringList lines = TransferSchema::ordnetc().columnNames();
    const QStringList notes = TransferSchema::ordnetn().columnNames();
    const QString copyHeaders =
        u"INSERT INTO main.ORDNETT (" + quoted(headers) + u") SELECT " +
        sources(headers, headerSource) +
        u" FROM source.ORDNETT o WHERE o.InviaAMirvol = 1 AND o.FlagParziale = 0 ORDER BY o.rowid";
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
    if (auto done = run(db, copyNotes, {{QStringLiteral("enterprise"), enterprise}}); !done)
        return std::unexpected(done.error());

    // Taken from the same snapshot as the copy: what head office is about to receive.
    auto copied = Sql::exec(db, u"SELECT o.NETT_RIFORDINE, " + fingerprintOf(u"source"_s, u"o"_s) +
                                    u" FROM source.ORDNETT o WHERE o.InviaAMirvol = 1 AND "
                                    u"o.FlagParziale = 0 ORDER BY o.rowid");
    if (!copied)
        return std::unexpected(copied.error());
    QList<CopiedOrder> orders;
    while (copied->next())
        orders.append({copied->value(0).toString(), copied->value(1).toLongLong()});
    copied->finish();
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    return orders;
}

} // namespace

std::expected<QList<CopiedOrder>, DbError> CreaOrdiniProvvisori(const QString &transferPath,
                                                                const QString &ordiniPath,
                                                                const QString &enterprise)
{
    if (!QFileInfo(ordiniPath).isFile())
        return std::unexpected(DbError{QStringLiteral("file not found: %1").arg(ordiniPath)});
    auto connection = DbConnection::open(transferPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    // The transfer database is a throw-away copy, made again after any failure.
    if (auto fast = run(db, QStringLiteral("PRAGMA synchronous = OFF")); !fast)
        return std::unexpected(fast.error());
    if (auto attached = run(db, QStringLiteral("ATTACH DATABASE :path AS source"),
                            {{QStringLiteral("path"), ordiniPath}});
        !attached)
        return std::unexpected(attached.error());
    auto numbers = copy(db, enterprise);
    run(db, QStringLiteral("DETACH DATABASE source"));
    return numbers;
}

std::expected<QStringList, DbError> SegnaOrdiniInviati(const QString &ordiniPath,
                                                       const QList<CopiedOrder> &orders)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    QJsonObject copied;
    for (const CopiedOrder &order : orders)
        copied.insert(order.number, order.fingerprint);
    auto marked = Sql::exec(
        connection->database(),
        u"UPDATE ORDNETT SET InviaAMirvol = 0, FlagParziale = 0 WHERE EXISTS (SELECT 1 FROM "
        u"json_each(:copied) j WHERE j.key = ORDNETT.NETT_RIFORDINE AND j.value = " +
            fingerprintOf(u"main"_s, u"ORDNETT"_s) + u") RETURNING NETT_RIFORDINE",
        {{QStringLiteral("copied"),
          QString::fromUtf8(QJsonDocument(copied).toJson(QJsonDocument::Compact))}});
    if (!marked)
        return std::unexpected(marked.error());
    QStringList numbers;
    while (marked->next())
        numbers << marked->value(0).toString();
    return numbers;
}

} // namespace TransferOrders
