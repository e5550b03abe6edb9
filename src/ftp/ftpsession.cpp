/*
 * Runs every request of an FTP session on one libcurl easy handle that is kept between calls.
 * perform resets and sets up the handle, lets the caller's lambda add the options for its request,
 * and runs it synchronously. It then turns a failure into an FtpError using the replies that
 * onReply logs, the flags set by onWrite, onRead and onProgress, and the certificate watched
 * during the handshake. login, setCurrentDirectory, list, command, download and upload are built
 * on perform. The session keeps its own current folder and remembers whether the server lacks MLSD
 * or MLST.
 */
#include "ftpsession.h"

#include "curlerrormap.h"
#include "remotepath.h"
#include "transferprogress.h"

#include <QDate>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>

namespace {

// Try asks for TLS and continues in plain text if the server does not offer it. Required makes
// libcurl fail unless both control and data connections are encrypted. None and any other value
// give CURLUSESSL_NONE.
long useSsl(FtpSession::Encryption encryption)
{
    switch (encryption) {
    case FtpSession::Encryption::Try:
        return CURLUSESSL_TRY;
    case FtpSession::Encryption::Required:
        return CURLUSESSL_ALL;
    case FtpSession::Encryption::None:
        break;
    }
    return CURLUSESSL_NONE;
}

// A wrong password is answered only after the server's anti-guessing pause (often 3 s),
// so the connect timeout, which covers the login, must be well above it.
constexpr long ConnectTimeoutSeconds = 20;
// How long libcurl waits for the server to answer a command, set again on every pass of perform.
constexpr long ResponseTimeoutSeconds = 60;
// Used only by the destructor, so that the QUIT sent on close gives up quickly.
constexpr long QuitTimeoutSeconds = 2;

// Owns a curl_slist for CURLOPT_QUOTE. Callers declare it before calling perform so that the list
// stays alive for the whole of curl_easy_perform.
struct SList {
    curl_slist *list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void append(const QString &line) { list = curl_slist_append(list, line.toUtf8().constData()); }
};

// The path in a 257 reply: "/dir" with "" standing for one quote.
QString quotedPath(const QString &text)
{
    // Example: for the text "/a""b" is current, the loop starts after the first quote, turns the
    // doubled quote into one, and stops at the next lone quote, returning /a"b. With no opening
    // quote, or no closing quote, the result is empty.
    const qsizetype start = text.indexOf(u'"');
    if (start < 0)
        return {};
    QString path;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                path += u'"';
                ++i;
                continue;
            }
            return path;
        }
        path += text[i];
    }
    return {};
}

// Who may stop a request while it runs, and where that is noted.
struct CancelCheck {
    TransferProgress *progress = nullptr;
    bool *cancelled = nullptr;
};

// A nonzero return makes libcurl end the request with CURLE_ABORTED_BY_CALLBACK. The cancelled
// flag lets perform tell a user cancel apart from other aborts. The transfer counts are ignored,
// and with no progress object the request is never cancelled here.
int onProgress(void *check, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *c = static_cast<CancelCheck *>(check);
    if (c->progress && c->progress->CancelRequested()) {
        *c->cancelled = true;
        return 1;
    }
    return 0;
}

} // namespace

// The per-request context that onWrite and onRead receive. Each caller sets one of its pointers:
// collect for listings, write for downloads, read for uploads.
struct FtpSession::Transfer {
    FtpSession *session = nullptr;
    const Writer *write = nullptr;
    const std::function<qint64(char *, qint64)> *read = nullptr;
    QByteArray *collect = nullptr;
};

