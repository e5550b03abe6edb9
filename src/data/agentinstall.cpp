/*
 * Trims the master data's agents table down to a single agent inside one transaction. It first
 * counts the rows whose trimmed, lower-cased code matches. When there are none it returns false
 * before deleting anything and without committing. Otherwise it deletes every other row, including
 * rows with no code, and commits.
 */
#include "agentinstall.h"

#include "dbconnection.h"
#include "sql.h"

namespace AgentInstall {

std::expected<bool, DbError> keepOnlyAgent(const QString &anagraficaPath, const QString &agent)
{
    auto connection = DbConnection::open(anagraficaPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());

    const QVariantMap params = {{QStringLiteral("agent"), agent.trimmed().toLower()}};
    auto found = Sql::scalar(
        db, QStringLiteral("SELECT count(*) FROM Agenti WHERE lower(trim(Agente)) = :agent"),
        params);
    if (!found)
        return std::unexpected(found.error());
    if (found->toInt() == 0)
        return false;
    // NULL codes need their own test, because a comparison with NULL is never true and <> alone
    // would keep those rows.
    if (auto deleted = Sql::exec(db,
                                 QStringLiteral("DELETE FROM Agenti WHERE Agente IS NULL OR "
                                                "lower(trim(Agente)) <> :agent"),
                                 params);
        !deleted)
        return std::unexpected(deleted.error());
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    return true;
}

} // namespace AgentInstall
