/*
 * Tests the check that runs over the working order table Temp_ordnetc before an order is saved,
 * and the repetition of a line into other colours. Each test starts from a new temporary folder
 * built by OrderFixture, writes rows straight into the working table with addLine, then runs
 * OrderCheck through check() and compares its result and the stored columns. The check stops at
 * the first refused line and reports that line's zero-based index with an Italian and an English
 * message; lines before it get their totals and prices rewritten. RipetiColori is called directly
 * with a ColourRepeatModel and a list of colour code and description pairs.
 */
#include "colourrepeat.h"
#include "masterdataqueries.h"
#include "ordercheck.h"
#include "orderfixture.h"

// A working line as the grid stores it.
struct Line {
    // The defaults make a line the check passes against the fixture's master data: article AB12 in
    // colour 000005 with matching descriptions, and size quantities 2 and 3 that add up to the
    // total 5.
    QString article = QStringLiteral("AB12");
    QString colour = QStringLiteral("000005");
    QString articleText = QStringLiteral("Giacca lana");
    QString colourText = QStringLiteral("Rosso");
    // The empty middle entry is an empty size box; addLine writes null for every size past the end
    // of this list, up to 20.
    QStringList sizes = {QStringLiteral("2"), QString(), QStringLiteral("3")};
    // QVariant lets a test store a null total or price, which the check must fill in, as the
    // repair test does.
    QVariant total = QStringLiteral("5");
    QVariant price = 12.5;
};
// Needed so QTest::addColumn<Line> and QFETCH can carry a whole Line through a data table.
Q_DECLARE_METATYPE(Line)

class TestOrderCheck final : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each one gets an empty folder and new
    // queries.
    void init();

    void refusesTheFirstWrongLine_data();
    void refusesTheFirstWrongLine();
    void repairsTotalsAndPricesOfPassingLines();
    void repeatsALineInTickedColours_data();
    void repeatsALineInTickedColours();

private:
    void addLine(const Line &line);
    OrderCheck::Result check();

    // Held by pointer so init can replace it; assigning a new directory destroys the previous one,
    // and QTemporaryDir removes its files on destruction by default.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_ordini;
    // Shared state read by MasterDataQueries and OrderCheck; init sets its codes and price list
    // L1.
    Globali m_state;
    // Rebuilt in init over the new folder's master-data database, after m_state is set up.
    std::unique_ptr<MasterDataQueries> m_queries;
};

void TestOrderCheck::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    OrderFixture::create(*m_folder);
    OrderFixture::setCodes(m_state);
    // The repair test expects prices from this price list, 12.5 for AB12 and later 14.
    m_state.priceList = QStringLiteral("L1");
    const DataFolder folder(m_folder->path());
    m_ordini = folder.ordiniPath();
    m_queries = std::make_unique<MasterDataQueries>(folder.anagraficaPath(), m_state);
}

// Inserts one row with named parameters; all 20 size columns are always written, so a short sizes
// list leaves the later columns null rather than unset.
void TestOrderCheck::addLine(const Line &line)
{
    auto connection = DbConnection::open(m_ordini);
    QVERIFY_OK(connection);
    QVariantMap params = {
        {QStringLiteral("a"), line.article},      {QStringLiteral("c"), line.colour},
        {QStringLiteral("da"), line.articleText}, {QStringLiteral("dc"), line.colourText},
        {QStringLiteral("t"), line.total},        {QStringLiteral("p"), line.price}};
    QStringList sizeNames;
    // Column names and parameters are built in the same order: for the default Line, q1 is "2", q2
    // empty, q3 "3", and QStringList::value gives an empty QString for q4 to q20.
    for (int size = 0; size < 20; ++size) {
        sizeNames << QStringLiteral("NETC_QTATAGLIE%1").arg(size + 1);
        params.insert(QStringLiteral("q%1").arg(size + 1), line.sizes.value(size));
    }
    // The placeholders :q1 to :q20 follow the column list position by position, which is what
    // pairs each size column with its value.
    QStringList sizeValues;
    for (int size = 1; size <= 20; ++size)
        sizeValues << QStringLiteral(":q%1").arg(size);
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("INSERT INTO Temp_ordnetc (NETC_ARTICOLO, NETC_COLORE, "
                                        "DESC_ART, DESC_Col, TOTALEQTA, Prezzo_Uni, ") +
                             sizeNames.join(u", ") +
                             QStringLiteral(") VALUES (:a, :c, :da, :dc, :t, :p, ") +
                             sizeValues.join(u", ") + u')',
                         params));
}

