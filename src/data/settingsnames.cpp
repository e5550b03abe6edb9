/*
 * Looks up the display name of an enterprise, agent or season code in the database at m_path. Each
 * lookup is one single-value query through firstValue, which opens its own connection every call.
 * A code with no row gives nullopt, and a failure to open or query gives the DbError.
 */
#include "settingsnames.h"

#include "dbconnection.h"
#include "sql.h"

SettingsNames::SettingsNames(QString anagraficaPath)
    : m_path(std::move(anagraficaPath))
{}

std::expected<std::optional<QString>, DbError>
SettingsNames::enterprise(const QString &enterprise) const
{
    return firstValue(QStringLiteral("SELECT ragSociale FROM ditte WHERE ditta = :ditta"),
                      {{QStringLiteral("ditta"), enterprise}});
}

std::expected<std::optional<QString>, DbError> SettingsNames::agent(const QString &enterprise,
                                                                    const QString &agent) const
{
    return firstValue(QStringLiteral("SELECT RagioneSociale FROM Agenti "
                                     "WHERE Ditta = :ditta AND Agente = :agente"),
                      {{QStringLiteral("ditta"), enterprise}, {QStringLiteral("agente"), agent}});
}

std::expected<std::optional<QString>, DbError> SettingsNames::season(const QString &enterprise,
                                                                     const QString &season) const
{
    return firstValue(
        QStringLiteral("SELECT Descrizione FROM Stagione "
                       "WHERE CodDitta = :ditta AND CodStag = :stagione"),
        {{QStringLiteral("ditta"), enterprise}, {QStringLiteral("stagione"), season}});
}

std::expected<std::optional<QString>, DbError>
SettingsNames::firstValue(const QString &statement, const QVariantMap &params) const
{
    // A fresh connection per lookup means the three lookups need no particular order and share no
    // state beyond the path.
    auto connection = DbConnection::open(m_path);
    if (!connection)
        return std::unexpected(connection.error());
    // emptyForNull binds a null code as '', so an unset enterprise matches the rows whose code is
    // empty.
    auto value = Sql::scalar(connection->database(), statement, Sql::emptyForNull(params));
    if (!value)
        return std::unexpected(value.error());
    // scalar returns an invalid QVariant when the query finds no row; that becomes an empty
    // optional rather than an error.
    if (!value->isValid())
        return std::optional<QString>();
    return std::optional<QString>(value->toString());
}
