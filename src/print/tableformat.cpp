/*
 * Splits a column specification at each "|", reading a leading "^" as centring and the rest as a
 * width.
 */
#include "tableformat.h"

#include <algorithm>

namespace TableFormat {

QList<TableColumn> parse(const QString &format)
{
    QList<TableColumn> columns;
    const QStringList parts = format.split(u'|');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i).trimmed();
        // Only an empty last part is dropped, so "100||200" gives widths 100, 0 and 200; negative
        // widths become 0.
        if (part.isEmpty() && i == parts.size() - 1)
            break;
        TableColumn column;
        if (part.startsWith(u'^')) {
            column.centred = true;
            part.remove(0, 1);
        }
        column.width = std::max(0, part.trimmed().toInt());
        columns << column;
    }
    return columns;
}

} // namespace TableFormat
