/*
 * Describes each lookup list's columns and builds the parameterised SELECT that fills it, plus a
 * separate read of the price lists an agent may use. The constructor fixes the columns from the
 * kind alone, so the window can build a LookupQuery with an empty context just to read columns,
 * filterable or sortable. statement() picks the base SQL by kind and binds its placeholders from
 * the context. It then appends the price-list restriction, the prefix filter and finally ORDER BY.
 * For price lists the window first calls agentPriceLists and puts its result into the context.
 */
#include "lookupquery.h"

#include "masterschema.h"
#include "sql.h"

#include <QSqlRecord>
#include <utility>

namespace {

// The code column comes first because the filter falls back to column 0 and the window reads the
// code from column 0. The two shares make 100.
QList<LookupColumn> codeAndName(const QString &codeField, const QString &nameField,
                                const QString &italianName, const QString &englishName)
{
    return {{QStringLiteral("Codice"), QStringLiteral("Code"), 25, codeField},
            {italianName, englishName, 75, nameField}};
}

// Customers and recipients share their columns but the code.
QList<LookupColumn> addressColumns(const QString &codeField)
{
    // The shares add up to 98; the window gives the last column whatever width the others leave.
    return {
        {QStringLiteral("Codice"), QStringLiteral("Code"), 8, codeField},
        {QStringLiteral("Ragione Sociale"), QStringLiteral("Description"), 35,
         QStringLiteral("ragionesociale")},
        {QStringLiteral("Indirizzo"), QStringLiteral("Address"), 30, QStringLiteral("indirizzo")},
        {QStringLiteral("Località"), QStringLiteral("Loc"), 15, QStringLiteral("\"località\"")},
        {QStringLiteral("Prov"), QStringLiteral("Region"), 5, QStringLiteral("provincia")},
        {QStringLiteral("Stato"), QStringLiteral("Nation"), 5, QStringLiteral("nazione")},
    };
}

// Each field must name the same expression the kind's SELECT returns, because statement() puts it
// into LIKE and ORDER BY. The season fields are table-qualified because AgentiStagioni, joined in
// that statement, also has CodStag.
QList<LookupColumn> columnsOf(LookupKind kind)
{
    const QString description = QStringLiteral("Descrizione");
    const QString englishDescription = QStringLiteral("Description");
    switch (kind) {
    case LookupKind::Ditta:
        return codeAndName(QStringLiteral("ditta"), QStringLiteral("ragSociale"),
                           QStringLiteral("Ragione Sociale"), englishDescription);
    case LookupKind::Agente:
        return codeAndName(QStringLiteral("Agente"), QStringLiteral("RagioneSociale"),
                           QStringLiteral("Ragione Sociale"), englishDescription);
    case LookupKind::Stagione:
        return codeAndName(QStringLiteral("Stagione.CodStag"),
                           QStringLiteral("Stagione.Descrizione"), description, englishDescription);
    case LookupKind::Clienti:
        return addressColumns(QStringLiteral("conto"));
    case LookupKind::InvioMerce:
        return addressColumns(QStringLiteral("secondario"));
    case LookupKind::Listino:
        return codeAndName(QStringLiteral("Listini.Listino"), QStringLiteral("Listini.Descrizione"),
                           description, englishDescription);
    case LookupKind::Consegna:
        return codeAndName(QStringLiteral("codConsegna"), QStringLiteral("Descrizione"),
                           description, englishDescription);
    case LookupKind::Articolo:
        return {
            {QStringLiteral("Codice"), QStringLiteral("Code"), 15, QStringLiteral("Articolo")},
            {description, englishDescription, 45, QStringLiteral("Descrizione")},
            {QStringLiteral("Famiglia"), QStringLiteral("Family"), 40, QStringLiteral("Famiglia")},
        };
    case LookupKind::Colore:
        // "Desc" is a keyword: the field must be quoted.
        return codeAndName(QStringLiteral("Colori.Colore"), QStringLiteral("Colori.\"Desc\""),
                           description, englishDescription);
    }
    // A value outside the enumeration gets no columns.
    return {};
}

} // namespace

