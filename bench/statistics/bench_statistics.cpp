// Times the whole statistics work (the order count and the ranking) on a benchmark-scale
// data folder against the sqlite3 command-line tool running the classic count and ranking
// statements on the same file (Val as a plain cast), and prints each figure beside its goal:
//   - the customer and the article ranking of all lines: at most half the classic statements;
//   - the customers of one article and the articles of one customer: at most a tenth of the
//     ranking of all lines;
//   - the customer ranking of a period of about 10 000 lines: no slower than the classic
//     statements.
// Ours includes reading the master-data names of the rows a window shows first; the classic
// statements read no names. Medians of interleaved runs (each run times ours, then the
// classic statements). The classic
// statements of the filtered rankings run on the folder's file with our indexes; the others on
// a copy without them, as the classic program's file was: with them SQLite groups the whole
// table through an index and takes several times longer, which would flatter our figures.
//
//   bench_statistics [DATA_DIR] [--runs N]   DATA_DIR written by
//       lorvane-demo --customers 100000 --order-lines 1000000; without one, such a folder is
//       made in a temporary place.

#include "benchfolder.h"
#include "benchgoal.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "demodatagenerator.h"
#include "globali.h"
#include "salesstatistics.h"
#include "sql.h"
#include "storeddate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

QString classicWhere(const StatisticsFilter &filter)
{
    QString where =
        QStringLiteral(
            " From ORDNETC INNER JOIN ORDNETT ON (ORDNETC.NETT_RIFORDINE = ORDNETT.NETT_RIFORDINE) "
            "AND (ORDNETC.DITTA = ORDNETT.DITTA) AND (ORDNETC.NETT_STAGIONE = "
            "ORDNETT.NETT_STAGIONE) AND (ORDNETC.NETT_CLIENTE = ORDNETT.NETT_CLIENTE) WHERE "
            "ORDNETC.NETT_STAGIONE = '%1' and ORDNETC.NETT_DATARIFORDINE>= '%2' and "
            "ORDNETC.NETT_DATARIFORDINE<= '%3' and ( ( ORDNETT.InviaAMirvol=false and "
            "ORDNETT.flagparziale=true) or ( ORDNETT.InviaAMirvol=false and "
            "ORDNETT.flagparziale=false ) or ( ORDNETT.InviaAMirvol=true and "
            "ORDNETT.flagparziale=false ) ) ")
            .arg(filter.season, StoredDate::DataInNumero(filter.from),
                 StoredDate::DataInNumero(filter.to));
    if (filter.article)
        where += QStringLiteral(" and ORDNETC.NETC_ARTICOLO='%1' ").arg(*filter.article);
    if (filter.customer)
        where += QStringLiteral(" and ORDNETC.NETT_CLIENTE='%1' ").arg(*filter.customer);
    return where;
}

// The count and the ranking statement of the classic program, by quantity.
QString classicStatements(StatisticsKind kind, const StatisticsFilter &filter)
{
    const QString where = classicWhere(filter);
    const QString quantity = QStringLiteral("Sum(CAST(ORDNETC.TOTALEQTA AS REAL))");
    QString ranking;
    if (kind == StatisticsKind::Customers) {
        ranking = u"SELECT ORDNETT.Desc_CLIENTE,ORDNETC.NETT_CLIENTE," + quantity +
                  u" as QTA,Sum(CAST(ORDNETC.TOTALEQTA AS REAL) * ORDNETC.NETC_PREZZO) as PZ" +
                  where;
        ranking += filter.article ? QStringLiteral("group by ORDNETC.NETT_CLIENTE ,"
                                                   "ORDNETC.NETC_ARTICOLO,ORDNETT.Desc_CLIENTE,"
                                                   "ORDNETC.DESC_ART ")
                                  : QStringLiteral("group by ORDNETC.NETT_CLIENTE,"
                                                   "ORDNETT.Desc_CLIENTE ");
    } else {
        ranking = u"SELECT ORDNETC.NETC_ARTICOLO,ORDNETC.DESC_ART," + quantity +
                  u" as QTA,ORDNETC.NETC_PREZZO" + where +
                  u" group by ORDNETC.NETC_ARTICOLO,ORDNETC.DESC_ART,ORDNETC.NETC_PREZZO";
        if (filter.customer)
            ranking += QStringLiteral(",ORDNETC.NETT_CLIENTE");
    }
    return u"SELECT distinct ORDNETC.NETT_RIFORDINE" + where + u";\n" + ranking + u" order by " +
           quantity + u" desc;";
}

