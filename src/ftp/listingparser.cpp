/*
 * Turns raw FTP folder listings into RemoteEntry values. parse splits the bytes into lines and
 * sends each one to parseMlsdLine or parseListLine; the latter tries the Unix "ls -l" pattern
 * first and falls back to the DOS one. Every entry a parser returns then goes through isUsable,
 * and only those that pass are kept, in listing order. The helpers turn listed sizes and times
 * into numbers and QDateTime values, with -1 and an invalid time standing for anything that could
 * not be read.
 */
#include "listingparser.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace ListingParser {

namespace {

// "YYYYMMDDHHMMSS" with optional ".fff", in UTC.
QDateTime mlsdTime(QStringView value)
{
    // Only the first 14 characters are read, so a fractional ".fff" part is dropped instead of
    // making the parse fail.
    QDateTime time =
        QDateTime::fromString(value.left(14).toString(), QStringLiteral("yyyyMMddHHmmss"));
    if (!time.isValid())
        return {};
    // setTimeZone keeps the parsed fields and only relabels them as UTC, so no offset from this
    // machine's zone is applied.
    time.setTimeZone(QTimeZone::utc());
    return time;
}

int monthNumber(QStringView name)
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // The comparison ignores case. An unknown name gives indexOf -1 and so 0, which later makes
    // the QDate invalid and leaves the entry's time unset.
    return int(months.indexOf(name.toString().toLower())) + 1;
}

// A size as listed; -1 when it does not fit or is no number.
qint64 sizeOf(QStringView text)
{
    bool ok = false;
    // toLongLong fails on overflow or non-digits, giving -1. A signed value such as "-5" in an
    // MLSD fact does parse, and isUsable then refuses it for a file.
    const qint64 size = text.toLongLong(&ok);
    return ok ? size : -1;
}

QDateTime listedTime(QDate date, QTime time, const QTimeZone &zone)
{
    if (!date.isValid() || !time.isValid())
        return {};
    // An invalid zone means this machine's local time.
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

std::optional<RemoteEntry> parseUnix(QStringView line, QDate today, const QTimeZone &zone)
{
    // type+permissions, links, owner, [group], size, month, day, year or hh:mm, name
    static const QRegularExpression re(
        QStringLiteral(R"(^([-dlbcps])[-rwxsStTl]{9}\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+)"
                       R"(([A-Za-z]{3})\s+(\d{1,2})\s+(\d{4}|\d{1,2}:\d{2})\s(.+)$)"));
    const QRegularExpressionMatch m = re.match(line.toString());
    if (!m.hasMatch())
        return std::nullopt;

    RemoteEntry entry;
    const QChar type = m.capturedView(1).front();
    entry.isDirectory = type == u'd';
    entry.size = sizeOf(m.capturedView(2));
    entry.name = m.captured(6);
    // For a symbolic link the " -> target" tail is cut from the name. A link is never marked as a
    // directory here, whatever it points to.
    if (type == u'l') {
        const qsizetype arrow = entry.name.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0)
            entry.name.truncate(arrow);
    }

    const int month = monthNumber(m.capturedView(3));
    const int day = m.capturedView(4).toInt();
    const QStringView yearOrTime = m.capturedView(5);
    QDate date;
    QTime time(0, 0);
    // A time in place of a year means a recent entry. It is put in the current year and moved back
    // one year if that lands after tomorrow. Example: with today in March, "Dec 5 10:00" would
    // fall in December of this year, which is past tomorrow, so it becomes December of last year.
    if (yearOrTime.contains(u':')) {
        time = QTime::fromString(yearOrTime.toString(), QStringLiteral("H:mm"));
        date = QDate(today.year(), month, day);
        // A date that cannot exist, such as one with an unknown month, stays invalid and is not
        // moved.
        if (date.isValid() && date > today.addDays(1))
            date = QDate(today.year() - 1, month, day);
    } else {
        // With a year given, the time stays at midnight.
        date = QDate(yearOrTime.toInt(), month, day);
    }
    entry.modified = listedTime(date, time, zone);
    return entry;
}

