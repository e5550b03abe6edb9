#include "storeddate.h"

namespace StoredDate {
namespace {

// Day 0 of the stored numbering; 01/01/1800 is day 1.
QDate epoch()
{
    return QDate(1799, 12, 31);
}

constexpr int storedWidth = 8;
constexpr qint64 largestStored = 99'999'999;

QString shownFormat()
{
    return QStringLiteral("dd/MM/yyyy");
}

bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString DataInNumero(const QDate &date)
{
    // A date before the epoch, or one too far away for eight digits, has no stored form:
    // writing "-0000001" or a nine-digit text would break the text comparisons that
    // range filters do on this column.
    if (!date.isValid())
        return {};
    const qint64 days = epoch().daysTo(date);
    if (days < 0 || days > largestStored)
        return {};
    return QStringLiteral("%1").arg(days, storedWidth, 10, QLatin1Char('0'));
}

bool canStore(const QDate &date)
{
    // Day 0 (31/12/1799) has a stored form but is no date of an order.
    return date > epoch() && !DataInNumero(date).isEmpty();
}

QDate NumeroInData(const QString &dayNumber)
{
    const QString text = dayNumber.trimmed();
    if (text.isEmpty() || text.size() > storedWidth || !allDigits(text))
        return {};
    return epoch().addDays(text.toLongLong());
}

QDate parseShown(const QString &text)
{
    // fromString refuses days that do not exist (30/02), so a typed date either is a real
    // day or comes back invalid.
    return QDate::fromString(text.trimmed(), shownFormat());
}

QString formatShown(const QDate &date)
{
    return date.isValid() ? date.toString(shownFormat()) : QString();
}

} // namespace StoredDate
