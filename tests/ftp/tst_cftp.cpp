#include "cftp.h"
#include "cuttingproxy.h"
#include "ftpsession.h"
#include "ftptestserver.h"
#include "ftptestutil.h"
#include "listingtimezone.h"
#include "recordingftpsink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <ctime>

// The session against a real FTP server on 127.0.0.1: login, folders and listings, and the
// single-command file operations.
class TestCftp final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void login_data();
    void login();
    void initialFolder_data();
    void initialFolder();
    void tooManyUsers();
    void controlConnectionStaysOpen();
    void connectionClosedWhileIdleIsOpenedAgain();
    void closingDoesNotWaitForASilentServer();
    void listing_data();
    void listing();
    void changeDirectory_data();
    void changeDirectory();
    void emptyFolderIsSilent();
    void cancelEndsTheListing();
    void fileOperations();
    void refusedFileOperations_data();
    void refusedFileOperations();
    void removeThroughTheListing();
    void withoutSessionNothingReachesTheServer();
    void folderChangeOnServerWithoutMlst_data();
    void folderChangeOnServerWithoutMlst();
    void unsafeNamesAreLeftOut();
    void listingTimeZoneSetting_data();
    void listingTimeZoneSetting();

private:
    // Shared by most cases. QTest runs slots in declaration order, so the cases that compare the
    // /lorvane listing exactly run before fileOperations and removeThroughTheListing add folders
    // under /lorvane that stay there.
    std::unique_ptr<FtpTestServer> m_server;
    std::unique_ptr<FtpTestServer> m_listOnlyServer; // knows neither MLSD nor MLST
};

namespace {

// 2024-01-31 23:59:59 UTC
constexpr qint64 KnownTime = 1706745599;

// Returns a session carrying the server's account but not yet logged in. The same sink gets both
// error messages and progress reports, including drops.
std::unique_ptr<CFTP> newSession(const FtpTestServer &server, RecordingFtpSink &sink)
{
    auto ftp = std::make_unique<CFTP>();
    server.applyAccount(*ftp);
    ftp->setErrorSink(&sink);
    ftp->setProgress(&sink);
    return ftp;
}

// Builds a 1234-byte ABC.cab with its modification time set to KnownTime, a dot file, an empty
// Note.TXT and a sub folder with one file. Listings compared through Files() leave out .hidden,
// while the entry callback still sees it.
void fillLorvane(const FtpTestServer &server)
{
    QVERIFY(server.writeFile("/lorvane/ABC.cab", QByteArray(1234, 'x')));
    QFile cab(server.localPath("/lorvane/ABC.cab"));
    QVERIFY(cab.open(QIODevice::ReadWrite));
    QVERIFY(cab.setFileTime(QDateTime::fromSecsSinceEpoch(KnownTime, QTimeZone::utc()),
                            QFileDevice::FileModificationTime));
    QVERIFY(server.writeFile("/lorvane/.hidden", "dot"));
    QVERIFY(server.writeFile("/lorvane/Note.TXT", QByteArray()));
    QVERIFY(server.writeFile("/lorvane/sub/inner.txt", "inner"));
}

// Sorted, so comparisons do not depend on the order the server lists entries in.
QStringList names(const CFiles &files)
{
    QStringList names;
    for (const CFile &file : files)
        names.append(file.Name());
    names.sort();
    return names;
}

} // namespace

void TestCftp::initTestCase()
{
    m_server = std::make_unique<FtpTestServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
    fillLorvane(*m_server);
    QVERIFY(QDir().mkpath(m_server->localPath("/empty")));

    FtpTestServer::Options listOnly;
    listOnly.mlsd = false;
    m_listOnlyServer = std::make_unique<FtpTestServer>(listOnly);
    QVERIFY2(m_listOnlyServer->isRunning(), qPrintable(m_listOnlyServer->errorString()));
    fillLorvane(*m_listOnlyServer);
    QVERIFY(QDir().mkpath(m_listOnlyServer->localPath("/empty")));
}