std::optional<RemoteEntry> parseDos(QStringView line, const QTimeZone &zone)
{
    // MM-dd-yy  hh:mmAM  <DIR> name   or   MM-dd-yyyy  HH:mm  1234 name
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch m = re.match(line.toString());
    if (!m.hasMatch())
        return std::nullopt;

    RemoteEntry entry;
    entry.isDirectory = m.capturedView(7) == u"<DIR>";
    // "<DIR>" rows get size 0; any other value in that column must be a number.
    entry.size = entry.isDirectory ? 0 : sizeOf(m.capturedView(7));
    entry.name = m.captured(8);

    int year = m.capturedView(3).toInt();
    // Two-digit years pivot at 70: "69" becomes 2069 and "70" becomes 1970.
    if (m.capturedView(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.capturedView(4).toInt();
    const QString half = m.captured(6).toUpper();
    // Twelve-hour times: "1:05PM" becomes 13:05, "12:30AM" becomes 00:30, and "12:30PM" stays
    // 12:30. Without AM or PM the hour is read as 24-hour.
    if (half == u"PM" && hour < 12)
        hour += 12;
    else if (half == u"AM" && hour == 12)
        hour = 0;
    const QDate date(year, m.capturedView(1).toInt(), m.capturedView(2).toInt());
    const QTime time(hour, m.capturedView(5).toInt());
    entry.modified = listedTime(date, time, zone);
    return entry;
}

} // namespace

std::optional<RemoteEntry> parseMlsdLine(QStringView line)
{
    // facts;facts; name  (the name follows the first space and may hold anything)
    const qsizetype space = line.indexOf(u' ');
    // Rejects a line with no space, one that starts with a space (no facts) and one with nothing
    // after the space. This covers blank lines too.
    if (space <= 0 || space + 1 >= line.size())
        return std::nullopt;

    RemoteEntry entry;
    // Everything after the first space, further spaces included, is the name.
    entry.name = line.mid(space + 1).toString();
    bool sizeKnown = false;
    for (QStringView fact : line.left(space).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf(u'=');
        // A fact without "=", or with an empty key, is skipped.
        if (eq <= 0)
            continue;
        const QString key = fact.left(eq).toString().toLower();
        const QStringView value = fact.mid(eq + 1);
        if (key == u"type") {
            const QString type = value.toString().toLower();
            // The folder itself and its parent are not entries of the folder.
            if (type == u"cdir" || type == u"pdir")
                return std::nullopt;
            // Any other type, such as "file" or a server-specific one, counts as not a directory.
            entry.isDirectory = type == u"dir";
        } else if (key == u"size") {
            entry.size = sizeOf(value);
            sizeKnown = true;
        } else if (key == u"sizd" && !sizeKnown) {
            entry.size = sizeOf(value);
        } else if (key == u"modify") {
            entry.modified = mlsdTime(value);
        } else if (key == u"create") {
            entry.created = mlsdTime(value);
        }
    }
    return entry;
}

std::optional<RemoteEntry> parseListLine(QStringView line, QDate today, const QTimeZone &zone)
{
    // Whitespace-only lines are dropped before either pattern is tried.
    if (line.trimmed().isEmpty())
        return std::nullopt;
    // Lines such as "total 12" match neither pattern and give nullopt.
    if (auto entry = parseUnix(line, today, zone))
        return entry;
    return parseDos(line, zone);
}

bool isUsable(const RemoteEntry &entry)
{
    // Matches a slash, a backslash, a control character, ".." anywhere (so "a..b" too) or a
    // leading drive letter and colon.
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\\x00-\x1f]|\.\.|^[A-Za-z]:)"));
    const bool safeName = entry.name == u"." || entry.name == u".." ||
                          (!entry.name.isEmpty() && !unsafe.match(entry.name).hasMatch());
    // A directory passes with any size, -1 included; a file needs a size of 0 or more.
    return safeName && (entry.isDirectory || entry.size >= 0);
}

QList<RemoteEntry> parse(const QByteArray &listing, bool mlsd, QDate today, const QTimeZone &zone)
{
    QList<RemoteEntry> entries;
    for (QByteArray raw : listing.split('\n')) {
        // Removing one trailing CR accepts both CRLF and LF line ends. The empty piece after a
        // final newline is dropped as a blank line.
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        // Lines that give nullopt (headers, blanks, the folder itself) are skipped silently. Only
        // parsed entries that fail isUsable are warned about.
        auto entry = mlsd ? parseMlsdLine(line) : parseListLine(line, today, zone);
        if (!entry)
            continue;
        if (!isUsable(*entry)) {
            qWarning("FTP listing: entry left out (unsafe name or unreadable size): %s",
                     qUtf8Printable(line));
            continue;
        }
        entries.append(std::move(*entry));
    }
    return entries;
}

} // namespace ListingParser
