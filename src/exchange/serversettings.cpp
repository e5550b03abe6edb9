#include "serversettings.h"

#include "listingtimezone.h"

#include <QDir>
#include <QSettings>

namespace {

MessageText badValue(const QString &path, const QString &key, const QString &value)
{
    return {QStringLiteral("Valore non valido per %1 in %2: \"%3\".").arg(key, path, value),
            QStringLiteral("Invalid value for %1 in %2: \"%3\".").arg(key, path, value)};
}

} // namespace

std::expected<ServerSettings, MessageText> ServerSettings::read(const QString &dataFolder)
{
    const QString path = QDir(dataFolder).filePath(fileName);
    QSettings ini(path, QSettings::IniFormat);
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
        const uint value = text.trimmed().toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return std::unexpected(badValue(path, key, text));
        *port = quint16(value);
    }

    if (ini.contains(QStringLiteral("passive"))) {
        const QString text = ini.value(QStringLiteral("passive")).toString().trimmed().toLower();
        if (text == u"true" || text == u"yes" || text == u"1")
            settings.passive = true;
        else if (text == u"false" || text == u"no" || text == u"0")
            settings.passive = false;
        else
            return std::unexpected(badValue(path, QStringLiteral("passive"), text));
    }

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
    return settings;
}
