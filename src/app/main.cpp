#include "clock.h"
#include "datafolder.h"
#include "globali.h"
#include "installwindow.h"
#include "instanceguard.h"
#include "languageswitch.h"
#include "lookupwindow.h"
#include "mainwindow.h"
#include "messageboxes.h"
#include "printordercommand.h"
#include "splash.h"
#include "startup.h"
#include "statscommand.h"
#include "theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Printing to PDF needs fonts, not a display: it runs before any widget exists.
    if (argc > 1 && qstrcmp(argv[1], "print-order") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return runPrintOrderCommand(QGuiApplication::arguments().mid(2), out, err);
    }
    if (argc > 1 && qstrcmp(argv[1], "stats") == 0) {
        QCoreApplication application(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return runStatsCommand(QCoreApplication::arguments().mid(2), out, err);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvane"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Order entry for travelling sales agents"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of the databases (default: $LORVANE_DATA_DIR, else the user's "
                       "data folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"),
                                      QStringLiteral("Start without the splash picture."));
    parser.addOptions({dataDir, noSplash});
    parser.process(application);

    Theme::apply(application);
    MessageBoxes messages;

    const DataFolder folder(DataFolder::resolve(parser.value(dataDir)));
    QDir().mkpath(folder.path());
    InstanceGuard guard(folder.path());
    if (!Startup::ensureSingleInstance(guard, messages))
        return 0;
    if (const auto prepared = folder.prepare(); !prepared) {
        messages.warn(u"Impossibile preparare la cartella dei dati " + folder.path() + u":\n" +
                          prepared.error().message,
                      u"Cannot prepare the data folder " + folder.path() + u":\n" +
                          prepared.error().message);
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

    if (parser.isSet(noSplash)) {
        start();
        return application.exec();
    }
    Splash splash;
    splash.show();
    QTimer::singleShot(Splash::durationMs, &window, [&] { splash.finish(start()); });
    return application.exec();
}
