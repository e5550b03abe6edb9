#pragma once

#include <QDate>
#include <QString>

// Dates are stored as eight digits: the days from 31/12/1799 ("00000001" is 01/01/1800).
namespace StoredDate {

QString DataInNumero(const QDate &date);
// Whether an order may carry the date: from 01/01/1800 on, as far as eight digits reach.
bool canStore(const QDate &date);
// An invalid QDate when the text is not a day number.
QDate NumeroInData(const QString &dayNumber);

// "dd/mm/yyyy" as shown and typed; an invalid QDate when the text is not a date.
QDate parseShown(const QString &text);
QString formatShown(const QDate &date);

} // namespace StoredDate