// Runs the check over the working table; an error from the run itself, as opposed to a refused
// line, is logged and turned into an invalid result with line -2, which matches no expected index,
// so the test fails instead of reading an error as a result.
OrderCheck::Result TestOrderCheck::check()
{
    auto result = OrderCheck(m_ordini, *m_queries, m_state).run();
    if (!result) {
        qWarning("%s", qPrintable(result.error()));
        return {false, -2, {}};
    }
    return *result;
}

void TestOrderCheck::refusesTheFirstWrongLine_data()
{
    QTest::addColumn<Line>("wrong");
    QTest::addColumn<QString>("italian");
    QTest::addColumn<QString>("english");

    // Each row starts from a default Line again, so exactly one field differs from a line that
    // passes.
    Line line;
    line.article = QString();
    QTest::newRow("1 no article") << line << "Articolo non corretto"
                                  << "Articolo non corretto";
    line = Line{};
    line.article = QStringLiteral("ZZ99");
    QTest::newRow("2 unknown article") << line << "Articolo ZZ99 non corretto"
                                       << "Product ZZ99 is incorrect";
    line = Line{};
    line.articleText = QStringLiteral("Giacca");
    QTest::newRow("3 article description")
        << line << "Descrizione Articolo AB12 non corretta ( Giacca ) "
        << "Descrizione Articolo AB12 non corretta ( Giacca ) ";
    line = Line{};
    // A colour made only of spaces counts as missing, giving the same message as an empty one.
    line.colour = QStringLiteral("  ");
    QTest::newRow("4 no colour") << line << "Colore non corretto"
                                 << "Invalid Color";
    line = Line{};
    // A colour code the check rejects for AB12, per the expected message, rather than an unknown
    // one.
    line.colour = QStringLiteral("000007");
    QTest::newRow("5 colour of another article")
        << line << "Colore 000007 non corretto per questo articolo AB12 !"
        << "Color 000007 incorrect for this product AB12 !";
    line = Line{};
    line.colourText = QStringLiteral("Rosa");
    QTest::newRow("6 colour description")
        << line << "Descrizione Colore 000005 non corretta ( Rosa )"
        << "Color description000005 is incorrect ( Rosa )";
    line = Line{};
    // None of empty, zero or non-numeric text counts as a quantity, so the line has none at all.
    line.sizes = {QString(), QStringLiteral("0"), QStringLiteral("x")};
    QTest::newRow("7 no quantity")
        << line << "Riga non valida! Inserire almeno una quantità nel dettaglio taglie."
        << "Invalid row! Please insert one quantity for size detail at least.";
}

void TestOrderCheck::refusesTheFirstWrongLine()
{
    QFETCH(Line, wrong);
    QFETCH(QString, italian);
    QFETCH(QString, english);
    // A good line first, the wrong one second, another wrong one after it.
    addLine(Line{});
    // The third line is also wrong; the expected index 1 shows the check stops at the first
    // refused line and never reports a later one.
    addLine(wrong);
    Line later;
    later.article = QString();
    addLine(later);

    const OrderCheck::Result result = check();
    QVERIFY(!result.valid);
    QCOMPARE(result.failingLine, 1);
    QCOMPARE(result.message.italian, italian);
    QCOMPARE(result.message.english, english);
}

void TestOrderCheck::repairsTotalsAndPricesOfPassingLines()
{
    Line stale;
    stale.sizes = {QStringLiteral("5"), QStringLiteral("7")};
    stale.total = QStringLiteral("10"); // the sizes make 12
    stale.price = 9.0;                  // the price list says 12.50
    addLine(stale);
    Line noTotal;
    // Null total and price: the check fills them in, giving 5 from the default sizes 2 and 3, and
    // 12.5 from the price list.
    noTotal.total = QVariant();
    noTotal.price = QVariant();
    addLine(noTotal);
    Line wrong;
    wrong.article = QStringLiteral("ZZ99");
    // The refused line keeps this total, showing nothing at or after the refused line is
    // rewritten.
    wrong.total = QStringLiteral("99");
    addLine(wrong);

    const OrderCheck::Result result = check();
    QVERIFY(!result.valid);
    // Zero-based: the third row, after two that pass.
    QCOMPARE(result.failingLine, 2);
    const QString table = QStringLiteral("Temp_ordnetc");
    // Lines before the refused one are repaired; the refused one is left as it was.
    QCOMPARE(OrderFixture::column(m_ordini, table, QStringLiteral("TOTALEQTA")),
             (QStringList{"12", "5", "99"}));
    // The third 12.5 is the refused line's own default price, not a repair.
    QCOMPARE(OrderFixture::column(m_ordini, table, QStringLiteral("Prezzo_Uni")),
             (QStringList{"12.5", "12.5", "12.5"}));

    // After the price list changes, the check brings the new price in.
    auto connection = DbConnection::open(DataFolder(m_folder->path()).anagraficaPath());
    QVERIFY_OK(connection);
    // Changes the price list in the master-data database, not in the order folder.
    QVERIFY_OK(
        Sql::exec(connection->database(),
                  QStringLiteral("UPDATE Listini SET PrezzoEuro = 14 WHERE Articolo = 'AB12'")));
    auto working = DbConnection::open(m_ordini);
    QVERIFY_OK(working);
    // The refused line is removed so the check runs through; both remaining prices then become 14,
    // showing the price is read again on every run, not only when empty.
    QVERIFY_OK(Sql::exec(working->database(),
                         QStringLiteral("DELETE FROM Temp_ordnetc WHERE NETC_ARTICOLO = 'ZZ99'")));
    QVERIFY(check().valid);
    QCOMPARE(OrderFixture::column(m_ordini, table, QStringLiteral("Prezzo_Uni")),
             (QStringList{"14", "14"}));
}

