#pragma once

#include "dberror.h"
#include "democatalogue.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <expected>

struct MasterDataResult {
    QList<QPair<QString, qint64>> rows; // table name and rows written, in writing order
    DemoCatalogue catalogue;
};

// Fills the master-data tables: three enterprises with their agents, seasons, size sets,
// articles, colours, price lists, customers and ship-to recipients.
class MasterDataWriter final {
public:
    static inline const QString demoEnterprise = QStringLiteral("VLD");
    static inline const QString demoAgent = QStringLiteral("012");
    static inline const QString demoSeason = QStringLiteral("PE27");

    MasterDataWriter(quint32 seed, int demoCustomers);

    // Writes into a database whose master-data tables exist and are empty.
    std::expected<MasterDataResult, DbError> write(const QSqlDatabase &db) const;

private:
    quint32 m_seed;
    int m_demoCustomers;
};
