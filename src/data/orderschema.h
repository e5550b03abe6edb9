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

// Zero-based position of the first of the 20 size quantities in a line table.
constexpr int firstSizeField = 10;
constexpr int sizeCount = 20;

} // namespace OrderSchema
