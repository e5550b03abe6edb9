#include "cabinet.h"
#include "dbconnection.h"
#include "exchangefixture.h"
#include "headofficeserver.h"
#include "sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

// The master-data half of a transmission against the head-office simulator (real FTP and
// the update script): what is installed, what stays on the server, and every failure
// leaving the agent's master data as it was.
class TestMasterData final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void bothHalvesEndToEnd_data();
    void bothHalvesEndToEnd();
    void failureKeepsTheMasterData_data();
    void failureKeepsTheMasterData();
    void aCabinetStillBeingWrittenIsWaitedFor();

private:
    static bool hasTable(const QString &path, const QString &table);
    QString anagrafica() const { return m_folder->filePath(QStringLiteral("Anagrafica.mdb")); }

    FixedClock m_clock{QDateTime(QDate(2026, 12, 7), QTime(16, 55, 10))};
    std::unique_ptr<ExchangeFolder> m_folder;
    std::unique_ptr<RecordingListener> m_listener;
};

bool TestMasterData::hasTable(const QString &path, const QString &table)
{
    auto connection = DbConnection::open(path);
    if (!connection)
        return false;
    const auto found = Sql::scalar(connection->database(),
                                   QStringLiteral("SELECT count(*) FROM sqlite_master "
                                                  "WHERE name = :n"),
                                   {{QStringLiteral("n"), table}});
    return found && found->toInt() == 1;
}

void TestMasterData::init()
{
    m_folder = std::make_unique<ExchangeFolder>();
    QVERIFY(m_folder->isValid());
    QVERIFY(writeMasterData(anagrafica(), QStringLiteral("old_master_data")));
    m_folder->addOrder({QStringLiteral("000001")});
    m_folder->setUpdateType(QStringLiteral("E"));
    m_listener = std::make_unique<RecordingListener>(m_clock);
}

void TestMasterData::bothHalvesEndToEnd_data()
{
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QString>("serverFile"); // what the server holds before the transmission
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("leftOnServer");

    QTest::newRow("server packs a growing cabinet, files deleted")
        << "012"
        << "012.mdb" << true << false << QStringList{QStringLiteral("01212071655.cab")};
    QTest::newRow("keep files on the server")
        << "012"
        << "012.mdb" << true << true
        << QStringList{QStringLiteral("012.cab"), QStringLiteral("012.mdb"),
                       QStringLiteral("01212071655.cab")};
    QTest::newRow("lower-case agent, cabinet already there")
        << "ab12"
        << "ab12.cab" << false << false << QStringList{QStringLiteral("ab1212071655.cab")};
}

void TestMasterData::bothHalvesEndToEnd()
{
    QFETCH(QString, agent);
    QFETCH(QString, serverFile);
    QFETCH(bool, compact);
    QFETCH(bool, keep);
    QFETCH(QStringList, leftOnServer);
    HeadOfficeServer server(HeadOfficeServer::Options{});
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->writeIni(QStringLiteral("[server]\nhost=127.0.0.1\nftp_port=%1\nhttp_port=%2\n")
                           .arg(server.ftpPort())
                           .arg(server.httpPort()));
    m_folder->setMasterDataOptions(agent, true, compact, keep);
    const QString database = QDir(server.folder()).filePath(agent + u".mdb");
    QVERIFY(writeMasterData(database, QStringLiteral("new_master_data")));
    if (serverFile.endsWith(u".cab")) {
        QVERIFY(Cabinet::pack(database, agent.toUpper() + u".mdb",
                              QDir(server.folder()).filePath(serverFile)));
        QVERIFY(QFile::remove(database));
        m_folder->setMasterDataOptions(agent, false, compact, keep);
    }

    Transmission transmission(*m_listener, m_clock);
    transmission.setServerWait(10);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    const QString log = m_listener->log();
    for (const char *expected :
         {"Inizio crezione anagrafica dati sul server.",
          "Inizio operazione di trasferimento archivio.",
          "Operazione di trasferimento archivio completata con successo.",
          "Creazione copia sicurezza Anagrafica.old",
          "Cancellazione copia Anagrafica scaricata (cab e mdb)", "AGGIORNAMENTO COMPLETATO!",
          "Per rendere effettivo l'aggiornamento uscire e riavviare il programma."})
        QVERIFY2(log.contains(QString::fromUtf8(expected)), qPrintable(log));
    QCOMPARE(log.contains(u"Fine compressione dati sul server."), compact);
    QCOMPARE(log.contains(u"Cancellazione Server effettuata con successo."), !keep);

    QVERIFY(hasTable(anagrafica(), QStringLiteral("new_master_data")));
    QVERIFY(hasTable(anagrafica() + u".old", QStringLiteral("old_master_data")));
    QCOMPARE(QDir(server.folder()).entryList(QDir::Files, QDir::Name), leftOnServer);
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
    // Nothing downloaded is left in the data folder.
    QCOMPARE(QDir(m_folder->path()).entryList({QStringLiteral("*.cab")}, QDir::Files),
             QStringList{QStringLiteral("WebMirvol.cab")});
}

