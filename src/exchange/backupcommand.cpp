/*
 * Runs the backup or the restore of a data folder from the command line: it takes the command
 * lock, reads the language from the settings, and drives a BackupJob through a ConsoleListener
 * that answers its questions on the terminal, returning the exit code.
 */
#include "backupcommand.h"

#include "backupjob.h"
#include "commandlock.h"
#include "consolelistener.h"
#include "datafolder.h"
#include "settingsstore.h"

#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace {

int run(const QString &dataDir, const QString &backupDir, bool restore, bool assumeYes)
{
    const DataFolder folder(dataDir);
    // A restore swaps the file under whoever has it open; a backup reads it while it changes.
    const auto lock = lockForCommand(folder.path());
    if (!lock)
        return 1;
    const auto settings = SettingsStore::read(folder.ordiniPath(), QString());
    // English only when the settings were read, hold a record and its language is "IN"; a read
    // error or no settings means Italian.
    const bool english = settings && *settings && (*settings)->language == u"IN";
    ConsoleListener listener(assumeYes);
    BackupJob job(listener, english);
    const QString backupFolder = QDir(backupDir).absolutePath();
    const bool done = restore ? job.cmdImporta(folder.path(), backupFolder)
                              : job.cmdEsporta(folder.path(), backupFolder);
    if (done)
        return 0;
    // The job's own failure text goes to stderr before the exit code 1.
    QTextStream(stderr) << job.failure() << Qt::endl;
    return 1;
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
