#include "dbconnection.h"

#include "databasefiles.h"
#include "datafolder.h"
#include "sql.h"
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

bool isOrderDatabase(const QString &path)
{
    return QFileInfo(path).fileName().compare(DataFolder::ordiniFile, Qt::CaseInsensitive) == 0;
}

// The order database is written all day (every typed cell, every save) and lives here for
// good, so it gets a write-ahead log: a commit appends to one file instead of rewriting a
// journal and the database. synchronous=FULL makes that commit wait until the log is on disk,
// so a saved order survives not only a crash of the program (NORMAL would already do) but
// also a power cut of the laptop, which is how agents lose orders in the field; it costs one
// flush per commit, unnoticeable at typing speed.
// Every other file keeps the rollback journal: Anagrafica.mdb and the transfer database are
// replaced or packed as single files, and a log beside them would be left behind or lost.
std::expected<void, DbError> journalPragmas(const QSqlDatabase &db, const QString &path)
{
    if (!isOrderDatabase(path))
        return {};
    auto mode = Sql::scalar(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!mode)
        return std::unexpected(mode.error());
    if (mode->toString().compare(u"wal", Qt::CaseInsensitive) != 0)
        return std::unexpected(
            DbError{QStringLiteral("cannot switch %1 to its write-ahead log (journal mode %2)")
                        .arg(path, mode->toString())});
    if (auto synchronous = Sql::exec(db, QStringLiteral("PRAGMA synchronous = FULL")); !synchronous)
        return std::unexpected(synchronous.error());
    return {};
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
    const bool exists = QFileInfo(path).isFile();
    if (!mayCreate && !exists)
        return std::unexpected(DbError{QStringLiteral("file not found: %1").arg(path)});
    if (!exists) {
        if (auto setAside = DatabaseFiles::setAsideCompanions(path); !setAside)
            return std::unexpected(setAside.error());
    }

    DbConnection connection(nextConnectionName(), path);
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection.m_connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return std::unexpected(DbError{db.lastError().text()});
    if (auto registered = registerSqlFunctions(db); !registered)
        return std::unexpected(registered.error());
    if (auto pragmas = journalPragmas(db, path); !pragmas)
        return std::unexpected(pragmas.error());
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
