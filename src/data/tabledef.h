#pragma once

#include "dberror.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <expected>

// A table as we create it: ordered columns (their positions matter to code that reads
// fields by number) and the statements that index it.
struct ColumnDef {
    QString name;
    QString type; // full SQLite type clause, e.g. "TEXT COLLATE NOCASE NOT NULL DEFAULT ''"
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList indexStatements;

    QStringList columnNames() const;
    QString createStatement() const;
};

// Column type clauses shared by every schema of ours. Text compares without case, as the
// files head office sends always did; booleans are 1/0.
namespace ColumnType {
inline const QString text = QStringLiteral("TEXT COLLATE NOCASE");
inline const QString textNotNull = QStringLiteral("TEXT COLLATE NOCASE NOT NULL DEFAULT ''");
inline const QString real = QStringLiteral("REAL");
inline const QString boolean = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
} // namespace ColumnType

// Creates every table (and its indexes) in one transaction.
std::expected<void, DbError> createTables(const QSqlDatabase &db, const QList<TableDef> &tables);
// Creates those of the tables a file from before them lacks; inside the caller's transaction
// when there is one.
std::expected<void, DbError> createMissingTables(const QSqlDatabase &db,
                                                 const QList<TableDef> &tables);
