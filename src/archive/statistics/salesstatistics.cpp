#include "salesstatistics.h"

#include "dbconnection.h"
#include "foldedtext.h"
#include "globali.h"
#include "orderrules.h"
#include "orderschema.h"
#include "rawstatement.h"
#include "sqlfunctions.h"
#include "statisticsnames.h"
#include "storeddate.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

using FoldedText::compareFolded;
using FoldedText::folded;
using FoldedText::lookupKey;

// Val of a stored quantity: plain digits, the usual case, are read here; anything else the
// way the queries read it.
double quantityOf(const char *text)
{
    double value = 0;
    const char *c = text;
    for (; *c >= '0' && *c <= '9'; ++c)
        value = value * 10 + (*c - '0');
    if (*c == '\0' && c != text)
        return value;
    return jetVal(QString::fromUtf8(text));
}

struct Header {
    QByteArray enterprise; // folded
    QByteArray season;     // folded
    QByteArray customer;   // folded
    QByteArray customerName;
    bool counted = false;
    qsizetype group = -1; // the customer group of its lines, once known
};

struct Group {
    QByteArray code;
    QByteArray name; // Desc_Cliente or DESC_ART of the group, which sorts column 2
    double price = 0;
    double quantity = 0;
    double value = 0;
};

bool stateChosen(const QList<OrderState> &states, bool inviaAMirvol, bool flagParziale)
{
    const std::optional<OrderState> state = OrderRules::stateOf(inviaAMirvol, flagParziale);
    return state && states.contains(*state);
}

// Whether the season holds an order of the period in a chosen state (of the chosen customer).
std::expected<bool, QString> anyOrderInPeriod(sqlite3 *db, const StatisticsFilter &filter,
                                              const QByteArray &from, const QByteArray &to)
{
    RawStatement statement(db, filter.customer
                                   ? "SELECT InviaAMirvol, FlagParziale FROM ORDNETT WHERE "
                                     "NETT_STAGIONE = ?1 AND NETT_DATARIFORDINE >= ?2 AND "
                                     "NETT_DATARIFORDINE <= ?3 AND NETT_CLIENTE = ?4"
                                   : "SELECT InviaAMirvol, FlagParziale FROM ORDNETT WHERE "
                                     "NETT_STAGIONE = ?1 AND NETT_DATARIFORDINE >= ?2 AND "
                                     "NETT_DATARIFORDINE <= ?3");
    statement.bind(1, filter.season);
    statement.bind(2, from);
    statement.bind(3, to);
    if (filter.customer)
        statement.bind(4, *filter.customer);
    while (statement.next()) {
        if (stateChosen(filter.states, statement.integer(0) != 0, statement.integer(1) != 0))
            return true;
    }
    if (!statement.error().isEmpty())
        return std::unexpected(statement.error());
    return false;
}

// Whether the period leaves out most lines, so that its index finds them faster than a pass
// over every line. A period holding every date is told from the two ends of the index.
std::expected<bool, QString> periodIsShort(sqlite3 *db, const QByteArray &from,
                                           const QByteArray &to)
{
    // Each in a statement of its own, so that each is read off an end of its index.
    RawStatement ends(db, "SELECT (SELECT min(NETT_DATARIFORDINE) FROM ORDNETC), "
                          "(SELECT max(NETT_DATARIFORDINE) FROM ORDNETC), "
                          "(SELECT max(rowid) FROM ORDNETC)");
    if (!ends.next())
        return std::unexpected(ends.error());
    if (compareFolded(from, ends.text(0)) <= 0 && compareFolded(to, ends.text(1)) >= 0)
        return false;
    // Reached through the index, a line costs several lines of a pass.
    const int mostLines = ends.integer(2) / 8;
    RawStatement count(db, "SELECT count(*) FROM (SELECT 1 FROM ORDNETC WHERE "
                           "NETT_DATARIFORDINE >= ?1 AND NETT_DATARIFORDINE <= ?2 LIMIT ?3)");
    count.bind(1, from);
    count.bind(2, to);
    count.bind(3, mostLines);
    if (!count.next())
        return std::unexpected(count.error());
    return count.integer(0) < mostLines;
}

} // namespace

MessageText statisticsReadError(const QString &detail)
{
    return {QStringLiteral("Errore database (statistiche): ") + detail,
            QStringLiteral("Database error (statistics): ") + detail};
}

SalesStatistics::SalesStatistics(QString ordiniPath, QString anagraficaPath, const Globali &state)
    : m_ordiniPath(std::move(ordiniPath))
    , m_anagraficaPath(std::move(anagraficaPath))
    , m_state(state)
{}

