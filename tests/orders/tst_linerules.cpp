/*
 * Tests LineRules directly over a WorkingLinesModel and MasterDataQueries built on a fresh fixture
 * folder, with no window. init creates the fixture in a temporary directory, sets the codes, price
 * list L1 and language IN, then builds the model, the queries and the rules in that order, since
 * the rules hold references to the other three and to the state and messages. addLine types cells
 * straight into the model; each test then calls the rule that leaving a cell or a command key
 * would run, and checks the cells and the recorded messages.
 */
#include "linerules.h"
#include "orderfixture.h"
#include "workinglinesmodel.h"

using Col = WorkingLinesModel::Column;

// The line rules over the lines model and the master data, without a window.
class TestLineRules final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leavingTheArticleCell_data();
    void leavingTheArticleCell();
    void leavingTheColourCell_data();
    void leavingTheColourCell();
    void commandsWorkOnTheLastLinesOnly();

private:
    // Adds a line on the new-row line with these cells.
    void addLine(const QString &article, const QString &colour, const QString &firstSize,
                 std::optional<double> price);

    // The fixture's database files live here, so it is reset last in cleanup, after everything
    // that uses them.
    std::unique_ptr<QTemporaryDir> m_dir;
    Globali m_state;
    RecordingMessages m_messages;
    std::unique_ptr<WorkingLinesModel> m_lines;
    std::unique_ptr<MasterDataQueries> m_queries;
    std::unique_ptr<LineRules> m_rules;
};

void TestLineRules::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    OrderFixture::create(*m_dir);
    OrderFixture::setCodes(m_state);
    m_state.priceList = QStringLiteral("L1");
    m_state.language = QStringLiteral("IN");
    m_messages.setLanguage(m_state.language);
    m_messages.clear();
    const DataFolder folder(m_dir->path());
    m_lines = std::make_unique<WorkingLinesModel>(folder.ordiniPath());
    m_lines->showWorkingTable(true);
    m_queries = std::make_unique<MasterDataQueries>(folder.anagraficaPath(), m_state);
    m_rules = std::make_unique<LineRules>(*m_lines, *m_queries, m_state, m_messages);
}

void TestLineRules::cleanup()
{
    // Torn down in reverse order of creation so that nothing outlives what it refers to.
    m_rules.reset();
    m_queries.reset();
    m_lines.reset();
    m_dir.reset();
}

void TestLineRules::addLine(const QString &article, const QString &colour, const QString &firstSize,
                            std::optional<double> price)
{
    // Writing the article on the new-row line creates the line, so the later cells go to that same
    // row.
    const int row = m_lines->lineCount();
    QVERIFY(m_lines->setText(row, Col::Articolo, article));
    QVERIFY(m_lines->setText(row, Col::Colore, colour));
    QVERIFY(m_lines->setText(row, Col::FirstSize, firstSize));
    // A QVERIFY failure here only returns from this helper; the calling test goes on and fails at
    // its own checks.
    if (price)
        QVERIFY(m_lines->setPrice(row, *price));
}

void TestLineRules::leavingTheArticleCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("messages");
    // Leading blanks are dropped and the code upper-cased; EF56 is known but missing from L1, so
    // its price is 0 with no message; an unknown article empties the cells and is reported.
    QTest::newRow("known, lower case") << " ab12"
                                       << "AB12"
                                       << "Giacca lana"
                                       << "12.5" << QStringList();
    QTest::newRow("not in the price list") << "EF56"
                                           << "EF56"
                                           << "Camicia"
                                           << "0" << QStringList();
    QTest::newRow("unknown") << "qq"
                             << ""
                             << ""
                             << ""
                             << QStringList{"Product  QQ not matching! Please look for the "
                                            "product by using F10 function"};
}

void TestLineRules::leavingTheArticleCell()
{
    QFETCH(QString, typed);
    addLine(typed, QStringLiteral("000005"), QString(), std::nullopt);
    m_rules->articleLeft(0);
    QTEST(m_lines->text(0, Col::Articolo), "article");
    QTEST(m_lines->text(0, Col::DescArt), "description");
    QTEST(m_lines->text(0, Col::PrezzoUni), "price");
    QTEST(m_messages.texts(), "messages");
}

void TestLineRules::leavingTheColourCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("description");
    // Numeric colours are padded to six digits even when refused; a non-numeric one is only
    // upper-cased.
    QTest::newRow("padded to six digits") << "5" << true << "000005"
                                          << "Rosso";
    QTest::newRow("another of the article's") << "000012" << true << "000012"
                                              << "Blu";
    QTest::newRow("not the article's") << "7" << false << "000007"
                                       << "";
    QTest::newRow("no number stays as typed") << "ab" << false << "AB"
                                              << "";
}

void TestLineRules::leavingTheColourCell()
{
    QFETCH(QString, typed);
    addLine(QStringLiteral("AB12"), typed, QString(), std::nullopt);
    QTEST(m_rules->colourLeft(0), "accepted");
    QTEST(m_lines->text(0, Col::Colore), "colour");
    QTEST(m_lines->text(0, Col::DescCol), "description");
    // A colour that is not the article's keeps the cursor, without a message.
    QVERIFY(m_messages.shown().isEmpty());
}

void TestLineRules::commandsWorkOnTheLastLinesOnly()
{
    addLine(QStringLiteral("AB12"), QStringLiteral("000005"), QStringLiteral("2"), 12.5);
    addLine(QStringLiteral("CD34"), QStringLiteral("000005"), QStringLiteral("1"), 20.0);
    // The third line has no price, which makes it incomplete as a reference.
    addLine(QStringLiteral("AB12"), QStringLiteral("000012"), QStringLiteral("3"), std::nullopt);
    const int displayed = m_lines->rowCount(); // three lines and the new-row line

    // Older lines are refused; so is a line without a price as the model of a copy.
    QVERIFY(!m_rules->copyFromAbove(1, displayed));
    QVERIFY(!m_rules->duplicate(1, displayed));
    QVERIFY(!m_rules->duplicate(2, displayed));
    QVERIFY(!m_rules->repeatApplies(2, displayed));
    QCOMPARE(m_messages.texts(),
             (QStringList{"The requested function is available for the last row only!",
                          "Funzione valida solo per l'ultima riga inserita !",
                          "Row reference data are not complete!",
                          "Funzione valida solo per l'ultima riga!"}));
    QCOMPARE(m_lines->lineCount(), 3);

    // F2 on the new-row line takes the article of the line above, then its colour.
    m_messages.clear();
    QVERIFY(m_lines->setPrice(2, 12.5));
    QCOMPARE(m_rules->copyFromAbove(3, displayed), LineRules::CopyStep::Article);
    QCOMPARE(m_lines->lineCount(), 4);
    QCOMPARE(m_rules->copyFromAbove(3, displayed + 1), LineRules::CopyStep::Colour);
    QCOMPARE(m_rules->copyFromAbove(3, displayed + 1), LineRules::CopyStep::Quantities);
    QCOMPARE(m_lines->line(3).sizes[0], QStringLiteral("3"));
    QVERIFY(m_messages.shown().isEmpty());
}

QTEST_MAIN(TestLineRules)
#include "tst_linerules.moc"
