#pragma once

#include <QString>
#include <QTimeZone>

// The zone an FTP server writes its LIST times in: a deployment setting, key
// listing_timezone in the [server] section of lorvane.ini in the data folder. "local" (the
// default: the head-office server lists in its own local time, which is the agents' too) or
// empty gives this machine's local time; "UTC" (vsftpd's default) or a zone name such as
// "Europe/Rome" gives that zone. An unknown name falls back to local time with a warning.
// The result is invalid for local time, as CFTP::setListingTimeZone takes it.
namespace ListingTimeZone {

QTimeZone fromText(const QString &text);
QTimeZone read(const QString &iniPath);

} // namespace ListingTimeZone
