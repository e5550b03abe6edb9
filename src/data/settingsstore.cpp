#include "settingsstore.h"

#include "dbconnection.h"
#include "sql.h"

#include <QSqlRecord>

namespace SettingsStore {
namespace {

const QString firstRow = QStringLiteral("SELECT rowid, * FROM settaggi ORDER BY rowid LIMIT 1");

// Older files lack the columns that came later; they are added on first read.
std::expected<void, DbError> upgrade(const QSqlDatabase &db, const QString &languageForUpgrade)
{
    const QSqlRecord columns = db.record(QStringLiteral("settaggi"));
    if (!columns.contains(QStringLiteral("Lingua"))) {
        if (auto added = Sql::exec(db, QStringLiteral("ALTER TABLE settaggi ADD Lingua Char(2) "
                                                      "COLLATE NOCASE NOT NULL DEFAULT ''"));
            !added)
            return std::unexpected(added.error());
        const QString language =
            languageForUpgrade.isEmpty() ? QStringLiteral("IT") : languageForUpgrade;
        if (auto filled = Sql::exec(db, QStringLiteral("UPDATE settaggi SET Lingua = :language"),
                                    {{QStringLiteral("language"), language}});
            !filled)
            return std::unexpected(filled.error());
    }
    if (!columns.contains(QStringLiteral("CartellaBackup"))) {
        if (auto added = Sql::exec(db, QStringLiteral("ALTER TABLE settaggi ADD CartellaBackup "
                                                      "TEXT COLLATE NOCASE NOT NULL DEFAULT ''"));
            !added)
            return std::unexpected(added.error());
    }
    return {};
}

QString text(const QSqlQuery &row, const char *field)
{
    return row.value(QString::fromLatin1(field)).toString();
}

// Text fields are never null in the row; an unset QString would bind as NULL.
QString notNull(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QVariantMap fieldValues(const Settings &settings)
{
    return {{QStringLiteral("ditta"), notNull(settings.enterprise)},
            {QStringLiteral("agente"), settings.agent ? QVariant(*settings.agent) : QVariant()},
            {QStringLiteral("stagione"), notNull(settings.season)},
            {QStringLiteral("primo"), notNull(settings.firstOrderNumber)},
            {QStringLiteral("compatta"), settings.compactMasterData ? 1 : 0},
            {QStringLiteral("attendi"), settings.waitForMasterData ? 1 : 0},
            {QStringLiteral("noncancella"), settings.keepFilesOnServer ? 1 : 0},
            {QStringLiteral("tipo"), notNull(settings.updateType)},
            {QStringLiteral("lingua"), notNull(settings.language)},
            {QStringLiteral("backup"), notNull(settings.backupFolder)}};
}

} // namespace

std::expected<std::optional<Settings>, DbError> read(const QString &ordiniPath,
                                                     const QString &languageForUpgrade)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    if (auto upgraded = upgrade(db, languageForUpgrade); !upgraded)
        return std::unexpected(upgraded.error());

    auto row = Sql::exec(db, firstRow);
    if (!row)
        return std::unexpected(row.error());
    if (!row->next())
        return std::optional<Settings>();

    Settings settings;
    settings.enterprise = text(*row, "Ditta");
    const QVariant agent = row->value(QStringLiteral("Agente"));
    if (!agent.isNull())
        settings.agent = agent.toString();
    settings.season = text(*row, "Stagione");
    settings.firstOrderNumber = text(*row, "num_primo_ordine");
    settings.compactMasterData = row->value(QStringLiteral("chkCompattaAnagrafica")).toInt() != 0;
    settings.waitForMasterData =
        row->value(QStringLiteral("chkAttendiCreazioneAnagrafica")).toInt() != 0;
    settings.keepFilesOnServer = row->value(QStringLiteral("chkNonCancellaSuServer")).toInt() != 0;
    settings.updateType = text(*row, "tipoaggiornamento");
    settings.language = text(*row, "Lingua");
    settings.backupFolder = text(*row, "CartellaBackup");
    return settings;
}

std::expected<void, DbError> save(const QString &ordiniPath, const Settings &settings)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    if (auto upgraded = upgrade(db, settings.language); !upgraded)
        return std::unexpected(upgraded.error());
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());

    auto existing = Sql::scalar(db, firstRow);
    if (!existing)
        return std::unexpected(existing.error());
    QVariantMap values = fieldValues(settings);
    QString statement;
    if (existing->isValid()) {
        values.insert(QStringLiteral("row"), *existing);
        statement = QStringLiteral(
            "UPDATE settaggi SET Ditta = :ditta, Agente = :agente, Stagione = :stagione, "
            "num_primo_ordine = :primo, chkCompattaAnagrafica = :compatta, "
            "chkAttendiCreazioneAnagrafica = :attendi, chkNonCancellaSuServer = :noncancella, "
            "tipoaggiornamento = :tipo, Lingua = :lingua, CartellaBackup = :backup "
            "WHERE rowid = :row");
    } else {
        statement = QStringLiteral(
            "INSERT INTO settaggi (Ditta, Agente, Stagione, num_primo_ordine, "
            "chkCompattaAnagrafica, chkAttendiCreazioneAnagrafica, chkNonCancellaSuServer, "
            "tipoaggiornamento, Lingua, CartellaBackup) VALUES (:ditta, :agente, :stagione, "
            ":primo, :compatta, :attendi, :noncancella, :tipo, :lingua, :backup)");
    }
    if (auto written = Sql::exec(db, statement, values); !written)
        return std::unexpected(written.error());
    return transaction->commit();
}

std::expected<void, DbError> saveAgent(const QString &ordiniPath, const QString &agent)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    auto existing = Sql::scalar(db, firstRow);
    if (!existing)
        return std::unexpected(existing.error());
    const auto written =
        existing->isValid()
            ? Sql::exec(db,
                        QStringLiteral("UPDATE settaggi SET Agente = :agent WHERE rowid = :row"),
                        {{QStringLiteral("agent"), agent}, {QStringLiteral("row"), *existing}})
            : Sql::exec(db, QStringLiteral("INSERT INTO settaggi (Agente) VALUES (:agent)"),
                        {{QStringLiteral("agent"), agent}});
    if (!written)
        return std::unexpected(written.error());
    return {};
}

} // namespace SettingsStore
