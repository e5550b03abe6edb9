/*
 * Reads and writes the agent's settings in the settaggi table of the orders database. Each public
 * function opens its own connection to ordiniPath. All except fillFirstOrderNumber first run
 * upgrade, so the Lingua and CartellaBackup columns exist before any statement names them. Only
 * the row with the lowest rowid is read or written. read maps it into Settings, save writes every
 * field inside a Transaction, saveAgent writes only the agent and language, and
 * fillFirstOrderNumber sets the number only where it is blank.
 */
#include "settingsstore.h"

#include "dbconnection.h"
#include "sql.h"

#include <QSqlRecord>

namespace SettingsStore {
namespace {

// rowid is the first column, so scalar(firstRow) yields the rowid that save and saveAgent bind as
// :row. With several rows, ORDER BY rowid LIMIT 1 always picks the oldest.
const QString firstRow = QStringLiteral("SELECT rowid, * FROM settaggi ORDER BY rowid LIMIT 1");

// Older files lack the columns that came later; they are added on first read.
std::expected<void, DbError> upgrade(const QSqlDatabase &db, const QString &languageForUpgrade)
{
    // The table's current column set decides which ALTERs run, so calling upgrade again on an
    // upgraded file changes nothing.
    const QSqlRecord columns = db.record(QStringLiteral("settaggi"));
    if (!columns.contains(QStringLiteral("Lingua"))) {
        // The new column is NOT NULL DEFAULT '', so existing rows first get ''. The UPDATE then
        // sets every row to the language. For example, an empty languageForUpgrade writes "IT".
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
    // CartellaBackup is added with '' as its default and is not filled, so older rows read an
    // empty backup folder.
    if (!columns.contains(QStringLiteral("CartellaBackup"))) {
        if (auto added = Sql::exec(db, QStringLiteral("ALTER TABLE settaggi ADD CartellaBackup "
                                                      "TEXT COLLATE NOCASE NOT NULL DEFAULT ''"));
            !added)
            return std::unexpected(added.error());
    }
    return {};
}

// Reads one column by name as text; a NULL column reads as an empty string.
QString text(const QSqlQuery &row, const char *field)
{
    return row.value(QString::fromLatin1(field)).toString();
}

// Text fields are never null in the row: an unset text is stored empty. Only the agent may
// be NULL (the first run has not finished).
QVariantMap fieldValues(const Settings &settings)
{
    // The three flags are stored as 1 or 0. An agent of nullopt becomes an invalid QVariant, which
    // emptyForNull keeps, so it binds as NULL. A null QString, such as an unset enterprise, binds
    // as ''.
    return Sql::emptyForNull(
        {{QStringLiteral("ditta"), settings.enterprise},
         {QStringLiteral("agente"), settings.agent ? QVariant(*settings.agent) : QVariant()},
         {QStringLiteral("stagione"), settings.season},
         {QStringLiteral("primo"), settings.firstOrderNumber},
         {QStringLiteral("compatta"), settings.compactMasterData ? 1 : 0},
         {QStringLiteral("attendi"), settings.waitForMasterData ? 1 : 0},
         {QStringLiteral("noncancella"), settings.keepFilesOnServer ? 1 : 0},
         {QStringLiteral("tipo"), settings.updateType},
         {QStringLiteral("lingua"), settings.language},
         {QStringLiteral("backup"), settings.backupFolder}});
}

} // namespace

std::expected<std::optional<Settings>, DbError> read(const QString &ordiniPath,
                                                     const QString &languageForUpgrade)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    // The upgrade runs before the SELECT, so SELECT * already sees the added columns when the
    // fields below are read.
    if (auto upgraded = upgrade(db, languageForUpgrade); !upgraded)
        return std::unexpected(upgraded.error());

    auto row = Sql::exec(db, firstRow);
    if (!row)
        return std::unexpected(row.error());
    // An empty table gives an empty optional, which is distinct from a DbError.
    if (!row->next())
        return std::optional<Settings>();

    Settings settings;
    settings.enterprise = text(*row, "Ditta");
    // The agent is read as a raw QVariant, so NULL (left as none) can be told apart from an empty
    // string.
    const QVariant agent = row->value(QStringLiteral("Agente"));
    if (!agent.isNull())
        settings.agent = agent.toString();
    settings.season = text(*row, "Stagione");
    settings.firstOrderNumber = text(*row, "num_primo_ordine");
    // Any nonzero integer reads as true, and 0 or NULL reads as false.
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
    // The transaction covers both the rowid lookup and the write. On every early return below, the
    // Transaction destructor rolls back.
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());

    auto existing = Sql::scalar(db, firstRow);
    if (!existing)
        return std::unexpected(existing.error());
    QVariantMap values = fieldValues(settings);
    QString statement;
    // When a row exists, that row is updated by its rowid; otherwise a new row is inserted with
    // the same values.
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
    // The result of commit is returned, so a failed commit reaches the caller as a DbError.
    return transaction->commit();
}

std::expected<void, DbError> saveAgent(const QString &ordiniPath, const QString &agent,
                                       const QString &language)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    if (auto upgraded = upgrade(db, language); !upgraded)
        return std::unexpected(upgraded.error());
    // There is no transaction here: the lookup is followed by one single statement.
    auto existing = Sql::scalar(db, firstRow);
    if (!existing)
        return std::unexpected(existing.error());
    // A null agent or language binds as '' here, not as NULL.
    QVariantMap values = Sql::emptyForNull(
        {{QStringLiteral("agent"), agent}, {QStringLiteral("language"), language}});
    if (existing->isValid())
        values.insert(QStringLiteral("row"), *existing);
    // The UPDATE uses :row from the lookup. The INSERT names only Agente and Lingua, so the other
    // columns get whatever values the table supplies.
    const auto written =
        existing->isValid()
            ? Sql::exec(db,
                        QStringLiteral("UPDATE settaggi SET Agente = :agent, Lingua = :language "
                                       "WHERE rowid = :row"),
                        values)
            : Sql::exec(db,
                        QStringLiteral("INSERT INTO settaggi (Agente, Lingua) "
                                       "VALUES (:agent, :language)"),
                        values);
    if (!written)
        return std::unexpected(written.error());
    return {};
}

std::expected<void, DbError> fillFirstOrderNumber(const QString &ordiniPath, const QString &number)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    // One statement both finds and checks the row. It targets min(rowid), the same row read
    // returns, and changes it only when num_primo_ordine is NULL or blank after trim. For example,
    // '  ' is replaced while '100' is kept. With no row, nothing changes and the call still
    // succeeds.
    if (auto filled = Sql::exec(connection->database(),
                                QStringLiteral("UPDATE settaggi SET num_primo_ordine = :number "
                                               "WHERE rowid = (SELECT min(rowid) FROM settaggi) "
                                               "AND trim(ifnull(num_primo_ordine, '')) = ''"),
                                {{QStringLiteral("number"), number}});
        !filled)
        return std::unexpected(filled.error());
    return {};
}

} // namespace SettingsStore
