#include "orderformat.h"

#include <QLocale>

namespace OrderFormat {

QString unitPrice(double price)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(price, 'f', 2);
}

QString amount(double amount)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(amount, 'f', 2);
}

qint64 quantity(const QString &text)
{
    // Read like the number value of "0" followed by the text: leading digits count, the
    // rest is ignored.
    qint64 value = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit() || value > 99'999'999'999LL)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

} // namespace OrderFormat