bool FtpSession::libraryReady()
{
    // A function-local static, so curl_global_init runs once per process; a failure is cached and
    // not tried again.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

FtpSession::FtpSession(Account account, InternetErrorSink *sink, TransferProgress *progress)
    : m_account(std::move(account))
    , m_sink(sink)
    , m_progress(progress)
{
    // If libcurl could not be set up, m_curl stays null and every perform returns InternalError.
    if (libraryReady())
        m_curl = curl_easy_init();

    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(m_account.server);
    url.setPort(m_account.port == 0 ? 21 : m_account.port);
    if (url.isValid() && !url.host().isEmpty())
        m_baseUrl = url.toEncoded();
}

FtpSession::~FtpSession()
{
    if (!m_curl)
        return;
    // Closing says QUIT and waits for the answer: a server that stopped answering must not
    // hold the program for the whole response time-out.
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, QuitTimeoutSeconds);
    // Cleanup closes the cached control connection, which sends QUIT under the short time-out set
    // above.
    curl_easy_cleanup(m_curl);
}

// libcurl calls this for each control-connection line. Returning the full size lets the request go
// on, since a shorter count would abort it.
size_t FtpSession::onReply(char *data, size_t size, size_t count, void *self)
{
    static_cast<FtpSession *>(self)->m_replies.addLine(
        QByteArrayView(data, qsizetype(size * count)));
    return size * count;
}

