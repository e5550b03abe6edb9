/*
 * Runs Transmission::cmdTrasmetti end to end against an FtpTestServer, with a fixed clock so that
 * every archive name is known in advance. RecordingListener collects step lines, boxes and
 * progress reports, and its onLine and onProgress hooks let a test act at a chosen moment of a
 * run. ExchangeFolder holds the order database, the settings and the template archive, and its
 * state() reports each order's send and partial flags. Several tests run twice, often with the
 * clock two minutes later, to check what a failed or cut run leaves for the next one and what the
 * history records.
 */
#include "cabinet.h"
#include "cuttingproxy.h"
#include "dbconnection.h"
#include "exchangefixture.h"
#include "sql.h"
#include "sqltestutil.h"
#include "transferformat.h"
#include "transmissionhistory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// The whole transmission against a real FTP server: what reaches head office, which orders
// are marked, and what every failure leaves behind.
class TestTransmission final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void sendsTheMarkedOrdersInTheTransferLayout_data();
    void sendsTheMarkedOrdersInTheTransferLayout();
    void nothingToSendMakesNoConnection();
    void failureLeavesEveryOrderMarked_data();
    void failureLeavesEveryOrderMarked();
    void droppedUploadSendsTheSameOrdersNextTime();
    void aCutLinkIsSettledAtTheNextRun_data();
    void aCutLinkIsSettledAtTheNextRun();
    void aMarkingThatDidNotCommitFailsTheRun();
    void anOrderChangedWhileSentIsNotMarked_data();
    void anOrderChangedWhileSentIsNotMarked();
    void twoTransmissionsInOneMinuteBothArrive_data();
    void twoTransmissionsInOneMinuteBothArrive();
    void masterDataOnlyWaitsForNoName();
    void leftoversOfFailedRunsAreRemoved();
    void historyRecordsEveryRun_data();
    void historyRecordsEveryRun();
    void unwritableHistoryNeitherStopsNorLosesOrders();

private:
    // Orders 000001 and 000002 are to be sent, 000003 is suspended, 000004 was sent.
    void storeOrders(ExchangeFolder &folder);
    // The orders inside the one archive the server holds under name.
    QStringList ordersInArchive(const FtpTestServer &server, const QString &name);

    // init sets the clock back to 16:55:10 because several tests move it forward, and archive
    // names such as 01212071655 depend on it.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 7), QTime(16, 55, 10))};
    std::unique_ptr<ExchangeFolder> m_folder;
    std::unique_ptr<RecordingListener> m_listener;
};

void TestTransmission::init()
{
    m_clock.set(QDateTime(QDate(2026, 12, 7), QTime(16, 55, 10)));
    m_folder = std::make_unique<ExchangeFolder>();
    QVERIFY(m_folder->isValid());
    m_listener = std::make_unique<RecordingListener>(m_clock);
}

// state() reads the send flag, then the partial flag: 000001 stored with defaults reads "1/0", and
// 000003, with toSend false and partial true, reads "0/1".
void TestTransmission::storeOrders(ExchangeFolder &folder)
{
    folder.addOrder({QStringLiteral("000001")});
    // 000002 gets enterprise 02 and season S25, so its rows in the archive can be told apart from
    // 000001's 01 and S26.
    folder.addOrder({.number = QStringLiteral("000002"),
                     .enterprise = QStringLiteral("02"),
                     .season = QStringLiteral("S25")});
    folder.addOrder({.number = QStringLiteral("000003"), .toSend = false, .partial = true});
    folder.addOrder({.number = QStringLiteral("000004"), .toSend = false});
}

QStringList TestTransmission::ordersInArchive(const FtpTestServer &server, const QString &name)
{
    // The archive lies under Transmission::remoteFolder on the server; localPath maps that remote
    // path to a file on disk, which the free function ordersInArchive then opens.
    return ::ordersInArchive(server.localPath(Transmission::remoteFolder + u'/' + name + u".cab"));
}

