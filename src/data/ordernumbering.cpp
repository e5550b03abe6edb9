#include "ordernumbering.h"

#include "dbconnection.h"
#include "settingsstore.h"
#include "sql.h"
#include "sqlfunctions.h"

#include <algorithm>
#include <cmath>

namespace OrderNumbering {
namespace {

// The numeric value of a stored or typed number, read as the order tables always read it
// (leading digits, 0 when there are none). A negative or fractional setting is brought to
// a whole number of at least 0, so the proposal never gets a sign or a decimal point.
qint64 numericValue(const QString &text)
{
    const double value = std::round(jetVal(text));
    return value > 0 ? static_cast<qint64>(value) : 0;
}

// The store takes one to six digits and no zero.
constexpr qint64 highestNumber = 999999;

// The lowest number no stored order has, for when the numbering has run past the highest.
std::expected<qint64, DbError> lowestFreeNumber(const QSqlDatabase &db)
{
    auto free = Sql::scalar(
        db,
        QStringLiteral("SELECT min(n) FROM (SELECT 1 AS n UNION ALL "
                       "SELECT CAST(NETT_RIFORDINE AS INTEGER) + 1 FROM ORDNETT) "
                       "WHERE n <= :highest AND n NOT IN (SELECT CAST(NETT_RIFORDINE AS "
                       "INTEGER) FROM ORDNETT WHERE NETT_RIFORDINE IS NOT NULL)"),
        {{QStringLiteral("highest"), highestNumber}});
    if (!free)
        return std::unexpected(free.error());
    if (free->isNull())
        return std::unexpected(DbError{QStringLiteral("Nessun numero d'ordine libero")});
    return free->toLongLong();
}

} // namespace

QString formatOrderNumber(qint64 number)
{
    return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

Proposal propose(Mode mode, const QString &maxStored, const QString &firstOrderNumber)
{
    if (maxStored.trimmed().isEmpty()) {
        // The very first order takes the setting; an empty setting starts the numbering at 1
        // and is filled in so the agent sees where it started.
        if (firstOrderNumber.trimmed().isEmpty())
            return {formatOrderNumber(1), QStringLiteral("1")};
        // 0 is no order number: a setting below 1 starts at 1.
        return {formatOrderNumber(std::max<qint64>(1, numericValue(firstOrderNumber))),
                firstOrderNumber};
    }

    const qint64 next = numericValue(maxStored) + 1;
    // A duplicate always follows the last stored order; only a new order jumps forward to a
    // first number the agent set above it.
    if (mode == Mode::Duplicate)
        return {formatOrderNumber(next), firstOrderNumber};
    return {formatOrderNumber(std::max(next, numericValue(firstOrderNumber))), firstOrderNumber};
}

std::expected<Proposal, DbError> NuovoNumeroOrdine(const QString &ordiniPath, Mode mode,
                                                   const QString &firstOrderNumber)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    // Order numbers are fixed-width text, so the highest text is the highest number.
    auto highest = Sql::scalar(db, QStringLiteral("SELECT max(NETT_RIFORDINE) FROM ORDNETT"));
    if (!highest)
        return std::unexpected(highest.error());
    Proposal proposal =
        propose(mode, highest->isNull() ? QString() : highest->toString(), firstOrderNumber);
    if (proposal.number.toLongLong() > highestNumber) {
        auto free = lowestFreeNumber(db);
        if (!free)
            return std::unexpected(free.error());
        proposal.number = formatOrderNumber(*free);
    }
    // The setting the numbering started from shows in the settings from now on.
    if (proposal.firstOrderNumber != firstOrderNumber) {
        if (auto recorded =
                SettingsStore::fillFirstOrderNumber(ordiniPath, proposal.firstOrderNumber);
            !recorded)
            return std::unexpected(recorded.error());
    }
    return proposal;
}

} // namespace OrderNumbering
