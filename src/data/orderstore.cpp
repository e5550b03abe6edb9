#include "orderstore.h"

#include "dbconnection.h"
#include "sql.h"
#include "storeddate.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace {

using Failure = std::unexpected<OrderStoreError>;

Failure databaseError(const DbError &error)
{
    return Failure(OrderStoreError{OrderStoreError::Kind::Database,
                                   error.message,
                                   {QStringLiteral("Errore del database: ") + error.message,
                                    QStringLiteral("Database error: ") + error.message}});
}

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

Failure notFound(const QString &number)
{
    return Failure(OrderStoreError{OrderStoreError::Kind::NotFound,
                                   QStringLiteral("no stored order %1").arg(number),
                                   {QStringLiteral("L'ordine N° %1 non esiste.").arg(number),
                                    QStringLiteral("Order N° %1 does not exist.").arg(number)}});
}

// Text columns are written as empty text, never null: an unset QString binds as NULL.
QString notNull(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

std::optional<double> optionalNumber(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

std::expected<QSqlQuery, OrderStoreError> run(const QSqlDatabase &db, const QString &statement,
                                              const QVariantMap &params = {})
{
    auto query = Sql::exec(db, statement, params);
    if (!query)
        return databaseError(query.error());
    return std::move(*query);
}

// Every operation opens a connection of its own and closes it when done.
std::expected<DbConnection, OrderStoreError> openOrders(const QString &path)
{
    auto connection = DbConnection::open(path);
    if (!connection)
        return databaseError(connection.error());
    return std::move(*connection);
}

std::expected<Transaction, OrderStoreError> beginTransaction(const QSqlDatabase &db)
{
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return databaseError(transaction.error());
    return std::move(*transaction);
}

std::expected<void, OrderStoreError> commit(Transaction &transaction)
{
    if (auto committed = transaction.commit(); !committed)
        return databaseError(committed.error());
    return {};
}

const QString headerCopyColumns = QStringLiteral(
    "Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, NETT_DATARIFORDINE, NETT_INVIOMERCE");

// "NETC_QTATAGLIE1, …, NETC_QTATAGLIE20", each wrapped in pattern ("%1" keeps the name).
QString sizeColumns(const QString &pattern = QStringLiteral("%1"))
{
    QStringList columns;
    for (int size = 1; size <= OrderSchema::sizeCount; ++size)
        columns << pattern.arg(QStringLiteral("NETC_QTATAGLIE%1").arg(size));
    return columns.join(QStringLiteral(", "));
}

const QString lineColumns = headerCopyColumns +
                            QStringLiteral(", NETC_PROGRESSIVO, NETC_ARTICOLO, NETC_COLORE, "
                                           "NETC_DATACONSEGNA, ") +
                            sizeColumns() +
                            QStringLiteral(", TOTALEQTA, Prezzo_Uni, NETC_PREZZO, DESC_ART, "
                                           "DESC_Col");

// The header copy that every line and note row of an order repeats, as bound values.
struct HeaderCopy {
    QString enterprise;
    QString customer;
    QString season;
    QString number;
    QString orderDate; // stored form
    QString recipient;

    QVariantMap params() const
    {
        return {{QStringLiteral("ditta"), notNull(enterprise)},
                {QStringLiteral("cliente"), notNull(customer)},
                {QStringLiteral("stagione"), notNull(season)},
                {QStringLiteral("numero"), number},
                {QStringLiteral("data"), notNull(orderDate)},
                {QStringLiteral("invio"), notNull(recipient)}};
    }
};

const QString headerCopyValues =
    QStringLiteral(":ditta, :cliente, :stagione, :numero, :data, :invio");

std::expected<bool, OrderStoreError> headerExists(const QSqlDatabase &db, const QString &number)
{
    auto found = Sql::scalar(db,
                             QStringLiteral("SELECT count(*) FROM ORDNETT "
                                            "WHERE NETT_RIFORDINE = :number"),
                             {{QStringLiteral("number"), number}});
    if (!found)
        return databaseError(found.error());
    return found->toInt() > 0;
}

// Deletes every row of the number in the three tables; returns how many went.
std::expected<int, OrderStoreError> removeOrder(const QSqlDatabase &db, const QString &number)
{
    int removed = 0;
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

// Readies a number for writing inside the open transaction: refused when it must be free and
// a header already has it; then whatever is stored under it goes (a replaced order's old
// version, or stray lines and notes that would otherwise join a new order).
std::expected<void, OrderStoreError> clearNumber(const QSqlDatabase &db, const QString &number,
                                                 bool mustBeFree)
{
    if (mustBeFree) {
        auto taken = headerExists(db, number);
        if (!taken)
            return Failure(taken.error());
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
    const QString statement = QStringLiteral("INSERT INTO ORDNETN (") + headerCopyColumns +
                              QStringLiteral(", NETN_PROGRESSIVO, NETN_NOTE) VALUES (") +
                              headerCopyValues + QStringLiteral(", :riga, :nota)");
    QVariantMap params = copy.params();
    const QStringList rows = OrderRules::cutNotes(notes);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        params.insert(QStringLiteral("riga"), OrderRules::noteNumberText(static_cast<int>(i) + 1));
        params.insert(QStringLiteral("nota"), rows.at(i));
        if (auto inserted = run(db, statement, params); !inserted)
            return Failure(inserted.error());
    }
    return {};
}

// Line and note numbers are stored four and three digits wide, the width head office reads;
// an order that needs more is refused whole rather than stored with numbers that overflow.
std::expected<void, OrderStoreError> notesFit(const QString &notes)
{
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
    auto count = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM Temp_ordnetc"));
    if (!count)
        return databaseError(count.error());
    if (count->toInt() <= OrderRules::maxLines)
        return {};
    return invalidInput(
        QStringLiteral("more than %1 lines").arg(OrderRules::maxLines),
        {QStringLiteral("Un ordine può avere al massimo %1 righe.").arg(OrderRules::maxLines),
         QStringLiteral("An order can have at most %1 lines.").arg(OrderRules::maxLines)});
}

QString text(const QSqlQuery &row, int field)
{
    const QVariant value = row.value(field);
    return value.isNull() ? QString() : value.toString();
}

QList<OrderLine> readLines(QSqlQuery query)
{
    const QSqlRecord record = query.record();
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

QString stateCondition(OrderState state)
{
    // Any non-zero value counts as set, as a Yes/No field reads.
    switch (state) {
    case OrderState::ToSend:
        return QStringLiteral("(InviaAMirvol <> 0 AND FlagParziale = 0)");
    case OrderState::Suspended:
        return QStringLiteral("(InviaAMirvol = 0 AND FlagParziale <> 0)");
    case OrderState::Sent:
        break;
    }
    return QStringLiteral("(InviaAMirvol = 0 AND FlagParziale = 0)");
}

OrderState stateOfRow(bool inviaAMirvol, bool flagParziale)
{
    // The query selects only the three states, so the pair always has one.
    return OrderRules::stateOf(inviaAMirvol, flagParziale).value_or(OrderState::ToSend);
}

// The archive list may hold every order the agent has ever taken, so it is read straight
// through SQLite: QtSql's per-row value cache makes the same read three times slower.
std::expected<QList<ArchiveRow>, OrderStoreError> readArchiveRows(const QSqlDatabase &db,
                                                                  const QString &statement)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return databaseError(DbError{QStringLiteral("the order database is not an SQLite file")});
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
    const auto failure = [&] {
        return databaseError(
            DbError{QString::fromUtf8(sqlite3_errmsg(raw)) + u" [" + statement + u']'});
    };

    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(raw, sql.constData(), static_cast<int>(sql.size()), &prepared,
                           nullptr) != SQLITE_OK)
        return failure();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalizer(prepared,
                                                                           &sqlite3_finalize);
    const auto text = [prepared](int column) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(prepared, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(prepared, column)) : QString();
    };

    QList<ArchiveRow> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
        rows.append(ArchiveRow{StoredDate::NumeroInData(text(0)), text(1), text(2), text(3),
                               stateOfRow(sqlite3_column_int(prepared, 4) != 0,
                                          sqlite3_column_int(prepared, 5) != 0)});
    }
    if (step != SQLITE_DONE)
        return failure();
    return rows;
}

} // namespace

