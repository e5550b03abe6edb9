#include "salesstatistics.h"

#include "dbconnection.h"
#include "globali.h"
#include "orderrules.h"
#include "orderschema.h"
#include "sqlfunctions.h"
#include "storeddate.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <sqlite3.h>

namespace {

// Statements run on the raw connection: a million lines are read in one pass without a
// QVariant per value. Values are bound, never pasted into the text.
class RawStatement final {
public:
    RawStatement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    void bind(int index, const QString &value) { bind(index, value.toUtf8()); }
    void bind(int index, const QByteArray &utf8)
    {
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // Ready to run again with new values bound.
    void reset() { sqlite3_reset(m_statement); }
    // False at the end or on an error (then error() is not empty).
    bool next()
    {
        if (!m_statement)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
        return false;
    }
    QByteArray bytes(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return text ? QByteArray(text, sqlite3_column_bytes(m_statement, column)) : QByteArray();
    }
    const char *text(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return text ? text : "";
    }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    int integer(int column) const { return sqlite3_column_int(m_statement, column); }
    QString error() const { return m_error; }

private:
    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
};

sqlite3 *rawHandle(const DbConnection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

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

// The text columns compare without letter case, as the tables declare them.
QByteArray folded(QByteArray text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

struct Header {
    QByteArray enterprise; // folded
    QByteArray season;     // folded
    QByteArray customer;   // folded
    QByteArray customerName;
    bool counted = false;
    qsizetype group = -1; // the customer group of its lines, once known
};

// Compares like the NOCASE columns do: ASCII letters without case, the rest byte by byte.
int compareFolded(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y || x == '\0')
            return static_cast<unsigned char>(x) - static_cast<unsigned char>(y);
    }
}

// A lookup key for a text column without copying it when it has no small letters.
QByteArray lookupKey(const char *text, QByteArray &scratch)
{
    const qsizetype length = qsizetype(std::strlen(text));
    if (std::none_of(text, text + length, [](char c) { return c >= 'a' && c <= 'z'; }))
        return QByteArray::fromRawData(text, length);
    scratch = folded(QByteArray(text, length));
    return scratch;
}

struct Group {
    QByteArray code;
    QByteArray name; // Desc_Cliente or DESC_ART of the group, which sorts column 2
    double price = 0;
    double quantity = 0;
    double value = 0;
};

MessageText readError(const QString &detail)
{
    return {QStringLiteral("Errore database (statistiche): ") + detail,
            QStringLiteral("Database error (statistics): ") + detail};
}

// The master data's name of each code ("" for a code it lacks): the first row of the code,
// as a scan of the table meets it. Customers of the enterprise and agent, or articles of the
// enterprise and season.
std::expected<QList<QString>, QString> namesOf(sqlite3 *master, bool customers,
                                               const QByteArray &enterprise,
                                               const QByteArray &agentOrSeason,
                                               const QList<QByteArray> &codes)
{
    // A lookup costs some twenty rows of a scan: past a few thousand codes, reading all the
    // rows once and keeping the names asked for is faster.
    constexpr qsizetype mostLookups = 5000;
    QList<QString> names(codes.size());
    if (codes.size() <= mostLookups) {
        RawStatement statement(
            master, customers ? "SELECT ragionesociale FROM clienti WHERE ditta = ?1 AND "
                                "agente = ?2 AND conto = ?3 ORDER BY rowid LIMIT 1"
                              : "SELECT Descrizione FROM Articoli WHERE Ditta = ?1 AND "
                                "Stagione = ?2 AND Articolo = ?3 ORDER BY rowid LIMIT 1");
        statement.bind(1, enterprise);
        statement.bind(2, agentOrSeason);
        // In the order of the codes the lookups walk the index and the table forwards.
        QList<qsizetype> byCode(codes.size());
        std::iota(byCode.begin(), byCode.end(), 0);
        std::ranges::sort(byCode,
                          [&codes](qsizetype a, qsizetype b) { return codes.at(a) < codes.at(b); });
        for (const qsizetype row : std::as_const(byCode)) {
            statement.bind(3, codes.at(row));
            if (statement.next())
                names[row] = QString::fromUtf8(statement.bytes(0));
            if (!statement.error().isEmpty())
                return std::unexpected(statement.error());
            statement.reset();
        }
        return names;
    }
    QHash<QByteArray, QList<qsizetype>> wanted; // an article at two prices has two rows
    for (qsizetype row = 0; row < codes.size(); ++row)
        wanted[codes.at(row)] << row;
    RawStatement statement(master, customers ? "SELECT conto, ragionesociale FROM clienti "
                                               "WHERE ditta = ?1 AND agente = ?2"
                                             : "SELECT Articolo, Descrizione FROM Articoli "
                                               "WHERE Ditta = ?1 AND Stagione = ?2");
    statement.bind(1, enterprise);
    statement.bind(2, agentOrSeason);
    QByteArray scratch;
    while (!wanted.isEmpty() && statement.next()) {
        const auto found = wanted.constFind(lookupKey(statement.text(0), scratch));
        if (found == wanted.cend())
            continue;
        const QString name = QString::fromUtf8(statement.bytes(1));
        for (const qsizetype row : *found)
            names[row] = name;
        wanted.erase(found);
    }
    if (!statement.error().isEmpty())
        return std::unexpected(statement.error());
    return names;
}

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

} // namespace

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
        return std::unexpected(readError(connection.error().message));
    sqlite3 *db = rawHandle(*connection);
    if (!db)
        return std::unexpected(readError(QStringLiteral("not an SQLite connection")));

