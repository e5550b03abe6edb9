#include "instanceguard.h"

#include "workleftovers.h"

#include <QDir>

InstanceGuard::InstanceGuard(const QString &dataFolder)
    : m_folder(dataFolder)
    , m_path(QDir(dataFolder).filePath(QStringLiteral("lorvane.lock")))
    , m_lock(m_path)
{
    // A lock left by a crashed copy is taken over at once, never waited on.
    m_lock.setStaleLockTime(0);
}

InstanceGuard::Outcome InstanceGuard::tryAcquire()
{
    if (m_lock.tryLock(0)) {
        // Nobody else works in the folder now: what a killed job left is garbage.
        WorkLeftovers::remove(m_folder);
        return Outcome::acquired;
    }
    // Only a lock that exists and names a live process means another copy; a folder we may
    // not write in must not be reported as one.
    return m_lock.error() == QLockFile::LockFailedError ? Outcome::heldByAnother
                                                        : Outcome::cannotLock;
}

qint64 InstanceGuard::holder() const
{
    qint64 pid = 0;
    QString hostName;
    QString application;
    return m_lock.getLockInfo(&pid, &hostName, &application) ? pid : 0;
}
