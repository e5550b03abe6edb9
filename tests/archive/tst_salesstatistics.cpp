/*
 * Qt Test suite for the sales-statistics ranking. It runs CalcolaStatistiche over customers and
 * articles with season, period, state, article, customer and colour filters, and checks order
 * counts, rows, names, averages, totals, sorting and the error messages. It also checks that
 * ranking against hand-written grouping statements on unusual lines, and exercises filter checking
 * with ControllaFiltri, the stats command line, CSV output on a full disk, and the PDF report read
 * back with pdftotext. Most tests read one fixture folder, written once in initTestCase and shared
 * through m_dir and m_state. Tests that drop indexes, add thousands of rows or break the master
 * data build their own temporary folder, so the shared fixture stays as the expected rows assume.
 */
#include "datafolder.h"
#include "dbconnection.h"
#include "fulldisk.h"
#include "globali.h"
#include "masterfixture.h"
#include "reportlayout.h"
#include "reportrenderer.h"
#include "salesstatistics.h"
#include "sql.h"
#include "sqltestutil.h"
#include "statisticscsv.h"
#include "statisticsfilters.h"
#include "statisticsfixture.h"
#include "statisticsreport.h"
#include "statscommand.h"
#include "storeddate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Base filter for most tests: season PE27, the whole of 2027 and all three order states. Each test
// narrows it afterwards through an Adjust or by setting fields directly.
StatisticsFilter allStates()
{
    StatisticsFilter filter;
    filter.season = QStringLiteral("PE27");
    filter.from = QDate(2027, 1, 1);
    filter.to = QDate(2027, 12, 31);
    filter.states = {OrderState::Sent, OrderState::Suspended, OrderState::ToSend};
    return filter;
}

// "code quantity value" per row.
QStringList rowsOf(const StatisticsResult &result)
{
    QStringList rows;
    for (const StatisticsRow &row : result.rows)
        rows << QStringLiteral("%1 %2 %3").arg(row.code).arg(row.quantity).arg(row.value);
    return rows;
}

// The ranking as the plain grouping statements give it, all states, the filter's season,
// period and codes: "CODE quantity value" per row, in the statements' order.
QStringList plainRanking(const QSqlDatabase &db, StatisticsKind kind,
                         const StatisticsFilter &filter, int *orderCount)
{
    // The join matches a line to its header on order reference, company, season and customer. The
    // three flag pairs on the header admit all three states, so filter.states plays no part here.
    // This only agrees with the tested code while the adjustments leave allStates' states as they
    // are.
    QString where = QStringLiteral(
        " From ORDNETC INNER JOIN ORDNETT ON (ORDNETC.NETT_RIFORDINE = ORDNETT.NETT_RIFORDINE) "
        "AND (ORDNETC.DITTA = ORDNETT.DITTA) AND (ORDNETC.NETT_STAGIONE = ORDNETT.NETT_STAGIONE) "
        "AND (ORDNETC.NETT_CLIENTE = ORDNETT.NETT_CLIENTE) WHERE ORDNETC.NETT_STAGIONE = :s and "
        "ORDNETC.NETT_DATARIFORDINE>= :f and ORDNETC.NETT_DATARIFORDINE<= :t and ( ( "
        "ORDNETT.InviaAMirvol=0 and ORDNETT.flagparziale=1) or ( ORDNETT.InviaAMirvol=0 and "
        "ORDNETT.flagparziale=0 ) or ( ORDNETT.InviaAMirvol=1 and ORDNETT.flagparziale=0 ) ) ");
    // Dates are bound through StoredDate::DataInNumero, the same conversion the tests use when
    // inserting NETT_DATARIFORDINE. The range comparisons therefore work on the stored form.
    QVariantMap values{{"s", filter.season},
                       {"f", StoredDate::DataInNumero(filter.from)},
                       {"t", StoredDate::DataInNumero(filter.to)}};
    // Each optional filter appends one condition and one bound value. The same where clause then
    // feeds both the order count and the ranking, so the two always cover the same lines.
    if (filter.article) {
        where += QStringLiteral(" and ORDNETC.NETC_ARTICOLO=:a ");
        values.insert(QStringLiteral("a"), *filter.article);
    }
    if (filter.customer) {
        where += QStringLiteral(" and ORDNETC.NETT_CLIENTE=:c ");
        values.insert(QStringLiteral("c"), *filter.customer);
    }
    if (filter.colour) {
        where += QStringLiteral(" and ORDNETC.NETC_COLORE=:col ");
        values.insert(QStringLiteral("col"), *filter.colour);
    }
    // The distinct order references are counted by stepping through them; the SQLite driver gives
    // no result size. If the statement fails, the count stays 0, and so does the ranking, which
    // the caller's non-empty check catches.
    auto count = Sql::exec(db, u"SELECT distinct ORDNETC.NETT_RIFORDINE" + where, values);
    *orderCount = 0;
    while (count && count->next())
        ++*orderCount;
    QString statement;
    // For customers, value is the sum of quantity times price line by line. The rows are grouped
    // by customer and name, and also by article when one article is chosen. The ranking figure is
    // the value sum or the quantity sum, following byValue.
    if (kind == StatisticsKind::Customers) {
        statement = u"SELECT ORDNETC.NETT_CLIENTE, Sum(Val(ORDNETC.TOTALEQTA)), "
                    u"Sum(Val(ORDNETC.TOTALEQTA) * ORDNETC.NETC_PREZZO)"_s +
                    where;
        statement += filter.article ? u"group by ORDNETC.NETT_CLIENTE, ORDNETC.NETC_ARTICOLO, "
                                      u"ORDNETT.Desc_CLIENTE, ORDNETC.DESC_ART"_s
                                    : u"group by ORDNETC.NETT_CLIENTE, ORDNETT.Desc_CLIENTE"_s;
        statement += filter.byValue
                         ? u" order by Sum(Val(ORDNETC.TOTALEQTA) * ORDNETC.NETC_PREZZO) desc"_s
                         : u" order by Sum(Val(ORDNETC.TOTALEQTA)) desc"_s;
    } else {
        // For articles, the rows are grouped by price as well, so one article sold at two prices
        // gives two rows. In the fixture, A1 appears as "A1 11 55" at price 5 and "A1 4 24" at
        // price 6. The value is the quantity sum times that price.
        statement = u"SELECT ORDNETC.NETC_ARTICOLO, Sum(Val(ORDNETC.TOTALEQTA)), "
                    u"Sum(Val(ORDNETC.TOTALEQTA)) * ORDNETC.NETC_PREZZO"_s +
                    where +
                    u" group by ORDNETC.NETC_ARTICOLO, ORDNETC.DESC_ART, ORDNETC.NETC_PREZZO"_s;
        // With a customer filter, the customer joins the article grouping, keeping the row shape
        // the tested code is expected to produce in that case.
        if (filter.customer)
            statement += u", ORDNETC.NETT_CLIENTE"_s;
        statement += filter.byValue
                         ? u" order by (Sum(Val(ORDNETC.TOTALEQTA)) * ORDNETC.NETC_PREZZO) desc"_s
                         : u" order by Sum(Val(ORDNETC.TOTALEQTA)) desc"_s;
    }
    auto rows = Sql::exec(db, statement, values);
    QStringList ranked;
    // Codes are upper-cased before comparison. Figures are fixed at six decimals, the same format
    // as preciseRowsOf, so sums that are not whole numbers compare as equal text.
    while (rows && rows->next())
        ranked << QStringLiteral("%1 %2 %3")
                      .arg(rows->value(0).toString().toUpper())
                      .arg(rows->value(1).toDouble(), 0, 'f', 6)
                      .arg(rows->value(2).toDouble(), 0, 'f', 6);
    return ranked;
}

