#pragma once

#include "dberror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <expected>

// QtSql binds a null QString as NULL; a field that must hold an empty text gets this one.
inline const QString emptyText = QStringLiteral("");

// Adds rows to one table through a statement prepared once and executed per row, which is
// what makes a million rows a matter of seconds. The caller holds the transaction.
class TableInserter final {
public:
    static std::expected<TableInserter, DbError>
    prepare(const QSqlDatabase &db, const QString &table, const QStringList &columns);

    // One value per column, in the order the columns were given.
    std::expected<void, DbError> insert(const QVariantList &row);
    qint64 count() const { return m_count; }

private:
    TableInserter(QSqlQuery query, QString table, qsizetype columnCount);

    QSqlQuery m_query;
    QString m_table;
    qsizetype m_columnCount = 0;
    qint64 m_count = 0;
};