void TestTransmission::sendsTheMarkedOrdersInTheTransferLayout_data()
{
    QTest::addColumn<QString>("language");
    // Extra lorvane.ini lines: encryption asked for only when offered still sends to a
    // server without it.
    QTest::addColumn<QString>("serverSettings");
    QTest::addColumn<QStringList>("expectedLines");
    // %1 port, %2 local archive, %3 its size, %4 time, %5 date
    QTest::newRow("Italian")
        << QStringLiteral("IT") << QString()
        << QStringList{QStringLiteral("Preparazione Ordini provvisori."),
                       QStringLiteral("Inizio aggiornamento."),
                       QStringLiteral("porta %1"),
                       QStringLiteral("Nome utente:agente"),
                       QStringLiteral("Password:*********"),
                       QStringLiteral("Controllo connessione. Attendere..."),
                       QStringLiteral("Connessione riuscita."),
                       QStringLiteral("/"),
                       QStringLiteral("Inizio operazione di trasferimento ordini provvisori."),
                       QStringLiteral("Attendere..."),
                       QStringLiteral("Trasferimento del file %2 [ %3]"),
                       QStringLiteral("directory di destinazione: /lorvane"),
                       QStringLiteral("Ordini segnati come inviati: 2"),
                       QStringLiteral("Cancellazione archivi temporanei."),
                       QStringLiteral("Connessione interrotta."),
                       QStringLiteral("Operazione di trasferimento archivio "
                                      "completata con successo."),
                       QStringLiteral("Aggiornamento effettuato all'ora %4 e "
                                      "giorno %5"),
                       QStringLiteral("AGGIORNAMENTO COMPLETATO!")};
    QTest::newRow("English, encryption when offered")
        << QStringLiteral("IN") << QStringLiteral("tls=try\n")
        << QStringList{QStringLiteral("Preparing new orders."),
                       QStringLiteral("Starting update."),
                       QStringLiteral("port %1"),
                       QStringLiteral("User Name:agente"),
                       QStringLiteral("Password:*********"),
                       QStringLiteral("Check connection. Please waiting..."),
                       QStringLiteral("Connection Ok."),
                       QStringLiteral("/"),
                       QStringLiteral("Starting new order upload."),
                       QStringLiteral("Please wait...."),
                       QStringLiteral("Transferring  file %2 [ %3]"),
                       QStringLiteral("destination folder: /lorvane"),
                       QStringLiteral("Orders marked as sent: 2"),
                       QStringLiteral("Deleting temp. archives."),
                       QStringLiteral("Connection terminated by the remote server."),
                       QStringLiteral("File transfer successfully completed."),
                       QStringLiteral("Updating completed at %4 of %5"),
                       QStringLiteral("UPDATING COMPLETED!")};
}

