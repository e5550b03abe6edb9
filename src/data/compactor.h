#pragma once

#include "dberror.h"

#include <QString>
#include <expected>

// Compacts a database file safely: the compacted copy is written beside the original,
// checked (integrity and the row count of every table), and only then swapped in with
// an atomic rename. Any failure leaves the original file as it was.
namespace Compactor {

std::expected<void, DbError> compact(const QString &path);

// Name of the compacted copy while it is being made ("Ordini.mdb" -> "Ordini.mdb_BU").
QString workFileName(const QString &path);

} // namespace Compactor
