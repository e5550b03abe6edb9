/*
 * Wraps one shared FtpSession, adding the stored login settings, the listing of the current
 * folder, and delivery of errors to the user. Login builds a fresh session from the stored
 * settings, and ChangeDirectory moves it, lists the folder and turns each entry into a CFile in
 * Files. The file operations send raw FTP commands whose paths are resolved against the current
 * folder. Paths that may show an error copy the sink pointer first and call ShowInternetError
 * last, because the sink may destroy this object.
 */
#include "cftp.h"

#include "ftpsession.h"
#include "remotepath.h"
#include "showinterneterror.h"

namespace {

QString listingTime(const QDateTime &time)
{
    // Months are MM and minutes mm; an invalid time, which the server did not send, becomes an
    // empty string.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                          : QString();
}

CFile entryFor(const RemoteEntry &remote, const QString &folder,
               const std::shared_ptr<FtpSession> &session)
{
    CFile entry;
    entry.setHSession(session);
    entry.setPath(folder);
    entry.setName(remote.name);
    // Only these two values are ever set, so CFile::IsDirectory's test for exactly the directory
    // attribute holds for listed entries.
    entry.setFileAttributes(remote.isDirectory ? CFile::DirectoryAttribute
                                               : CFile::NormalAttribute);
    entry.setFileSize(remote.size);
    entry.setLastWriteTime(listingTime(remote.modified));
    entry.setCreationTime(listingTime(remote.created));
    return entry;
}

} // namespace

CFTP::CFTP()
    : m_connected(FtpSession::libraryReady())
{}

CFTP::~CFTP() = default;

void CFTP::setErrorSink(InternetErrorSink *sink)
{
    m_sink = sink;
    // A running session gets the new sink at once; a later Login passes m_sink to its new session.
    if (m_session)
        m_session->setErrorSink(sink);
}

void CFTP::setProgress(TransferProgress *progress)
{
    m_progress = progress;
    if (m_session)
        m_session->setProgress(progress);
}

void CFTP::setMinimumRate(qint64 bytesPerSecond, int seconds)
{
    // Only stored: the values reach a session through the Account built at the next Login.
    m_minimumBytesPerSecond = bytesPerSecond;
    m_slowSeconds = seconds;
}

void CFTP::setEntryFound(std::function<void(const QString &, bool &)> handler)
{
    m_entryFound = std::move(handler);
}

void CFTP::setListingComplete(std::function<void()> handler)
{
    m_listingComplete = std::move(handler);
}

std::expected<void, FtpError> CFTP::Login(const QString &stServer, const QString &stUserName,
                                          const QString &stPassWord, const QString &stInitialDir)
{
    if (!stServer.isEmpty())
        m_server = stServer;
    if (!stUserName.isEmpty())
        m_userName = stUserName;
    if (!stPassWord.isEmpty())
        m_password = stPassWord;
    QString initialDir = stInitialDir;
    if (initialDir.isEmpty())
        initialDir = m_session ? m_session->currentDirectory() : QStringLiteral("\\");

    // A new login is a new connection; the old one closes once nothing uses it.
    m_session.reset();
    // Detached before the new login, so if it fails Files has no session and its Remove reports an
    // invalid handle.
    m_files.setHSession({});
    auto session = std::make_shared<FtpSession>(
        FtpSession::Account{m_server, m_port, m_userName, m_password, m_passive, m_useProxy,
                            m_proxy, m_minimumBytesPerSecond, m_slowSeconds, m_listingZone,
                            m_encryption, m_trust},
        m_sink, m_progress);
    if (auto done = session->login(); !done) {
        // Last: the sink may drop the session and destroy this object.
        InternetErrorSink *sink = m_sink;
        const FtpError error = done.error();
        ShowInternetError(error, sink);
        return std::unexpected(error);
    }
    session->setCurrentDirectory(initialDir);
    m_session = session;
    m_files.setHSession(session);
    return {};
}