    // Without the indexes (a file on a read-only medium) the ranking is the same, only slower.
    (void)OrderSchema::addStatisticsIndexes(connection->database());
    // A pass over every line reads the file faster through a mapping than by copying each
    // page out of the system's cache; the few lines of a filter are faster copied, as
    // mapping them in costs more than reading them.
    if (!filter.article && !filter.customer && !filter.colour)
        sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);

    const QByteArray from = StoredDate::DataInNumero(filter.from).toUtf8();
    const QByteArray to = StoredDate::DataInNumero(filter.to).toUtf8();

    // The headers of the season's orders in the chosen states, by number: those of the
    // chosen customer, or those holding lines of the chosen article or colour, found through
    // the indexes of the lines.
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
        RawStatement statement(db, sql.constData());
        statement.bind(1, filter.season);
        if (filter.customer)
            statement.bind(2, *filter.customer);
        if (filter.article)
            statement.bind(3, *filter.article);
        if (filter.colour)
            statement.bind(4, *filter.colour);
        const QByteArray season = folded(filter.season.toUtf8()); // shared by every header
        while (statement.next()) {
            if (!stateChosen(filter.states, statement.integer(3) != 0, statement.integer(4) != 0))
                continue;
            headers.insert(folded(statement.bytes(0)),
                           Header{folded(statement.bytes(1)), season, folded(statement.bytes(2)),
                                  statement.bytes(5)});
        }
        if (!statement.error().isEmpty())
            return std::unexpected(readError(statement.error()));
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
    RawStatement lines(db, sql.constData());
    if (filter.article)
        lines.bind(1, *filter.article);
    if (filter.customer)
        lines.bind(2, *filter.customer);
    if (filter.colour)
        lines.bind(3, *filter.colour);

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
        return std::unexpected(readError(lines.error()));
    if (orderCount == 0) {
        // Orders which rank no line (none at all, or none of the chosen article or colour)
        // are told apart from no order at all.
        auto inPeriod = anyOrderInPeriod(db, filter, from, to);
        if (!inPeriod)
            return std::unexpected(readError(inPeriod.error()));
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

    // Names from the master data, only for the rows on screen. A ranking without them
    // would look complete while every description is missing, so unreadable master data
    // stops it.
    const qsizetype named =
        filter.top > 0 ? std::min<qsizetype>(filter.top, ranked.size()) : ranked.size();
    QList<QByteArray> codes;
    codes.reserve(named);
    for (qsizetype row = 0; row < named; ++row)
        codes << ranked.at(row).code;
    QList<QString> names;
    {
        const auto masterError = [this](const QString &detail) {
            return std::unexpected(
                readError(QDir::toNativeSeparators(m_anagraficaPath) + u": " + detail));
        };
        auto master = DbConnection::open(m_anagraficaPath);
        if (!master)
            return masterError(master.error().message);
        sqlite3 *anagrafica = rawHandle(*master);
        if (!anagrafica)
            return masterError(QStringLiteral("not an SQLite connection"));
        const bool customers = kind == StatisticsKind::Customers;
        auto read = namesOf(anagrafica, customers, m_state.enterprise.toUtf8(),
                            (customers ? m_state.agent : m_state.season).toUtf8(), codes);
        if (!read)
            return masterError(read.error());
        names = std::move(*read);
    }

    StatisticsResult result;
    result.orderCount = orderCount;
    result.rows.reserve(ranked.size());
    for (const Group &group : std::as_const(ranked)) {
        result.rows << StatisticsRow{QString::fromUtf8(group.code), names.value(result.rows.size()),
                                     group.quantity, group.value};
        // The quantity total is a whole number after every addition.
        result.totalQuantity = std::llround(double(result.totalQuantity) + group.quantity);
        result.totalValue += group.value;
    }
    return result;
}
