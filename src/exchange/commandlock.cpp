/*
 * Maps the three outcomes of InstanceGuard::tryAcquire either to the acquired guard or to null
 * with a one-line reason on standard error.
 */
#include "commandlock.h"

#include <QTextStream>
#include <cstdio>

std::unique_ptr<InstanceGuard> lockForCommand(const QString &dataFolder)
{
    auto guard = std::make_unique<InstanceGuard>(dataFolder);
    QTextStream err(stderr);
    switch (guard->tryAcquire()) {
    case InstanceGuard::Outcome::acquired:
        return guard;
    case InstanceGuard::Outcome::heldByAnother:
        err << "The data folder " << dataFolder << " is in use by Lorvane (process "
            << guard->holder()
            << "): close the program or wait for that job to end, then try again." << Qt::endl;
        return nullptr;
    case InstanceGuard::Outcome::cannotLock:
        // The cannotLock outcome leaves the switch for the shared message below, as would any
        // value outside the enum.
        break;
    }
    err << "Cannot create the lock file " << guard->lockFilePath()
        << ": the data folder is missing or read-only." << Qt::endl;
    return nullptr;
}
