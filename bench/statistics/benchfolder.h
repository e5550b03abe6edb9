#pragma once

#include "datafolder.h"
#include "globali.h"
#include "settingsstore.h"

#include <optional>

// The enterprise, agent and season of a data folder's settings row, as the program starts
// with them; nothing when the folder has no settings.
inline std::optional<Globali> settingsOf(const DataFolder &folder)
{
    auto settings = SettingsStore::read(folder.ordiniPath(), QStringLiteral("IT"));
    if (!settings || !*settings)
        return std::nullopt;
    Globali state;
    state.enterprise = (*settings)->enterprise;
    state.agent = (*settings)->agent.value_or(QString());
    state.season = (*settings)->season;
    return state;
}
