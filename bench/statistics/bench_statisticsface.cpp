// Measures the memory of the statistics face on a benchmark-scale data folder: the resident
// size of the process with the face shown, after each of several rankings of every order
// (customers and articles in turn, the whole of the folder's season), and after the face is
// left. Goal: at most 120 MiB after any number of runs. The face runs here on its own; in the
// program the main window adds a few MiB.
//
//   bench_statisticsface DATA_DIR [--runs N]

#include "benchfolder.h"
#include "benchgoal.h"
#include "clock.h"
#include "datafolder.h"
#include "globali.h"
#include "printedmessages.h"
#include "statisticsface.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

namespace {

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

constexpr double goalMiB = 120;

bool report(const QByteArray &what)
{
    const double resident = residentMiB();
    const QByteArray figure = QByteArray::number(resident, 'f', 1) + " MiB";
    return printGoal(what.constData(), figure.constData(), resident, "<= 120 MiB", goalMiB);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const BenchArguments arguments = benchArguments(application, "rankings", 6);
    const DataFolder folder(arguments.folder);
    std::optional<Globali> state = settingsOf(folder);
    if (!state) {
        std::fprintf(stderr, "bench_statisticsface: no settings in %s\n",
                     qPrintable(folder.ordiniPath()));
        return 1;
    }
    PrintedMessages messages;
    const SystemClock clock;

    StatisticsFace face(folder, *state, messages, clock);
    face.resize(1000, 700);
    face.show();
    face.open();
    face.findChild<QLineEdit *>(QStringLiteral("txtDataInizio"))
        ->setText(QStringLiteral("01/01/1900"));
    face.findChild<QLineEdit *>(QStringLiteral("txtDataFine"))
        ->setText(QStringLiteral("31/12/2099"));
    for (const char *box : {"Check7", "Check8", "Check9"})
        face.findChild<QCheckBox *>(QLatin1StringView(box))->setChecked(true);
    QApplication::processEvents();
    bool met = report("face shown, no ranking yet");
    const int runs = arguments.runs;
    for (int run = 1; run <= runs; ++run) {
        const bool customers = run % 2 == 1;
        if (customers)
            face.cmdStat_Cli_Click();
        else
            face.cmdStat_Art_Click();
        while (face.computing())
            QTest::qWait(20);
        QApplication::processEvents();
        met &= report(QByteArray("after ranking ") + QByteArray::number(run) +
                      (customers ? " (customers)" : " (articles)"));
    }
    face.hide();
    QApplication::processEvents();
    met &= report("face left");
    return met ? 0 : 3;
}
