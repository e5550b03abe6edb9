/*
 * Keeps the listed entries in one list and their case-folded keys in a second list of the same
 * length, so slot i of one always belongs to slot i of the other; Add, removeAt and Clear change
 * both together. The public overloads take 1-based positions and convert them to 0-based slots,
 * and key lookups go through position. Removing first sends a delete on the shared session and
 * drops the entry only when the server accepts it.
 */
#include "cfiles.h"

#include "ftpsession.h"
#include "remotepath.h"

namespace {

QString folded(const QString &key)
{
    return key.toCaseFolded();
}

} // namespace

bool CFiles::Add(const CFile &objNewMember, const QString &sKey)
{
    if (!sKey.isEmpty() && position(sKey) >= 0)
        return false;
    m_entries.append(objNewMember);
    m_keys.append(sKey.isEmpty() ? QString() : folded(sKey));
    return true;
}

qsizetype CFiles::position(const QString &key) const
{
    // An empty key never matches, so entries added without a key are stored with an empty key yet
    // stay reachable only by position, and any number of them can coexist.
    if (key.isEmpty())
        return -1;
    return m_keys.indexOf(folded(key));
}

std::optional<CFile> CFiles::Item(qsizetype index) const
{
    // With three entries, positions 1 to 3 map to slots 0 to 2; 0 and 4 give nullopt.
    if (index < 1 || index > m_entries.size())
        return std::nullopt;
    return m_entries.at(index - 1);
}

std::optional<CFile> CFiles::Item(const QString &key) const
{
    const qsizetype at = position(key);
    if (at < 0)
        return std::nullopt;
    return m_entries.at(at);
}

std::expected<void, FtpError> CFiles::Remove(qsizetype index)
{
    if (index < 1 || index > m_entries.size())
        return std::unexpected(FtpError::internet(InternetCode::NotFound));
    return removeAt(index - 1);
}

std::expected<void, FtpError> CFiles::Remove(const QString &key)
{
    const qsizetype at = position(key);
    if (at < 0)
        return std::unexpected(FtpError::internet(InternetCode::NotFound));
    return removeAt(at);
}

std::expected<void, FtpError> CFiles::removeAt(qsizetype at)
{
    const std::shared_ptr<FtpSession> session = m_session.lock();
    if (!session)
        return std::unexpected(FtpError::internet(InternetCode::InvalidHandle));
    const CFile &entry = m_entries.at(at);
    // The entry's path is resolved against the session's current folder, so an entry with a
    // relative Path may point elsewhere after the session has moved.
    const QString path = RemotePath::resolve(session->currentDirectory(), entry.remotePath());
    const QString verb = entry.IsDirectory() ? QStringLiteral("RMD ") : QStringLiteral("DELE ");
    auto done = session->command({verb + path});
    if (!done)
        return done;
    // Reached only after the server accepted the command, so on failure the collection is
    // unchanged.
    m_entries.removeAt(at);
    m_keys.removeAt(at);
    return {};
}

void CFiles::Clear()
{
    while (!m_entries.isEmpty()) {
        m_entries.removeLast();
        m_keys.removeLast();
    }
}