OrderStore::OrderStore(QString ordiniPath)
    : m_path(std::move(ordiniPath))
{}

std::expected<void, OrderStoreError> OrderStore::save(const OrderHeader &header,
                                                      const QString &notes, SaveMode mode,
                                                      const SameTransaction &alsoWrite) const
{
    const std::optional<QString> number = OrderRules::orderNumber(header.number);
    if (!number)
        return invalidNumber(header.number);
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
    const HeaderCopy copy{header.enterprise, header.customer, header.season,
                          *number,           orderDate,       header.recipient};

    if (auto fits = notesFit(notes); !fits)
        return fits;

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = beginTransaction(db);
    if (!transaction)
        return Failure(transaction.error());
    if (auto fits = linesFit(db); !fits)
        return fits;

    // A new order never takes over a stored one: the number is checked before anything is
    // written. A replaced order's stored version goes inside the same transaction, so a
    // failure below brings it back.
    if (auto cleared = clearNumber(db, *number, mode == SaveMode::NewOrder); !cleared)
        return cleared;

    QVariantMap headerParams = copy.params();
    const OrderRules::StateFlags toSend = OrderRules::flagsOf(OrderState::ToSend);
    headerParams.insert(QStringLiteral("agente"), notNull(header.agent));
    headerParams.insert(QStringLiteral("pagamento"), notNull(header.payment));
    headerParams.insert(QStringLiteral("listino"), notNull(header.priceList));
    headerParams.insert(QStringLiteral("invia"), toSend.inviaAMirvol);
    headerParams.insert(QStringLiteral("parziale"), toSend.flagParziale);
    headerParams.insert(QStringLiteral("nome"), notNull(header.customerName));
    headerParams.insert(QStringLiteral("consegna"), notNull(header.deliveryTerms.trimmed()));
    auto headerRow =
        run(db,
            QStringLiteral("INSERT INTO ORDNETT (") + headerCopyColumns +
                QStringLiteral(", ORDNETT_CLIENTE, ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, "
                               "ORDNETT_AGENTE, ORDNETT_PAGAMENTO, ORDNETT_LISTINO, "
                               "ORDNETT_DATAINS, InviaAMirvol, FlagParziale, Desc_Cliente, "
                               "Consegna) VALUES (") +
                headerCopyValues +
                QStringLiteral(", :cliente, :stagione, :invio, :agente, :pagamento, :listino, "
                               ":data, :invia, :parziale, :nome, :consegna)"),
            headerParams);
    if (!headerRow)
        return Failure(headerRow.error());

    // Only the typed values of a working row are kept; number ("0000" pattern), header copy,
    // delivery date and NETC_PREZZO come from the header and the row's unit price. A size
    // left null in the grid is stored as empty text.
    QVariantMap lineParams = copy.params();
    lineParams.insert(QStringLiteral("consegna"), deliveryDate);
    auto lines =
        run(db,
            QStringLiteral("INSERT INTO ORDNETC (") + lineColumns + QStringLiteral(") SELECT ") +
                headerCopyValues + QStringLiteral(", printf('%04d', row_number() OVER (") +
                OrderStore::workingLinesOrder +
                QStringLiteral(")), NETC_ARTICOLO, NETC_COLORE, :consegna, ") +
                sizeColumns(QStringLiteral("coalesce(%1, '')")) +
                QStringLiteral(", TOTALEQTA, Prezzo_Uni, Prezzo_Uni, DESC_ART, DESC_Col "
                               "FROM Temp_ordnetc ") +
                OrderStore::workingLinesOrder,
            lineParams);
    if (!lines)
        return Failure(lines.error());

    if (auto noted = insertNotes(db, copy, notes); !noted)
        return noted;
    if (alsoWrite) {
        if (auto written = alsoWrite(db); !written)
            return databaseError(DbError{written.error()});
    }
    return commit(*transaction);
}

