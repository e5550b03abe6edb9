#include "dbconnection.h"
#include "ordernumbering.h"
#include "orderschema.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QTemporaryDir>
#include <QTest>

using OrderNumbering::Mode;

class TestOrderNumbering final : public QObject {
    Q_OBJECT

private slots:
    void proposal_data();
    void proposal();
    void readsHighestStoredNumber_data();
    void readsHighestStoredNumber();
    void missingOrderDatabaseIsAnError();
};

void TestOrderNumbering::proposal_data()
{
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<QString>("maxStored");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("firstNumberAfter");

    QTest::newRow("first order, no setting")
        << false << QString() << QString() << QStringLiteral("000001") << QStringLiteral("1");
    QTest::newRow("first duplicate, no setting") << true << QString() << QStringLiteral(" ")
                                                 << QStringLiteral("000001") << QStringLiteral("1");
    QTest::newRow("first order takes the setting")
        << false << QString() << QStringLiteral("100") << QStringLiteral("000100")
        << QStringLiteral("100");
    QTest::newRow("setting above the maximum wins")
        << false << QStringLiteral("000041") << QStringLiteral("100") << QStringLiteral("000100")
        << QStringLiteral("100");
    QTest::newRow("duplicate ignores the setting")
        << true << QStringLiteral("000041") << QStringLiteral("100") << QStringLiteral("000042")
        << QStringLiteral("100");
    QTest::newRow("setting equal to the next number")
        << false << QStringLiteral("000041") << QStringLiteral("42") << QStringLiteral("000042")
        << QStringLiteral("42");
    QTest::newRow("setting below the maximum")
        << false << QStringLiteral("000041") << QStringLiteral("7") << QStringLiteral("000042")
        << QStringLiteral("7");
    QTest::newRow("empty setting once orders exist")
        << false << QStringLiteral("000041") << QString() << QStringLiteral("000042") << QString();
    QTest::newRow("setting that is not a number")
        << false << QStringLiteral("000041") << QStringLiteral("abc") << QStringLiteral("000042")
        << QStringLiteral("abc");
    // A setting that is not a number, or is below zero, counts as 0: the proposal keeps six
    // digits and no sign.
    QTest::newRow("first order, setting not a number")
        << false << QString() << QStringLiteral("abc") << QStringLiteral("000000")
        << QStringLiteral("abc");
    QTest::newRow("first order, negative setting")
        << false << QString() << QStringLiteral("-5") << QStringLiteral("000000")
        << QStringLiteral("-5");
    QTest::newRow("past 000099") << false << QStringLiteral("000099") << QStringLiteral("1")
                                 << QStringLiteral("000100") << QStringLiteral("1");
}

void TestOrderNumbering::proposal()
{
    QFETCH(bool, duplicate);
    QFETCH(QString, maxStored);
    QFETCH(QString, firstNumber);
    QFETCH(QString, number);
    QFETCH(QString, firstNumberAfter);
    const auto proposal = OrderNumbering::propose(duplicate ? Mode::Duplicate : Mode::NewOrder,
                                                  maxStored, firstNumber);
    QCOMPARE(proposal.number, number);
    QCOMPARE(proposal.firstOrderNumber, firstNumberAfter);
}

void TestOrderNumbering::readsHighestStoredNumber_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("number");

    const QStringList some = {QStringLiteral("000009"), QStringLiteral("000041"),
                              QStringLiteral("000010")};
    QTest::newRow("no orders") << QStringList() << false << QString() << QStringLiteral("000001");
    QTest::newRow("new order") << some << false << QStringLiteral("100")
                               << QStringLiteral("000100");
    QTest::newRow("duplicate") << some << true << QStringLiteral("100") << QStringLiteral("000042");
    QTest::newRow("highest is not the last written")
        << some << false << QStringLiteral("1") << QStringLiteral("000042");
}

void TestOrderNumbering::readsHighestStoredNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, duplicate);
    QFETCH(QString, firstNumber);
    QFETCH(QString, number);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ordini.mdb"));
    {
        auto db = DbConnection::create(path);
        QVERIFY_OK(db);
        QVERIFY_OK(createTables(db->database(), OrderSchema::all()));
        for (const QString &order : stored)
            QVERIFY_OK(Sql::exec(db->database(),
                                 QStringLiteral("INSERT INTO ORDNETT (NETT_RIFORDINE) VALUES (:n)"),
                                 {{QStringLiteral("n"), order}}));
    }
    auto proposal = OrderNumbering::NuovoNumeroOrdine(
        path, duplicate ? Mode::Duplicate : Mode::NewOrder, firstNumber);
    QVERIFY_OK(proposal);
    QCOMPARE(proposal->number, number);
}

void TestOrderNumbering::missingOrderDatabaseIsAnError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ordini.mdb"));
    QVERIFY(!OrderNumbering::NuovoNumeroOrdine(path, Mode::NewOrder, QString()).has_value());
    QVERIFY2(!QFile::exists(path), "the lookup must not create an empty order database");
}

QTEST_GUILESS_MAIN(TestOrderNumbering)
#include "tst_ordernumbering.moc"
