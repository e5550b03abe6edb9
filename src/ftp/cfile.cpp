#include "cfile.h"

#include "ftpsession.h"
#include "remotepath.h"
#include "showinterneterror.h"
#include "transferprogress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {

struct Request {
    std::shared_ptr<FtpSession> session; // held so a drop during the call cannot free it
    QString remotePath;
    QString localPath;
    bool ascii = false;
    qint64 listedSize = -1;
    bool withProgress = false;
    bool tellUser = true;
};

// Reports the failure (unless told not to) and hands it back. The window may drop the
// session from the report and destroy the entry this call started from: nothing but
// locals is used after it.
std::unexpected<FtpError> fail(const Request &request, FtpError error)
{
    if (request.tellUser)
        ShowInternetError(error, request.session ? request.session->errorSink() : nullptr);
    return std::unexpected(std::move(error));
}

// osError: errno of the failing call when known. Qt's own text for some failures (a full
// disk among them) is only "Unknown error", so the system's words are kept instead.
FtpError localError(FtpError::Kind kind, const QFileDevice &file, const QString &path,
                    int osError = 0)
{
    FtpError error;
    error.kind = kind;
    error.code = quint32(file.error());
    error.detail =
        osError != 0 ? QString::fromLocal8Bit(std::strerror(osError)) : file.errorString();
    error.localPath = path;
    return error;
}

double seconds(const QElapsedTimer &clock)
{
    return double(clock.elapsed()) / 1000.0;
}

std::expected<void, FtpError> receive(const Request &request)
{
    if (!request.session)
        return fail(request, FtpError::internet(InternetCode::InvalidHandle,
                                                QStringLiteral("not logged in")));

    // The data goes to a temporary file beside the target, which takes the target's place
    // only when the whole file is there.
    // Unbuffered: a write that fails does so at once, with its errno still at hand.
    QSaveFile out(request.localPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(request, localError(FtpError::Kind::LocalWrite, out, request.localPath, errno));

    TransferProgress *progress = request.withProgress ? request.session->progress() : nullptr;
    QElapsedTimer clock;
    clock.start();
    qint64 received = 0;
    qint64 total = request.listedSize;
    int writeErrno = 0;
    const auto write = [&](QByteArrayView piece, qint64 announced) {
        errno = 0;
        if (out.write(piece.data(), piece.size()) != piece.size()) {
            writeErrno = errno;
            return false;
        }
        received += piece.size();
        if (total < 0)
            total = announced;
        if (progress)
            progress->RefreshSize(received, std::max(total, received), seconds(clock));
        return true;
    };
    const auto done = request.session->download(request.remotePath, request.ascii, write);
    if (!done) {
        FtpError error = done.error();
        if (error.kind == FtpError::Kind::LocalWrite)
            error = localError(FtpError::Kind::LocalWrite, out, request.localPath, writeErrno);
        out.cancelWriting();
        return fail(request, error);
    }
    // Line ends change in text mode, so only a binary copy can be held to the listed size.
    if (!request.ascii && request.listedSize >= 0 && received != request.listedSize) {
        out.cancelWriting();
        return fail(
            request,
            FtpError::internet(
                InternetCode::ConnectionAborted,
                QStringLiteral("received %1 of %2 bytes").arg(received).arg(request.listedSize)));
    }
    errno = 0;
    if (!out.commit())
        return fail(request, localError(FtpError::Kind::LocalWrite, out, request.localPath, errno));
    if (progress)
        progress->RefreshSize(received, received, seconds(clock));
    return {};
}

std::expected<void, FtpError> send(const Request &request)
{
    if (!request.session)
        return fail(request, FtpError::internet(InternetCode::InvalidHandle,
                                                QStringLiteral("not logged in")));

    // The local file is opened first, so a missing one never truncates the remote file.
    QFile in(request.localPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(request, localError(FtpError::Kind::LocalRead, in, request.localPath));

    TransferProgress *progress = request.withProgress ? request.session->progress() : nullptr;
    QElapsedTimer clock;
    clock.start();
    const qint64 total = in.size();
    qint64 sent = 0;
    const auto read = [&](char *buffer, qint64 max) -> qint64 {
        const qint64 wanted = std::min(max, total - sent);
        if (wanted <= 0)
            return 0;
        const qint64 got = in.read(buffer, wanted);
        if (got <= 0)
            return -1; // read error, or the file shrank under us
        sent += got;
        if (progress)
            progress->RefreshSize(sent, total, seconds(clock));
        return got;
    };
    const auto done = request.session->upload(request.remotePath, request.ascii, total, read);
    if (!done) {
        FtpError error = done.error();
        if (error.kind == FtpError::Kind::LocalRead) {
            error = localError(FtpError::Kind::LocalRead, in, request.localPath);
            if (in.error() == QFileDevice::NoError)
                error.detail = QStringLiteral("the file changed while it was being sent");
        }
        return fail(request, error);
    }
    if (progress)
        progress->RefreshSize(total, total, seconds(clock));
    return {};
}

} // namespace

QString CFile::remotePath() const
{
    return RemotePath::join(m_path, m_name);
}

std::expected<void, FtpError> CFile::DownLoad(const QString &stFileNameOut, TransferMode mode) const
{
    const Request request{.session = m_session.lock(),
                          .remotePath = remotePath(),
                          .localPath = stFileNameOut,
                          .ascii = mode == TransferMode::Ascii,
                          .listedSize = m_fileSize,
                          .withProgress = false,
                          .tellUser = true};
    if (QFileInfo::exists(stFileNameOut))
        return fail(request, FtpError::internet(InternetCode::FileExists, stFileNameOut));
    return receive(request);
}

std::expected<void, FtpError> CFile::Upload(const QString &stFileNameIn, TransferMode mode) const
{
    return send({.session = m_session.lock(),
                 .remotePath = remotePath(),
                 .localPath = stFileNameIn,
                 .ascii = mode == TransferMode::Ascii,
                 .listedSize = -1,
                 .withProgress = false,
                 .tellUser = false});
}

std::expected<void, FtpError> CFile::DownLoadBuf(const QString &stFileNameOut,
                                                 TransferMode mode) const
{
    return receive({.session = m_session.lock(),
                    .remotePath = remotePath(),
                    .localPath = stFileNameOut,
                    .ascii = mode == TransferMode::Ascii,
                    .listedSize = m_fileSize,
                    .withProgress = true,
                    .tellUser = true});
}

std::expected<void, FtpError> CFile::UploadBuf(const QString &stFileNameIn, TransferMode mode) const
{
    return send({.session = m_session.lock(),
                 .remotePath = remotePath(),
                 .localPath = stFileNameIn,
                 .ascii = mode == TransferMode::Ascii,
                 .listedSize = -1,
                 .withProgress = true,
                 .tellUser = true});
}
