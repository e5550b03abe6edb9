#include "transferorders.h"

#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"
#include "transferschema.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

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

std::expected<QStringList, DbError> copy(const QSqlDatabase &db, const QString &enterprise)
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

    auto copied = Sql::exec(db, QStringLiteral("SELECT NETT_RIFORDINE FROM main.ORDNETT "
                                               "ORDER BY rowid"));
    if (!copied)
        return std::unexpected(copied.error());
    QStringList numbers;
    while (copied->next())
        numbers << copied->value(0).toString();
    copied->finish();
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    return numbers;
}

} // namespace

std::expected<QStringList, DbError> CreaOrdiniProvvisori(const QString &transferPath,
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

std::expected<void, DbError> SegnaOrdiniInviati(const QString &ordiniPath,
                                                const QStringList &orderNumbers)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    // One statement: every order is marked, or none is.
    const QString keys = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(orderNumbers)).toJson(QJsonDocument::Compact));
    return run(connection->database(),
               QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = 0, FlagParziale = 0 "
                              "WHERE NETT_RIFORDINE IN (SELECT value FROM json_each(:keys))"),
               {{QStringLiteral("keys"), keys}});
}

} // namespace TransferOrders
