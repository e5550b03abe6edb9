/*
 * Describes every table of the master-data database as a TableDef: its name, its ordered columns
 * with their types, and the CREATE INDEX statements to run for it. The helpers in the anonymous
 * namespace build column lists and index statements. all() assembles the full list, and three of
 * its tables come from builders whose columns are generated by loops over sizeCount and
 * priceListCount. Column order matters here: the size and price-list columns must land at the
 * positions named by firstSizeColumn and firstPriceListColumn in the header. Adding a fixed column
 * ahead of them would shift what position-based readers see.
 */
#include "masterschema.h"

namespace MasterSchema {
namespace {

// Gives each name the text type and keeps the list's order, which becomes the table's column
// order. An empty list gives no columns.
QList<ColumnDef> textColumns(const QStringList &names)
{
    QList<ColumnDef> columns;
    for (const QString &name : names)
        columns << ColumnDef{name, ColumnType::text};
    return columns;
}

// Builds the table's main lookup index, named after the table with a _key suffix. The table name
// is quoted in both places, but the column list is pasted in as given, so the caller must quote
// any column that needs it. For example, ("ditte", "ditta") gives CREATE INDEX "ditte_key" ON
// "ditte" (ditta).
QString index(const QString &table, const QString &columns)
{
    return QStringLiteral("CREATE INDEX \"%1_key\" ON \"%1\" (%2)").arg(table, columns);
}

// The 19 fixed columns fill positions 0 to 18, so the loop below puts the price-list columns at 19
// to 38, which matches firstPriceListColumn. Inserting another fixed column here would move every
// price list by one.
TableDef utenti()
{
    QList<ColumnDef> columns =
        textColumns({QStringLiteral("ditta"), QStringLiteral("agente"), QStringLiteral("utente"),
                     QStringLiteral("password"), QStringLiteral("nome"), QStringLiteral("cognome"),
                     QStringLiteral("indirizzo"), QStringLiteral("localita"), QStringLiteral("cap"),
                     QStringLiteral("provincia"), QStringLiteral("telefono"), QStringLiteral("fax"),
                     QStringLiteral("email"), QStringLiteral("cellulare"), QStringLiteral("zona"),
                     QStringLiteral("lingua"), QStringLiteral("valuta"),
                     QStringLiteral("provvigione"), QStringLiteral("attivo")});
    // Numbering starts at 1, so with priceListCount at 20 the names run from Listino1 to
    // Listino20.
    for (int list = 1; list <= priceListCount; ++list)
        columns << ColumnDef{QStringLiteral("Listino%1").arg(list), ColumnType::text};
    return {QStringLiteral("utenti"), columns, {index(QStringLiteral("utenti"), "ditta, agente")}};
}

// DITTA and TIPOTAG take positions 0 and 1, so the size labels T1 to T20 sit at positions 2 to 21,
// as firstSizeColumn states.
TableDef taglie()
{
    QList<ColumnDef> columns = textColumns({QStringLiteral("DITTA"), QStringLiteral("TIPOTAG")});
    for (int size = 1; size <= sizeCount; ++size)
        columns << ColumnDef{QStringLiteral("T%1").arg(size), ColumnType::text};
    // DESCRIZIONE is appended after all the size labels, at position 22, so it leaves the size
    // positions untouched.
    columns << ColumnDef{QStringLiteral("DESCRIZIONE"), ColumnType::text};
    return {QStringLiteral("Taglie"), columns, {index(QStringLiteral("Taglie"), "DITTA, TIPOTAG")}};
}

// Mirrors the layout of Taglie, with boolean flags F1 to F20 at positions 2 to 21. A flag and the
// label with the same number therefore share a column position.
TableDef articoliTaglie()
{
    QList<ColumnDef> columns = textColumns({QStringLiteral("DITTA"), QStringLiteral("ARTICOLO")});
    for (int size = 1; size <= sizeCount; ++size)
        columns << ColumnDef{QStringLiteral("F%1").arg(size), ColumnType::boolean};
    return {QStringLiteral("ArticoliTaglie"),
            columns,
            {index(QStringLiteral("ArticoliTaglie"), "DITTA, ARTICOLO")}};
}

} // namespace

// Each entry gives the table name, its columns and its index statements. Besides the _key index
// built by index(), some tables add extra statements written out in full for other lookup orders,
// and consegna has no index at all.
QList<TableDef> all()
{
    // PrezzoEuro in Listini is the only column given this type. Every other column is text, except
    // the boolean flags of ArticoliTaglie.
    const QString real = ColumnType::real;
    return {
        {QStringLiteral("ditte"),
         textColumns({QStringLiteral("ditta"), QStringLiteral("ragSociale")}),
         {index(QStringLiteral("ditte"), "ditta")}},
        {QStringLiteral("Agenti"),
         textColumns(
             {QStringLiteral("Ditta"), QStringLiteral("Agente"), QStringLiteral("RagioneSociale")}),
         {index(QStringLiteral("Agenti"), "Ditta, Agente")}},
        {QStringLiteral("Stagione"),
         textColumns({QStringLiteral("CodDitta"), QStringLiteral("CodStag"),
                      QStringLiteral("Descrizione")}),
         {index(QStringLiteral("Stagione"), "CodDitta, CodStag")}},
        {QStringLiteral("AgentiStagioni"),
         textColumns(
             {QStringLiteral("Ditta"), QStringLiteral("Agente"), QStringLiteral("CodStag")}),
         {index(QStringLiteral("AgentiStagioni"), "Ditta, Agente")}},
        {QStringLiteral("clienti"),
         textColumns({QStringLiteral("ditta"),
                      QStringLiteral("agente"),
                      QStringLiteral("conto"),
                      QStringLiteral("ragionesociale"),
                      QStringLiteral("indirizzo"),
                      QStringLiteral("località"),
                      QStringLiteral("cap"),
                      QStringLiteral("zona"),
                      QStringLiteral("provincia"),
                      QStringLiteral("nazione"),
                      QStringLiteral("CodPagamento"),
                      QStringLiteral("DescPagamento"),
                      QStringLiteral("piva"),
                      QStringLiteral("DescPorto"),
                      QStringLiteral("DescSpedizioniere"),
                      QStringLiteral("banca"),
                      QStringLiteral("telefono"),
                      QStringLiteral("fax"),
                      QStringLiteral("abi"),
                      QStringLiteral("cab"),
                      QStringLiteral("CodiceFiscale")}),
         {index(QStringLiteral("clienti"), "ditta, agente, conto"),
          // The customer list sorts and searches by any of its columns.
          QStringLiteral("CREATE INDEX clienti_nome ON clienti (ditta, agente, ragionesociale)"),
          QStringLiteral("CREATE INDEX clienti_indirizzo ON clienti (ditta, agente, indirizzo)"),
          QStringLiteral("CREATE INDEX clienti_localita ON clienti (ditta, agente, \"località\")"),
          QStringLiteral("CREATE INDEX clienti_provincia ON clienti (ditta, agente, provincia)"),
          QStringLiteral("CREATE INDEX clienti_nazione ON clienti (ditta, agente, nazione)"),
          // Choosing a customer reads it by enterprise and code, whichever agent it has.
          QStringLiteral("CREATE INDEX clienti_conto ON clienti (ditta, conto)")}},
        {QStringLiteral("Inviomerce"),
         textColumns({QStringLiteral("ditta"), QStringLiteral("conto"),
                      QStringLiteral("secondario"), QStringLiteral("ragionesociale"),
                      QStringLiteral("indirizzo"), QStringLiteral("località"),
                      QStringLiteral("provincia"), QStringLiteral("nazione")}),
         {index(QStringLiteral("Inviomerce"), "ditta, conto, secondario")}},
        utenti(),
        {QStringLiteral("Listini"),
         textColumns({QStringLiteral("Ditta"), QStringLiteral("Listino"),
                      QStringLiteral("Descrizione"), QStringLiteral("Stagione"),
                      QStringLiteral("Articolo")})
             << ColumnDef{QStringLiteral("PrezzoEuro"), real},
         {index(QStringLiteral("Listini"), "Ditta, Listino, Stagione, Articolo")}},
        {QStringLiteral("Articoli"),
         textColumns({QStringLiteral("Ditta"), QStringLiteral("Stagione"),
                      QStringLiteral("Articolo"), QStringLiteral("Descrizione"),
                      QStringLiteral("Famiglia"), QStringLiteral("TipoTaglia")}),
         {index(QStringLiteral("Articoli"), "Ditta, Stagione, Articolo"),
          QStringLiteral("CREATE INDEX articoli_codice ON Articoli (Articolo)")}},
        taglie(),
        articoliTaglie(),
        {QStringLiteral("VariantiTessuti"),
         textColumns({QStringLiteral("IdDitta"), QStringLiteral("IdArticolo"),
                      QStringLiteral("IdVariante"), QStringLiteral("IdStagione")}),
         {index(QStringLiteral("VariantiTessuti"), "IdDitta, IdArticolo, IdVariante"),
          // The colour checks know article and colour and prefer, not require, the enterprise.
          QStringLiteral(
              "CREATE INDEX varianti_articolo ON VariantiTessuti (IdArticolo, IdVariante)")}},
        {QStringLiteral("Colori"),
         textColumns({QStringLiteral("Ditta"), QStringLiteral("Articolo"), QStringLiteral("Colore"),
                      QStringLiteral("Desc")}),
         {index(QStringLiteral("Colori"), "Ditta, Articolo, Colore")}},
        {QStringLiteral("consegna"),
         textColumns({QStringLiteral("codConsegna"), QStringLiteral("Descrizione"),
                      QStringLiteral("dataRif")}),
         {}},
    };
}

} // namespace MasterSchema
