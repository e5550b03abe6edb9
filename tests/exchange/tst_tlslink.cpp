#include "exchangefixture.h"
#include "testcertificates.h"
#include "transmissionhistory.h"

#include <QDir>
#include <QFile>
#include <QTest>

using Server = TestCertificates::Server;

// The link to head office over TLS, against a real FTPS server whose certificates a test
// authority made for this run: what is trusted, what is refused before the login leaves,
// and the reason the agent and the installer read.
class TestTlsLink final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void transmitsOnlyToTheServerItTrusts_data();
    void transmitsOnlyToTheServerItTrusts();

private:
    std::unique_ptr<TestCertificates> m_certificates;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 7), QTime(16, 55, 10))};
    std::unique_ptr<ExchangeFolder> m_folder;
    std::unique_ptr<RecordingListener> m_listener;
};

void TestTlsLink::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->errorString()));
}

void TestTlsLink::init()
{
    m_folder = std::make_unique<ExchangeFolder>();
    QVERIFY(m_folder->isValid());
    m_listener = std::make_unique<RecordingListener>(m_clock);
}

void TestTlsLink::transmitsOnlyToTheServerItTrusts_data()
{
    QTest::addColumn<int>("certificate"); // a Server; -1: the server speaks plain FTP only
    QTest::addColumn<bool>("tlsOnly");
    // lorvane.ini lines; %CA is the authority copied into the data folder (a relative
    // path), %GOOD and %OTHER the pins of the server's key and of another key.
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");    // the box, empty when the run completes
    QTest::addColumn<QStringList>("reason"); // pieces of the one line that says why
    QTest::addColumn<bool>("userSent");

    const QString untilYesterday =
        QStringLiteral(" until ") +
        QDateTime::currentDateTimeUtc().addDays(-1).date().toString(Qt::ISODate);
    const int good = int(Server::Good);
    QTest::newRow("head office's authority through ca_file")
        << good << true << "tls=require\nca_file=%CA\n"
        << "IN" << QString() << QStringList() << true;
    QTest::newRow("pin that matches")
        << good << true << "tls=require\nca_file=%CA\npinned_key=%GOOD\n"
        << "IN" << QString() << QStringList() << true;
    QTest::newRow("one of several pins matches")
        << good << true << "tls=require\nca_file=%CA\npinned_key=\"%OTHER; %GOOD\"\n"
        << "IN" << QString() << QStringList() << true;
    // Refused in the handshake: the generic box with the case's code, nothing sent.
    const auto refused = [](const char *name, Server server, const QString &settings,
                            const QString &language, int code, const QStringList &reason) {
        QTest::newRow(name) << int(server) << true << settings << language
                            << QStringLiteral("Errore durante l'operazione.  [%1]").arg(code)
                            << reason << false;
    };
    refused("authority not trusted without ca_file", Server::Good, "tls=require\n", "IN", 12045,
            {"Server certificate not trusted", "issued by CN=Lorvane Test CA,"});
    refused("another authority, Italian", Server::Untrusted, "tls=require\nca_file=%CA\n", "IT",
            12045, {"Certificato del server non attendibile", "emesso da CN=Rogue CA,"});
    refused("certificate for another name", Server::WrongName, "tls=require\nca_file=%CA\n", "IN",
            12038, {"issued to another name", "to CN=other.example.net,"});
    refused("expired certificate", Server::Expired, "tls=require\nca_file=%CA\n", "IN", 12037,
            {"Server certificate expired", untilYesterday});
    refused("pin that does not match", Server::Good,
            "tls=require\nca_file=%CA\npinned_key=%OTHER\n", "IN", 12045,
            {"The server's key is not one of pinned_key", "Lorvane Test CA"});
    QTest::newRow("plain FTP against a server that demands TLS")
        << good << true << "tls=off\n"
        << "IN"
        << "Utente sconosciuto. [12013]"
        << QStringList{"Server reply: 550 SSL/TLS required on the control channel."} << true;
    QTest::newRow("TLS required by a server without it")
        << -1 << false << "tls=require\n"
        << "IN"
        << "Errore durante l'operazione.  [12004]" << QStringList{"The server does not offer TLS"}
        << false;
}

void TestTlsLink::transmitsOnlyToTheServerItTrusts()
{
    QFETCH(int, certificate);
    QFETCH(bool, tlsOnly);
    QFETCH(QString, settings);
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(QStringList, reason);
    QFETCH(bool, userSent);

    FtpTestServer::Options options;
    if (certificate >= 0)
        options.tlsCertificate = m_certificates->serverFile(Server(certificate));
    options.tlsRequired = tlsOnly;
    FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QVERIFY(QFile::copy(m_certificates->authorityFile(), m_folder->filePath("head-office.pem")));
    m_folder->pointAt(server, settings.replace("%CA", "head-office.pem")
                                  .replace("%GOOD", m_certificates->goodPin())
                                  .replace("%OTHER", m_certificates->otherPin()));
    m_folder->setUpdateType(QStringLiteral("O"), language);
    m_folder->addOrder({QStringLiteral("000001")});

    Transmission transmission(*m_listener, m_clock);
    const Transmission::Outcome outcome = transmission.cmdTrasmetti(m_folder->request());

    if (message.isEmpty()) {
        QVERIFY2(outcome == Transmission::Outcome::Completed, qPrintable(m_listener->log()));
        QCOMPARE(remoteArchives(server).size(), 1);
        QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
        QVERIFY(server.received(QStringLiteral("PASS")));
        return;
    }
    QVERIFY2(outcome == Transmission::Outcome::Failed, qPrintable(m_listener->log()));
    QCOMPARE(m_listener->messages, QStringList{message});
    // Refused before the password, and before the user name unless the server asked for
    // TLS only once it had it.
    QVERIFY2(!server.received(QStringLiteral("PASS")), qPrintable(server.log()));
    QCOMPARE(server.received(QStringLiteral("USER")), userSent);
    QVERIFY(remoteArchives(server).isEmpty());
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("1/0"));

    // One line says why, in the log and in the history of the run.
    QStringList said = m_listener->lines;
    for (const QString &piece : reason)
        said = said.filter(piece);
    QVERIFY2(!said.isEmpty(), qPrintable(m_listener->log()));
    const auto runs = TransmissionHistory(m_folder->ordiniPath()).all();
    QVERIFY(runs && !runs->isEmpty());
    QVERIFY(runs->first().log.contains(said.first()));
}

QTEST_GUILESS_MAIN(TestTlsLink)
#include "tst_tlslink.moc"
