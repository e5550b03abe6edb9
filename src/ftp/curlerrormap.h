#pragma once

#include "ftperror.h"
#include "ftpreplylog.h"

// Turns a failed libcurl request into the error the transfer messages know, using the
// server's answers seen during that request and whether it opened a new connection (and
// so logged in) and what the TLS handshake showed of the server's certificate. The table is in
// curlerrormap.cpp.
FtpError mapCurlFailure(int curlCode, const QList<FtpReply> &replies, bool newConnection,
                        const QString &detail, const ServerCertificate &certificate);