// m_moved is set before any check, so even a piece that is refused counts as data having moved for
// the retry decision in perform.
size_t FtpSession::onWrite(char *data, size_t size, size_t count, void *transfer)
{
    auto *t = static_cast<Transfer *>(transfer);
    const QByteArrayView piece(data, qsizetype(size * count));
    t->session->m_moved = true;
    if (t->collect) {
        // The limit is checked before appending. Example: with 10 bytes left under
        // MaxListingBytes, a 16-byte piece is refused. Returning 0 makes libcurl fail with a write
        // error, and perform reports the oversize.
        if (t->collect->size() + piece.size() > MaxListingBytes) {
            t->session->m_listingTooLarge = true;
            return 0;
        }
        t->collect->append(piece);
        return size * count;
    }
    // Stays -1 when the server announced no size, and is passed to the writer as it stands.
    curl_off_t announced = -1;
    curl_easy_getinfo(t->session->m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // libcurl hands over at most 16 KiB a call today; the piece limit must not depend on it.
    for (qsizetype at = 0; at < piece.size(); at += PieceSize) {
        // Example: a 70000-byte piece reaches the writer as 30000, 30000 and 10000 bytes. A false
        // return sets m_localFailure, and the write error that follows becomes a LocalWrite
        // failure in perform.
        if (!(*t->write)(piece.sliced(at, std::min(PieceSize, piece.size() - at)),
                         qint64(announced))) {
            t->session->m_localFailure = true;
            return 0;
        }
    }
    return size * count;
}

size_t FtpSession::onRead(char *buffer, size_t size, size_t count, void *transfer)
{
    auto *t = static_cast<Transfer *>(transfer);
    // The request is capped at PieceSize whatever buffer size libcurl offers. A return of 0 tells
    // libcurl that the upload is complete.
    const qint64 max = std::min<qint64>(qint64(size * count), PieceSize);
    const qint64 got = (*t->read)(buffer, max);
    // A negative count, or one larger than was asked for, aborts the upload. The resulting
    // CURLE_ABORTED_BY_CALLBACK is mapped to LocalRead in perform.
    if (got < 0 || got > max) {
        t->session->m_localFailure = true;
        return CURL_READFUNC_ABORT;
    }
    if (got > 0)
        t->session->m_moved = true;
    return size_t(got);
}

// The one place requests run. It runs at most two passes, and configure adds the options for the
// request after the common ones.
std::expected<void, FtpError> FtpSession::perform(const QByteArray &urlPath,
                                                  const std::function<void()> &configure)
{
    if (!m_curl)
        return std::unexpected(
            FtpError::internet(InternetCode::InternalError, QStringLiteral("no libcurl handle")));
    if (m_baseUrl.isEmpty())
        return std::unexpected(FtpError::internet(InternetCode::NameNotResolved,
                                                  QStringLiteral("no usable server name")));
    // Stops a second request started while one runs, for example from a progress callback, with
    // 12110.
    if (m_busy)
        return std::unexpected(FtpError::internet(InternetCode::TransferInProgress));

    // Clears m_busy on every way out of the function, including both passes of the retry loop.
    struct Busy {
        bool &flag;
        ~Busy() { flag = false; }
    } busy{m_busy};
    m_busy = true;

    CancelCheck cancelCheck{m_progress, &m_cancelled};
    for (int attempt = 0;; ++attempt) {
        // Flags and the reply log belong to one pass, so a retry starts from a clean state.
        m_localFailure = false;
        m_cancelled = false;
        m_listingTooLarge = false;
        m_moved = false;
        m_replies.clear();
        // The handle keeps its connection cache across a reset: the control connection stays.
        curl_easy_reset(m_curl);
        // Zeroed so that an empty first byte reliably means libcurl wrote no message.
        char errorText[CURL_ERROR_SIZE] = {};
        const QByteArray url = m_baseUrl + urlPath;
        const QByteArray user = m_account.userName.toUtf8();
        const QByteArray password = m_account.password.toUtf8();
        const QByteArray proxy = m_account.proxy.toUtf8();
        curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
        // The handle accepts ftp only.
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.constData());
        // Never CWD: with absolute paths the server's working folder cannot mislead a request.
        curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        // "-" makes libcurl use active mode on a local address of its own choice; left unset,
        // libcurl uses passive mode.
        if (!m_account.passive)
            curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, useSsl(m_account.encryption));
        // curl_easy_reset cleared these options too, so the trust settings and the certificate
        // watch are applied again on every pass.
        m_account.trust.applyTo(m_curl);
        m_certificate.watch(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
        curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, ResponseTimeoutSeconds);
        // Both values are clamped to at least 1, since a 0 would switch off libcurl's low-speed
        // check. Example: a minimumBytesPerSecond of 0 becomes 1 byte a second.
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT,
                         long(std::max<qint64>(1, m_account.minimumBytesPerSecond)));
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(std::max(1, m_account.slowSeconds)));
        // Without this, libcurl never calls onProgress, and cancelling would have no effect.
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &cancelCheck);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &FtpSession::onReply);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, errorText);
        // Through a proxy the FTP commands must reach the server as they are: tunnel.
        curl_easy_setopt(m_curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (m_account.useProxy)
            curl_easy_setopt(m_curl, CURLOPT_PROXY, proxy.constData());
        // The second pass must not reuse the cached connection that just failed.
        if (attempt > 0)
            curl_easy_setopt(m_curl, CURLOPT_FRESH_CONNECT, 1L);
        // Runs last, so the request's own options (NOBODY, QUOTE, callbacks, upload) come on top
        // of the common ones.
        configure();

        const CURLcode rc = curl_easy_perform(m_curl);
        // The buffer is a local of this pass; curl must not keep pointing at it.
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, static_cast<char *>(nullptr));
        if (rc == CURLE_OK)
            return {};

        // 0 means the pass reused the cached connection; more means it connected, and so logged
        // in, anew.
        long connectsMade = 0;
        curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &connectsMade);
        const QList<FtpReply> &replies = m_replies.replies();
        // A cancel takes precedence over every other outcome of the pass.
        if (m_cancelled)
            return std::unexpected(FtpError::internet(InternetCode::OperationCancelled,
                                                      QStringLiteral("cancelled by the user")));
        if (m_listingTooLarge)
            return std::unexpected(FtpError::internet(
                InternetCode::InternalError,
                QStringLiteral("the listing is larger than %1 bytes").arg(MaxListingBytes)));
        // A kept connection the server has closed in the meantime (its idle timeout) answers
        // the first command with 421 or not at all. Nothing was done yet: do it once more on
        // a new connection.
        if (attempt == 0 && connectsMade == 0 && !m_moved && !m_localFailure &&
            (replies.isEmpty() || replies.first().code == 421))
            continue;

        // The failure text is libcurl's name for the code, followed by the error buffer's message
        // when there is one.
        QString detail = QString::fromUtf8(curl_easy_strerror(rc));
        // Active mode can leave noise in the buffer even on success: it is read on failure only.
        if (errorText[0] != '\0')
            detail += QStringLiteral(": ") + QString::fromUtf8(errorText);
        FtpError error =
            mapCurlFailure(rc, replies, connectsMade > 0, detail, m_certificate.notes());
        // A time-out after data moved comes from the low-speed limit, not from the connect or
        // response time-outs. With the defaults the text reads "slower than 256 bytes a second for
        // 60 seconds".
        if (rc == CURLE_OPERATION_TIMEDOUT && m_moved)
            error.detail = QStringLiteral("slower than %1 bytes a second for %2 seconds")
                               .arg(m_account.minimumBytesPerSecond)
                               .arg(m_account.slowSeconds);
        // The mapped code is kept and only the kind changes: a read abort or read error means the
        // local source, anything else means the local target.
        if (m_localFailure)
            error.kind = rc == CURLE_ABORTED_BY_CALLBACK || rc == CURLE_READ_ERROR
                             ? FtpError::Kind::LocalRead
                             : FtpError::Kind::LocalWrite;
        return std::unexpected(error);
    }
}

