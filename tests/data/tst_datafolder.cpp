/*
 * Tests how DataFolder sets up the folder that holds the order database and the letter templates.
 * It also checks the journal settings DbConnection gives each file and the cleanup of work folders
 * done by InstanceGuard. prepare() is run on a missing folder, on existing files, with an
 * installed template folder, beside a journal left by another database, and on three kinds of
 * damaged order database. The expectation each time is that existing data is neither overwritten
 * nor replayed, and that damage is reported with the file's path while the file stays unchanged.
 * The helpers in the anonymous namespace produce a real leftover journal and write raw files.
 */
#include "databasefiles.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "instanceguard.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder final : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesDatabaseAndTemplates();
    void existingFilesAreKept();
    void installedTemplatesComeFirst();
    void folderChoiceOrder();
    void leftoverJournalIsSetAsideNotReplayed_data();
    void leftoverJournalIsSetAsideNotReplayed();
    void damagedOrderDatabaseIsRefusedAndNamed_data();
    void damagedOrderDatabaseIsRefusedAndNamed();
    void journalOfEachFile_data();
    void journalOfEachFile();
    void takingTheFolderClearsOnlyTheProgramsWorkFolders();
};

void TestDataFolder::firstStartCreatesDatabaseAndTemplates()
{
    QTemporaryDir dir;
    // The folder does not exist yet, so prepare has to create both levels.
    const DataFolder folder(dir.filePath(QStringLiteral("new/data")));
    QVERIFY_OK(folder.prepare());
    auto db = DbConnection::open(folder.ordiniPath());
    QVERIFY_OK(db);
    const QStringList tables = db->database().tables();
    for (const char *table : {"settaggi", "ORDNETT", "ORDNETC", "ORDNETN", "Temp_ordnetc"})
        QVERIFY2(tables.contains(QString::fromLatin1(table)), table);
    QVERIFY(QFile(folder.filePath(QStringLiteral("ditta.rtf"))).size() > 0);
    QVERIFY(QFile(folder.filePath(QStringLiteral("condizioni.rtf"))).size() > 0);
    // A successful prepare leaves no Ordini.mdb.new behind.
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
    // prepare runs twice to show that a second call on a filled folder also leaves the
    // hand-written letterhead alone.
    QVERIFY_OK(folder.prepare());
    QVERIFY_OK(folder.prepare());
    QVERIFY(letterhead.open(QIODevice::ReadOnly));
    QCOMPARE(letterhead.readAll(), QByteArray("{\\rtf1 ours}"));
}

void TestDataFolder::installedTemplatesComeFirst()
{
    // An installed letterhead replaces the built-in one; a template the installed folder
    // lacks still comes from the program.
    QTemporaryDir installed;
    QFile letterhead(installed.filePath(QStringLiteral("ditta.rtf")));
    QVERIFY(letterhead.open(QIODevice::WriteOnly));
    letterhead.write("{\\rtf1 installed}");
    letterhead.close();
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    // The argument names the folder of installed templates: ditta.rtf is taken from there, while
    // condizioni.rtf, absent there, comes from the built-in resource.
    QVERIFY_OK(folder.prepare(installed.path()));
    QFile copied(folder.filePath(QStringLiteral("ditta.rtf")));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("{\\rtf1 installed}"));
    QFile conditions(folder.filePath(QStringLiteral("condizioni.rtf")));
    QFile builtIn(QStringLiteral(":/templates/condizioni.rtf"));
    QVERIFY(conditions.open(QIODevice::ReadOnly) && builtIn.open(QIODevice::ReadOnly));
    QCOMPARE(conditions.readAll(), builtIn.readAll());
}

void TestDataFolder::folderChoiceOrder()
{
    // The variable is set for the whole process and unset again below, so later tests see no
    // override.
    qputenv("LORVANE_DATA_DIR", "/tmp/from-environment");
    QCOMPARE(DataFolder::resolve(QStringLiteral("/tmp/from-command-line")),
             QStringLiteral("/tmp/from-command-line"));
    // An empty argument falls through to the environment variable.
    QCOMPARE(DataFolder::resolve(QString()), QStringLiteral("/tmp/from-environment"));
    qunsetenv("LORVANE_DATA_DIR");
    // With neither source set, resolve still returns a folder; this only checks that the path is
    // non-empty.
    QVERIFY(!DataFolder::resolve(QString()).isEmpty());
}

