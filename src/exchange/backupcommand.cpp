#include "backupcommand.h"

#include "backupjob.h"
#include "consolelistener.h"
#include "datafolder.h"
#include "settingsstore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace {

int run(const QStringList &arguments, bool restore)
{
    const QString name = restore ? QStringLiteral("restore") : QStringLiteral("backup");
    QCommandLineParser parser;
    parser.setApplicationDescription(restore
                                         ? QStringLiteral("Restore the orders from a backup "
                                                          "folder.")
                                         : QStringLiteral("Copy the orders into a backup folder."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of the databases (default: $LORVANE_DATA_DIR, else the user's "
                       "data folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("Replace the orders without asking."));
    parser.addOption(dataDir);
    if (restore)
        parser.addOption(yes);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The backup folder."));
    QTextStream err(stderr);
    if (!parser.parse(QStringList{u"lorvane " + name} + arguments)) {
        err << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        err << "Usage: lorvane " << name << " DIR" << (restore ? " [--yes]" : "") << Qt::endl;
        return 2;
    }

    const DataFolder folder(DataFolder::resolve(parser.value(dataDir)));
    const auto settings = SettingsStore::read(folder.ordiniPath(), QString());
    const bool english = settings && *settings && (*settings)->language == u"IN";
    ConsoleListener listener(restore && parser.isSet(yes));
    BackupJob job(listener, english);
    const QString backupFolder = QDir(parser.positionalArguments().first()).absolutePath();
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
