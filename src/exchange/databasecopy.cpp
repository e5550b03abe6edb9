/*
 * Whole-database copies for SQLite files, done through DbConnection and Sql. snapshot writes a
 * copy with VACUUM INTO, and verify opens a file and checks its integrity, its tables and their
 * column counts. replace moves one file over another with a single rename. Each function stops at
 * the first failure and returns it as text, using the database error's message where there is one.
 */
#include "databasecopy.h"

#include "dbconnection.h"
#include "sql.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DatabaseCopy {

std::expected<void, QString> snapshot(const QString &source, const QString &target)
{
    auto connection = DbConnection::open(source);
    if (!connection)
        return std::unexpected(connection.error().message);
    // The target path is bound as a parameter rather than spliced into the statement, so quotes or
    // other special characters in the path need no escaping.
    if (auto copied = Sql::exec(connection->database(), QStringLiteral("VACUUM INTO :target"),
                                {{QStringLiteral("target"), target}});
        !copied)
        return std::unexpected(copied.error().message);
    return {};
}

std::expected<void, QString> verify(const QString &path, const QStringList &tables,
                                    const QHash<QString, int> &minimumColumns)
{
    // Checked before any open is tried, so that a missing path gets its own message.
    if (!QFileInfo(path).isFile())
        return std::unexpected(QStringLiteral("%1 does not exist").arg(path));
    auto connection = DbConnection::open(path);
    if (!connection)
        return std::unexpected(connection.error().message);
    const QSqlDatabase db = connection->database();
    const auto integrity = Sql::scalar(db, QStringLiteral("PRAGMA integrity_check"));
    if (!integrity)
        return std::unexpected(integrity.error().message);
    // integrity_check returns the single row "ok" when it finds nothing wrong; otherwise the first
    // row it returns describes a problem and is quoted in the error.
    if (integrity->toString() != u"ok")
        return std::unexpected(u"damaged database: " + integrity->toString());
    for (const QString &table : tables) {
        // Names are compared without case, so asking for "Clienti" finds a table created as
        // "CLIENTI"; the minimumColumns look-up below still uses the spelling given in tables.
        const auto found =
            Sql::scalar(db,
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name = :name COLLATE NOCASE"),
                        {{QStringLiteral("name"), table}});
        if (!found)
            return std::unexpected(found.error().message);
        if (found->toInt() == 0)
            return std::unexpected(QStringLiteral("table %1 is missing").arg(table));
        if (!minimumColumns.contains(table))
            continue;
        const auto columns =
            Sql::scalar(db, QStringLiteral("SELECT count(*) FROM pragma_table_info(:name)"),
                        {{QStringLiteral("name"), table}});
        if (!columns)
            return std::unexpected(columns.error().message);
        // For example, a minimum of 12 against a table with 10 columns gives "table X has 10
        // columns, 12 expected"; extra columns pass.
        if (columns->toInt() < minimumColumns.value(table))
            return std::unexpected(QStringLiteral("table %1 has %2 columns, %3 expected")
                                       .arg(table)
                                       .arg(columns->toInt())
                                       .arg(minimumColumns.value(table)));
    }
    return {};
}

std::expected<void, QString> replace(const QString &replacement, const QString &target)
{
    // Paths go through QFile::encodeName so the C call gets the file-system encoding; on failure
    // errno is read at once, before anything else can change it, and its text is added to the
    // message.
    if (std::rename(QFile::encodeName(replacement).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return std::unexpected(QStringLiteral("cannot replace %1: %2")
                                   .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    return {};
}

} // namespace DatabaseCopy
