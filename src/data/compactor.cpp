/*
 * Compacts a SQLite database by writing a vacuumed copy beside it, checking that copy, and only
 * then moving it over the original. compact first removes any leftover work file and sets aside
 * its companion files, then counts the rows of every user table in the source and runs VACUUM INTO
 * the work file. checkCopy reopens the copy, runs an integrity check and compares its per-table
 * counts with the source's. Until the replace step the source is only read, and any failure
 * deletes the work file and returns the error.
 */
#include "compactor.h"

#include "databasefiles.h"
#include "dbconnection.h"
#include "sql.h"

#include <QFile>
#include <QMap>

namespace Compactor {
namespace {

std::expected<QMap<QString, qint64>, DbError> rowCounts(const QSqlDatabase &db)
{
    // Internal sqlite_ tables are left out, so only user tables are counted and compared.
    auto tables = Sql::exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                               "type = 'table' AND name NOT LIKE 'sqlite_%'"));
    if (!tables)
        return std::unexpected(tables.error());
    // All names are collected first, so this result set is read to its end before the count
    // queries run on the same connection.
    QStringList names;
    while (tables->next())
        names << tables->value(0).toString();

    QMap<QString, qint64> counts;
    for (const QString &name : names) {
        QString quoted = name;
        // Doubling any embedded double quote keeps the name a valid quoted identifier, whatever
        // characters the table name holds.
        quoted.replace(u'"', QStringLiteral("\"\""));
        auto count = Sql::scalar(db, u"SELECT count(*) FROM \"" + quoted + u'"');
        if (!count)
            return std::unexpected(count.error());
        counts.insert(name, count->toLongLong());
    }
    return counts;
}

std::expected<void, DbError> checkCopy(const QString &copyPath,
                                       const QMap<QString, qint64> &expectedCounts)
{
    auto copy = DbConnection::open(copyPath);
    if (!copy)
        return std::unexpected(copy.error());
    auto integrity = Sql::scalar(copy->database(), QStringLiteral("PRAGMA integrity_check"));
    if (!integrity)
        return std::unexpected(integrity.error());
    // The check answers ok when the file is sound. Any other first value is a reported problem,
    // and it is passed on in the error.
    if (integrity->toString() != u"ok")
        return std::unexpected(DbError{u"compacted copy is damaged: " + integrity->toString()});
    auto counts = rowCounts(copy->database());
    if (!counts)
        return std::unexpected(counts.error());
    // QMap equality compares table names and counts together, so a missing, extra or shorter table
    // in the copy all fail.
    if (*counts != expectedCounts)
        return std::unexpected(DbError{QStringLiteral("compacted copy lost rows")});
    return {};
}

} // namespace

QString workFileName(const QString &path)
{
    return path + QStringLiteral("_BU");
}

std::expected<void, DbError> compact(const QString &path)
{
    const QString copyPath = workFileName(path);
    QFile::remove(copyPath);
    // A journal of an interrupted earlier copy would be replayed into the new one.
    if (auto setAside = DatabaseFiles::setAsideCompanions(copyPath); !setAside)
        return std::unexpected(setAside.error());

    auto result = [&]() -> std::expected<void, DbError> {
        QMap<QString, qint64> counts;
        {
            auto source = DbConnection::open(path);
            if (!source)
                return std::unexpected(source.error());
            auto sourceCounts = rowCounts(source->database());
            if (!sourceCounts)
                return std::unexpected(sourceCounts.error());
            counts = *sourceCounts;
            // The target path is bound as a parameter, so it needs no quoting of its own.
            auto vacuum = Sql::exec(source->database(), QStringLiteral("VACUUM INTO :target"),
                                    {{QStringLiteral("target"), copyPath}});
            if (!vacuum)
                return std::unexpected(vacuum.error());
        }
        if (auto checked = checkCopy(copyPath, counts); !checked)
            return checked;
        return DatabaseFiles::replace(copyPath, path);
    }();

    // The work file is removed on any failure, including a failed replace.
    if (!result)
        QFile::remove(copyPath);
    return result;
}

} // namespace Compactor