void TestCftp::login_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("drop");

    const QString host = FtpTestServer::host();
    const QString user = FtpTestServer::user();
    const QString password = FtpTestServer::password();
    // A label longer than 63 characters fails inside the resolver, so no query ever
    // leaves the machine (a plain unknown name would ask the configured name server).
    const QString unknownHost = QString(70, u'q') + ".invalid";

    // Code 0 means the login must succeed. Otherwise the sink must hold exactly the row's text,
    // and drop says whether the sink must also report one drop.
    QTest::newRow("stored values") << host << false << user << password << 0u << "" << false;
    QTest::newRow("wrong password")
        << host << false << user << "wrong" << 12014u << "Password errata. [12014]" << true;
    QTest::newRow("unknown user") << host << false << "nobody" << password << 12013u
                                  << "Utente sconosciuto. [12013]" << true;
    // The message is compared exactly, including the double space before the code.
    QTest::newRow("closed port") << host << true << user << password << 12029u
                                 << "Server non trovato.  [12029]" << true;
    QTest::newRow("unknown host") << unknownHost << false << user << password << 12007u
                                  << "Server non trovato. [12007]" << true;
}

void TestCftp::login()
{
    QFETCH(QString, host);
    QFETCH(bool, closedPort);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(quint32, code);
    QFETCH(QString, message);
    QFETCH(bool, drop);

    RecordingFtpSink sink;
    std::unique_ptr<CFTP> ftp = newSession(*m_server, sink);
    ftp->setServer(host);
    // Rows with closedPort use FtpTestServer::closedPort() instead of the running server's port.
    ftp->setPort(closedPort ? FtpTestServer::closedPort() : m_server->port());
    ftp->setUserName(user);
    ftp->setPassWord(password);
    // As the transfer window does: dropping the session destroys it, from inside the report.
    sink.onDrop = [&ftp] {
        ftp.reset();
    };

    const auto done = ftp->Login();

    if (code == 0) {
        QVERIFY2(done, qPrintable(done ? QString() : done.error().detail));
        QVERIFY(sink.messages().isEmpty());
        // After success the session handle is live. After a failure without a drop, it must have
        // expired.
        QVERIFY(ftp->hSession().lock());
        QCOMPARE(ftp->CurrentDirectory(), QStringLiteral("/"));
        return;
    }
    QVERIFY(!done);
    QCOMPARE(done.error().code, code);
    QCOMPARE(sink.texts(), QStringList(message));
    QCOMPARE(sink.drops(), drop ? 1 : 0);
    QCOMPARE(ftp == nullptr, drop);
    if (ftp)
        QVERIFY(!ftp->hSession().lock());
}

void TestCftp::initialFolder_data()
{
    QTest::addColumn<QString>("initialDir");
    QTest::addColumn<QString>("expected");
    // The initial folder is normalised: empty and backslash mean the root, and a trailing slash is
    // dropped. A relative path starts from the login folder, and a target that is missing or is a
    // file leaves the session at the root.
    QTest::newRow("none: the root") << ""
                                    << "/";
    QTest::newRow("backslash: the root") << "\\"
                                         << "/";
    QTest::newRow("absolute") << "/lorvane"
                              << "/lorvane";
    QTest::newRow("trailing slash") << "/lorvane/"
                                    << "/lorvane";
    QTest::newRow("relative to the login folder") << "lorvane/sub"
                                                  << "/lorvane/sub";
    QTest::newRow("missing: stays in the login folder") << "/missing"
                                                        << "/";
    QTest::newRow("a file is no folder") << "/lorvane/ABC.cab"
                                         << "/";
}

