/*
 * Tests WorkingLinesModel against a new order database in a temporary folder for each test. A test
 * seeds Temp_ordnetc or ORDNETC directly through a DbConnection, builds the model on the database
 * path, and picks a view with showWorkingTable or showStoredOrder. It then checks both what the
 * model shows and what the table holds, read back through OrderFixture. In the working view the
 * model ends with an extra new-row line that is not a stored row, so rowCount counts it and
 * lineCount does not. Several tests attach QAbstractItemModelTester, which fails the test on any
 * inconsistent change signal the model emits.
 */
#include "orderfixture.h"
#include "workinglinesmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using Col = WorkingLinesModel::Column;

class TestWorkingLinesModel final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void passesTheModelTester();
    void typingOnTheNewRowLineAddsARow();
    void rowOrderIsNumberedRowsThenTypedRows();
    void appendAndRemoveLines();
    void removeAnySelection_data();
    void removeAnySelection();
    void storedOrderIsReadOnly();
    void aRefusedWriteIsReported();

private:
    // A new temporary directory for every test, so each test starts from an empty prepared data
    // folder; assigning a new one in init drops the previous directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the orders database that DataFolder reports for the folder; every model and every
    // direct connection in a test opens this same file.
    QString m_path;
    void insertWorkingRow(const QString &number, const QString &article);
};

// QtTest calls init before each test function, so no rows carry over between tests.
void TestWorkingLinesModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY_OK(DataFolder(m_dir->path()).prepare());
    m_path = DataFolder(m_dir->path()).ordiniPath();
}

// Writes one row straight into the working table without the model. A null number binds SQL NULL,
// while an empty string binds empty text, so tests can seed both kinds of unnumbered row as well
// as numbered ones.
void TestWorkingLinesModel::insertWorkingRow(const QString &number, const QString &article)
{
    auto connection = DbConnection::open(m_path);
    QVERIFY_OK(connection);
    QVERIFY_OK(
        Sql::exec(connection->database(),
                  QStringLiteral("INSERT INTO Temp_ordnetc (NETC_PROGRESSIVO, NETC_ARTICOLO) "
                                 "VALUES (:n, :a)"),
                  {{QStringLiteral("n"), number.isNull() ? QVariant() : QVariant(number)},
                   {QStringLiteral("a"), article}}));
}

// Runs seeding, editing, appending, removing, refreshing and switching to a stored order while the
// tester watches every signal.
void TestWorkingLinesModel::passesTheModelTester()
{
    insertWorkingRow(QStringLiteral("0001"), QStringLiteral("AB12"));
    WorkingLinesModel model(m_path);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.showWorkingTable(true);
    // With one seeded row, row 1 is the new-row line, so this write turns it into a real row and a
    // new new-row line appears at row 2.
    QVERIFY(model.setData(model.index(1, Col::Articolo), QStringLiteral("CD34")));
    QVERIFY(model.setData(model.index(1, Col::FirstSize + 3), QStringLiteral("7")));
    // Appends a copy of the first line, giving three real rows before the removal below.
    QVERIFY(model.appendLine(model.line(0)));
    QVERIFY(model.removeLines({0, 2}));
    model.refresh();
    model.showStoredOrder(QStringLiteral("1"));
}

// Checks that the first non-empty text on the new-row line creates a table row, and that later
// cells go into that same row.
void TestWorkingLinesModel::typingOnTheNewRowLineAddsARow()
{
    WorkingLinesModel model(m_path);
    model.showWorkingTable(true);
    QCOMPARE(model.rowCount(), 1); // the new-row line alone
    QVERIFY(model.isNewRowLine(0));
    // Nothing typed adds nothing.
    QVERIFY(model.setText(0, Col::Articolo, QString()));
    QCOMPARE(OrderFixture::count(m_path, QStringLiteral("Temp_ordnetc")), 0);

    // The write that creates the row; rowCount goes from 1 to 2 here, and the next writes to row 0
    // update the new row.
    QVERIFY(model.setText(0, Col::Articolo, QStringLiteral("AB12")));
    QVERIFY(model.setText(0, Col::Colore, QStringLiteral("000005")));
    // FirstSize + 19 is the twentieth size column, which the check below reads from
    // NETC_QTATAGLIE20.
    QVERIFY(model.setText(0, Col::FirstSize + 19, QStringLiteral("3")));
    // The price is stored as 12.5 in Prezzo_Uni, but the grid formats it with two decimals, as
    // "12.50".
    QVERIFY(model.setPrice(0, 12.5));
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.isNewRowLine(1));

    const QString table = QStringLiteral("Temp_ordnetc");
    QCOMPARE(OrderFixture::column(m_path, table, QStringLiteral("NETC_ARTICOLO")),
             QStringList{QStringLiteral("AB12")});
    QCOMPARE(OrderFixture::column(m_path, table, QStringLiteral("NETC_COLORE")),
             QStringList{QStringLiteral("000005")});
    QCOMPARE(OrderFixture::column(m_path, table, QStringLiteral("NETC_QTATAGLIE20")),
             QStringList{QStringLiteral("3")});
    QCOMPARE(OrderFixture::column(m_path, table, QStringLiteral("Prezzo_Uni")),
             QStringList{QStringLiteral("12.5")});
    QCOMPARE(model.data(model.index(0, Col::PrezzoUni)).toString(), QStringLiteral("12.50"));
    // A typed row has no number and no header copy until the order is saved.
    QCOMPARE(OrderFixture::column(m_path, table, QStringLiteral("NETC_PROGRESSIVO")),
             QStringList{QStringLiteral("<null>")});
    QCOMPARE(OrderFixture::column(m_path, table, QStringLiteral("NETT_RIFORDINE")),
             QStringList{QStringLiteral("<null>")});
}

