#pragma once

#include "ftperror.h"

#include <QString>
#include <expected>
#include <memory>

class FtpSession;

// One entry of a remote folder, and the transfers of its content. Entries come from a
// listing (CFTP::ChangeDirectory) or are made by the caller, who then sets Path, Name and
// hSession. Failures are reported through the session's error sink and returned.
class CFile final {
public:
    enum class TransferMode { Ascii = 1, Binary = 2 };

    static constexpr quint32 DirectoryAttribute = 16;
    static constexpr quint32 NormalAttribute = 128;

    std::weak_ptr<FtpSession> hSession() const { return m_session; }
    void setHSession(std::weak_ptr<FtpSession> session) { m_session = std::move(session); }

    // Remote folder of the entry as listed, e.g. /lorvane.
    QString Path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    quint32 FileAttributes() const { return m_attributes; }
    void setFileAttributes(quint32 attributes) { m_attributes = attributes; }
    // Times as "dd/mm/yyyy hh:nn:ss" in local time; empty when the server gave none.
    QString CreationTime() const { return m_creationTime; }
    void setCreationTime(const QString &time) { m_creationTime = time; }
    QString LastAccessTime() const { return m_lastAccessTime; }
    void setLastAccessTime(const QString &time) { m_lastAccessTime = time; }
    QString LastCreationTime() const { return m_lastCreationTime; }
    void setLastCreationTime(const QString &time) { m_lastCreationTime = time; }
    QString LastWriteTime() const { return m_lastWriteTime; }
    void setLastWriteTime(const QString &time) { m_lastWriteTime = time; }
    // Size in bytes from the listing; -1 when not known (an entry the caller made).
    qint64 FileSize() const { return m_fileSize; }
    void setFileSize(qint64 size) { m_fileSize = size; }
    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // FTP servers have no short names: empty unless the caller sets one.
    QString DOSName() const { return m_dosName; }
    void setDOSName(const QString &name) { m_dosName = name; }

    // Exactly the directory attribute: a folder with any other bit counts as a file.
    bool IsDirectory() const { return m_attributes == DirectoryAttribute; }
    // Path, "/" unless Path ends with one, Name. Relative to the session's folder unless
    // Path is absolute.
    QString remotePath() const;

    // Downloads into a new local file; an existing one is an error (80), left as it is.
    // No progress.
    std::expected<void, FtpError> DownLoad(const QString &stFileNameOut, TransferMode mode) const;
    // Uploads without progress and without telling the user about a failure.
    std::expected<void, FtpError> Upload(const QString &stFileNameIn, TransferMode mode) const;
    // Downloads in pieces of at most 30000 bytes with progress, into a temporary file beside
    // stFileNameOut that replaces it only when the whole file has arrived: a binary
    // download whose size differs from the listed one fails (12030), and a failed download
    // leaves an earlier local file untouched.
    std::expected<void, FtpError> DownLoadBuf(const QString &stFileNameOut,
                                              TransferMode mode) const;
    // Uploads in pieces of at most 30000 bytes with progress. Any failure ends the upload.
    std::expected<void, FtpError> UploadBuf(const QString &stFileNameIn, TransferMode mode) const;

private:
    std::weak_ptr<FtpSession> m_session;
    QString m_path;
    quint32 m_attributes = 0;
    QString m_creationTime;
    QString m_lastAccessTime;
    QString m_lastCreationTime;
    QString m_lastWriteTime;
    qint64 m_fileSize = -1;
    QString m_name;
    QString m_dosName;
};
