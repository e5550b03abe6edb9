/*
 * Keeps one unfinished order in the Ordine_in_corso table of the orders database at m_path. keep
 * and forget both go through replace, which opens a connection and a transaction around replaceIn.
 * replaceIn makes the table if needed, deletes every kept row (and the Temp_ordnetc rows when
 * emptyLines is set) and inserts the new row when one is given. read makes the table if needed,
 * maps its first row back into an UnfinishedOrder and counts the working table's rows. Failures
 * come back as message text.
 */
#include "unfinishedorder.h"

#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"

#include <QSqlRecord>
#include <utility>

namespace {

const QString table = QStringLiteral("Ordine_in_corso");

// An invalid date is stored as empty text, and read parses empty text back into an invalid QDate.
QString isoDate(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// The query result is discarded; only success or the error's message is returned.
std::expected<void, QString> run(const QSqlDatabase &db, const QString &statement,
                                 const QVariantMap &params = {})
{
    if (auto done = Sql::exec(db, statement, params); !done)
        return std::unexpected(done.error().message);
    return {};
}

// Makes the kept-order table in an order database from before it; inside the caller's
// transaction, if there is one.
std::expected<void, QString> ensureTable(const QSqlDatabase &db)
{
    // This runs on every write and on every read, so an older database gains the table the first
    // time it is used.
    if (auto made = createMissingTables(db, {OrderSchema::ordineInCorso()}); !made)
        return std::unexpected(made.error().message);
    return {};
}

// Deletes the kept row and, with emptyLines, the working table's rows.
std::expected<void, QString> removeKept(const QSqlDatabase &db, bool emptyLines)
{
    // With no WHERE clause, every kept row is removed, which is why at most one row exists after
    // each replace.
    if (auto removed = run(db, QStringLiteral("DELETE FROM ") + table); !removed)
        return removed;
    // The working lines are emptied only on request, so an order can be kept or forgotten without
    // touching its lines.
    if (emptyLines)
        return run(db, QStringLiteral("DELETE FROM Temp_ordnetc"));
    return {};
}

} // namespace

UnfinishedOrderStore::UnfinishedOrderStore(QString ordiniPath)
    : m_path(std::move(ordiniPath))
{}

std::expected<void, QString> UnfinishedOrderStore::keep(const UnfinishedOrder &order,
                                                        bool emptyLines) const
{
    // The address is used only during the call.
    return replace(&order, emptyLines);
}

std::expected<void, QString> UnfinishedOrderStore::forget(bool emptyLines) const
{
    return replace(nullptr, emptyLines);
}

std::expected<void, QString> UnfinishedOrderStore::replace(const UnfinishedOrder *order,
                                                           bool emptyLines) const
{
    // Each call opens its own connection.
    auto connection = DbConnection::open(m_path);
    if (!connection)
        return std::unexpected(connection.error().message);
    const QSqlDatabase db = connection->database();
    // Commit happens only after every step has succeeded; an early return leaves the transaction
    // uncommitted.
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error().message);
    if (auto replaced = replaceIn(db, order, emptyLines); !replaced)
        return replaced;
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error().message);
    return {};
}

std::expected<void, QString> UnfinishedOrderStore::replaceIn(const QSqlDatabase &db,
                                                             const UnfinishedOrder *order,
                                                             bool emptyLines)
{
    // This takes the database from the caller, so it can run inside a transaction the caller
    // already holds.
    if (auto made = ensureTable(db); !made)
        return made;
    if (auto removed = removeKept(db, emptyLines); !removed)
        return removed;
    // A null order, as forget passes, only deletes.
    if (order)
        return insertKept(db, *order);
    return {};
}

