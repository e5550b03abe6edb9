#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from running on the same data folder.
class InstanceGuard final {
public:
    enum class Outcome {
        acquired,      // this process now owns the folder
        heldByAnother, // another running copy holds the lock
        cannotLock,    // the lock file cannot be created or read (folder missing, read-only)
    };

    explicit InstanceGuard(const QString &dataFolder);

    Outcome tryAcquire();
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
