#pragma once

#include "cfiles.h"
#include "ftpsession.h"

#include <QTimeZone>
#include <functional>

class InternetErrorSink;
class TransferProgress;

// An FTP session as the transfer window uses it: the server, account and port to log in
// with, one control connection kept open from call to call, the folder the session is in,
// and the listing of the folder read last. Failures of Login, CurrentDirectory and the
// listing go to the error sink (which may ask to drop the session) and are returned; the
// four single-command file operations tell the user nothing. Dropping the session means
// destroying this object; the handler of dropSession() may do so, nothing else may while
// one of its operations runs.
class CFTP final {
public:
    CFTP();
    ~CFTP();
    CFTP(const CFTP &) = delete;
    CFTP &operator=(const CFTP &) = delete;

    // Not owned; both may be null (nothing is shown, no progress).
    void setErrorSink(InternetErrorSink *sink);
    void setProgress(TransferProgress *progress);
    // Raised for every entry a listing returns, dot names included; setting Cancel ends
    // the listing there.
    void setEntryFound(std::function<void(const QString &name, bool &Cancel)> handler);
    // Raised once after every listing that started.
    void setListingComplete(std::function<void()> handler);

    // The folder read last by ChangeDirectory; emptied at the start of every listing.
    CFiles &Files() { return m_files; }
    const CFiles &Files() const { return m_files; }
    // Whether the network library could be set up.
    bool Connected() const { return m_connected; }
    // The logged-in session, empty until Login succeeds.
    std::weak_ptr<FtpSession> hSession() const { return m_session; }

    QString Server() const { return m_server; }
    void setServer(const QString &server) { m_server = server; }
    QString UserName() const { return m_userName; }
    void setUserName(const QString &userName) { m_userName = userName; }
    QString PassWord() const { return m_password; }
    void setPassWord(const QString &password) { m_password = password; }
    // 0: the FTP port.
    quint16 Port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    bool UseProxy() const { return m_useProxy; }
    void setUseProxy(bool useProxy) { m_useProxy = useProxy; }
    QString Proxy() const { return m_proxy; }
    void setProxy(const QString &proxy) { m_proxy = proxy; }
    // Passive data connections, for agents behind NAT; active (the server connects back)
    // otherwise. A deployment setting, read at Login.
    bool Passive() const { return m_passive; }
    void setPassive(bool passive) { m_passive = passive; }
    // A request slower than bytesPerSecond for seconds in a row is ended (12002). Read at
    // Login.
    void setMinimumRate(qint64 bytesPerSecond, int seconds);
    // The zone the server writes LIST times in (see ListingTimeZone); invalid: local time.
    // Read at Login.
    void setListingTimeZone(const QTimeZone &zone) { m_listingZone = zone; }
    void setEncryption(FtpSession::Encryption encryption) { m_encryption = encryption; }
    // The authorities and keys a TLS connection accepts besides the system's. Read at Login.
    void setTlsTrust(const TlsTrust &trust) { m_trust = trust; }

    // Logs in on a new connection. Non-empty arguments replace the stored server, account
    // and password. The session then moves into stInitialDir, or, when that is empty, the
    // folder of the previous session or else the root; a folder the server does not have
    // leaves it in the login folder.
    std::expected<void, FtpError> Login(const QString &stServer = {},
                                        const QString &stUserName = {},
                                        const QString &stPassWord = {},
                                        const QString &stInitialDir = {});
    // The session's folder; empty without a session.
    QString CurrentDirectory() const;
    // Moves into stDir (a trailing "/" is ignored) and reads its listing into Files; a
    // folder the server does not have leaves the session where it was, and that folder is
    // listed. Entries whose name begins with "." are not kept. An empty folder gives the
    // silent error 18.
    std::expected<void, FtpError> ChangeDirectory(const QString &stDir);
    // Reads the current folder again.
    std::expected<void, FtpError> Refresh();

    std::expected<void, FtpError> CreateDirectory(const QString &stDir);
    std::expected<void, FtpError> DeleteFile(const QString &fname);
    std::expected<void, FtpError> RemoveDirectory(const QString &dirname);
    std::expected<void, FtpError> RenameFile(const QString &oldname, const QString &newname);

private:
    std::expected<void, FtpError> command(const QStringList &verbs, const QStringList &paths);

    InternetErrorSink *m_sink = nullptr;
    TransferProgress *m_progress = nullptr;
    std::function<void(const QString &, bool &)> m_entryFound;
    std::function<void()> m_listingComplete;
    CFiles m_files;
    bool m_connected = false;
    std::shared_ptr<FtpSession> m_session;
    QString m_server;
    QString m_userName;
    QString m_password;
    quint16 m_port = 0;
    bool m_useProxy = false;
    QString m_proxy;
    bool m_passive = false;
    qint64 m_minimumBytesPerSecond = FtpSession::DefaultMinimumBytesPerSecond;
    int m_slowSeconds = FtpSession::DefaultSlowSeconds;
    QTimeZone m_listingZone;
    FtpSession::Encryption m_encryption = FtpSession::Encryption::None;
    TlsTrust m_trust;
};
