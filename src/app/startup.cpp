#include "startup.h"

#include "instanceguard.h"
#include "messages.h"

#include <QFileInfo>

namespace Startup {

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

} // namespace Startup
