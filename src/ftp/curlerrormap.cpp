#include "curlerrormap.h"

#include <algorithm>
#include <curl/curl.h>
#include <openssl/x509_vfy.h>

// The one place where libcurl's failures become the codes the user's messages are keyed
// on. First matching row wins:
//
//   libcurl result                         condition                               code
//   -------------------------------------  --------------------------------------  -----
//   COULDNT_RESOLVE_HOST, _PROXY                                                    12007
//   PEER_FAILED_VERIFICATION,              a certificate of the chain has expired  12037
//   SSL_CONNECT_ERROR                      or is not valid yet
//                                          any other failed check of the chain     12045
//   PEER_FAILED_VERIFICATION               the chain passed (so the name failed)   12038
//   SSL_PINNEDPUBKEYNOTMATCH               the key is none of pinned_key's         12045
//   USE_SSL_FAILED                         TLS required, the server lacks it       12004
//   any                                    new connection, 421 before login        12015
//                                          completed (greeting, USER or PASS)
//   LOGIN_DENIED                           530 before any 331/332 (USER refused)   12013
//   LOGIN_DENIED                           530 after 331/332 (PASS refused)        12014
//   COULDNT_CONNECT                        no answer yet from the server           12029
//   COULDNT_CONNECT                        control connection was up (data port)   12030
//   OPERATION_TIMEDOUT                     no answer yet from the server           12029
//   OPERATION_TIMEDOUT, FTP_ACCEPT_TIMEOUT otherwise                               12002
//   PARTIAL_FILE, GOT_NOTHING,             connection cut during a request         12030
//   FTP_ACCEPT_FAILED, WEIRD_SERVER_REPLY
//   SEND_ERROR, RECV_ERROR                 connection reset                        12031
//   any                                    the server's last answer is 4xx/5xx     12003
//   WRITE_ERROR                            the local file could not be written     local
//   anything else                                                                  12004
//
// Failures found by the layer itself: no session 6 (silent), empty listing 18 (silent),
// local target exists 80, name with CR/LF/NUL 123, size different from the listing 12030,
// another request still running on the session 12110, stopped through the progress
// callback's CancelRequested 12017 (silent), a listing past its size cap 12004. A request
// below the minimum rate for the set time is curl's OPERATION_TIMEDOUT, so 12002. A kept
// connection that the server closed while idle is opened again once before anything is
// reported (ftpsession.cpp). A certificate failure carries what the handshake showed of
// the certificate, for the line that names it (failurenote.cpp).
namespace {

TlsFault tlsFault(int curlCode, int verifyError)
{
    switch (curlCode) {
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return TlsFault::PinMismatch;
    case CURLE_USE_SSL_FAILED:
        return TlsFault::Unavailable;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        break;
    default:
        return TlsFault::None;
    }
    switch (verifyError) {
    case X509_V_OK:
        // libcurl checks the name itself, once the chain has passed.
        return curlCode == CURLE_PEER_FAILED_VERIFICATION ? TlsFault::WrongName : TlsFault::None;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return TlsFault::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return TlsFault::NotYetValid;
    default:
        return TlsFault::UntrustedAuthority;
    }
}

std::uint32_t tlsFaultCode(TlsFault fault)
{
    switch (fault) {
    case TlsFault::Expired:
    case TlsFault::NotYetValid:
        return InternetCode::CertificateDateInvalid;
    case TlsFault::WrongName:
        return InternetCode::CertificateNameInvalid;
    case TlsFault::UntrustedAuthority:
    case TlsFault::PinMismatch:
        return InternetCode::CertificateAuthorityInvalid;
    case TlsFault::Unavailable:
    case TlsFault::None:
        break;
    }
    return InternetCode::InternalError;
}

} // namespace

FtpError mapCurlFailure(int curlCode, const QList<FtpReply> &replies, bool newConnection,
                        const QString &detail, const ServerCertificate &certificate)
{
    using namespace InternetCode;
    FtpError error;
    error.detail = detail;
    if (!replies.isEmpty()) {
        error.replyCode = replies.last().code;
        error.replyText = replies.last().text;
    }
    if (const TlsFault fault = tlsFault(curlCode, certificate.verifyError);
        fault != TlsFault::None) {
        error.tlsFault = fault;
        error.certificate = certificate;
        error.code = tlsFaultCode(fault);
        return error;
    }

    const auto codeIs = [&](int code) {
        return std::any_of(replies.begin(), replies.end(),
                           [code](const FtpReply &r) { return r.code == code; });
    };
    // Only a request that opened its connection went through greeting and login.
    bool tooManyUsers = false;
    for (const FtpReply &reply : replies) {
        if (!newConnection || reply.code == 230)
            break;
        if (reply.code == 421)
            tooManyUsers = true;
    }
    const bool serverRefused = error.replyCode >= 400;

    switch (curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        error.code = NameNotResolved;
        return error;
    case CURLE_WRITE_ERROR:
        error.kind = FtpError::Kind::LocalWrite;
        return error;
    default:
        break;
    }
    if (tooManyUsers) {
        error.code = LoginFailure;
        return error;
    }
    switch (curlCode) {
    case CURLE_LOGIN_DENIED:
        error.code = codeIs(331) || codeIs(332) ? IncorrectPassword : IncorrectUserName;
        break;
    case CURLE_COULDNT_CONNECT:
        error.code = replies.isEmpty() ? CannotConnect : ConnectionAborted;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        error.code = replies.isEmpty() ? CannotConnect : Timeout;
        break;
    case CURLE_FTP_ACCEPT_TIMEOUT:
        error.code = Timeout;
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
        error.code = ConnectionAborted;
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        error.code = serverRefused ? ExtendedError : ConnectionAborted;
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        error.code = ConnectionReset;
        break;
    default:
        error.code = serverRefused ? ExtendedError : InternalError;
        break;
    }
    return error;
}
