/*
 * Inserts the colour-repeat lines into the working table Temp_ordnetc of the orders database at
 * ordiniPath. It opens one connection and one transaction, and builds one INSERT statement sized
 * to the model's sizes. It binds the values shared by every line once, then runs the statement
 * once per colour with only the colour code and description rebound. An empty colour list returns
 * 0 before any connection is opened.
 */
#include "colourrepeat.h"

#include "dbconnection.h"
#include "sql.h"
#include "storeddate.h"

std::expected<int, QString> RipetiColori(const QString &ordiniPath, const ColourRepeatModel &model,
                                         const QList<RepeatColour> &colours, bool copyQuantities,
                                         const QDate &deliveryDate)
{
    if (colours.isEmpty())
        return 0;
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return std::unexpected(connection.error().message);
    const QSqlDatabase db = connection->database();
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error().message);

    // Size columns and placeholders are both numbered from 1, so the 20 sizes give NETC_QTATAGLIE1
    // to NETC_QTATAGLIE20 paired with :q1 to :q20.
    QStringList sizeFields;
    QStringList sizeValues;
    for (int size = 1; size <= int(model.sizes.size()); ++size) {
        sizeFields << QStringLiteral("NETC_QTATAGLIE%1").arg(size);
        sizeValues << QStringLiteral(":q%1").arg(size);
    }
    const QString statement =
        QStringLiteral("INSERT INTO Temp_ordnetc (NETC_ARTICOLO, DESC_ART, NETC_COLORE, DESC_Col, "
                       "TOTALEQTA, Prezzo_Uni, NETC_DATACONSEGNA, ") +
        sizeFields.join(u", ") +
        QStringLiteral(") VALUES (:article, :articleText, :colour, :colourText, :total, :price, "
                       ":delivery, ") +
        sizeValues.join(u", ") + u')';

    // The parameters shared by every line are bound once. An empty model total becomes "0" when
    // quantities are copied, and a model without a price binds a null QVariant.
    QVariantMap params = {
        {QStringLiteral("article"), model.article},
        {QStringLiteral("articleText"), model.articleDescription},
        {QStringLiteral("total"), copyQuantities
                                      ? (model.total.isEmpty() ? QStringLiteral("0") : model.total)
                                      : QStringLiteral("0")},
        {QStringLiteral("price"), model.price ? QVariant(*model.price) : QVariant()},
        {QStringLiteral("delivery"), StoredDate::DataInNumero(deliveryDate)}};
    // Size index 0 fills :q1, keeping names in step with the column list above. Without
    // copyQuantities every size is an empty string, not a zero.
    for (int size = 0; size < int(model.sizes.size()); ++size)
        params.insert(QStringLiteral("q%1").arg(size + 1),
                      copyQuantities ? model.sizes[size] : QStringLiteral(""));

    // Each pass overwrites only colour and colourText in params, both trimmed. The first failing
    // insert returns its error, so commit is not reached.
    for (const RepeatColour &colour : colours) {
        params.insert(QStringLiteral("colour"), colour.code.trimmed());
        params.insert(QStringLiteral("colourText"), colour.description.trimmed());
        if (auto inserted = Sql::exec(db, statement, params); !inserted)
            return std::unexpected(inserted.error().message);
    }
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error().message);
    // The count is the number of colours given, each having produced one successful insert.
    return int(colours.size());
}
