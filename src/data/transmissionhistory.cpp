/*
 * Keeps the runs of transmissions in Trasmissioni, and the order numbers each run sent in
 * TrasmissioniOrdini, inside the order database at m_ordiniPath. A run goes begin, then recordSent
 * once its orders are marked, then finish, all keyed by the Id that begin returns. Each call by
 * path opens its own DbConnection, through openWithHistory except in markForResend. Order lists go
 * into SQL as one JSON array unpacked by json_each and come back through json_group_array. select
 * is the one reader: all, lastSending and ordersOf only give it a WHERE clause and parameters.
 */
#include "transmissionhistory.h"

#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"
#include "tabledef.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The order database, with the history tables in it.
std::expected<DbConnection, DbError> openWithHistory(const QString &path)
{
    // The history tables are added on every open, so an older file gets them at its first use; a
    // failure there is returned instead of the connection.
    auto connection = DbConnection::open(path);
    if (!connection)
        return connection;
    if (auto added = OrderSchema::addHistoryTables(connection->database()); !added)
        return std::unexpected(added.error());
    return connection;
}

QString stamp(const QDateTime &when)
{
    // An invalid time is stored as empty text, which select reads back as an invalid QDateTime.
    return when.isValid() ? when.toString(Qt::ISODate) : QString();
}

QString jsonList(const QStringList &values)
{
    // A compact JSON array that json_each unpacks in the statement: "A1" and "B2" become
    // ["A1","B2"]; an empty list gives [] and so no rows.
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

} // namespace

TransmissionHistory::TransmissionHistory(QString ordiniPath)
    : m_ordiniPath(std::move(ordiniPath))
{}