void TestCftp::initialFolder()
{
    QFETCH(QString, initialDir);
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    // The stored password is wrong. Login's third argument replaces it, and PassWord() reports the
    // replacement afterwards.
    ftp->setPassWord("wrong");
    // Non-empty arguments replace what is stored.
    QVERIFY_FTP(ftp->Login({}, {}, FtpTestServer::password(), initialDir));
    QCOMPARE(ftp->PassWord(), FtpTestServer::password());
    QTEST(ftp->CurrentDirectory(), "expected");
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::tooManyUsers()
{
    FtpTestServer::Options options;
    options.maxConnectionsPerIp = 1;
    FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    fillLorvane(server);

    RecordingFtpSink first;
    auto holder = newSession(server, first);
    QVERIFY_FTP(holder->Login());

    RecordingFtpSink second;
    auto refused = newSession(server, second);
    const auto done = refused->Login();
    QVERIFY(!done);
    QCOMPARE(done.error().code, InternetCode::LoginFailure);
    QCOMPARE(second.messages().size(), 1);
    // A refusal for too many users is reported as information, not as an error, and does not drop
    // the session.
    QCOMPARE(second.messages().first().icon, InternetMessage::Icon::Information);
    QVERIFY(second.texts().first().endsWith("Riprovare più tardi.  [12015]"));
    QCOMPARE(second.drops(), 0);

    // The session that holds the connection goes on working.
    QVERIFY_FTP(holder->ChangeDirectory("/lorvane"));
    QVERIFY(first.messages().isEmpty());
}

void TestCftp::controlConnectionStaysOpen()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    fillLorvane(server);
    RecordingFtpSink sink;
    auto ftp = newSession(server, sink);
    QVERIFY_FTP(ftp->Login());
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    QVERIFY_FTP(ftp->CreateDirectory("kept"));
    QVERIFY_FTP(ftp->Refresh());
    QVERIFY_FTP(ftp->RemoveDirectory("kept"));
    // Four operations after login must all reuse the one control connection; a count above 1 would
    // mean a reconnect somewhere.
    QCOMPARE(server.connectionsOpened(), 1);
}

// The server takes QUIT and never answers: closing the session gives up within seconds,
// not after the minute a response may take.
void TestCftp::closingDoesNotWaitForASilentServer()
{
    // The proxy forwards everything until QUIT and then stays silent. The session is pointed at
    // the proxy's port after newSession has applied the server's account.
    CuttingProxy proxy(m_server->port(), {.stallAtCommand = QStringLiteral("QUIT")});
    QVERIFY2(proxy.isRunning(), qPrintable(proxy.errorString()));
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    ftp->setPort(proxy.port());
    QVERIFY_FTP(ftp->Login());
    QElapsedTimer closing;
    closing.start();
    // Destroying the session sends QUIT. The check allows under 5000 ms for the whole close.
    ftp.reset();
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
}

