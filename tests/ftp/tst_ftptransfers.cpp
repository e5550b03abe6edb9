/*
 * Runs CFTP logins and CFile transfers against FtpTestServer instances and checks the bytes on
 * both sides, the progress steps and the messages recorded by RecordingFtpSink. initTestCase
 * starts one shared server holding a random big file and an empty one. init gives every test a
 * fresh temporary folder and an empty sink. login wires the same sink in as error sink and
 * progress receiver before Login, so every message and progress step of a test collects in m_sink.
 * Tests that need a server which drops the connection build their own with dropAfterBytes set.
 */
#include "cftp.h"
#include "ftptestserver.h"
#include "ftptestutil.h"
#include "recordingftpsink.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Streamed downloads and uploads against a real FTP server on 127.0.0.1, including a server
// that drops the connection halfway.
class TestFtpTransfers final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void upload_data();
    void upload();
    void download_data();
    void download();
    void downloadReplacesTheLocalFile();
    void droppedDownloadKeepsTheLocalFile();
    void droppedUploadFails();
    void sizeDifferentFromTheListing_data();
    void sizeDifferentFromTheListing();
    void missingRemoteFileShowsTheServersAnswer();
    void unwritableTargetShowsALocalMessage();
    void missingLocalFileLeavesTheRemoteOne();
    void singleCallTransfers();
    void oneRequestAtATime();

private:
    std::unique_ptr<CFTP> login(const FtpTestServer &server, bool passive = false);
    QString local(const QString &name) const { return m_local->filePath(name); }
    QStringList localFiles() const;

    // Created once in initTestCase and shared by every test that needs no dropping server.
    std::unique_ptr<FtpTestServer> m_server;
    // Replaced in init, so each test starts with an empty local folder and the previous one is
    // removed.
    std::unique_ptr<QTemporaryDir> m_local;
    RecordingFtpSink m_sink;
    // The content of /lorvane/big.bin on the shared server, kept to compare downloads and to
    // upload it again.
    QByteArray m_big;
};