// Same row text as rowsOf, but with six fixed decimals. This matches plainRanking, so sums with
// long fractional prices, such as 1.23456789, compare to the same precision on both sides.
QStringList preciseRowsOf(const StatisticsResult &result)
{
    QStringList rows;
    for (const StatisticsRow &row : result.rows)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(row.code)
                    .arg(row.quantity, 0, 'f', 6)
                    .arg(row.value, 0, 'f', 6);
    return rows;
}

// The figure the ranking is ordered by, row by row: ties may come in either order.
QStringList rankedFigures(const QStringList &rows, bool byValue)
{
    QStringList figures;
    for (const QString &row : rows)
        figures << row.section(u' ', byValue ? 2 : 1, byValue ? 2 : 1);
    return figures;
}

} // namespace

using Adjust = std::function<void(StatisticsFilter &)>;
// These declarations let std::function adjusters and the enums be stored in QTest data columns and
// read back with QFETCH.
Q_DECLARE_METATYPE(Adjust)
Q_DECLARE_METATYPE(StatisticsKind)
Q_DECLARE_METATYPE(StatisticsSort)
using FilterChange = std::function<void(StatisticsInput &)>;
Q_DECLARE_METATYPE(FilterChange)

class TestSalesStatistics final : public QObject {
    Q_OBJECT

private:
    // The temporary folder holding the shared fixture. It is created in initTestCase rather than
    // at construction, and removed with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared Globali, passed both to the fixture writer and to every SalesStatistics that
    // statistics() builds.
    Globali m_state;

