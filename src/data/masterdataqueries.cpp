/*
 * Answers the order screens' questions about the master-data file: descriptions of codes, customer
 * and recipient details, prices and the sizes of an article. Each query goes through connection(),
 * which reuses the MasterDataConnection kept by keepConnection() while a caller still holds it and
 * otherwise opens a fresh one for that call; firstRow() then runs the statement and returns at
 * most one record. A database error is written to the warning output and turned into a bilingual
 * MessageText for the user, while a missing row comes back as an empty result, not an error. The
 * size questions share readSizeRows() and buildSizes(), which read size columns by position from
 * MasterSchema::firstSizeColumn.
 */
#include "masterdataqueries.h"

#include "masterdataconnection.h"
#include "masterschema.h"
#include "sql.h"

#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace {

// Print labels head the quantities of sizes 1..13 on the order confirmation, so they are
// taken from the same size positions.
constexpr int printLabelCount = 13;

// Shared by every size query for a failed read, so the user sees one wording whatever cause warn()
// logged.
MessageText sizeConnectionError()
{
    return {QStringLiteral("Errore connessione database "),
            QStringLiteral("Connection database error ")};
}

MessageText noSizeForSelectedArticle()
{
    return {QStringLiteral("Nessuna taglia per l'articolo selezionato!"),
            QStringLiteral("No size for the selected product!")};
}

// The user sees the operation's own message; the database's words go to the warning
// output so that the cause is not lost.
void warn(const char *operation, const DbError &error)
{
    qWarning("%s: %s", operation, qUtf8Printable(error.message));
}

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A name the record lacks gives an invalid QVariant, which isNull() reports as null, so a missing
// column reads as an empty string just like a null one.
QString field(const QSqlRecord &record, const QString &name)
{
    return textOf(record.value(name));
}

// Yes/No columns arrive as 1/0 from our files and as -1/0 or "True"/"False" from older
// exports; null means no.
bool isYes(const QVariant &value)
{
    // QVariant::toBool makes -1 true and makes a string false only when it is empty, "0" or
    // "false" in any case, so "True" is yes and "False" is no.
    return !value.isNull() && value.toBool();
}

// The first row of a query, nullopt when there is none. Every question compares codes, and
// an unset code asks for the rows whose code is empty.
std::expected<std::optional<QSqlRecord>, DbError>
firstRow(MasterDataConnection &connection, const QString &statement, const QVariantMap &params)
{
    auto query = connection.run(statement, Sql::emptyForNull(params));
    if (!query)
        return std::unexpected(query.error());
    std::optional<QSqlRecord> row;
    // Only the first row is read; finish() then releases the cached statement's result before the
    // record is returned.
    if ((*query)->next())
        row = (*query)->record();
    (*query)->finish();
    return row;
}

// An article's size-set row and, when it has one, its per-article restriction row. The
// size columns are read by position so that any file head office sends works.
struct SizeRows {
    QSqlRecord sizeSet;
    std::optional<QSqlRecord> restriction;
};

