/*
 * Checks the order on screen line by line against the master data and repairs the lines that pass,
 * all on one connection to the order database and inside one transaction. Every row of
 * Temp_ordnetc is read into memory first, in the order OrderStore::workingLinesOrder gives, and
 * then walked. A blank row is deleted. Any other row is numbered and checked in turn for its
 * article, the article's description, its colour, the colour and article pair, the colour's
 * description, the sizes the article has, and a total that is not zero. The first failed check
 * stops the walk and becomes the Result. Database failures come back as an error string instead of
 * a Result.
 */
#include "ordercheck.h"

#include "dbconnection.h"
#include "globali.h"
#include "masterdataqueries.h"
#include "orderformat.h"
#include "orderschema.h"
#include "orderstore.h"
#include "sql.h"

#include <QSqlRecord>
#include <utility>

namespace {

// A NULL column reads as an empty string, so the trimming and comparisons below treat NULL and
// empty alike.
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Builds the column name for a size position. For example, 3 gives NETC_QTATAGLIE3. Positions run
// from 1 to OrderSchema::sizeCount.
QString sizeField(int size)
{
    return QStringLiteral("NETC_QTATAGLIE%1").arg(size);
}

// A row is blank when its article, its colour and every size quantity are empty after trimming.
// Descriptions, total and price are not looked at, so a row with only those filled in still counts
// as blank and is deleted.
bool isBlank(const QSqlRecord &row)
{
    for (const char *field : {"NETC_ARTICOLO", "NETC_COLORE"}) {
        if (!textOf(row.value(QString::fromLatin1(field))).trimmed().isEmpty())
            return false;
    }
    for (int size = 1; size <= OrderSchema::sizeCount; ++size) {
        if (!textOf(row.value(sizeField(size))).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Builds a refusal that carries the line position and both language texts.
OrderCheck::Result refused(int line, QString italian, QString english)
{
    return {false, line, MessageText{std::move(italian), std::move(english)}};
}

} // namespace

// The queries and state are kept by reference, so both must outlive this object.
OrderCheck::OrderCheck(QString ordiniPath, const MasterDataQueries &queries, const Globali &state)
    : m_path(std::move(ordiniPath))
    , m_queries(queries)
    , m_state(state)
{}

std::expected<OrderCheck::Result, QString> OrderCheck::run() const
{
    // Four master-data questions per line share one connection and its prepared statements.
    const auto kept = m_queries.keepConnection();
    // The working table is read through a connection of its own, opened on the path given at
    // construction.
    auto connection = DbConnection::open(m_path);
    if (!connection)
        return std::unexpected(connection.error().message);
    const QSqlDatabase db = connection->database();
    // rowid is exposed as row_id so that later DELETE and UPDATE statements address exactly the
    // row that was read.
    auto query = Sql::exec(db, QStringLiteral("SELECT rowid AS row_id, * FROM Temp_ordnetc ") +
                                   OrderStore::workingLinesOrder);
    if (!query)
        return std::unexpected(query.error().message);
    // All rows are collected and the SELECT is finished before the transaction begins, so no open
    // cursor is being read while rows are deleted or updated.
    QList<QSqlRecord> rows;
    while (query->next())
        rows << query->record();
    query->finish();

    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error().message);

    // Result starts valid with failingLine -1, and it stays that way unless a check below fails.
    Result result;
    int line = -1; // the line's place once lines with nothing typed in them are gone
    for (const QSqlRecord &row : std::as_const(rows)) {
        if (isBlank(row)) {
            // A line left blank (a refused article empties its line) is no line of the order.
            auto dropped =
                Sql::exec(db, QStringLiteral("DELETE FROM Temp_ordnetc WHERE rowid = :id"),
                          {{QStringLiteral("id"), row.value(QStringLiteral("row_id"))}});
            if (!dropped)
                return std::unexpected(dropped.error().message);
            continue;
        }
        ++line;
        const QString article = textOf(row.value(QStringLiteral("NETC_ARTICOLO"))).trimmed();
        const QString colour = textOf(row.value(QStringLiteral("NETC_COLORE"))).trimmed();
        const QString articleText = textOf(row.value(QStringLiteral("DESC_ART")));
        const QString colourText = textOf(row.value(QStringLiteral("DESC_Col")));

        if (article.isEmpty()) {
            result = refused(line, QStringLiteral("Articolo non corretto"),
                             QStringLiteral("Articolo non corretto"));
            break;
        }
        // A failed lookup comes back as a MessageText. It refuses the line instead of making run
        // return an error.
        const auto description = m_queries.DescrizioneCodice(article, QStringLiteral("articolo"));
        if (!description) {
            result = {false, line, description.error()};
            break;
        }
        // An article that is missing from the master data, or that has an empty description, is
        // refused.
        if (!description->found || description->text.isEmpty()) {
            result = refused(
                line, QStringLiteral("Articolo ") + article + QStringLiteral(" non corretto"),
                QStringLiteral("Product ") + article + QStringLiteral(" is incorrect"));
            break;
        }
        // The stored DESC_ART must equal the master description exactly, with no trimming, so a
        // difference in spacing also refuses the line.
        if (articleText != description->text) {
            const QString text = QStringLiteral("Descrizione Articolo ") + article +
                                 QStringLiteral(" non corretta ( ") + articleText +
                                 QStringLiteral(" ) ");
            result = refused(line, text, text);
            break;
        }
        if (colour.isEmpty()) {
            result = refused(line, QStringLiteral("Colore non corretto"),
                             QStringLiteral("Invalid Color"));
            break;
        }
        // The pair is looked up as colour first, article second.
        const auto variant =
            m_queries.DescrizioneCodice(colour + u',' + article, QStringLiteral("varianti"));
        if (!variant) {
            result = {false, line, variant.error()};
            break;
        }
        if (!variant->found) {
            result = refused(line,
                             QStringLiteral("Colore ") + colour +
                                 QStringLiteral(" non corretto per questo articolo ") + article +
                                 QStringLiteral(" !"),
                             QStringLiteral("Color ") + colour +
                                 QStringLiteral(" incorrect for this product ") + article +
                                 QStringLiteral(" !"));
            break;
        }
        // The colour description is looked up with the article first and the colour second, the
        // reverse of the pair check above. Only its text is compared; its found flag is not
        // tested.
        const auto colourName =
            m_queries.DescrizioneCodice(article + u',' + colour, QStringLiteral("colore"));
        if (!colourName) {
            result = {false, line, colourName.error()};
            break;
        }
        if (colourText != colourName->text) {
            result =
                refused(line,
                        QStringLiteral("Descrizione Colore ") + colour +
                            QStringLiteral(" non corretta ( ") + colourText + QStringLiteral(" )"),
                        QStringLiteral("Color description") + colour +
                            QStringLiteral(" is incorrect ( ") + colourText + QStringLiteral(" )"));
            break;
        }
        // A quantity in a size the article does not have (any more) would reach head office
        // under no size: the line is named, the agent decides what the customer meant.
        const auto sizes = m_queries.CaricaTaglie(article);
        if (!sizes) {
            result = {false, line, sizes.error()};
            break;
        }
        // The sum is kept in 64 bits.
        qint64 sum = 0;
        int missingSize = 0;
        // Only the first size that has a quantity and that the article lacks is kept. For example,
        // quantities in sizes 2 and 5 with size 5 unavailable give missingSize 5. available is
        // indexed from 0, hence size - 1. A zero in a missing size is allowed.
        for (int size = 1; size <= OrderSchema::sizeCount; ++size) {
            const qint64 quantity = OrderFormat::quantity(textOf(row.value(sizeField(size))));
            sum += quantity;
            if (quantity != 0 && !sizes->available[size - 1] && missingSize == 0)
                missingSize = size;
        }
        // The missing-size check comes before the zero-sum check, so a row whose only quantity
        // sits in a missing size gets the size message.
        if (missingSize != 0) {
            const QString position = QString::number(missingSize);
            result = refused(line,
                             QStringLiteral("Quantità nella taglia n. ") + position +
                                 QStringLiteral(" che l'articolo ") + article +
                                 QStringLiteral(" non ha! Correggere la riga."),
                             QStringLiteral("Quantity in size position ") + position +
                                 QStringLiteral(", which product ") + article +
                                 QStringLiteral(" does not have! Please correct the row."));
            break;
        }
        if (sum == 0) {
            result = refused(
                line,
                QStringLiteral("Riga non valida! Inserire almeno una quantità nel dettaglio "
                               "taglie."),
                QStringLiteral("Invalid row! Please insert one quantity for size detail at "
                               "least."));
            break;
        }

        // Repairs of a line that passed.
        const QVariant rowid = row.value(QStringLiteral("row_id"));
        // TOTALEQTA is rewritten when it is empty or when its parsed value differs from the sum.
        // For example, a stored "10" with sizes 4 and 5 becomes "9".
        const QString total = textOf(row.value(QStringLiteral("TOTALEQTA"))).trimmed();
        if (total.isEmpty() || OrderFormat::quantity(total) != sum) {
            auto repaired = Sql::exec(
                db, QStringLiteral("UPDATE Temp_ordnetc SET TOTALEQTA = :total WHERE rowid = :id"),
                {{QStringLiteral("total"), QString::number(sum)}, {QStringLiteral("id"), rowid}});
            if (!repaired)
                return std::unexpected(repaired.error().message);
        }
        // The price is read for a quantity of 1.0, using the session's enterprise, price list and
        // season.
        const PriceLookup price = m_queries.LeggiPrezzo(m_state.enterprise, article,
                                                        m_state.priceList, m_state.season, 1.0);
        if (price.error) {
            result = {false, line, *price.error};
            break;
        }
        const QVariant stored = row.value(QStringLiteral("Prezzo_Uni"));
        // The comparison with the stored price is exact. A NULL or empty stored price is always
        // rewritten.
        if (stored.isNull() || stored.toString().isEmpty() || stored.toDouble() != price.price) {
            auto repaired = Sql::exec(
                db, QStringLiteral("UPDATE Temp_ordnetc SET Prezzo_Uni = :price WHERE rowid = :id"),
                {{QStringLiteral("price"), price.price}, {QStringLiteral("id"), rowid}});
            if (!repaired)
                return std::unexpected(repaired.error().message);
        }
    }
    // No line was refused and no non-blank row was found, so the order is refused as empty with no
    // line position.
    if (result.valid && line < 0)
        result = refused(-1, QStringLiteral("Ordine vuoto"), QStringLiteral("Ordine vuoto"));
    // The commit also runs for a refused result. Deleted blank rows, and repairs of lines before
    // the refused one, are kept.
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error().message);
    return result;
}
