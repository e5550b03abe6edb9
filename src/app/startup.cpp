#include "startup.h"

#include "instanceguard.h"
#include "messages.h"

namespace Startup {

bool ensureSingleInstance(InstanceGuard &guard, Messages &messages)
{
    if (guard.tryAcquire())
        return true;
    // This message exists in Italian only.
    messages.infoText(
        QStringLiteral("Un'altra copia dell'applicazione e' atttualmente in esecuzione."),
        QStringLiteral("Attenzione."));
    return false;
}

} // namespace Startup
