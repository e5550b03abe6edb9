#pragma once

#include "dbconnection.h"
#include "dberror.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantMap>
#include <expected>
#include <memory>

// One connection to the master-data file with every statement prepared once and run again
// with new values: an operation that asks hundreds of questions (the whole-order check) pays
// for opening and parsing once instead of per question.
class MasterDataConnection final {
public:
    static std::expected<std::shared_ptr<MasterDataConnection>, DbError> open(const QString &path);

    // Runs the statement with these named values; the query stays valid until the same
    // statement runs again. Read what you need, then call finish() on it.
    std::expected<QSqlQuery *, DbError> run(const QString &statement, const QVariantMap &params);

    // Rows stepped through by full table scans in every statement so far: 0 means each
    // question found its rows through an index.
    qint64 fullScanSteps() const;

    explicit MasterDataConnection(DbConnection connection);

private:
    DbConnection m_connection;
    // Declared after the connection so the statements go before it closes.
    QHash<QString, QSqlQuery> m_statements;
};
