#pragma once

#include "messagetext.h"
#include "salesstatistics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>

struct Globali;

// The master data's description of ranked codes, read for the rows about to be shown or
// printed: a ranking of every customer needs only the names on screen. Each call opens the
// master data afresh, as a download may replace the file between calls.
class StatisticsNames final {
public:
    // Customers of the state's enterprise and agent, or articles of its enterprise and season.
    StatisticsNames(QString anagraficaPath, StatisticsKind kind, const Globali &state);

    // Names the rows from `from` on, `count` of them (fewer at the end of the list), that
    // have no name yet; a code the master data lacks gets "". Master data that cannot be read
    // is an error naming the file: a ranking without its descriptions would look complete.
    std::expected<void, MessageText> name(QList<StatisticsRow> &rows, qsizetype from,
                                          qsizetype count) const;

private:
    QString m_anagraficaPath;
    bool m_customers;
    QByteArray m_enterprise;
    QByteArray m_agentOrSeason;
};