std::expected<std::optional<SizeRows>, DbError>
readSizeRows(MasterDataConnection &connection, const Globali &state, const QString &article)
{
    // One file serves several enterprises and an article code may exist in more than one
    // of them with different size sets: only the current enterprise's article counts. An
    // article listed in several seasons takes the current season's row first.
    const QVariantMap params = {{QStringLiteral("article"), article},
                                {QStringLiteral("enterprise"), state.enterprise},
                                {QStringLiteral("season"), state.season}};
    // ORDER BY Articoli.Stagione = :season DESC puts a current-season row, which scores 1, before
    // rows of other seasons, which score 0; when no row matches the season, another season's row
    // is still taken.
    auto sizeSet = firstRow(
        connection,
        QStringLiteral("SELECT Taglie.* FROM Taglie INNER JOIN Articoli"
                       " ON Taglie.TIPOTAG = Articoli.TipoTaglia AND Taglie.DITTA = Articoli.Ditta"
                       " WHERE Articoli.Articolo = :article AND Articoli.Ditta = :enterprise"
                       " ORDER BY Articoli.Stagione = :season DESC LIMIT 1"),
        params);
    if (!sizeSet)
        return std::unexpected(sizeSet.error());
    // No article of the current enterprise joined to a size set gives an empty optional, not an
    // error, and the restriction table is not queried.
    if (!*sizeSet)
        return std::optional<SizeRows>();
    SizeRows rows{std::move(**sizeSet), std::nullopt};

    // The restriction lookup ignores the season, so an article's restriction row applies whichever
    // season's size set was chosen above.
    auto restriction = firstRow(
        connection,
        QStringLiteral("SELECT * FROM ArticoliTaglie"
                       " WHERE ARTICOLO = :article AND DITTA = :enterprise LIMIT 1"),
        {{QStringLiteral("article"), article}, {QStringLiteral("enterprise"), state.enterprise}});
    if (!restriction)
        return std::unexpected(restriction.error());
    // A missing restriction row leaves restriction empty, which buildSizes() reads as every
    // labelled size allowed.
    rows.restriction = std::move(*restriction);
    return std::optional<SizeRows>(std::move(rows));
}

using ConnectionOrError = std::expected<MasterDataQueries::KeptConnection, DbError>;

std::expected<std::optional<QSqlRecord>, DbError>
firstRow(const ConnectionOrError &connection, const QString &statement, const QVariantMap &params)
{
    // These overloads let callers pass connection() straight in: a failure to open the file comes
    // back as the same DbError that a failed query would give.
    if (!connection)
        return std::unexpected(connection.error());
    return firstRow(**connection, statement, params);
}

std::expected<std::optional<SizeRows>, DbError>
readSizeRows(const ConnectionOrError &connection, const Globali &state, const QString &article)
{
    if (!connection)
        return std::unexpected(connection.error());
    return readSizeRows(**connection, state, article);
}

QString sizeLabel(const QSqlRecord &sizeSet, int size)
{
    // Size 0 is the column at MasterSchema::firstSizeColumn, size 1 the next, and so on; trimming
    // makes a label made only of spaces count as blank.
    return textOf(sizeSet.value(MasterSchema::firstSizeColumn + size)).trimmed();
}

// A size is offered when the set has a label for it and, for a restricted article, the
// article's row allows it. A blank label counts as no size: an unlabelled column would take
// quantities nobody can read.
ArticleSizes buildSizes(const SizeRows &rows)
{
    ArticleSizes sizes;
    sizes.sizeSet = field(rows.sizeSet, QStringLiteral("TIPOTAG"));
    sizes.restricted = rows.restriction.has_value();
    for (int size = 0; size < ArticleSizes::count; ++size) {
        sizes.labels[size] = sizeLabel(rows.sizeSet, size);
        // The restriction row is read at the same column positions as the size set, so each of its
        // columns answers for the size in that position. Example: a label "42" with a restriction
        // value of 0 is not available, and the same label with no restriction row is available.
        const bool allowed = !rows.restriction ||
                             isYes(rows.restriction->value(MasterSchema::firstSizeColumn + size));
        sizes.available[size] = !sizes.labels[size].isEmpty() && allowed;
    }
    return sizes;
}

} // namespace

bool ArticleSizes::anyAvailable() const
{
    return std::ranges::any_of(available, [](bool offered) { return offered; });
}

MasterDataQueries::MasterDataQueries(QString anagraficaPath, const Globali &state)
    : m_path(std::move(anagraficaPath))
    , m_state(state)
{}

MasterDataQueries::KeptConnection MasterDataQueries::keepConnection() const
{
    auto kept = connection();
    // If the file cannot be opened, an empty pointer is returned and nothing is kept.
    if (!kept)
        return {};
    // Only a weak reference is stored: the connection stays shared while the caller keeps the
    // returned pointer, and it closes once the last holder drops it.
    m_kept = *kept;
    return *kept;
}