void TestCftp::connectionClosedWhileIdleIsOpenedAgain()
{
    FtpTestServer::Options options;
    // The two-second wait gives a server started with closeAfterLogin time to act. Refresh must
    // then succeed without any message, having opened at least one more connection.
    options.closeAfterLogin = 1;
    FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    fillLorvane(server);
    RecordingFtpSink sink;
    auto ftp = newSession(server, sink);
    QVERIFY_FTP(ftp->Login({}, {}, {}, "/lorvane"));
    QTest::qWait(2000);

    QVERIFY_FTP(ftp->Refresh());
    QCOMPARE(names(ftp->Files()), QStringList({"ABC.cab", "Note.TXT", "sub"}));
    QVERIFY2(server.connectionsOpened() >= 2, qPrintable(server.log()));
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::listing_data()
{
    QTest::addColumn<bool>("passive");
    QTest::addColumn<bool>("mlsd");
    // Rows cover an active data connection, a passive one, and a server without MLSD.
    QTest::newRow("active") << false << true;
    QTest::newRow("passive") << true << true;
    QTest::newRow("server without MLSD") << false << false;
}

void TestCftp::listing()
{
    QFETCH(bool, passive);
    QFETCH(bool, mlsd);
    FtpTestServer::Options options;
    options.mlsd = mlsd;
    FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    fillLorvane(server);

    RecordingFtpSink sink;
    auto ftp = newSession(server, sink);
    ftp->setPassive(passive);
    QStringList found;
    int completed = 0;
    // The entry callback sees every name the server sends, including .hidden, while Files() keeps
    // only ABC.cab, Note.TXT and sub. The listing-complete callback fires once per listing.
    ftp->setEntryFound([&found](const QString &name, bool &) { found.append(name); });
    ftp->setListingComplete([&completed] { ++completed; });
    QVERIFY_FTP(ftp->Login());

    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane/"));
    QCOMPARE(ftp->CurrentDirectory(), QStringLiteral("/lorvane"));
    const CFiles &files = ftp->Files();
    QCOMPARE(names(files), QStringList({"ABC.cab", "Note.TXT", "sub"}));
    found.sort();
    QCOMPARE(found, QStringList({".hidden", "ABC.cab", "Note.TXT", "sub"}));
    QCOMPARE(completed, 1);

    const std::shared_ptr<FtpSession> session = ftp->hSession().lock();
    // The collection and each entry hold the same session as the CFTP object that listed them.
    QCOMPARE(files.hSession().lock(), session);
    for (const CFile &file : files) {
        QCOMPARE(file.Path(), QStringLiteral("/lorvane"));
        QCOMPARE(file.hSession().lock(), session);
    }
    // Item lookups ignore case: "SUB" finds sub and "abc.cab" finds ABC.cab, while Name() keeps
    // the server's spelling.
    const CFile sub = *files.Item("SUB");
    QCOMPARE(sub.FileAttributes(), 16u);
    QVERIFY(sub.IsDirectory());

    QVERIFY(files.Find("abc.CAB"));
    const CFile cab = *files.Item("abc.cab");
    QCOMPARE(cab.Name(), QStringLiteral("ABC.cab"));
    QCOMPARE(cab.FileAttributes(), 128u);
    QVERIFY(!cab.IsDirectory());
    QCOMPARE(cab.FileSize(), 1234);
    QCOMPARE(files.Item("note.txt")->FileSize(), 0);
    // MLSD gives the time in UTC, shown in local time; this server's LIST gives no clock
    // time for a date this old.
    const QString written = mlsd ? QDateTime::fromSecsSinceEpoch(KnownTime, QTimeZone::utc())
                                       .toLocalTime()
                                       .toString("dd/MM/yyyy hh:mm:ss")
                                 : QStringLiteral("31/01/2024 00:00:00");
    QCOMPARE(cab.LastWriteTime(), written);
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::changeDirectory_data()
{
    QTest::addColumn<bool>("listOnly");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("listed");

    // listOnly selects m_listOnlyServer. A target that is missing or is a file leaves the current
    // folder in place and lists it again.
    const QStringList lorvane = {"ABC.cab", "Note.TXT", "sub"};
    const QStringList root = {"empty", "lorvane"};
    QTest::newRow("relative") << false << "/lorvane"
                              << "sub"
                              << "/lorvane/sub" << QStringList("inner.txt");
    QTest::newRow("parent") << false << "/lorvane/sub"
                            << ".."
                            << "/lorvane" << lorvane;
    QTest::newRow("root stays root") << false << "/lorvane"
                                     << "/"
                                     << "/" << root;
    QTest::newRow("backslash is the root") << false << "/lorvane"
                                           << "\\"
                                           << "/" << root;
    QTest::newRow("missing folder lists the current one") << false << "/lorvane"
                                                          << "/missing"
                                                          << "/lorvane" << lorvane;
    QTest::newRow("a file lists the current one") << false << "/lorvane"
                                                  << "/lorvane/ABC.cab"
                                                  << "/lorvane" << lorvane;
    // A server that cannot confirm a folder before it is listed.
    QTest::newRow("LIST only: relative") << true << "/lorvane"
                                         << "sub"
                                         << "/lorvane/sub" << QStringList("inner.txt");
    QTest::newRow("LIST only: missing folder lists the current one") << true << "/lorvane"
                                                                     << "/missing"
                                                                     << "/lorvane" << lorvane;
}

void TestCftp::changeDirectory()
{
    QFETCH(bool, listOnly);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    RecordingFtpSink sink;
    auto ftp = newSession(listOnly ? *m_listOnlyServer : *m_server, sink);
    QVERIFY_FTP(ftp->Login({}, {}, {}, from));
    // Login's initial folder becomes the current folder.
    QCOMPARE(ftp->CurrentDirectory(), from);

    QVERIFY_FTP(ftp->ChangeDirectory(to));
    QCOMPARE(ftp->CurrentDirectory(), expected);
    QTEST(names(ftp->Files()), "listed");
    for (const CFile &file : ftp->Files())
        QCOMPARE(file.Path(), expected);
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::emptyFolderIsSilent()
{
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    int completed = 0;
    ftp->setListingComplete([&completed] { ++completed; });
    QVERIFY_FTP(ftp->Login());
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    // The collection is filled first, so the zero count below shows that the empty folder cleared
    // it.
    QVERIFY(ftp->Files().Count() > 0);
    completed = 0;

    const auto listed = ftp->ChangeDirectory("/empty");
    QVERIFY(!listed);
    // An empty folder returns NoMoreFiles with no message and no listing-complete call, yet it
    // still becomes the current folder.
    QCOMPARE(listed.error().code, InternetCode::NoMoreFiles);
    QCOMPARE(ftp->Files().Count(), 0);
    QCOMPARE(ftp->CurrentDirectory(), QStringLiteral("/empty"));
    QCOMPARE(completed, 0);
    QVERIFY(sink.messages().isEmpty());
    QCOMPARE(sink.drops(), 0);
}

void TestCftp::cancelEndsTheListing()
{
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    int calls = 0;
    int completed = 0;
    // Cancelling at the first entry stops the listing. There is exactly one callback, at most that
    // one entry is kept, and the listing-complete callback still fires once.
    ftp->setEntryFound([&calls](const QString &, bool &cancel) {
        ++calls;
        cancel = true;
    });
    ftp->setListingComplete([&completed] { ++completed; });
    QVERIFY_FTP(ftp->Login());
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
    QCOMPARE(calls, 1);
    QVERIFY(ftp->Files().Count() <= 1);
    QCOMPARE(completed, 1);
}

void TestCftp::fileOperations()
{
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    QVERIFY_FTP(ftp->Login({}, {}, {}, "/lorvane"));
    // The seed is written straight into the server's tree after login, so the session has not
    // listed it.
    QVERIFY(m_server->writeFile("/lorvane/ops/seed.txt", "seed"));

    // Names are relative to the session's folder unless absolute.
    QVERIFY_FTP(ftp->CreateDirectory("work"));
    QVERIFY(QFileInfo(m_server->localPath("/lorvane/work")).isDir());
    // The source path is relative to /lorvane and the target is absolute; both forms are accepted.
    QVERIFY_FTP(ftp->RenameFile("ops/seed.txt", "/lorvane/work/moved.txt"));
    QVERIFY(!QFile::exists(m_server->localPath("/lorvane/ops/seed.txt")));
    QCOMPARE(m_server->readFile("/lorvane/work/moved.txt"), QByteArray("seed"));
    QVERIFY_FTP(ftp->DeleteFile("work/moved.txt"));
    QVERIFY(!QFile::exists(m_server->localPath("/lorvane/work/moved.txt")));
    QVERIFY_FTP(ftp->RemoveDirectory("/lorvane/work"));
    QVERIFY(!QFile::exists(m_server->localPath("/lorvane/work")));
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::refusedFileOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("code");
    QTest::newRow("delete a missing file") << "delete"
                                           << "missing.txt" << 12003u;
    QTest::newRow("remove a missing folder") << "rmdir"
                                             << "missing" << 12003u;
    QTest::newRow("remove a folder with files") << "rmdir"
                                                << "sub" << 12003u;
    QTest::newRow("create an existing folder") << "mkdir"
                                               << "sub" << 12003u;
    QTest::newRow("rename a missing file") << "rename"
                                           << "missing.txt" << 12003u;
    // The name carries CR LF and a second command. The operation must fail with the row's code,
    // and ABC.cab must still exist afterwards.
    QTest::newRow("a line break cannot smuggle a command") << "delete"
                                                           << "x\r\nDELE /lorvane/ABC.cab" << 123u;
}

void TestCftp::refusedFileOperations()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    QVERIFY_FTP(ftp->Login({}, {}, {}, "/lorvane"));

    // Default-constructed as success; each branch overwrites it with the operation's result.
    std::expected<void, FtpError> done;
    if (operation == "delete")
        done = ftp->DeleteFile(name);
    else if (operation == "rmdir")
        done = ftp->RemoveDirectory(name);
    else if (operation == "mkdir")
        done = ftp->CreateDirectory(name);
    else
        done = ftp->RenameFile(name, "new.txt");

    QVERIFY(!done);
    QTEST(done.error().code, "code");
    // When the code is ExtendedError, the server's reply must be in the 5xx range.
    if (done.error().code == InternetCode::ExtendedError)
        QCOMPARE(done.error().replyCode / 100, 5);
    // These operations tell the user nothing, and the session stays usable.
    QVERIFY(sink.messages().isEmpty());
    QVERIFY(QFile::exists(m_server->localPath("/lorvane/ABC.cab")));
    QVERIFY(QFile::exists(m_server->localPath("/lorvane/sub/inner.txt")));
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane"));
}

void TestCftp::removeThroughTheListing()
{
    QVERIFY(m_server->writeFile("/lorvane/rm/Drop.TXT", "x"));
    QVERIFY(m_server->writeFile("/lorvane/rm/full/keep.txt", "x"));
    QVERIFY(QDir().mkpath(m_server->localPath("/lorvane/rm/hollow")));
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    QVERIFY_FTP(ftp->Login());
    QVERIFY_FTP(ftp->ChangeDirectory("/lorvane/rm"));
    CFiles &files = ftp->Files();

    // Removing by a name spelled in another case deletes the file on the server and drops it from
    // the collection.
    QVERIFY_FTP(files.Remove("drop.txt"));
    QVERIFY(!files.Find("Drop.TXT"));
    QVERIFY(!QFile::exists(m_server->localPath("/lorvane/rm/Drop.TXT")));

    QVERIFY_FTP(files.Remove("hollow"));
    QVERIFY(!QFile::exists(m_server->localPath("/lorvane/rm/hollow")));

    // The server refuses: the entry stays, on the server and in the collection.
    const auto refused = files.Remove("full");
    QVERIFY(!refused);
    QCOMPARE(refused.error().code, InternetCode::ExtendedError);
    QVERIFY(files.Find("full"));
    QVERIFY(QFile::exists(m_server->localPath("/lorvane/rm/full/keep.txt")));
    QCOMPARE(files.Count(), 1);
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::withoutSessionNothingReachesTheServer()
{
    RecordingFtpSink sink;
    auto ftp = newSession(*m_server, sink);
    // Before Login, Connected() is already true but there is no session handle and no current
    // folder. ChangeDirectory fails with InvalidHandle, and DeleteFile fails without touching the
    // file.
    QVERIFY(ftp->Connected());
    QVERIFY(!ftp->hSession().lock());
    QCOMPARE(ftp->CurrentDirectory(), QString());
    const auto listed = ftp->ChangeDirectory("/lorvane");
    QVERIFY(!listed);
    QCOMPARE(listed.error().code, InternetCode::InvalidHandle);
    QCOMPARE(ftp->Files().Count(), 0);
    QVERIFY(!ftp->DeleteFile("/lorvane/ABC.cab"));
    QVERIFY(QFile::exists(m_server->localPath("/lorvane/ABC.cab")));
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::folderChangeOnServerWithoutMlst_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing folder") << "/missing"
                                    << "/lorvane";
    QTest::newRow("a file") << "/lorvane/ABC.cab"
                            << "/lorvane";
    QTest::newRow("a folder") << "sub"
                              << "/lorvane/sub";
}

void TestCftp::folderChangeOnServerWithoutMlst()
{
    QFETCH(QString, to);
    QFETCH(QString, expected);
    FtpTestServer::Options options;
    // Each row starts its own server, so the log count below covers only one session's calls.
    options.vsftpd = true;
    const FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    fillLorvane(server);
    RecordingFtpSink sink;
    auto ftp = newSession(server, sink);
    QVERIFY_FTP(ftp->Login({}, {}, {}, QStringLiteral("/lorvane")));
    QCOMPARE(ftp->CurrentDirectory(), QStringLiteral("/lorvane"));

    QVERIFY_FTP(ftp->ChangeDirectory(to));
    QCOMPARE(ftp->CurrentDirectory(), expected);
    QVERIFY(ftp->Files().Count() > 0);
    for (const CFile &file : ftp->Files())
        QCOMPARE(file.Path(), expected);
    QVERIFY_FTP(ftp->ChangeDirectory(QStringLiteral("/lorvane")));
    // The server said once that it has no MLST; it is not asked again.
    QCOMPARE(server.log().count(QStringLiteral("UNKNOWN MLST")), 1);
    QVERIFY(sink.messages().isEmpty());
}

void TestCftp::unsafeNamesAreLeftOut()
{
    const FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    // Names with a drive colon, a backslash or ".." must be left out of Files(), so only fine.cab
    // remains.
    for (const char *name : {"fine.cab", "C:evil.cab", "back\\slash.cab", "up..cab"})
        QVERIFY(server.writeFile(u"/odd/" + QString::fromLatin1(name), "x"));
    RecordingFtpSink sink;
    auto ftp = newSession(server, sink);
    QVERIFY_FTP(ftp->Login());
    QVERIFY_FTP(ftp->ChangeDirectory(QStringLiteral("/odd")));
    QCOMPARE(names(ftp->Files()), QStringList(QStringLiteral("fine.cab")));
}

void TestCftp::listingTimeZoneSetting_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("utc");
    QTest::newRow("default: the server's times are local times") << QByteArray() << false;
    QTest::newRow("UTC") << QByteArray("[server]\nlisting_timezone=UTC\n") << true;
}

void TestCftp::listingTimeZoneSetting()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, utc);
    // A zone away from UTC, so that reading a UTC listing as local time shows.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Rome");
    tzset();
    const auto restoreZone = qScopeGuard([&oldZone] {
        oldZone.isNull() ? qunsetenv("TZ") : qputenv("TZ", oldZone);
        tzset();
    });

    FtpTestServer::Options options;
    options.vsftpd = true; // LIST in UTC
    const FtpTestServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    // A recent file, so that the listing shows its clock time.
    const QDateTime written(QDate::currentDate().addDays(-2), QTime(10, 30), QTimeZone::utc());
    QVERIFY(server.writeFile("/lorvane/ABC.cab", "x"));
    QFile cab(server.localPath("/lorvane/ABC.cab"));
    QVERIFY(cab.open(QIODevice::ReadWrite));
    QVERIFY(cab.setFileTime(written, QFileDevice::FileModificationTime));
    cab.close();

    // The ini goes into the server's local root. An empty ini gives the default, and
    // ListingTimeZone::read takes the setting from that local path.
    const QString iniPath = server.localPath("/lorvane.ini");
    QFile iniFile(iniPath);
    QVERIFY(iniFile.open(QIODevice::WriteOnly));
    iniFile.write(ini);
    iniFile.close();

    RecordingFtpSink sink;
    auto ftp = newSession(server, sink);
    ftp->setListingTimeZone(ListingTimeZone::read(iniPath));
    QVERIFY_FTP(ftp->Login());
    QVERIFY_FTP(ftp->ChangeDirectory(QStringLiteral("/lorvane")));
    // Read as local time, the UTC clock reading is shown unchanged.
    const QString format = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    // With the UTC setting, 10:30 UTC is shown in Rome time, 11:30 or 12:30 depending on daylight
    // saving. With the default, the listing's 10:30 is shown as is.
    QCOMPARE(ftp->Files().Item("ABC.cab")->LastWriteTime(),
             utc ? written.toLocalTime().toString(format) : written.toString(format));
}

QTEST_GUILESS_MAIN(TestCftp)
#include "tst_cftp.moc"
