/*
 * Builds SQLite CREATE TABLE text from a TableDef and runs it, with the table's index statements,
 * through Sql::exec. createTables wraps the whole list in one transaction of its own.
 * createMissingTables first asks sqlite_master which names are absent, creates only those and
 * opens no transaction. Both stop at the first failing statement and return its error.
 */
#include "tabledef.h"

#include "sql.h"

QStringList TableDef::columnNames() const
{
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnDef &column : columns)
        names << column.name;
    return names;
}

QString TableDef::createStatement() const
{
    QStringList parts;
    parts.reserve(columns.size());
    for (const ColumnDef &column : columns)
        parts << u'"' + column.name + u"\" " + column.type;
    // Names are double-quoted and types pasted as given: a table T with columns a TEXT and b REAL
    // gives CREATE TABLE "T" ("a" TEXT, "b" REAL).
    return u"CREATE TABLE \"" + name + u"\" (" + parts.join(u", ") + u')';
}

namespace {

// Each table's index statements run only after that table has been created.
std::expected<void, DbError> createEach(const QSqlDatabase &db, const QList<TableDef> &tables)
{
    for (const TableDef &table : tables) {
        if (auto created = Sql::exec(db, table.createStatement()); !created)
            return std::unexpected(created.error());
        for (const QString &index : table.indexStatements) {
            if (auto indexed = Sql::exec(db, index); !indexed)
                return std::unexpected(indexed.error());
        }
    }
    return {};
}

} // namespace

std::expected<void, DbError> createTables(const QSqlDatabase &db, const QList<TableDef> &tables)
{
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());
    // An early return skips the commit, so no table of the list is committed.
    if (auto created = createEach(db, tables); !created)
        return created;
    return transaction->commit();
}

std::expected<void, DbError> createMissingTables(const QSqlDatabase &db,
                                                 const QList<TableDef> &tables)
{
    QList<TableDef> missing;
    for (const TableDef &table : tables) {
        const auto found =
            Sql::scalar(db,
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name = :name COLLATE NOCASE"),
                        {{QStringLiteral("name"), table.name}});
        if (!found)
            return std::unexpected(found.error());
        // The name is matched without case, so a table stored as "ordnett" counts as present for
        // ORDNETT.
        if (found->toInt() == 0)
            missing << table;
    }
    return createEach(db, missing);
}