std::expected<MasterDataQueries::KeptConnection, DbError> MasterDataQueries::connection() const
{
    // A live kept connection is reused; otherwise every call opens the file anew, and that
    // connection goes away once the caller's result no longer holds it.
    if (KeptConnection kept = m_kept.lock())
        return kept;
    return MasterDataConnection::open(m_path);
}

std::expected<Description, MessageText>
MasterDataQueries::DescrizioneCodice(const QString &code, const QString &kind) const
{
    // The kind is matched case-insensitively against the names below; an unknown kind returns an
    // empty Description without touching the database.
    const QString lowerKind = kind.toLower();
    // Colour lookups get two codes in one text; everything after the first comma is the
    // second code.
    const qsizetype comma = code.indexOf(u',');
    // Example: "A100,05" gives first "A100" and second "05"; without a comma, first is the whole
    // code and second is empty.
    const QString first = comma < 0 ? code : code.left(comma);
    const QString second = comma < 0 ? QString() : code.mid(comma + 1);

    QString statement;
    QVariantMap params;
    if (lowerKind == u"stagione") {
        // Season codes are not tied to an enterprise here; when two enterprises share one,
        // the current enterprise's description is the one the agent means.
        statement = QStringLiteral("SELECT Descrizione FROM Stagione WHERE CodStag = :code"
                                   " ORDER BY CodDitta = :enterprise DESC LIMIT 1");
        // The season lookup uses the whole code, not first.
        params = {{QStringLiteral("code"), code},
                  {QStringLiteral("enterprise"), m_state.enterprise}};
    } else if (lowerKind == u"clienti" || lowerKind == u"cliente") {
        // A customer is found here only when the current agent has it, whereas LeggiCliente
        // accepts any agent's row.
        statement = QStringLiteral("SELECT ragionesociale FROM clienti"
                                   " WHERE ditta = :enterprise AND agente = :agent"
                                   " AND conto = :code LIMIT 1");
        params = {{QStringLiteral("code"), code},
                  {QStringLiteral("enterprise"), m_state.enterprise},
                  {QStringLiteral("agent"), m_state.agent}};
    } else if (lowerKind == u"listino") {
        statement = QStringLiteral("SELECT Descrizione FROM Listini"
                                   " WHERE Stagione = :season AND Ditta = :enterprise"
                                   " AND Listino = :code LIMIT 1");
        params = {{QStringLiteral("code"), code},
                  {QStringLiteral("enterprise"), m_state.enterprise},
                  {QStringLiteral("season"), m_state.season}};
    } else if (lowerKind == u"articolo") {
        statement = QStringLiteral("SELECT Descrizione FROM Articoli"
                                   " WHERE Ditta = :enterprise AND Stagione = :season"
                                   " AND Articolo = :code LIMIT 1");
        params = {{QStringLiteral("code"), code},
                  {QStringLiteral("enterprise"), m_state.enterprise},
                  {QStringLiteral("season"), m_state.season}};
    } else if (lowerKind == u"colore" || lowerKind == u"colori") {
        statement = QStringLiteral(
            "SELECT Colori.\"Desc\" FROM VariantiTessuti INNER JOIN Colori"
            " ON VariantiTessuti.IdVariante = Colori.Colore"
            " AND VariantiTessuti.IdArticolo = Colori.Articolo"
            " AND VariantiTessuti.IdDitta = Colori.Ditta"
            " WHERE VariantiTessuti.IdArticolo = :article"
            " AND VariantiTessuti.IdStagione = :season AND VariantiTessuti.IdVariante = :colour"
            " ORDER BY VariantiTessuti.IdDitta = :enterprise DESC LIMIT 1");
        // For colours, first is the article and second the colour; the varianti kind below takes
        // them the other way round.
        params = {{QStringLiteral("article"), first},
                  {QStringLiteral("colour"), second},
                  {QStringLiteral("season"), m_state.season},
                  {QStringLiteral("enterprise"), m_state.enterprise}};
    } else if (lowerKind == u"varianti") {
        // The answer is a season; the current enterprise and season come first so a colour
        // sold now is not reported under an older season.
        statement = QStringLiteral("SELECT IdStagione FROM VariantiTessuti"
                                   " WHERE IdVariante = :colour AND IdArticolo = :article"
                                   " ORDER BY IdDitta = :enterprise DESC,"
                                   " IdStagione = :season DESC LIMIT 1");
        params = {{QStringLiteral("colour"), first},
                  {QStringLiteral("article"), second},
                  {QStringLiteral("enterprise"), m_state.enterprise},
                  {QStringLiteral("season"), m_state.season}};
    } else if (lowerKind == u"consegna") {
        // Delivery terms are matched by their description and the answer is the reference-date
        // column; neither enterprise nor season narrows the match.
        statement =
            QStringLiteral("SELECT dataRif FROM consegna WHERE Descrizione = :code LIMIT 1");
        params = {{QStringLiteral("code"), code}};
    } else {
        return Description{};
    }

    auto row = firstRow(connection(), statement, params);
    // A failure to open the file and a failed query both end here: the cause goes to the warning
    // output and the user's message names kind as it was passed.
    if (!row) {
        warn("DescrizioneCodice", row.error());
        return std::unexpected(
            MessageText{QStringLiteral("Errore connessione database nel recupero informazioni ") +
                            kind + QStringLiteral(" !"),
                        QStringLiteral("Database connection error in retrieving data ") + kind +
                            QStringLiteral(" !")});
    }
    if (!*row)
        return Description{};
    // The true flag sets a found row apart from the default Description returned when nothing
    // matches, even when the description text itself is empty.
    return Description{textOf((*row)->value(0)), true};
}

