#include "startup.h"

#include "instanceguard.h"
#include "messages.h"

namespace Startup {

bool ensureSingleInstance(InstanceGuard &guard, Messages &messages)
{
    if (guard.tryAcquire())
        return true;
    messages.info(QStringLiteral("Un'altra copia dell'applicazione e' atttualmente in esecuzione."),
                  QStringLiteral("Another copy of the application is already running."),
                  messages.choose(QStringLiteral("Attenzione."), QStringLiteral("Attention.")));
    return false;
}

} // namespace Startup