std::expected<void, OrderStoreError> OrderStore::clearWorkingTable() const
{
    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    if (auto cleared = run(connection->database(), QStringLiteral("DELETE FROM Temp_ordnetc"));
        !cleared)
        return Failure(cleared.error());
    return {};
}

std::expected<int, OrderStoreError>
OrderStore::reopenIntoWorkingTable(const OrderHeader &header) const
{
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
    QVariantMap params = copy.params();
    params.insert(QStringLiteral("consegna"),
                  notNull(StoredDate::DataInNumero(header.deliveryDate)));

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = beginTransaction(db);
    if (!transaction)
        return Failure(transaction.error());
    if (auto cleared = run(db, QStringLiteral("DELETE FROM Temp_ordnetc")); !cleared)
        return Failure(cleared.error());
    const QString storedOrder = storedLinesOrder;
    auto copied =
        run(db,
            QStringLiteral("INSERT INTO Temp_ordnetc (") + lineColumns +
                QStringLiteral(") SELECT ") + headerCopyValues +
                QStringLiteral(", printf('%04d', row_number() OVER (") + storedOrder +
                QStringLiteral(")), NETC_ARTICOLO, NETC_COLORE, :consegna, ") + sizeColumns() +
                QStringLiteral(", TOTALEQTA, Prezzo_Uni, Prezzo_Uni, DESC_ART, "
                               "DESC_Col FROM ORDNETC WHERE NETT_RIFORDINE = :numero ") +
                storedOrder,
            params);
    if (!copied)
        return Failure(copied.error());
    const int count = copied->numRowsAffected();
    if (auto committed = commit(*transaction); !committed)
        return Failure(committed.error());
    return count;
}

