#include "masterfixture.h"

#include "dbconnection.h"
#include "masterschema.h"
#include "sql.h"

std::expected<void, DbError> writeMasterData(const QString &path, const QStringList &statements)
{
    auto db = DbConnection::create(path);
    if (!db)
        return std::unexpected(db.error());
    if (auto created = createTables(db->database(), MasterSchema::all()); !created)
        return created;
    for (const QString &statement : statements) {
        if (auto done = Sql::exec(db->database(), statement); !done)
            return std::unexpected(done.error());
    }
    return {};
}