namespace {

// A journal that a crash left behind, taken from a real transaction on another database:
// the file SQLite finds beside a database and replays into it.
QByteArray leftoverJournal(const QString &folder, const QString &suffix)
{
    // The journal comes from a separate database in the same folder, which is deleted again before
    // returning, so only the journal's bytes remain.
    const QString other = QDir(folder).filePath(QStringLiteral("other.db"));
    QByteArray journal;
    {
        auto connection = DbConnection::create(other);
        // The empty array returned on failure is rejected by the caller's size check.
        if (!connection)
            return {};
        const QSqlDatabase db = connection->database();
        // "-wal" selects WAL mode; any other suffix selects the rollback journal.
        const bool wal = suffix == u"-wal";
        // The statements run in order with their results ignored; cache_size = 2 keeps only two
        // pages in memory, so the insert below has to spill.
        for (const char *statement :
             {wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE",
              "PRAGMA cache_size = 2", "CREATE TABLE other (payload TEXT)", "BEGIN"})
            Sql::exec(db, QString::fromLatin1(statement));
        // Enough rows to spill the small cache: the journal is written before the commit.
        Sql::exec(db, QStringLiteral("INSERT INTO other WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                     "ALL SELECT i + 1 FROM n WHERE i < 300) "
                                     "SELECT printf('%.1000c', 'x') FROM n"));
        // In WAL mode the committed pages stay in the -wal file while the connection is open, so
        // the file is read after COMMIT and before the connection closes.
        if (wal)
            Sql::exec(db, QStringLiteral("COMMIT"));
        QFile file(other + suffix);
        if (file.open(QIODevice::ReadOnly))
            journal = file.readAll();
        // A rollback journal exists only while the transaction is open, so it is read first and
        // the transaction is rolled back afterwards.
        if (!wal)
            Sql::exec(db, QStringLiteral("ROLLBACK"));
    }
    QFile::remove(other);
    // Every file that DatabaseFiles::companions names for the other database is removed as well.
    for (const QString &name : DatabaseFiles::companions(other))
        QFile::remove(name);
    return journal;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return from writeFile, not from the test that calls it; the failure is
    // still recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

void TestDataFolder::leftoverJournalIsSetAsideNotReplayed_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("rollback journal") << "-journal";
    QTest::newRow("write-ahead log") << "-wal";
}

void TestDataFolder::leftoverJournalIsSetAsideNotReplayed()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    const QByteArray journal = leftoverJournal(dir.path(), suffix);
    // More than 1000 bytes shows the helper produced a real journal rather than an empty array.
    QVERIFY(journal.size() > 1000);
    // Under this name, SQLite would take the file for Ordini.mdb's own journal.
    writeFile(folder.ordiniPath() + suffix, journal);

    QVERIFY_OK(folder.prepare());
    {
        auto db = DbConnection::open(folder.ordiniPath());
        QVERIFY_OK(db);
        QCOMPARE(Sql::scalar(db->database(), QStringLiteral("PRAGMA integrity_check"))->toString(),
                 QStringLiteral("ok"));
        QVERIFY(db->database().tables().contains(QStringLiteral("settaggi")));
        // The absence of the table other shows the foreign journal was not replayed into
        // Ordini.mdb.
        QVERIFY(!db->database().tables().contains(QStringLiteral("other")));
    }
    // Kept beside it under a dated name, byte for byte.
    const QStringList kept =
        QDir(dir.path()).entryList({QStringLiteral("Ordini.mdb") + suffix + QStringLiteral(".*")});
    QCOMPARE(kept.size(), 1);
    QFile setAside(dir.filePath(kept.first()));
    QVERIFY(setAside.open(QIODevice::ReadOnly));
    QCOMPARE(setAside.readAll(), journal);
}

void TestDataFolder::damagedOrderDatabaseIsRefusedAndNamed_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a database without its settings table
    QTest::addColumn<bool>("zeroBytes");
    QTest::addColumn<QString>("cause");

    QTest::newRow("zero bytes") << QByteArray() << true << "is empty (0 bytes)";
    QTest::newRow("garbage") << QByteArray(8192, 'x') << false << "not a readable database";
    QTest::newRow("no settings table") << QByteArray() << false << "settaggi is missing";
}

