/*
 * Fills the three order tables for the demo agent from the catalogue. Each order gets one ORDNETT
 * header row, a run of ORDNETC line rows and sometimes ORDNETN note rows, all keyed by the same
 * six header values. write first empties the tables and works out which price lists have sellable
 * articles. It then prepares one TableInserter per table and loops until the planned lines are
 * used up. Every choice comes from one DemoRandom built from the writer's seed and orderStream.
 */
#include "orderwriter.h"

#include "demorandom.h"
#include "italiannames.h"
#include "orderrules.h"
#include "orderschema.h"
#include "sql.h"
#include "storeddate.h"
#include "tableinserter.h"

#include <algorithm>

namespace {

constexpr quint32 orderStream = 5000;
// Order numbers are padded to six digits, so write fails rather than number a millionth order.
constexpr qint64 highestOrderNumber = 999999;
const QString lineEnd = QStringLiteral("\r\n");

// The orders were taken over the selling campaign of the demo season.
const QDate firstOrderDate(2026, 6, 1);
const QDate lastOrderDate(2026, 11, 27);

// Left-pads with zeros to width digits: padded(42, 6) gives "000042", and a wider number is not
// cut.
QString padded(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QChar(u'0'));
}

// The six key columns that every ORDNETT, ORDNETC and ORDNETN row starts with, in the order the
// header values are built in write.
QStringList headerColumns()
{
    return {"Ditta",          "NETT_CLIENTE",       "NETT_STAGIONE",
            "NETT_RIFORDINE", "NETT_DATARIFORDINE", "NETT_INVIOMERCE"};
}

// Column order must match how write appends a line row: the key, four line fields, one quantity
// column per size from 1 to OrderSchema::sizeCount, then the total, the price twice and the two
// descriptions.
QStringList lineColumns()
{
    QStringList columns = headerColumns();
    columns << "NETC_PROGRESSIVO"
            << "NETC_ARTICOLO"
            << "NETC_COLORE"
            << "NETC_DATACONSEGNA";
    for (int size = 1; size <= OrderSchema::sizeCount; ++size)
        columns << QStringLiteral("NETC_QTATAGLIE%1").arg(size);
    columns << "TOTALEQTA"
            << "Prezzo_Uni"
            << "NETC_PREZZO"
            << "DESC_ART"
            << "DESC_Col";
    return columns;
}

// sent sets neither flag of the header row, toBeSent sets InviaAMirvol and suspended sets
// FlagParziale.
enum class State { toBeSent, suspended, sent };

} // namespace

OrderWriter::OrderWriter(const DemoCatalogue &catalogue, quint32 seed)
    : m_catalogue(catalogue)
    , m_seed(seed)
{}

