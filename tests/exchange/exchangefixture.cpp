/*
 * Builds throwaway exchange folders and helpers for tests of order transmission. ExchangeFolder
 * creates, in a temporary directory, an order database with the full order schema, writes the
 * transfer template cabinet and saves a settings row. m_valid records whether these steps
 * succeeded, and later saves can only lower it. addOrder writes an order header, two lines and a
 * note, and state reads back the header's two flags. The free functions list the FTP test server's
 * archive folder, unpack cabinets with the external gcab tool, build master data files and dump
 * table rows as name=value text.
 */
#include "exchangefixture.h"

#include "dbconnection.h"
#include "masterschema.h"
#include "orderschema.h"
#include "sql.h"
#include "tabledef.h"
#include "transferschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

ExchangeFolder::ExchangeFolder()
{
    // Each failing step returns before m_valid is assigned.
    if (!m_dir.isValid())
        return;
    {
        // The inner scope closes the connection before SettingsStore::save reopens the same file.
        auto connection = DbConnection::create(ordiniPath());
        if (!connection || !createTables(connection->database(), OrderSchema::all()))
            return;
    }
    // m_valid is first set from writing the template; the settings save in setUpdateType then
    // folds its own result in.
    m_valid = TransferSchema::writeTemplate(filePath(TransferSchema::templateCabinet)).has_value();
    m_settings.enterprise = enterprise;
    m_settings.agent = agent;
    m_settings.season = QStringLiteral("S26");
    m_settings.firstOrderNumber = QStringLiteral("1");
    // This writes the settings row for the first time.
    setUpdateType(QStringLiteral("O"));
}

