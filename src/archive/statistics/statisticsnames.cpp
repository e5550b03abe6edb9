#include "statisticsnames.h"

#include "foldedtext.h"
#include "globali.h"
#include "rawstatement.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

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
        const auto found = wanted.constFind(FoldedText::lookupKey(statement.text(0), scratch));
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

} // namespace

StatisticsNames::StatisticsNames(QString anagraficaPath, StatisticsKind kind, const Globali &state)
    : m_anagraficaPath(std::move(anagraficaPath))
    , m_customers(kind == StatisticsKind::Customers)
    , m_enterprise(state.enterprise.toUtf8())
    , m_agentOrSeason((m_customers ? state.agent : state.season).toUtf8())
{}

std::expected<void, MessageText> StatisticsNames::name(QList<StatisticsRow> &rows, qsizetype from,
                                                       qsizetype count) const
{
    const auto failure = [this](const QString &detail) {
        return std::unexpected(
            statisticsReadError(QDir::toNativeSeparators(m_anagraficaPath) + u": " + detail));
    };
    QList<qsizetype> unnamed;
    QList<QByteArray> codes;
    for (qsizetype row = std::max<qsizetype>(from, 0); row < std::min(rows.size(), from + count);
         ++row) {
        if (!rows.at(row).named) {
            unnamed << row;
            codes << rows.at(row).code.toUtf8();
        }
    }
    auto master = DbConnection::open(m_anagraficaPath);
    if (!master)
        return failure(master.error().message);
    sqlite3 *anagrafica = rawHandle(*master);
    if (!anagrafica)
        return failure(QStringLiteral("not an SQLite connection"));
    auto read = namesOf(anagrafica, m_customers, m_enterprise, m_agentOrSeason, codes);
    if (!read)
        return failure(read.error());
    for (qsizetype i = 0; i < unnamed.size(); ++i) {
        StatisticsRow &row = rows[unnamed.at(i)];
        row.description = read->at(i);
        row.named = true;
    }
    return {};
}