void TestOrderCheck::repeatsALineInTickedColours_data()
{
    QTest::addColumn<bool>("copyQuantities");
    QTest::newRow("copying the quantities") << true;
    QTest::newRow("without the quantities") << false;
}

void TestOrderCheck::repeatsALineInTickedColours()
{
    QFETCH(bool, copyQuantities);
    addLine(Line{});
    ColourRepeatModel model;
    model.article = QStringLiteral("AB12");
    model.colour = QStringLiteral("000005");
    model.articleDescription = QStringLiteral("Giacca lana");
    model.price = 12.5;
    model.total = QStringLiteral("5");
    // The first and the last of the 20 size slots, so a copy that dropped either end would show.
    model.sizes[0] = QStringLiteral("2");
    model.sizes[19] = QStringLiteral("3");

    // No colour ticked: nothing happens.
    QCOMPARE(RipetiColori(m_ordini, model, {}, copyQuantities, QDate(2024, 3, 31)), 0);
    QCOMPARE(OrderFixture::count(m_ordini, QStringLiteral("Temp_ordnetc")), 1);

    // Codes and descriptions with surrounding spaces; the expected columns below show they are
    // stored trimmed.
    const auto added = RipetiColori(m_ordini, model,
                                    {{QStringLiteral(" 000012 "), QStringLiteral("Blu ")},
                                     {QStringLiteral("000099"), QStringLiteral("Viola")}},
                                    copyQuantities, QDate(2024, 3, 31));
    // One added line per ticked colour.
    QCOMPARE(added, 2);
    const QString table = QStringLiteral("Temp_ordnetc");
    const auto field = [&](const char *name) {
        // Drops the first value, the line added at the start, so only the repeated lines are
        // compared.
        return OrderFixture::column(m_ordini, table, QString::fromLatin1(name)).mid(1);
    };
    QCOMPARE(field("NETC_ARTICOLO"), (QStringList{"AB12", "AB12"}));
    QCOMPARE(field("NETC_COLORE"), (QStringList{"000012", "000099"}));
    QCOMPARE(field("DESC_Col"), (QStringList{"Blu", "Viola"}));
    QCOMPARE(field("DESC_ART"), (QStringList{"Giacca lana", "Giacca lana"}));
    QCOMPARE(field("Prezzo_Uni"), (QStringList{"12.5", "12.5"}));
    QCOMPARE(field("NETC_DATACONSEGNA"), (QStringList{"00081905", "00081905"}));
    // Without copying, the size boxes stay empty and the total is written as "0".
    const QString first = copyQuantities ? QStringLiteral("2") : QString();
    const QString last = copyQuantities ? QStringLiteral("3") : QString();
    QCOMPARE(field("NETC_QTATAGLIE1"), (QStringList{first, first}));
    QCOMPARE(field("NETC_QTATAGLIE20"), (QStringList{last, last}));
    QCOMPARE(field("TOTALEQTA"),
             copyQuantities ? (QStringList{"5", "5"}) : (QStringList{"0", "0"}));

    // Repeated lines without quantities cannot be saved as they are.
    if (!copyQuantities) {
        auto connection = DbConnection::open(m_ordini);
        QVERIFY_OK(connection);
        // With the original line first and passing, the repeat without quantities at index 1 is
        // refused.
        QVERIFY_OK(
            Sql::exec(connection->database(),
                      QStringLiteral("DELETE FROM Temp_ordnetc WHERE NETC_COLORE = '000099'")));
        const OrderCheck::Result result = check();
        QVERIFY(!result.valid);
        QCOMPARE(result.failingLine, 1);
    }
}

// Creates the application object and runs every private slot; the .moc include below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOrderCheck)
#include "tst_ordercheck.moc"