std::expected<std::optional<CustomerDetails>, MessageText>
MasterDataQueries::LeggiCliente(const QString &customer) const
{
    // Customers shared by several agents repeat the same details; the current agent's row
    // is taken first so the choice does not depend on storage order.
    auto row = firstRow(connection(),
                        QStringLiteral("SELECT * FROM clienti"
                                       " WHERE ditta = :enterprise AND conto = :customer"
                                       " ORDER BY agente = :agent DESC LIMIT 1"),
                        {{QStringLiteral("enterprise"), m_state.enterprise},
                         {QStringLiteral("customer"), customer},
                         {QStringLiteral("agent"), m_state.agent}});
    if (!row) {
        warn("LeggiCliente", row.error());
        return std::unexpected(MessageText{
            QStringLiteral("Errore connessione database Settaggi (Operazione: lettura dati "
                           "anagrafica cliente)"),
            QStringLiteral("Database connection error (Operation: customer data reading)")});
    }
    // An unknown customer is an empty optional, not an error, so the caller decides what to show.
    if (!*row)
        return std::optional<CustomerDetails>();

    const QSqlRecord &record = **row;
    CustomerDetails details;
    details.code = customer;
    // The code comes from the argument, not the row. Column names are looked up without regard to
    // case, and a column the file lacks leaves its field empty.
    details.address = field(record, QStringLiteral("indirizzo"));
    details.locality = field(record, QStringLiteral("località"));
    details.postcode = field(record, QStringLiteral("cap"));
    details.zone = field(record, QStringLiteral("zona"));
    details.province = field(record, QStringLiteral("provincia"));
    details.country = field(record, QStringLiteral("nazione"));
    details.paymentCode = field(record, QStringLiteral("CodPagamento"));
    details.payment = field(record, QStringLiteral("DescPagamento"));
    details.vatNumber = field(record, QStringLiteral("piva"));
    details.port = field(record, QStringLiteral("DescPorto"));
    details.shipper = field(record, QStringLiteral("DescSpedizioniere"));
    details.bank = field(record, QStringLiteral("banca"));
    details.telephone = field(record, QStringLiteral("telefono"));
    details.fax = field(record, QStringLiteral("fax"));
    details.abi = field(record, QStringLiteral("abi"));
    details.cab = field(record, QStringLiteral("cab"));
    details.fiscalCode = field(record, QStringLiteral("CodiceFiscale"));
    details.businessName = field(record, QStringLiteral("ragionesociale"));
    return details;
}

