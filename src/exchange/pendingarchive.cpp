/*
 * Keeps the archives that await head office's confirmation in two tables of the order database:
 * one row per archive, and one row per order with its fingerprint and its place in the archive.
 * Each function that takes a path opens it through openWithTables, which creates any missing table
 * in its own transaction, so an order file made before these tables works unchanged. record
 * replaces any earlier record of the same name and writes the archive and its orders in one
 * transaction. forget deletes the orders before the archive row, either in its own transaction or
 * in the caller's.
 */
#include "pendingarchive.h"

#include "dbconnection.h"
#include "sql.h"
#include "tabledef.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>

namespace PendingArchives {
namespace {

TableDef archives()
{
    using namespace ColumnType;
    // The archive name is a key compared without case, so "Ordini01" and "ORDINI01" are one
    // archive; a row written without a run gets IdTrasmissione 0.
    return {QStringLiteral("ArchiviInAttesa"),
            {{QStringLiteral("NomeArchivio"), QStringLiteral("TEXT COLLATE NOCASE PRIMARY KEY")},
             {QStringLiteral("Dimensione"), QStringLiteral("INTEGER NOT NULL")},
             {QStringLiteral("IdTrasmissione"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}},
            {}};
}

TableDef archiveOrders()
{
    using namespace ColumnType;
    // Keyed by archive and order, so marking finds each order's fingerprint in one look-up.
    return {ordersTable,
            {{QStringLiteral("NomeArchivio"), textNotNull},
             {QStringLiteral("NETT_RIFORDINE"), textNotNull},
             {QStringLiteral("Impronta"), QStringLiteral("INTEGER NOT NULL")},
             {QStringLiteral("Posizione"), QStringLiteral("INTEGER NOT NULL")}},
            {QStringLiteral("CREATE UNIQUE INDEX archiviinattesaordini_ordine ON "
                            "ArchiviInAttesaOrdini (NomeArchivio, NETT_RIFORDINE)")}};
}

// Table creation is committed here, before the caller begins its own transaction on the same
// connection.
std::expected<DbConnection, DbError> openWithTables(const QString &path)
{
    auto connection = DbConnection::open(path);
    if (!connection)
        return connection;
    auto transaction = Transaction::begin(connection->database());
    if (!transaction)
        return std::unexpected(transaction.error());
    if (auto added = addTables(connection->database()); !added)
        return std::unexpected(added.error());
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    return connection;
}

} // namespace

std::expected<void, DbError> addTables(const QSqlDatabase &db)
{
    return createMissingTables(db, {archives(), archiveOrders()});
}

std::expected<void, DbError> record(const QString &ordiniPath, const PendingArchive &archive)
{
    auto connection = openWithTables(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());
    // Forgetting first means that recording the same name twice replaces the old rows instead of
    // failing on the primary key.
    if (auto done = forget(db, archive.name); !done)
        return done;
    if (auto inserted =
            Sql::exec(db,
                      QStringLiteral("INSERT INTO ArchiviInAttesa (NomeArchivio, Dimensione, "
                                     "IdTrasmissione) VALUES (:name, :size, :id)"),
                      {{QStringLiteral("name"), archive.name},
                       {QStringLiteral("size"), archive.size},
                       {QStringLiteral("id"), archive.transmissionId}});
        !inserted)
        return std::unexpected(inserted.error());
    // One statement over a list of pairs: tens of thousands of orders take one pass.
    QJsonArray orders;
    for (const TransferOrders::CopiedOrder &order : archive.orders)
        orders.append(QJsonArray{order.number, order.fingerprint});
    // json_each walks the array and key is each element's index, so [["A12",77],["B3",91]] gives
    // the rows (A12, 77, 0) and (B3, 91, 1), keeping the order of archive.orders in Posizione.
    if (auto inserted = Sql::exec(
            db,
            QStringLiteral("INSERT INTO ArchiviInAttesaOrdini (NomeArchivio, NETT_RIFORDINE, "
                           "Impronta, Posizione) SELECT :name, value ->> 0, value ->> 1, key "
                           "FROM json_each(:orders)"),
            {{QStringLiteral("name"), archive.name},
             {QStringLiteral("orders"),
              QString::fromUtf8(QJsonDocument(orders).toJson(QJsonDocument::Compact))}});
        !inserted)
        return std::unexpected(inserted.error());
    return transaction->commit();
}

std::expected<QList<PendingArchive>, DbError> all(const QString &ordiniPath)
{
    auto connection = openWithTables(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    auto rows = Sql::exec(connection->database(),
                          QStringLiteral("SELECT NomeArchivio, Dimensione, IdTrasmissione FROM "
                                         "ArchiviInAttesa ORDER BY rowid"));
    if (!rows)
        return std::unexpected(rows.error());
    QList<PendingArchive> pending;
    while (rows->next())
        pending.append({rows->value(0).toString(),
                        rows->value(1).toLongLong(),
                        rows->value(2).toLongLong(),
                        {}});
    // A failed step ends next() just as the end of the rows does; lastError tells the two apart.
    if (rows->lastError().isValid())
        return std::unexpected(DbError{rows->lastError().text()});
    return pending;
}

std::expected<void, DbError> forget(const QString &ordiniPath, const QString &name)
{
    auto connection = openWithTables(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    auto transaction = Transaction::begin(connection->database());
    if (!transaction)
        return std::unexpected(transaction.error());
    if (auto done = forget(connection->database(), name); !done)
        return done;
    return transaction->commit();
}

std::expected<void, DbError> forget(const QSqlDatabase &db, const QString &name)
{
    const QVariantMap params = {{QStringLiteral("name"), name}};
    for (const QString &statement :
         {QStringLiteral("DELETE FROM ArchiviInAttesaOrdini WHERE NomeArchivio = :name"),
          QStringLiteral("DELETE FROM ArchiviInAttesa WHERE NomeArchivio = :name")}) {
        if (auto done = Sql::exec(db, statement, params); !done)
            return std::unexpected(done.error());
    }
    return {};
}

} // namespace PendingArchives
