#pragma once

#include "dberror.h"

#include <QList>
#include <QPair>
#include <QString>
#include <expected>

struct DemoDataOptions {
    static constexpr int defaultCustomers = 250;
    static constexpr quint32 defaultSeed = 20260601;
    // Account codes have six digits and step by up to 4 from one customer to the next: the
    // demo agent's customers must leave room for the other agents' of the same enterprise.
    static constexpr int customerCodeDigits = 6;
    static constexpr int maxCustomers = 200'000;

    QString dataDir;                  // the data folder, already resolved
    int customers = defaultCustomers; // customers of the demo agent
    qint64 orderLines = 0;            // 0: a few dozen orders, and only into an empty archive
    quint32 seed = defaultSeed;
    bool force = false; // replace the master data and the settings row
};

struct DemoDataSummary {
    QString dataDir;
    QString enterprise; // the demo agent of the settings row
    QString agent;
    QString season;
    QList<QPair<QString, qint64>> masterRows; // rows per master-data table
    qint64 orders = 0;
    qint64 orderLines = 0;
    qint64 noteRows = 0;
    bool ordersKept = false; // the stored orders found were left as they were
    qint64 milliseconds = 0;

    qint64 rows(const QString &table) const;
};

// Fills a data folder with demo data: a new master-data file, the settings row of a demo
// agent and stored orders. Existing data is replaced only when forced, and the master-data
// file is swapped in whole, so a failed run leaves the folder as it was.
class DemoDataGenerator final {
public:
    explicit DemoDataGenerator(DemoDataOptions options);

    std::expected<DemoDataSummary, DbError> run() const;

private:
    DemoDataOptions m_options;
};