void TestTransmission::sendsTheMarkedOrdersInTheTransferLayout()
{
    QFETCH(QString, language);
    QFETCH(QString, serverSettings);
    QFETCH(QStringList, expectedLines);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server, serverSettings);
    m_folder->setUpdateType(QStringLiteral("O"), language);
    storeOrders(*m_folder);

    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    QVERIFY(m_listener->messages.isEmpty());
    QVERIFY(m_listener->progressReports > 0);

    // Agent code and month, day, hour, minute; nothing half-written is left on the server.
    const QString name = QStringLiteral("01212071655");
    QCOMPARE(remoteArchives(server), QStringList{name + u".cab"});
    const QString remote = server.localPath(u"/lorvane/" + name + u".cab");
    const QLocale locale;
    // %1 to %5 are filled in that order from this list: the port, the local archive path, the
    // archive size as FormatKb writes it, and the clock's time and date in the default locale's
    // short format.
    const QStringList fills = {QString::number(server.port()), m_folder->filePath(name + u".cab"),
                               TransferFormat::FormatKb(QFileInfo(remote).size()),
                               locale.toString(m_clock.now().time(), QLocale::ShortFormat),
                               locale.toString(m_clock.now().date(), QLocale::ShortFormat)};
    for (QString &line : expectedLines)
        for (qsizetype i = 0; i < fills.size(); ++i)
            line.replace(u'%' + QString::number(i + 1), fills.at(i));
    // The whole list is compared, so an extra, missing or reordered line fails the test.
    QCOMPARE(m_listener->lines, expectedLines);

    // Exactly the copied orders are marked; the local archive files are gone.
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("0/0"));
    // 000003 was suspended, so it keeps its flags and is not sent.
    QCOMPARE(m_folder->state(QStringLiteral("000003")), QStringLiteral("0/1"));
    // Only the database and the WebMirvol.cab template remain among .mdb and .cab files, because
    // the archive built for the run and its database are deleted.
    QCOMPARE(QDir(m_folder->path())
                 .entryList({QStringLiteral("*.mdb"), QStringLiteral("*.cab")}, QDir::Files),
             (QStringList{QStringLiteral("Ordini.mdb"), QStringLiteral("WebMirvol.cab")}));

    // What head office opens: the gcab tool unpacks the archive, the database has one entry.
    QTemporaryDir unpacked;
    QVERIFY(unpackWithTool(remote, unpacked.path()));
    // The archive holds a single database named after the archive itself.
    QCOMPARE(QDir(unpacked.path()).entryList(QDir::Files), QStringList{name + u".mdb"});
    auto connection = DbConnection::open(QDir(unpacked.path()).filePath(name + u".mdb"));
    QVERIFY(connection);
    const QSqlDatabase db = connection->database();

    // Builds the key columns every table starts with: Ditta, the client and the reference made
    // from the order number, the season, and two fixed columns of the fixture.
    const auto header = [](const QString &ditta, const QString &number, const QString &season) {
        return QStringList{u"Ditta=" + ditta,
                           u"NETT_CLIENTE=C" + number,
                           u"NETT_STAGIONE=" + season,
                           u"NETT_RIFORDINE=" + number,
                           QStringLiteral("NETT_DATARIFORDINE=00083000"),
                           QStringLiteral("NETT_INVIOMERCE=D1")};
    };
    const QStringList first =
        header(QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("S26"));
    const QStringList second =
        header(QStringLiteral("02"), QStringLiteral("000002"), QStringLiteral("S25"));
    const QStringList headerRest = {QStringLiteral("ORDNETT_CLIENTE=OC"),
                                    QStringLiteral("ORDNETT_STAGIONE=OS"),
                                    QStringLiteral("ORDNETT_INVIOMERCE=OI"),
                                    QStringLiteral("ORDNETT_AGENTE=012"),
                                    QStringLiteral("ORDNETT_PAGAMENTO=P30"),
                                    QStringLiteral("ORDNETT_LISTINO=L1"),
                                    QStringLiteral("ORDNETT_DATAINS=00083001"),
                                    QStringLiteral("InviaAMirvol=1"),
                                    QStringLiteral("FlagParziale=0")};
    QCOMPARE(tableRows(db, QStringLiteral("ORDNETT")),
             (QList<QStringList>{first + headerRest, second + headerRest}));

    // Quantities: "0" + the stored value (empty and null become "0"); price: the unit price.
    const auto line = [](const QStringList &key, int number) {
        QStringList row = key;
        row << u"NETC_PROGRESSIVO=" + QString::number(number)
            << u"NETC_ARTICOLO=ART" + QString::number(number) << QStringLiteral("NETC_COLORE=BLU")
            << QStringLiteral("NETC_DATACONSEGNA=00083100");
        for (int size = 1; size <= 20; ++size) {
            QString quantity = QStringLiteral("0");
            if (size == 2 && number == 1)
                quantity = QStringLiteral("012");
            if (size == 3)
                quantity = u'0' + QString::number(number);
            row << QStringLiteral("NETC_QTATAGLIE%1=%2").arg(size).arg(quantity);
        }
        // The price is 10.5 times the line number, which QString::number writes as "10.5" and
        // "21".
        row << u"NETC_PREZZO=" + QString::number(10.5 * number);
        return row;
    };
    // Each order has two lines, and the rows run by order and then by line.
    QCOMPARE(
        tableRows(db, QStringLiteral("ORDNETC")),
        (QList<QStringList>{line(first, 1), line(first, 2), line(second, 1), line(second, 2)}));

    // Notes carry the current enterprise, not their own.
    const auto note = [](QStringList key) {
        // Only the Ditta column is overwritten, so the note of 000002 shows 01 instead of its own
        // 02.
        key[0] = QStringLiteral("Ditta=01");
        return key << QStringLiteral("NETN_PROGRESSIVO=1")
                   << QStringLiteral("NETN_NOTE=Consegnare al mattino");
    };
    QCOMPARE(tableRows(db, QStringLiteral("ORDNETN")),
             (QList<QStringList>{note(first), note(second)}));
}

void TestTransmission::nothingToSendMakesNoConnection()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    m_folder->addOrder({.number = QStringLiteral("000003"), .toSend = false, .partial = true});

    Transmission transmission(*m_listener, m_clock);
    // The only order is suspended. The run stops after preparing, no connection is opened, and no
    // WebMirvol.mdb is unpacked from the template.
    QCOMPARE(transmission.cmdTrasmetti(m_folder->request()), Transmission::Outcome::NothingToSend);
    QCOMPARE(m_listener->lines, (QStringList{QStringLiteral("Preparazione Ordini provvisori."),
                                             QStringLiteral("Nessun Ordine provvisorio da "
                                                            "inviare.")}));
    QCOMPARE(m_listener->messages,
             QStringList{QStringLiteral("Nessun Ordine provvisorio da inviare! Impostare nei "
                                        "Settaggi solo la voce Anagrafica in Tipo Aggiornamento  "
                                        "e riprovare.")});
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("WebMirvol.mdb"))));
    QCOMPARE(server.connectionsOpened(), 0);
}