std::expected<int, OrderStoreError> OrderStore::workingLineCount() const
{
    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    auto count =
        Sql::scalar(connection->database(), QStringLiteral("SELECT count(*) FROM Temp_ordnetc"));
    if (!count)
        return databaseError(count.error());
    return count->toInt();
}

std::expected<QList<OrderLine>, OrderStoreError> OrderStore::workingLines() const
{
    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    auto query = run(connection->database(),
                     QStringLiteral("SELECT * FROM Temp_ordnetc ") + workingLinesOrder);
    if (!query)
        return Failure(query.error());
    return readLines(std::move(*query));
}

std::expected<int, OrderStoreError> OrderStore::deleteLinesWithoutEnterprise() const
{
    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    auto deleted =
        run(connection->database(), QStringLiteral("DELETE FROM ORDNETC WHERE Ditta IS NULL"));
    if (!deleted)
        return Failure(deleted.error());
    return deleted->numRowsAffected();
}

std::expected<QList<ArchiveRow>, OrderStoreError>
OrderStore::archiveList(const QList<OrderState> &states) const
{
    if (states.isEmpty())
        return QList<ArchiveRow>();
    QStringList conditions;
    for (const OrderState state : states)
        conditions << stateCondition(state);

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    // One pass along the number index. No count comes first: a window count makes SQLite
    // buffer the whole result, while the list grows by doubling and its rows move by memcpy.
    return readArchiveRows(connection->database(),
                           QStringLiteral("SELECT NETT_DATARIFORDINE, NETT_RIFORDINE, "
                                          "ORDNETT_CLIENTE, Desc_Cliente, InviaAMirvol, "
                                          "FlagParziale FROM ORDNETT WHERE ") +
                               conditions.join(QStringLiteral(" OR ")) +
                               QStringLiteral(" ORDER BY NETT_RIFORDINE"));
}

