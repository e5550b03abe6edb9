#pragma once

#include "masterdataqueries.h"
#include "sizerunstore.h"

#include <QList>
#include <QString>
#include <optional>

// The questions of size runs that only the agent can answer: which run, how many cartons,
// what name for a new run. Order entry asks through this; the program's dialogs answer,
// tests answer from a script.
class SizeRunPrompts {
public:
    virtual ~SizeRunPrompts() = default;

    // The index of the chosen run, nullopt when the agent left the list.
    virtual std::optional<int> chooseRun(const QList<SizeRun> &runs, const ArticleSizes &sizes) = 0;
    // The number of cartons (1 offered), nullopt when the agent left.
    virtual std::optional<int> cartons() = 0;
    // A name of at most SizeRun::longestName characters, nullopt when the agent left.
    virtual std::optional<QString> runName() = 0;
};
