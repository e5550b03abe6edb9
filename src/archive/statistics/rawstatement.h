#pragma once

#include "dbconnection.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QString>
#include <sqlite3.h>

// Statements run on the raw connection: a million lines are read in one pass without a
// QVariant per value. Values are bound, never pasted into the text.
class RawStatement final {
public:
    RawStatement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    void bind(int index, const QString &value) { bind(index, value.toUtf8()); }
    void bind(int index, const QByteArray &utf8)
    {
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, int value) { sqlite3_bind_int(m_statement, index, value); }
    // Ready to run again with new values bound.
    void reset() { sqlite3_reset(m_statement); }
    // False at the end or on an error (then error() is not empty).
    bool next()
    {
        if (!m_statement)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
        return false;
    }
    QByteArray bytes(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return text ? QByteArray(text, sqlite3_column_bytes(m_statement, column)) : QByteArray();
    }
    const char *text(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return text ? text : "";
    }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    int integer(int column) const { return sqlite3_column_int(m_statement, column); }
    QString error() const { return m_error; }

private:
    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
};

// The SQLite handle under a connection; null when the driver is not SQLite.
inline sqlite3 *rawHandle(const DbConnection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}
