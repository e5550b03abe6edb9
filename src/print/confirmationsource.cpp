/*
 * Gathers what an order confirmation prints for one stored order: header, lines and notes from the
 * order database, then names, customer details and size labels from the master data. load reads
 * the order first, then checks that every master table opens with enough columns before querying
 * it, so unreadable master data stops the print instead of leaving fields blank. Names that are
 * not found fall back to the stored codes, while a failed customer read stops the load. An article
 * without a size set prints without one, and each distinct message is kept once as a warning.
 */
#include "confirmationsource.h"

#include "dbconnection.h"
#include "globali.h"
#include "masterdataqueries.h"
#include "masterschema.h"
#include "orderstore.h"
#include "settingsnames.h"
#include "sql.h"
#include "sqlfunctions.h"
#include "storeddate.h"

#include <QDir>
#include <QHash>
#include <QSqlRecord>
#include <algorithm>

namespace {

// Quantities are stored as text and read like the queries read them (Val); a damaged
// value cannot overflow the count.
qint64 numberIn(const QString &text)
{
    // Values are clamped to plus or minus 1e15 before the cast, e.g. text read as 1e20 becomes
    // 1000000000000000, so the result stays inside qint64.
    constexpr double largest = 1e15;
    return qint64(std::clamp(jetVal(text), -largest, largest));
}

QString orDefault(const std::expected<std::optional<QString>, DbError> &name,
                  const QString &fallback)
{
    // A failed query, no row and an empty name all give the fallback; e.g. a season without a
    // description prints its code.
    return name && *name && !(*name)->isEmpty() ? **name : fallback;
}

// The labels of the article's size set, whichever sizes the article is sold in; nullopt
// with the message of the print when it has no size set.
template <typename Warn>
std::optional<PrintSizeSet> sizeSetOf(const MasterDataQueries &queries, const QString &article,
                                      const Warn &warnOnce)
{
    // When CaricaTaglie answers, its set code and labels are used as they are.
    if (auto sizes = queries.CaricaTaglie(article)) {
        PrintSizeSet set{sizes->sizeSet, {}};
        std::copy(sizes->labels.begin(), sizes->labels.end(), set.labels.begin());
        return set;
    }
    // An article restricted to no size at all still has a set whose labels head its lines.
    auto labels = queries.LeggiTipoTaglia(article, QString());
    auto code = queries.sizeSetOf(article);
    if (!labels || !code) {
        // Only one error is passed on: the labels' when both lookups failed.
        warnOnce(labels ? code.error() : labels.error());
        return std::nullopt;
    }
    PrintSizeSet set{*code, {}};
    const QStringList &printLabels = **labels;
    // Labels past the twentieth are dropped; fewer leave the rest blank.
    for (qsizetype i = 0; i < printLabels.size() && i < PrintSizeSet::count; ++i)
        set.labels[i] = printLabels.at(i);
    return set;
}

// A confirmation without the customer's address, VAT number, payment terms or size labels
// looks complete but is not: master data that cannot be read stops the print.
std::expected<void, MessageText> masterDataReadable(const QString &path)
{
    const auto unreadable = [&path](const QString &reason) {
        const QString file = QDir::toNativeSeparators(path);
        return std::unexpected(MessageText{
            QStringLiteral("L'anagrafica %1 non è leggibile (%2): la conferma d'ordine non può "
                           "essere stampata. Scaricare di nuovo l'anagrafica dalla sede.")
                .arg(file, reason),
            QStringLiteral("The master data %1 cannot be read (%2): the order confirmation "
                           "cannot be printed. Please download the master data from head office "
                           "again.")
                .arg(file, reason)});
    };
    auto connection = DbConnection::open(path);
    if (!connection)
        return unreadable(connection.error().message);
    // LIMIT 0 reads no rows but still gives the columns; a table with fewer columns than its
    // definition counts as unreadable, more are accepted.
    for (const TableDef &table : MasterSchema::all()) {
        auto columns = Sql::exec(connection->database(),
                                 QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(table.name));
        if (!columns)
            return unreadable(columns.error().message);
        if (columns->record().count() < table.columns.size())
            return unreadable(QStringLiteral("table %1 lacks columns").arg(table.name));
    }
    return {};
}

MessageText orderNotFound(const QString &number)
{
    return {QStringLiteral("Ordine %1 inesistente.").arg(number),
            QStringLiteral("Order %1 does not exist.").arg(number)};
}

} // namespace