namespace {

// A fixed seed gives the same bytes on every run, so a failing case repeats exactly. bounded(256)
// gives each byte a value from 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

bool writeLocal(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // True only if the file opens and every byte is written; the QFile closes when it goes out of
    // scope.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readLocal(const QString &path)
{
    QFile file(path);
    // The "<missing>" marker makes an absent file compare unequal to any expected content,
    // including an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds a CFile without a listing, bound to the login's session handle. Tests use it for remote
// files that were never listed or do not exist.
CFile remoteFile(const CFTP &ftp, const QString &path, const QString &name)
{
    CFile file;
    file.setPath(path);
    file.setName(name);
    file.setHSession(ftp.hSession());
    return file;
}

} // namespace

void TestFtpTransfers::initTestCase()
{
    m_server = std::make_unique<FtpTestServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
    // 3 * 1024 * 1024 + 17 = 3145745 bytes, which is 104 pieces of 30000 plus 25745, so the last
    // piece is always partial.
    m_big = randomBytes(3 * 1024 * 1024 + 17, 7);
    QVERIFY(m_server->writeFile("/lorvane/big.bin", m_big));
    QVERIFY(m_server->writeFile("/lorvane/empty.bin", QByteArray()));
}

void TestFtpTransfers::init()
{
    m_local = std::make_unique<QTemporaryDir>();
    QVERIFY(m_local->isValid());
    m_sink.clear();
    // Drops the hook installed by oneRequestAtATime so it cannot fire during later tests.
    m_sink.onProgress = nullptr;
}

// Returns null when Login fails, which is why every caller checks the pointer with QVERIFY before
// use.
std::unique_ptr<CFTP> TestFtpTransfers::login(const FtpTestServer &server, bool passive)
{
    auto ftp = std::make_unique<CFTP>();
    server.applyAccount(*ftp);
    ftp->setPassive(passive);
    ftp->setErrorSink(&m_sink);
    ftp->setProgress(&m_sink);
    if (!ftp->Login())
        return nullptr;
    return ftp;
}

QStringList TestFtpTransfers::localFiles() const
{
    // Hidden files are listed too, so any file left beside the target, hidden or not, breaks the
    // equality checks.
    return QDir(m_local->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestFtpTransfers::upload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("passive");
    // The expected sizes between successive progress reports, with the final report left out.
    QTest::addColumn<QList<qint64>>("pieces");
    QTest::newRow("empty") << 0 << false << QList<qint64>();
    QTest::newRow("one full piece") << 30000 << false << QList<qint64>{30000};
    QTest::newRow("one byte more") << 30001 << false << QList<qint64>{30000, 1};
    // Same split as the active row, so passive mode must not change how the upload is chunked.
    QTest::newRow("passive") << 30001 << true << QList<qint64>{30000, 1};
}

void TestFtpTransfers::upload()
{
    QFETCH(int, size);
    QFETCH(bool, passive);
    QFETCH(QList<qint64>, pieces);
    // Seeding with the size gives each row different content.
    const QByteArray content = randomBytes(size, quint32(size));
    QVERIFY(writeLocal(local("orders.cab"), content));
    auto ftp = login(*m_server, passive);
    QVERIFY(ftp);

    const QString name = QStringLiteral("up-%1-%2.cab").arg(size).arg(passive);
    CFile file = remoteFile(*ftp, "/lorvane", name);
    QVERIFY_FTP(file.UploadBuf(local("orders.cab"), CFile::TransferMode::Binary));

    QCOMPARE(m_server->readFile("/lorvane/" + name), content);
    const QList<RecordingFtpSink::Progress> progress = m_sink.progress();
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().done, qint64(size));
    QCOMPARE(progress.last().total, qint64(size));
    QList<qint64> sent;
    // Takes differences of done between consecutive reports and skips the last one. For example,
    // 30001 bytes reported as 30000, 30001, 30001 gives {30000, 1}. The expected lists therefore
    // imply one closing report that repeats the total, and a single report for an empty file.
    for (qsizetype i = 0; i + 1 < progress.size(); ++i)
        sent.append(progress[i].done - (i == 0 ? 0 : progress[i - 1].done));
    QCOMPARE(sent, pieces);
    QVERIFY(m_sink.messages().isEmpty());
}

void TestFtpTransfers::download_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passive");
    QTest::newRow("empty") << "empty.bin" << false;
    QTest::newRow("a few megabytes") << "big.bin" << false;
    QTest::newRow("passive") << "big.bin" << true;
}

void TestFtpTransfers::download()
{
    QFETCH(QString, name);
    QFETCH(bool, passive);
    auto ftp = login(*m_server, passive);
    QVERIFY(ftp);
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    // Item searches the directory listing fetched after ChangeDirectory and yields an empty
    // optional when the name is absent.
    const std::optional<CFile> entry = ftp->Files().Item(name);
    QVERIFY(entry);

    QVERIFY_FTP(entry->DownLoadBuf(local(name), CFile::TransferMode::Binary));

    const QByteArray expected = m_server->readFile("/lorvane/" + name);
    QCOMPARE(readLocal(local(name)), expected);
    // Only the target file remains afterwards, so no temporary file may be left in the folder.
    QCOMPARE(localFiles(), QStringList(name));
    // Pieces of at most 30000 bytes, each reported, ending at 100 %.
    const QList<RecordingFtpSink::Progress> progress = m_sink.progress();
    QVERIFY(!progress.isEmpty());
    qint64 before = 0;
    for (const RecordingFtpSink::Progress &step : progress) {
        // Each report may add at most 30000 bytes and never goes backwards, while total stays the
        // full size throughout.
        QVERIFY(step.done - before <= 30000);
        QVERIFY(step.done >= before);
        QCOMPARE(step.total, expected.size());
        before = step.done;
    }
    QCOMPARE(progress.last().done, expected.size());
    // For big.bin, 3145745 / 30000 = 104, so at least 105 reports are required, one per piece.
    if (!expected.isEmpty())
        QVERIFY(progress.size() > expected.size() / 30000);
    QVERIFY(m_sink.messages().isEmpty());
}

void TestFtpTransfers::downloadReplacesTheLocalFile()
{
    QVERIFY(writeLocal(local("big.bin"), "an older copy"));
    auto ftp = login(*m_server);
    QVERIFY(ftp);
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    // "BIG.BIN" still finds big.bin, so Item must match names regardless of case. DownLoadBuf then
    // replaces the older local copy instead of refusing it.
    QVERIFY(
        ftp->Files().Item("BIG.BIN")->DownLoadBuf(local("big.bin"), CFile::TransferMode::Binary));
    QCOMPARE(readLocal(local("big.bin")), m_big);
    QCOMPARE(localFiles(), QStringList("big.bin"));
}

void TestFtpTransfers::droppedDownloadKeepsTheLocalFile()
{
    FtpTestServer::Options options;
    // The server cuts the transfer after 100000 bytes, far short of the 3145745-byte file.
    options.dropAfterBytes = 100000;
    FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QVERIFY(server.writeFile("/lorvane/ABC.cab", m_big));
    QVERIFY(writeLocal(local("ABC.cab"), "the last good copy"));
    auto ftp = login(server);
    QVERIFY(ftp);
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));

    const auto done =
        ftp->Files().Item("ABC.cab")->DownLoadBuf(local("ABC.cab"), CFile::TransferMode::Binary);

    // The failed download must leave the previous local content untouched and no partial file
    // beside it.
    QVERIFY(!done);
    QCOMPARE(done.error().code, InternetCode::ConnectionAborted);
    QCOMPARE(m_sink.texts(), QStringList("Connessione interrrotta  [12030]"));
    QCOMPARE(readLocal(local("ABC.cab")), QByteArray("the last good copy"));
    QCOMPARE(localFiles(), QStringList("ABC.cab"));
    QVERIFY(!m_sink.progress().isEmpty());
    // Progress was reported but stopped short of the full size.
    QVERIFY(m_sink.progress().last().done < m_big.size());
}

