#pragma once

#include <QString>

// "lorvane backup DIR" and "lorvane restore DIR [--yes]": the backup face's two commands
// without a window, on the data folder dataDir (already resolved) and the backup folder
// backupDir. A restore asks on the terminal unless assumeYes. Need a QCoreApplication and
// no display. Return 0 only on success.
int runBackupCommand(const QString &dataDir, const QString &backupDir);
int runRestoreCommand(const QString &dataDir, const QString &backupDir, bool assumeYes);