struct Case {
    const char *name;
    StatisticsKind kind;
    StatisticsFilter filter;
    bool indexed = false; // the classic statements may use our indexes
    QList<double> ours = {};
    QList<double> classic = {};
    qsizetype rows = 0;
};

void fail(const QString &why)
{
    std::fprintf(stderr, "bench_statistics: %s\n", qUtf8Printable(why));
    std::exit(1);
}

// The first date of the latest period holding at least this many lines.
QDate periodOfLines(const QString &ordiniPath, int lines)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        fail(connection.error().message);
    auto dates = Sql::exec(connection->database(),
                           QStringLiteral("SELECT NETT_DATARIFORDINE, count(*) FROM ORDNETC "
                                          "GROUP BY 1 ORDER BY 1 DESC"));
    if (!dates)
        fail(dates.error().message);
    int counted = 0;
    QString first;
    while (dates->next() && counted < lines) {
        first = dates->value(0).toString();
        counted += dates->value(1).toInt();
    }
    return StoredDate::NumeroInData(first);
}

// The article and the customer of the line in the middle of the file.
std::pair<QString, QString> typicalCodes(const QString &ordiniPath)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        fail(connection.error().message);
    auto line = Sql::exec(connection->database(),
                          QStringLiteral("SELECT NETC_ARTICOLO, NETT_CLIENTE FROM ORDNETC WHERE "
                                         "rowid = (SELECT max(rowid) / 2 FROM ORDNETC)"));
    if (!line || !line->next())
        fail(QStringLiteral("no order lines in %1").arg(ordiniPath));
    return {line->value(0).toString(), line->value(1).toString()};
}

