/*
 * Installs a downloaded master-data cabinet. install unpacks the one database entry into a
 * temporary folder inside the data folder and verifies it against MasterSchema's tables and column
 * counts. It then hands the file to UpdateLocalAnagrafica, which backs up the live file, renames
 * the checked copy over it and deletes the cabinet. Each step reports through the listener's
 * operation lines in the chosen language, and a failure returns false at once.
 */
#include "masterdatainstall.h"

#include "cabinetsteps.h"
#include "databasecopy.h"
#include "datafolder.h"
#include "exchangelistener.h"
#include "masterschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

MasterDataInstall::MasterDataInstall(ExchangeListener &listener, bool english)
    : m_listener(listener)
    , m_english(english)
{}

bool MasterDataInstall::install(const QString &dataFolder, const QString &cabinet,
                                const QString &database)
{
    if (!QFileInfo::exists(QDir(dataFolder).filePath(cabinet))) {
        line(QStringLiteral("File per aggiornamento anagrafica non trovato."),
             QStringLiteral("File for updating archives not found."));
        return false;
    }
    m_listener.showProgress(false);

    // Unpacked and checked beside the live file, which stays in use until the swap.
    QTemporaryDir work(QDir(dataFolder).filePath(QStringLiteral(".masterdata-XXXXXX")));
    CabinetSteps cabinets(m_listener, m_english);
    if (!work.isValid() || !cabinets.ScompattaFile(dataFolder, cabinet, {database}, work.path()))
        return false;
    const QString unpacked = QDir(work.path()).filePath(database);
    QStringList tables;
    QHash<QString, int> columns;
    for (const TableDef &table : MasterSchema::all()) {
        tables << table.name;
        // Each table's defined column count becomes its minimum, so a download with fewer columns
        // than the schema is refused.
        columns.insert(table.name, int(table.columns.size()));
    }
    if (const auto checked = DatabaseCopy::verify(unpacked, tables, columns); !checked) {
        line(QStringLiteral("Anagrafica scaricata non valida: ") + checked.error(),
             QStringLiteral("Downloaded master data not valid: ") + checked.error());
        return false;
    }
    return UpdateLocalAnagrafica(dataFolder, unpacked, cabinet);
}

bool MasterDataInstall::UpdateLocalAnagrafica(const QString &dataFolder,
                                              const QString &checkedDatabase,
                                              const QString &cabinet)
{
    const QString live = DataFolder(dataFolder).anagraficaPath();
    if (QFileInfo::exists(live)) {
        const QString safety = live + QStringLiteral(".old");
        // QFile::copy does not overwrite, so the previous backup is removed first; if the copy
        // still fails, the live file has not been touched.
        QFile::remove(safety);
        if (!QFile::copy(live, safety)) {
            line(QStringLiteral("Impossibile creare ") + safety,
                 QStringLiteral("Cannot create ") + safety);
            return false;
        }
        line(QStringLiteral("Creazione copia sicurezza Anagrafica.old"),
             QStringLiteral("Creating security backup copy Anagrafica.old"));
    }
    if (const auto swapped = DatabaseCopy::replace(checkedDatabase, live); !swapped) {
        line(swapped.error(), swapped.error());
        return false;
    }
    line(QStringLiteral("Cancellazione copia Anagrafica scaricata (cab e mdb)"),
         QStringLiteral("Deleting downloaded archives (cab e mdb)"));
    // Only reached after the swap, so a failed install keeps the cabinet for another attempt.
    QFile::remove(QDir(dataFolder).filePath(cabinet));
    return true;
}

void MasterDataInstall::line(const QString &italian, const QString &english)
{
    m_listener.appendLine(m_english ? english : italian);
}