std::expected<std::optional<RecipientDetails>, MessageText>
MasterDataQueries::LeggiInvioMerce(const QString &customer, const QString &recipient) const
{
    // Unlike the customer lookup, the agent plays no part: the recipient is found by enterprise,
    // customer and secondary code.
    auto row = firstRow(connection(),
                        QStringLiteral("SELECT * FROM Inviomerce"
                                       " WHERE ditta = :enterprise AND conto = :customer"
                                       " AND secondario = :recipient LIMIT 1"),
                        {{QStringLiteral("enterprise"), m_state.enterprise},
                         {QStringLiteral("customer"), customer},
                         {QStringLiteral("recipient"), recipient}});
    if (!row) {
        warn("LeggiInvioMerce", row.error());
        return std::unexpected(MessageText{
            QStringLiteral("Errore connessione database Settaggi (Operazione: lettura dati "
                           "anagrafica invio merce)"),
            QStringLiteral("Database connection error (Operation: recipient data reading)")});
    }
    if (!*row)
        return std::optional<RecipientDetails>();

    const QSqlRecord &record = **row;
    return RecipientDetails{
        field(record, QStringLiteral("secondario")),
        field(record, QStringLiteral("ragionesociale")), field(record, QStringLiteral("indirizzo")),
        field(record, QStringLiteral("località")), field(record, QStringLiteral("provincia"))};
}

PriceLookup MasterDataQueries::LeggiPrezzo(const QString &enterprise, const QString &article,
                                           const QString &priceList, const QString &season,
                                           double factor) const
{
    // Enterprise and season come from the arguments, not from the shared state, so a price can be
    // read for an enterprise or season other than the order's.
    auto row = firstRow(connection(),
                        QStringLiteral("SELECT PrezzoEuro FROM Listini"
                                       " WHERE Ditta = :enterprise AND Listino = :list"
                                       " AND Articolo = :article AND Stagione = :season LIMIT 1"),
                        {{QStringLiteral("enterprise"), enterprise},
                         {QStringLiteral("list"), priceList},
                         {QStringLiteral("article"), article},
                         {QStringLiteral("season"), season}});
    if (!row) {
        // Callers add prices up, so a failed lookup must still be a plain 0.
        warn("LeggiPrezzo", row.error());
        return {0.0, MessageText{QStringLiteral("Errore connessione database Anagrafica "
                                                "(Operazione: lettura dati prezzo articolo)"),
                                 QStringLiteral("Database connection error (Operation: product "
                                                "price reading from database Anagrafica)")}};
    }
    // An article missing from the price list gives a default PriceLookup with no message, so it is
    // not reported as an error.
    if (!*row)
        return {};
    return {(*row)->value(0).toDouble() * factor, std::nullopt};
}

std::expected<ArticleSizes, MessageText>
MasterDataQueries::CaricaTaglie(const QString &article) const
{
    auto rows = readSizeRows(connection(), m_state, article);
    if (!rows) {
        warn("CaricaTaglie", rows.error());
        return std::unexpected(sizeConnectionError());
    }
    // No size-set row means the article is unknown to the current enterprise or has no size set;
    // the message names the code so the user can check it.
    if (!*rows)
        return std::unexpected(MessageText{
            QStringLiteral("Nessuna taglia per l'articolo o articolo non valido (Cod. ") + article +
                QStringLiteral(") !"),
            QStringLiteral("No size for the product or invalid product (Code ") + article +
                QStringLiteral(") !")});

    ArticleSizes sizes = buildSizes(**rows);
    // An article without a single size could never get a quantity, restricted or not.
    if (!sizes.anyAvailable())
        return std::unexpected(noSizeForSelectedArticle());
    return sizes;
}