// The context is kept only for statement(); the columns depend on the kind alone.
LookupQuery::LookupQuery(LookupKind kind, LookupContext context)
    : m_kind(kind)
    , m_context(std::move(context))
    , m_columns(columnsOf(kind))
{}

bool LookupQuery::filterable() const
{
    return m_kind == LookupKind::Clienti || m_kind == LookupKind::Articolo ||
           m_kind == LookupKind::Colore || m_kind == LookupKind::Listino;
}

// For Consegna statement() never appends ORDER BY, and the window then leaves its ascending flag
// untouched.
bool LookupQuery::sortable() const
{
    return m_kind != LookupKind::Consegna;
}

LookupStatement LookupQuery::statement(int sortColumn, bool ascending, const QString &filter) const
{
    LookupStatement result;
    QVariantMap &params = result.params;
    QString &sql = result.sql;
    switch (m_kind) {
    case LookupKind::Ditta:
        // WHERE 1 gives the statement a WHERE clause, so every later clause can start with AND.
        sql = QStringLiteral("SELECT ditta, ragSociale FROM ditte WHERE 1");
        break;
    case LookupKind::Agente:
        sql = QStringLiteral("SELECT Agente, RagioneSociale FROM Agenti WHERE Ditta = :enterprise");
        params[QStringLiteral("enterprise")] = m_context.enterprise;
        break;
    case LookupKind::Stagione:
        sql = QStringLiteral(
            "SELECT Stagione.CodStag, Stagione.Descrizione FROM AgentiStagioni "
            "INNER JOIN Stagione ON AgentiStagioni.CodStag = Stagione.CodStag "
            "AND AgentiStagioni.Ditta = Stagione.CodDitta "
            "WHERE AgentiStagioni.Agente = :agent AND AgentiStagioni.Ditta = :enterprise");
        params[QStringLiteral("agent")] = m_context.agent;
        params[QStringLiteral("enterprise")] = m_context.enterprise;
        break;
    case LookupKind::Clienti:
        sql = QStringLiteral("SELECT conto, ragionesociale, indirizzo, \"località\", provincia, "
                             "nazione FROM clienti WHERE ditta = :enterprise AND agente = :agent");
        params[QStringLiteral("enterprise")] = m_context.enterprise;
        params[QStringLiteral("agent")] = m_context.agent;
        break;
    case LookupKind::InvioMerce:
        sql = QStringLiteral(
            "SELECT secondario, ragionesociale, indirizzo, \"località\", provincia, nazione "
            "FROM Inviomerce WHERE ditta = :enterprise AND conto = :customer");
        params[QStringLiteral("enterprise")] = m_context.enterprise;
        // The customer and article codes are trimmed before binding; enterprise, agent and season
        // go as they are.
        params[QStringLiteral("customer")] = m_context.customer.trimmed();
        break;
    case LookupKind::Listino:
        sql = QStringLiteral("SELECT DISTINCT Listini.Listino, Listini.Descrizione FROM Listini "
                             "WHERE Listini.Stagione = :season AND Listini.Ditta = :enterprise");
        params[QStringLiteral("season")] = m_context.season;
        params[QStringLiteral("enterprise")] = m_context.enterprise;
        // nullopt adds nothing and an empty list adds AND 0, so no row. A list of "A" and "B" adds
        // AND Listini.Listino IN (:list0, :list1), with list0 = A and list1 = B.
        if (m_context.priceLists) {
            // An agent whose row names no list may use none.
            QStringList names;
            for (qsizetype i = 0; i < m_context.priceLists->size(); ++i) {
                const QString name = QStringLiteral("list%1").arg(i);
                names << u':' + name;
                params[name] = m_context.priceLists->at(i);
            }
            sql += names.isEmpty() ? QStringLiteral(" AND 0")
                                   : u" AND Listini.Listino IN (" + names.join(u", ") + u')';
        }
        break;
    case LookupKind::Consegna:
        sql = QStringLiteral("SELECT codConsegna, Descrizione FROM consegna WHERE 1");
        break;
    case LookupKind::Articolo:
        sql = QStringLiteral("SELECT Articolo, Descrizione, Famiglia FROM Articoli "
                             "WHERE Ditta = :enterprise AND Stagione = :season");
        params[QStringLiteral("enterprise")] = m_context.enterprise;
        params[QStringLiteral("season")] = m_context.season;
        break;
    case LookupKind::Colore:
        // Also restricted to the current enterprise: one file serves several, and an
        // article code may exist in more than one of them.
        sql = QStringLiteral(
            "SELECT Colori.Colore, Colori.\"Desc\" FROM VariantiTessuti "
            "INNER JOIN Colori ON VariantiTessuti.IdVariante = Colori.Colore "
            "AND VariantiTessuti.IdArticolo = Colori.Articolo "
            "AND VariantiTessuti.IdDitta = Colori.Ditta "
            "WHERE VariantiTessuti.IdArticolo = :article AND VariantiTessuti.IdStagione = :season "
            "AND VariantiTessuti.IdDitta = :enterprise");
        params[QStringLiteral("article")] = m_context.article.trimmed();
        params[QStringLiteral("season")] = m_context.season;
        params[QStringLiteral("enterprise")] = m_context.enterprise;
        break;
    }

    // This is the same test the window's load() makes, so the sort arrow it shows matches the
    // ORDER BY added here.
    const bool sorted = sortable() && sortColumn >= 0 && sortColumn < m_columns.size();
    if (filterable() && !filter.isEmpty()) {
        // The whole pattern is one parameter so SQLite can search the index by prefix.
        const int column = sorted ? sortColumn : 0;
        // The field comes from the fixed column table; ESCAPE '\' pairs with the backslashes
        // startsWithPattern puts before wildcards.
        sql += u" AND " + m_columns.at(column).field + u" LIKE :prefix ESCAPE '\\'";
        params[QStringLiteral("prefix")] = startsWithPattern(filter);
    }
    // ORDER BY goes last, after every AND clause.
    if (sorted)
        sql += u" ORDER BY " + m_columns.at(sortColumn).field +
               (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    // An unset code lists the rows whose code is empty (the agents of a new installation).
    params = Sql::emptyForNull(std::move(params));
    return result;
}

// Each backslash, % and _ is escaped and one % is appended: 50%_a becomes 50\%\_a%.
QString LookupQuery::startsWithPattern(const QString &prefix)
{
    QString pattern;
    pattern.reserve(prefix.size() + 4);
    for (const QChar c : prefix) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'%';
}

std::expected<std::optional<QStringList>, DbError>
LookupQuery::agentPriceLists(const QSqlDatabase &db, const QString &enterprise,
                             const QString &agent)
{
    // SELECT * because the lists are read by column position; only the first matching row is used.
    auto row = Sql::exec(db,
                         QStringLiteral("SELECT * FROM utenti WHERE ditta = :enterprise AND "
                                        "agente = :agent LIMIT 1"),
                         Sql::emptyForNull({{QStringLiteral("enterprise"), enterprise},
                                            {QStringLiteral("agent"), agent}}));
    // A database error goes up unchanged; the window reports it as a connection error and empties
    // the list.
    if (!row)
        return std::unexpected(row.error());
    // No row gives nullopt, which leaves the season's lists unrestricted, unlike an empty list,
    // which restricts them to none.
    if (!row->next())
        return std::optional<QStringList>();
    // The lists are read by position: head office does not fix the names of these columns.
    const int last = std::min(MasterSchema::firstPriceListColumn + MasterSchema::priceListCount,
                              row->record().count());
    QStringList lists;
    for (int column = MasterSchema::firstPriceListColumn; column < last; ++column) {
        // Null and blank cells both read as empty and are skipped.
        const QString list = row->value(column).toString().trimmed();
        if (!list.isEmpty())
            lists << list;
    }
    return std::optional<QStringList>(lists);
}
