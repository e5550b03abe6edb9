#pragma once

#include "tabledef.h"

// The tables of the master-data database (Anagrafica.mdb) that head office sends.
// Code that reads the size labels, the size flags and the agent's price lists goes by
// column position, so any file head office sends works whatever it names those columns.
namespace MasterSchema {

constexpr int firstSizeColumn = 2;       // Taglie and ArticoliTaglie: sizes 1..20 at 2..21
constexpr int firstPriceListColumn = 19; // utenti: price-list codes at 19..38
constexpr int sizeCount = 20;
constexpr int priceListCount = 20;

QList<TableDef> all();

} // namespace MasterSchema
