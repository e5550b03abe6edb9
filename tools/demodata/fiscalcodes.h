#pragma once

#include <QDate>
#include <QString>

// Italian tax codes built the way the revenue office builds them, check characters included,
// so the demo customers carry codes that any validating program accepts.
namespace FiscalCodes {

// The eleven-digit VAT number: the ten digits given (company number and office code)
// followed by their check digit.
QString partitaIva(const QString &tenDigits);

// The sixteen-character personal code of a person born on birth in the town with the
// given cadastral code (one letter and three digits).
QString codiceFiscale(const QString &surname, const QString &name, QDate birth, bool female,
                      const QString &townCode);

} // namespace FiscalCodes
