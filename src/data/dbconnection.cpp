#include "dbconnection.h"

#include "sqlfunctions.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <utility>

namespace {
QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("lorvane-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

std::expected<DbConnection, DbError> DbConnection::open(const QString &path)
{
    return openFile(path, false);
}

std::expected<DbConnection, DbError> DbConnection::create(const QString &path)
{
    return openFile(path, true);
}

std::expected<DbConnection, DbError> DbConnection::openFile(const QString &path, bool mayCreate)
{
    if (!mayCreate && !QFileInfo(path).isFile())
        return std::unexpected(DbError{QStringLiteral("file not found: %1").arg(path)});

    DbConnection connection(nextConnectionName(), path);
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection.m_connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return std::unexpected(DbError{db.lastError().text()});
    if (auto registered = registerSqlFunctions(db); !registered)
        return std::unexpected(registered.error());
    return connection;
}

DbConnection::DbConnection(QString connectionName, QString path)
    : m_connectionName(std::move(connectionName))
    , m_path(std::move(path))
{}

DbConnection::DbConnection(DbConnection &&other) noexcept
    : m_connectionName(std::exchange(other.m_connectionName, QString()))
    , m_path(std::move(other.m_path))
{}

DbConnection::~DbConnection()
{
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}
