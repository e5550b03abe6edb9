#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <expected>

// Copies of whole SQLite databases, and the check a copy must pass before it replaces a
// database in use.
namespace DatabaseCopy {

// A consistent copy of the database at source, written to target (which must not exist),
// even while other connections use the source.
std::expected<void, QString> snapshot(const QString &source, const QString &target);

// The file opens as SQLite, passes the integrity check and holds every table named; a table
// with a minimum in minimumColumns must have at least that many columns (code that reads
// columns by position needs them all).
std::expected<void, QString> verify(const QString &path, const QStringList &tables,
                                    const QHash<QString, int> &minimumColumns = {});

// Puts replacement in the place of target in one rename.
std::expected<void, QString> replace(const QString &replacement, const QString &target);

} // namespace DatabaseCopy
