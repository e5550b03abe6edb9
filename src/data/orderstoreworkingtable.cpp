// The order store's work on the working table Temp_ordnetc, the lines of the order on screen.
#include "orderstore.h"
#include "orderstoresql.h"
#include "storeddate.h"

using namespace OrderStoreSql;

// Empties the working table in the connection that withOrders gives for m_path; a failed DELETE
// comes back as Failure, and success carries no value.
std::expected<void, OrderStoreError> OrderStore::clearWorkingTable() const
{
    return withOrders(m_path, [](const QSqlDatabase &db) -> std::expected<void, OrderStoreError> {
        if (auto cleared = run(db, QStringLiteral("DELETE FROM Temp_ordnetc")); !cleared)
            return Failure(cleared.error());
        return {};
    });
}

std::expected<int, OrderStoreError>
OrderStore::reopenIntoWorkingTable(const OrderHeader &header) const
{
    // The header's number is normalised before anything else. A number that
    // OrderRules::orderNumber rejects returns invalidNumber without opening the database, so the
    // working table keeps whatever it held.
    const std::optional<QString> number = OrderRules::orderNumber(header.number);
    if (!number)
        return invalidNumber(header.number);
    // The working copy's dates are not kept: saving takes them from the header again. An
    // unreadable one is left empty rather than stopping the agent from changing the order.
    const HeaderCopy copy{header.enterprise,
                          header.customer,
                          header.season,
                          *number,
                          StoredDate::DataInNumero(header.orderDate),
                          header.recipient};
    // The header values shared by every copied line are bound as parameters. The delivery date
    // goes in separately as :consegna, so every copied line gets that same value.
    QVariantMap params = copy.params();
    params.insert(QStringLiteral("consegna"),
                  notNull(StoredDate::DataInNumero(header.deliveryDate)));

    // Clearing comes first in the same inTransaction call as the copy, so the working table ends
    // up holding only the lines of this order.
    return inTransaction(
        m_path, [&](const QSqlDatabase &db) -> std::expected<int, OrderStoreError> {
            if (auto cleared = run(db, QStringLiteral("DELETE FROM Temp_ordnetc")); !cleared)
                return Failure(cleared.error());
            // Each stored line of order :numero becomes one working line. Its sequence text comes
            // from row_number over storedLinesOrder, padded to four digits: the first line is
            // "0001" and the twelfth is "0012". The SELECT is sorted by the same order, so the
            // numbering follows the stored order. Prezzo_Uni fills two columns.
            auto copied = run(
                db,
                QStringLiteral("INSERT INTO Temp_ordnetc (") + lineColumns +
                    QStringLiteral(") SELECT ") + headerCopyValues +
                    QStringLiteral(", printf('%04d', row_number() OVER (") + storedLinesOrder +
                    QStringLiteral(")), NETC_ARTICOLO, NETC_COLORE, :consegna, ") + sizeColumns() +
                    QStringLiteral(", TOTALEQTA, Prezzo_Uni, Prezzo_Uni, DESC_ART, "
                                   "DESC_Col FROM ORDNETC WHERE NETT_RIFORDINE = :numero ") +
                    storedLinesOrder,
                params);
            if (!copied)
                return Failure(copied.error());
            // The result is the number of lines copied; an order with no stored lines gives 0 and
            // leaves the table empty.
            return copied->numRowsAffected();
        });
}

std::expected<int, OrderStoreError> OrderStore::workingLineCount() const
{
    return withOrders(m_path, [](const QSqlDatabase &db) -> std::expected<int, OrderStoreError> {
        // count(*) always returns one row, so scalar yields a number here; an empty table gives 0.
        auto count = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM Temp_ordnetc"));
        if (!count)
            return databaseError(count.error());
        return count->toInt();
    });
}

std::expected<QList<OrderLine>, OrderStoreError> OrderStore::workingLines() const
{
    return withOrders(
        m_path, [](const QSqlDatabase &db) -> std::expected<QList<OrderLine>, OrderStoreError> {
            // Lines are read back in workingLinesOrder. readLines turns the query into OrderLine
            // values.
            auto query = run(db, QStringLiteral("SELECT * FROM Temp_ordnetc ") + workingLinesOrder);
            if (!query)
                return Failure(query.error());
            return readLines(std::move(*query));
        });
}

std::expected<int, OrderStoreError> OrderStore::deleteLinesWithoutEnterprise() const
{
    return withOrders(m_path, [](const QSqlDatabase &db) -> std::expected<int, OrderStoreError> {
        // Works on the stored lines of ORDNETC, not on the working table. Only rows whose Ditta is
        // NULL go; rows with an empty Ditta stay. The result is how many rows were deleted.
        auto deleted = run(db, QStringLiteral("DELETE FROM ORDNETC WHERE Ditta IS NULL"));
        if (!deleted)
            return Failure(deleted.error());
        return deleted->numRowsAffected();
    });
}
