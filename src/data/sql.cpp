/*
 * Wraps QtSql so every statement goes through one path. exec prepares the statement, binds named
 * values and runs it, turning a failure into a DbError that carries the driver's text followed by
 * the statement in brackets. scalar and emptyForNull build on exec. Transaction holds an open
 * transaction and rolls it back in its destructor unless commit has run.
 */
#include "sql.h"

#include <QSqlError>
#include <utility>

namespace Sql {

std::expected<QSqlQuery, DbError> exec(const QSqlDatabase &db, const QString &statement,
                                       const QVariantMap &params)
{
    QSqlQuery query(db);
    // Callers only step forward with next, so the query does not keep rows for going back.
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return std::unexpected(DbError{query.lastError().text() + u" [" + statement + u']'});
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(u':' + it.key(), it.value());
    if (!query.exec())
        return std::unexpected(DbError{query.lastError().text() + u" [" + statement + u']'});
    return query;
}

std::expected<QVariant, DbError> scalar(const QSqlDatabase &db, const QString &statement,
                                        const QVariantMap &params)
{
    auto query = exec(db, statement, params);
    if (!query)
        return std::unexpected(query.error());
    // A query with no row gives an invalid QVariant, which callers read as "not found".
    return query->next() ? query->value(0) : QVariant();
}

QVariantMap emptyForNull(QVariantMap params)
{
    for (QVariant &value : params) {
        // Only a null QString is changed. An empty string stays as it is, and an invalid QVariant,
        // meaning NULL, is left alone.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QStringLiteral("");
    }
    return params;
}

} // namespace Sql

std::expected<Transaction, DbError> Transaction::begin(const QSqlDatabase &db)
{
    QSqlDatabase handle = db;
    if (!handle.transaction())
        return std::unexpected(DbError{handle.lastError().text()});
    return Transaction(handle);
}

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{}

Transaction::Transaction(Transaction &&other) noexcept
    : m_db(other.m_db)
    , m_open(std::exchange(other.m_open, false))
{}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

std::expected<void, DbError> Transaction::commit()
{
    // The flag is cleared first, so the destructor never rolls back after commit. A failed commit
    // rolls back here and keeps the commit's error message.
    m_open = false;
    if (!m_db.commit()) {
        const QString message = m_db.lastError().text();
        m_db.rollback();
        return std::unexpected(DbError{message});
    }
    return {};
}
