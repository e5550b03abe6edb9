#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class CFTP;

// A real FTP server on 127.0.0.1 for one test: a fresh home folder holding an empty
// "lorvane" folder, one account, a free port. Started by the constructor (check
// isRunning()), stopped by the destructor.
class FtpTestServer final {
public:
    struct Options {
        bool rejectUnknownUsers = true; // answer 530 to USER for an unknown account
        qint64 dropAfterBytes = -1;     // cut both connections mid-transfer
        int maxConnectionsPerIp = 0;    // 0: no limit
        bool mlsd = true;               // false: the server knows only LIST
        double closeAfterLogin = 0;     // seconds until the server closes a logged-in
                                        // control connection; 0: never
        bool vsftpd = false;            // no MLST/MLSD, UTC listing times, an empty listing
                                        // for a missing folder, unknown commands logged
                                        // as "UNKNOWN <command>"
        bool endlessListing = false;    // LIST and MLSD never end
        int bytesPerSecond = 0;         // data moves one byte at a time this fast; 0: full speed
        QString tlsCertificate = {};    // offer TLS with this PEM (certificate and key)
        bool tlsRequired = false;       // refuse USER, PASS and data without TLS
    };

    FtpTestServer();
    explicit FtpTestServer(const Options &options);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    bool isRunning() const { return m_port != 0; }
    // Why the server did not start, with its log.
    QString errorString() const { return m_error; }

    static QString host() { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    static QString user() { return QStringLiteral("agente"); }
    static QString password() { return QStringLiteral("segreto-1"); }
    // Sets the session's server, port, account and password to this server's.
    void applyAccount(CFTP &ftp) const;

    // The local folder the server shows as "/".
    QString root() const { return m_dir.filePath(QStringLiteral("home")); }
    QString localPath(const QString &remotePath) const { return root() + remotePath; }
    bool writeFile(const QString &remotePath, const QByteArray &content) const;
    QByteArray readFile(const QString &remotePath) const;

    // Control connections the server has accepted so far.
    int connectionsOpened() const;
    // What the server has logged so far; every command it received is a line
    // "COMMAND <name>".
    QString log() const;
    bool received(const QString &command) const;

    // A port on 127.0.0.1 that nothing listens on.
    static quint16 closedPort();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
