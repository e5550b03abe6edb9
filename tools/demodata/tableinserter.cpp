/*
 * Builds one INSERT with quoted table and column names and one placeholder per column, and
 * prepares it once. insert then binds a row by position and executes it, counting only rows that
 * succeed.
 */
#include "tableinserter.h"

#include <QSqlError>
#include <utility>

// A failed prepare reports the driver's message followed by the statement, so a wrong name can be
// spotted.
std::expected<TableInserter, DbError>
TableInserter::prepare(const QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    QStringList placeholders;
    for (const QString &column : columns) {
        quoted << u'"' + column + u'"';
        placeholders << QStringLiteral("?");
    }
    const QString statement = u"INSERT INTO \"" + table + u"\" (" + quoted.join(u", ") +
                              u") VALUES (" + placeholders.join(u", ") + u')';
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return std::unexpected(DbError{query.lastError().text() + u" [" + statement + u']'});
    return TableInserter(std::move(query), table, columns.size());
}

TableInserter::TableInserter(QSqlQuery query, QString table, qsizetype columnCount)
    : m_query(std::move(query))
    , m_table(std::move(table))
    , m_columnCount(columnCount)
{}

// A row of the wrong size is refused before binding. Neither that nor a failed exec raises the
// count.
std::expected<void, DbError> TableInserter::insert(const QVariantList &row)
{
    if (row.size() != m_columnCount) {
        return std::unexpected(DbError{QStringLiteral("%1: %2 values for %3 columns")
                                           .arg(m_table)
                                           .arg(row.size())
                                           .arg(m_columnCount)});
    }
    for (qsizetype i = 0; i < row.size(); ++i)
        m_query.bindValue(int(i), row.at(i));
    if (!m_query.exec())
        return std::unexpected(DbError{m_table + u": " + m_query.lastError().text()});
    ++m_count;
    return {};
}
