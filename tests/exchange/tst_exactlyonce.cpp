#include "cuttingproxy.h"
#include "exchangefixture.h"
#include "headofficeserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Exactly once under faults, in transmissions of both halves with the compression request:
// the link to the server cut at a reply of the server, the transmitting process killed at
// a random moment. After each fault the next run completes, and across every archive head
// office holds, each order is there once: none twice, none missing, none marked sent that
// head office lacks. CTest runs a sample; LORVANE_FAULT_SWEEP=full (scripts/fault-sweep.sh)
// cuts at every reply and kills more often.
class TestExactlyOnce final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cutAtRepliesOfTheServer();
    void killedAtRandomMoments();

private:
    static bool fullSweep() { return qEnvironmentVariable("LORVANE_FAULT_SWEEP") == u"full"; }
    // Stores the next new orders, marked for sending.
    void addOrders(int count);
    // The agent's master data waits on the server, as head office prepares it for each run.
    void offerMasterData();
    void pointAt(quint16 ftpPort);
    // One transmission in this process, a minute after the last.
    Transmission::Outcome transmit(quint16 ftpPort);
    void checkEveryOrderOnce();

    FixedClock m_clock{QDateTime(QDate(2026, 12, 7), QTime(8, 0))};
    std::unique_ptr<ExchangeFolder> m_folder;
    std::unique_ptr<HeadOfficeServer> m_server;
    std::unique_ptr<RecordingListener> m_listener;
    int m_orders = 0;
};

void TestExactlyOnce::init()
{
    m_clock.set(QDateTime(QDate(2026, 12, 7), QTime(8, 0)));
    m_orders = 0;
    m_folder = std::make_unique<ExchangeFolder>();
    QVERIFY(m_folder->isValid());
    m_folder->setUpdateType(QStringLiteral("E"));
    m_folder->setMasterDataOptions(ExchangeFolder::agent, false, true, false);
    QVERIFY(writeMasterData(m_folder->filePath(QStringLiteral("Anagrafica.mdb")), u"start"_s));
    m_server = std::make_unique<HeadOfficeServer>(
        HeadOfficeServer::Options{.delaySeconds = 0.05, .growSteps = 2, .stepSeconds = 0.1});
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
    m_listener = std::make_unique<RecordingListener>(m_clock);
}

void TestExactlyOnce::addOrders(int count)
{
    for (int i = 0; i < count; ++i)
        m_folder->addOrder({QStringLiteral("%1").arg(++m_orders, 6, 10, QChar(u'0'))});
}

void TestExactlyOnce::offerMasterData()
{
    const QString database = QDir(m_server->folder()).filePath(u"012.mdb"_s);
    if (!QFile::exists(database))
        QVERIFY(writeMasterData(database, u"offered"_s));
}

void TestExactlyOnce::pointAt(quint16 ftpPort)
{
    m_folder->writeIni(QStringLiteral("[server]\nhost=127.0.0.1\nftp_port=%1\nhttp_port=%2\n")
                           .arg(ftpPort)
                           .arg(m_server->httpPort()));
}

Transmission::Outcome TestExactlyOnce::transmit(quint16 ftpPort)
{
    pointAt(ftpPort);
    m_clock.set(m_clock.now().addSecs(60));
    Transmission transmission(*m_listener, m_clock);
    transmission.setServerWait(10);
    return transmission.cmdTrasmetti(m_folder->request());
}

void TestExactlyOnce::checkEveryOrderOnce()
{
    const QDir folder(m_server->folder());
    QMap<QString, QStringList> archivesOf; // order number -> archives holding it
    const QRegularExpression archiveName(u"^012\\d{8}\\.cab$"_s);
    for (const QString &archive : folder.entryList(QDir::Files, QDir::Name)) {
        if (!archiveName.match(archive).hasMatch())
            continue;
        for (const QString &number : ordersInArchive(folder.filePath(archive)))
            archivesOf[number] << archive;
    }
    for (int order = 1; order <= m_orders; ++order) {
        const QString number = QStringLiteral("%1").arg(order, 6, 10, QChar(u'0'));
        QVERIFY2(archivesOf.value(number).size() == 1,
                 qPrintable(number + u" in " + archivesOf.value(number).join(u", ")));
        QCOMPARE(m_folder->state(number), u"0/0"_s);
    }
    QCOMPARE(archivesOf.size(), m_orders);
}

