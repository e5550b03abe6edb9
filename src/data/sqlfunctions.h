#pragma once

#include "dberror.h"

#include <QSqlDatabase>
#include <expected>

// Jet's numeric reading of text: leading blanks skipped, the longest numeric prefix
// taken, 0 when there is none ("12a" gives 12, "abc" gives 0).
double jetVal(const QString &text);

// Adds the functions our SQL uses beyond SQLite's own (Val) to one open connection.
std::expected<void, DbError> registerSqlFunctions(const QSqlDatabase &db);
