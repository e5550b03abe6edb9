#include "backupcommand.h"

#include "backupjob.h"
#include "commandarguments.h"
#include "consolelistener.h"
#include "datafolder.h"
#include "settingsstore.h"

#include <QDir>

namespace {

int run(const QStringList &arguments, bool restore)
{
    const auto parsed = CommandArguments::parse(
        restore ? CommandArguments::Spec{QStringLiteral("restore"),
                                         QStringLiteral("Restore the orders from a backup folder."),
                                         1, true}
                : CommandArguments::Spec{QStringLiteral("backup"),
                                         QStringLiteral("Copy the orders into a backup folder."), 1,
                                         false},
        arguments);
    if (!parsed)
        return parsed.error();

    const DataFolder folder(parsed->dataFolder);
    const auto settings = SettingsStore::read(folder.ordiniPath(), QString());
    const bool english = settings && *settings && (*settings)->language == u"IN";
    ConsoleListener listener(parsed->yes);
    BackupJob job(listener, english);
    const QString backupFolder = QDir(parsed->folders.first()).absolutePath();
    const bool done = restore ? job.cmdImporta(folder.path(), backupFolder)
                              : job.cmdEsporta(folder.path(), backupFolder);
    return done ? 0 : 1;
}

} // namespace

int runBackupCommand(const QStringList &arguments)
{
    return run(arguments, false);
}

int runRestoreCommand(const QStringList &arguments)
{
    return run(arguments, true);
}
