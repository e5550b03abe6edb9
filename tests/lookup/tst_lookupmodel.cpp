/*
 * Builds a ten-row table once in a temporary database file, with the name of row 4 left NULL, and
 * hands LookupModel queries over the first N rows. The model is built with a batch size of 3:
 * setQuery reads the first batch, and canFetchMore/fetchMore read the rest. The tests check batch
 * counts and row contents under QAbstractItemModelTester, the header colours of the current
 * column, and the background of the row whose code is marked.
 */
#include "dbconnection.h"
#include "lookupmodel.h"
#include "sql.h"
#include "sqltestutil.h"
#include "wincolor.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The list model reads its rows in batches as the view asks for more, and carries the
// header highlight and the row marking.
class TestLookupModel final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsInBatchesUntilTheEnd_data();
    void readsInBatchesUntilTheEnd();
    void headerHighlightFollowsTheCurrentColumn();
    void marksTheRowOfTheHighlightCode();

private:
    QSqlQuery firstRows(int count);

    QTemporaryDir m_dir;
    // Optional because the connection only exists once initTestCase has created the file.
    std::optional<DbConnection> m_db;
};

void TestLookupModel::initTestCase()
{
    auto db = DbConnection::create(m_dir.filePath(QStringLiteral("rows.db")));
    QVERIFY_OK(db);
    m_db.emplace(std::move(*db));
    QVERIFY_OK(
        Sql::exec(m_db->database(), QStringLiteral("CREATE TABLE t (code TEXT, name TEXT)")));
    // Rows are inserted in order, so rowid i holds code Ci, and row 4 gets a null QVariant as its
    // name.
    for (int i = 1; i <= 10; ++i)
        QVERIFY_OK(Sql::exec(m_db->database(),
                             QStringLiteral("INSERT INTO t VALUES (:code, :name)"),
                             {{QStringLiteral("code"), QStringLiteral("C%1").arg(i)},
                              {QStringLiteral("name"),
                               i == 4 ? QVariant() : QVariant(QStringLiteral("Name %1").arg(i))}}));
}

// Selecting by rowid returns the first count rows. If the query fails, an empty QSqlQuery is
// returned, and the tests then see no rows.
QSqlQuery TestLookupModel::firstRows(int count)
{
    auto rows = Sql::exec(m_db->database(),
                          QStringLiteral("SELECT code, name FROM t WHERE rowid <= :count"),
                          {{QStringLiteral("count"), count}});
    return rows ? std::move(*rows) : QSqlQuery();
}

void TestLookupModel::readsInBatchesUntilTheEnd_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fetches"); // fetchMore calls until canFetchMore says no

    QTest::newRow("none") << 0 << 0;
    // Two rows fill less than the first batch, so canFetchMore is false at once.
    QTest::newRow("less than a batch") << 2 << 0;
    // After the first 3 rows, two fetches reach 9, and a third fetch finds nothing more, which
    // ends the reading.
    QTest::newRow("whole batches") << 9 << 3;
    // 3 + 3 + 3 + 1 = 10 rows, and the short last batch ends the reading after three fetches.
    QTest::newRow("batches and a rest") << 10 << 3;
}

void TestLookupModel::readsInBatchesUntilTheEnd()
{
    QFETCH(int, rows);
    QFETCH(int, fetches);

    // The argument sets the batch size, as the rowCount check below bears out with min(rows, 3).
    LookupModel model(3);
    model.setHeaders({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    model.setQuery(firstRows(rows));
    QCOMPARE(model.rowCount(), std::min(rows, 3));

    int calls = 0;
    while (model.canFetchMore({})) {
        // Stops an endless canFetchMore from hanging the test.
        QVERIFY(calls < 10);
        model.fetchMore({});
        ++calls;
    }
    QCOMPARE(calls, fetches);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), 2);
    if (rows >= 4) {
        QCOMPARE(model.data(model.index(rows - 1, 0)).toString(), QStringLiteral("C%1").arg(rows));
        // Row index 3 is rowid 4, whose name is NULL.
        QCOMPARE(model.text(3, 1), QString()); // a null shows empty
        QCOMPARE(model.text(2, 1), QStringLiteral("Name 3"));
    }

    // The same again under the tester, which itself fetches whatever the model offers.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setQuery(firstRows(rows));
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), rows);

    // After clear there are no rows and nothing left to fetch.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.canFetchMore({}));
}

void TestLookupModel::headerHighlightFollowsTheCurrentColumn()
{
    LookupModel model;
    model.setHeaders(
        {QStringLiteral("Codice"), QStringLiteral("Ragione Sociale"), QStringLiteral("Indirizzo")});
    QSignalSpy changed(&model, &QAbstractItemModel::headerDataChanged);
    // Moving the current column sends exactly one headerDataChanged.
    model.setCurrentColumn(1);
    QCOMPARE(changed.size(), 1);

    const QColor khaki = colorFromNumber(8433583);
    // Only the current section swaps to a white background with a coloured text. Every other
    // section keeps a khaki background with white text.
    for (int section = 0; section < 3; ++section) {
        const bool current = section == 1;
        QCOMPARE(model.headerData(section, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
                 current ? QColor(Qt::white) : khaki);
        QCOMPARE(model.headerData(section, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 current ? colorFromNumber(5209469) : QColor(Qt::white));
    }
    model.setCurrentColumn(3); // beyond the last column: nothing moves
    QCOMPARE(model.currentColumn(), 1);
}

void TestLookupModel::marksTheRowOfTheHighlightCode()
{
    LookupModel model;
    model.setHeaders({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    model.setQuery(firstRows(3));
    // " c2 " marks row C2, so the code is matched ignoring surrounding blanks and case, and both
    // cells of the row get the colour.
    model.setMarkedCode(QStringLiteral(" c2 "));
    QCOMPARE(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(),
             QColor(216, 179, 179));
    QCOMPARE(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(),
             QColor(216, 179, 179));
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    // An empty code removes the marking.
    model.setMarkedCode(QString());
    QVERIFY(!model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
}

QTEST_GUILESS_MAIN(TestLookupModel)
#include "tst_lookupmodel.moc"