std::expected<StatisticsResult, MessageText>
SalesStatistics::CalcolaStatistiche(StatisticsKind kind, const StatisticsFilter &filter,
                                    StatisticsSort sort, bool descending,
                                    std::stop_token stop) const
{
    auto connection = DbConnection::open(m_ordiniPath);

    if (!connection)
        return std::unexpected(statisticsReadError(connection.error().message));
    sqlite3 *db = rawHandle(*connection);
    if (!db)
        return std::unexpected(statisticsReadError(QStringLiteral("not an SQLite connection")));

    // Without the indexes (a file on a read-only medium) the ranking is the same, only slower.
    (void)OrderSchema::addStatisticsIndexes(connection->database());

    const QByteArray from = StoredDate::DataInNumero(filter.from).toUtf8();
    const QByteArray to = StoredDate::DataInNumero(filter.to).toUtf8();
    bool shortPeriod = false;
    if (!filter.article && !filter.customer && !filter.colour) {
        auto isShort = periodIsShort(db, from, to);
        if (!isShort)
            return std::unexpected(statisticsReadError(isShort.error()));
        shortPeriod = *isShort;
    }
    // A pass over every line reads the file faster through a mapping than by copying each
    // page out of the system's cache; the few lines of a filter are faster copied, as
    // mapping them in costs more than reading them.
    if (!filter.article && !filter.customer && !filter.colour && !shortPeriod)
        sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);

    // The headers of the season's orders in the chosen states, by number: those of the
    // chosen customer, or those holding lines of the chosen article or colour or of a short
    // period, found through the indexes of the lines.
    QHash<QByteArray, Header> headers;
    {
        QByteArray sql = "SELECT NETT_RIFORDINE, Ditta, NETT_CLIENTE, InviaAMirvol, FlagParziale, "
                         "Desc_Cliente FROM ORDNETT WHERE NETT_STAGIONE = ?1";
        if (filter.customer)
            sql += " AND NETT_CLIENTE = ?2";
        else if (filter.article || filter.colour)
            sql += QByteArray(" AND NETT_RIFORDINE IN (SELECT NETT_RIFORDINE FROM ORDNETC WHERE ") +
                   (filter.article ? "NETC_ARTICOLO = ?3" : "1") +
                   (filter.colour ? " AND NETC_COLORE = ?4)" : ")");
        else if (shortPeriod)
            sql += " AND NETT_RIFORDINE IN (SELECT NETT_RIFORDINE FROM ORDNETC WHERE "
                   "NETT_DATARIFORDINE >= ?5 AND NETT_DATARIFORDINE <= ?6)";
        RawStatement statement(db, sql.constData());
        statement.bind(1, filter.season);
        if (filter.customer)
            statement.bind(2, *filter.customer);
        if (filter.article)
            statement.bind(3, *filter.article);
        if (filter.colour)
            statement.bind(4, *filter.colour);
        if (shortPeriod) {
            statement.bind(5, from);
            statement.bind(6, to);
        }
        const QByteArray season = folded(filter.season.toUtf8()); // shared by every header
        while (statement.next()) {
            if (!stateChosen(filter.states, statement.integer(3) != 0, statement.integer(4) != 0))
                continue;
            headers.insert(folded(statement.bytes(0)),
                           Header{folded(statement.bytes(1)), season, folded(statement.bytes(2)),
                                  statement.bytes(5)});
        }
        if (!statement.error().isEmpty())
            return std::unexpected(statisticsReadError(statement.error()));
    }

    // Season and period are compared here rather than by the database: its case-blind
    // text comparisons cost more than the whole pass.
    QByteArray sql = "SELECT NETT_RIFORDINE, Ditta, NETT_STAGIONE, NETT_CLIENTE, "
                     "NETT_DATARIFORDINE, NETC_ARTICOLO, DESC_ART, TOTALEQTA, NETC_PREZZO "
                     "FROM ORDNETC WHERE 1";
    if (filter.article)
        sql += " AND NETC_ARTICOLO = ?1";
    if (filter.customer)
        sql += " AND NETT_CLIENTE = ?2";
    if (filter.colour)
        sql += " AND NETC_COLORE = ?3";
    if (shortPeriod)
        sql += " AND NETT_DATARIFORDINE >= ?4 AND NETT_DATARIFORDINE <= ?5";
    RawStatement lines(db, sql.constData());
    if (filter.article)
        lines.bind(1, *filter.article);
    if (filter.customer)
        lines.bind(2, *filter.customer);
    if (filter.colour)
        lines.bind(3, *filter.colour);
    if (shortPeriod) {
        lines.bind(4, from);
        lines.bind(5, to);
    }

    QList<Group> groups;
    QHash<QByteArray, qsizetype> groupIndex;
    int orderCount = 0;
    QByteArray key;
    QByteArray scratch;
    quint32 read = 0;
    while (lines.next()) {
        // Asking for the stop now and then costs nothing beside reading the lines.
        if ((++read & 0xfff) == 0 && stop.stop_requested())
            return std::unexpected(MessageText{});
        // The period first: in a short one most lines end here, before any lookup.
        const char *date = lines.text(4);
        if (compareFolded(date, from) < 0 || compareFolded(date, to) > 0)
            continue;
        const auto header = headers.find(lookupKey(lines.text(0), scratch));
        if (header == headers.end() || compareFolded(lines.text(1), header->enterprise) != 0 ||
            compareFolded(lines.text(2), header->season) != 0 ||
            compareFolded(lines.text(3), header->customer) != 0)
            continue;
        if (!header->counted) {
            header->counted = true;
            ++orderCount;
        }
        const double quantity = quantityOf(lines.text(7));
        const double price = lines.real(8);
        qsizetype index = -1;
        if (kind == StatisticsKind::Customers && !filter.article) {
            // All lines of an order fall in the group of its customer and name.
            index = header->group;
            if (index < 0) {
                key = header->customer + '\x1f' + header->customerName;
                index = groupIndex.value(key, -1);
                if (index < 0) {
                    index = groups.size();
                    groupIndex.insert(key, index);
                    groups << Group{header->customer, header->customerName, 0, 0, 0};
                }
                header->group = index;
            }
        } else {
            Group group;
            key.clear();
            if (kind == StatisticsKind::Customers) {
                // One article: a customer per name and article description.
                group.code = header->customer;
                group.name = header->customerName;
                key.append(group.code).append('\x1f').append(group.name).append('\x1f');
                key.append(lines.text(6));
            } else {
                group.code = folded(lines.bytes(5));
                group.name = lines.bytes(6);
                group.price = price;
                key.append(group.code).append('\x1f').append(group.name).append('\x1f');
                key.append(reinterpret_cast<const char *>(&group.price), sizeof group.price);
            }
            index = groupIndex.value(key, -1);
            if (index < 0) {
                index = groups.size();
                groupIndex.insert(key, index);
                groups << group;
            }
        }
        Group &group = groups[index];
        group.quantity += quantity;
        if (kind == StatisticsKind::Customers)
            group.value += quantity * price;
    }
    if (!lines.error().isEmpty())
        return std::unexpected(statisticsReadError(lines.error()));
    if (orderCount == 0) {
        // Orders which rank no line (none at all, or none of the chosen article or colour)
        // are told apart from no order at all.
        auto inPeriod = anyOrderInPeriod(db, filter, from, to);
        if (!inPeriod)
            return std::unexpected(statisticsReadError(inPeriod.error()));
        if (*inPeriod)
            return std::unexpected(MessageText{
                QStringLiteral("Nessun risultato per i parametri di ricerca selezionati!"),
                QStringLiteral("No result for this query parameters!")});
        return std::unexpected(
            MessageText{QStringLiteral("Nessun ordine trovato con le condizioni impostate!"),
                        QStringLiteral("No order match the filter criteria!")});
    }

    // Groups come out in key order, as a grouping database returns them; a stable sort then
    // keeps that order between ties.
    QList<QByteArray> keys = groupIndex.keys();
    std::ranges::sort(keys);
    QList<Group> ranked;
    ranked.reserve(keys.size());
    for (const QByteArray &each : std::as_const(keys)) {
        Group group = groups.at(groupIndex.value(each));
        if (kind == StatisticsKind::Articles)
            group.value = group.quantity * group.price;
        ranked << group;
    }
    std::function<bool(const Group &, const Group &)> before;
    switch (sort) {
    case StatisticsSort::Ranking:
        if (filter.byValue)
            before = [](const Group &a, const Group &b) {
                return a.value > b.value;
            };
        else
            before = [](const Group &a, const Group &b) {
                return a.quantity > b.quantity;
            };
        break;
    case StatisticsSort::Code:
        before = [](const Group &a, const Group &b) {
            return a.code < b.code;
        };
        break;
    case StatisticsSort::Description:
        before = [](const Group &a, const Group &b) {
            return folded(a.name) < folded(b.name);
        };
        break;
    case StatisticsSort::Quantity:
        before = [](const Group &a, const Group &b) {
            return a.quantity < b.quantity;
        };
        break;
    case StatisticsSort::Value:
        before = [](const Group &a, const Group &b) {
            return a.value < b.value;
        };
        break;
    case StatisticsSort::None:
        break;
    }
    if (before) {
        if (descending && sort != StatisticsSort::Ranking)
            std::ranges::stable_sort(ranked,
                                     [&](const Group &a, const Group &b) { return before(b, a); });
        else
            std::ranges::stable_sort(ranked, before);
    }

    StatisticsResult result;
    result.orderCount = orderCount;
    result.rows.reserve(ranked.size());
    for (const Group &group : std::as_const(ranked)) {
        result.rows << StatisticsRow{QString::fromUtf8(group.code), QString(), group.quantity,
                                     group.value};
        // The quantity total is a whole number after every addition.
        result.totalQuantity = std::llround(double(result.totalQuantity) + group.quantity);
        result.totalValue += group.value;
    }
    // Names only for the rows on screen, or fewer when asked.
    qsizetype named =
        filter.top > 0 ? std::min<qsizetype>(filter.top, result.rows.size()) : result.rows.size();
    if (m_namedRows >= 0)
        named = std::min(named, m_namedRows);
    if (auto read = StatisticsNames(m_anagraficaPath, kind, m_state).name(result.rows, 0, named);
        !read)
        return std::unexpected(read.error());
    return result;
}
