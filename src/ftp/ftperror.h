#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// Error codes of the FTP layer. They are the platform codes the transfer messages are
// keyed on, so every failure, whatever library met it, ends up as one of these.
namespace InternetCode {
inline constexpr std::uint32_t NoError = 0;
inline constexpr std::uint32_t NotFound = 2;      // no such entry: silent
inline constexpr std::uint32_t InvalidHandle = 6; // no session: silent
inline constexpr std::uint32_t NoMoreFiles = 18;  // empty listing: silent
inline constexpr std::uint32_t FileExists = 80;   // local target already there
inline constexpr std::uint32_t InvalidName = 123; // name the server must never see
inline constexpr std::uint32_t Timeout = 12002;
inline constexpr std::uint32_t ExtendedError = 12003; // the server answered with an error
inline constexpr std::uint32_t InternalError = 12004;
inline constexpr std::uint32_t NameNotResolved = 12007;
inline constexpr std::uint32_t IncorrectUserName = 12013;
inline constexpr std::uint32_t IncorrectPassword = 12014;
inline constexpr std::uint32_t LoginFailure = 12015;
inline constexpr std::uint32_t OperationCancelled = 12017; // the user stopped it: silent
inline constexpr std::uint32_t CannotConnect = 12029;
inline constexpr std::uint32_t CertificateDateInvalid = 12037;      // expired or not yet valid
inline constexpr std::uint32_t CertificateNameInvalid = 12038;      // issued to another name
inline constexpr std::uint32_t CertificateAuthorityInvalid = 12045; // untrusted, or pin mismatch
inline constexpr std::uint32_t ConnectionAborted = 12030;
inline constexpr std::uint32_t ConnectionReset = 12031;
inline constexpr std::uint32_t TransferInProgress = 12110;
} // namespace InternetCode

// The server's certificate as the TLS handshake showed it; empty when none was seen.
struct ServerCertificate {
    QString subject; // the names it was issued to, one line
    QString issuer;  // who issued it, one line
    QDateTime validFrom;
    QDateTime validUntil;
    int verifyError = 0; // the first failed check of the chain (an X509_V_ERR value), 0 none

    bool seen() const { return !issuer.isEmpty(); }
};

// Why a secured connection was refused before the login was sent.
enum class TlsFault {
    None,
    UntrustedAuthority, // no trusted authority issued the certificate
    WrongName,          // the certificate is for another name than the server's
    Expired,
    NotYetValid,
    PinMismatch, // the key is not one of pinned_key's
    Unavailable, // TLS was required and the server does not offer it
};

// A failed FTP operation. Internet failures carry one of the codes above and, when the
// server said something, its last reply; local failures are about the file on this machine.
struct FtpError {
    enum class Kind { Internet, LocalRead, LocalWrite };

    Kind kind = Kind::Internet;
    std::uint32_t code = InternetCode::NoError; // for local failures: QFileDevice::FileError
    int replyCode = 0;                          // last FTP reply code, 0 when none arrived
    QString replyText;                          // that reply without its code
    QString detail;                             // what the library or file system said
    QString localPath;                          // the local file of a local failure
    TlsFault tlsFault = TlsFault::None;
    ServerCertificate certificate; // when the failure is about it

    static FtpError internet(std::uint32_t code, QString detail = {})
    {
        FtpError error;
        error.code = code;
        error.detail = std::move(detail);
        return error;
    }
};
