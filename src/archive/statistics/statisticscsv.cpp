/*
 * Turns a ranking into CSV text: write takes the rows that result.shown(top) keeps, numbers them
 * from 1, quotes the two text columns through field, and formats the numbers with QString::number,
 * which ignores the locale and so always uses a full stop. Every line ends in CR LF, the last one
 * too.
 */
#include "statisticscsv.h"

#include <QStringList>

namespace StatisticsCsv {

namespace {

// A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled, so a"b becomes "a""b".
QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QByteArray write(const StatisticsResult &result, int top, bool english)
{
    QStringList lines = {
        english ? QStringLiteral("rank,code,description,average quantity,quantity,value")
                : QStringLiteral("posizione,codice,descrizione,quantità media,quantità,valore")};
    const QList<StatisticsRow> rows = result.shown(top);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const StatisticsRow &row = rows.at(i);
        lines << QStringList{QString::number(i + 1),
                             field(row.code),
                             field(row.description),
                             QString::number(result.average(row), 'f', 2),
                             QString::number(row.quantity, 'f', 0),
                             QString::number(row.value, 'f', 2)}
                     .join(u',');
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace StatisticsCsv
