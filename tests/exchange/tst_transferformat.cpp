/*
 * Checks the two text helpers behind the transfer lines. RefreshSize turns bytes done, total bytes
 * and elapsed seconds into a percent label, a "[n Kb @ rKb/s]" label and a bar width. FormatKb
 * turns a byte count into kilobytes for a given locale, with one row per case.
 */
#include "transferformat.h"

#include <QTest>

// The progress display and the sizes in the transfer lines.
class TestTransferFormat final : public QObject {
    Q_OBJECT

private slots:
    void refreshSize_data();
    void refreshSize();
    void formatKb_data();
    void formatKb();
};

void TestTransferFormat::refreshSize_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("width");

    // Every full row expects a width of 283, and the others expect that width times done/total
    // rounded: 0.5 × 283 = 141.5 gives 142, and 0.025 × 283 = 7.075 gives 7.
    QTest::newRow("50 Kb in 5 s") << qint64(50 * 1024) << qint64(100 * 1024) << 5.0 << "50%"
                                  << "[50 Kb @ 10Kb/s]" << 142; // 141.5 goes to 142
    QTest::newRow("12.5 Kb/s goes to the even 12")
        << qint64(50 * 1024) << qint64(50 * 1024) << 4.0 << "100%"
        << "[50 Kb @ 12Kb/s]" << 283;
    // An elapsed time under one second counts as one second for the rate, so 3 Kb over 0.2 s reads
    // 3Kb/s, not 15.
    QTest::newRow("under a second counts as one")
        << qint64(3 * 1024) << qint64(6 * 1024) << 0.2 << "50%"
        << "[3 Kb @ 3Kb/s]" << 142;
    QTest::newRow("empty file: full") << qint64(0) << qint64(0) << 0.0 << "100%"
                                      << "[0 Kb @ 0Kb/s]" << 283;
    // Done is clamped to total before any figure is made: 9000 of 4096 bytes reads 100% and 4 Kb,
    // and 4 Kb over 2 s gives 2Kb/s.
    QTest::newRow("more than the total counts as the total")
        << qint64(9000) << qint64(4096) << 2.0 << "100%"
        << "[4 Kb @ 2Kb/s]" << 283;
    QTest::newRow("half a percent goes to the even 0") << qint64(1) << qint64(200) << 1.0 << "0%"
                                                       << "[0 Kb @ 0Kb/s]" << 1;
    QTest::newRow("2.5 percent goes to the even 2") << qint64(5) << qint64(200) << 1.0 << "2%"
                                                    << "[0 Kb @ 0Kb/s]" << 7;
}

void TestTransferFormat::refreshSize()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(double, seconds);
    const TransferFormat::Progress progress = TransferFormat::RefreshSize(done, total, seconds);
    QTEST(progress.percent, "percent");
    QTEST(progress.size, "size");
    QTEST(progress.width, "width");
}

void TestTransferFormat::formatKb_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    // Up to 1024 bytes the rows expect a whole number and one space. Above that they expect up to
    // two decimals with no grouping and two spaces: 1025 / 1024 ≈ 1.001 shows "1  Kb", and 5000000
    // / 1024 = 4882.8125 shows "4882,81  Kb".
    QTest::newRow("nothing") << qint64(0) << "it_IT"
                             << "0 Kb";
    QTest::newRow("one byte") << qint64(1) << "it_IT"
                              << "1 Kb";
    QTest::newRow("exactly 1024") << qint64(1024) << "it_IT"
                                  << "1 Kb";
    QTest::newRow("1025 comes to 100 hundredths") << qint64(1025) << "it_IT"
                                                  << "1  Kb";
    QTest::newRow("2048") << qint64(2048) << "en_US"
                          << "2  Kb";
    QTest::newRow("1536, Italian separator") << qint64(1536) << "it_IT"
                                             << "1,5  Kb";
    QTest::newRow("1536, English separator") << qint64(1536) << "en_US"
                                             << "1.5  Kb";
    QTest::newRow("two decimals, no grouping") << qint64(5000000) << "it_IT"
                                               << "4882,81  Kb";
}

void TestTransferFormat::formatKb()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, locale);
    // The locale comes from the row, so the decimal separator does not depend on the machine
    // running the test.
    QTEST(TransferFormat::FormatKb(bytes, QLocale(locale)), "text");
}

QTEST_GUILESS_MAIN(TestTransferFormat)
#include "tst_transferformat.moc"
