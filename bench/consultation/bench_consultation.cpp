// Times each button of the consultation panel on a data folder: from the click to the lookup
// window shown with its first rows painted, the colour list including the price and size
// queries. The codes come from the folder's settings row. Run by hand:
//   bench_consultation --data-dir DIR [--article CODE] [--runs N]

#include "consultationpanel.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "lookupwindow.h"
#include "printedmessages.h"
#include "settingsstore.h"
#include "theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Theme::apply(application);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption article(QStringLiteral("article"),
                                     QStringLiteral("Article for the colour list."),
                                     QStringLiteral("CODE"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs per list."),
                                  QStringLiteral("N"), QStringLiteral("7"));
    parser.addOptions({dataDir, article, runs});
    parser.process(application);

    const DataFolder folder(parser.value(dataDir));
    const auto settings = SettingsStore::read(folder.ordiniPath(), QString());
    if (!settings || !*settings || !(*settings)->agent) {
        std::fprintf(stderr, "no settings row with an agent in %s\n",
                     qUtf8Printable(folder.ordiniPath()));
        return 1;
    }
    Globali state;
    state.enterprise = (*settings)->enterprise;
    state.agent = *(*settings)->agent;
    state.season = (*settings)->season;
    PrintedMessages messages;
    LookupWindow lookup(folder.anagraficaPath(), state, messages);
    ConsultationPanel panel(folder.anagraficaPath(), state, messages, lookup);
    panel.findChild<QLineEdit *>(QStringLiteral("txtConsulta_ArtxCol"))
        ->setText(parser.value(article));
    auto *grid = lookup.findChild<QTableView *>(QStringLiteral("flxGridZoom"));

    std::printf("%-18s %9s %9s %9s   (ms, click to first rows painted)\n", "list", "min", "median",
                "rows");
    for (const char *name :
         {"fltConsulta_Art", "fltConsulta_Cli", "fltConsulta_Lis", "fltConsulta_Col"}) {
        auto *button = panel.findChild<FlatButton *>(QString::fromLatin1(name));
        QList<double> times;
        int rows = 0;
        for (int run = 0; run < parser.value(runs).toInt(); ++run) {
            QElapsedTimer timer;
            // The first turn of the window's own event loop: shown; one more pass paints it.
            QTimer::singleShot(0, &lookup, [&] {
                QCoreApplication::processEvents();
                times << double(timer.nsecsElapsed()) / 1e6;
                rows = grid->model()->rowCount();
                lookup.reject();
            });
            timer.start();
            button->click();
        }
        std::sort(times.begin(), times.end());
        std::printf("%-18s %9.2f %9.2f %9d\n", name, times.first(), times.at(times.size() / 2),
                    rows);
    }
    return 0;
}
