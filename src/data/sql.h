#pragma once

#include "dberror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>
#include <expected>

// The one place that prepares, binds, executes and turns QtSql's errors into DbError.
namespace Sql {

// Runs one statement with named placeholders (":name") bound from params.
std::expected<QSqlQuery, DbError> exec(const QSqlDatabase &db, const QString &statement,
                                       const QVariantMap &params = {});

// Runs a statement and returns the first column of its first row (an invalid QVariant
// when there is no row).
std::expected<QVariant, DbError> scalar(const QSqlDatabase &db, const QString &statement,
                                        const QVariantMap &params = {});

// The values of a query that compares codes with `=`. An unset code (a null QString, as the
// enterprise of a new installation) stands for the rows whose code is empty: it binds as ''
// here, where as NULL it would equal no row at all. Writes that mean NULL pass an invalid
// QVariant, which stays as it is.
QVariantMap emptyForNull(QVariantMap params);

} // namespace Sql

// A transaction that rolls back unless committed: writes that belong together either all
// land or none does.
class Transaction final {
public:
    static std::expected<Transaction, DbError> begin(const QSqlDatabase &db);
    Transaction(Transaction &&other) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    Transaction &operator=(Transaction &&) = delete;
    ~Transaction();

    std::expected<void, DbError> commit();

private:
    explicit Transaction(QSqlDatabase db);

    QSqlDatabase m_db;
    bool m_open = true;
};
