#pragma once

#include "dberror.h"
#include "transferorders.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <expected>

// An archive on its way to head office, recorded in the order database before it leaves:
// a run that ends (or is killed) before it knows whether head office got the archive
// leaves this record behind, and the next run settles it against the server's listing.
struct PendingArchive {
    QString name; // transfer name, without extension
    qint64 size = 0;
    qint64 transmissionId = 0; // the history's run that sent it
    QList<TransferOrders::CopiedOrder> orders;
};

namespace PendingArchives {

// Records the archive and its orders with their fingerprints, in one transaction.
std::expected<void, DbError> record(const QString &ordiniPath, const PendingArchive &archive);
// Every archive still waiting to be settled, oldest first, without its orders.
std::expected<QList<PendingArchive>, DbError> all(const QString &ordiniPath);
// Drops the record of an archive head office never received: its orders go again.
std::expected<void, DbError> forget(const QString &ordiniPath, const QString &name);
// Drops the record inside the caller's transaction (marking settles it that way).
std::expected<void, DbError> forget(const QSqlDatabase &db, const QString &name);
// Adds the tables to an order file made before them, inside the caller's transaction.
std::expected<void, DbError> addTables(const QSqlDatabase &db);

// The table of the orders of the pending archives, for statements that join it.
inline const QString ordersTable = QStringLiteral("ArchiviInAttesaOrdini");

} // namespace PendingArchives
