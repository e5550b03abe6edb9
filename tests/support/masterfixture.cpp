/*
 * Builds master-data files for tests: one writes a database with the full master schema and then
 * runs extra statements, the other inserts a row through numbered bound parameters.
 */
#include "masterfixture.h"

#include "dbconnection.h"
#include "masterschema.h"
#include "sql.h"

std::expected<void, DbError> writeMasterData(const QString &path, const QStringList &statements)
{
    auto db = DbConnection::create(path);
    if (!db)
        return std::unexpected(db.error());
    // Tables come first so the given statements can insert into them; the first failing step ends
    // the run with its error.
    if (auto created = createTables(db->database(), MasterSchema::all()); !created)
        return created;
    for (const QString &statement : statements) {
        if (auto done = Sql::exec(db->database(), statement); !done)
            return std::unexpected(done.error());
    }
    return {};
}

std::expected<QSqlQuery, DbError> insertRow(const QSqlDatabase &db, const QString &table,
                                            const QVariantList &values)
{
    QStringList names;
    QVariantMap params;
    // Each value gets a placeholder :v0, :v1 and so on; three values give VALUES (:v0, :v1, :v2).
    // Values are bound, and only the table name goes into the text.
    for (int i = 0; i < values.size(); ++i) {
        names << QStringLiteral(":v%1").arg(i);
        params.insert(QStringLiteral("v%1").arg(i), values.at(i));
    }
    return Sql::exec(db, u"INSERT INTO \"" + table + u"\" VALUES (" + names.join(u", ") + u')',
                     params);
}
