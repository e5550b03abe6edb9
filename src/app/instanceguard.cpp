#include "instanceguard.h"

#include <QDir>

InstanceGuard::InstanceGuard(const QString &dataFolder)
    : m_lock(QDir(dataFolder).filePath(QStringLiteral("lorvane.lock")))
{
    // A lock left by a crashed copy is taken over at once, never waited on.
    m_lock.setStaleLockTime(0);
}

bool InstanceGuard::tryAcquire()
{
    return m_lock.tryLock(0);
}
