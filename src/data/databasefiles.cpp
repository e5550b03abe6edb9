#include "databasefiles.h"

#include "dbconnection.h"
#include "sql.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace DatabaseFiles {

QStringList companions(const QString &databasePath)
{
    return {databasePath + QStringLiteral("-journal"), databasePath + QStringLiteral("-wal"),
            databasePath + QStringLiteral("-shm")};
}

std::expected<QStringList, DbError> setAsideCompanions(const QString &databasePath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QStringList moved;
    for (const QString &companion : companions(databasePath)) {
        if (!QFileInfo::exists(companion))
            continue;
        QString target = companion + u'.' + stamp;
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = companion + u'.' + stamp + u'-' + QString::number(n);
        if (!QFile::rename(companion, target))
            return std::unexpected(
                DbError{QStringLiteral("cannot set aside the leftover journal %1").arg(companion)});
        qWarning("set aside the leftover journal %s as %s", qUtf8Printable(companion),
                 qUtf8Printable(target));
        moved << target;
    }
    return moved;
}

std::expected<void, DbError> foldLog(const QString &databasePath)
{
    auto connection = DbConnection::open(databasePath);
    if (!connection)
        return std::unexpected(connection.error());
    // Columns: busy, log frames, frames folded in. Harmless on a rollback-journal file.
    auto checkpoint =
        Sql::exec(connection->database(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!checkpoint)
        return std::unexpected(checkpoint.error());
    if (checkpoint->next() && checkpoint->value(0).toInt() != 0)
        return std::unexpected(DbError{QStringLiteral("%1 is still in use").arg(databasePath)});
    return {};
}

std::expected<void, DbError> replace(const QString &newFile, const QString &target)
{
    if (QFileInfo::exists(target)) {
        if (auto folded = foldLog(target); !folded)
            return folded;
    }
    // The last connection has closed: an empty log and its index may remain and belong to
    // the old file, a log with content would be evidence of a write nobody has seen.
    for (const QString &companion : companions(target)) {
        if (QFileInfo(companion).size() == 0 || companion.endsWith(u"-shm"))
            QFile::remove(companion);
    }
    if (auto setAside = setAsideCompanions(target); !setAside)
        return std::unexpected(setAside.error());
    // rename() replaces the target atomically on POSIX file systems.
    if (std::rename(QFile::encodeName(newFile).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return std::unexpected(DbError{QStringLiteral("cannot replace %1").arg(target)});
    return {};
}

} // namespace DatabaseFiles
