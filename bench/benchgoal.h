#pragma once

#include <QList>
#include <algorithm>
#include <cstdio>

// The middle of a set of timings: one slow run on a loaded machine does not move it.
inline double median(QList<double> times)
{
    if (times.isEmpty())
        return 0;
    std::ranges::sort(times);
    const qsizetype middle = times.size() / 2;
    return times.size() % 2 ? times.at(middle) : (times.at(middle - 1) + times.at(middle)) / 2;
}

// One line per figure: what was timed, the figure, the goal beside it and whether it is met.
// A figure is met when it is at most the goal.
inline bool printGoal(const char *what, const char *figure, double value, const char *goal,
                      double limit)
{
    const bool met = value <= limit;
    std::printf("%-44s %-38s goal %-22s %s\n", what, figure, goal, met ? "met" : "NOT MET");
    return met;
}