QString CFTP::CurrentDirectory() const
{
    return m_session ? m_session->currentDirectory() : QString();
}

std::expected<void, FtpError> CFTP::ChangeDirectory(const QString &stDir)
{
    QString dir = stDir;
    if (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);

    // Emptied before anything can fail, so a failed listing leaves Files empty.
    m_files.Clear();
    // Held for the whole call, so a session dropped from a callback stays valid until we
    // are done with it.
    const std::shared_ptr<FtpSession> session = m_session;
    InternetErrorSink *sink = m_sink;
    // Captures the copied sink, not this, because ShowInternetError may destroy this object.
    const auto fail = [sink](const FtpError &error) {
        ShowInternetError(error, sink); // last: it may destroy this object
        return std::unexpected(error);
    };
    if (!session)
        return fail(
            FtpError::internet(InternetCode::InvalidHandle, QStringLiteral("not logged in")));
    m_files.setHSession(session);

    const QString before = session->currentDirectory();
    session->setCurrentDirectory(dir);
    auto entries = session->list(session->currentDirectory());
    // A folder that cannot be listed although it was accepted (a server that cannot confirm
    // folders): stay where the session was, and list that.
    if (!entries && entries.error().code == InternetCode::ExtendedError &&
        session->currentDirectory() != before) {
        session->setCurrentDirectory(before);
        entries = session->list(before);
    }
    if (!entries)
        return fail(entries.error());
    if (entries->isEmpty())
        return fail(FtpError::internet(InternetCode::NoMoreFiles));

    // Read after the possible fallback, so entries record the folder that was actually listed.
    const QString folder = session->currentDirectory();
    for (const RemoteEntry &remote : std::as_const(*entries)) {
        // Dot names are left out of Files, yet the handler below still sees them and may cancel on
        // them.
        if (!remote.name.startsWith(u'.')) {
            const CFile entry = entryFor(remote, folder, session);
            // Two names that differ only in case: the first keeps the key, both are kept.
            if (!m_files.Add(entry, remote.name))
                m_files.Add(entry);
        }
        bool cancel = false;
        if (m_entryFound)
            m_entryFound(remote.name, cancel);
        // Entries kept so far stay in Files, and the completion handler is still raised.
        if (cancel)
            break;
    }
    if (m_listingComplete)
        m_listingComplete();
    return {};
}

std::expected<void, FtpError> CFTP::Refresh()
{
    // Without a session this lists an empty path and fails with an invalid handle.
    return ChangeDirectory(CurrentDirectory());
}

std::expected<void, FtpError> CFTP::command(const QStringList &verbs, const QStringList &paths)
{
    if (!m_session)
        return std::unexpected(FtpError::internet(InternetCode::InvalidHandle));
    // Held in a local copy so the session stays alive for the whole command.
    const std::shared_ptr<FtpSession> session = m_session;
    QStringList commands;
    // Each verb is paired with the path at the same index, and all are sent in one call;
    // RenameFile relies on this to send RNFR and RNTO back to back.
    for (qsizetype i = 0; i < verbs.size(); ++i)
        commands.append(verbs.at(i) + u' ' +
                        RemotePath::resolve(session->currentDirectory(), paths.at(i)));
    return session->command(commands);
}

std::expected<void, FtpError> CFTP::CreateDirectory(const QString &stDir)
{
    return command({QStringLiteral("MKD")}, {stDir});
}

std::expected<void, FtpError> CFTP::DeleteFile(const QString &fname)
{
    return command({QStringLiteral("DELE")}, {fname});
}

std::expected<void, FtpError> CFTP::RemoveDirectory(const QString &dirname)
{
    return command({QStringLiteral("RMD")}, {dirname});
}

std::expected<void, FtpError> CFTP::RenameFile(const QString &oldname, const QString &newname)
{
    return command({QStringLiteral("RNFR"), QStringLiteral("RNTO")}, {oldname, newname});
}