void TestExactlyOnce::cutAtRepliesOfTheServer()
{
    // A run without a fault tells how many replies a whole transmission takes.
    int replies = 0;
    {
        addOrders(2);
        offerMasterData();
        CuttingProxy counting(m_server->ftpPort(), {});
        QVERIFY2(counting.isRunning(), qPrintable(counting.errorString()));
        QVERIFY2(transmit(counting.port()) == Transmission::Outcome::Completed,
                 qPrintable(m_listener->log()));
        replies = counting.repliesForwarded();
    }
    QVERIFY(replies > 20);
    QList<int> cutPoints;
    for (int k = 0; k < replies; ++k)
        cutPoints << k;
    if (!fullSweep()) // the greeting, the login, the listings, the upload, the rename, the end
        cutPoints = {0, 3, replies / 3, replies / 2, 2 * replies / 3, replies - 2};

    for (const int k : std::as_const(cutPoints)) {
        CuttingProxy proxy(m_server->ftpPort(), {.afterReplies = k});
        QVERIFY2(proxy.isRunning(), qPrintable(proxy.errorString()));
        addOrders(2);
        offerMasterData();
        transmit(proxy.port());
        const QString cutRun = m_listener->log();
        // The proxy has cut once; from now on it carries everything.
        addOrders(1);
        offerMasterData();
        QVERIFY2(transmit(proxy.port()) == Transmission::Outcome::Completed,
                 qPrintable(QStringLiteral("cut after %1 replies\n%2\n=== next run\n%3")
                                .arg(k)
                                .arg(cutRun, m_listener->log())));
    }
    checkEveryOrderOnce();
}

void TestExactlyOnce::killedAtRandomMoments()
{
    const quint32 seed = qEnvironmentVariableIsSet("LORVANE_FAULT_SEED")
                             ? quint32(qEnvironmentVariableIntValue("LORVANE_FAULT_SEED"))
                             : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill seed %u (LORVANE_FAULT_SEED repeats it)", seed);
    pointAt(m_server->ftpPort());
    QDateTime start(QDate(2026, 12, 7), QTime(9, 0));
    const auto run = [&](int killAfterMs) {
        start = start.addSecs(120);
        QProcess transmitter;
        transmitter.setProcessChannelMode(QProcess::MergedChannels);
        transmitter.start(QStringLiteral(LORVANE_TRANSMITTER),
                          {m_folder->path(), start.toString(Qt::ISODate), QStringLiteral("10")});
        if (killAfterMs >= 0 && !transmitter.waitForFinished(killAfterMs))
            transmitter.kill();
        transmitter.waitForFinished(60000);
        return std::pair{transmitter.exitStatus() == QProcess::NormalExit &&
                             transmitter.exitCode() == 0,
                         QString::fromUtf8(transmitter.readAll())};
    };

    // A run without a fault tells how long a whole transmission takes.
    addOrders(2);
    offerMasterData();
    QElapsedTimer whole;
    whole.start();
    const auto [completed, log] = run(-1);
    QVERIFY2(completed, qPrintable(log));
    const int duration = int(whole.elapsed());

    const int kills = fullSweep() ? 40 : 4;
    for (int kill = 0; kill < kills; ++kill) {
        addOrders(2);
        offerMasterData();
        const int at = int(random.bounded(duration));
        const auto killed = run(at);
        addOrders(1);
        offerMasterData();
        const auto [next, nextLog] = run(-1);
        QVERIFY2(next, qPrintable(QStringLiteral("killed after %1 ms\n%2\n=== next run\n%3")
                                      .arg(at)
                                      .arg(killed.second, nextLog)));
    }
    checkEveryOrderOnce();
}

QTEST_GUILESS_MAIN(TestExactlyOnce)
#include "tst_exactlyonce.moc"
