#pragma once

#include "ftperror.h"

// Notes the server's certificate while libcurl's TLS handshake checks it, so that a
// refusal can say who issued the certificate and until when it is valid. Works with an
// OpenSSL build of libcurl; with another the notes stay empty.
class PeerCertificate final {
public:
    // Watches the handshakes of the next request on a libcurl handle (a CURL*), starting
    // from empty notes. The handle must not outlive this object's notes.
    void watch(void *curl);

    const ServerCertificate &notes() const { return m_notes; }

private:
    ServerCertificate m_notes;
};