void TestTransmission::failureLeavesEveryOrderMarked_data()
{
    // failure chooses the setup; message is text a box must contain (empty means none is checked);
    // line is a step expected (empty means no step at all); connects says whether the server saw a
    // connection.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("connects");

    QTest::newRow("no host") << "no host"
                             << "Nessun server di aggiornamento configurato" << QString() << false;
    QTest::newRow("bad ini value") << "bad port"
                                   << "Valore non valido per ftp_port" << QString() << false;
    QTest::newRow("wrong password") << "wrong password"
                                    << "Password errata. [12014]"
                                    << "Connessione non riuscita." << true;
    QTest::newRow("missing template")
        << "missing template"
        << "Errore nella creazione 'databaseStrutturaWebMirvolCab'. Impossibile continuare con "
           "l'aggiornamento!"
        << "Errore nella Scompattazione del file WebMirvol.cab ! ( " << false;
    QTest::newRow("template with a stray entry")
        << "stray template"
        << "Errore nella creazione 'databaseStrutturaWebMirvolCab'."
        << "File WebMirvol.mdb non trovato" << false;
    QTest::newRow("no /lorvane on the server")
        << "no folder" << QString() << "La cartella /lorvane non esiste sul server." << true;
    QTest::newRow("encryption required, server without it")
        << "tls require"
        << "Errore durante l'operazione.  [12004]"
        << "Il server non offre TLS, richiesto da tls = require: credenziali non inviate." << true;
}

void TestTransmission::failureLeavesEveryOrderMarked()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(QString, line);
    QFETCH(bool, connects);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    storeOrders(*m_folder);
    const QString templatePath = m_folder->filePath(QStringLiteral("WebMirvol.cab"));
    // Each failure is made differently: new settings through writeIni (70000 is above the largest
    // TCP port, 65535), the template removed or packed with only the order database, the server's
    // /lorvane removed, or tls=require against a server without TLS.
    if (failure == u"no host")
        m_folder->writeIni(QStringLiteral("[server]\nftp_port=21\n"));
    else if (failure == u"bad port")
        m_folder->writeIni(QStringLiteral("[server]\nhost=127.0.0.1\nftp_port=70000\n"));
    else if (failure == u"wrong password")
        m_folder->writeIni(QStringLiteral("[server]\nhost=127.0.0.1\nftp_port=%1\nuser=%2\n"
                                          "password=wrong\n")
                               .arg(server.port())
                               .arg(FtpTestServer::user()));
    else if (failure == u"missing template")
        QFile::remove(templatePath);
    else if (failure == u"stray template")
        QVERIFY(Cabinet::pack(m_folder->ordiniPath(), QStringLiteral("Ordini.mdb"), templatePath));
    else if (failure == u"no folder")
        QVERIFY(QDir(server.localPath(QStringLiteral("/lorvane"))).removeRecursively());
    else if (failure == u"tls require")
        m_folder->pointAt(server, QStringLiteral("tls=require\n"));

    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Failed,
             qPrintable(m_listener->log()));

    if (!message.isEmpty()) {
        QVERIFY2(m_listener->messages.join(u'\n').contains(message),
                 qPrintable(m_listener->messages.join(u'\n')));
    }
    if (line.isEmpty()) {
        // Settings that cannot be used stop everything before the first step.
        QVERIFY(m_listener->lines.isEmpty());
    } else {
        QVERIFY2(m_listener->lines.join(u'\n').contains(line),
                 qPrintable(m_listener->lines.join(u'\n')));
        QCOMPARE(m_listener->lines.last(), QStringLiteral("Aggiornamento  fallito. "));
    }
    QVERIFY(!m_listener->lines.contains(QStringLiteral("AGGIORNAMENTO COMPLETATO!")));
    // Failures in settings or in the template come before any connection is opened.
    QCOMPARE(server.connectionsOpened() > 0, connects);
    // Whatever the failure, both orders keep send flag 1, and no finished .cab reaches the server.
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("1/0"));
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("1/0"));
    for (const QString &file : remoteArchives(server))
        QVERIFY2(!file.endsWith(u".cab"), qPrintable(file));
}

