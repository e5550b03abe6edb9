#include "datafolder.h"
#include "dbconnection.h"
#include "sqltestutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder final : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesDatabaseAndTemplates();
    void existingFilesAreKept();
    void folderChoiceOrder();
};

void TestDataFolder::firstStartCreatesDatabaseAndTemplates()
{
    QTemporaryDir dir;
    const DataFolder folder(dir.filePath(QStringLiteral("new/data")));
    QVERIFY_OK(folder.prepare());
    auto db = DbConnection::open(folder.ordiniPath());
    QVERIFY_OK(db);
    const QStringList tables = db->database().tables();
    for (const char *table : {"settaggi", "ORDNETT", "ORDNETC", "ORDNETN", "Temp_ordnetc"})
        QVERIFY2(tables.contains(QString::fromLatin1(table)), table);
    QVERIFY(QFile(folder.filePath(QStringLiteral("ditta.rtf"))).size() > 0);
    QVERIFY(QFile(folder.filePath(QStringLiteral("condizioni.rtf"))).size() > 0);
    QVERIFY(!QFile::exists(folder.ordiniPath() + QStringLiteral(".new")));
}

void TestDataFolder::existingFilesAreKept()
{
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    QFile letterhead(folder.filePath(QStringLiteral("ditta.rtf")));
    QVERIFY(letterhead.open(QIODevice::WriteOnly));
    letterhead.write("{\\rtf1 ours}");
    letterhead.close();
    QVERIFY_OK(folder.prepare());
    QVERIFY_OK(folder.prepare());
    QVERIFY(letterhead.open(QIODevice::ReadOnly));
    QCOMPARE(letterhead.readAll(), QByteArray("{\\rtf1 ours}"));
}

void TestDataFolder::folderChoiceOrder()
{
    qputenv("LORVANE_DATA_DIR", "/tmp/from-environment");
    QCOMPARE(DataFolder::resolve(QStringLiteral("/tmp/from-command-line")),
             QStringLiteral("/tmp/from-command-line"));
    QCOMPARE(DataFolder::resolve(QString()), QStringLiteral("/tmp/from-environment"));
    qunsetenv("LORVANE_DATA_DIR");
    QVERIFY(!DataFolder::resolve(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
