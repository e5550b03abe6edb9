#pragma once

#include "lookuprequest.h"

#include <optional>

// Opens the lookup window modally. Windows use this interface so their tests can answer
// lookups without a modal dialog.
class LookupOpener {
public:
    virtual ~LookupOpener() = default;
    virtual std::optional<LookupChoice> open(const LookupRequest &request) = 0;
};