void TestTransmission::droppedUploadSendsTheSameOrdersNextTime()
{
    storeOrders(*m_folder);
    {
        // This server cuts the upload after 300 bytes. The block ends it before the second server
        // starts.
        FtpTestServer dropping(FtpTestServer::Options{.dropAfterBytes = 300});
        QVERIFY2(dropping.isRunning(), qPrintable(dropping.errorString()));
        m_folder->pointAt(dropping);
        Transmission transmission(*m_listener, m_clock);
        QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Failed,
                 qPrintable(m_listener->log()));
        QVERIFY2(m_listener->lines.contains(QStringLiteral(
                     "Operazione di trasferimento ordini interrotta a causa di un errore.")),
                 qPrintable(m_listener->lines.join(u'\n')));
        QCOMPARE(m_listener->lines.last(), QStringLiteral("Aggiornamento  fallito. "));
        // Never under the name head office reads; the local archive stays for inspection.
        QVERIFY(!remoteArchives(dropping).contains(QStringLiteral("01212071655.cab")));
        QVERIFY(QFileInfo::exists(m_folder->filePath(QStringLiteral("01212071655.cab"))));
        QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("1/0"));
        QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("1/0"));
    }

    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    // Two minutes later the name becomes 01212071657, so the second run's archive is distinct from
    // the first one's.
    m_clock.set(m_clock.now().addSecs(120));
    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    // The drop left both orders unmarked, so the second run carries both of them again.
    QCOMPARE(ordersInArchive(server, QStringLiteral("01212071657")),
             (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
}

void TestTransmission::aCutLinkIsSettledAtTheNextRun_data()
{
    QTest::addColumn<QString>("command"); // whose reply never reaches the program
    QTest::addColumn<QString>("settled"); // the line of the next run
    QTest::addColumn<QString>("archive"); // the one archive head office holds at the end
    // The server renamed the archive: head office has the orders, which must not go again.
    QTest::newRow("reply to the rename lost")
        << u"RNTO"_s
        << u"L'archivio 01212071655 è già sul server: i suoi ordini vengono segnati come "
           u"inviati."_s
        << u"01212071655"_s;
    // The whole archive arrived under its temporary name only: head office never reads it.
    QTest::newRow("reply to the upload lost")
        << u"STOR"_s
        << u"L'archivio 01212071655 non è arrivato al server: i suoi ordini saranno inviati "
           u"di nuovo."_s
        << u"01212071657"_s;
}

// The link breaks at the moment the server has done a step and the program has not heard
// of it: the next run asks the server what it holds, and every order arrives once.
void TestTransmission::aCutLinkIsSettledAtTheNextRun()
{
    QFETCH(QString, command);
    QFETCH(QString, settled);
    QFETCH(QString, archive);
    storeOrders(*m_folder);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    {
        // The proxy forwards everything to the real server but drops the reply to the given
        // command, so the server carries out that step while the run never learns of it.
        CuttingProxy proxy(server.port(), {.replyToCommand = command});
        QVERIFY2(proxy.isRunning(), qPrintable(proxy.errorString()));
        // The settings point at the proxy's port for this run only; the next run goes straight to
        // the server.
        m_folder->writeIni(QStringLiteral("[server]\nhost=%1\nftp_port=%2\nuser=%3\npassword=%4\n")
                               .arg(FtpTestServer::host())
                               .arg(proxy.port())
                               .arg(FtpTestServer::user(), FtpTestServer::password()));
        Transmission transmission(*m_listener, m_clock);
        QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Failed,
                 qPrintable(m_listener->log()));
        QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("1/0"));
    }

    m_folder->pointAt(server);
    m_clock.set(m_clock.now().addSecs(120));
    Transmission transmission(*m_listener, m_clock);
    const Transmission::Outcome next = transmission.cmdTrasmetti(m_folder->request());
    // The next run writes the line saying what it decided about archive 01212071655.
    QVERIFY2(m_listener->lines.contains(settled), qPrintable(m_listener->log()));
    // A lost rename reply leaves the archive complete on the server, so the next run only marks
    // its orders and has nothing to send. A lost upload reply leaves only the temporary file, so
    // the orders go again as 01212071657.
    QCOMPARE(next, command == u"RNTO" ? Transmission::Outcome::NothingToSend
                                      : Transmission::Outcome::Completed);
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("0/0"));
    // Only finished .cab names are compared, so a temporary file left by the first run is not
    // counted.
    QStringList complete = remoteArchives(server).filter(QRegularExpression(u"\\.cab$"_s));
    QCOMPARE(complete, QStringList{archive + u".cab"});
    QCOMPARE(ordersInArchive(server, archive),
             (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
    // The history shows the archive with the run that sent it.
    QCOMPARE(TransmissionHistory(m_folder->ordiniPath()).ordersOf(archive)->value(),
             (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
}

// The marking's commit fails after its rows were read (a full disk, here a file size
// limit): the run fails, and the next one finds the archive on the server and marks it.
void TestTransmission::aMarkingThatDidNotCommitFailsTheRun()
{
    // The orders are numbered 000001 to 000150 with six digits and leading zeros; this many make
    // the marking large enough to pass the limit set below.
    for (int order = 1; order <= 150; ++order)
        m_folder->addOrder({QStringLiteral("%1").arg(order, 6, 10, QChar(u'0'))});
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);

    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring the
    // signal turns it into a failed write that the marking must report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Set while the recorded archive travels: the write-ahead log that takes the marking
    // can no longer grow.
    m_listener->onProgress = [&] {
        // The limit is applied only from a progress report on, so the archive is built and sent
        // before writes are held to the smaller size.
        rlimit small = before;
        // Only the soft limit drops, to 40 KiB; rlim_max keeps its earlier value.
        small.rlim_cur = 40 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    };
    Transmission transmission(*m_listener, m_clock);
    const Transmission::Outcome first = transmission.cmdTrasmetti(m_folder->request());
    // The limit and the handler are restored right after the run, so the checks and the second run
    // write freely.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    m_listener->onProgress = nullptr;

    QVERIFY2(first == Transmission::Outcome::Failed, qPrintable(m_listener->log()));
    QVERIFY2(!m_listener->lines.contains(QStringLiteral("AGGIORNAMENTO COMPLETATO!")),
             qPrintable(m_listener->log()));
    QVERIFY2(!m_listener->lines.filter(u"Impossibile segnare gli ordini come inviati"_s).isEmpty(),
             qPrintable(m_listener->log()));
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("1/0"));

    m_clock.set(m_clock.now().addSecs(120));
    // The second run finds 01212071655 on the server, marks all 150 orders and has no new archive
    // to send.
    QCOMPARE(transmission.cmdTrasmetti(m_folder->request()), Transmission::Outcome::NothingToSend);
    QVERIFY2(m_listener->lines.contains(u"L'archivio 01212071655 è già sul server: i suoi ordini "
                                        u"vengono segnati come inviati."_s),
             qPrintable(m_listener->log()));
    QVERIFY2(m_listener->lines.contains(u"Ordini segnati come inviati: 150"_s),
             qPrintable(m_listener->log()));
    QCOMPARE(m_folder->state(QStringLiteral("000150")), QStringLiteral("0/0"));
    // The server still holds only the first run's archive, because the second run uploaded
    // nothing.
    QCOMPARE(remoteArchives(server), QStringList{u"01212071655.cab"_s});
}

void TestTransmission::anOrderChangedWhileSentIsNotMarked_data()
{
    QTest::addColumn<QStringList>("meanwhile"); // statements on the order database
    QTest::addColumn<QString>("state");         // of 000001 afterwards
    QTest::addColumn<QString>("said");          // about 000001
    QTest::newRow("a line changed")
        << QStringList{u"UPDATE ORDNETC SET NETC_QTATAGLIE1 = '9' WHERE NETT_RIFORDINE = '000001'"_s}
        << u"1/0"_s
        << u"Ordine 000001 modificato durante l'invio: resta com'è ora, da inviare di nuovo."_s;
    QTest::newRow("suspended")
        << QStringList{u"UPDATE ORDNETT SET FlagParziale = 1 WHERE NETT_RIFORDINE = '000001'"_s}
        << u"1/1"_s << u"Ordine 000001 sospeso durante l'invio: resta sospeso."_s;
    QTest::newRow("deleted")
        << QStringList{u"DELETE FROM ORDNETN WHERE NETT_RIFORDINE = '000001'"_s,
                       u"DELETE FROM ORDNETC WHERE NETT_RIFORDINE = '000001'"_s,
                       u"DELETE FROM ORDNETT WHERE NETT_RIFORDINE = '000001'"_s}
        << u"missing"_s << u"Ordine 000001 cancellato durante l'invio."_s;
    // A save writes the order's rows anew: the same contents count as the order sent.
    QTest::newRow("saved again unchanged")
        << QStringList{u"CREATE TEMP TABLE kept AS SELECT * FROM ORDNETC WHERE NETT_RIFORDINE = "
                       u"'000001'"_s,
                       u"DELETE FROM ORDNETC WHERE NETT_RIFORDINE = '000001'"_s,
                       u"INSERT INTO ORDNETC SELECT * FROM kept"_s}
        << u"0/0"_s << QString();
}

// Head office gets the orders as they were copied; one saved again with other contents (or
// suspended) before the archive reached the server must not be marked as sent.
void TestTransmission::anOrderChangedWhileSentIsNotMarked()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(QString, state);
    QFETCH(QString, said);
    storeOrders(*m_folder);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    // The statements run when the upload step begins, after the archive was built, so the archive
    // keeps the orders as they were copied while the database changes.
    m_listener->onLine = [&](const QString &line) {
        if (line != u"Inizio operazione di trasferimento ordini provvisori.")
            return;
        auto connection = DbConnection::open(m_folder->ordiniPath());
        QVERIFY_OK(connection);
        for (const QString &statement : std::as_const(meanwhile))
            QVERIFY_OK(Sql::exec(connection->database(), statement));
    };

    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    QCOMPARE(ordersInArchive(server, QStringLiteral("01212071655")),
             (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
    QCOMPARE(m_folder->state(QStringLiteral("000001")), state);
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("0/0"));
    // 000002 is always marked, so the count reads 1 exactly when 000001 was left out.
    const bool marked = state == u"0/0";
    QCOMPARE(m_listener->lines.contains(QStringLiteral("Ordini segnati come inviati: 1")), !marked);
    if (!said.isEmpty())
        QVERIFY2(m_listener->lines.contains(said), qPrintable(m_listener->log()));
    // Exactly one line names 000001 when it is left unmarked, and none when it is marked.
    QCOMPARE(m_listener->lines.filter(u"Ordine 000001 "_s).size(), marked ? 0 : 1);
}

void TestTransmission::twoTransmissionsInOneMinuteBothArrive_data()
{
    QTest::addColumn<bool>("takenInMeanwhile");
    QTest::addColumn<bool>("historyLost");
    QTest::newRow("first archive still on the server") << false << false;
    QTest::newRow("first archive already taken in by head office") << true << false;
    // Only the server's listing tells: the name was formed before connecting.
    QTest::newRow("local history lost, archive still on the server") << false << true;
}

void TestTransmission::twoTransmissionsInOneMinuteBothArrive()
{
    QFETCH(bool, takenInMeanwhile);
    QFETCH(bool, historyLost);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    m_folder->addOrder({QStringLiteral("000001")});
    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    // The first archive is removed from the server, as if head office had taken it in, while the
    // local history still holds the name.
    if (takenInMeanwhile)
        QVERIFY(QFile::remove(server.localPath(QStringLiteral("/lorvane/01212071655.cab"))));
    // Without transmissions.ini only the server's listing can show that the name is taken.
    if (historyLost)
        QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("transmissions.ini"))));

    m_folder->addOrder({QStringLiteral("000002")});
    // Thirty seconds later it is 16:55:40, still inside the minute whose name 01212071655 is
    // taken.
    m_clock.set(m_clock.now().addSecs(30));
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    QVERIFY(m_listener->lines.contains(
        QStringLiteral("Il nome 01212071655 è già stato usato: attendo il minuto successivo.")));
    // The wait moves the fixed clock to the start of the next minute, 16:56:00, which yields the
    // name 01212071656.
    QCOMPARE(m_clock.now().time(), QTime(16, 56));
    if (!takenInMeanwhile)
        QCOMPARE(ordersInArchive(server, QStringLiteral("01212071655")),
                 QStringList{QStringLiteral("000001")});
    QCOMPARE(ordersInArchive(server, QStringLiteral("01212071656")),
             QStringList{QStringLiteral("000002")});
    // Nothing of either archive is left in the data folder.
    QCOMPARE(QDir(m_folder->path()).entryList({QStringLiteral("012*")}, QDir::Files),
             QStringList());
}