std::expected<void, QString> UnfinishedOrderStore::insertKept(const QSqlDatabase &db,
                                                              const UnfinishedOrder &order)
{
    const OrderHeader &header = order.header;
    // The keys are the column names. Modo stores M for a modified order and N otherwise, and the
    // flags are stored as 1 or 0.
    const QVariantMap values = {
        {QStringLiteral("Modo"), order.modified ? QStringLiteral("M") : QStringLiteral("N")},
        {QStringLiteral("NumeroRegistrato"), order.storedNumber},
        {QStringLiteral("GiaRegistrato"), order.alreadySaved ? 1 : 0},
        {QStringLiteral("CopiaRegistrata"), order.copySaved ? 1 : 0},
        {QStringLiteral("TestataControllata"), order.headerChecked ? 1 : 0},
        {QStringLiteral("Ditta"), header.enterprise},
        {QStringLiteral("Stagione"), header.season},
        {QStringLiteral("Agente"), header.agent},
        {QStringLiteral("Cliente"), header.customer},
        {QStringLiteral("DescCliente"), header.customerName},
        {QStringLiteral("NumeroOrdine"), header.number},
        {QStringLiteral("DataOrdine"), isoDate(header.orderDate)},
        {QStringLiteral("DataConsegna"), isoDate(header.deliveryDate)},
        {QStringLiteral("Consegna"), header.deliveryTerms},
        {QStringLiteral("Pagamento"), header.payment},
        {QStringLiteral("Listino"), header.priceList},
        {QStringLiteral("InvioMerce"), header.recipient}};
    QStringList names;
    QVariantMap params;
    // The map iterates in key order, so names and params line up. For example, the keys Agente and
    // Cliente give "(Agente, Cliente) VALUES (:Agente, :Cliente)".
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        // An empty text is bound as an empty text, not as null (the columns are NOT NULL).
        const bool nullText =
            it.value().typeId() == QMetaType::QString && it.value().toString().isNull();
        // Only null strings are replaced; every other value is bound as it is.
        params.insert(it.key(), nullText ? QVariant(QStringLiteral("")) : it.value());
    }
    return run(db,
               QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u", ") +
                   QStringLiteral(") VALUES (:") + names.join(u", :") + u')',
               params);
}

std::expected<std::optional<UnfinishedOrder>, QString> UnfinishedOrderStore::read() const
{
    auto connection = DbConnection::open(m_path);
    if (!connection)
        return std::unexpected(connection.error().message);
    const QSqlDatabase db = connection->database();
    if (auto made = ensureTable(db); !made)
        return std::unexpected(made.error());
    auto query = Sql::exec(db, QStringLiteral("SELECT * FROM ") + table);
    if (!query)
        return std::unexpected(query.error().message);
    // An empty table means no kept order, which is told apart from a failure by nullopt rather
    // than an error.
    if (!query->next())
        return std::nullopt;
    const QSqlRecord row = query->record();
    // A field missing from the row reads as empty text.
    const auto text = [&row](const char *field) {
        return row.value(QString::fromLatin1(field)).toString();
    };
    UnfinishedOrder order;
    // Any Modo other than M reads as not modified.
    order.modified = text("Modo") == u"M";
    order.storedNumber = text("NumeroRegistrato");
    order.alreadySaved = row.value(QStringLiteral("GiaRegistrato")).toInt() != 0;
    order.copySaved = row.value(QStringLiteral("CopiaRegistrata")).toInt() != 0;
    order.headerChecked = row.value(QStringLiteral("TestataControllata")).toInt() != 0;
    OrderHeader &header = order.header;
    header.enterprise = text("Ditta");
    header.season = text("Stagione");
    header.agent = text("Agente");
    header.customer = text("Cliente");
    header.customerName = text("DescCliente");
    header.number = text("NumeroOrdine");
    header.orderDate = QDate::fromString(text("DataOrdine"), Qt::ISODate);
    header.deliveryDate = QDate::fromString(text("DataConsegna"), Qt::ISODate);
    header.deliveryTerms = text("Consegna");
    header.payment = text("Pagamento");
    header.priceList = text("Listino");
    header.recipient = text("InvioMerce");
    // The line count is not stored in the kept row; it is the current number of rows in
    // Temp_ordnetc.
    auto lines = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM Temp_ordnetc"));
    if (!lines)
        return std::unexpected(lines.error().message);
    order.lineCount = lines->toInt();
    return order;
}
