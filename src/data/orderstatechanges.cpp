/*
 * Carries out the archive's state changes and deletions as guarded writes. Each operation
 * normalises the typed number, then inside one transaction runs a statement that matches both the
 * number and the listed state. When that statement touches no row, changedMeanwhile reads the
 * header again to tell a removed order from one in another state.
 */
#include "orderstatechanges.h"

#include "orderstoresql.h"

#include <utility>

using namespace OrderStoreSql;

namespace {

// Why a change decided on the listed state wrote nothing: the order is gone or stands in
// another state. Read in the change's own transaction, so it is what the write found.
Failure changedMeanwhile(const QSqlDatabase &db, const QString &number)
{
    // Reached only after the guarded write matched nothing, so a header still present means the
    // number matched but the state condition did not.
    auto found = headerExists(db, number);
    if (!found)
        return Failure(found.error());
    if (!*found)
        return Failure(OrderStoreError{
            OrderStoreError::Kind::NotFound,
            QStringLiteral("order %1 was deleted meanwhile").arg(number),
            {QStringLiteral("L'ordine N° %1 è stato cancellato nel frattempo.").arg(number),
             QStringLiteral("Order N° %1 has been deleted in the meantime.").arg(number)}});
    return Failure(OrderStoreError{
        OrderStoreError::Kind::StateChanged,
        QStringLiteral("the state of order %1 changed meanwhile").arg(number),
        {QStringLiteral("Lo stato dell'ordine N° %1 è cambiato nel frattempo: l'ordine non è "
                        "stato modificato. Controllare il nuovo stato nell'elenco.")
             .arg(number),
         QStringLiteral("The state of order N° %1 has changed in the meantime: the order was "
                        "left as it is. Please check its new state in the list.")
             .arg(number)}});
}

} // namespace

OrderStateChanges::OrderStateChanges(QString ordiniPath)
    : m_path(std::move(ordiniPath))
{}

std::expected<void, OrderStoreError>
OrderStateChanges::setState(const QString &typed, OrderState listed, OrderState newState) const
{
    // The typed text becomes the stored six-digit form, " 42" giving "000042", so the WHERE clause
    // compares like with like.
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return invalidNumber(typed);
    // Suspended gives InviaAMirvol false and FlagParziale true, ToSend the reverse, and Sent both
    // false.
    const OrderRules::StateFlags flags = OrderRules::flagsOf(newState);

    // The listed state enters the SQL through stateCondition, while the values go as bound
    // parameters.
    return inTransaction(
        m_path, [&](const QSqlDatabase &db) -> std::expected<void, OrderStoreError> {
            auto updated =
                run(db,
                    QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = :invia, FlagParziale = "
                                   ":parziale WHERE NETT_RIFORDINE = :number AND ") +
                        stateCondition(listed),
                    {{QStringLiteral("invia"), flags.inviaAMirvol},
                     {QStringLiteral("parziale"), flags.flagParziale},
                     {QStringLiteral("number"), *number}});
            if (!updated)
                return Failure(updated.error());
            // The unique index on NETT_RIFORDINE limits the match to at most one row, so zero
            // means the guard failed.
            if (updated->numRowsAffected() == 0)
                return changedMeanwhile(db, *number);
            return {};
        });
}

std::expected<void, OrderStoreError> OrderStateChanges::deleteOrder(const QString &typed,
                                                                    OrderState listed) const
{
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return invalidNumber(typed);

    return inTransaction(
        m_path, [&](const QSqlDatabase &db) -> std::expected<void, OrderStoreError> {
            // The header goes first and only in the listed state; lines and notes follow it.
            auto header = run(db,
                              QStringLiteral("DELETE FROM ORDNETT WHERE NETT_RIFORDINE = :number "
                                             "AND ") +
                                  stateCondition(listed),
                              {{QStringLiteral("number"), *number}});
            if (!header)
                return Failure(header.error());
            // Returning here leaves lines and notes untouched, since removeOrder is reached only
            // after the header was deleted.
            if (header->numRowsAffected() == 0)
                return changedMeanwhile(db, *number);
            if (auto rest = removeOrder(db, *number); !rest)
                return Failure(rest.error());
            return {};
        });
}
