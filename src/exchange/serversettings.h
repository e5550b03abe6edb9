#pragma once

#include "messagetext.h"
#include "tlstrust.h"

#include <QString>
#include <QTimeZone>
#include <expected>

// Where the update server is and how to log in: deployment settings kept in lorvane.ini
// in the data folder, section [server]. Missing keys take the defaults below.
struct ServerSettings {
    enum class Tls { Off, Try, Require };

    static inline const QString fileName = QStringLiteral("lorvane.ini");

    QString host; // none by default: each installation names its server
    quint16 ftpPort = 21;
    quint16 httpPort = 80;
    QString user = QStringLiteral("ftpfolaro");
    QString password = QStringLiteral("ftp-qubrin");
    QString updatePassword = QStringLiteral("plomek");
    bool passive = true;
    Tls tls = Tls::Off;
    TlsTrust trust;        // ca_file (made absolute) and pinned_key
    bool httpTls = false;  // the update request over HTTPS
    QTimeZone listingZone; // invalid: the server lists in this machine's local time

    // Reads dataFolder/lorvane.ini; a missing file gives the defaults. A value that cannot
    // be used (a port out of range, an unknown tls mode, a ca_file that cannot be read, a
    // malformed pinned_key) is an error naming the key.
    static std::expected<ServerSettings, MessageText> read(const QString &dataFolder);
};
