/*
 * Checks ListingParser on single MLSD and LIST lines and on whole listings. line() sends one line
 * to parseMlsdLine, or to parseListLine together with a fixed today. It then compares the name,
 * folder flag, size and modification time, including whether that time is UTC or local.
 * unusableEntriesAreLeftOut() runs parse() on a single line and expects each rejected entry to be
 * dropped with a warning containing "left out".
 */
#include "listingparser.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

// How the servers we may meet describe a folder: MLSD where they have it, else LIST in the
// Unix or the DOS style.
class TestFtpListingParser final : public QObject {
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void unusableEntriesAreLeftOut_data();
    void unusableEntriesAreLeftOut();
};

namespace {

// Times from MLSD modify facts are expected in UTC.
QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// LIST times carry no zone, so they are expected as local time.
QDateTime local(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

} // namespace

void TestFtpListingParser::line_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("isEntry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");

    // A fixed today makes the year worked out for Unix lines without a year independent of when
    // the test runs.
    const QDate today(2024, 6, 1);
    QTest::newRow("mlsd file")
        << true << "modify=20240131235959;perm=radfw;size=3000000;type=file;unique=a; ABC.cab"
        << today << true << "ABC.cab" << false << qint64(3000000) << utc(2024, 1, 31, 23, 59, 59);
    // Fact names are matched in any case, the fractional part of modify is dropped, and everything
    // after the first "; " is the name, blanks and ";" included.
    QTest::newRow("mlsd facts in any case, name with blanks and ;")
        << true << "Type=DIR;Modify=20230102030405.123;Sizd=4096; sub; folder" << today << true
        << "sub; folder" << true << qint64(4096) << utc(2023, 1, 2, 3, 4, 5);
    // The size must be read as 64 bits; with no modify fact the time is an invalid QDateTime.
    QTest::newRow("mlsd size above 4 GiB")
        << true << "type=file;size=5000000000; big.bin" << today << true << "big.bin" << false
        << qint64(5000000000) << QDateTime();
    // The cdir and pdir lines describe the listed folder and its parent, so they yield no entry.
    QTest::newRow("mlsd folder itself")
        << true << "type=cdir;modify=20240101000000; /lorvane" << today << false << "" << false
        << qint64(0) << QDateTime();
    QTest::newRow("mlsd parent") << true << "type=pdir; .." << today << false << "" << false
                                 << qint64(0) << QDateTime();

    QTest::newRow("unix file this year")
        << false << "-rw-r--r--   1 owner group  3000000 Jan 31 23:59 ABC.cab" << today << true
        << "ABC.cab" << false << qint64(3000000) << local(2024, 1, 31, 23, 59);
    // Worked case: a December time with no year, seen in mid-January, would lie in the future, so
    // the previous year is used.
    QTest::newRow("unix date ahead of today is last year")
        << false << "-rw-r--r--   1 owner group  12 Dec 20 10:00 old.txt" << QDate(2024, 1, 15)
        << true << "old.txt" << false << qint64(12) << local(2023, 12, 20, 10, 0);
    // A year in place of the time is expected as local midnight on that day.
    QTest::newRow("unix folder with year")
        << false << "drwxr-xr-x 2 owner group 4096 Dec 12  2023 sub" << today << true << "sub"
        << true << qint64(4096) << local(2023, 12, 12, 0, 0);
    // With an owner but no group, size and date must still be found, and the double blank inside
    // the name must be kept.
    QTest::newRow("unix without group, blanks in the name")
        << false << "-rw-r--r-- 1 ftp 12 Mar  1 09:05 note with  blanks.txt" << today << true
        << "note with  blanks.txt" << false << qint64(12) << local(2024, 3, 1, 9, 5);
    // For a link the name ends before " -> ", and the entry is not a folder.
    QTest::newRow("unix link") << false << "lrwxrwxrwx 1 owner group 7 Mar 1 09:05 link -> target"
                               << today << true << "link" << false << qint64(7)
                               << local(2024, 3, 1, 9, 5);
    // The "total" line is not an entry.
    QTest::newRow("unix total") << false << "total 12" << today << false << "" << false << qint64(0)
                                << QDateTime();

