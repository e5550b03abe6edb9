#pragma once

#include "dberror.h"

#include <QString>
#include <QStringList>
#include <expected>

// The orders that travel to head office: copied from the order database into the
// transfer database, and marked as sent once head office has them.
namespace TransferOrders {

// Copies every order marked for sending (header, lines and notes) from the order database
// into the empty transfer database, in one read of the order database, and returns the
// numbers of the orders copied, in the order they were copied. Notes carry the current
// enterprise; a line's quantities are written "0" + the stored value and its price is the
// unit price.
std::expected<QStringList, DbError> CreaOrdiniProvvisori(const QString &transferPath,
                                                         const QString &ordiniPath,
                                                         const QString &enterprise);

// Marks exactly the orders with these numbers as sent, all or none.
std::expected<void, DbError> SegnaOrdiniInviati(const QString &ordiniPath,
                                                const QStringList &orderNumbers);

} // namespace TransferOrders
