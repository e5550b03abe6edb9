/*
 * Writes orders into the stored tables. save turns the header, the notes and the working lines of
 * Temp_ordnetc into one ORDNETT row with its ORDNETC and ORDNETN rows; duplicate copies a stored
 * order's header and lines under a new number and date. Both check numbers, dates and note length
 * before touching the database, then do every write inside one inTransaction call. Within it the
 * order is fixed: limits are checked, the number is cleared (refused if it must be free), and
 * header, lines and notes are inserted; in save an optional caller write runs last on the same
 * connection.
 */
#include "orderstore.h"

#include "orderstoresql.h"
#include "storeddate.h"

#include <utility>

using namespace OrderStoreSql;

namespace {

Failure numberTaken(const QString &number)
{
    return Failure(
        OrderStoreError{OrderStoreError::Kind::NumberTaken,
                        QStringLiteral("order number %1 is already stored").arg(number),
                        {QStringLiteral("Il numero d'ordine %1 è già usato da un altro ordine. "
                                        "Cambiare il numero.")
                             .arg(number),
                         QStringLiteral("Order number %1 is already used by another order. "
                                        "Please change the number.")
                             .arg(number)}});
}

// Readies a number for writing inside the open transaction: refused when it must be free and
// a header already has it; then whatever is stored under it goes (a replaced order's old
// version, or stray lines and notes that would otherwise join a new order).
std::expected<void, OrderStoreError> clearNumber(const QSqlDatabase &db, const QString &number,
                                                 bool mustBeFree)
{
    // save passes true only for SaveMode::NewOrder and duplicate always passes true; a replaced
    // order passes false, so its old rows are simply removed.
    if (mustBeFree) {
        auto taken = headerExists(db, number);
        if (!taken)
            return Failure(taken.error());
        // The check comes before removal, so a refused number leaves its stored order untouched.
        if (*taken)
            return numberTaken(number);
    }
    if (auto removed = removeOrder(db, number); !removed)
        return Failure(removed.error());
    return {};
}

std::expected<void, OrderStoreError> insertNotes(const QSqlDatabase &db, const HeaderCopy &copy,
                                                 const QString &notes)
{
    // Built once and reused for every row; only :riga and :nota change between inserts.
    const QString statement = QStringLiteral("INSERT INTO ORDNETN (") + headerCopyColumns +
                              QStringLiteral(", NETN_PROGRESSIVO, NETN_NOTE) VALUES (") +
                              headerCopyValues + QStringLiteral(", :riga, :nota)");
    QVariantMap params = copy.params();
    const QStringList rows = OrderRules::cutNotes(notes);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Rows are numbered from 1, the first being "001"; both callers run notesFit first, so the
        // count stays within 999 and three digits suffice.
        params.insert(QStringLiteral("riga"), OrderRules::noteNumberText(static_cast<int>(i) + 1));
        params.insert(QStringLiteral("nota"), rows.at(i));
        // The first failed insert returns its error at once, and later rows are not attempted.
        if (auto inserted = run(db, statement, params); !inserted)
            return Failure(inserted.error());
    }
    return {};
}

// Line and note numbers are stored four and three digits wide, the width head office reads;
// an order that needs more is refused whole rather than stored with numbers that overflow.
std::expected<void, OrderStoreError> notesFit(const QString &notes)
{
    // A single typed line of 59940 characters cuts into exactly 999 rows and passes; one more
    // character makes 1000 rows and is refused.
    if (OrderRules::cutNotes(notes).size() <= OrderRules::maxNoteRows)
        return {};
    return invalidInput(QStringLiteral("notes longer than %1 rows").arg(OrderRules::maxNoteRows),
                        {QStringLiteral("Le note sono troppo lunghe: al massimo %1 righe da 60 "
                                        "caratteri. Accorciarle.")
                             .arg(OrderRules::maxNoteRows),
                         QStringLiteral("The notes are too long: at most %1 rows of 60 "
                                        "characters. Please shorten them.")
                             .arg(OrderRules::maxNoteRows)});
}

std::expected<void, OrderStoreError> linesFit(const QSqlDatabase &db)
{
    // Counted inside the transaction and before the number is cleared, so a refused order writes
    // nothing.
    auto count = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM Temp_ordnetc"));
    if (!count)
        return databaseError(count.error());
    // 9999 working rows pass; 10000 are refused.
    if (count->toInt() <= OrderRules::maxLines)
        return {};
    return invalidInput(
        QStringLiteral("more than %1 lines").arg(OrderRules::maxLines),
        {QStringLiteral("Un ordine può avere al massimo %1 righe.").arg(OrderRules::maxLines),
         QStringLiteral("An order can have at most %1 lines.").arg(OrderRules::maxLines)});
}

} // namespace

OrderStore::OrderStore(QString ordiniPath)
    : m_path(std::move(ordiniPath))
{}

