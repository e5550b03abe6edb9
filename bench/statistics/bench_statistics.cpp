// Times the customer and the article ranking (all states, whole period) on a benchmark-scale
// order database against the sqlite3 command-line tool running the classic ranking statement
// on the same file (Val as a plain cast). Prints the minimum of several runs and the ratio.
//
//   bench_statistics [DATA_DIR]   a folder written by
//                                 lorvane-demo --customers 100000 --order-lines 1000000;
//                                 without one, such a folder is made in a temporary place.

#include "datafolder.h"
#include "demodatagenerator.h"
#include "globali.h"
#include "salesstatistics.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int runs = 5;

const QString join = QStringLiteral(
    " From ORDNETC INNER JOIN ORDNETT ON (ORDNETC.NETT_RIFORDINE = ORDNETT.NETT_RIFORDINE) AND "
    "(ORDNETC.DITTA = ORDNETT.DITTA) AND (ORDNETC.NETT_STAGIONE = ORDNETT.NETT_STAGIONE) AND "
    "(ORDNETC.NETT_CLIENTE = ORDNETT.NETT_CLIENTE) WHERE ORDNETC.NETT_STAGIONE = '%1' and "
    "ORDNETC.NETT_DATARIFORDINE>= '00000001' and ORDNETC.NETT_DATARIFORDINE<= '99999999' and "
    "( ( ORDNETT.InviaAMirvol=false and ORDNETT.flagparziale=true) or ( "
    "ORDNETT.InviaAMirvol=false and ORDNETT.flagparziale=false ) or ( "
    "ORDNETT.InviaAMirvol=true and ORDNETT.flagparziale=false ) ) ");

QString classicStatement(StatisticsKind kind, const QString &season)
{
    if (kind == StatisticsKind::Customers)
        return QStringLiteral("SELECT ORDNETT.Desc_CLIENTE,ORDNETC.NETT_CLIENTE,"
                              "Sum(CAST(ORDNETC.TOTALEQTA AS REAL)) as QTA,"
                              "Sum(CAST(ORDNETC.TOTALEQTA AS REAL) * ORDNETC.NETC_PREZZO) as PZ") +
               join.arg(season) +
               QStringLiteral("group by ORDNETC.NETT_CLIENTE,ORDNETT.Desc_CLIENTE order by "
                              "Sum(CAST(ORDNETC.TOTALEQTA AS REAL)) desc");
    return QStringLiteral("SELECT ORDNETC.NETC_ARTICOLO,ORDNETC.DESC_ART,"
                          "Sum(CAST(ORDNETC.TOTALEQTA AS REAL)) as QTA,ORDNETC.NETC_PREZZO") +
           join.arg(season) +
           QStringLiteral(" group by ORDNETC.NETC_ARTICOLO,ORDNETC.DESC_ART,ORDNETC.NETC_PREZZO "
                          "order by Sum(CAST(ORDNETC.TOTALEQTA AS REAL)) desc");
}

double minimum(QList<double> times)
{
    return *std::ranges::min_element(times);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir temporary;
    QString folderPath = application.arguments().value(1);
    if (folderPath.isEmpty()) {
        std::printf("writing 1 000 000 order lines into %s ...\n", qPrintable(temporary.path()));
        std::fflush(stdout);
        DemoDataOptions options;
        options.dataDir = temporary.path();
        options.customers = 100'000;
        options.orderLines = 1'000'000;
        if (!DataFolder(temporary.path()).prepare() || !DemoDataGenerator(options).run()) {
            std::fprintf(stderr, "cannot write the demo data\n");
            return 1;
        }
        folderPath = temporary.path();
    }
    const DataFolder folder(folderPath);
    auto settings = SettingsStore::read(folder.ordiniPath(), QStringLiteral("IT"));
    if (!settings || !*settings) {
        std::fprintf(stderr, "no settings in %s\n", qPrintable(folder.ordiniPath()));
        return 1;
    }
    Globali state;
    state.enterprise = (*settings)->enterprise;
    state.agent = (*settings)->agent.value_or(QString());
    state.season = (*settings)->season;

    StatisticsFilter filter;
    filter.season = state.season;
    filter.from = QDate(1800, 1, 1);
    filter.to = QDate(9999, 12, 31);
    filter.states = {OrderState::Sent, OrderState::Suspended, OrderState::ToSend};
    const SalesStatistics statistics(folder.ordiniPath(), folder.anagraficaPath(), state);

    for (const StatisticsKind kind : {StatisticsKind::Customers, StatisticsKind::Articles}) {
        QList<double> ours;
        QList<double> classic;
        qsizetype rows = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            auto result = statistics.CalcolaStatistiche(kind, filter);
            ours << timer.nsecsElapsed() / 1e6;
            if (!result) {
                std::fprintf(stderr, "%s\n", qPrintable(result.error().english));
                return 1;
            }
            rows = result->rows.size();

            QProcess sqlite;
            timer.restart();
            sqlite.start(QStringLiteral("sqlite3"),
                         {folder.ordiniPath(), classicStatement(kind, filter.season)});
            if (!sqlite.waitForFinished(600'000) || sqlite.exitCode() != 0) {
                std::fprintf(stderr, "sqlite3 failed: %s\n", sqlite.readAllStandardError().data());
                return 1;
            }
            classic << timer.nsecsElapsed() / 1e6;
            sqlite.readAllStandardOutput();
        }
        std::printf("%-9s ranking (%lld rows): ours %7.1f ms, sqlite3 %7.1f ms, ratio %.2f\n",
                    kind == StatisticsKind::Customers ? "customer" : "article",
                    static_cast<long long>(rows), minimum(ours), minimum(classic),
                    minimum(ours) / minimum(classic));
    }
    return 0;
}