QString TransmissionHistory::archiveName(const QString &given)
{
    QString name = given.trimmed();
    // Only a final ".cab", in any case, is cut: " X.CAB " becomes "X", while "X.cab.part" stays as
    // it is.
    if (name.endsWith(u".cab", Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

std::expected<qint64, DbError> TransmissionHistory::begin(const QDateTime &started,
                                                          const QString &updateType)
{
    auto connection = openWithHistory(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    // Runs still marked running are closed as interrupted before the insert, so the new row is
    // never caught by this update.
    if (auto ended = Sql::exec(connection->database(),
                               QStringLiteral("UPDATE Trasmissioni SET Esito = :interrupted "
                                              "WHERE Esito = :running"),
                               {{QStringLiteral("interrupted"), TransmissionRecord::interrupted},
                                {QStringLiteral("running"), TransmissionRecord::running}});
        !ended)
        return std::unexpected(ended.error());
    // IFNULL stores '' when updateType binds as NULL.
    auto inserted =
        Sql::exec(connection->database(),
                  QStringLiteral("INSERT INTO Trasmissioni (Inizio, Esito, TipoAggiornamento) "
                                 "VALUES (:started, :result, IFNULL(:type, ''))"),
                  {{QStringLiteral("started"), stamp(started)},
                   {QStringLiteral("result"), TransmissionRecord::running},
                   {QStringLiteral("type"), updateType}});
    if (!inserted)
        return std::unexpected(inserted.error());
    return inserted->lastInsertId().toLongLong();
}

std::expected<void, DbError> TransmissionHistory::recordSent(qint64 id, const QString &archive,
                                                             qint64 size, const QStringList &orders)
{
    auto connection = openWithHistory(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());
    // The static overload does the work; this one only supplies the connection and one
    // transaction, which an early return leaves uncommitted.
    if (auto written = recordSent(db, id, archive, size, orders); !written)
        return written;
    return transaction->commit();
}

std::expected<void, DbError> TransmissionHistory::recordSent(const QSqlDatabase &db, qint64 id,
                                                             const QString &archive, qint64 size,
                                                             const QStringList &orders)
{
    // The caller's connection is used, so the two tables are ensured here with createMissingTables
    // in place of openWithHistory.
    if (auto added = createMissingTables(
            db, {OrderSchema::trasmissioni(), OrderSchema::trasmissioniOrdini()});
        !added)
        return added;
    const QVariantMap run = {{QStringLiteral("id"), id}};
    if (auto updated =
            Sql::exec(db,
                      QStringLiteral("UPDATE Trasmissioni SET NomeArchivio = IFNULL(:archive, ''), "
                                     "Dimensione = :size WHERE Id = :id"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("archive"), archive},
                       {QStringLiteral("size"), size}});
        !updated)
        return std::unexpected(updated.error());
    // Clearing this run's rows first makes a second call with the same id replace the order list
    // instead of adding to it.
    if (auto cleared = Sql::exec(
            db, QStringLiteral("DELETE FROM TrasmissioniOrdini WHERE IdTrasmissione = :id"), run);
        !cleared)
        return std::unexpected(cleared.error());
    // ORDER BY key keeps the caller's order, so the rowids follow the list, which select reads
    // back by rowid.
    if (auto inserted = Sql::exec(
            db,
            QStringLiteral("INSERT INTO TrasmissioniOrdini (IdTrasmissione, NETT_RIFORDINE) "
                           "SELECT :id, value FROM json_each(:orders) ORDER BY key"),
            {{QStringLiteral("id"), id}, {QStringLiteral("orders"), jsonList(orders)}});
        !inserted)
        return std::unexpected(inserted.error());
    return {};
}

std::expected<void, DbError> TransmissionHistory::finish(const TransmissionRecord &record)
{
    auto connection = openWithHistory(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    auto updated = Sql::exec(
        connection->database(),
        QStringLiteral("UPDATE Trasmissioni SET Fine = :ended, Esito = :result, "
                       "PassoFallito = IFNULL(:step, ''), AnagraficaInstallata = :master, "
                       "Registro = IFNULL(:log, ''), NomeArchivio = CASE WHEN NomeArchivio = '' "
                       "THEN IFNULL(:archive, '') ELSE NomeArchivio END WHERE Id = :id"),
        {{QStringLiteral("id"), record.id},
         {QStringLiteral("ended"), stamp(record.ended)},
         {QStringLiteral("result"), record.result},
         {QStringLiteral("step"), record.failedStep},
         {QStringLiteral("master"), record.masterDataInstalled ? 1 : 0},
         {QStringLiteral("log"), record.log.join(u'\n')},
         {QStringLiteral("archive"), record.archive}});
    if (!updated)
        return std::unexpected(updated.error());
    return {};
}

// where is pasted into the statement as text: it must be empty or begin with WHERE, refer to
// Trasmissioni as t and use only the placeholders in params.
std::expected<QList<TransmissionRecord>, DbError>
TransmissionHistory::select(const QString &where, const QVariantMap &params) const
{
    auto connection = openWithHistory(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    // The subquery gathers a run's orders into one JSON array in rowid order; a run without orders
    // gives [].
    auto rows = Sql::exec(db,
                          QStringLiteral("SELECT t.Id, t.Inizio, t.Fine, t.NomeArchivio, "
                                         "t.Dimensione, t.Esito, t.PassoFallito, "
                                         "t.TipoAggiornamento, t.AnagraficaInstallata, t.Registro, "
                                         "(SELECT json_group_array(NETT_RIFORDINE) FROM "
                                         "(SELECT NETT_RIFORDINE FROM TrasmissioniOrdini o "
                                         "WHERE o.IdTrasmissione = t.Id ORDER BY o.rowid)) "
                                         "FROM Trasmissioni t ") +
                              where + QStringLiteral(" ORDER BY t.Inizio DESC, t.Id DESC"),
                          params);
    if (!rows)
        return std::unexpected(rows.error());
    QList<TransmissionRecord> records;
    while (rows->next()) {
        TransmissionRecord record;
        record.id = rows->value(0).toLongLong();
        record.started = QDateTime::fromString(rows->value(1).toString(), Qt::ISODate);
        record.ended = QDateTime::fromString(rows->value(2).toString(), Qt::ISODate);
        record.archive = rows->value(3).toString();
        record.size = rows->value(4).toLongLong();
        record.result = rows->value(5).toString();
        record.failedStep = rows->value(6).toString();
        record.updateType = rows->value(7).toString();
        record.masterDataInstalled = rows->value(8).toInt() != 0;
        const QString log = rows->value(9).toString();
        // Empty text gives an empty list, where split would give one empty line.
        record.log = log.isEmpty() ? QStringList() : log.split(u'\n');
        // Text that is not a JSON array yields no elements, so such a run reads with no orders.
        for (const QJsonValue &order :
             QJsonDocument::fromJson(rows->value(10).toString().toUtf8()).array())
            record.orders << order.toString();
        records << record;
    }
    return records;
}

std::expected<QList<TransmissionRecord>, DbError> TransmissionHistory::all() const
{
    return select(QString(), {});
}

std::expected<std::optional<TransmissionRecord>, DbError>
TransmissionHistory::lastSending(const QString &orderNumber) const
{
    auto found = select(QStringLiteral("WHERE t.Id IN (SELECT IdTrasmissione FROM "
                                       "TrasmissioniOrdini WHERE NETT_RIFORDINE = :order)"),
                        {{QStringLiteral("order"), orderNumber}});
    if (!found)
        return std::unexpected(found.error());
    // Rows come newest first, so first() is the latest run holding the order; none found is
    // nullopt, not an error.
    if (found->isEmpty())
        return std::nullopt;
    return found->first();
}

std::expected<std::optional<QStringList>, DbError>
TransmissionHistory::ordersOf(const QString &archive) const
{
    // Runs of that name without order rows are passed over, so the newest one that recorded orders
    // answers.
    auto found = select(QStringLiteral("WHERE t.NomeArchivio = :archive AND EXISTS (SELECT 1 "
                                       "FROM TrasmissioniOrdini o WHERE o.IdTrasmissione = t.Id)"),
                        {{QStringLiteral("archive"), archiveName(archive)}});
    if (!found)
        return std::unexpected(found.error());
    if (found->isEmpty())
        return std::nullopt;
    return found->first().orders;
}

std::expected<ResendResult, DbError> TransmissionHistory::markForResend(const QStringList &orders)
{
    auto connection = DbConnection::open(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());
    const QVariantMap keys = {{QStringLiteral("keys"), jsonList(orders)}};
    // One row per given number, in the given order; the inner select is NULL when ORDNETT has no
    // such number, which sets missing apart from FlagParziale zero or nonzero.
    auto states = Sql::exec(db,
                            QStringLiteral("SELECT value, (SELECT FlagParziale FROM ORDNETT "
                                           "WHERE NETT_RIFORDINE = value) FROM json_each(:keys) "
                                           "ORDER BY key"),
                            keys);
    if (!states)
        return std::unexpected(states.error());
    ResendResult result;
    while (states->next()) {
        const QString number = states->value(0).toString();
        if (states->value(1).isNull())
            result.missing << number;
        else if (states->value(1).toInt() != 0)
            result.suspended << number;
        else
            result.marked << number;
    }
    // The read is closed so that no statement of it is active while the update and the commit run.
    states->finish();
    // The same test as marked, FlagParziale 0, inside the same transaction as the read, so the
    // lists tell what was changed; suspended and missing rows stay as they were.
    if (auto marked = Sql::exec(db,
                                QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = 1 WHERE "
                                               "FlagParziale = 0 AND NETT_RIFORDINE IN "
                                               "(SELECT value FROM json_each(:keys))"),
                                keys);
        !marked)
        return std::unexpected(marked.error());
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    return result;
}