std::expected<OrderCounts, DbError> OrderWriter::write(const QSqlDatabase &db,
                                                       const OrderPlan &plan) const
{
    // Notes and lines are cleared before the headers they share key columns with. This runs before
    // the plan is checked, so a plan of zero lines leaves all three tables empty.
    for (const QString &table :
         {QStringLiteral("ORDNETN"), QStringLiteral("ORDNETC"), QStringLiteral("ORDNETT")}) {
        if (auto cleared = Sql::exec(db, u"DELETE FROM " + table); !cleared)
            return std::unexpected(cleared.error());
    }
    if (plan.lines <= 0)
        return OrderCounts{};
    // A customer is picked for every order, so an empty list is an error rather than an order-less
    // success.
    if (m_catalogue.customers.isEmpty())
        return std::unexpected(DbError{QStringLiteral("the demo agent has no customers")});

    // The articles each of the agent's price lists can sell: priced, with colours and sizes.
    QHash<QString, QList<qsizetype>> sellable;
    // An article qualifies for a list only with a price in it, at least one colour and at least
    // one offered size, which keeps the colour pick and the indexing into offered sizes below in
    // range.
    for (const QString &list : m_catalogue.priceLists) {
        for (qsizetype i = 0; i < m_catalogue.articles.size(); ++i) {
            const DemoArticle &article = m_catalogue.articles.at(i);
            if (article.prices.contains(list) && !article.colours.isEmpty() &&
                std::ranges::any_of(article.sizes, [](bool size) { return size; }))
                sellable[list] << i;
        }
    }
    // Only lists with something to sell may be drawn for an order, so the articles looked up for
    // an order's list are never empty.
    QStringList lists;
    for (const QString &list : m_catalogue.priceLists) {
        if (!sellable.value(list).isEmpty())
            lists << list;
    }
    if (lists.isEmpty())
        return std::unexpected(DbError{QStringLiteral("the demo agent has no articles to sell")});

    QStringList headers = headerColumns();
    headers << "ORDNETT_CLIENTE"
            << "ORDNETT_STAGIONE"
            << "ORDNETT_INVIOMERCE"
            << "ORDNETT_AGENTE"
            << "ORDNETT_PAGAMENTO"
            << "ORDNETT_LISTINO"
            << "ORDNETT_DATAINS"
            << "InviaAMirvol"
            << "FlagParziale"
            << "Desc_Cliente"
            << "Consegna";
    auto ordnett = TableInserter::prepare(db, QStringLiteral("ORDNETT"), headers);
    if (!ordnett)
        return std::unexpected(ordnett.error());
    auto ordnetc = TableInserter::prepare(db, QStringLiteral("ORDNETC"), lineColumns());
    if (!ordnetc)
        return std::unexpected(ordnetc.error());
    auto ordnetn = TableInserter::prepare(db, QStringLiteral("ORDNETN"),
                                          headerColumns() << "NETN_PROGRESSIVO"
                                                          << "NETN_NOTE");
    if (!ordnetn)
        return std::unexpected(ordnetn.error());

    DemoRandom rng(m_seed, orderStream);
    const QStringList &notePool = ItalianNames::noteLines();
    // Estimate from the average lines per order, used to spread dates and to mark the sent orders:
    // 1000 lines at 2 to 8 per order gives 1000*2/10 = 200. The floor of 1 keeps the date division
    // from dividing by zero.
    const qint64 expectedOrders =
        std::max<qint64>(1, plan.lines * 2 / (plan.minLinesPerOrder + plan.maxLinesPerOrder));
    // 179 days from 1 June to 27 November 2026. Order n lands (n-1)*179/expectedOrders days in:
    // with 200 expected, order 101 falls 89 days in, on 29 August. Orders past the estimate stay
    // on the last day through std::min.
    const qint64 campaignDays = firstOrderDate.daysTo(lastOrderDate);

    qint64 remaining = plan.lines;
    qint64 number = 0;
    QVariantList line;
    while (remaining > 0) {
        if (++number > highestOrderNumber)
            return std::unexpected(DbError{QStringLiteral("more orders than six-digit numbers")});
        // Numbers grow with the date, as they do when an agent takes orders day by day.
        const QDate orderDate = firstOrderDate.addDays(
            std::min(campaignDays, (number - 1) * campaignDays / expectedOrders));
        // The customer gets one of its own recipients, padded to three digits, and the order one
        // of the lists that can sell.
        const DemoCustomer &customer = rng.pick(m_catalogue.customers);
        const QString recipient = padded(rng.between(1, customer.recipients), 3);
        const QString list = rng.pick(lists);

        // Deliveries at least 30 days after the order date are candidates. When none is that late,
        // or chance(20) comes up, the order takes the catalogue's first delivery.
        QList<const DemoDelivery *> later;
        for (const DemoDelivery &delivery : m_catalogue.deliveries) {
            if (delivery.date >= orderDate.addDays(30))
                later << &delivery;
        }
        const DemoDelivery &delivery =
            later.isEmpty() || rng.chance(20) ? m_catalogue.deliveries.first() : *rng.pick(later);

        // The oldest orders went to head office already.
        // Every tenth order is held back, so each state shows in the archive.
        const State state = number * 4 <= expectedOrders ? State::sent
                            : number % 10 == 0           ? State::suspended
                                                         : State::toBeSent;

        // With 200 expected orders, orders 1 to 50 are sent whatever their number. After that 60,
        // 70 and so on are suspended and the rest are to be sent.
        const QString orderNumber = padded(number, 6);
        const QString dateText = StoredDate::DataInNumero(orderDate);
        const QVariantList header = {m_catalogue.enterprise,
                                     customer.code,
                                     m_catalogue.season,
                                     orderNumber,
                                     dateText,
                                     recipient};
        // The header row repeats customer, season and recipient under the ORDNETT_ columns and
        // writes the date again, in the order of headers above.
        QVariantList headerRow = header;
        headerRow << customer.code << m_catalogue.season << recipient << m_catalogue.agent
                  << customer.paymentCode << list << dateText << (state == State::toBeSent ? 1 : 0)
                  << (state == State::suspended ? 1 : 0) << customer.name << delivery.description;
        if (auto done = ordnett->insert(headerRow); !done)
            return std::unexpected(done.error());

        // Capping by remaining makes the lines written add up to plan.lines exactly, so the last
        // order may have fewer than minLinesPerOrder lines.
        const qint64 lines =
            std::min<qint64>(remaining, rng.between(plan.minLinesPerOrder, plan.maxLinesPerOrder));
        const QString deliveryDate = StoredDate::DataInNumero(delivery.date);
        const QList<qsizetype> &articles = sellable.value(list);
        for (qint64 l = 1; l <= lines; ++l) {
            const DemoArticle &article = m_catalogue.articles.at(rng.pick(articles));
            const DemoColour &colour = rng.pick(article.colours);
            const double price = article.prices.value(list);

            QList<int> offered;
            for (int p = 0; p < OrderSchema::sizeCount; ++p) {
                if (article.sizes.at(std::size_t(p)))
                    offered << p;
            }
            // Agents order a run of sizes around the middle of what is offered.
            const qsizetype n = offered.size();
            // The run starts in the first third and ends no earlier than two thirds in. With 9
            // offered sizes, from is drawn between 0 and 3 and to between max(from, 5) and 8. With
            // one size both bounds are 0.
            const qsizetype from = rng.between(0, int(n / 3));
            const qsizetype to = rng.between(int(std::max(from, 2 * n / 3 - 1)), int(n - 1));
            std::array<int, OrderSchema::sizeCount> quantities{};
            int total = 0;
            // Each size of the run gets 1 to 6 pieces when chance(80) comes up. quantities is
            // indexed by size position, not by place in the run.
            for (qsizetype i = from; i <= to; ++i) {
                if (rng.chance(80)) {
                    const int quantity = rng.between(1, 6);
                    quantities.at(std::size_t(offered.at(i))) = quantity;
                    total += quantity;
                }
            }
            // If no size in the run got a quantity, the size halfway along the run gets 1 to 4, so
            // no line is written without pieces.
            if (total == 0) {
                const int quantity = rng.between(1, 4);
                quantities.at(std::size_t(offered.at((from + to) / 2))) = quantity;
                total = quantity;
            }

            // After the key come the line number padded to four digits, article, colour and
            // delivery date. A size without quantity is stored as emptyText rather than NULL or
            // zero.
            line = header;
            line << padded(l, 4) << article.code << colour.code << deliveryDate;
            for (int quantity : quantities)
                line << (quantity > 0 ? QString::number(quantity) : emptyText);
            line << QString::number(total) << price << price << article.description
                 << colour.description;
            if (auto done = ordnetc->insert(line); !done)
                return std::unexpected(done.error());
        }
        remaining -= lines;

        // With chance(30) an order gets one to three distinct note-pool lines. They are joined
        // with CRLF and cut by OrderRules::cutNotes into rows numbered from 001.
        if (rng.chance(30)) {
            QStringList typed;
            for (qsizetype i : rng.distinct(notePool.size(), rng.between(1, 3)))
                typed << notePool.at(i);
            const QStringList rows = OrderRules::cutNotes(typed.join(lineEnd));
            for (qsizetype r = 0; r < rows.size(); ++r) {
                QVariantList noteRow = header;
                noteRow << padded(r + 1, 3) << rows.at(r);
                if (auto done = ordnetn->insert(noteRow); !done)
                    return std::unexpected(done.error());
            }
        }
    }
    // The counts come from the inserters, which count only rows that executed.
    return OrderCounts{ordnett->count(), ordnetc->count(), ordnetn->count()};
}