std::expected<void, FtpError> FtpSession::login()
{
    // NOBODY on "/" connects, logs in and sends PWD without opening a data connection.
    SList quote;
    quote.append(QStringLiteral("PWD"));
    auto done = perform("/", [&] {
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
    });
    if (!done)
        return done;

    m_currentDirectory = QStringLiteral("/");
    const QList<FtpReply> &replies = m_replies.replies();
    // Searches from the back, so the last 257 reply wins. A home that is missing or not absolute
    // leaves the folder at "/".
    const auto pwd = std::find_if(replies.rbegin(), replies.rend(),
                                  [](const FtpReply &r) { return r.code == 257; });
    if (pwd != replies.rend()) {
        const QString home = quotedPath(pwd->text);
        if (home.startsWith(u'/'))
            m_currentDirectory = RemotePath::resolve(QStringLiteral("/"), home);
    }
    return {};
}

bool FtpSession::setCurrentDirectory(const QString &path)
{
    // A target equal to the current folder succeeds without a request.
    const QString target = RemotePath::resolve(m_currentDirectory, path);
    if (target == m_currentDirectory)
        return true;
    if (!RemotePath::isSafe(target))
        return false;

    // MLST is tried first. An answer of nullopt marks it unknown, and this and every later call
    // use CWD instead.
    if (!m_noMlst) {
        const std::optional<bool> isFolder = folderByMlst(target);
        if (isFolder) {
            if (*isFolder)
                m_currentDirectory = target;
            return *isFolder;
        }
        m_noMlst = true; // asked once; not again on this session
    }
    // CWD fails on a missing folder and on a file. The server's own working folder moving
    // along does no harm: every request names absolute paths.
    SList quote;
    // The "*" prefix makes libcurl carry on when the command is refused. So perform can succeed on
    // a missing folder, and the replies decide instead.
    quote.append(QStringLiteral("*CWD ") + target);
    const auto done = perform("/", [&] {
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
    });
    const QList<FtpReply> &replies = m_replies.replies();
    // Success needs both a 250 reply and no reply of 400 or above, login replies included.
    const bool confirmed =
        done && std::ranges::any_of(replies, [](const FtpReply &r) { return r.code == 250; }) &&
        std::ranges::none_of(replies, [](const FtpReply &r) { return r.code >= 400; });
    if (confirmed)
        m_currentDirectory = target;
    return confirmed;
}

