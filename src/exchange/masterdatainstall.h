#pragma once

#include <QString>

class ExchangeListener;

// Puts master data downloaded from head office in place of Anagrafica.mdb, line by line:
// only the one expected entry is unpacked, beside the live file, and it must pass the
// integrity check and hold every master-data table before the live file is kept as
// Anagrafica.mdb.old and replaced in one rename. Any failure leaves the live file in use.
class MasterDataInstall final {
public:
    MasterDataInstall(ExchangeListener &listener, bool english);

    // cabinet (in dataFolder) holds database, both named after the agent.
    bool install(const QString &dataFolder, const QString &cabinet, const QString &database);

private:
    bool UpdateLocalAnagrafica(const QString &dataFolder, const QString &checkedDatabase,
                               const QString &cabinet);
    void line(const QString &italian, const QString &english);

    ExchangeListener &m_listener;
    bool m_english;
};
