#pragma once

#include <QLockFile>
#include <QString>

// Keeps the data folder to one holder at a time: the window for as long as it runs, a job
// started from the command line (backup, restore, transmit) for as long as it works. A file
// swapped under a holder's open database would be corrupted, so neither runs beside the
// other. Whoever takes the folder clears the work folders a killed holder left behind.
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
    // The process that holds the lock, 0 when it cannot be told.
    qint64 holder() const;

private:
    QString m_folder;
    QString m_path;
    QLockFile m_lock;
};
