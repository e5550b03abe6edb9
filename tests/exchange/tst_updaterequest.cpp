/*
 * Starts an HTTPS helper script that serves one of the test certificates, then sends the update
 * request to it under a chosen trust setup. Each row is judged both by the result of
 * sendUpdateRequest and by whether the script's request log shows a GET. Certificates are made
 * once in initTestCase and shared by every row.
 */
#include "helperprocess.h"
#include "testcertificates.h"
#include "updaterequest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Server = TestCertificates::Server;

// The update request over HTTPS: sent to the server the link trusts, and to no other.
class TestUpdateRequest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void goesOnlyToATrustedServer_data();
    void goesOnlyToATrustedServer();

private:
    // Created once in initTestCase; every row reads its server certificates, authority file and
    // pins.
    std::unique_ptr<TestCertificates> m_certificates;
};

void TestUpdateRequest::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->errorString()));
}

void TestUpdateRequest::goesOnlyToATrustedServer_data()
{
    // certificate holds a Server value cast to int. caFile says whether the authority file is
    // trusted, and error is a fragment the failure reason must contain.
    QTest::addColumn<int>("certificate"); // a Server
    QTest::addColumn<bool>("caFile");
    QTest::addColumn<QString>("pin");   // "good", "other" or none
    QTest::addColumn<QString>("error"); // part of the reason; empty: sent

    const int good = int(Server::Good);
    QTest::newRow("head office's authority") << good << true << QString() << QString();
    QTest::newRow("pin that matches") << good << true << "good" << QString();
    QTest::newRow("authority not trusted") << good << false << QString() << "certificate";
    QTest::newRow("another name") << int(Server::WrongName) << true << QString() << "name";
    QTest::newRow("pin that does not match") << good << true << "other"
                                             << "public key";
}

void TestUpdateRequest::goesOnlyToATrustedServer()
{
    QFETCH(int, certificate);
    QFETCH(bool, caFile);
    QFETCH(QString, pin);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QProcess process;
    const QString logPath = dir.filePath(QStringLiteral("https.log"));
    const QByteArray printed =
        HelperProcess::start(process,
                             {QStringLiteral(LORVANE_HTTPS_SERVER_SCRIPT), QStringLiteral("--cert"),
                              m_certificates->serverFile(Server(certificate))},
                             logPath);
    // The helper first prints "PORT " and its port. Any other start means it failed, and the
    // failure text includes its log.
    QVERIFY2(
        printed.startsWith("PORT "),
        qPrintable(HelperProcess::failure(QStringLiteral("the HTTPS server"), printed, logPath)));

    ServerSettings server;
    server.host = QStringLiteral("127.0.0.1");
    // mid(5) skips "PORT " before the number is parsed.
    server.httpPort = quint16(printed.mid(5).trimmed().toUInt());
    server.httpTls = true;
    // Without the authority file, the row expects refusal with a reason mentioning the
    // certificate.
    if (caFile)
        server.trust.caFile = m_certificates->authorityFile();
    if (pin == u"good")
        server.trust.pinnedKey = m_certificates->goodPin();
    else if (pin == u"other")
        server.trust.pinnedKey = m_certificates->otherPin();

    const auto sent = sendUpdateRequest(server, QStringLiteral("012"));
    // The script is stopped and waited for before its log is read.
    process.kill();
    process.waitForFinished(5000);
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString requests = QString::fromUtf8(log.readAll());
    if (error.isEmpty()) {
        QVERIFY2(sent, qPrintable(sent.error()));
        QVERIFY2(requests.contains(u"GET /lorvane/Update.asp?Password=plomek&"),
                 qPrintable(requests));
        return;
    }
    QVERIFY(!sent);
    QVERIFY2(sent.error().contains(error), qPrintable(sent.error()));
    // A refused row must leave no GET in the log: the trust check stops the request before
    // anything is sent.
    QVERIFY2(!requests.contains(u"GET"), qPrintable(requests));
}

QTEST_GUILESS_MAIN(TestUpdateRequest)
#include "tst_updaterequest.moc"
