/*
 * Reads the listing_timezone setting into a QTimeZone: read fetches the ini text and fromText
 * interprets it.
 */
#include "listingtimezone.h"

#include <QSettings>

namespace ListingTimeZone {

QTimeZone fromText(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty() || name.compare(u"local", Qt::CaseInsensitive) == 0)
        return {};
    if (name.compare(u"UTC", Qt::CaseInsensitive) == 0)
        return QTimeZone::utc();
    // An unknown name yields an invalid zone, which callers take as local time.
    QTimeZone zone(name.toUtf8());
    if (!zone.isValid())
        qWarning("listing_timezone: unknown zone \"%s\", local time used", qUtf8Printable(name));
    return zone;
}

QTimeZone read(const QString &iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    // A missing key reads as empty text, so local time is used.
    return fromText(ini.value(QStringLiteral("server/listing_timezone")).toString());
}

} // namespace ListingTimeZone
