/*
 * Starts the program either as a console job or as the windowed application. main registers each
 * job with CommandLine as a name, a help line, an optional function that declares extra arguments,
 * and a function that runs the job and returns its exit code. CommandLine::exec receives
 * startWindows as well. The windowed path creates the data folder, takes its lock through Startup,
 * builds every window and shows the first one, after the splash unless the splash is turned off.
 */
#include "backupcommand.h"
#include "clock.h"
#include "commandline.h"
#include "datafolder.h"
#include "democommand.h"
#include "globali.h"
#include "historycommand.h"
#include "instanceguard.h"
#include "messageboxes.h"
#include "printordercommand.h"
#include "programwindows.h"
#include "splash.h"
#include "startup.h"
#include "statscommand.h"
#include "theme.h"
#include "transmitcommand.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QTextStream>
#include <QTimer>
#include <optional>

namespace {

void declareBackupFolder(QCommandLineParser &parser)
{
    // Backup and restore share this, so both read the folder from the same single positional
    // argument.
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The backup folder."));
}

// The one backup folder the backup and restore jobs take, or nothing after telling the usage.
std::optional<QString> backupFolder(const CommandLine::Context &context)
{
    const QStringList folders = context.parser.positionalArguments();
    // There must be exactly one folder. With none or two, e.g. backup A B, the usage is printed
    // and the job returns 2.
    if (folders.size() == 1)
        return folders.first();
    QTextStream(stderr) << "Usage: lorvane backup|restore DIR [--data-dir DIR]\n";
    return std::nullopt;
}

int startWindows(int &argc, char **argv, const CommandLine::WindowOptions &options)
{
    // Every object below is a local that outlives exec, which runs the whole session. The
    // application is made first, so it is destroyed last, after the windows.
    QApplication application(argc, argv);
    // Drawn at any scale by the icon engine; without Qt's SVG plugin the window manager's own.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lorvane.svg")));
    Theme::apply(application);
    // Missing Italian Qt texts only produce a warning, and start-up goes on.
    if (!LanguageSwitch::useItalianForQt())
        qWarning("Qt's Italian texts are not installed: standard dialogs speak English");
    MessageBoxes messages;

    // The folder is created before the guard because the lock file lives inside it. If creation
    // fails, the guard reports cannotLock rather than another running copy.
    const DataFolder folder(DataFolder::resolve(options.dataDir));
    QDir().mkpath(folder.path());
    InstanceGuard guard(folder.path());
    // A returned value ends the program with that exit code; an empty result lets start-up go on.
    if (const auto exitCode = Startup::takeDataFolder(guard, folder, messages))
        return *exitCode;

    Globali state;
    const SystemClock clock;
    ProgramWindows windows(folder, state, messages, clock);
    // The first window is chosen only when start is called, which with the splash is after
    // Splash::durationMs.
    const auto start = [&] {
        QWidget *first = windows.firstWindow();
        windows.showFirst(first);
        return first;
    };

    if (options.noSplash) {
        start();
        return application.exec();
    }
    Splash splash;
    splash.show();
    // The main window is the timer's context, so the callback does not run if that window is
    // destroyed first. finish receives the window that was just shown.
    QTimer::singleShot(Splash::durationMs, &windows.main(), [&] { splash.finish(start()); });
    return application.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Lorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    // 125 % and 150 % are drawn at their true size, not rounded to 100 % or 200 %.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // The jobs that need no window register here.
    CommandLine commandLine;
    commandLine.addCommand({QStringLiteral("transmit"),
                            QStringLiteral("Send the orders marked for sending to head office."),
                            {},
                            [](const CommandLine::Context &context) {
                                return runTransmitCommand(DataFolder::resolve(context.dataDir));
                            }});
    commandLine.addCommand(
        {QStringLiteral("backup"), QStringLiteral("Copy the orders into a backup folder."),
         declareBackupFolder, [](const CommandLine::Context &context) {
             const auto folder = backupFolder(context);
             // A usage error exits with 2, the same code resend uses.
             return folder ? runBackupCommand(DataFolder::resolve(context.dataDir), *folder) : 2;
         }});
    commandLine.addCommand(
        {QStringLiteral("restore"), QStringLiteral("Restore the orders from a backup folder."),
         [](QCommandLineParser &parser) {
             declareBackupFolder(parser);
             parser.addOption(
                 {QStringLiteral("yes"), QStringLiteral("Replace the orders without asking.")});
         },
         [](const CommandLine::Context &context) {
             const auto folder = backupFolder(context);
             // Passing --yes replaces the orders without the question.
             return folder ? runRestoreCommand(DataFolder::resolve(context.dataDir), *folder,
                                               context.parser.isSet(QStringLiteral("yes")))
                           : 2;
         }});
    commandLine.addCommand({QStringLiteral("history"),
                            QStringLiteral("Print the transmission history, newest first."),
                            {},
                            [](const CommandLine::Context &context) {
                                return runHistoryCommand(DataFolder::resolve(context.dataDir));
                            }});
    commandLine.addCommand(
        {QStringLiteral("resend"),
         QStringLiteral("Mark the orders of a sent archive to be sent again."),
         [](QCommandLineParser &parser) {
             parser.addPositionalArgument(QStringLiteral("ARCHIVE"),
                                          QStringLiteral("The archive's name, as in the history."));
             parser.addOption({QStringLiteral("yes"), QStringLiteral("Mark them without asking.")});
         },
         [](const CommandLine::Context &context) {
             const QStringList archives = context.parser.positionalArguments();
             // As in backupFolder, there must be exactly one archive name; otherwise the usage is
             // printed and the exit code is 2.
             if (archives.size() != 1) {
                 QTextStream(stderr) << "Usage: lorvane resend ARCHIVE [--yes] [--data-dir DIR]\n";
                 return 2;
             }
             return runResendCommand(DataFolder::resolve(context.dataDir), archives.first(),
                                     context.parser.isSet(QStringLiteral("yes")));
         }});
    commandLine.addCommand(
        {QStringLiteral("stats"),
         QStringLiteral("Rank customers or articles by quantity or value, as CSV."),
         declareStatsOptions, [](const CommandLine::Context &context) {
             // The job writes through the streams it is given, here standard output and standard
             // error.
             QTextStream out(stdout);
             QTextStream err(stderr);
             return runStats(context.parser, context.dataDir, out, err);
         }});
    commandLine.addCommand({QStringLiteral("print-order"),
                            QStringLiteral("Write the confirmation of a stored order as a PDF."),
                            declarePrintOrderOptions,
                            [](const CommandLine::Context &context) {
                                QTextStream out(stdout);
                                QTextStream err(stderr);
                                return runPrintOrder(context.parser, context.dataDir, out, err);
                            },
                            true});
    commandLine.addCommand(
        {QStringLiteral("demo"),
         QStringLiteral("Fill the data folder with demo master data, settings and orders."),
         declareDemoOptions, [](const CommandLine::Context &context) {
             QTextStream out(stdout);
             QTextStream err(stderr);
             return runDemo(context.parser, context.dataDir, out, err);
         }});
    return commandLine.exec(argc, argv, startWindows);
}
