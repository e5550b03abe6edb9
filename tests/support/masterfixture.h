#pragma once

#include "dberror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <expected>

// Writes a small master-data file for tests: every table created, then the given statements.
std::expected<void, DbError> writeMasterData(const QString &path, const QStringList &statements);

// Inserts one row given column by column; an invalid QVariant stores NULL.
std::expected<QSqlQuery, DbError> insertRow(const QSqlDatabase &db, const QString &table,
                                            const QVariantList &values);
