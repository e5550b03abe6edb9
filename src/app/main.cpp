#include "clock.h"
#include "commandline.h"
#include "datafolder.h"
#include "globali.h"
#include "installwindow.h"
#include "instanceguard.h"
#include "languageswitch.h"
#include "lookupwindow.h"
#include "mainwindow.h"
#include "messageboxes.h"
#include "printordercommand.h"
#include "settingsstore.h"
#include "splash.h"
#include "startup.h"
#include "theme.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

// The language of the stored settings, for the messages shown before the main window reads
// them. A folder without an order database has no settings yet: Italian.
QString storedLanguage(const DataFolder &folder)
{
    if (!QFileInfo::exists(folder.ordiniPath()))
        return QStringLiteral("IT");
    const auto read = SettingsStore::read(folder.ordiniPath(), QStringLiteral("IT"));
    return read && *read ? (*read)->language : QStringLiteral("IT");
}

int startWindows(int &argc, char **argv, const CommandLine::WindowOptions &options)
{
    QApplication application(argc, argv);
    Theme::apply(application);
    MessageBoxes messages;

    const DataFolder folder(DataFolder::resolve(options.dataDir));
    QDir().mkpath(folder.path());
    messages.setLanguage(storedLanguage(folder));
    InstanceGuard guard(folder.path());
    if (!Startup::ensureSingleInstance(guard, messages))
        return 0;
    if (const auto prepared = folder.prepare(); !prepared) {
        messages.warn(prepared.error().text.italian, prepared.error().text.english);
        return 1;
    }

    Globali state;
    LanguageSwitch languages;
    LookupWindow lookup(folder.anagraficaPath(), state, messages);
    const SystemClock clock;
    MainWindow window(folder, state, messages, lookup, clock);
    InstallWindow install(folder, state, messages, lookup, languages);
    window.registerWindows(languages);
    languages.registerWindow(QStringLiteral("frmInstall"), [&] { return &install; });
    languages.registerWindow(QStringLiteral("frmZoom"), [&] { return &lookup; });

    QObject::connect(&install, &InstallWindow::installed, &window, [&] { window.show(); });
    QObject::connect(&install, &InstallWindow::quitRequested, &application, &QApplication::quit);
    // With no settings (or no agent in them) the first-run window replaces the main one.
    const auto start = [&]() -> QWidget * {
        QWidget *first = window.Form_Load(languages) ? static_cast<QWidget *>(&window) : &install;
        first->move(first->screen()->availableGeometry().center() - first->rect().center());
        first->show();
        return first;
    };

    if (options.noSplash) {
        start();
        return application.exec();
    }
    Splash splash;
    splash.show();
    QTimer::singleShot(Splash::durationMs, &window, [&] { splash.finish(start()); });
    return application.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Lorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    // The jobs that need no window register here.
    CommandLine commandLine;
    commandLine.addCommand({QStringLiteral("print-order"),
                            QStringLiteral("Write the confirmation of a stored order as a PDF."),
                            declarePrintOrderOptions,
                            [](const CommandLine::Context &context) {
                                QTextStream out(stdout);
                                QTextStream err(stderr);
                                return runPrintOrder(context.parser, context.dataDir, out, err);
                            },
                            true});
    return commandLine.exec(argc, argv, startWindows);
}
