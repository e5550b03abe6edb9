/*
 * Wraps one DbConnection to the master-data file and caches one prepared QSqlQuery per statement
 * text, so run() prepares a statement only the first time its exact text is seen and afterwards
 * only binds and executes it. fullScanSteps() reads SQLite's own counters from those cached
 * statements.
 */
#include "masterdataconnection.h"

#include <QSqlError>
#include <QSqlResult>
#include <sqlite3.h>
#include <utility>

std::expected<std::shared_ptr<MasterDataConnection>, DbError>
MasterDataConnection::open(const QString &path)
{
    auto connection = DbConnection::open(path);
    if (!connection)
        return std::unexpected(connection.error());
    return std::make_shared<MasterDataConnection>(std::move(*connection));
}

MasterDataConnection::MasterDataConnection(DbConnection connection)
    : m_connection(std::move(connection))
{}

std::expected<QSqlQuery *, DbError> MasterDataConnection::run(const QString &statement,
                                                              const QVariantMap &params)
{
    // The key is the whole statement text, so two texts that differ only in spacing are prepared
    // separately.
    auto found = m_statements.find(statement);
    if (found == m_statements.end()) {
        QSqlQuery query(m_connection.database());
        query.setForwardOnly(true);
        if (!query.prepare(statement))
            return std::unexpected(DbError{query.lastError().text() + u" [" + statement + u']'});
        found = m_statements.insert(statement, std::move(query));
    }
    QSqlQuery &query = found.value();
    // Each key gets a colon prefix, so params name placeholders without it: the key article binds
    // :article.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(u':' + it.key(), it.value());
    if (!query.exec())
        return std::unexpected(DbError{query.lastError().text() + u" [" + statement + u']'});
    return &query;
}

qint64 MasterDataConnection::fullScanSteps() const
{
    qint64 steps = 0;
    for (const QSqlQuery &query : m_statements) {
        const QVariant handle = query.result()->handle();
        // Only handles reported as sqlite3_stmt* are read; a reset flag of 0 leaves the counters
        // running, so the sum covers every run since preparation.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
            sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.data());
            steps += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        }
    }
    return steps;
}
