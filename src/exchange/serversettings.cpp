/*
 * Turns the [server] section of lorvane.ini into a ServerSettings. Each key that is present
 * replaces the struct's default once it has been checked. The first value that cannot be used ends
 * the read with a message in Italian and English that names the key, the file and the value. Keys
 * are read in a fixed order, and tls is settled before pinned_key, whose check depends on it.
 */
#include "serversettings.h"

#include "listingtimezone.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <optional>

namespace {

// The value is quoted as given, so a stray space or quote in the file shows in the message.
MessageText badValue(const QString &path, const QString &key, const QString &value)
{
    return {QStringLiteral("Valore non valido per %1 in %2: \"%3\".").arg(key, path, value),
            QStringLiteral("Invalid value for %1 in %2: \"%3\".").arg(key, path, value)};
}

// true/yes/1 or false/no/0; nullopt for anything else.
std::optional<bool> yesOrNo(const QString &text)
{
    // Compared after trimming and lowering: " Yes " gives true, while "off" or "on" gives nullopt.
    const QString value = text.trimmed().toLower();
    if (value == u"true" || value == u"yes" || value == u"1")
        return true;
    if (value == u"false" || value == u"no" || value == u"0")
        return false;
    return std::nullopt;
}

// A file of PEM certificates: at least one, and readable now rather than at the handshake.
bool isCertificateFile(const QString &path)
{
    QFile file(path);
    // Only the first mebibyte is searched, so the marker of the first certificate must lie within
    // it.
    return file.open(QIODevice::ReadOnly) &&
           file.read(1024 * 1024).contains("-----BEGIN CERTIFICATE-----");
}

} // namespace

std::expected<ServerSettings, MessageText> ServerSettings::read(const QString &dataFolder)
{
    const QString path = QDir(dataFolder).filePath(fileName);
    QSettings ini(path, QSettings::IniFormat);
    // QSettings reports no error for a file that does not exist, which is how a missing file leads
    // to the defaults.
    if (ini.status() != QSettings::NoError)
        return std::unexpected(MessageText{QStringLiteral("Impossibile leggere %1.").arg(path),
                                           QStringLiteral("Cannot read %1.").arg(path)});
    ini.beginGroup(QStringLiteral("server"));
    ServerSettings settings;
    settings.host = ini.value(QStringLiteral("host")).toString().trimmed();
    settings.user = ini.value(QStringLiteral("user"), settings.user).toString();
    settings.password = ini.value(QStringLiteral("password"), settings.password).toString();
    settings.updatePassword =
        ini.value(QStringLiteral("update_password"), settings.updatePassword).toString();

    for (auto [key, port] : {std::pair{QStringLiteral("ftp_port"), &settings.ftpPort},
                             std::pair{QStringLiteral("http_port"), &settings.httpPort}}) {
        if (!ini.contains(key))
            continue;
        const QString text = ini.value(key).toString();
        bool ok = false;
        // Trimmed before conversion: "2121 " is accepted, while "0", "65536" or "21a" are refused;
        // the message quotes the untrimmed text.
        const uint value = text.trimmed().toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return std::unexpected(badValue(path, key, text));
        *port = quint16(value);
    }

    for (auto [key, flag] : {std::pair{QStringLiteral("passive"), &settings.passive},
                             std::pair{QStringLiteral("http_tls"), &settings.httpTls}}) {
        if (!ini.contains(key))
            continue;
        const QString text = ini.value(key).toString();
        const std::optional<bool> value = yesOrNo(text);
        if (!value)
            return std::unexpected(badValue(path, key, text.trimmed().toLower()));
        *flag = *value;
    }

    // An absent key reads as "off"; the mode is matched without case after trimming, so "Require"
    // works.
    const QString tls = ini.value(QStringLiteral("tls"), QStringLiteral("off")).toString();
    if (tls.trimmed().compare(u"off", Qt::CaseInsensitive) == 0)
        settings.tls = Tls::Off;
    else if (tls.trimmed().compare(u"try", Qt::CaseInsensitive) == 0)
        settings.tls = Tls::Try;
    else if (tls.trimmed().compare(u"require", Qt::CaseInsensitive) == 0)
        settings.tls = Tls::Require;
    else
        return std::unexpected(badValue(path, QStringLiteral("tls"), tls));
    settings.listingZone =
        ListingTimeZone::fromText(ini.value(QStringLiteral("listing_timezone")).toString());

    const QString caFile = ini.value(QStringLiteral("ca_file")).toString().trimmed();
    if (!caFile.isEmpty()) {
        // A relative path is taken from the data folder, so "certs/ca.pem" becomes
        // dataFolder/certs/ca.pem; an absolute path stays as it is.
        settings.trust.caFile = QDir(dataFolder).absoluteFilePath(caFile);
        if (!isCertificateFile(settings.trust.caFile))
            return std::unexpected(MessageText{
                QStringLiteral("ca_file in %1: \"%2\" manca, non è leggibile o non contiene "
                               "certificati PEM.")
                    .arg(path, settings.trust.caFile),
                QStringLiteral("ca_file in %1: \"%2\" is missing, unreadable or holds no PEM "
                               "certificate.")
                    .arg(path, settings.trust.caFile)});
    }
    // Several keys must be quoted: an unquoted ';' starts a comment in the file.
    const QString pinnedKey = ini.value(QStringLiteral("pinned_key")).toString();
    // Spaces and tabs are dropped before the check, while the error quotes the value as written.
    settings.trust.pinnedKey = QString(pinnedKey).remove(u' ').remove(u'\t');
    if (!settings.trust.pinnedKey.isEmpty()) {
        if (!TlsTrust::isPinnedKeyList(settings.trust.pinnedKey))
            return std::unexpected(badValue(path, QStringLiteral("pinned_key"), pinnedKey));
        // Without TLS on every login a pin protects nothing: the password would still go
        // out in plain to a server that does not offer TLS.
        if (settings.tls != Tls::Require)
            return std::unexpected(
                MessageText{QStringLiteral("pinned_key in %1 richiede tls = require.").arg(path),
                            QStringLiteral("pinned_key in %1 needs tls = require.").arg(path)});
    }
    return settings;
}
