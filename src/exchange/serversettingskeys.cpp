/*
 * Builds the one list of the [server] keys, each with a text for the values it takes and a
 * sentence on its meaning. The list is made on the first call and every later call returns the
 * same object. The texts only describe; nothing here parses, checks or applies a value. A default
 * or range changed where the settings are read must therefore be changed in its text here as well,
 * or the two will disagree.
 */
#include "serversettingskeys.h"

const QList<ServerSettingsKey> &serverSettingsKeys()
{
    // A function-local static is built once, on first use, and C++ makes that first build
    // thread-safe. The returned reference stays valid for the rest of the program. Entries keep
    // the order written here, so readers of the list see the keys in this order.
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
        {QStringLiteral("ca_file"), QStringLiteral("path, relative to the data folder, no default"),
         QStringLiteral("PEM certificates of authorities trusted besides the system's, for FTP "
                        "over TLS and the update request over HTTPS.")},
        {QStringLiteral("pinned_key"),
         QStringLiteral("sha256//BASE64[;sha256//BASE64...], quoted "
                        "when several, no default"),
         QStringLiteral("Keys the server's certificate must carry, checked before the login is "
                        "sent; needs tls = require.")},
        {QStringLiteral("http_tls"), QStringLiteral("true or false, default false"),
         QStringLiteral("Send the update request over HTTPS; without it its password travels "
                        "unencrypted.")},
        {QStringLiteral("listing_timezone"),
         QStringLiteral("local, UTC or a zone name, default "
                        "local"),
         QStringLiteral("Time zone of the times in the server's LIST replies.")},
    };
    // Callers get a const reference, so they can read the list but cannot change it for later
    // callers.
    return keys;
}
