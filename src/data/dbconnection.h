#pragma once

#include "dberror.h"

#include <QSqlDatabase>
#include <QString>
#include <expected>

// One open SQLite connection to a database file, closed when the object goes away.
// Every operation opens its own connection; none is kept across a file swap.
//
// The order database (Ordini.mdb) runs with a write-ahead log and synchronous=FULL; every
// other file keeps SQLite's rollback journal (see journalPragmas() in the source for why).
class DbConnection final {
public:
    // Opens an existing file; refuses to create one (a missing database is an error,
    // not an empty new file).
    static std::expected<DbConnection, DbError> open(const QString &path);
    // Opens the file, creating it when missing. Before a new file is made, a journal left
    // beside it by an older file of that name is set aside (renamed, never deleted): SQLite
    // would otherwise replay it into the new file and damage it.
    static std::expected<DbConnection, DbError> create(const QString &path);

    DbConnection(DbConnection &&other) noexcept;
    DbConnection &operator=(DbConnection &&) = delete;
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;
    ~DbConnection();

    QSqlDatabase database() const;
    QString path() const { return m_path; }

private:
    DbConnection(QString connectionName, QString path);
    static std::expected<DbConnection, DbError> openFile(const QString &path, bool mayCreate);

    QString m_connectionName;
    QString m_path;
};
