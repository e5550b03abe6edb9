#pragma once

#include "tabledef.h"

#include <QString>
#include <expected>

// The transfer database head office reads: the order tables with only the fields that are
// sent, named and typed as in the order database.
namespace TransferSchema {

// The template shipped in the data folder, and the one entry it holds.
inline const QString templateCabinet = QStringLiteral("WebMirvol.cab");
inline const QString templateEntry = QStringLiteral("WebMirvol.mdb");

TableDef ordnett();
TableDef ordnetc();
TableDef ordnetn();
QList<TableDef> all();

// Writes the template: a cabinet holding an empty transfer database as templateEntry.
std::expected<void, QString> writeTemplate(const QString &cabinetPath);

} // namespace TransferSchema
