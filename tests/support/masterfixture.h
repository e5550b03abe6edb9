#pragma once

#include "dberror.h"

#include <QString>
#include <QStringList>
#include <expected>

// Writes a small master-data file for tests: every table created, then the given statements.
std::expected<void, DbError> writeMasterData(const QString &path, const QStringList &statements);
