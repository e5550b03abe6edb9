#pragma once

#include "dberror.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <expected>

// The orders that travel to head office: copied from the order database into the
// transfer database, and marked as sent once head office has them.
namespace TransferOrders {

// An order as it was copied: its number, and a fingerprint of its stored header, lines and
// notes at that moment.
struct CopiedOrder {
    QString number;
    qint64 fingerprint = 0;
};

// Copies every order marked for sending (header, lines and notes) from the order database
// into the empty transfer database, in one read of the order database, and returns the
// orders copied, in the order they were copied. Notes carry the current enterprise; a
// line's quantities are written "0" + the stored value and its price is the unit price.
std::expected<QList<CopiedOrder>, DbError> CreaOrdiniProvvisori(const QString &transferPath,
                                                                const QString &ordiniPath,
                                                                const QString &enterprise);

// Marks as sent, in one statement, the copied orders still stored exactly as they were
// copied, and returns their numbers. An order saved again with other contents, suspended
// or deleted meanwhile is left as it is now: what head office has is not its last version.
std::expected<QStringList, DbError> SegnaOrdiniInviati(const QString &ordiniPath,
                                                       const QList<CopiedOrder> &orders);

} // namespace TransferOrders
