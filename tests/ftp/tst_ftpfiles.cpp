/*
 * Checks CFiles, a list of CFile entries that can also be looked up by key, together with
 * CFile::remotePath. Key lookup ignores case and a key can be used only once. Entries can also be
 * added without a key, and positions start at 1. Clear frees every key, and Remove fails without a
 * session yet keeps the entry.
 */
#include "cfiles.h"

#include <QTest>

class TestFtpFiles final : public QObject {
    Q_OBJECT

private slots:
    void keysIgnoreCase();
    void keyIsTakenOnce();
    void positionsStartAtOne();
    void clearForgetsEverything();
    void removeWithoutSessionKeepsTheEntry();
    void remotePath_data();
    void remotePath();
};

namespace {

// Every entry gets the same folder, so tests differ only by name.
CFile named(const QString &name)
{
    CFile file;
    file.setPath(QStringLiteral("/lorvane"));
    file.setName(name);
    return file;
}

} // namespace

void TestFtpFiles::keysIgnoreCase()
{
    CFiles files;
    QVERIFY(files.Add(named("ABC.cab"), "ABC.cab"));
    QVERIFY(files.Find("abc.CAB"));
    QCOMPARE(files.Item("abc.cab")->Name(), QStringLiteral("ABC.cab"));
    QVERIFY(!files.Find("ABC.mdb"));
    QVERIFY(!files.Item("ABC.mdb"));
    QVERIFY(!files.Find(QString()));
}

void TestFtpFiles::keyIsTakenOnce()
{
    CFiles files;
    QVERIFY(files.Add(named("Note.txt"), "Note.txt"));
    // A key that differs only in case counts as taken, so this Add fails and the first entry stays
    // under the key.
    QVERIFY(!files.Add(named("NOTE.TXT"), "NOTE.TXT"));
    // An entry added without a key is still counted, which gives a Count of 2.
    QVERIFY(files.Add(named("NOTE.TXT"))); // without a key
    QCOMPARE(files.Count(), 2);
    QCOMPARE(files.Item("note.txt")->Name(), QStringLiteral("Note.txt"));
}

// Item and Find accept a 1-based position, so 0 and Count + 1 both miss; range-for visits entries
// in the order they were added.
void TestFtpFiles::positionsStartAtOne()
{
    CFiles files;
    files.Add(named("a"), "a");
    files.Add(named("b"), "b");
    QCOMPARE(files.Item(1)->Name(), QStringLiteral("a"));
    QCOMPARE(files.Item(2)->Name(), QStringLiteral("b"));
    QVERIFY(!files.Find(0));
    QVERIFY(!files.Find(3));
    QStringList order;
    for (const CFile &file : files)
        order.append(file.Name());
    QCOMPARE(order, QStringList({"a", "b"}));
}

void TestFtpFiles::clearForgetsEverything()
{
    CFiles files;
    files.Add(named("a"), "a");
    files.Add(named("b"));
    files.Clear();
    QCOMPARE(files.Count(), 0);
    QVERIFY(!files.Find("a"));
    QVERIFY(files.Add(named("a"), "a")); // the key is free again
}

// Remove returns a result tested as a bool that carries error(). Here the entry has no session
// handle, so Remove fails with InvalidHandle and the entry can still be found. An unknown key
// fails as well.
void TestFtpFiles::removeWithoutSessionKeepsTheEntry()
{
    CFiles files;
    files.Add(named("a"), "a");
    const auto removed = files.Remove("a");
    QVERIFY(!removed);
    QCOMPARE(removed.error().code, InternetCode::InvalidHandle);
    QVERIFY(files.Find("a"));
    QVERIFY(!files.Remove("missing"));
}

// remotePath joins folder and name with exactly one slash, whether or not the folder already ends
// in one, and keeps a relative folder relative.
void TestFtpFiles::remotePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "/lorvane"
                            << "/lorvane/ABC.cab";
    QTest::newRow("folder with slash") << "/lorvane/"
                                       << "/lorvane/ABC.cab";
    QTest::newRow("root") << "/"
                          << "/ABC.cab";
    QTest::newRow("relative") << "lorvane"
                              << "lorvane/ABC.cab";
}

void TestFtpFiles::remotePath()
{
    QFETCH(QString, path);
    CFile file;
    file.setPath(path);
    file.setName(QStringLiteral("ABC.cab"));
    // QTEST fetches the expected column by name and compares in one step.
    QTEST(file.remotePath(), "expected");
}

QTEST_GUILESS_MAIN(TestFtpFiles)
#include "tst_ftpfiles.moc"