void TestDataFolder::damagedOrderDatabaseIsRefusedAndNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, zeroBytes);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    // The first two rows write their bytes straight into the file. The third row, with empty
    // content and zeroBytes false, builds a real database and drops its settings table.
    if (zeroBytes || !content.isEmpty()) {
        writeFile(folder.ordiniPath(), content);
    } else {
        QVERIFY_OK(folder.prepare());
        auto db = DbConnection::open(folder.ordiniPath());
        QVERIFY_OK(db);
        QVERIFY_OK(Sql::exec(db->database(), QStringLiteral("DROP TABLE settaggi")));
    }
    QFile file(folder.ordiniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A second prepare on the damaged file must fail, with the message given in both English and
    // Italian.
    const auto prepared = folder.prepare();
    QVERIFY(!prepared.has_value());
    const MessageText &text = prepared.error().text;
    // The English text must name the file, the cause given by the row and the advice to restore
    // from a backup.
    QVERIFY2(text.english.contains(folder.ordiniPath()) && text.english.contains(cause) &&
                 text.english.contains(u"Restore it from a backup"),
             qPrintable(text.english));
    QVERIFY2(text.italian.contains(folder.ordiniPath()) && text.italian.contains(u"Ripristinarlo"),
             qPrintable(text.italian));
    // The file stays as it was found, for whoever repairs it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestDataFolder::journalOfEachFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("journalMode");
    QTest::newRow("orders") << "Ordini.mdb"
                            << "wal";
    QTest::newRow("master data") << "Anagrafica.mdb"
                                 << "delete";
}

void TestDataFolder::journalOfEachFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, journalMode);
    QTemporaryDir dir;
    // create picks the journal mode from the file name: WAL for Ordini.mdb, delete for
    // Anagrafica.mdb.
    auto db = DbConnection::create(dir.filePath(fileName));
    QVERIFY_OK(db);
    QCOMPARE(Sql::scalar(db->database(), QStringLiteral("PRAGMA journal_mode"))->toString(),
             journalMode);
    // FULL: a commit waits until it is on disk.
    QCOMPARE(Sql::scalar(db->database(), QStringLiteral("PRAGMA synchronous"))->toInt(), 2);
}

void TestDataFolder::takingTheFolderClearsOnlyTheProgramsWorkFolders()
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // Work-folder names: a leading dot, one of five prefixes, a dash and six characters.
    const QStringList ours = {QStringLiteral(".backup-Ab3xYz"), QStringLiteral(".readback-000000"),
                              QStringLiteral(".restore-q1W2e3"), QStringLiteral(".unpack-ZZZZZZ"),
                              QStringLiteral(".masterdata-a1b2c3")};
    // Each name breaks one part of that pattern: four characters after the dash, no leading dot,
    // seven characters after the dash, or no dash at all.
    const QStringList theirs = {QStringLiteral(".backup-mine"), QStringLiteral("backup-Ab3xYz"),
                                QStringLiteral(".restore-q1W2e3x"), QStringLiteral(".config")};
    for (const QString &name : ours + theirs) {
        QVERIFY(folder.mkpath(name + QStringLiteral("/inner")));
        QFile file(folder.filePath(name + QStringLiteral("/inner/Ordini.mdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A file of such a name is no work folder.
    QFile plain(folder.filePath(QStringLiteral(".backup-File01")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    // Lists every entry, hidden ones included, minus the guard's lock file, sorted for comparison.
    const auto left = [&] {
        QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeOne(QStringLiteral("lorvane.lock"));
        names.sort();
        return names;
    };
    QStringList expected = theirs;
    expected << QStringLiteral(".backup-File01");
    expected.sort();

    {
        InstanceGuard holder(dir.path());
        QCOMPARE(holder.tryAcquire(), InstanceGuard::Outcome::acquired);
        // Acquiring the folder removes the five work folders with their contents and keeps every
        // other entry.
        QCOMPARE(left(), expected);
        // The holder's jobs work; another start must not take their folders away. Then the
        // holder dies without clearing them.
        for (const QString &name : ours)
            QVERIFY(folder.mkpath(name));
        InstanceGuard second(dir.path());
        // A second guard on the same folder is refused while the first one holds it, and the check
        // below shows it removes nothing.
        QCOMPARE(second.tryAcquire(), InstanceGuard::Outcome::heldByAnother);
        for (const QString &name : ours)
            QVERIFY(folder.exists(name));
    }
    // holder was destroyed at the closing brace without clearing; the next guard to acquire
    // removes the folders it left.
    InstanceGuard next(dir.path());
    QCOMPARE(next.tryAcquire(), InstanceGuard::Outcome::acquired);
    QCOMPARE(left(), expected);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
