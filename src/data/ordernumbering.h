#pragma once

#include "dberror.h"

#include <QString>
#include <expected>

// Proposes the next order number (six digits, "000042") from the highest stored one and
// the agent's first-order-number setting.
namespace OrderNumbering {

enum class Mode { NewOrder, Duplicate };

struct Proposal {
    QString number;           // "000042"
    QString firstOrderNumber; // the setting, "1" when it was empty and no order exists yet
};

// Pure rule: maxStored is empty when there is no order yet. A first order number above the
// maximum wins for new orders, never for duplicates; one below 1 counts as 1.
Proposal propose(Mode mode, const QString &maxStored, const QString &firstOrderNumber);

// Reads the highest stored number from Ordini.mdb and applies the rule. Past 999999 the
// lowest free number is proposed, so the proposal is always one the store takes. A setting
// the rule fills in ("1") is recorded in the settings row.
std::expected<Proposal, DbError> NuovoNumeroOrdine(const QString &ordiniPath, Mode mode,
                                                   const QString &firstOrderNumber);

// "27" -> "000027".
QString formatOrderNumber(qint64 number);

} // namespace OrderNumbering