// A run for master data only uploads nothing, so the minute's name being taken does not
// matter: it does not wait for the next minute.
void TestTransmission::masterDataOnlyWaitsForNoName()
{
    storeOrders(*m_folder);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));

    // Update type A is master data only. The name of this minute is taken by the run above, yet
    // the clock must stay put and no "già stato usato" line may appear.
    m_folder->setUpdateType(QStringLiteral("A"));
    const QDateTime before = m_clock.now();
    QElapsedTimer elapsed;
    elapsed.start();
    transmission.cmdTrasmetti(m_folder->request());
    QVERIFY2(m_listener->lines.filter(u"già stato usato"_s).isEmpty(),
             qPrintable(m_listener->log()));
    QCOMPARE(m_clock.now(), before);
    // Under 5 s of wall time shows that the run did not wait on a real clock either.
    QVERIFY(elapsed.elapsed() < 5000);
}

// Failed uploads leave a temporary file on the server and the archive in the data folder:
// the next successful run removes this agent's own, and nothing else.
void TestTransmission::leftoversOfFailedRunsAreRemoved()
{
    storeOrders(*m_folder);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    // The leftovers owned here are agent 012, eleven digits and .cab.part. The others differ by
    // agent, by non-digit characters, by the .cab.partial suffix or by being a finished .cab, and
    // all must stay.
    const QStringList ours = {u"01212061000.cab.part"_s, u"01211301759.cab.part"_s};
    const QStringList others = {u"99912061000.cab.part"_s, u"012notes.cab.part"_s,
                                u"01212061000.cab.partial"_s, u"01212061000.cab"_s};
    for (const QString &name : ours + others)
        QVERIFY(server.writeFile(u"/lorvane/"_s + name, "x"));
    // Locally only the old archive's .cab and .mdb count as leftovers; 012.cab and the .txt file
    // stay.
    const QStringList localOurs = {u"01212061000.cab"_s, u"01212061000.mdb"_s};
    const QStringList localOthers = {u"012.cab"_s, u"01212061000.txt"_s};
    for (const QString &name : localOurs + localOthers) {
        QFile file(m_folder->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    // The listing is compared with a sorted list: the files that must stay plus this run's
    // archive.
    QStringList expected = others + QStringList{u"01212071655.cab"_s};
    expected.sort();
    QCOMPARE(remoteArchives(server), expected);
    QVERIFY2(m_listener->lines.contains(
                 u"Rimosso dal server l'invio interrotto 01212061000.cab.part."_s),
             qPrintable(m_listener->log()));
    for (const QString &name : localOurs)
        QVERIFY2(!QFile::exists(m_folder->filePath(name)), qPrintable(name));
    for (const QString &name : localOthers)
        QVERIFY2(QFile::exists(m_folder->filePath(name)), qPrintable(name));
}

void TestTransmission::historyRecordsEveryRun_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("step");
    // result is the TransmissionRecord value expected, and step is the failed step's name, empty
    // unless the run failed.
    QTest::newRow("completed") << QString() << TransmissionRecord::completed << QString();
    QTest::newRow("wrong password")
        << "wrong password" << TransmissionRecord::failed << QStringLiteral("connecting");
    QTest::newRow("upload dropped")
        << "dropped" << TransmissionRecord::failed << QStringLiteral("uploading");
    QTest::newRow("nothing to send") << "nothing" << TransmissionRecord::nothingToSend << QString();
}

void TestTransmission::historyRecordsEveryRun()
{
    QFETCH(QString, failure);
    QFETCH(QString, result);
    QFETCH(QString, step);
    // dropAfterBytes is -1 for every row except "dropped", which cuts the upload after 300 bytes.
    FtpTestServer server(
        FtpTestServer::Options{.dropAfterBytes = failure == u"dropped" ? 300 : -1});
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    // A wrong password makes the run fail at the connecting step.
    m_folder->pointAt(server, failure == u"wrong password" ? QStringLiteral("password=wrong\n")
                                                           : QString());
    // With no orders stored, the run ends as nothing to send.
    if (failure != u"nothing")
        storeOrders(*m_folder);
    // The fixture's order database predates the history: its tables come with the first run.
    TransmissionHistory history(m_folder->ordiniPath());
    {
        auto connection = DbConnection::open(m_folder->ordiniPath());
        QVERIFY(connection);
        QVERIFY(!connection->database().tables().contains(QStringLiteral("Trasmissioni")));
    }

    // An earlier run ended by a kill: it never got to record its end.
    QVERIFY_OK(history.begin(m_clock.now().addSecs(-3600), QStringLiteral("O")));

    const QDateTime started = m_clock.now();
    Transmission transmission(*m_listener, m_clock);
    transmission.cmdTrasmetti(m_folder->request());

    // This run was begun an hour after the record begun above, which has no end and must read as
    // interrupted.
    const auto records = history.all();
    QVERIFY2(records, qPrintable(records.error().message));
    // The newest run comes first: this one, then the interrupted one.
    QCOMPARE(records->size(), 2);
    QCOMPARE(records->last().result, TransmissionRecord::interrupted);
    const TransmissionRecord &run = records->first();
    QCOMPARE(run.result, result);
    QCOMPARE(run.failedStep, step);
    QCOMPARE(run.started, started);
    QVERIFY(run.ended.isValid());
    QCOMPARE(run.updateType, QStringLiteral("O"));
    QVERIFY(!run.masterDataInstalled);
    // The history keeps exactly the lines the listener received.
    QCOMPARE(run.log, m_listener->lines);
    const QString name = QStringLiteral("01212071655");
    if (result == TransmissionRecord::completed) {
        QCOMPARE(run.archive, name);
        QCOMPARE(run.size, QFileInfo(server.localPath(u"/lorvane/" + name + u".cab")).size());
        QCOMPARE(run.orders, (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
        // lastSending of an order gives the archive that carried it.
        QCOMPARE(history.lastSending(QStringLiteral("000002"))->value().archive, name);
    } else {
        // Orders head office did not receive are not recorded as sent, nor an archive.
        QVERIFY(run.orders.isEmpty());
        QCOMPARE(run.archive, QString());
        QVERIFY(!history.lastSending(QStringLiteral("000001"))->has_value());
        // Since no archive was recorded, ordersOf finds nothing under the name this run would have
        // used.
        QCOMPARE(history.ordersOf(name)->has_value(), false);
    }
}

void TestTransmission::unwritableHistoryNeitherStopsNorLosesOrders()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    storeOrders(*m_folder);
    {
        // A table of that name the history cannot write into.
        auto connection = DbConnection::open(m_folder->ordiniPath());
        QVERIFY(connection);
        // A Trasmissioni table with only an Altro column takes the name of the history's own
        // table, which the history then cannot write into.
        QVERIFY(Sql::exec(connection->database(),
                          QStringLiteral("CREATE TABLE Trasmissioni (Altro TEXT)")));
    }
    Transmission transmission(*m_listener, m_clock);
    QVERIFY2(transmission.cmdTrasmetti(m_folder->request()) == Transmission::Outcome::Completed,
             qPrintable(m_listener->log()));
    // The history's failure becomes the first line of the run, and the run still completes, sends
    // and marks both orders.
    QVERIFY2(m_listener->lines.first().startsWith(
                 QStringLiteral("Storico trasmissioni non aggiornato: ")),
             qPrintable(m_listener->log()));
    QCOMPARE(m_listener->lines.last(), QStringLiteral("AGGIORNAMENTO COMPLETATO!"));
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
    QCOMPARE(ordersInArchive(server, QStringLiteral("01212071655")),
             (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
}

QTEST_GUILESS_MAIN(TestTransmission)
#include "tst_transmission.moc"
