#pragma once

#include <QString>

// What a TLS connection to head office trusts: the system's authorities, those of caFile
// besides, and, when keys are pinned, only a certificate that carries one of them. The
// server's name is always checked against its certificate; nothing here turns that off.
struct TlsTrust {
    QString caFile;    // PEM certificates trusted in addition to the system's; empty: none
    QString pinnedKey; // "sha256//BASE64" keys separated by ';'; empty: no pin

    // Sets a libcurl handle (a CURL*) to verify the peer that way.
    void applyTo(void *curl) const;

    // Whether text is a list of "sha256//" keys, each the base64 of 32 bytes.
    static bool isPinnedKeyList(const QString &text);
};
