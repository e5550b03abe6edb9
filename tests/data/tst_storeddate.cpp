/*
 * Tests StoredDate conversion between QDate and its stored form, and between QDate and the shown
 * dd/MM/yyyy text. The stored form is a day count with 31/12/1799 as day zero, zero-padded to
 * eight digits.
 */
#include "storeddate.h"

#include <QTest>

class TestStoredDate final : public QObject {
    Q_OBJECT

private slots:
    void convertsBothWays_data();
    void convertsBothWays();
    void everyDayRoundTripsAndSortsAsText();
    void refusesWhatIsNotADayNumber_data();
    void refusesWhatIsNotADayNumber();
    void datesWithoutStoredForm_data();
    void datesWithoutStoredForm();
    void shownDates_data();
    void shownDates();
};

void TestStoredDate::convertsBothWays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("stored");
    QTest::newRow("day zero") << QDate(1799, 12, 31) << QStringLiteral("00000000");
    QTest::newRow("first day") << QDate(1800, 1, 1) << QStringLiteral("00000001");
    // January's 31 days plus 28 in February make 59, so 01/03/1800 is day 60.
    QTest::newRow("1800 is no leap year") << QDate(1800, 3, 1) << QStringLiteral("00000060");
    // From day zero to 31/12/1899 is 100 years with 24 leap days, which makes 36524 days. The day
    // before that is 36523.
    QTest::newRow("serial zero of the old clock")
        << QDate(1899, 12, 30) << QStringLiteral("00036523");
    // 1900 has no 29 February: the day after 28/02/1900 is 01/03/1900.
    QTest::newRow("28/02/1900") << QDate(1900, 2, 28) << QStringLiteral("00036583");
    QTest::newRow("01/03/1900") << QDate(1900, 3, 1) << QStringLiteral("00036584");
    QTest::newRow("29/02/2000") << QDate(2000, 2, 29) << QStringLiteral("00073108");
    QTest::newRow("29/02/2024") << QDate(2024, 2, 29) << QStringLiteral("00081874");
    QTest::newRow("31/12/2099") << QDate(2099, 12, 31) << QStringLiteral("00109573");
}

void TestStoredDate::convertsBothWays()
{
    QFETCH(QDate, date);
    QFETCH(QString, stored);
    QCOMPARE(StoredDate::DataInNumero(date), stored);
    QCOMPARE(StoredDate::NumeroInData(stored), date);
}

void TestStoredDate::everyDayRoundTripsAndSortsAsText()
{
    // Range filters compare stored dates as text, so a later day must give a larger text.
    QString previous;
    // Covers about 110,000 days. Each one must give eight characters, convert back to the same
    // day, and compare as text above the previous day; zero padding is what makes text order match
    // number order.
    for (QDate day(1800, 1, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
        const QString stored = StoredDate::DataInNumero(day);
        if (stored.size() != 8 || StoredDate::NumeroInData(stored) != day || stored <= previous)
            QFAIL(qPrintable(day.toString(Qt::ISODate) + u" -> " + stored));
        previous = stored;
    }
}

void TestStoredDate::refusesWhatIsNotADayNumber_data()
{
    // Every row must yield an invalid QDate.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("letters") << QStringLiteral("abcdefgh");
    QTest::newRow("digits then letters") << QStringLiteral("0008ab12");
    QTest::newRow("negative") << QStringLiteral("-0000001");
    QTest::newRow("decimal") << QStringLiteral("81874.5");
    // Nine digits are refused even though the number fits, so the length is checked and not just
    // the value.
    QTest::newRow("nine digits") << QStringLiteral("000081874");
    QTest::newRow("a shown date") << QStringLiteral("29/02/2024");
}

void TestStoredDate::refusesWhatIsNotADayNumber()
{
    QFETCH(QString, text);
    QVERIFY(!StoredDate::NumeroInData(text).isValid());
}

void TestStoredDate::datesWithoutStoredForm_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("invalid") << QDate();
    // A day before day zero would need a negative count, so it has no stored form and gives empty
    // text.
    QTest::newRow("before day zero") << QDate(1799, 12, 30);
}

void TestStoredDate::datesWithoutStoredForm()
{
    QFETCH(QDate, date);
    QCOMPARE(StoredDate::DataInNumero(date), QString());
}

void TestStoredDate::shownDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Day comes first, with two-digit day and month and a four-digit year. Blanks around the text
    // are ignored, and impossible days or other layouts give an invalid date.
    QTest::newRow("plain") << QStringLiteral("15/03/2024") << QDate(2024, 3, 15);
    QTest::newRow("leap day") << QStringLiteral("29/02/2024") << QDate(2024, 2, 29);
    QTest::newRow("first day") << QStringLiteral("01/01/1800") << QDate(1800, 1, 1);
    QTest::newRow("blanks around") << QStringLiteral(" 31/12/2099 ") << QDate(2099, 12, 31);
    QTest::newRow("30 February") << QStringLiteral("30/02/2027") << QDate();
    QTest::newRow("29 February, no leap year") << QStringLiteral("29/02/2023") << QDate();
    QTest::newRow("31 April") << QStringLiteral("31/04/2024") << QDate();
    QTest::newRow("month 13") << QStringLiteral("01/13/2024") << QDate();
    QTest::newRow("month first") << QStringLiteral("12/31/2024") << QDate();
    QTest::newRow("ISO") << QStringLiteral("2024-03-15") << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void TestStoredDate::shownDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(StoredDate::parseShown(text), date);
    // Formatting a valid date must give back the input without its surrounding blanks; an invalid
    // date formats as empty text.
    QCOMPARE(StoredDate::formatShown(date), date.isValid() ? text.trimmed() : QString());
}

QTEST_GUILESS_MAIN(TestStoredDate)
#include "tst_storeddate.moc"
