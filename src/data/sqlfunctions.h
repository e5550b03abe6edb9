#pragma once

#include "dberror.h"

#include <QSqlDatabase>
#include <expected>

// Jet's numeric reading of text: leading blanks skipped, the longest numeric prefix
// taken, 0 when there is none ("12a" gives 12, "abc" gives 0).
double jetVal(const QString &text);

// Adds the functions our SQL uses beyond SQLite's own to one open connection: Val, and
// RowHash(a, b, ...), a fingerprint of the values given (a number below 2^40).
std::expected<void, DbError> registerSqlFunctions(const QSqlDatabase &db);
