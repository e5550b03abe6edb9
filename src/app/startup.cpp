/*
 * Start-up checks that run before the main window exists: first the single-instance lock, then the
 * message language taken from the stored settings, then preparing the data folder. takeDataFolder
 * returns an exit code when start-up must stop, and nullopt to go on.
 */
#include "startup.h"

#include "datafolder.h"
#include "instanceguard.h"
#include "messages.h"
#include "settingsstore.h"

#include <QFileInfo>

namespace Startup {
namespace {

// The language of the stored settings, for the messages shown before the main window reads
// them. A folder without an order database has no settings yet: Italian.
QString storedLanguage(const DataFolder &folder)
{
    if (!QFileInfo::exists(folder.ordiniPath()))
        return QStringLiteral("IT");
    const auto read = SettingsStore::read(folder.ordiniPath(), QStringLiteral("IT"));
    // Both a failed read and a missing settings row fall back to "IT".
    return read && *read ? (*read)->language : QStringLiteral("IT");
}

} // namespace

bool ensureSingleInstance(InstanceGuard &guard, Messages &messages)
{
    switch (guard.tryAcquire()) {
    case InstanceGuard::Outcome::acquired:
        return true;
    case InstanceGuard::Outcome::heldByAnother:
        messages.info(
            QStringLiteral("Un'altra copia dell'applicazione e' atttualmente in esecuzione."),
            QStringLiteral("Another copy of the application is already running."),
            messages.choose(QStringLiteral("Attenzione."), QStringLiteral("Attention.")));
        return false;
    case InstanceGuard::Outcome::cannotLock:
        // A lock that cannot be created falls through to the warning below, which names the lock
        // file and its folder.
        break;
    }
    const QString folder = QFileInfo(guard.lockFilePath()).absolutePath();
    messages.warn(u"Impossibile creare il file di blocco " + guard.lockFilePath() +
                      u". La cartella dei dati " + folder +
                      u" manca o non è scrivibile: controllarne i permessi o indicarne un'altra.",
                  u"Cannot create the lock file " + guard.lockFilePath() + u". The data folder " +
                      folder +
                      u" is missing or read-only: check its permissions or choose another.");
    return false;
}

std::optional<int> takeDataFolder(InstanceGuard &guard, const DataFolder &folder,
                                  Messages &messages)
{
    if (!ensureSingleInstance(guard, messages))
        return 0;
    // Set only after the lock check, so that check's messages use the language already in force.
    // The warning on a failed preparation uses the stored one.
    messages.setLanguage(storedLanguage(folder));
    if (const auto prepared = folder.prepare(); !prepared) {
        messages.warn(prepared.error().text.italian, prepared.error().text.english);
        return 1;
    }
    return std::nullopt;
}

} // namespace Startup