// A copy of the order database as it was before the statistics' indexes.
QString classicCopy(const QString &ordiniPath, const QString &folder)
{
    const QString copy = folder + QStringLiteral("/classic.mdb");
    QFile::remove(copy);
    if (!QFile::copy(ordiniPath, copy))
        fail(u"cannot copy " + ordiniPath);
    auto connection = DbConnection::open(copy);
    if (!connection)
        fail(connection.error().message);
    for (const char *index : {"ordnetc_cliente", "ordnetc_articolo", "ordnetc_colore",
                              "ordnetc_data", "ordnett_cliente"}) {
        if (auto dropped = Sql::exec(connection->database(),
                                     u"DROP INDEX IF EXISTS " + QLatin1StringView(index));
            !dropped)
            fail(dropped.error().message);
    }
    return copy;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const BenchArguments arguments = benchArguments(application, "runs per case", 5);
    const int runs = arguments.runs;

    QTemporaryDir temporary;
    QString folderPath = arguments.folder;
    if (folderPath.isEmpty()) {
        std::printf("writing 1 000 000 order lines into %s ...\n", qPrintable(temporary.path()));
        std::fflush(stdout);
        DemoDataOptions options;
        options.dataDir = temporary.path();
        options.customers = 100'000;
        options.orderLines = 1'000'000;
        if (!DataFolder(temporary.path()).prepare() || !DemoDataGenerator(options).run())
            fail(QStringLiteral("cannot write the demo data"));
        folderPath = temporary.path();
    }
    const DataFolder folder(folderPath);
    const std::optional<Globali> read = settingsOf(folder);
    if (!read)
        fail(QStringLiteral("no settings in %1").arg(folder.ordiniPath()));
    const Globali &state = *read;

    StatisticsFilter all;
    all.season = state.season;
    all.from = QDate(1800, 1, 1);
    all.to = QDate(9999, 12, 31);
    all.states = {OrderState::Sent, OrderState::Suspended, OrderState::ToSend};
    const auto [article, customer] = typicalCodes(folder.ordiniPath());
    StatisticsFilter oneArticle = all;
    oneArticle.article = article;
    StatisticsFilter oneCustomer = all;
    oneCustomer.customer = customer;
    StatisticsFilter recent = all;
    recent.from = periodOfLines(folder.ordiniPath(), 10'000);
    // As the window runs it: the names of the first rows are read before they are shown.
    SalesStatistics statistics(folder.ordiniPath(), folder.anagraficaPath(), state);
    statistics.nameOnlyFirst(statisticsRowsNamedTogether);

    QList<Case> cases{{"customers, all lines", StatisticsKind::Customers, all},
                      {"articles, all lines", StatisticsKind::Articles, all},
                      {"customers of one article", StatisticsKind::Customers, oneArticle, true},
                      {"articles of one customer", StatisticsKind::Articles, oneCustomer, true},
                      {"customers, about 10 000 lines", StatisticsKind::Customers, recent}};
    // A first run adds the indexes to a file made before them, and warms the page cache.
    for (const Case &each : std::as_const(cases)) {
        if (auto result = statistics.CalcolaStatistiche(each.kind, each.filter); !result)
            fail(result.error().english);
    }
    const QString classicOrdini = classicCopy(folder.ordiniPath(), temporary.path());
    for (int run = 0; run < runs; ++run) {
        for (Case &each : cases) {
            QElapsedTimer timer;
            timer.start();
            const auto result = statistics.CalcolaStatistiche(each.kind, each.filter);
            each.ours << timer.nsecsElapsed() / 1e6;
            if (!result)
                fail(result.error().english);
            each.rows = result->rows.size();

            QProcess sqlite;
            timer.restart();
            sqlite.start(QStringLiteral("sqlite3"),
                         {each.indexed ? folder.ordiniPath() : classicOrdini,
                          classicStatements(each.kind, each.filter)});
            if (!sqlite.waitForFinished(600'000) || sqlite.exitCode() != 0)
                fail(u"sqlite3 failed: " + QString::fromUtf8(sqlite.readAllStandardError()));
            each.classic << timer.nsecsElapsed() / 1e6;
            sqlite.readAllStandardOutput();
        }
    }

    std::printf("%s: article %s, customer %s, 10 000 lines from %s; medians of %d interleaved "
                "runs\n",
                qPrintable(folder.path()), qPrintable(article), qPrintable(customer),
                qPrintable(recent.from.toString(QStringLiteral("dd/MM/yyyy"))), runs);
    const auto figure = [](const Case &each) {
        return QStringLiteral("%1 ms, classic %2 ms (%3 rows)")
            .arg(median(each.ours), 0, 'f', 1)
            .arg(median(each.classic), 0, 'f', 1)
            .arg(each.rows)
            .toUtf8();
    };
    bool allMet = true;
    for (int index : {0, 1}) {
        const Case &each = cases.at(index);
        const double ratio = median(each.ours) / median(each.classic);
        allMet &= printGoal(
            each.name, figure(each).constData(), ratio,
            qPrintable(QStringLiteral("<= 0.50x classic (%1x)").arg(ratio, 0, 'f', 2)), 0.5);
    }
    for (int index : {2, 3}) {
        const Case &each = cases.at(index);
        const double ratio = median(each.ours) / median(cases.at(index - 2).ours);
        allMet &= printGoal(
            each.name, figure(each).constData(), ratio,
            qPrintable(QStringLiteral("<= 0.10x all lines (%1x)").arg(ratio, 0, 'f', 2)), 0.1);
    }
    const Case &recentCase = cases.at(4);
    const double ratio = median(recentCase.ours) / median(recentCase.classic);
    allMet &=
        printGoal(recentCase.name, figure(recentCase).constData(), ratio,
                  qPrintable(QStringLiteral("<= 1.00x classic (%1x)").arg(ratio, 0, 'f', 2)), 1.0);
    return allMet ? 0 : 3;
}
