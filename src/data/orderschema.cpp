/*
 * Describes the order database's tables as TableDef values: a name, column definitions and extra
 * index statements, built afresh on each call. One helper supplies the six header key columns that
 * ORDNETT, ORDNETC, ORDNETN and Temp_ordnetc all begin with, and another the full line layout
 * shared by ORDNETC and Temp_ordnetc. all() gathers five tables, and the history, size-run and
 * on-screen order tables are handed out on their own. Two functions bring older files up to date:
 * each finds what is missing and writes it inside one transaction, committed only after every
 * statement succeeded.
 */
#include "orderschema.h"

#include "sql.h"

namespace OrderSchema {
namespace {

// The header key fields that every line and note row repeats.
QList<ColumnDef> headerCopy()
{
    using namespace ColumnType;
    // These six come first in every table built on them, so the line tables' column positions
    // depend on their count.
    return {{QStringLiteral("Ditta"), text},
            {QStringLiteral("NETT_CLIENTE"), text},
            {QStringLiteral("NETT_STAGIONE"), text},
            {QStringLiteral("NETT_RIFORDINE"), text},
            {QStringLiteral("NETT_DATARIFORDINE"), text},
            {QStringLiteral("NETT_INVIOMERCE"), text}};
}

QList<ColumnDef> lineColumns()
{
    using namespace ColumnType;
    QList<ColumnDef> columns = headerCopy();
    columns << ColumnDef{QStringLiteral("NETC_PROGRESSIVO"), text}
            << ColumnDef{QStringLiteral("NETC_ARTICOLO"), text}
            << ColumnDef{QStringLiteral("NETC_COLORE"), text}
            << ColumnDef{QStringLiteral("NETC_DATACONSEGNA"), text};
    // Six copy columns plus the four above put NETC_QTATAGLIE1 at zero-based position 10, which is
    // firstSizeField; a column added before the sizes shifts them and must change that constant.
    // The loop yields NETC_QTATAGLIE1 to NETC_QTATAGLIE20.
    for (int size = 1; size <= sizeCount; ++size)
        columns << ColumnDef{QStringLiteral("NETC_QTATAGLIE%1").arg(size), text};
    // Sizes and TOTALEQTA are text here while both prices are real; the full layout has 6 + 4 + 20
    // + 5 = 35 columns.
    columns << ColumnDef{QStringLiteral("TOTALEQTA"), text}
            << ColumnDef{QStringLiteral("Prezzo_Uni"), real}
            << ColumnDef{QStringLiteral("NETC_PREZZO"), real}
            << ColumnDef{QStringLiteral("DESC_ART"), text}
            << ColumnDef{QStringLiteral("DESC_Col"), text};
    return columns;
}

} // namespace

TableDef settaggi()
{
    using namespace ColumnType;
    // Every field but the agent comes out empty rather than null: the first run writes
    // only the agent into a new row.
    return {QStringLiteral("settaggi"),
            {{QStringLiteral("Ditta"), textNotNull},
             {QStringLiteral("Agente"), text},
             {QStringLiteral("Stagione"), textNotNull},
             {QStringLiteral("num_primo_ordine"), textNotNull},
             {QStringLiteral("chkCompattaAnagrafica"), boolean},
             {QStringLiteral("chkAttendiCreazioneAnagrafica"), boolean},
             {QStringLiteral("chkNonCancellaSuServer"), boolean},
             {QStringLiteral("tipoaggiornamento"), textNotNull},
             {QStringLiteral("Lingua"), textNotNull},
             {QStringLiteral("CartellaBackup"), textNotNull}},
            {}};
}

// Because the index below is unique, a second header with an already stored number fails at the
// database itself.
TableDef ordnett()
{
    using namespace ColumnType;
    QList<ColumnDef> columns = headerCopy();
    // Customer, season and recipient are held twice, in the copied key columns and in these
    // ORDNETT_ columns, and a duplicate fills the two recipient columns differently.
    columns << ColumnDef{QStringLiteral("ORDNETT_CLIENTE"), text}
            << ColumnDef{QStringLiteral("ORDNETT_STAGIONE"), text}
            << ColumnDef{QStringLiteral("ORDNETT_INVIOMERCE"), text}
            << ColumnDef{QStringLiteral("ORDNETT_AGENTE"), text}
            << ColumnDef{QStringLiteral("ORDNETT_PAGAMENTO"), text}
            << ColumnDef{QStringLiteral("ORDNETT_LISTINO"), text}
            << ColumnDef{QStringLiteral("ORDNETT_DATAINS"), text}
            << ColumnDef{QStringLiteral("InviaAMirvol"), boolean}
            << ColumnDef{QStringLiteral("FlagParziale"), boolean}
            << ColumnDef{QStringLiteral("Desc_Cliente"), text}
            << ColumnDef{QStringLiteral("Consegna"), text};
    // The order number alone identifies an order.
    return {QStringLiteral("ORDNETT"),
            columns,
            {QStringLiteral("CREATE UNIQUE INDEX ordnett_rifordine ON ORDNETT (NETT_RIFORDINE)")}};
}

TableDef ordnetc()
{
    // Neither the line nor the note index is unique: an order has many rows, and the pair of order
    // number and progressive is not enforced as distinct.
    return {QStringLiteral("ORDNETC"),
            lineColumns(),
            {QStringLiteral("CREATE INDEX ordnetc_rifordine ON ORDNETC "
                            "(NETT_RIFORDINE, NETC_PROGRESSIVO)")}};
}

TableDef ordnetn()
{
    using namespace ColumnType;
    QList<ColumnDef> columns = headerCopy();
    columns << ColumnDef{QStringLiteral("NETN_PROGRESSIVO"), text}
            << ColumnDef{QStringLiteral("NETN_NOTE"), text};
    return {QStringLiteral("ORDNETN"),
            columns,
            {QStringLiteral("CREATE INDEX ordnetn_rifordine ON ORDNETN "
                            "(NETT_RIFORDINE, NETN_PROGRESSIVO)")}};
}

TableDef tempOrdnetc()
{
    // Same columns as ORDNETC, so a working row maps onto a stored line field by field; it has no
    // index.
    return {QStringLiteral("Temp_ordnetc"), lineColumns(), {}};
}

TableDef ordineInCorso()
{
    using namespace ColumnType;
    return {QStringLiteral("Ordine_in_corso"),
            {{QStringLiteral("Modo"), textNotNull}, // "N" new, "M" a stored order modified
             {QStringLiteral("NumeroRegistrato"), textNotNull},
             {QStringLiteral("GiaRegistrato"), boolean},
             {QStringLiteral("CopiaRegistrata"), boolean},
             {QStringLiteral("TestataControllata"), boolean},
             {QStringLiteral("Ditta"), textNotNull},
             {QStringLiteral("Stagione"), textNotNull},
             {QStringLiteral("Agente"), textNotNull},
             {QStringLiteral("Cliente"), textNotNull},
             {QStringLiteral("DescCliente"), textNotNull},
             {QStringLiteral("NumeroOrdine"), textNotNull},
             {QStringLiteral("DataOrdine"), textNotNull}, // yyyy-mm-dd
             {QStringLiteral("DataConsegna"), textNotNull},
             {QStringLiteral("Consegna"), textNotNull},
             {QStringLiteral("Pagamento"), textNotNull},
             {QStringLiteral("Listino"), textNotNull},
             {QStringLiteral("InvioMerce"), textNotNull}},
            {}};
}

QList<TableDef> all()
{
    // Only these five; the other four tables defined here are not in the list.
    return {settaggi(), ordnett(), ordnetc(), ordnetn(), tempOrdnetc()};
}

TableDef trasmissioni()
{
    using namespace ColumnType;
    // Times are ISO 8601 local times; the result is "completed", "nothing", "failed" or
    // "running" (a run that never got to its end).
    return {QStringLiteral("Trasmissioni"),
            {{QStringLiteral("Id"), QStringLiteral("INTEGER PRIMARY KEY")},
             {QStringLiteral("Inizio"), textNotNull},
             {QStringLiteral("Fine"), textNotNull},
             {QStringLiteral("NomeArchivio"), textNotNull},
             {QStringLiteral("Dimensione"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
             {QStringLiteral("Esito"), textNotNull},
             {QStringLiteral("PassoFallito"), textNotNull},
             {QStringLiteral("TipoAggiornamento"), textNotNull},
             {QStringLiteral("AnagraficaInstallata"), boolean},
             {QStringLiteral("Registro"), textNotNull}},
            {QStringLiteral("CREATE INDEX trasmissioni_archivio ON Trasmissioni (NomeArchivio)")}};
}

TableDef trasmissioniOrdini()
{
    using namespace ColumnType;
    // No foreign key to Trasmissioni.Id is declared; the two indexes find the orders of a
    // transmission and the transmissions of an order.
    return {QStringLiteral("TrasmissioniOrdini"),
            {{QStringLiteral("IdTrasmissione"), QStringLiteral("INTEGER NOT NULL")},
             {QStringLiteral("NETT_RIFORDINE"), textNotNull}},
            {QStringLiteral("CREATE INDEX trasmissioniordini_trasmissione ON TrasmissioniOrdini "
                            "(IdTrasmissione)"),
             QStringLiteral("CREATE INDEX trasmissioniordini_rifordine ON TrasmissioniOrdini "
                            "(NETT_RIFORDINE)")}};
}

TableDef serieTaglie()
{
    using namespace ColumnType;
    // Unlike the line tables, quantities here are integers defaulting to 0, and the unique index
    // allows each name once per enterprise and size type.
    QList<ColumnDef> columns{{QStringLiteral("Ditta"), textNotNull},
                             {QStringLiteral("TipoTaglia"), textNotNull},
                             {QStringLiteral("Nome"), textNotNull}};
    for (int size = 1; size <= sizeCount; ++size)
        columns << ColumnDef{QStringLiteral("Qta%1").arg(size),
                             QStringLiteral("INTEGER NOT NULL DEFAULT 0")};
    return {QStringLiteral("SerieTaglie"),
            columns,
            {QStringLiteral("CREATE UNIQUE INDEX serietaglie_nome ON SerieTaglie "
                            "(Ditta, TipoTaglia, Nome)")}};
}

std::expected<void, DbError> addStatisticsIndexes(const QSqlDatabase &db)
{
    // definition is the "TABLE (columns)" text that follows ON in the statement.
    struct Index {
        QString name;
        QString definition;
    };
    const QList<Index> indexes{
        {QStringLiteral("ordnetc_cliente"), QStringLiteral("ORDNETC (NETT_CLIENTE)")},
        // The order number makes them cover the search for the orders of an article or colour.
        {QStringLiteral("ordnetc_articolo"),
         QStringLiteral("ORDNETC (NETC_ARTICOLO, NETC_COLORE, NETT_RIFORDINE)")},
        {QStringLiteral("ordnetc_colore"), QStringLiteral("ORDNETC (NETC_COLORE, NETT_RIFORDINE)")},
        // Finds the lines and orders of a short period.
        {QStringLiteral("ordnetc_data"),
         QStringLiteral("ORDNETC (NETT_DATARIFORDINE, NETT_RIFORDINE)")},
        {QStringLiteral("ordnett_cliente"),
         QStringLiteral("ORDNETT (NETT_CLIENTE, NETT_STAGIONE)")}};
    QStringList missing;
    for (const Index &index : indexes) {
        // Presence is checked by name only: an index of that name with other columns counts as
        // existing.
        const auto found = Sql::scalar(
            db,
            QStringLiteral(
                "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = :name"),
            {{QStringLiteral("name"), index.name}});
        // A failed lookup returns before any statement has run.
        if (!found)
            return std::unexpected(found.error());
        if (found->toInt() == 0)
            missing << u"CREATE INDEX " + index.name + u" ON " + index.definition;
    }
    if (missing.isEmpty())
        return {};
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());
    // The first failing statement returns before commit, which is reached only after every missing
    // index was created.
    for (const QString &statement : std::as_const(missing)) {
        if (auto made = Sql::exec(db, statement); !made)
            return std::unexpected(made.error());
    }
    return transaction->commit();
}

std::expected<void, DbError> addHistoryTables(const QSqlDatabase &db)
{
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return std::unexpected(transaction.error());
    // Both tables are made in the one transaction; a failure returns its error before commit.
    if (auto added = createMissingTables(db, {trasmissioni(), trasmissioniOrdini()}); !added)
        return added;
    return transaction->commit();
}

} // namespace OrderSchema
