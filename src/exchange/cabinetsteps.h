#pragma once

#include <QString>
#include <QStringList>

class ExchangeListener;

// Packing and unpacking as the exchange jobs do it: a failure is reported with its own
// line (and, when packing, a message box) before the job ends.
class CabinetSteps final {
public:
    CabinetSteps(ExchangeListener &listener, bool english);

    // Packs percorso/nomefile_senzaPunto.mdb into percorso/nomefile_senzaPunto.cab, under
    // the entry name nomefile_senzaPunto.mdb.
    bool CompattaFile(const QString &percorso, const QString &nomefile_senzaPunto);
    // Unpacks the cabinet percorso/nomefile into the folder into (percorso when empty); it
    // must hold exactly the expected entries, and a missing one is reported by its name.
    bool ScompattaFile(const QString &percorso, const QString &nomefile,
                       const QStringList &expectedEntries, const QString &into = {});

private:
    QString text(const QString &italian, const QString &english) const
    {
        return m_english ? english : italian;
    }

    ExchangeListener &m_listener;
    bool m_english;
};
