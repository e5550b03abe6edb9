#pragma once

#include "tabledef.h"

// The tables of the order database (Ordini.mdb): the settings row, the stored orders
// (headers, lines, notes) and the working table of the order on screen.
namespace OrderSchema {

TableDef settaggi();
TableDef ordnett();
TableDef ordnetc();
TableDef ordnetn();
TableDef tempOrdnetc();
QList<TableDef> all();
// The order left open on screen: one row with its mode and header, kept while it is typed.
// Not among all(): it is made on first use, so order databases of older versions gain it
// without being taken for damaged.
TableDef ordineInCorso();

// The transmission history: one row per transmission and one per order it sent. Files made
// before it existed gain these tables when they are first opened for it, and a database
// restored from such a file is still whole without them.
TableDef trasmissioni();
TableDef trasmissioniOrdini();
// The agent's size runs: a name and a quantity per size position, per size set. Made with
// every new file; older files gain it on first use.
TableDef serieTaglie();

// Indexes by which the statistics' filters narrow the stored lines to the few they rank.
// Only the order database carries them (the transfer database and backups keep the tables'
// own layout): made with every new file, added to older ones on first use. Creates whichever
// is missing; a no-op, without a write, once they all exist.
std::expected<void, DbError> addStatisticsIndexes(const QSqlDatabase &db);

// Creates whichever history table is missing, with its indexes.
std::expected<void, DbError> addHistoryTables(const QSqlDatabase &db);

// Zero-based position of the first of the 20 size quantities in a line table.
constexpr int firstSizeField = 10;
constexpr int sizeCount = 20;

} // namespace OrderSchema
