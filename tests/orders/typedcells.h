#pragma once

#include "workinglinesmodel.h"

#include <QString>

// The cells the order typer types, one after another: article, colour and first size of
// each line in turn. The crash test rebuilds from it what a number of typed cells must give.
namespace TypedCells {

constexpr int perLine = 3;

inline int row(int cell)
{
    return cell / perLine;
}

inline int column(int cell)
{
    constexpr int columns[perLine] = {WorkingLinesModel::Articolo, WorkingLinesModel::Colore,
                                      WorkingLinesModel::FirstSize};
    return columns[cell % perLine];
}

inline QString value(int cell)
{
    switch (cell % perLine) {
    case 0:
        return QStringLiteral("ART%1").arg(row(cell));
    case 1:
        return QStringLiteral("C%1").arg(row(cell) % 7);
    default:
        return QString::number(row(cell) % 9 + 1);
    }
}

} // namespace TypedCells
