#include "instanceguard.h"

#include <QDir>

InstanceGuard::InstanceGuard(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QStringLiteral("lorvane.lock")))
    , m_lock(m_path)
{
    // A lock left by a crashed copy is taken over at once, never waited on.
    m_lock.setStaleLockTime(0);
}

InstanceGuard::Outcome InstanceGuard::tryAcquire()
{
    if (m_lock.tryLock(0))
        return Outcome::acquired;
    // Only a lock that exists and names a live process means another copy; a folder we may
    // not write in must not be reported as one.
    return m_lock.error() == QLockFile::LockFailedError ? Outcome::heldByAnother
                                                        : Outcome::cannotLock;
}
