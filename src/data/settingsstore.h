#pragma once

#include "dberror.h"

#include <QString>
#include <expected>
#include <optional>

// The agent's settings: the one row of the settaggi table of Ordini.mdb.
struct Settings {
    QString enterprise;             // Ditta
    std::optional<QString> agent;   // Agente; none until the first run has finished
    QString season;                 // Stagione
    QString firstOrderNumber;       // num_primo_ordine, as text
    bool compactMasterData = false; // chkCompattaAnagrafica
    bool waitForMasterData = false; // chkAttendiCreazioneAnagrafica
    bool keepFilesOnServer = false; // chkNonCancellaSuServer
    QString updateType;             // tipoaggiornamento: "A", "O" or "E"
    QString language;               // Lingua: "IT" or "IN"
    QString backupFolder;           // CartellaBackup: where backups of the orders go
};

namespace SettingsStore {

// The first settings row, nullopt when there is none. A file from before the language and
// backup-folder settings gains those columns here; the language column is filled with
// languageForUpgrade ("IT" when that is empty).
std::expected<std::optional<Settings>, DbError> read(const QString &ordiniPath,
                                                     const QString &languageForUpgrade);

// Writes the first row, adding it when there is none.
std::expected<void, DbError> save(const QString &ordiniPath, const Settings &settings);

// The first run records the agent, and the language its window was shown in, in a new row
// when there is none: the language chosen there outlives the first start.
std::expected<void, DbError> saveAgent(const QString &ordiniPath, const QString &agent,
                                       const QString &language);

// Records the first order number the numbering started from, when the row has none.
std::expected<void, DbError> fillFirstOrderNumber(const QString &ordiniPath, const QString &number);

} // namespace SettingsStore