std::expected<void, OrderStoreError> OrderStore::setState(const QString &typed,
                                                          OrderState state) const
{
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return invalidNumber(typed);
    const OrderRules::StateFlags flags = OrderRules::flagsOf(state);

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    auto updated = run(connection->database(),
                       QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = :invia, "
                                      "FlagParziale = :parziale WHERE NETT_RIFORDINE = :number"),
                       {{QStringLiteral("invia"), flags.inviaAMirvol},
                        {QStringLiteral("parziale"), flags.flagParziale},
                        {QStringLiteral("number"), *number}});
    if (!updated)
        return Failure(updated.error());
    if (updated->numRowsAffected() == 0)
        return notFound(*number);
    return {};
}

std::expected<void, OrderStoreError> OrderStore::deleteOrder(const QString &typed) const
{
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return invalidNumber(typed);

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = beginTransaction(db);
    if (!transaction)
        return Failure(transaction.error());
    auto removed = removeOrder(db, *number);
    if (!removed)
        return Failure(removed.error());
    if (*removed == 0)
        return notFound(*number);
    return commit(*transaction);
}

std::expected<std::optional<StoredOrderHeader>, OrderStoreError>
OrderStore::header(const QString &typed) const
{
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return std::optional<StoredOrderHeader>();

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    auto query = run(connection->database(),
                     QStringLiteral("SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
                                    "NETT_DATARIFORDINE, NETT_INVIOMERCE, ORDNETT_CLIENTE, "
                                    "ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, ORDNETT_AGENTE, "
                                    "ORDNETT_PAGAMENTO, ORDNETT_LISTINO, ORDNETT_DATAINS, "
                                    "InviaAMirvol, FlagParziale, Desc_Cliente, Consegna "
                                    "FROM ORDNETT WHERE NETT_RIFORDINE = :number"),
                     {{QStringLiteral("number"), *number}});
    if (!query)
        return Failure(query.error());
    if (!query->next())
        return std::optional<StoredOrderHeader>();
    const QSqlQuery &row = *query;
    return StoredOrderHeader{
        text(row, 0),
        text(row, 1),
        text(row, 2),
        text(row, 3),
        StoredDate::NumeroInData(text(row, 4)),
        text(row, 5),
        text(row, 6),
        text(row, 7),
        text(row, 8),
        text(row, 9),
        text(row, 10),
        text(row, 11),
        StoredDate::NumeroInData(text(row, 12)),
        OrderRules::stateOf(row.value(13).toInt() != 0, row.value(14).toInt() != 0),
        text(row, 15),
        text(row, 16),
    };
}

std::expected<QString, OrderStoreError> OrderStore::notes(const QString &typed) const
{
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return QString();

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    auto query =
        run(connection->database(),
            QStringLiteral("SELECT NETN_NOTE FROM ORDNETN WHERE NETT_RIFORDINE = :number ") +
                notesOrder,
            {{QStringLiteral("number"), *number}});
    if (!query)
        return Failure(query.error());
    QStringList rows;
    while (query->next())
        rows << query->value(0).toString();
    return OrderRules::joinNotes(rows);
}

std::expected<QList<OrderLine>, OrderStoreError> OrderStore::storedLines(const QString &typed) const
{
    const std::optional<QString> number = OrderRules::orderNumber(typed);
    if (!number)
        return QList<OrderLine>();

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    auto query = run(connection->database(),
                     QStringLiteral("SELECT * FROM ORDNETC WHERE NETT_RIFORDINE = :number ") +
                         storedLinesOrder,
                     {{QStringLiteral("number"), *number}});
    if (!query)
        return Failure(query.error());
    return readLines(std::move(*query));
}

