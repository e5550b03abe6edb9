#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from running on the same data folder.
class InstanceGuard final {
public:
    explicit InstanceGuard(const QString &dataFolder);

    // True when this process now owns the folder; false when another copy runs.
    bool tryAcquire();

private:
    QLockFile m_lock;
};