void TestFtpTransfers::droppedUploadFails()
{
    FtpTestServer::Options options;
    options.dropAfterBytes = 100000;
    FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QVERIFY(writeLocal(local("orders.cab"), m_big));
    auto ftp = login(server);
    QVERIFY(ftp);

    CFile file = remoteFile(*ftp, "/lorvane", "orders.cab");
    const auto done = file.UploadBuf(local("orders.cab"), CFile::TransferMode::Binary);

    QVERIFY(!done);
    const quint32 code = done.error().code;
    // Either code is accepted, and the expected message below embeds whichever one came back.
    QVERIFY2(code == InternetCode::ConnectionAborted || code == InternetCode::ConnectionReset,
             qPrintable(QString::number(code)));
    QCOMPARE(m_sink.texts(),
             QStringList(QStringLiteral("Connessione interrrotta  [%1]").arg(code)));
    QVERIFY(m_sink.progress().last().done < m_big.size());
}

void TestFtpTransfers::sizeDifferentFromTheListing_data()
{
    QTest::addColumn<int>("newSize");
    QTest::newRow("grew after the listing") << 2000;
    QTest::newRow("shrank after the listing") << 500;
}

void TestFtpTransfers::sizeDifferentFromTheListing()
{
    QFETCH(int, newSize);
    // The listing will report 1000 bytes, and the file is then rewritten with a different size
    // before the download.
    QVERIFY(m_server->writeFile("/lorvane/moving.cab", QByteArray(1000, 'a')));
    QVERIFY(writeLocal(local("moving.cab"), "the last good copy"));
    auto ftp = login(*m_server);
    QVERIFY(ftp);
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    const CFile entry = *ftp->Files().Item("moving.cab");
    // FileSize comes from the listing, not from the server at download time.
    QCOMPARE(entry.FileSize(), 1000);
    QVERIFY(m_server->writeFile("/lorvane/moving.cab", QByteArray(newSize, 'b')));

    const auto done = entry.DownLoadBuf(local("moving.cab"), CFile::TransferMode::Binary);

    // A received size that differs from the listed one counts as an aborted connection and keeps
    // the old local copy.
    QVERIFY(!done);
    QCOMPARE(done.error().code, InternetCode::ConnectionAborted);
    QCOMPARE(m_sink.texts(), QStringList("Connessione interrrotta  [12030]"));
    QCOMPARE(readLocal(local("moving.cab")), QByteArray("the last good copy"));
    QCOMPARE(localFiles(), QStringList("moving.cab"));
}

void TestFtpTransfers::missingRemoteFileShowsTheServersAnswer()
{
    auto ftp = login(*m_server);
    QVERIFY(ftp);
    CFile file = remoteFile(*ftp, "/lorvane", "missing.cab");

    const auto done = file.DownLoadBuf(local("missing.cab"), CFile::TransferMode::Binary);

    QVERIFY(!done);
    QCOMPARE(done.error().code, InternetCode::ExtendedError);
    QCOMPARE(done.error().replyCode, 550);
    QVERIFY(!done.error().replyText.isEmpty());
    // Two messages are expected. The first carries the server's code and reply text, and the
    // second has the title "Attenzione.".
    QCOMPARE(m_sink.messages().size(), 2);
    QCOMPARE(m_sink.messages()[0].text, " 550 " + done.error().replyText);
    QCOMPARE(m_sink.messages()[0].title, QStringLiteral("Zeduzuzev Uvuder"));
    QCOMPARE(m_sink.messages()[1].title, QStringLiteral("Attenzione."));
    QCOMPARE(m_sink.drops(), 0);
    // A refused download creates no local file at all.
    QVERIFY(localFiles().isEmpty());
}

void TestFtpTransfers::unwritableTargetShowsALocalMessage()
{
    auto ftp = login(*m_server);
    QVERIFY(ftp);
    CFile file = remoteFile(*ftp, "/lorvane", "big.bin");
    // The size is set by hand because this CFile never came from a listing.
    file.setFileSize(m_big.size());
    // The folder does not exist, so opening the local file fails before any data is written.
    const QString target = local("no-such-folder/big.bin");

    const auto done = file.DownLoadBuf(target, CFile::TransferMode::Binary);

    QVERIFY(!done);
    QCOMPARE(done.error().kind, FtpError::Kind::LocalWrite);
    QCOMPARE(m_sink.messages().size(), 1);
    const InternetMessage message = m_sink.messages().first();
    QCOMPARE(message.title, QStringLiteral("VOD FTP"));
    QCOMPARE(message.icon, InternetMessage::Icon::Critical);
    QVERIFY2(message.text.startsWith("Errore durante la scrittura del file '" + target + "'.\r\n"),
             qPrintable(message.text));
}

