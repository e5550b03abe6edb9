#include "backupcommand.h"

#include "backupjob.h"
#include "consolelistener.h"
#include "datafolder.h"
#include "settingsstore.h"

#include <QDir>

namespace {

int run(const QString &dataDir, const QString &backupDir, bool restore, bool assumeYes)
{
    const DataFolder folder(dataDir);
    const auto settings = SettingsStore::read(folder.ordiniPath(), QString());
    const bool english = settings && *settings && (*settings)->language == u"IN";
    ConsoleListener listener(assumeYes);
    BackupJob job(listener, english);
    const QString backupFolder = QDir(backupDir).absolutePath();
    const bool done = restore ? job.cmdImporta(folder.path(), backupFolder)
                              : job.cmdEsporta(folder.path(), backupFolder);
    return done ? 0 : 1;
}

} // namespace

int runBackupCommand(const QString &dataDir, const QString &backupDir)
{
    return run(dataDir, backupDir, false, false);
}

int runRestoreCommand(const QString &dataDir, const QString &backupDir, bool assumeYes)
{
    return run(dataDir, backupDir, true, assumeYes);
}
