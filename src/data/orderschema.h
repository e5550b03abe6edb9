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

// Zero-based position of the first of the 20 size quantities in a line table.
constexpr int firstSizeField = 10;
constexpr int sizeCount = 20;

} // namespace OrderSchema