std::expected<void, OrderStoreError> OrderStore::save(const OrderHeader &header,
                                                      const QString &notes, SaveMode mode,
                                                      const SameTransaction &alsoWrite) const
{
    // "42" is stored as "000042"; blanks around it are ignored, and non-digits, zero or more than
    // six digits are refused.
    const std::optional<QString> number = OrderRules::orderNumber(header.number);
    if (!number)
        return invalidNumber(header.number);
    // An empty result from DataInNumero is how an invalid date shows here.
    const QString orderDate = StoredDate::DataInNumero(header.orderDate);
    if (orderDate.isEmpty())
        return invalidInput(QStringLiteral("invalid order date"),
                            {QStringLiteral("Data dell'ordine non valida."),
                             QStringLiteral("The order date is not valid.")});
    // Every line carries the delivery date to head office; without one the order is not
    // complete.
    const QString deliveryDate = StoredDate::DataInNumero(header.deliveryDate);
    if (deliveryDate.isEmpty())
        return invalidInput(QStringLiteral("invalid delivery date"),
                            {QStringLiteral("Data di consegna non valida."),
                             QStringLiteral("The delivery date is not valid.")});
    // The six values follow the order of the schema's header copy columns: enterprise, customer,
    // season, number, order date, recipient.
    const HeaderCopy copy{header.enterprise, header.customer, header.season,
                          *number,           orderDate,       header.recipient};

    // Notes need no database, so their limit is checked before the transaction opens; the line
    // limit needs Temp_ordnetc and is checked inside it.
    if (auto fits = notesFit(notes); !fits)
        return fits;

    return inTransaction(
        m_path, [&](const QSqlDatabase &db) -> std::expected<void, OrderStoreError> {
            if (auto fits = linesFit(db); !fits)
                return fits;

            // A new order never takes over a stored one: the number is checked before anything
            // is written. A replaced order's stored version goes inside the same transaction, so
            // a failure below brings it back.
            if (auto cleared = clearNumber(db, *number, mode == SaveMode::NewOrder); !cleared)
                return cleared;

            QVariantMap headerParams = copy.params();
            // Every saved order, a replaced one included, starts as ToSend: InviaAMirvol true,
            // FlagParziale false.
            const OrderRules::StateFlags toSend = OrderRules::flagsOf(OrderState::ToSend);
            headerParams.insert(QStringLiteral("agente"), notNull(header.agent));
            headerParams.insert(QStringLiteral("pagamento"), notNull(header.payment));
            headerParams.insert(QStringLiteral("listino"), notNull(header.priceList));
            headerParams.insert(QStringLiteral("invia"), toSend.inviaAMirvol);
            headerParams.insert(QStringLiteral("parziale"), toSend.flagParziale);
            headerParams.insert(QStringLiteral("nome"), notNull(header.customerName));
            // Only the delivery terms are trimmed.
            headerParams.insert(QStringLiteral("consegna"),
                                notNull(header.deliveryTerms.trimmed()));
            // The :cliente, :stagione, :invio and :data placeholders are not inserted above, so
            // they are bound from the header copy's parameters; ORDNETT_DATAINS thus gets the
            // order date.
            auto headerRow =
                run(db,
                    QStringLiteral("INSERT INTO ORDNETT (") + headerCopyColumns +
                        QStringLiteral(", ORDNETT_CLIENTE, ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, "
                                       "ORDNETT_AGENTE, ORDNETT_PAGAMENTO, ORDNETT_LISTINO, "
                                       "ORDNETT_DATAINS, InviaAMirvol, FlagParziale, Desc_Cliente, "
                                       "Consegna) VALUES (") +
                        headerCopyValues +
                        QStringLiteral(", :cliente, :stagione, :invio, :agente, :pagamento, "
                                       ":listino, :data, :invia, :parziale, :nome, :consegna)"),
                    headerParams);
            if (!headerRow)
                return Failure(headerRow.error());

            // Only the typed values of a working row are kept; number ("0000" pattern), header
            // copy, delivery date and NETC_PREZZO come from the header and the row's unit price.
            // A size left null in the grid is stored as empty text.
            QVariantMap lineParams = copy.params();
            // Every line gets the header's delivery date, whatever the working row held.
            lineParams.insert(QStringLiteral("consegna"), deliveryDate);
            // row_number() over workingLinesOrder numbers the rows in the order they are selected,
            // and printf pads the number, so the third row becomes "0003"; linesFit keeps it
            // within four digits. Prezzo_Uni fills both Prezzo_Uni and NETC_PREZZO.
            auto lines =
                run(db,
                    QStringLiteral("INSERT INTO ORDNETC (") + lineColumns +
                        QStringLiteral(") SELECT ") + headerCopyValues +
                        QStringLiteral(", printf('%04d', row_number() OVER (") + workingLinesOrder +
                        QStringLiteral(")), NETC_ARTICOLO, NETC_COLORE, :consegna, ") +
                        sizeColumns(QStringLiteral("coalesce(%1, '')")) +
                        QStringLiteral(", TOTALEQTA, Prezzo_Uni, Prezzo_Uni, DESC_ART, "
                                       "DESC_Col FROM Temp_ordnetc ") +
                        workingLinesOrder,
                    lineParams);
            if (!lines)
                return Failure(lines.error());

            // Notes are written even when empty: cutNotes turns an empty text into one CR LF row,
            // so a saved order always has at least one note row.
            if (auto noted = insertNotes(db, copy, notes); !noted)
                return noted;
            // alsoWrite runs last, on the same connection and transaction; its DbError is returned
            // as a database error and fails the save like any step above.
            if (alsoWrite) {
                if (auto written = alsoWrite(db); !written)
                    return databaseError(DbError{written.error()});
            }
            return {};
        });
}