ConfirmationSource::ConfirmationSource(QString ordiniPath, QString anagraficaPath)
    : m_ordiniPath(std::move(ordiniPath))
    , m_anagraficaPath(std::move(anagraficaPath))
{}

std::expected<LoadedConfirmation, MessageText> ConfirmationSource::load(const QString &number) const
{
    const OrderStore store(m_ordiniPath);
    auto header = store.header(number);
    if (!header)
        return std::unexpected(header.error().text);
    // A read error and an absent order are told apart: the first carries the store's own text, the
    // second names the number asked for.
    if (!*header)
        return std::unexpected(orderNotFound(number));
    const StoredOrderHeader &stored = **header;
    auto lines = store.storedLines(stored.number);
    if (!lines)
        return std::unexpected(lines.error().text);
    auto notes = store.notes(stored.number);
    if (!notes)
        return std::unexpected(notes.error().text);

    if (auto readable = masterDataReadable(m_anagraficaPath); !readable)
        return std::unexpected(readable.error());

    Globali state;
    // The master queries are scoped by the enterprise, agent and season of the stored header.
    state.enterprise = stored.enterprise;
    state.agent = stored.agent;
    state.season = stored.season;
    const MasterDataQueries queries(m_anagraficaPath, state);
    const SettingsNames names(m_anagraficaPath);

    LoadedConfirmation loaded;
    const auto warnOnce = [&loaded](const MessageText &message) {
        if (!loaded.warnings.contains(message))
            loaded.warnings << message;
    };

    ConfirmationData &data = loaded.data;
    data.number = stored.number;
    data.orderDate = StoredDate::formatShown(stored.orderDate);
    data.seasonDescription =
        orDefault(names.season(stored.enterprise, stored.season), stored.season);
    data.agentName = orDefault(names.agent(stored.enterprise, stored.agent), stored.agent);
    data.deliveryDescription = stored.deliveryTerms;
    const auto priceList = queries.DescrizioneCodice(stored.priceList, QStringLiteral("listino"));
    // A price list without a description prints its code.
    data.priceList = priceList && priceList->found ? priceList->text : stored.priceList;

    // The header's customer is used when set; the name stored with the order is kept over the
    // business name of the master data.
    data.customerCode = stored.headerCustomer.isEmpty() ? stored.customer : stored.headerCustomer;
    data.customerName = stored.customerName;
    auto customer = queries.LeggiCliente(data.customerCode);
    // A failed customer read stops the load, but a customer absent from the master data only
    // leaves the address fields blank.
    if (!customer)
        return std::unexpected(customer.error());
    if (*customer) {
        const CustomerDetails &details = **customer;
        if (data.customerName.isEmpty())
            data.customerName = details.businessName;
        data.address = details.address;
        data.locality = details.locality;
        data.postcode = details.postcode;
        data.telephone = details.telephone;
        data.vatNumber = details.vatNumber;
        data.fiscalCode = details.fiscalCode;
        data.payment = details.payment;
    }
    data.notes = *notes;

    // Size sets are looked up once per article: an order repeats its articles colour after
    // colour.
    QHash<QString, std::optional<PrintSizeSet>> sizeSets;
    for (const OrderLine &stored : std::as_const(*lines)) {
        ConfirmationLine line;
        line.article = stored.article;
        line.articleDescription = stored.articleDescription;
        line.colour = stored.colour;
        line.colourDescription = stored.colourDescription;
        for (int size = 0; size < PrintSizeSet::count; ++size)
            line.quantities[size] = numberIn(stored.sizes.at(size));
        line.total = numberIn(stored.total);
        // A line without a stored price prints at 0.
        line.price = stored.price.value_or(0.0);

        // Articles are keyed trimmed, so codes that differ only by padding share one lookup and
        // one warning.
        const QString article = stored.article.trimmed();
        auto known = sizeSets.constFind(article);
        if (known == sizeSets.cend())
            known = sizeSets.insert(article, sizeSetOf(queries, article, warnOnce));
        line.sizeSet = *known;
        data.lines << line;
    }
    return loaded;
}
