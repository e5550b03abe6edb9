#pragma once

#include <QStringList>

// "lorvane backup DIR" and "lorvane restore DIR [--yes]": the backup face's two commands
// without a window. Need a QCoreApplication and no display. Return 0 only on success.
int runBackupCommand(const QStringList &arguments);
int runRestoreCommand(const QStringList &arguments);
