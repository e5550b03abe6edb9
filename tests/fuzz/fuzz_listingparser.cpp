#include "listingparser.h"

#include <QTimeZone>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the listing style and the zone of LIST times.
    const bool mlsd = data[0] & 1;
    const QTimeZone zone =
        (data[0] & 2) ? QTimeZone(QByteArrayLiteral("Europe/Rome")) : QTimeZone::utc();
    const QByteArray listing(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QList<RemoteEntry> entries = ListingParser::parse(listing, mlsd, QDate(2026, 3, 1), zone);
    // What the parser lets through must pass its own check: a name that stays in the folder.
    for (const RemoteEntry &entry : entries) {
        if (!ListingParser::isUsable(entry) || entry.name.contains(u'/'))
            __builtin_trap();
    }
    return 0;
}