QString ExchangeFolder::filePath(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void ExchangeFolder::setUpdateType(const QString &type, const QString &language)
{
    m_settings.updateType = type;
    m_settings.language = language;
    // Short-circuits, so once any step has failed no further saves are attempted.
    m_valid = m_valid && SettingsStore::save(ordiniPath(), m_settings).has_value();
}

void ExchangeFolder::setMasterDataOptions(const QString &agentCode, bool wait, bool compact,
                                          bool keep)
{
    // All options stay in m_settings, so each save writes the whole set again.
    m_settings.agent = agentCode;
    m_settings.waitForMasterData = wait;
    m_settings.compactMasterData = compact;
    m_settings.keepFilesOnServer = keep;
    m_valid = m_valid && SettingsStore::save(ordiniPath(), m_settings).has_value();
}

void ExchangeFolder::pointAt(const FtpTestServer &server, const QString &extra) const
{
    // extra is appended after the password line, so tests can add further keys or sections.
    writeIni(QStringLiteral("[server]\nhost=%1\nftp_port=%2\nuser=%3\npassword=%4\n%5")
                 .arg(FtpTestServer::host())
                 .arg(server.port())
                 .arg(FtpTestServer::user(), FtpTestServer::password(), extra));
}

void ExchangeFolder::writeIni(const QString &content) const
{
    QFile ini(filePath(QStringLiteral("lorvane.ini")));
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write(content.toUtf8());
}

void ExchangeFolder::addOrder(const StoredOrder &order) const
{
    auto connection = DbConnection::open(ordiniPath());
    if (!connection)
        return;
    const QSqlDatabase db = connection->database();
    // Shared by the header, the lines and the note. The customer is "C" followed by the order
    // number, and both dates are stored day numbers.
    const QVariantMap key = {{QStringLiteral("ditta"), order.enterprise},
                             {QStringLiteral("cliente"), QString(u"C" + order.number)},
                             {QStringLiteral("stagione"), order.season},
                             {QStringLiteral("numero"), order.number},
                             {QStringLiteral("data"), QStringLiteral("00083000")},
                             {QStringLiteral("invio"), QStringLiteral("D1")}};
    const QString keyFields = QStringLiteral(
        "Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, NETT_DATARIFORDINE, NETT_INVIOMERCE");
    const QString keyValues = QStringLiteral(":ditta, :cliente, :stagione, :numero, :data, :invio");

    QVariantMap header = key;
    // Stored as 1 or 0 in InviaAMirvol and FlagParziale, which state reads back.
    header.insert(QStringLiteral("send"), order.toSend ? 1 : 0);
    header.insert(QStringLiteral("partial"), order.partial ? 1 : 0);
    Sql::exec(db,
              u"INSERT INTO ORDNETT (" + keyFields +
                  u", ORDNETT_CLIENTE, ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, ORDNETT_AGENTE, "
                  u"ORDNETT_PAGAMENTO, ORDNETT_LISTINO, ORDNETT_DATAINS, InviaAMirvol, "
                  u"FlagParziale, Desc_Cliente, Consegna) VALUES (" +
                  keyValues +
                  u", 'OC', 'OS', 'OI', '012', 'P30', 'L1', '00083001', :send, :partial, "
                  u"'Stays at home', 'C1')",
              header);
    for (int line = 1; line <= 2; ++line) {
        QVariantMap values = key;
        values.insert(QStringLiteral("progressivo"), QString::number(line));
        values.insert(QStringLiteral("articolo"), QString(u"ART" + QString::number(line)));
        values.insert(QStringLiteral("q2"), line == 1 ? QStringLiteral("12") : QString());
        values.insert(QStringLiteral("q3"), QString::number(line));
        values.insert(QStringLiteral("uni"), 10.5 * line);
        values.insert(QStringLiteral("prezzo"), 99.0);
        Sql::exec(db,
                  u"INSERT INTO ORDNETC (" + keyFields +
                      u", NETC_PROGRESSIVO, NETC_ARTICOLO, NETC_COLORE, NETC_DATACONSEGNA, "
                      u"NETC_QTATAGLIE1, NETC_QTATAGLIE2, NETC_QTATAGLIE3, NETC_QTATAGLIE7, "
                      u"TOTALEQTA, Prezzo_Uni, NETC_PREZZO, DESC_ART) VALUES (" +
                      keyValues +
                      u", :progressivo, :articolo, 'BLU', '00083100', NULL, :q2, :q3, '', '15', "
                      u":uni, :prezzo, 'Stays at home')",
                  values);
    }
    QVariantMap note = key;
    // The note is stored under enterprise "99", so its key differs from the header it belongs to.
    note.insert(QStringLiteral("ditta"), QStringLiteral("99"));
    Sql::exec(db,
              u"INSERT INTO ORDNETN (" + keyFields + u", NETN_PROGRESSIVO, NETN_NOTE) VALUES (" +
                  keyValues + u", '1', 'Consegnare al mattino')",
              note);
}

// Gives "send/partial", for example "1/0", or "no database" or "missing" when the order cannot be
// read.
QString ExchangeFolder::state(const QString &number) const
{
    auto connection = DbConnection::open(ordiniPath());
    if (!connection)
        return QStringLiteral("no database");
    auto query = Sql::exec(connection->database(),
                           QStringLiteral("SELECT InviaAMirvol, FlagParziale FROM ORDNETT "
                                          "WHERE NETT_RIFORDINE = :n"),
                           {{QStringLiteral("n"), number}});
    if (!query || !query->next())
        return QStringLiteral("missing");
    return query->value(0).toString() + u'/' + query->value(1).toString();
}

TransmissionRequest ExchangeFolder::request() const
{
    // An absent or unreadable request gives a default-constructed one.
    return TransmissionRequest::read(path()).value_or(TransmissionRequest{});
}

QStringList remoteArchives(const FtpTestServer &server)
{
    // File names in the server's remote folder, sorted by name.
    return QDir(server.localPath(Transmission::remoteFolder)).entryList(QDir::Files, QDir::Name);
}

// Unpacks the cabinet, opens the .mdb named after the cabinet's base name, and returns the value
// of the fourth column of each ORDNETT row. Failures come back as a one-element list holding the
// message.
QStringList ordersInArchive(const QString &cabinet)
{
    QTemporaryDir unpacked;
    if (const auto tool = unpackWithTool(cabinet, unpacked.path()); !tool)
        return {u"gcab failed: " + tool.error()};
    auto connection = DbConnection::open(
        QDir(unpacked.path()).filePath(QFileInfo(cabinet).completeBaseName() + u".mdb"));
    if (!connection)
        return {connection.error().message};
    QStringList numbers;
    for (const QStringList &row : tableRows(connection->database(), QStringLiteral("ORDNETT")))
        numbers << row.at(3).section(u'=', 1);
    return numbers;
}

// Creates either all master tables or only the first, plus a one-column table named by marker so
// tests can tell which file arrived.
bool writeMasterData(const QString &path, const QString &marker, bool allTables)
{
    auto connection = DbConnection::create(path);
    if (!connection)
        return false;
    QList<TableDef> tables = MasterSchema::all();
    if (!allTables)
        tables = tables.mid(0, 1);
    tables << TableDef{marker, {{QStringLiteral("x"), ColumnType::text}}, {}};
    return createTables(connection->database(), tables).has_value();
}

// Runs gcab to extract into folder. A run that does not finish within 30 seconds or that exits
// non-zero gives its standard error as the failure.
std::expected<void, QString> unpackWithTool(const QString &cabinet, const QString &folder)
{
    QProcess gcab;
    gcab.setWorkingDirectory(folder);
    gcab.start(QStringLiteral("gcab"),
               {QStringLiteral("-x"), QStringLiteral("-C"), folder, cabinet});
    if (!gcab.waitForFinished(30000) || gcab.exitCode() != 0)
        return std::unexpected(QString::fromUtf8(gcab.readAllStandardError()));
    return {};
}

// Rows come in rowid order, which is insertion order, and each cell is "name=value". If the query
// fails, the result is an empty list.
QList<QStringList> tableRows(const QSqlDatabase &db, const QString &table)
{
    QList<QStringList> rows;
    QSqlQuery query(db);
    query.exec(u"SELECT * FROM " + table + u" ORDER BY rowid");
    while (query.next()) {
        QStringList row;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row << record.fieldName(i) + u'=' + query.value(i).toString();
        rows << row;
    }
    return rows;
}
