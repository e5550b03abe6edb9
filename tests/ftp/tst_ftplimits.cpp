#include "cftp.h"
#include "ftptestserver.h"
#include "ftptestutil.h"
#include "recordingftpsink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

// What keeps a bad line or a bad server from holding the agent: a listing that never ends,
// a transfer that crawls, the user's cancel, and a local disk that fills up.
class TestFtpLimits final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void endlessListingEnds_data();
    void endlessListingEnds();
    void crawlingTransfer_data();
    void crawlingTransfer();
    void fullDiskKeepsTheSystemsWords();

private:
    std::unique_ptr<CFTP> login(const FtpTestServer &server);

    std::unique_ptr<QTemporaryDir> m_local;
    RecordingFtpSink m_sink;
};

void TestFtpLimits::init()
{
    m_local = std::make_unique<QTemporaryDir>();
    QVERIFY(m_local->isValid());
    m_sink.clear();
    m_sink.cancelWhen = nullptr;
}

std::unique_ptr<CFTP> TestFtpLimits::login(const FtpTestServer &server)
{
    auto ftp = std::make_unique<CFTP>();
    server.applyAccount(*ftp);
    ftp->setErrorSink(&m_sink);
    ftp->setProgress(&m_sink);
    // Low enough for a test to see the deadline within seconds.
    ftp->setMinimumRate(100, 2);
    if (!ftp->Login())
        return nullptr;
    return ftp;
}

void TestFtpLimits::endlessListingEnds_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<quint32>("code");
    QTest::newRow("MLSD: size cap") << true << false << InternetCode::InternalError;
    QTest::newRow("LIST: size cap") << false << false << InternetCode::InternalError;
    QTest::newRow("MLSD: cancelled") << true << true << InternetCode::OperationCancelled;
}

void TestFtpLimits::endlessListingEnds()
{
    QFETCH(bool, mlsd);
    QFETCH(bool, cancel);
    QFETCH(quint32, code);
    FtpTestServer::Options options;
    options.endlessListing = true;
    options.mlsd = mlsd;
    const FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    auto ftp = login(server);
    QVERIFY(ftp);
    QElapsedTimer clock;
    clock.start();
    // The user cancels at the first chance: on loopback the size cap can be reached within
    // a fraction of a second, so a later cancel would race it.
    if (cancel)
        m_sink.cancelWhen = [] {
            return true;
        };

    const auto listed = ftp->ChangeDirectory(QStringLiteral("/lorvane"));
    QVERIFY(!listed);
    QCOMPARE(listed.error().code, code);
    QCOMPARE(ftp->Files().Count(), 0);
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    // A cancel is the user's own doing: no message for it.
    QCOMPARE(m_sink.messages().isEmpty(), cancel);
}

void TestFtpLimits::crawlingTransfer_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<quint32>("code");
    QTest::newRow("download below the minimum rate") << false << false << InternetCode::Timeout;
    QTest::newRow("upload below the minimum rate") << true << false << InternetCode::Timeout;
    QTest::newRow("download cancelled") << false << true << InternetCode::OperationCancelled;
    QTest::newRow("upload cancelled") << true << true << InternetCode::OperationCancelled;
}

void TestFtpLimits::crawlingTransfer()
{
    QFETCH(bool, upload);
    QFETCH(bool, cancel);
    QFETCH(quint32, code);
    FtpTestServer::Options options;
    options.bytesPerSecond = 1;
    const FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    // Downloads: 200 s at one byte a second. Uploads: more than the socket buffers take, so
    // that the sender has to wait for the server.
    const QByteArray content(upload ? 32 * 1024 * 1024 : 200, 'x');
    QVERIFY(server.writeFile(QStringLiteral("/lorvane/slow.bin"), content));
    const QString localFile = m_local->filePath(QStringLiteral("slow.bin"));
    if (upload) {
        QFile file(localFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    auto ftp = login(server);
    QVERIFY(ftp);
    if (cancel)
        m_sink.cancelWhen = [this] {
            return !m_sink.progress().isEmpty();
        };

    CFile entry;
    entry.setPath(QStringLiteral("/lorvane"));
    entry.setName(QStringLiteral("slow.bin"));
    entry.setFileSize(content.size());
    entry.setHSession(ftp->hSession());
    QElapsedTimer clock;
    clock.start();
    const auto moved = upload ? entry.UploadBuf(localFile, CFile::TransferMode::Binary)
                              : entry.DownLoadBuf(localFile, CFile::TransferMode::Binary);
    QVERIFY(!moved);
    QCOMPARE(moved.error().code, code);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    if (cancel) {
        QVERIFY(m_sink.messages().isEmpty());
    } else {
        QCOMPARE(m_sink.messages().size(), 1);
        QVERIFY2(m_sink.texts().first().contains(u"troppo lenta"),
                 qPrintable(m_sink.texts().first()));
    }
    if (!upload)
        QVERIFY(!QFile::exists(localFile));
}

void TestFtpLimits::fullDiskKeepsTheSystemsWords()
{
    const FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QVERIFY(server.writeFile(QStringLiteral("/lorvane/big.bin"), QByteArray(300000, 'b')));
    auto ftp = login(server);
    QVERIFY(ftp);

    // The file size limit stands in for a full disk: the write fails half-way with the
    // system's own reason, as ENOSPC would.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 65536;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    CFile entry;
    entry.setPath(QStringLiteral("/lorvane"));
    entry.setName(QStringLiteral("big.bin"));
    entry.setHSession(ftp->hSession());
    const auto moved = entry.DownLoadBuf(m_local->filePath(QStringLiteral("big.bin")),
                                         CFile::TransferMode::Binary);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!moved);
    QCOMPARE(moved.error().kind, FtpError::Kind::LocalWrite);
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    QCOMPARE(moved.error().detail, reason);
    QCOMPARE(m_sink.messages().size(), 1);
    QVERIFY2(m_sink.texts().first().contains(reason), qPrintable(m_sink.texts().first()));
    QVERIFY(QDir(m_local->path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestFtpLimits)
#include "tst_ftplimits.moc"