    // In DOS style <DIR> marks a folder with size 0, the two-digit year 24 is expected as 2024,
    // and 11:59PM becomes 23:59.
    QTest::newRow("dos folder") << false << "01-31-24  11:59PM       <DIR>          Sub Folder"
                                << today << true << "Sub Folder" << true << qint64(0)
                                << local(2024, 1, 31, 23, 59);
    QTest::newRow("dos file, 24-hour clock")
        << false << "01-31-2024  09:05            3000000 ABC.cab" << today << true << "ABC.cab"
        << false << qint64(3000000) << local(2024, 1, 31, 9, 5);
    // 12:30AM is expected as 00:30.
    QTest::newRow("dos midnight") << false << "02-29-24  12:30AM                1 a.txt" << today
                                  << true << "a.txt" << false << qint64(1)
                                  << local(2024, 2, 29, 0, 30);
}

void TestFtpListingParser::line()
{
    QFETCH(bool, mlsd);
    QFETCH(QString, line);
    QFETCH(QDate, today);
    QFETCH(bool, isEntry);

    const std::optional<RemoteEntry> entry =
        mlsd ? ListingParser::parseMlsdLine(line) : ListingParser::parseListLine(line, today);
    QCOMPARE(entry.has_value(), isEntry);
    if (!isEntry)
        return;
    QTEST(entry->name, "name");
    QTEST(entry->isDirectory, "isDirectory");
    QTEST(entry->size, "size");
    QFETCH(QDateTime, modified);
    QCOMPARE(entry->modified, modified);
    // QDateTime equality compares instants, so the time spec is checked separately to tell UTC
    // apart from local time.
    if (modified.isValid())
        QCOMPARE(entry->modified.timeSpec(), modified.timeSpec());
}

// Each row holds one line; kept says whether parse() returns an entry for it.
void TestFtpListingParser::unusableEntriesAreLeftOut_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("kept");
    QTest::newRow("plain name") << true << "type=file;size=3; ABC.cab" << true;
    // A slash anywhere in the name rejects the entry, and the rows below reject backslashes, ".."
    // inside a name, a drive prefix and control characters in the same way.
    QTest::newRow("slash") << true << "type=file;size=3; ../etc/passwd" << false;
    QTest::newRow("slash inside") << true << "type=file;size=3; sub/ABC.cab" << false;
    QTest::newRow("backslash") << true << "type=file;size=3; ..\\boot.ini" << false;
    QTest::newRow("two dots in a name") << true << "type=file;size=3; a..b" << false;
    QTest::newRow("drive prefix") << true << "type=file;size=3; C:ABC.cab" << false;
    QTest::newRow("control character") << true << "type=file;size=3; a\tb" << false;
    // A file needs a readable, non-negative size fact; a folder is kept without one.
    QTest::newRow("negative size") << true << "type=file;size=-5; ABC.cab" << false;
    QTest::newRow("unreadable size") << true << "type=file;size=12a; ABC.cab" << false;
    QTest::newRow("no size") << true << "type=file; ABC.cab" << false;
    QTest::newRow("folder without size") << true << "type=dir; sub" << true;
    // A size beyond the 64-bit range rejects the LIST line.
    QTest::newRow("size past 64 bits")
        << false << "-rw-r--r-- 1 o g 99999999999999999999 Jan 31  2024 ABC.cab" << false;
    // Unlike the MLSD pdir line, a LIST folder line named ".." is expected to be kept.
    QTest::newRow("dot folder of LIST") << false << "drwxr-xr-x 2 o g 4096 Jan 31  2024 .." << true;
}

void TestFtpListingParser::unusableEntriesAreLeftOut()
{
    QFETCH(bool, mlsd);
    QFETCH(QString, line);
    QFETCH(bool, kept);
    // Each dropped line must produce a warning matching "left out"; ignoreMessage also fails the
    // test if that warning never appears.
    if (!kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out")));
    const QList<RemoteEntry> entries =
        ListingParser::parse(line.toUtf8(), mlsd, QDate(2024, 6, 1), {});
    QCOMPARE(entries.size(), kept ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestFtpListingParser)
#include "tst_ftplistingparser.moc"
