/*
 * Tests order-number proposals in two layers. OrderNumbering::propose is a pure function: it takes
 * the mode, the highest stored number and the first-number setting as text, and returns a
 * six-digit number plus the setting to keep. NuovoNumeroOrdine reads the highest number from an
 * order database file, proposes from it and writes the setting back. The proposal cases pin the
 * arithmetic. readsHighestStoredNumber builds a real database in a temporary folder, with a
 * settaggi row and ORDNETT rows, and checks both the number and what SettingsStore reads back. The
 * last case checks that a missing file is an error and is not created.
 */
#include "dbconnection.h"
#include "ordernumbering.h"
#include "orderrules.h"
#include "orderschema.h"
#include "settingsstore.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QTemporaryDir>
#include <QTest>

using OrderNumbering::Mode;
using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test. A slot named X_data supplies rows that QFETCH reads in
// X, so each pair must keep the same column names and types, in the same order.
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
    // duplicate picks Mode::Duplicate over Mode::NewOrder. maxStored is the highest stored number,
    // null when there are no orders. firstNumber is the setting as typed. number is the expected
    // proposal. firstNumberAfter is the expected setting to store.
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<QString>("maxStored");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("firstNumberAfter");

    // With no orders and no setting, numbering starts at 000001, and the setting becomes "1" so
    // the next lookup has a value to read.
    QTest::newRow("first order, no setting")
        << false << QString() << QString() << QStringLiteral("000001") << QStringLiteral("1");
    // A setting holding only a blank behaves as no setting at all.
    QTest::newRow("first duplicate, no setting") << true << QString() << QStringLiteral(" ")
                                                 << QStringLiteral("000001") << QStringLiteral("1");
    QTest::newRow("first order takes the setting")
        << false << QString() << QStringLiteral("100") << QStringLiteral("000100")
        << QStringLiteral("100");
    // With 000041 stored and a setting of 100, a new order takes the larger of 42 and 100, padded
    // to 000100.
    QTest::newRow("setting above the maximum wins")
        << false << QStringLiteral("000041") << QStringLiteral("100") << QStringLiteral("000100")
        << QStringLiteral("100");
    // A duplicate takes the highest stored number plus one, here 000042, but still hands the
    // setting on unchanged.
    QTest::newRow("duplicate ignores the setting")
        << true << QStringLiteral("000041") << QStringLiteral("100") << QStringLiteral("000042")
        << QStringLiteral("100");
    // When the setting equals highest plus one, both give 42, and the setting is kept in the short
    // form it was typed in.
    QTest::newRow("setting equal to the next number")
        << false << QStringLiteral("000041") << QStringLiteral("42") << QStringLiteral("000042")
        << QStringLiteral("42");
    // A setting of 7 is below the next number 42. The next number wins, and "7" is kept as typed
    // rather than raised.
    QTest::newRow("setting below the maximum")
        << false << QStringLiteral("000041") << QStringLiteral("7") << QStringLiteral("000042")
        << QStringLiteral("7");
    // Once orders exist, an empty setting stays empty: only a first order fills it in.
    QTest::newRow("empty setting once orders exist")
        << false << QStringLiteral("000041") << QString() << QStringLiteral("000042") << QString();
    // Text that is not a number does not stop numbering. The proposal follows the stored maximum
    // and keeps "abc" as the setting.
    QTest::newRow("setting that is not a number")
        << false << QStringLiteral("000041") << QStringLiteral("abc") << QStringLiteral("000042")
        << QStringLiteral("abc");
    // A setting that is not a number, or is below 1, counts as 1: the proposal keeps six
    // digits and no sign, and 000000 is no order number.
    QTest::newRow("first order, setting not a number")
        << false << QString() << QStringLiteral("abc") << QStringLiteral("000001")
        << QStringLiteral("abc");
    // A negative setting with no orders still gives 000001, and "-5" is kept as the setting text.
    QTest::newRow("first order, negative setting")
        << false << QString() << QStringLiteral("-5") << QStringLiteral("000001")
        << QStringLiteral("-5");
    QTest::newRow("first order, setting 0") << false << QString() << QStringLiteral("0")
                                            << QStringLiteral("000001") << QStringLiteral("0");
    // "000" reads as zero and counts as 1, so even a first duplicate starts at 000001.
    QTest::newRow("first duplicate, setting 0")
        << true << QString() << QStringLiteral("000") << QStringLiteral("000001")
        << QStringLiteral("000");
    // 99 plus one must carry into the third digit and give 000100. The setting 1 is below that and
    // is ignored.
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
    // The mode is the only difference between a new order and a duplicate. Both stored values go
    // in as text, exactly as read from the database.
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
    QTest::addColumn<QString>("settingAfter"); // num_primo_ordine of the settings row

    // Stored out of numeric order, so the highest number, 000041, is neither the first nor the
    // last row written.
    const QStringList some = {QStringLiteral("000009"), QStringLiteral("000041"),
                              QStringLiteral("000010")};
    // With no ORDNETT rows and an empty setting, the lookup writes "1" into num_primo_ordine of
    // the settings row.
    QTest::newRow("no orders: the setting is filled in")
        << QStringList() << false << QString() << QStringLiteral("000001") << "1";
    QTest::newRow("first duplicate: the setting is filled in")
        << QStringList() << true << QString() << QStringLiteral("000001") << "1";
    // The setting 100 is above the highest stored number 41, so the new order takes 000100 and the
    // setting stays "100".
    QTest::newRow("new order") << some << false << QStringLiteral("100") << QStringLiteral("000100")
                               << "100";
    QTest::newRow("duplicate") << some << true << QStringLiteral("100") << QStringLiteral("000042")
                               << "100";
    // The setting 1 is below, so the proposal is 41 plus one. 000010 was written last, which shows
    // the maximum is taken over all rows.
    QTest::newRow("highest is not the last written")
        << some << false << QStringLiteral("1") << QStringLiteral("000042") << "1";
    // Next after 999999 would need seven digits. The lookup then proposes the lowest number not in
    // use: 000003 after 000001 and 000002. The setting 999999 does not outrank that.
    QTest::newRow("past the highest number: the lowest free one")
        << QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("999999")}
        << false << QStringLiteral("999999") << QStringLiteral("000003") << "999999";
    // A duplicate with only 999999 stored also falls back to the lowest free number, 000001, and
    // keeps the setting 5.
    QTest::newRow("duplicate past the highest number")
        << QStringList{QStringLiteral("999999")} << true << QStringLiteral("5")
        << QStringLiteral("000001") << "5";
}

