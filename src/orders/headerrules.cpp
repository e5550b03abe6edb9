/*
 * Checks the order header's typed fields without a database and parses the dates agents type.
 * typedDate is the shared parser: check uses it for both header dates, and referenceDate tries it
 * before falling back to the stored eight-character form. check stops at the first field that
 * fails and returns a HeaderRefusal with that field and the Italian and English texts built by
 * refused. numberTaken builds the same kind of refusal for a number another order holds.
 */
#include "headerrules.h"

#include "orderrules.h"
#include "storeddate.h"

#include <QRegularExpression>

namespace HeaderRules {

namespace {

HeaderRefusal refused(HeaderRefusal::Field field, const char *italian, const char *english)
{
    return {field, MessageText{QString::fromUtf8(italian), QString::fromUtf8(english)}};
}

} // namespace

QDate typedDate(const QString &text)
{
    // Static, so the pattern is compiled once; the anchors make the whole trimmed text the date,
    // so a trailing word or a three-digit year fails to match.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2}|[0-9]{4})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    // For "5/3/26" the captures are day 5, month 3 and year "26", giving QDate(2026, 3, 5).
    const QString year = match.captured(3);
    // Agents type 5/3/26 for this century's dates.
    const int fullYear = year.size() == 2 ? 2000 + year.toInt() : year.toInt();
    // An invalid QDate when the day does not exist (30/02).
    return QDate(fullYear, match.captured(2).toInt(), match.captured(1).toInt());
}

QDate referenceDate(const QString &stored)
{
    const QString text = stored.trimmed();
    // Text in day/month/year form wins, so "05/03/2026" never reaches the eight-character branch.
    if (const QDate shown = typedDate(text); shown.isValid())
        return shown;
    // Only an eight-character text goes to StoredDate::NumeroInData; any other length gives an
    // invalid date.
    if (text.size() == 8)
        return StoredDate::NumeroInData(text);
    return {};
}

std::expected<CheckedHeader, HeaderRefusal> check(const HeaderInput &input)
{
    using Field = HeaderRefusal::Field;
    CheckedHeader checked;
    // An unparsable text gives an invalid QDate, and the verdict on it, as on any parsed date, is
    // left to StoredDate::canStore.
    checked.orderDate = typedDate(input.orderDate);
    if (!StoredDate::canStore(checked.orderDate))
        return std::unexpected(refused(Field::OrderDate,
                                       "Inserire  Data Inserimento ordine correttamente",
                                       "Please insert order date in the correct format "));
    // The number is judged as typed by OrderRules::orderNumber but kept trimmed.
    if (!OrderRules::orderNumber(input.number))
        return std::unexpected(refused(Field::Number, "Inserire  Numero ordine correttamente",
                                       "Please correctly insert the order Number"));
    checked.number = input.number.trimmed();
    // Every line carries the delivery date to head office, so a date that is no date is
    // refused here rather than when the order is saved.
    checked.deliveryDate = typedDate(input.deliveryDate);
    // Empty delivery terms and an unstorable delivery date share one message; the refusal names
    // the terms field when they are empty, else the date field.
    if (input.deliveryTerms.trimmed().isEmpty() || !StoredDate::canStore(checked.deliveryDate))
        return std::unexpected(refused(
            input.deliveryTerms.trimmed().isEmpty() ? Field::DeliveryTerms : Field::DeliveryDate,
            "Inserire Data Consegna ordine", "Please insert the order Delivery Date"));
    // The remaining fields only need to be non-blank after trimming; their codes are not looked up
    // here.
    if (input.customer.trimmed().isEmpty())
        return std::unexpected(
            refused(Field::Customer, "Inserire Cliente valido", "Please insert a valid Customer"));
    if (input.priceList.trimmed().isEmpty())
        return std::unexpected(refused(Field::PriceList, "Inserire Listino valido",
                                       "Please insert a valid price list"));
    if (input.recipient.trimmed().isEmpty())
        return std::unexpected(refused(Field::Recipient, "Inserire InvioMerce valido",
                                       "Please insert a valid recipient"));
    // checked carries only the two dates and the trimmed number; the customer, price list and
    // recipient are not copied.
    return checked;
}

HeaderRefusal numberTaken(const QString &number)
{
    // The number goes into both messages exactly as given, untrimmed.
    return {HeaderRefusal::Field::Number,
            MessageText{QStringLiteral("Il numero d'ordine %1 è già usato da un altro ordine. "
                                       "Cambiare il numero.")
                            .arg(number),
                        QStringLiteral("Order number %1 is already used by another order. "
                                       "Please change the number.")
                            .arg(number)}};
}

} // namespace HeaderRules
