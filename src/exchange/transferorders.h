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

// What marking the orders of an archive found.
struct Marking {
    QStringList marked;    // now stored as sent
    QStringList changed;   // saved again with other contents meanwhile: to be sent again
    QStringList suspended; // suspended meanwhile: they stay suspended
    QStringList deleted;   // deleted meanwhile
    QString historyError;  // why the history does not show the archive, if it does not
};

// Settles the pending archive of this name, which head office holds: marks as sent the
// orders still stored exactly as they were copied into it (an order changed, suspended or
// deleted meanwhile stays as it is now: what head office has is not its last version),
// writes the archive and its orders into the history's run that sent it, and drops the
// pending record, all in one transaction whose every statement is checked.
std::expected<Marking, DbError> SegnaOrdiniInviati(const QString &ordiniPath,
                                                   const QString &archive);

} // namespace TransferOrders