// Seeds typed and numbered rows interleaved. The model must list the numbered rows by number first
// (0001 before 0002 although inserted later), then the unnumbered ones in insertion order. A null
// number and an empty one both count as unnumbered.
void TestWorkingLinesModel::rowOrderIsNumberedRowsThenTypedRows()
{
    insertWorkingRow(QString(), QStringLiteral("TYPED1"));
    insertWorkingRow(QStringLiteral("0002"), QStringLiteral("STORED2"));
    insertWorkingRow(QStringLiteral(""), QStringLiteral("TYPED2"));
    insertWorkingRow(QStringLiteral("0001"), QStringLiteral("STORED1"));
    WorkingLinesModel model(m_path);
    model.showWorkingTable(true);
    QStringList shown;
    for (int row = 0; row < model.lineCount(); ++row)
        shown << model.text(row, Col::Articolo);
    QCOMPARE(shown, (QStringList{"STORED1", "STORED2", "TYPED1", "TYPED2"}));
    // The save reads the table in the same order.
    QCOMPARE(OrderFixture::column(m_path, QStringLiteral("Temp_ordnetc"),
                                  QStringLiteral("NETC_ARTICOLO")),
             shown);
}

void TestWorkingLinesModel::appendAndRemoveLines()
{
    WorkingLinesModel model(m_path);
    model.showWorkingTable(true);
    OrderLine line;
    line.article = QStringLiteral("AB12");
    line.colour = QStringLiteral("000005");
    // Sizes hold 1 to 20, so NETC_QTATAGLIE20 reads "20" and the total 210 is 1 + 2 + … + 20.
    for (int size = 0; size < 20; ++size)
        line.sizes[size] = QString::number(size + 1);
    line.total = QStringLiteral("210");
    line.unitPrice = 12.5;
    line.articleDescription = QStringLiteral("Giacca lana");
    line.colourDescription = QStringLiteral("Rosso");
    QVERIFY(model.appendLine(line));
    QVERIFY(model.appendLine(line));
    QCOMPARE(model.lineCount(), 2);
    // Two appended lines occupy rows 0 and 1, so the new-row line moves to row 2.
    QVERIFY(model.isNewRowLine(2));
    QCOMPARE(OrderFixture::column(m_path, QStringLiteral("Temp_ordnetc"),
                                  QStringLiteral("NETC_QTATAGLIE20")),
             (QStringList{"20", "20"}));
    // The appended unit price lands in NETC_PREZZO, while a price typed with setPrice went to
    // Prezzo_Uni in the earlier test.
    QCOMPARE(
        OrderFixture::column(m_path, QStringLiteral("Temp_ordnetc"), QStringLiteral("NETC_PREZZO")),
        (QStringList{"12.5", "12.5"}));

    QVERIFY(model.removeLines({0, 2})); // the new-row line is not a row
    QCOMPARE(model.lineCount(), 1);
    QCOMPARE(OrderFixture::count(m_path, QStringLiteral("Temp_ordnetc")), 1);
}

