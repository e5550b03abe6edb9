/*
 * Shared helpers of the order store: building its errors with a log message and user text in both
 * languages, running statements and turning their failures into Database errors, the header-copy
 * columns and bound values, the state conditions, and checking, deleting and reading an order's
 * rows. headerExists, removeOrder and readLines work on whatever connection or query they are
 * handed, so inside inTransaction a deletion lands only with the commit.
 */
#include "orderstoresql.h"

#include "storeddate.h"

#include <QSqlRecord>
#include <utility>

namespace OrderStoreSql {

// The database's own text goes unchanged to the log and follows the Italian and English prefixes
// in the user text.
Failure databaseError(const DbError &error)
{
    return Failure(OrderStoreError{OrderStoreError::Kind::Database,
                                   error.message,
                                   {QStringLiteral("Errore del database: ") + error.message,
                                    QStringLiteral("Database error: ") + error.message}});
}

// The typed text is quoted as given, so an empty entry shows as "" in both messages.
Failure invalidNumber(const QString &typed)
{
    const QString message = QStringLiteral("invalid order number \"%1\"").arg(typed);
    return Failure(
        OrderStoreError{OrderStoreError::Kind::InvalidInput,
                        message,
                        {QStringLiteral("Numero d'ordine non valido: \"%1\".").arg(typed),
                         QStringLiteral("Invalid order number: \"%1\".").arg(typed)}});
}

Failure invalidInput(const QString &message, MessageText text)
{
    return Failure(OrderStoreError{OrderStoreError::Kind::InvalidInput, message, std::move(text)});
}

// The number appears as passed, so callers choose between the padded and the typed form.
Failure notFound(const QString &number)
{
    return Failure(OrderStoreError{OrderStoreError::Kind::NotFound,
                                   QStringLiteral("no stored order %1").arg(number),
                                   {QStringLiteral("L'ordine N° %1 non esiste.").arg(number),
                                    QStringLiteral("Order N° %1 does not exist.").arg(number)}});
}

QString notNull(const QString &value)
{
    // A null QString becomes empty text so it binds as '' and not NULL; text that is already empty
    // passes through.
    return value.isNull() ? QStringLiteral("") : value;
}

QString text(const QSqlQuery &row, int field)
{
    const QVariant value = row.value(field);
    // Non-text columns come back as their text form, and only a null value gives a null QString.
    return value.isNull() ? QString() : value.toString();
}

std::expected<QSqlQuery, OrderStoreError> run(const QSqlDatabase &db, const QString &statement,
                                              const QVariantMap &params)
{
    // A failed statement becomes a Database error carrying the database's message; the query is
    // moved out to the caller.
    auto query = Sql::exec(db, statement, params);
    if (!query)
        return databaseError(query.error());
    return std::move(*query);
}

// Names stand in the same order as headerCopyValues, whose placeholders match the keys of
// HeaderCopy::params.
const QString headerCopyColumns = QStringLiteral(
    "Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, NETT_DATARIFORDINE, NETT_INVIOMERCE");

const QString headerCopyValues =
    QStringLiteral(":ditta, :cliente, :stagione, :numero, :data, :invio");

// Each name replaces %1 in pattern: the pattern "t.%1" gives "t.NETC_QTATAGLIE1, …,
// t.NETC_QTATAGLIE20".
QString sizeColumns(const QString &pattern)
{
    QStringList columns;
    for (int size = 1; size <= OrderSchema::sizeCount; ++size)
        columns << pattern.arg(QStringLiteral("NETC_QTATAGLIE%1").arg(size));
    return columns.join(QStringLiteral(", "));
}

// Built during static initialization from headerCopyColumns, which is defined earlier in this file
// and so initialized first; defining this above it would read an empty string.
const QString lineColumns = headerCopyColumns +
                            QStringLiteral(", NETC_PROGRESSIVO, NETC_ARTICOLO, NETC_COLORE, "
                                           "NETC_DATACONSEGNA, ") +
                            sizeColumns() +
                            QStringLiteral(", TOTALEQTA, Prezzo_Uni, NETC_PREZZO, DESC_ART, "
                                           "DESC_Col");

QVariantMap HeaderCopy::params() const
{
    // The number is bound as given, while every other text goes through notNull.
    return {{QStringLiteral("ditta"), notNull(enterprise)},
            {QStringLiteral("cliente"), notNull(customer)},
            {QStringLiteral("stagione"), notNull(season)},
            {QStringLiteral("numero"), number},
            {QStringLiteral("data"), notNull(orderDate)},
            {QStringLiteral("invio"), notNull(recipient)}};
}

QString stateCondition(OrderState state)
{
    // Any non-zero value counts as set, as a Yes/No field reads.
    switch (state) {
    case OrderState::ToSend:
        return QStringLiteral("(InviaAMirvol <> 0 AND FlagParziale = 0)");
    case OrderState::Suspended:
        return QStringLiteral("(InviaAMirvol = 0 AND FlagParziale <> 0)");
    case OrderState::Sent:
        // Sent shares the final return, which also catches any value outside the three
        // enumerators.
        break;
    }
    return QStringLiteral("(InviaAMirvol = 0 AND FlagParziale = 0)");
}

std::expected<bool, OrderStoreError> headerExists(const QSqlDatabase &db, const QString &number)
{
    // count(*) makes any number of matching headers read as true.
    auto found = Sql::scalar(db,
                             QStringLiteral("SELECT count(*) FROM ORDNETT "
                                            "WHERE NETT_RIFORDINE = :number"),
                             {{QStringLiteral("number"), number}});
    if (!found)
        return databaseError(found.error());
    return found->toInt() > 0;
}

std::expected<int, OrderStoreError> removeOrder(const QSqlDatabase &db, const QString &number)
{
    int removed = 0;
    // Deletes the header, lines and notes in turn, summing their row counts, so 0 means nothing
    // was stored; on a failure the earlier deletes stay until the caller's transaction rolls back.
    for (const char *table : {"ORDNETT", "ORDNETC", "ORDNETN"}) {
        auto deleted = run(db,
                           QStringLiteral("DELETE FROM %1 WHERE NETT_RIFORDINE = :number")
                               .arg(QLatin1StringView(table)),
                           {{QStringLiteral("number"), number}});
        if (!deleted)
            return Failure(deleted.error());
        removed += deleted->numRowsAffected();
    }
    return removed;
}

namespace {

std::optional<double> optionalNumber(const QVariant &value)
{
    // Null stays nullopt, so a missing price is told apart from a price of 0.
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

} // namespace

QList<OrderLine> readLines(QSqlQuery query)
{
    const QSqlRecord record = query.record();
    // Columns are found by name once per query, so the same reading serves SELECT * over ORDNETC
    // or Temp_ordnetc.
    const int lineNumber = record.indexOf(QStringLiteral("NETC_PROGRESSIVO"));
    const int article = record.indexOf(QStringLiteral("NETC_ARTICOLO"));
    const int colour = record.indexOf(QStringLiteral("NETC_COLORE"));
    const int deliveryDate = record.indexOf(QStringLiteral("NETC_DATACONSEGNA"));
    const int firstSize = record.indexOf(QStringLiteral("NETC_QTATAGLIE1"));
    const int total = record.indexOf(QStringLiteral("TOTALEQTA"));
    const int unitPrice = record.indexOf(QStringLiteral("Prezzo_Uni"));
    const int price = record.indexOf(QStringLiteral("NETC_PREZZO"));
    const int articleDescription = record.indexOf(QStringLiteral("DESC_ART"));
    const int colourDescription = record.indexOf(QStringLiteral("DESC_Col"));

    QList<OrderLine> lines;
    while (query.next()) {
        OrderLine line;
        line.lineNumber = text(query, lineNumber);
        line.article = text(query, article);
        line.colour = text(query, colour);
        // An empty or unreadable stored date becomes an invalid QDate.
        line.deliveryDate = StoredDate::NumeroInData(text(query, deliveryDate));
        // The sizes follow one another in the table (positions 10 to 29).
        for (int size = 0; size < OrderSchema::sizeCount; ++size)
            line.sizes[size] = text(query, firstSize + size);
        line.total = text(query, total);
        line.unitPrice = optionalNumber(query.value(unitPrice));
        line.price = optionalNumber(query.value(price));
        line.articleDescription = text(query, articleDescription);
        line.colourDescription = text(query, colourDescription);
        lines << std::move(line);
    }
    return lines;
}

} // namespace OrderStoreSql