std::expected<void, OrderStoreError> OrderStore::duplicate(const QString &sourceTyped,
                                                           const QString &newTyped,
                                                           const QDate &newDate,
                                                           const QString &note) const
{
    const std::optional<QString> source = OrderRules::orderNumber(sourceTyped);
    if (!source)
        return invalidNumber(sourceTyped);
    const std::optional<QString> target = OrderRules::orderNumber(newTyped);
    if (!target)
        return invalidNumber(newTyped);
    const QString date = StoredDate::DataInNumero(newDate);
    if (date.isEmpty())
        return invalidInput(QStringLiteral("invalid date of the copy"),
                            {QStringLiteral("Inserire Data Inserimento Copia Ordine correttamente"),
                             QStringLiteral("Please correctly insert Order Copy Inserting Date")});

    if (auto fits = notesFit(note); !fits)
        return fits;

    auto connection = openOrders(m_path);
    if (!connection)
        return Failure(connection.error());
    const QSqlDatabase db = connection->database();
    auto transaction = beginTransaction(db);
    if (!transaction)
        return Failure(transaction.error());

    auto sourceHeader = run(db,
                            QStringLiteral("SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, "
                                           "NETT_INVIOMERCE FROM ORDNETT "
                                           "WHERE NETT_RIFORDINE = :number"),
                            {{QStringLiteral("number"), *source}});
    if (!sourceHeader)
        return Failure(sourceHeader.error());
    if (!sourceHeader->next())
        return notFound(*source);
    // The notes repeat the new header's copy fields, which are the source header's.
    const HeaderCopy copy{
        text(*sourceHeader, 0), text(*sourceHeader, 1), text(*sourceHeader, 2), *target, date,
        text(*sourceHeader, 3)};
    sourceHeader->finish();

    if (auto cleared = clearNumber(db, *target, true); !cleared)
        return cleared;

    const QVariantMap params = {{QStringLiteral("source"), *source},
                                {QStringLiteral("numero"), *target},
                                {QStringLiteral("data"), date}};
    // The copy's header names the recipient "000000"; its lines and notes keep the source's
    // recipient in their header copy.
    auto headerRow =
        run(db,
            QStringLiteral("INSERT INTO ORDNETT (") + headerCopyColumns +
                QStringLiteral(", ORDNETT_CLIENTE, ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, "
                               "ORDNETT_AGENTE, ORDNETT_PAGAMENTO, ORDNETT_LISTINO, "
                               "ORDNETT_DATAINS, InviaAMirvol, FlagParziale, Desc_Cliente, "
                               "Consegna) SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, :numero, "
                               ":data, NETT_INVIOMERCE, ORDNETT_CLIENTE, ORDNETT_STAGIONE, "
                               "'000000', ORDNETT_AGENTE, ORDNETT_PAGAMENTO, ORDNETT_LISTINO, "
                               ":data, 1, 0, Desc_Cliente, Consegna FROM ORDNETT "
                               "WHERE NETT_RIFORDINE = :source"),
            params);
    if (!headerRow)
        return Failure(headerRow.error());

    // Line numbers and delivery dates stay the source's; a null size becomes empty text.
    auto lines = run(db,
                     QStringLiteral("INSERT INTO ORDNETC (") + lineColumns +
                         QStringLiteral(") SELECT Ditta, NETT_CLIENTE, NETT_STAGIONE, :numero, "
                                        ":data, NETT_INVIOMERCE, NETC_PROGRESSIVO, NETC_ARTICOLO, "
                                        "NETC_COLORE, NETC_DATACONSEGNA, ") +
                         sizeColumns(QStringLiteral("coalesce(%1, '')")) +
                         QStringLiteral(", TOTALEQTA, Prezzo_Uni, NETC_PREZZO, DESC_ART, DESC_Col "
                                        "FROM ORDNETC WHERE NETT_RIFORDINE = :source ") +
                         storedLinesOrder,
                     params);
    if (!lines)
        return Failure(lines.error());

    if (!note.isEmpty()) {
        if (auto noted = insertNotes(db, copy, note); !noted)
            return noted;
    }
    return commit(*transaction);
}