// Each row runs on four seeded lines A to D, with the new-row line at index 4. The expected kept
// lines show that duplicates count once, and that out-of-range indexes and the new-row line are
// ignored without making the call fail.
void TestWorkingLinesModel::removeAnySelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("removedByView"); // a line a view removes when told of the first
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("first") << QList<int>{0} << -1 << QStringList{"B", "C", "D"};
    QTest::newRow("last") << QList<int>{3} << -1 << QStringList{"A", "B", "C"};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3} << -1 << QStringList{};
    QTest::newRow("all and the new-row line") << QList<int>{4, 0, 1, 2, 3} << -1 << QStringList{};
    QTest::newRow("the new-row line alone")
        << QList<int>{4} << -1 << QStringList{"A", "B", "C", "D"};
    QTest::newRow("twice the same") << QList<int>{1, 1} << -1 << QStringList{"A", "C", "D"};
    QTest::newRow("out of range") << QList<int>{-1, 9} << -1 << QStringList{"A", "B", "C", "D"};
    // Selecting B and D while the first rowsRemoved handler removes A must still end with only C,
    // so the selection follows the lines, not their old indexes.
    QTest::newRow("a view removes a line above") << QList<int>{1, 3} << 0 << QStringList{"C"};
    // Here the first removal takes B, so index 2 then names D. The handler removes D, and the
    // pending removal of D must not take C: A and C remain.
    QTest::newRow("a view removes a selected line")
        << QList<int>{1, 3} << 2 << QStringList{"A", "C"};
}

void TestWorkingLinesModel::removeAnySelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, removedByView);
    QFETCH(QStringList, kept);
    for (const char *article : {"A", "B", "C", "D"})
        insertWorkingRow(QString(), QString::fromLatin1(article));
    WorkingLinesModel model(m_path);
    model.showWorkingTable(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The handler disconnects itself before calling removeLines, so the removal it makes does not
    // trigger it again. The shared_ptr keeps the connection handle alive inside the lambda.
    if (removedByView >= 0) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(&model, &QAbstractItemModel::rowsRemoved, &model, [&, once] {
            disconnect(*once);
            QVERIFY(model.removeLines({removedByView}));
        });
    }

    QVERIFY(model.removeLines(selected));
    QStringList shown;
    for (int row = 0; row < model.lineCount(); ++row)
        shown << model.text(row, Col::Articolo);
    QCOMPARE(shown, kept);
    QCOMPARE(OrderFixture::column(m_path, QStringLiteral("Temp_ordnetc"),
                                  QStringLiteral("NETC_ARTICOLO")),
             kept);
    // Whatever was removed, the new-row line follows the kept lines directly.
    QVERIFY(model.isNewRowLine(kept.size()));
}

// Checks that a stored order is shown without a new-row line and refuses any edit or append.
void TestWorkingLinesModel::storedOrderIsReadOnly()
{
    auto connection = DbConnection::open(m_path);
    QVERIFY_OK(connection);
    // The rows go into ORDNETC under '000007' in reverse number order. Asking for order "7" finds
    // them, and row 0 shows the lowest number.
    for (const char *number : {"0002", "0001"})
        QVERIFY_OK(Sql::exec(
            connection->database(),
            QStringLiteral("INSERT INTO ORDNETC (NETT_RIFORDINE, NETC_PROGRESSIVO, "
                           "NETC_ARTICOLO) VALUES ('000007', :n, :a)"),
            {{QStringLiteral("n"), QString::fromLatin1(number)},
             {QStringLiteral("a"), QString(QStringLiteral("ART") + QString::fromLatin1(number))}}));
    WorkingLinesModel model(m_path);
    model.showStoredOrder(QStringLiteral("7"));
    QCOMPARE(model.rowCount(), 2); // no new-row line
    QCOMPARE(model.text(0, Col::Articolo), QStringLiteral("ART0001"));
    QVERIFY(!(model.flags(model.index(0, Col::Articolo)) & Qt::ItemIsEditable));
    QVERIFY(!model.setText(0, Col::Articolo, QStringLiteral("X")));
    QVERIFY(!model.appendLine(OrderLine{}));
    QCOMPARE(model.text(0, Col::Articolo), QStringLiteral("ART0001"));
}

// Makes a write fail after a successful one by dropping the table underneath the model.
void TestWorkingLinesModel::aRefusedWriteIsReported()
{
    WorkingLinesModel model(m_path);
    model.showWorkingTable(true);
    QVERIFY(model.setText(0, Col::Articolo, QStringLiteral("AB12")));
    auto connection = DbConnection::open(m_path);
    QVERIFY_OK(connection);
    QVERIFY_OK(Sql::exec(connection->database(), QStringLiteral("DROP TABLE Temp_ordnetc")));
    // The spy must exist before the failing write to catch its one databaseError emission.
    QSignalSpy errors(&model, &WorkingLinesModel::databaseError);
    QVERIFY(!model.setText(0, Col::Colore, QStringLiteral("000005")));
    QCOMPARE(errors.size(), 1);
    // The grid keeps showing what is stored, not what was refused.
    QCOMPARE(model.text(0, Col::Colore), QString());
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestWorkingLinesModel)
#include "tst_workinglinesmodel.moc"
