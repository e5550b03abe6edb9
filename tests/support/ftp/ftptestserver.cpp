/*
 * Runs a real FTP server script as a helper process for one test, inside a temporary folder that
 * holds both its home and its log. The constructor turns Options into command-line flags, starts
 * the script and takes the port from a first output line "PORT <n>". A port of 0 means failure,
 * with errorString explaining. The other methods read and write files under the home folder and
 * inspect the server's log, so they reflect only what the server has done so far.
 */
#include "ftptestserver.h"

#include "cftp.h"
#include "helperprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FtpTestServer::FtpTestServer()
    : FtpTestServer(Options())
{}

FtpTestServer::FtpTestServer(const Options &options)
{
    // mkpath also creates the home folder, so the server starts with "lorvane" already in place.
    if (!m_dir.isValid() || !QDir().mkpath(root() + QStringLiteral("/lorvane"))) {
        m_error = QStringLiteral("cannot create the server's home folder");
        return;
    }

    QStringList args = {QStringLiteral(LORVANE_FTP_SERVER_SCRIPT),
                        QStringLiteral("--home"),
                        root(),
                        QStringLiteral("--user"),
                        user(),
                        QStringLiteral("--password"),
                        password()};
    if (options.rejectUnknownUsers)
        args << QStringLiteral("--reject-unknown-users");
    // Numeric options add a flag only above the value that means off: -1 for dropAfterBytes and 0
    // for the rest.
    if (options.dropAfterBytes >= 0)
        args << QStringLiteral("--drop-after") << QString::number(options.dropAfterBytes);
    if (options.maxConnectionsPerIp > 0)
        args << QStringLiteral("--max-cons-per-ip") << QString::number(options.maxConnectionsPerIp);
    if (!options.mlsd)
        args << QStringLiteral("--no-mlsd");
    if (options.vsftpd)
        args << QStringLiteral("--vsftpd");
    if (options.endlessListing)
        args << QStringLiteral("--endless-listing");
    if (options.bytesPerSecond > 0)
        args << QStringLiteral("--bytes-per-second") << QString::number(options.bytesPerSecond);
    if (!options.tlsCertificate.isEmpty())
        args << QStringLiteral("--tls-cert") << options.tlsCertificate;
    if (options.tlsRequired)
        args << QStringLiteral("--tls-required");
    if (options.closeAfterLogin > 0)
        args << QStringLiteral("--close-after-login") << QString::number(options.closeAfterLogin);

    const QString logPath = m_dir.filePath(QStringLiteral("server.log"));
    const QByteArray out = HelperProcess::start(m_process, args, logPath);
    // "PORT 2121" gives 2121; any other output, or a number that does not parse, leaves 0.
    if (out.startsWith("PORT "))
        m_port = quint16(out.mid(5).trimmed().toUInt());
    if (m_port == 0)
        m_error = HelperProcess::failure(QStringLiteral("the FTP server"), out, logPath);
}

FtpTestServer::~FtpTestServer()
{
    // Waiting up to 5 s after the kill lets the process end before m_dir, declared first and so
    // destroyed last, removes the folder.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void FtpTestServer::applyAccount(CFTP &ftp) const
{
    ftp.setServer(host());
    ftp.setPort(m_port);
    ftp.setUserName(user());
    ftp.setPassWord(password());
}

bool FtpTestServer::writeFile(const QString &remotePath, const QByteArray &content) const
{
    const QString path = localPath(remotePath);
    // The remote path is appended to root, so it starts with '/'. Parent folders are created
    // first, so a path like "/lorvane/a/b.txt" can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray FtpTestServer::readFile(const QString &remotePath) const
{
    QFile file(localPath(remotePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int FtpTestServer::connectionsOpened() const
{
    // Counts the lines logged for each new session, rereading the whole log on every call.
    return int(log().count(QStringLiteral("FTP session opened")));
}

QString FtpTestServer::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool FtpTestServer::received(const QString &command) const
{
    // The trailing newline anchors the command to the end of its log line, so "LIST" does not
    // match a line "COMMAND LISTX".
    return log().contains(QStringLiteral("COMMAND ") + command + u'\n');
}

quint16 FtpTestServer::closedPort()
{
    // Binding to port 0 lets the system pick a free loopback port, which getsockname reads back.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd); // never listened: a connect now is refused
    return port;
}