void TestOrderNumbering::readsHighestStoredNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, duplicate);
    QFETCH(QString, firstNumber);
    QFETCH(QString, number);
    QFETCH(QString, settingAfter);

    // QTemporaryDir deletes its folder when it goes out of scope at the end of the test, so each
    // row starts from an empty folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ordini.mdb"));
    {
        auto db = DbConnection::create(path);
        QVERIFY_OK(db);
        // createTables builds every table of OrderSchema::all() in the new file, so both the
        // settings and the order tables exist.
        QVERIFY_OK(createTables(db->database(), OrderSchema::all()));
        // A null firstNumber is bound as an empty string, so the settings column holds text rather
        // than NULL, the same as an untouched setting.
        QVERIFY_OK(
            Sql::exec(db->database(),
                      QStringLiteral("INSERT INTO settaggi (Agente, num_primo_ordine) "
                                     "VALUES ('A01', :first)"),
                      {{QStringLiteral("first"), firstNumber.isNull() ? u""_s : firstNumber}}));
        // Each stored number goes in as an ORDNETT row with only NETT_RIFORDINE set. The lookup
        // needs nothing else.
        for (const QString &order : stored)
            QVERIFY_OK(Sql::exec(db->database(),
                                 QStringLiteral("INSERT INTO ORDNETT (NETT_RIFORDINE) VALUES (:n)"),
                                 {{QStringLiteral("n"), order}}));
    }
    // Takes the file path, not a connection: the lookup opens the file itself, proposes, and
    // writes the setting before returning.
    auto proposal = OrderNumbering::NuovoNumeroOrdine(
        path, duplicate ? Mode::Duplicate : Mode::NewOrder, firstNumber);
    QVERIFY_OK(proposal);
    QCOMPARE(proposal->number, number);
    // The store takes what was proposed.
    QVERIFY(OrderRules::orderNumber(proposal->number));
    // Reads the settings back from the file to see what the lookup stored, independently of the
    // proposal it returned.
    const auto settings = SettingsStore::read(path, QString());
    QVERIFY_OK(settings);
    QCOMPARE((*settings)->firstOrderNumber, settingAfter);
}

void TestOrderNumbering::missingOrderDatabaseIsAnError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ordini.mdb"));
    // With no file at the path, the lookup returns an error instead of a proposal.
    QVERIFY(!OrderNumbering::NuovoNumeroOrdine(path, Mode::NewOrder, QString()).has_value());
    // Opening a database file can create it, so this checks that the failed lookup left nothing
    // behind.
    QVERIFY2(!QFile::exists(path), "the lookup must not create an empty order database");
}

// QTEST_GUILESS_MAIN builds a main() with no GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOrderNumbering)
#include "tst_ordernumbering.moc"
