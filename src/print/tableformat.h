#pragma once

#include <QList>
#include <QString>

// One column of a report table: its width in twips and whether its cells are centred.
struct TableColumn {
    int width = 0;
    bool centred = false;

    bool operator==(const TableColumn &) const = default;
};

// Table columns written as "^1000|^2260|384|": widths in twips separated by "|", a leading
// "^" centring the column. A trailing "|" adds no column; a width that is no number counts
// as 0, so a typing slip narrows one column instead of shifting the others.
namespace TableFormat {

QList<TableColumn> parse(const QString &format);

} // namespace TableFormat