void TestMasterData::failureKeepsTheMasterData_data()
{
    QTest::addColumn<QString>("serverHolds");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("quick"); // fails before a wait could end

    QTest::newRow("no AGENT.mdb within the wait")
        << "nothing" << true << false << "File Anagrafica (.mdb)  non trovato." << false;
    // Nothing will make a cabinet appear: the first listing settles it.
    QTest::newRow("no cabinet and none asked for")
        << "nothing" << false << false << "File Anagrafica (.cab) non trovato." << true;
    QTest::newRow("cabinet stays at size 0")
        << "empty cabinet" << false << false << "File Anagrafica (.cab) non trovato." << false;
    QTest::newRow("corrupt database")
        << "garbage" << false << false << "Anagrafica scaricata non valida: " << false;
    QTest::newRow("table missing") << "one table" << false << false << "is missing" << false;
    QTest::newRow("foreign entry")
        << "foreign entry" << false << false << "File 012.mdb non trovato" << false;
}

void TestMasterData::failureKeepsTheMasterData()
{
    QFETCH(QString, serverHolds);
    QFETCH(bool, wait);
    QFETCH(bool, compact);
    QFETCH(QString, expected);
    QFETCH(bool, quick);
    HeadOfficeServer server(HeadOfficeServer::Options{});
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->writeIni(QStringLiteral("[server]\nhost=127.0.0.1\nftp_port=%1\nhttp_port=%2\n")
                           .arg(server.ftpPort())
                           .arg(server.httpPort()));
    m_folder->setMasterDataOptions(ExchangeFolder::agent, wait, compact, false);
    QTemporaryDir work;
    const QString database = QDir(work.path()).filePath(QStringLiteral("012.mdb"));
    const QString cabinet = QDir(server.folder()).filePath(QStringLiteral("012.cab"));
    if (serverHolds == u"empty cabinet") {
        QFile empty(cabinet);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else if (serverHolds == u"garbage") {
        QFile file(database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
        file.close();
        QVERIFY(Cabinet::pack(database, QStringLiteral("012.mdb"), cabinet));
    } else if (serverHolds == u"one table") {
        QVERIFY(writeMasterData(database, QStringLiteral("new_master_data"), false));
        QVERIFY(Cabinet::pack(database, QStringLiteral("012.mdb"), cabinet));
    } else if (serverHolds == u"foreign entry") {
        QVERIFY(writeMasterData(database, QStringLiteral("new_master_data")));
        QVERIFY(Cabinet::pack(database, QStringLiteral("Ordini.mdb"), cabinet));
    }
    QFile live(anagrafica());
    QVERIFY(live.open(QIODevice::ReadOnly));
    const QByteArray before = live.readAll();
    live.close();

    Transmission transmission(*m_listener, m_clock);
    transmission.setServerWait(3);
    // From the start of the download step to the end of the run.
    QElapsedTimer downloading;
    m_listener->onLine = [&](const QString &line) {
        if (line == u"Inizio operazione di trasferimento archivio.")
            downloading.start();
    };
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Failed,
             qPrintable(m_listener->log()));
    if (quick)
        QVERIFY2(downloading.isValid() && downloading.elapsed() < 2000,
                 qPrintable(QString::number(downloading.elapsed())));
    QVERIFY2(m_listener->log().contains(expected), qPrintable(m_listener->log()));
    QCOMPARE(m_listener->lines.last(), QStringLiteral("Aggiornamento  fallito. "));
    QVERIFY(live.open(QIODevice::ReadOnly));
    QCOMPARE(live.readAll(), before);
    QVERIFY(!QFile::exists(anagrafica() + u".old"));
    // Head office's prepared files stay until a copy passed every check.
    if (serverHolds != u"nothing")
        QVERIFY(QFile::exists(cabinet));
    // The orders reached head office before the master-data half began: they stay sent.
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
    QVERIFY(QFile::exists(QDir(server.folder()).filePath(QStringLiteral("01212071655.cab"))));
}

// The server pauses while writing the cabinet, so two listings show the same size: the
// cabinet's header tells it is not whole, and it is waited for, not installed half.
void TestMasterData::aCabinetStillBeingWrittenIsWaitedFor()
{
    HeadOfficeServer server(HeadOfficeServer::Options{});
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->writeIni(QStringLiteral("[server]\nhost=127.0.0.1\nftp_port=%1\nhttp_port=%2\n")
                           .arg(server.ftpPort())
                           .arg(server.httpPort()));
    m_folder->setMasterDataOptions(ExchangeFolder::agent, false, false, false);
    QTemporaryDir work;
    const QString database = QDir(work.path()).filePath(QStringLiteral("012.mdb"));
    const QString whole = QDir(work.path()).filePath(QStringLiteral("012.cab"));
    QVERIFY(writeMasterData(database, QStringLiteral("new_master_data")));
    QVERIFY(Cabinet::pack(database, QStringLiteral("012.mdb"), whole));
    QFile full(whole);
    QVERIFY(full.open(QIODevice::ReadOnly));
    const QByteArray content = full.readAll();
    const QString cabinet = QDir(server.folder()).filePath(QStringLiteral("012.cab"));
    const auto writeServerCabinet = [&](const QByteArray &bytes) {
        QFile file(cabinet);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    writeServerCabinet(content.left(content.size() / 2));
    bool toldIncomplete = false;
    m_listener->onLine = [&](const QString &line) {
        if (!line.startsWith(u"Il file 012.cab sul server è incompleto"))
            return;
        toldIncomplete = true;
        writeServerCabinet(content);
    };

    Transmission transmission(*m_listener, m_clock);
    transmission.setServerWait(10);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    QVERIFY(toldIncomplete);
    QVERIFY(hasTable(anagrafica(), QStringLiteral("new_master_data")));
    QVERIFY(!QFile::exists(cabinet));
}

QTEST_GUILESS_MAIN(TestMasterData)
#include "tst_masterdata.moc"
