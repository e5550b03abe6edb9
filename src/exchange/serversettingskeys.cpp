#include "serversettingskeys.h"

const QList<ServerSettingsKey> &serverSettingsKeys()
{
    static const QList<ServerSettingsKey> keys{
        {QStringLiteral("host"), QStringLiteral("name or address, no default"),
         QStringLiteral("The update server. Without it a transmission says so and does nothing.")},
        {QStringLiteral("ftp_port"), QStringLiteral("1-65535, default 21"),
         QStringLiteral("Port of the FTP server.")},
        {QStringLiteral("http_port"), QStringLiteral("1-65535, default 80"),
         QStringLiteral("Port of the update request that prepares the master data.")},
        {QStringLiteral("user"), QStringLiteral("text, default ftpfolaro"),
         QStringLiteral("FTP account.")},
        {QStringLiteral("password"), QStringLiteral("text, default ftp-qubrin"),
         QStringLiteral("Password of the FTP account.")},
        {QStringLiteral("update_password"), QStringLiteral("text, default plomek"),
         QStringLiteral("Password of the update request.")},
        {QStringLiteral("passive"), QStringLiteral("true or false, default true"),
         QStringLiteral("Passive FTP data connections.")},
        {QStringLiteral("tls"), QStringLiteral("off, try or require, default off"),
         QStringLiteral("off speaks plain FTP; try uses TLS when the server offers it; require "
                        "uses TLS for the login and every transfer, or does not connect.")},
        {QStringLiteral("listing_timezone"),
         QStringLiteral("local, UTC or a zone name, default "
                        "local"),
         QStringLiteral("Time zone of the times in the server's LIST replies.")},
    };
    return keys;
}