std::expected<QList<SizeSetLabels>, MessageText> MasterDataQueries::sizeSets() const
{
    // Runs straight on the connection rather than through firstRow(), because every row is needed.
    auto kept = connection();
    if (!kept) {
        warn("sizeSets", kept.error());
        return std::unexpected(sizeConnectionError());
    }
    auto query = (*kept)->run(
        QStringLiteral("SELECT * FROM Taglie WHERE DITTA = :enterprise ORDER BY TIPOTAG"),
        Sql::emptyForNull({{QStringLiteral("enterprise"), m_state.enterprise}}));
    if (!query) {
        warn("sizeSets", query.error());
        return std::unexpected(sizeConnectionError());
    }
    QList<SizeSetLabels> sets;
    // One SizeSetLabels is made for each size-set row of the current enterprise, in TIPOTAG order;
    // only the labels are taken, blank ones included, and availability plays no part.
    while ((*query)->next()) {
        const QSqlRecord row = (*query)->record();
        SizeSetLabels set{field(row, QStringLiteral("TIPOTAG")), {}};
        for (int size = 0; size < ArticleSizes::count; ++size)
            set.labels[std::size_t(size)] = sizeLabel(row, size);
        sets << set;
    }
    (*query)->finish();
    return sets;
}

MessageText MasterDataQueries::DescrizioneTaglie(const QString &article) const
{
    auto rows = readSizeRows(connection(), m_state, article);
    if (!rows) {
        // The label must not claim "no size" when the sizes could not be read at all.
        warn("DescrizioneTaglie", rows.error());
        return sizeConnectionError();
    }
    if (!*rows)
        return {QStringLiteral(" Nessuna taglia"), QStringLiteral(" No size")};

    const ArticleSizes sizes = buildSizes(**rows);
    QString list;
    // Only available sizes are listed, each after a space: available labels S and M give "
    // Taglie:  S M" in Italian and "  Sizes:  S M" in English.
    for (int size = 0; size < ArticleSizes::count; ++size) {
        if (sizes.available[size])
            list += u' ' + sizes.labels[size];
    }
    return {QStringLiteral("  Taglie: ") + list, QStringLiteral("  Sizes: ") + list};
}

std::expected<QString, MessageText> MasterDataQueries::sizeSetOf(const QString &article) const
{
    auto rows = readSizeRows(connection(), m_state, article);
    if (!rows) {
        warn("sizeSetOf", rows.error());
        return std::unexpected(sizeConnectionError());
    }
    if (!*rows)
        return std::unexpected(noSizeForSelectedArticle());
    // Restrictions do not matter here: the set's TIPOTAG is returned even when the article allows
    // none of its sizes.
    return field((*rows)->sizeSet, QStringLiteral("TIPOTAG"));
}

std::expected<std::optional<QStringList>, MessageText>
MasterDataQueries::LeggiTipoTaglia(const QString &article, const QString &lastSizeSet) const
{
    auto rows = readSizeRows(connection(), m_state, article);
    if (!rows) {
        warn("LeggiTipoTaglia", rows.error());
        return std::unexpected(sizeConnectionError());
    }
    if (!*rows)
        return std::unexpected(noSizeForSelectedArticle());

    const QSqlRecord &sizeSet = (*rows)->sizeSet;
    // A set equal to lastSizeSet, ignoring case, needs no new labels and answers an empty
    // optional; an empty lastSizeSet always gets labels.
    if (!lastSizeSet.isEmpty() &&
        field(sizeSet, QStringLiteral("TIPOTAG")).compare(lastSizeSet, Qt::CaseInsensitive) == 0)
        return std::optional<QStringList>();

    // Every label keeps its place, blank where the set has no size, so each one stays over
    // the quantity column it names.
    QStringList labels;
    labels.reserve(printLabelCount);
    // The print labels ignore the article's restriction, so a restricted size keeps its label
    // here, unlike in CaricaTaglie; only the first printLabelCount positions are read.
    for (int size = 0; size < printLabelCount; ++size)
        labels << sizeLabel(sizeSet, size);
    return std::optional<QStringList>(labels);
}
