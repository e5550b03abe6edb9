#pragma once

#include "ftperror.h"
#include "ftpreplylog.h"
#include "listingparser.h"
#include "peercertificate.h"
#include "tlstrust.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <expected>
#include <functional>
#include <optional>

class InternetErrorSink;
class TransferProgress;

// One FTP login: a libcurl handle kept from request to request, so the control connection
// stays open between calls, and the folder the session is in. The folder is ours to keep:
// every request names absolute paths, and the server's own working folder never changes.
// CFTP owns the session; CFiles and CFile hold weak references, so once the session is
// dropped their operations fail instead of reaching a closed connection.
// Requests are synchronous and one at a time: one started from inside a progress callback
// fails with 12110.
class FtpSession final {
public:
    // Explicit FTPS (AUTH TLS): none, when the server offers it, or refuse to log in without.
    enum class Encryption { None, Try, Required };

    struct Account {
        QString server;
        quint16 port = 0; // 0: the FTP port
        QString userName;
        QString password;
        bool passive = false; // active mode (the server connects back) unless set
        bool useProxy = false;
        QString proxy;
        // A request that moves fewer bytes a second than this for slowSeconds in a row is
        // ended (12002): a line that crawls must not hold the agent for hours.
        qint64 minimumBytesPerSecond = DefaultMinimumBytesPerSecond;
        int slowSeconds = DefaultSlowSeconds;
        // The zone LIST times are written in; invalid: this machine's local time. MLSD
        // times are always UTC.
        QTimeZone listingZone;
        Encryption encryption = Encryption::None;
        TlsTrust trust; // what a TLS connection accepts as the server
    };

    static constexpr qint64 DefaultMinimumBytesPerSecond = 256;
    static constexpr int DefaultSlowSeconds = 60;
    // A folder listing larger than this is refused: a server that never ends its listing
    // must not fill the memory.
    static constexpr qint64 MaxListingBytes = 8 * 1024 * 1024;

    // Transfers move at most this many bytes per piece.
    static constexpr qint64 PieceSize = 30000;

    FtpSession(Account account, InternetErrorSink *sink, TransferProgress *progress);
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Connects and logs in; the session then is in the folder the server logged it into.
    std::expected<void, FtpError> login();

    QString currentDirectory() const { return m_currentDirectory; }
    // Moves into path (relative to the current folder unless absolute). A folder the
    // server does not confirm (missing, a file, refused) leaves the session where it was;
    // nothing is reported. Confirmed with MLST, or with CWD on a server without MLST.
    bool setCurrentDirectory(const QString &path);

    // Every usable entry of the absolute folder path, as the server lists it: names that
    // could reach outside the folder and files without a readable size are left out.
    std::expected<QList<RemoteEntry>, FtpError> list(const QString &absolutePath);

    // Plain commands sent in one request, in order (MKD, RMD, DELE, RNFR + RNTO).
    std::expected<void, FtpError> command(const QStringList &commands);

    // Transfers name paths relative to the session's folder unless they are absolute.
    // Streams a remote file into write(piece, size the server announced or -1). write()
    // returning false stops the transfer with a local write failure.
    using Writer = std::function<bool(QByteArrayView, qint64)>;
    std::expected<void, FtpError> download(const QString &path, bool ascii, const Writer &write);

    // Sends size bytes taken from read(buffer, max), which returns the bytes it put there
    // (at most PieceSize), or -1 for a local read failure.
    std::expected<void, FtpError> upload(const QString &path, bool ascii, qint64 size,
                                         const std::function<qint64(char *, qint64)> &read);

    InternetErrorSink *errorSink() const { return m_sink; }
    void setErrorSink(InternetErrorSink *sink) { m_sink = sink; }
    TransferProgress *progress() const { return m_progress; }
    void setProgress(TransferProgress *progress) { m_progress = progress; }

    // Whether libcurl could be set up in this process.
    static bool libraryReady();

private:
    struct Transfer;

    std::expected<void, FtpError> perform(const QByteArray &urlPath,
                                          const std::function<void()> &configure);
    // Whether target is a folder by MLST; nullopt when the server does not know MLST.
    std::optional<bool> folderByMlst(const QString &target);
    std::expected<QList<RemoteEntry>, FtpError> listWith(const QString &absolutePath, bool mlsd);
    static size_t onReply(char *data, size_t size, size_t count, void *self);
    static size_t onWrite(char *data, size_t size, size_t count, void *transfer);
    static size_t onRead(char *buffer, size_t size, size_t count, void *transfer);

    Account m_account;
    InternetErrorSink *m_sink;
    TransferProgress *m_progress;
    void *m_curl = nullptr; // CURL*, kept out of this header
    QByteArray m_baseUrl;
    FtpReplyLog m_replies;
    PeerCertificate m_certificate; // of the request under way
    QString m_currentDirectory = QStringLiteral("/");
    bool m_busy = false;
    bool m_useList = false; // the server has no MLSD
    bool m_noMlst = false;  // the server has no MLST
    bool m_localFailure = false;
    bool m_cancelled = false;
    bool m_listingTooLarge = false;
    bool m_moved = false; // data went through a callback during this request
};
