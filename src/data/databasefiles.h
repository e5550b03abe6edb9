#pragma once

#include "dberror.h"

#include <QString>
#include <QStringList>
#include <expected>

// The files SQLite keeps beside a database ("NAME-journal", "NAME-wal", "NAME-shm") and the
// safe handling of them when a database file is created or swapped.
namespace DatabaseFiles {

// The companion files of a database path, whether they exist or not.
QStringList companions(const QString &databasePath);

// Renames every existing companion of the path to "<companion>.<yyyyMMdd-hhmmss>" so that
// no journal of an older file is replayed into a new one, while the evidence is kept.
// Answers the new names.
std::expected<QStringList, DbError> setAsideCompanions(const QString &databasePath);

// Folds the write-ahead log of an existing database into the file itself, so that the file
// alone holds every commit: call it before the file is copied (a backup, a transfer).
// Refused while another connection still reads from the log.
std::expected<void, DbError> foldLog(const QString &databasePath);

// Puts a finished database file in place of target with an atomic rename. The target's log
// is first folded in (see foldLog) and removed, since the new file would otherwise inherit
// a stale one. Connections to target must be closed by the caller.
std::expected<void, DbError> replace(const QString &newFile, const QString &target);

} // namespace DatabaseFiles
