/*
 * Keeps SizeRun values in the SerieTaglie table of the orders database, keyed by enterprise, size
 * set and name. Every call goes through openWithRuns, which opens a fresh connection and creates
 * the table when it is missing, so callers need no setup step or call order. Reads go through
 * select, which builds one SizeRun per row from Qta1 to Qta20. save, rename and remove address a
 * row through keyOf and sameKey.
 */
#include "sizerunstore.h"

#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"

#include <QSqlQuery>

namespace {

QString quantityField(int position)
{
    // Positions start at 0 and columns at 1: position 0 is Qta1 and position 19 is Qta20.
    return QStringLiteral("Qta%1").arg(position + 1);
}

// An open order database that holds the runs' table.
std::expected<DbConnection, DbError> openWithRuns(const QString &path)
{
    auto connection = DbConnection::open(path);
    if (!connection)
        return std::unexpected(connection.error());
    // createMissingTables runs on every open with the SerieTaglie schema, so a file made before
    // runs existed gains the table on its first use.
    if (auto made = createMissingTables(connection->database(), {OrderSchema::serieTaglie()});
        !made)
        return std::unexpected(made.error());
    return connection;
}

QVariantMap keyOf(const SizeRun &run)
{
    // A run with a null enterprise, size set or name binds '', matching the rows stored with empty
    // codes.
    return Sql::emptyForNull({{QStringLiteral("ditta"), run.enterprise},
                              {QStringLiteral("tipo"), run.sizeSet},
                              {QStringLiteral("nome"), run.name}});
}

// exists, rename and remove share this condition, so all three address exactly the row with the
// same three key values.
const QString sameKey = QStringLiteral("Ditta = :ditta AND TipoTaglia = :tipo AND Nome = :nome");

} // namespace

SizeRunStore::SizeRunStore(QString ordiniPath)
    : m_ordiniPath(std::move(ordiniPath))
{}

std::expected<QList<SizeRun>, DbError> SizeRunStore::runs(const QString &enterprise,
                                                          const QString &sizeSet) const
{
    // Rows come sorted by TipoTaglia then Nome, which select applies to every query.
    return select(QStringLiteral("Ditta = :ditta AND TipoTaglia = :tipo"),
                  {{QStringLiteral("ditta"), enterprise}, {QStringLiteral("tipo"), sizeSet}});
}

std::expected<QList<SizeRun>, DbError> SizeRunStore::allRuns(const QString &enterprise) const
{
    return select(QStringLiteral("Ditta = :ditta"), {{QStringLiteral("ditta"), enterprise}});
}

std::expected<bool, DbError> SizeRunStore::exists(const QString &enterprise, const QString &sizeSet,
                                                  const QString &name) const
{
    auto found = select(sameKey, {{QStringLiteral("ditta"), enterprise},
                                  {QStringLiteral("tipo"), sizeSet},
                                  {QStringLiteral("nome"), name}});
    if (!found)
        return std::unexpected(found.error());
    // True when select finds at least one row with the full key.
    return !found->isEmpty();
}

std::expected<void, DbError> SizeRunStore::save(const SizeRun &run) const
{
    auto connection = openWithRuns(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    // Column names and placeholders are built side by side: Ditta, TipoTaglia, Nome and then Qta1
    // to Qta20, against :ditta, :tipo, :nome and :Qta1 to :Qta20. The parameter keys have no colon
    // because Sql::exec adds it.
    QStringList fields{QStringLiteral("Ditta"), QStringLiteral("TipoTaglia"),
                       QStringLiteral("Nome")};
    QStringList values{QStringLiteral(":ditta"), QStringLiteral(":tipo"), QStringLiteral(":nome")};
    QVariantMap params = keyOf(run);
    for (int position = 0; position < SizeRun::sizeCount; ++position) {
        fields << quantityField(position);
        values << u':' + quantityField(position);
        params.insert(quantityField(position), run.quantities.at(std::size_t(position)));
    }
    // The key is unique: a run of the same name in its set is replaced whole.
    const auto stored =
        Sql::exec(connection->database(),
                  QStringLiteral("INSERT OR REPLACE INTO SerieTaglie (%1) VALUES (%2)")
                      .arg(fields.join(u", "), values.join(u", ")),
                  params);
    if (!stored)
        return std::unexpected(stored.error());
    return {};
}

std::expected<void, DbError> SizeRunStore::rename(const SizeRun &run, const QString &newName) const
{
    auto connection = openWithRuns(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    QVariantMap params = keyOf(run);
    params.insert(QStringLiteral("nuovo"), newName);
    // The unique key refuses a name already taken in the set.
    const auto renamed =
        Sql::exec(connection->database(),
                  QStringLiteral("UPDATE SerieTaglie SET Nome = :nuovo WHERE ") + sameKey, params);
    // A run that no longer exists updates no row and still returns success.
    if (!renamed)
        return std::unexpected(renamed.error());
    return {};
}

std::expected<void, DbError> SizeRunStore::remove(const SizeRun &run) const
{
    auto connection = openWithRuns(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const auto removed =
        Sql::exec(connection->database(),
                  QStringLiteral("DELETE FROM SerieTaglie WHERE ") + sameKey, keyOf(run));
    // As with rename, deleting a key that matches no row is not an error.
    if (!removed)
        return std::unexpected(removed.error());
    return {};
}

std::expected<QList<SizeRun>, DbError> SizeRunStore::select(const QString &condition,
                                                            const QVariantMap &params) const
{
    auto connection = openWithRuns(m_ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    // Only the fixed conditions written in this file are spliced into the text, while values stay
    // bound. emptyForNull is applied here, so runs, allRuns and exists pass their maps unchanged.
    auto query = Sql::exec(connection->database(),
                           QStringLiteral("SELECT * FROM SerieTaglie WHERE %1 "
                                          "ORDER BY TipoTaglia, Nome")
                               .arg(condition),
                           Sql::emptyForNull(params));
    if (!query)
        return std::unexpected(query.error());
    QList<SizeRun> runs;
    while (query->next()) {
        SizeRun run;
        run.enterprise = query->value(QStringLiteral("Ditta")).toString();
        run.sizeSet = query->value(QStringLiteral("TipoTaglia")).toString();
        run.name = query->value(QStringLiteral("Nome")).toString();
        for (int position = 0; position < SizeRun::sizeCount; ++position)
            run.quantities[std::size_t(position)] = query->value(quantityField(position)).toInt();
        runs << run;
    }
    return runs;
}