    // Builds a fresh SalesStatistics on each call, over the shared folder's orders database and
    // master-data database.
    SalesStatistics statistics() const
    {
        const DataFolder folder(m_dir->path());
        return SalesStatistics(folder.ordiniPath(), folder.anagraficaPath(), m_state);
    }

private slots:
    // Runs once before every other test. All tests using statistics() or m_dir depend on this
    // fixture being written first.
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        writeStatisticsFixture(DataFolder(m_dir->path()), m_state);
    }

    // Worked sums for the rows up to 1 March 2027. Sent gives C1 13 110 and suspended gives C1 7
    // 140, which together make C1 20 250. The order counts add the same way: 2 sent, 1 suspended
    // and 1 to send make 4. Rows with no date cut cover the whole year.
    void ranks_data()
    {
        QTest::addColumn<StatisticsKind>("kind");
        QTest::addColumn<Adjust>("adjust");
        QTest::addColumn<int>("orders");
        QTest::addColumn<QStringList>("rows");
        const auto customers = StatisticsKind::Customers;
        const auto articles = StatisticsKind::Articles;
        const Adjust none = [](StatisticsFilter &) {
        };
        // Builds an Adjust that sets the chosen states and also moves the end date to 1 March
        // 2027.
        const auto states = [](QList<OrderState> chosen) {
            return Adjust([chosen](StatisticsFilter &f) {
                f.states = chosen;
                f.to = QDate(2027, 3, 1); // leaves out the small orders of C4…C9
            });
        };
        QTest::newRow("customers by quantity")
            << customers << states({OrderState::Sent, OrderState::Suspended, OrderState::ToSend})
            << 4 << QStringList{"C1 20 250", "C3 12 12", "C2 5 29"};
        // Ranking by value swaps C2 and C3 compared with ranking by quantity. C2 has less quantity
        // (5 against 12) but more value (29 against 12).
        QTest::newRow("customers by value") << customers << Adjust([](StatisticsFilter &f) {
            f.byValue = true;
            f.to = QDate(2027, 3, 1);
        }) << 4 << QStringList{"C1 20 250", "C2 5 29", "C3 12 12"};
        QTest::newRow("articles at each price")
            << articles << states({OrderState::Sent, OrderState::Suspended, OrderState::ToSend})
            << 4 << QStringList{"A3 12 12", "A1 11 55", "A2 10 200", "A1 4 24"};
        QTest::newRow("articles by value") << articles << Adjust([](StatisticsFilter &f) {
            f.byValue = true;
            f.to = QDate(2027, 3, 1);
        }) << 4 << QStringList{"A2 10 200", "A1 11 55", "A1 4 24", "A3 12 12"};
        QTest::newRow("sent only")
            << customers << states({OrderState::Sent}) << 2 << QStringList{"C1 13 110", "C2 5 29"};
        QTest::newRow("suspended only")
            << customers << states({OrderState::Suspended}) << 1 << QStringList{"C1 7 140"};
        QTest::newRow("to send only")
            << customers << states({OrderState::ToSend}) << 1 << QStringList{"C3 12 12"};
        QTest::newRow("sent and suspended")
            << customers << states({OrderState::Sent, OrderState::Suspended}) << 3
            << QStringList{"C1 20 250", "C2 5 29"};
        QTest::newRow("one article")
            << customers << Adjust([](StatisticsFilter &f) { f.article = QStringLiteral("A1"); })
            << 2 << QStringList{"C1 10 50", "C2 5 29"};
        // The two A1 rows for C2 (4 24 and 1 5) add up to C2's customer row, 5 29. This shows the
        // article ranking splits one customer's article by price.
        QTest::newRow("one customer")
            << articles << Adjust([](StatisticsFilter &f) { f.customer = QStringLiteral("C2"); })
            << 1 << QStringList{"A1 4 24", "A1 1 5"};
        QTest::newRow("one colour")
            << customers << Adjust([](StatisticsFilter &f) { f.colour = QStringLiteral("000012"); })
            << 2 << QStringList{"C1 10 200"};
        // The whole year adds six one-unit orders for C4 to C9: 4 + 6 = 10 orders, and six extra
        // rows after the March ones.
        QTest::newRow("whole period with the small orders")
            << customers << none << 10
            << QStringList{"C1 20 250", "C3 12 12", "C2 5 29", "C4 1 1", "C5 1 1",
                           "C6 1 1",    "C7 1 1",   "C8 1 1",  "C9 1 1"};
    }

    // Applies the row's adjustment on top of allStates. It then checks the order count and the
    // exact row order, so ties in the fixture would make this test order-sensitive.
    void ranks()
    {
        QFETCH(StatisticsKind, kind);
        QFETCH(Adjust, adjust);
        QFETCH(int, orders);
        QFETCH(QStringList, rows);
        StatisticsFilter filter = allStates();
        adjust(filter);
        auto result = statistics().CalcolaStatistiche(kind, filter);
        QVERIFY(result);
        QCOMPARE(result->orderCount, orders);
        QCOMPARE(rowsOf(*result), rows);
    }

    // On lines the fixture alone lacks (empty and missing quantities, quantities with
    // blanks and decimals, prices with many decimals, codes in small letters, an order
    // without lines), the ranking and the order count are those of the plain grouping
    // statements, with and without each filter; and a file made before the indexes gains
    // them on the first run.
    void agreesWithThePlainStatements_data()
    {
        // Seven filter variants for each kind, 14 rows in all. None of them changes the states,
        // which keeps them in line with plainRanking's state clause.
        QTest::addColumn<StatisticsKind>("kind");
        QTest::addColumn<Adjust>("adjust");
        const Adjust none = [](StatisticsFilter &) {
        };
        for (const StatisticsKind kind : {StatisticsKind::Customers, StatisticsKind::Articles}) {
            const char *name = kind == StatisticsKind::Customers ? "customers" : "articles";
            QTest::addRow("%s", name) << kind << none;
            QTest::addRow("%s by value", name)
                << kind << Adjust([](StatisticsFilter &f) { f.byValue = true; });
            QTest::addRow("%s, one customer", name)
                << kind << Adjust([](StatisticsFilter &f) { f.customer = QStringLiteral("C5"); });
            QTest::addRow("%s, one article", name)
                << kind << Adjust([](StatisticsFilter &f) { f.article = QStringLiteral("A4"); });
            QTest::addRow("%s, one colour", name)
                << kind << Adjust([](StatisticsFilter &f) { f.colour = QStringLiteral("000012"); });
            // Few enough lines for the period's index to be used.
            QTest::addRow("%s, a short period", name)
                << kind << Adjust([](StatisticsFilter &f) { f.from = f.to = QDate(2026, 12, 15); });
            QTest::addRow("%s, customer and article", name)
                << kind << Adjust([](StatisticsFilter &f) {
                       f.customer = QStringLiteral("C1");
                       f.article = QStringLiteral("A1");
                   });
        }
    }

    void agreesWithThePlainStatements()
    {
        QFETCH(StatisticsKind, kind);
        QFETCH(Adjust, adjust);
        // A private folder is used because this test drops indexes and inserts lines. Changing the
        // shared fixture would alter the expected rows of other tests.
        const QTemporaryDir dir;
        const DataFolder folder(dir.path());
        Globali state;
        writeStatisticsFixture(folder, state);
        auto connection = DbConnection::open(folder.ordiniPath());
        QVERIFY_OK(connection);
        const QSqlDatabase db = connection->database();
        // Dropping all five indexes makes the file look like one made before them. The check at
        // the end expects the ranking run to have created them again.
        for (const char *index : {"ordnetc_cliente", "ordnetc_articolo", "ordnetc_colore",
                                  "ordnetc_data", "ordnett_cliente"})
            QVERIFY_OK(Sql::exec(db, u"DROP INDEX "_s + QLatin1StringView(index)));
        // Three headers dated 5 March 2027: C5's order, C6's order with no lines at all, and a C1
        // order with a different flag pair.
        QVERIFY_OK(Sql::exec(
            db,
            QStringLiteral(
                "INSERT INTO ORDNETT (Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
                "NETT_DATARIFORDINE, InviaAMirvol, FlagParziale, Desc_Cliente) VALUES "
                "('D1', 'C5', 'PE27', '000020', :d, 0, 0, 'Cliente C5'), "
                "('D1', 'C6', 'PE27', '000021', :d, 0, 0, 'Cliente C6'), "
                "('D1', 'C1', 'PE27', '000022', :d, 0, 1, 'Cliente C1')"),
            {{"d", StoredDate::DataInNumero(QDate(2027, 3, 5))}}));
        // Lines with an empty and a NULL quantity, a quantity with a leading blank, a decimal
        // quantity, lower-case codes and prices with many decimals. These are the cases the
        // fixture alone does not contain.
        QVERIFY_OK(Sql::exec(
            db,
            QStringLiteral(
                "INSERT INTO ORDNETC (Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
                "NETT_DATARIFORDINE, NETC_ARTICOLO, NETC_COLORE, TOTALEQTA, NETC_PREZZO, "
                "DESC_ART) VALUES "
                "('D1', 'C5', 'PE27', '000020', :d, 'A1', '000005', '', 2.5, 'Articolo A1'), "
                "('D1', 'C5', 'PE27', '000020', :d, 'A1', '000005', NULL, 3, 'Articolo A1'), "
                "('D1', 'C5', 'PE27', '000020', :d, 'A4', '000012', '3', 1.23456789, "
                "'Articolo A4'), "
                "('D1', 'C5', 'PE27', '000020', :d, 'a4', '000012', ' 7', 1.23456789, "
                "'Articolo A4'), "
                "('D1', 'C5', 'PE27', '000020', :d, 'A4', '000005', '2.5', 0.3333333333, "
                "'Articolo A4'), "
                "('D1', 'c1', 'PE27', '000022', :d, 'a1', '000005', '4', 19.99, "
                "'Articolo A1')"),
            {{"d", StoredDate::DataInNumero(QDate(2027, 3, 5))}}));

        StatisticsFilter filter = allStates();
        adjust(filter);
        auto result = SalesStatistics(folder.ordiniPath(), folder.anagraficaPath(), state)
                          .CalcolaStatistiche(kind, filter);
        QVERIFY(result);
        int orders = 0;
        const QStringList plain = plainRanking(db, kind, filter, &orders);
        // Guards against passing vacuously when both sides are empty, for example when the
        // statement fails.
        QVERIFY(!plain.isEmpty());
        QCOMPARE(result->orderCount, orders);
        const QStringList ours = preciseRowsOf(*result);
        // First the ranked column must match in order. Then the whole rows, sorted as text, must
        // match as a set, since rows tied on the ranked figure may come in either order.
        QCOMPARE(rankedFigures(ours, filter.byValue), rankedFigures(plain, filter.byValue));
        QStringList sortedOurs = ours;
        QStringList sortedPlain = plain;
        sortedOurs.sort();
        sortedPlain.sort();
        QCOMPARE(sortedOurs, sortedPlain);

        // Counts the five expected index names in sqlite_master. A result of 5 means each dropped
        // index exists again after the ranking ran.
        const auto indexes = Sql::scalar(
            db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                               "name IN ('ordnetc_cliente', 'ordnetc_articolo', "
                               "'ordnetc_colore', 'ordnetc_data', 'ordnett_cliente')"));
        QVERIFY_OK(indexes);
        QCOMPARE(indexes->toInt(), 5);
    }

    // A ranking of thousands of customers reads their names in one pass over the master
    // data rather than one by one: each row still gets its own name, the first row of a code
    // wins, and a code the master data lacks stays without one.
    void namesOfThousandsOfRows()
    {
        const QTemporaryDir dir;
        const DataFolder folder(dir.path());
        Globali state;
        writeStatisticsFixture(folder, state);
        // Recursive number source yielding i from 0 to 5999, that is 6000 values, which the
        // following inserts reuse.
        const QString numbers = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) ");
        {
            // The block closes the master-data connection before the ranking opens the same file.
            auto master = DbConnection::open(folder.anagraficaPath());
            QVERIFY_OK(master);
            // Master data gets 5999 customers, K00000 to K05999 without K00007. A second K00003
            // row named "Later row" is added afterwards; it must lose to the first.
            QVERIFY_OK(Sql::exec(master->database(),
                                 numbers + u"INSERT INTO clienti (ditta, agente, conto, "
                                           u"ragionesociale) SELECT 'D1', 'A01', "
                                           u"printf('K%05d', i), 'Name ' || i FROM n "
                                           u"WHERE i <> 7"));
            QVERIFY_OK(Sql::exec(master->database(),
                                 QStringLiteral("INSERT INTO clienti (ditta, agente, conto, "
                                                "ragionesociale) VALUES ('D1', 'A01', 'K00003', "
                                                "'Later row')")));
        }
        auto orders = DbConnection::open(folder.ordiniPath());
        QVERIFY_OK(orders);
        const QString date = StoredDate::DataInNumero(QDate(2027, 2, 1));
        QVERIFY_OK(Sql::exec(orders->database(),
                             numbers + u"INSERT INTO ORDNETT (Ditta, NETT_CLIENTE, NETT_STAGIONE, "
                                       u"NETT_RIFORDINE, NETT_DATARIFORDINE) SELECT 'D1', "
                                       u"printf('K%05d', i), 'PE27', printf('K%05d', i), :d "
                                       u"FROM n",
                             {{"d", date}}));
        // Each generated order has one line with quantity i + 1000 at price 1. K05999, with 6999,
        // outranks every fixture customer (C1 has only 20), so it ranks first.
        QVERIFY_OK(Sql::exec(orders->database(),
                             numbers + u"INSERT INTO ORDNETC (Ditta, NETT_CLIENTE, NETT_STAGIONE, "
                                       u"NETT_RIFORDINE, NETT_DATARIFORDINE, NETC_ARTICOLO, "
                                       u"TOTALEQTA, NETC_PREZZO) SELECT 'D1', printf('K%05d', i), "
                                       u"'PE27', printf('K%05d', i), :d, 'A1', i + 1000, 1 FROM n",
                             {{"d", date}}));
        auto result = SalesStatistics(folder.ordiniPath(), folder.anagraficaPath(), state)
                          .CalcolaStatistiche(StatisticsKind::Customers, allStates());
        QVERIFY(result);
        // 6000 generated customers plus the fixture's nine, C1 to C9, over the whole year.
        QCOMPARE(result->rows.size(), 6009);
        // Orders met before all headers were read at once are not counted twice.
        QCOMPARE(result->orderCount, 6010);
        QHash<QString, QString> names;
        for (const StatisticsRow &row : result->rows)
            names.insert(row.code, row.description);
        QCOMPARE(names.value(QStringLiteral("K05999")), QStringLiteral("Name 5999"));
        QCOMPARE(names.value(QStringLiteral("K00000")), QStringLiteral("Name 0"));
        QCOMPARE(names.value(QStringLiteral("K00003")), QStringLiteral("Name 3"));
        QCOMPARE(names.value(QStringLiteral("K00007")), QString());
        QCOMPARE(names.value(QStringLiteral("C1")), QStringLiteral("Alfa Moda"));
        QCOMPARE(result->rows.first().description, QStringLiteral("Name 5999"));
    }

    void namesAverageTopAndTotals()
    {
        // Sent only, whole year: C1 13 110, C2 5 29 and the six one-unit customers C4 to C9. That
        // is 8 rows and 8 orders, with quantity 13 + 5 + 6 = 24 and value 110 + 29 + 6 = 145.
        StatisticsFilter filter = allStates();
        filter.states = {OrderState::Sent};
        auto result = statistics().CalcolaStatistiche(StatisticsKind::Customers, filter);
        QVERIFY(result);
        QCOMPARE(result->rows.size(), 8);
        QCOMPARE(result->rows.first().description, QStringLiteral("Alfa Moda"));
        QCOMPARE(result->rows.at(1).description, QStringLiteral("Beta Boutique"));
        QCOMPARE(result->rows.at(2).description, QString()); // no master-data row
        // The average divides by the orders of the whole selection (8), not of the row.
        QCOMPARE(result->orderCount, 8);
        // 13 / 8 = 1.625, which the CSV shows starting as "1.6".
        QCOMPARE(result->average(result->rows.first()), 13.0 / 8);
        // Top 5 keeps five rows; the totals are those of all eight.
        QCOMPARE(result->shown(5).size(), 5);
        QCOMPARE(result->shown(10).size(), 8);
        QCOMPARE(result->totalQuantity, 24);
        QCOMPARE(result->totalValue, 145.0);
        // The third argument picks the English header, as the Italian check with false shows.
        // Splitting on CR LF leaves one empty piece after the last row.
        const QStringList csv =
            QString::fromUtf8(StatisticsCsv::write(*result, 5, true)).split(QStringLiteral("\r\n"));
        QCOMPARE(csv.size(), 7); // header, five rows, the empty piece after the last CR LF
        QCOMPARE(csv.first(),
                 QStringLiteral("rank,code,description,average quantity,quantity,value"));
        // The header speaks the program's language.
        QVERIFY(QString::fromUtf8(StatisticsCsv::write(*result, 5, false))
                    .startsWith(QStringLiteral("posizione,codice,descrizione,quantità media,"
                                               "quantità,valore\r\n")));
        QVERIFY(csv.at(1).startsWith(QStringLiteral("1,C1,Alfa Moda,1.6")));
        QVERIFY(csv.at(1).endsWith(QStringLiteral(",13,110.00")));
    }

    // Customers up to 1 March 2027: C1 20 250, C2 5 29, C3 12 12. Ascending quantity gives C2, C3,
    // C1; ascending value gives C3, C2, C1.
    void sortsByColumn_data()
    {
        QTest::addColumn<StatisticsSort>("sort");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("code") << StatisticsSort::Code << false << QStringList{"C1", "C2", "C3"};
        QTest::newRow("code, again")
            << StatisticsSort::Code << true << QStringList{"C3", "C2", "C1"};
        QTest::newRow("quantity") << StatisticsSort::Quantity << false
                                  << QStringList{"C2", "C3", "C1"};
        QTest::newRow("quantity, again")
            << StatisticsSort::Quantity << true << QStringList{"C1", "C3", "C2"};
        QTest::newRow("value") << StatisticsSort::Value << false << QStringList{"C3", "C2", "C1"};
        QTest::newRow("description")
            << StatisticsSort::Description << true << QStringList{"C3", "C2", "C1"};
        QTest::newRow("no column")
            << StatisticsSort::None << false << QStringList{"C1", "C2", "C3"};
    }

    void sortsByColumn()
    {
        QFETCH(StatisticsSort, sort);
        QFETCH(bool, descending);
        QFETCH(QStringList, codes);
        StatisticsFilter filter = allStates();
        // The cut to 1 March keeps only the three customers whose order the expected code lists
        // rely on.
        filter.to = QDate(2027, 3, 1);
        auto result =
            statistics().CalcolaStatistiche(StatisticsKind::Customers, filter, sort, descending);
        QVERIFY(result);
        QStringList found;
        for (const StatisticsRow &row : result->rows)
            found << row.code;
        QCOMPARE(found, codes);
    }

    // No order in the season and period, or orders there that rank no line.
    void nothingMatches_data()
    {
        QTest::addColumn<Adjust>("adjust");
        QTest::addColumn<QString>("italian");
        QTest::addColumn<QString>("english");
        // "No order" is expected when no header matches the season, period and customer. "No
        // result" is expected when headers match but no line ranks.
        const QString noOrder =
            QStringLiteral("Nessun ordine trovato con le condizioni impostate!");
        const QString noOrderEnglish = QStringLiteral("No order match the filter criteria!");
        const QString noResult =
            QStringLiteral("Nessun risultato per i parametri di ricerca selezionati!");
        const QString noResultEnglish = QStringLiteral("No result for this query parameters!");
        QTest::newRow("no order of the season")
            << Adjust([](StatisticsFilter &f) { f.season = QStringLiteral("XX99"); }) << noOrder
            << noOrderEnglish;
        // 000077 is a customer with no orders in the fixture, so the header search already finds
        // nothing.
        QTest::newRow("no order of the customer")
            << Adjust([](StatisticsFilter &f) { f.customer = QStringLiteral("000077"); }) << noOrder
            << noOrderEnglish;
        QTest::newRow("orders, but none of the article")
            << Adjust([](StatisticsFilter &f) { f.article = QStringLiteral("ZZ"); }) << noResult
            << noResultEnglish;
        // PE28 holds only the header that nothingMatches inserts, which has no lines.
        QTest::newRow("orders without lines")
            << Adjust([](StatisticsFilter &f) { f.season = QStringLiteral("PE28"); }) << noResult
            << noResultEnglish;
    }

    void nothingMatches()
    {
        QFETCH(Adjust, adjust);
        QFETCH(QString, italian);
        QFETCH(QString, english);
        {
            // Writes into the shared fixture once per data row. The header is in season PE28,
            // outside the PE27 filters the other tests use.
            auto db = DbConnection::open(DataFolder(m_dir->path()).ordiniPath());
            QVERIFY_OK(db);
            QVERIFY_OK(
                Sql::exec(db->database(),
                          QStringLiteral("INSERT OR REPLACE INTO ORDNETT (Ditta, "
                                         "NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
                                         "NETT_DATARIFORDINE, InviaAMirvol, FlagParziale) "
                                         "VALUES ('D1', 'C1', 'PE28', '000090', :date, "
                                         "0, 0)"),
                          {{QStringLiteral("date"), StoredDate::DataInNumero(QDate(2027, 2, 1))}}));
        }
        StatisticsFilter filter = allStates();
        adjust(filter);
        // Both kinds must fail with the same message pair for each case.
        for (const StatisticsKind kind : {StatisticsKind::Articles, StatisticsKind::Customers}) {
            auto result = statistics().CalcolaStatistiche(kind, filter);
            QVERIFY(!result);
            QCOMPARE(result.error().italian, italian);
            QCOMPARE(result.error().english, english);
        }
    }

    void checksFilters_data()
    {
        QTest::addColumn<FilterChange>("change");
        QTest::addColumn<QString>("message");
        using Change = std::function<void(StatisticsInput &)>;
        // Adds one data row: a name, a change applied to the valid base input, and the expected
        // Italian message.
        const auto row = [](const char *name, Change change, const char *message) {
            QTest::newRow(name) << change << QString::fromUtf8(message);
        };
        row(
            "season", [](StatisticsInput &i) { i.season = QStringLiteral("  "); },
            "Inserire stagione valida!");
        // A day and month without leading zeros fail the dd/mm/yyyy check.
        row(
            "start date", [](StatisticsInput &i) { i.from = QStringLiteral("1/1/2027"); },
            "Inserire Data inizio periodo valida ! (dd/mm/yyyy)");
        // A day that does not exist in the month is rejected as an invalid end date.
        row(
            "end date", [](StatisticsInput &i) { i.to = QStringLiteral("31/02/2027"); },
            "Inserire Data fine periodo valida! (dd/mm/yyyy)");
        row(
            "no state", [](StatisticsInput &i) { i.sent = false; },
            "Selezionare almeno uno Stato ordine");
        row(
            "no ranking", [](StatisticsInput &i) { i.byQuantity = false; },
            "Selezionare almeno un tipo di Classifica!");
        row(
            "no article filter", [](StatisticsInput &i) { i.allArticles = false; },
            "Selezionare almeno un tipo di filtro Articolo!");
        row(
            "no article",
            [](StatisticsInput &i) {
                i.allArticles = false;
                i.oneArticle = true;
            },
            "Inserire un Articolo valido!");
        row(
            "no colour filter", [](StatisticsInput &i) { i.allColours = false; },
            "Selezionare almeno un tipo di filtro Colore!");
        row(
            "no colour",
            [](StatisticsInput &i) {
                i.allColours = false;
                i.oneColour = true;
                i.colour.clear();
            },
            "Inserire un Colore valido!");
        row(
            "no customer filter", [](StatisticsInput &i) { i.allCustomers = false; },
            "Selezionare almeno un tipo di filtro Cliente!");
        row(
            "no customer",
            [](StatisticsInput &i) {
                i.allCustomers = false;
                i.oneCustomer = true;
                i.customer = QStringLiteral(" ");
            },
            "Inserire un Cliente valido!");
        // The start date, 1 December, falls after the base end date, 30 November.
        row(
            "period backwards", [](StatisticsInput &i) { i.from = QStringLiteral("01/12/2027"); },
            "La data di inizio periodo è successiva alla data di fine periodo!");
        // An empty message means the base input passes every check.
        row(
            "all fine", [](StatisticsInput &) {}, "");
    }

    void checksFilters()
    {
        QFETCH(FilterChange, change);
        QFETCH(QString, message);
        StatisticsInput input;
        // A valid base input. The unchanged fields are assumed to default to the sent state, a
        // quantity ranking and all articles, colours and customers, since each failing row turns
        // one of these off.
        input.season = QStringLiteral("27");
        input.from = QStringLiteral("01/07/2027");
        input.to = QStringLiteral("30/11/2027");
        input.colour = QStringLiteral("12");
        input.customer = QStringLiteral("123");
        change(input);
        auto filter = StatisticsFilters::ControllaFiltri(input);
        // An empty QString stands for success, so the "all fine" row compares against "".
        QCOMPARE(filter ? QString() : filter.error().italian, message);
        if (filter) {
            // On success ControllaFiltri has padded the season in the input itself, from "27" to
            // "0027". The base input yields only the sent state.
            QCOMPARE(input.season, QStringLiteral("0027"));
            QCOMPARE(filter->states, QList<OrderState>{OrderState::Sent});
        }
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        const QStringList period = {"--season",   "PE27", "--from",
                                    "01/01/2027", "--to", "01/03/2027"};
        // Sent orders up to 1 March: C1 13 110 and C2 5 29 over 2 orders. Each average is the
        // row's quantity divided by that count: 13 / 2 = 6.50 and 5 / 2 = 2.50.
        QTest::newRow("customers")
            << QStringList{"--kind", "customers"} + period << 0
            << "posizione,codice,descrizione,quantità media,quantità,valore\r\n"
               "1,C1,,6.50,13,110.00\r\n2,C2,,2.50,5,29.00\r\n";
        // Suspended and to-send give 2 orders. A2 7 140 averages 7 / 2 = 3.50 and A3 12 12
        // averages 6.00. Top 5 keeps both rows.
        QTest::newRow("articles by value, top 5")
            << QStringList{"--kind", "articles", "--rank",   "value",
                           "--top",  "5",        "--states", "suspended,tosend"} +
                   period
            << 0
            << "posizione,codice,descrizione,quantità media,quantità,valore\r\n"
               "1,A2,,3.50,7,140.00\r\n2,A3,,6.00,12,12.00\r\n";
        QTest::newRow("nothing matches")
            << QStringList{"--kind", "customers", "--customer", "77"} + period << 1
            << "Nessun ordine trovato con le condizioni impostate!\n";
        QTest::newRow("check fails")
            << QStringList{"--kind", "customers",  "--season", "PE27",
                           "--from", "31/12/2027", "--to",     "01/01/2027"}
            << 1
            << "La data di inizio periodo è successiva alla data di "
               "fine periodo!\n";
        // Exit status 2 is a usage error: a missing kind or an unknown state name.
        QTest::newRow("no kind") << period << 2 << QString();
        QTest::newRow("unknown state")
            << QStringList{"--kind", "articles", "--states", "lost"} + period << 2 << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // The shared data folder is appended to every argument list, so the command reads the same
        // fixture as statistics().
        QCOMPARE(runStatsCommand(arguments + QStringList{"--data-dir", m_dir->path()}, outStream,
                                 errStream),
                 status);
        outStream.flush();
        errStream.flush();
        // Status 0 is checked against standard output, 1 against the error message, and 2 only for
        // the usage prefix on standard error.
        if (status == 0)
            QCOMPARE(out, output);
        else if (status == 1)
            QCOMPARE(err, output);
        else
            QVERIFY(err.startsWith(QStringLiteral("usage: lorvane stats")));
    }

    // A ranking without its descriptions would look complete: master data that cannot be
    // read stops it, naming the file.
    void unreadableMasterDataStopsTheRanking_data()
    {
        // An empty content removes the master-data file. Non-empty content replaces it with those
        // bytes.
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::addColumn<QString>("statement");  // run on the master data when given
        QTest::newRow("missing") << QByteArray() << QString();
        // 64 bytes of 'x' form a file that cannot be opened as an SQLite database.
        QTest::newRow("no database") << QByteArray(64, 'x') << QString();
        QTest::newRow("without customers") << QByteArray() << "DROP TABLE clienti";
    }

    void unreadableMasterDataStopsTheRanking()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, statement);
        const QTemporaryDir dir;
        const DataFolder folder(dir.path());
        Globali state;
        // A private folder is used because the master data gets removed, overwritten or stripped
        // of a table.
        writeStatisticsFixture(folder, state);
        if (!statement.isEmpty()) {
            auto connection = DbConnection::open(folder.anagraficaPath());
            QVERIFY_OK(connection);
            QVERIFY_OK(Sql::exec(connection->database(), statement));
        } else {
            QVERIFY(QFile::remove(folder.anagraficaPath()));
            if (!content.isEmpty()) {
                QFile broken(folder.anagraficaPath());
                QVERIFY(broken.open(QIODevice::WriteOnly));
                broken.write(content);
            }
        }
        const auto result = SalesStatistics(folder.ordiniPath(), folder.anagraficaPath(), state)
                                .CalcolaStatistiche(StatisticsKind::Customers, allStates());
        QVERIFY(!result);
        // The English message must name the master-data file. QVERIFY2 prints the message when the
        // check fails.
        QVERIFY2(result.error().english.contains(QStringLiteral("Anagrafica.mdb")),
                 qPrintable(result.error().english));
    }

    // A CSV cut short by a full disk is never published, and the file it was to replace
    // stays as it was.
    void fullDiskFailsTheCsvAndKeepsTheFormerFile()
    {
        // The target folder sits inside the shared temporary folder, so it is removed with it.
        const QString full = m_dir->filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        const auto outcome =
            FullDisk::run(full, QStringLiteral("ranking.csv"), 0, QStringLiteral(LORVANE_PROGRAM),
                          {"stats", "--kind", "customers", "--season", "PE27", "--from",
                           "01/01/2027", "--to", "01/03/2027", "--csv",
                           full + QStringLiteral("/ranking.csv"), "--data-dir", m_dir->path()});
        // Mounting a small filesystem can fail on some machines; the test is then skipped instead
        // of failing.
        if (!outcome)
            QSKIP("this machine cannot mount a small filesystem of its own");
        QCOMPARE(outcome->exitCode, 1);
        QVERIFY2(outcome->standardError.contains(QStringLiteral("ranking.csv")),
                 qPrintable(outcome->standardError));
        // Only the former ranking.csv may remain, with its earlier content "kept". Neither a
        // partial CSV nor a leftover temporary file may be there.
        QCOMPARE(outcome->filesLeft, QStringList{"ranking.csv"});
        QCOMPARE(outcome->keptContent, QStringLiteral("kept"));
    }

    void report_data()
    {
        QTest::addColumn<StatisticsKind>("kind");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("texts");
        // Up to 1 March with all states: quantity 20 + 5 + 12 = 37 and value 250 + 29 + 12 = 291.
        // The Italian locale prints the value as "291,00".
        QTest::newRow("customers, italian")
            << StatisticsKind::Customers << false
            << QStringList{"Report Clienti",
                           "Articoli  Top 5",
                           "Ordini  dal 01/01/2027 al 01/03/2027",
                           "Articoli :  Tutti",
                           "N° Ordini  4 ( Inviati  Sospesi  Da Inviare  )",
                           "Clienti :  Tutti",
                           "Codice",
                           "Ragione Sociale",
                           "Media Qta",
                           "Stampa del 14/02/2028",
                           "Totali",
                           "37",
                           "291,00",
                           "Alfa Moda"};
        QTest::newRow("articles, english")
            << StatisticsKind::Articles << true
            << QStringList{"Report Products",
                           "Products  Top 5",
                           "Orders  dal 01/01/2027",
                           "Products :  All",
                           "N° Orders  4 ( Sent Suspended To be sent  )",
                           "Customers :  All",
                           "Product",
                           "Description",
                           "Print of 14/02/2028",
                           "Totali",
                           "Giacca"};
    }

    void report()
    {
        QFETCH(StatisticsKind, kind);
        QFETCH(bool, english);
        QFETCH(QStringList, texts);
        // The report takes its header texts from the raw input, so the same StatisticsInput goes
        // both through ControllaFiltri and to StatisticsReport::build.
        StatisticsInput input;
        input.season = QStringLiteral("PE27");
        input.from = QStringLiteral("01/01/2027");
        input.to = QStringLiteral("01/03/2027");
        input.sent = input.suspended = input.toSend = true;
        input.top = 5;
        auto filter = StatisticsFilters::ControllaFiltri(input);
        QVERIFY(filter);
        auto result = statistics().CalcolaStatistiche(kind, *filter);
        QVERIFY(result);
        // A fixed print date and the Italian locale make the printed date and numbers predictable,
        // even for the English report.
        const ReportLayout layout = ReportLayout::lay(StatisticsReport::build(
            kind, input, *result, english, QDate(2028, 2, 14), QLocale(QLocale::Italian)));
        QFile pdf(m_dir->filePath(QStringLiteral("report.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        QVERIFY(ReportRenderer::writePdf(layout, pdf, QStringLiteral("report")));
        pdf.close();
        QProcess text;
        // Requires pdftotext on the PATH. With "-" it writes the extracted layout text to standard
        // output, which is read below.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf.fileName(), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // poppler squeezes runs of blanks, so the texts are compared squeezed too.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const QString &expected : texts)
            QVERIFY2(printed.contains(expected.simplified()), qPrintable(expected));
    }

    void padsTypedCodes()
    {
        // Blanks are trimmed and a numeric code is padded with zeros to width 6. An empty code
        // stays empty, and a code with letters is left as typed.
        QCOMPARE(StatisticsFilters::padded(QStringLiteral(" 123 "), 6), QStringLiteral("000123"));
        QCOMPARE(StatisticsFilters::padded(QString(), 6), QString());
        QCOMPARE(StatisticsFilters::padded(QStringLiteral("AB1"), 6), QStringLiteral("AB1"));
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSalesStatistics)
#include "tst_salesstatistics.moc"
