#pragma once

#include "dberror.h"

#include <QString>
#include <expected>

// The first run keeps only the chosen agent in the master data. Codes compare without case
// or surrounding blanks. When the agent is not there nothing is deleted and the answer is
// false: the table is never left emptied by a failed search.
namespace AgentInstall {

std::expected<bool, DbError> keepOnlyAgent(const QString &anagraficaPath, const QString &agent);

} // namespace AgentInstall