void TestFtpTransfers::missingLocalFileLeavesTheRemoteOne()
{
    QVERIFY(m_server->writeFile("/lorvane/keep.cab", "precious"));
    auto ftp = login(*m_server);
    QVERIFY(ftp);
    CFile file = remoteFile(*ftp, "/lorvane", "keep.cab");

    // The local source does not exist, so the upload fails as LocalRead and the remote file keeps
    // its content.
    const auto done = file.UploadBuf(local("never-made.cab"), CFile::TransferMode::Binary);

    QVERIFY(!done);
    QCOMPARE(done.error().kind, FtpError::Kind::LocalRead);
    QCOMPARE(m_sink.messages().size(), 1);
    QCOMPARE(m_sink.messages().first().title, QStringLiteral("VOD FTP"));
    QCOMPARE(m_server->readFile("/lorvane/keep.cab"), QByteArray("precious"));
}

void TestFtpTransfers::singleCallTransfers()
{
    auto ftp = login(*m_server);
    QVERIFY(ftp);
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    const CFile big = *ftp->Files().Item("big.bin");

    // The single-call download never overwrites: an existing file is an error, shown.
    QVERIFY(writeLocal(local("big.bin"), "mine"));
    // Unlike DownLoadBuf, DownLoad fails with FileExists when the target is present, leaving the
    // old content in place.
    const auto refused = big.DownLoad(local("big.bin"), CFile::TransferMode::Binary);
    QVERIFY(!refused);
    QCOMPARE(refused.error().code, InternetCode::FileExists);
    QCOMPARE(m_sink.texts(), QStringList("Errore durante l'operazione.  [80]"));
    QCOMPARE(readLocal(local("big.bin")), QByteArray("mine"));
    // Cleared so the checks below see only what the following calls record.
    m_sink.clear();

    QVERIFY_FTP(big.DownLoad(local("copy.bin"), CFile::TransferMode::Binary));
    QCOMPARE(readLocal(local("copy.bin")), m_big);

    // The single-call upload fails without a word.
    CFile nowhere = remoteFile(*ftp, "/no-such-folder", "copy.bin");
    QVERIFY(!nowhere.Upload(local("copy.bin"), CFile::TransferMode::Binary));
    QVERIFY(m_sink.messages().isEmpty());
    // The sink was cleared before the single-call download, so the empty progress list shows that
    // neither single-call transfer reported progress.
    QVERIFY(m_sink.progress().isEmpty());

    CFile back = remoteFile(*ftp, "/lorvane", "copy.bin");
    QVERIFY_FTP(back.Upload(local("copy.bin"), CFile::TransferMode::Binary));
    QCOMPARE(m_server->readFile("/lorvane/copy.bin"), m_big);
}

void TestFtpTransfers::oneRequestAtATime()
{
    auto ftp = login(*m_server);
    QVERIFY(ftp);
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    const CFile big = *ftp->Files().Item("big.bin");

    // A click handled while the progress is shown starts another request on the session.
    std::expected<void, FtpError> deleted;
    std::expected<void, FtpError> listed;
    bool asked = false;
    // std::exchange returns the old flag, so the two requests run only on the first progress
    // report.
    m_sink.onProgress = [&] {
        if (std::exchange(asked, true))
            return;
        deleted = ftp->DeleteFile("/lorvane/empty.bin");
        listed = ftp->ChangeDirectory("/lorvane");
    };
    QVERIFY_FTP(big.DownLoadBuf(local("big.bin"), CFile::TransferMode::Binary));

    // Both requests made mid-transfer fail with TransferInProgress, yet the sink records a single
    // text.
    QVERIFY(!deleted);
    QCOMPARE(deleted.error().code, InternetCode::TransferInProgress);
    QVERIFY(!listed);
    QCOMPARE(listed.error().code, InternetCode::TransferInProgress);
    QCOMPARE(m_sink.texts(), QStringList("E' ancora in corso un trasferimento da o verso il "
                                         "server. Operazione annullata.  [12110]"));
    // The delete was refused, so the server file is still there and the download itself completed
    // intact.
    QVERIFY(QFile::exists(m_server->localPath("/lorvane/empty.bin")));
    QCOMPARE(readLocal(local("big.bin")), m_big);
    // Once the transfer is over the session takes requests again.
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
}

QTEST_GUILESS_MAIN(TestFtpTransfers)
#include "tst_ftptransfers.moc"
