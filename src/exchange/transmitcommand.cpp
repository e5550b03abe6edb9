/*
 * Runs one transmission from the command line by preparing the data folder, taking the command
 * lock, reading the request and running it with a console listener and the system clock. Each
 * failure before the run returns 1, and the run's outcome maps to 0 only when it completed.
 */
#include "transmitcommand.h"

#include "clock.h"
#include "commandlock.h"
#include "consolelistener.h"
#include "datafolder.h"
#include "transmission.h"

#include <QTextStream>
#include <cstdio>

int runTransmitCommand(const QString &dataDir)
{
    QTextStream err(stderr);
    const DataFolder folder(dataDir);
    // A first start from the command line installs the templates as the window would.
    if (const auto prepared = folder.prepare(); !prepared) {
        err << "Cannot prepare the data folder " << folder.path() << ": "
            << prepared.error().message << Qt::endl;
        return 1;
    }
    const auto lock = lockForCommand(folder.path());
    if (!lock)
        return 1;
    const auto request = TransmissionRequest::read(folder.path());
    if (!request) {
        // Both languages are printed, since the request that chooses one could not be read.
        err << request.error().italian << Qt::endl << request.error().english << Qt::endl;
        return 1;
    }
    ConsoleListener listener;
    const SystemClock clock;
    Transmission transmission(listener, clock);
    return transmission.cmdTrasmetti(*request) == Transmission::Outcome::Completed ? 0 : 1;
}