std::optional<bool> FtpSession::folderByMlst(const QString &target)
{
    // MLST asks about one path without moving the server's working folder. "*": a refusal
    // is an answer here, not a reason to close the connection.
    SList quote;
    quote.append(QStringLiteral("*MLST ") + target);
    const auto done = perform("/", [&] {
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
    });
    // A failed request counts as "not a folder", and MLST is still assumed to be known.
    if (!done)
        return false;
    // Replies are read in order and the first one that decides wins. A 250 reply without "type="
    // does not decide, and the loop goes on.
    for (const FtpReply &reply : m_replies.replies()) {
        // cdir is the fact MLST gives for the folder that was asked about; both it and dir count
        // as a folder.
        if (reply.code == 250 && reply.text.contains(QStringLiteral("type="), Qt::CaseInsensitive))
            return reply.text.contains(QStringLiteral("type=dir"), Qt::CaseInsensitive) ||
                   reply.text.contains(QStringLiteral("type=cdir"), Qt::CaseInsensitive);
        // 500/502: the command is unknown here; anything else refused the path.
        if (reply.code == 500 || reply.code == 502)
            return std::nullopt;
        if (reply.code >= 400)
            return false;
    }
    // No reply decided, so the server is treated as lacking MLST.
    return std::nullopt;
}

std::expected<QList<RemoteEntry>, FtpError> FtpSession::listWith(const QString &absolutePath,
                                                                 bool mlsd)
{
    QByteArray data;
    // Only collect is set, so onWrite gathers the whole listing in memory under the
    // MaxListingBytes cap.
    Transfer transfer{this, nullptr, nullptr, &data};
    const auto done = perform(RemotePath::urlPath(absolutePath, true), [&] {
        if (mlsd)
            curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpSession::onWrite);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &transfer);
    });
    if (!done)
        return std::unexpected(done.error());
    // Today's date and the account's listing zone are passed along for the parser to interpret the
    // entry times.
    return ListingParser::parse(data, mlsd, QDate::currentDate(), m_account.listingZone);
}

std::expected<QList<RemoteEntry>, FtpError> FtpSession::list(const QString &absolutePath)
{
    // An unsafe path is refused before any request is made.
    if (!RemotePath::isSafe(absolutePath))
        return std::unexpected(FtpError::internet(InternetCode::InvalidName));
    if (!m_useList) {
        auto entries = listWith(absolutePath, true);
        const FtpError *error = entries ? nullptr : &entries.error();
        // 500/502: the server does not know MLSD; fall back to LIST from now on.
        if (!error || error->kind != FtpError::Kind::Internet ||
            (error->replyCode != 500 && error->replyCode != 502))
            return entries;
        m_useList = true;
    }
    return listWith(absolutePath, false);
}

std::expected<void, FtpError> FtpSession::command(const QStringList &commands)
{
    SList quote;
    for (const QString &command : commands) {
        // Every command is checked before any is sent, so one unsafe command sends nothing at all.
        if (!RemotePath::isSafe(command))
            return std::unexpected(FtpError::internet(InternetCode::InvalidName));
        quote.append(command);
    }
    // Without a "*" prefix, a refused command stops the commands after it and fails the request.
    return perform("/", [&] {
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
    });
}

std::expected<void, FtpError> FtpSession::download(const QString &path, bool ascii,
                                                   const Writer &write)
{
    if (!RemotePath::isSafe(path))
        return std::unexpected(FtpError::internet(InternetCode::InvalidName));
    Transfer transfer{this, &write, nullptr, nullptr};
    // A relative path is resolved against the session's own folder, not the server's working
    // folder.
    const QString absolutePath = RemotePath::resolve(m_currentDirectory, path);
    return perform(RemotePath::urlPath(absolutePath, false), [&] {
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpSession::onWrite);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &transfer);
        // ASCII mode selects an FTP text transfer, with 0 selecting binary.
        curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    });
}

std::expected<void, FtpError> FtpSession::upload(const QString &path, bool ascii, qint64 size,
                                                 const std::function<qint64(char *, qint64)> &read)
{
    if (!RemotePath::isSafe(path))
        return std::unexpected(FtpError::internet(InternetCode::InvalidName));
    Transfer transfer{this, nullptr, &read, nullptr};
    const QString absolutePath = RemotePath::resolve(m_currentDirectory, path);
    return perform(RemotePath::urlPath(absolutePath, false), [&] {
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &FtpSession::onRead);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &transfer);
        // Tells libcurl how many bytes the upload will send.
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
        curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    });
}