std::expected<void, OrderStoreError> OrderStore::duplicate(const QString &sourceTyped,
                                                           const QString &newTyped,
                                                           const QDate &newDate,
                                                           const QString &note) const
{
    // A target equal to the source is refused later as NumberTaken, since the source header
    // already holds that number.
    const std::optional<QString> source = OrderRules::orderNumber(sourceTyped);
    if (!source)
        return invalidNumber(sourceTyped);
    const std::optional<QString> target = OrderRules::orderNumber(newTyped);
    if (!target)
        return invalidNumber(newTyped);
    // This one date becomes both the copy's order date and its ORDNETT_DATAINS.
    const QString date = StoredDate::DataInNumero(newDate);
    if (date.isEmpty())
        return invalidInput(QStringLiteral("invalid date of the copy"),
                            {QStringLiteral("Inserire Data Inserimento Copia Ordine correttamente"),
                             QStringLiteral("Please correctly insert Order Copy Inserting Date")});

    if (auto fits = notesFit(note); !fits)
        return fits;

    return inTransaction(
        m_path, [&](const QSqlDatabase &db) -> std::expected<void, OrderStoreError> {
            auto sourceHeader = run(db,
                                    QStringLiteral("SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, "
                                                   "NETT_INVIOMERCE FROM ORDNETT "
                                                   "WHERE NETT_RIFORDINE = :number"),
                                    {{QStringLiteral("number"), *source}});
            if (!sourceHeader)
                return Failure(sourceHeader.error());
            // A missing source returns notFound before anything is written.
            if (!sourceHeader->next())
                return notFound(*source);
            // The notes repeat the new header's copy fields, which are the source header's.
            const HeaderCopy copy{text(*sourceHeader, 0),
                                  text(*sourceHeader, 1),
                                  text(*sourceHeader, 2),
                                  *target,
                                  date,
                                  text(*sourceHeader, 3)};
            // finish() tells the driver that no more rows will be read, which releases the SELECT
            // before other statements run on the same connection.
            sourceHeader->finish();

            if (auto cleared = clearNumber(db, *target, true); !cleared)
                return cleared;

            // :data is bound once and serves both date columns; the literal 1, 0 below are the
            // ToSend flags, so a copy starts as ToSend whatever the source's state.
            const QVariantMap params = {{QStringLiteral("source"), *source},
                                        {QStringLiteral("numero"), *target},
                                        {QStringLiteral("data"), date}};
            // The copy's header names the recipient "000000"; its lines and notes keep the
            // source's recipient in their header copy.
            auto headerRow =
                run(db,
                    QStringLiteral("INSERT INTO ORDNETT (") + headerCopyColumns +
                        QStringLiteral(", ORDNETT_CLIENTE, ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, "
                                       "ORDNETT_AGENTE, ORDNETT_PAGAMENTO, ORDNETT_LISTINO, "
                                       "ORDNETT_DATAINS, InviaAMirvol, FlagParziale, Desc_Cliente, "
                                       "Consegna) SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, "
                                       ":numero, :data, NETT_INVIOMERCE, ORDNETT_CLIENTE, "
                                       "ORDNETT_STAGIONE, '000000', ORDNETT_AGENTE, "
                                       "ORDNETT_PAGAMENTO, ORDNETT_LISTINO, :data, 1, 0, "
                                       "Desc_Cliente, Consegna FROM ORDNETT "
                                       "WHERE NETT_RIFORDINE = :source"),
                    params);
            if (!headerRow)
                return Failure(headerRow.error());

            // Line numbers and delivery dates stay the source's; a null size becomes empty text.
            auto lines =
                run(db,
                    QStringLiteral("INSERT INTO ORDNETC (") + lineColumns +
                        QStringLiteral(") SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, :numero, "
                                       ":data, NETT_INVIOMERCE, NETC_PROGRESSIVO, NETC_ARTICOLO, "
                                       "NETC_COLORE, NETC_DATACONSEGNA, ") +
                        sizeColumns(QStringLiteral("coalesce(%1, '')")) +
                        QStringLiteral(", TOTALEQTA, Prezzo_Uni, NETC_PREZZO, DESC_ART, DESC_Col "
                                       "FROM ORDNETC WHERE NETT_RIFORDINE = :source ") +
                        storedLinesOrder,
                    params);
            // Lines are inserted in storedLinesOrder; a source with no lines gives a copy without
            // lines, which is not an error.
            if (!lines)
                return Failure(lines.error());

            // Unlike save, an empty note writes no note row, and the source's own notes are never
            // copied.
            if (!note.isEmpty()) {
                if (auto noted = insertNotes(db, copy, note); !noted)
                    return noted;
            }
            return {};
        });
}
