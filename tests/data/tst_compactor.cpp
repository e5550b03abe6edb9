/*
 * Tests Compactor::compact, which writes a compacted copy of the order database to the file named
 * by Compactor::workFileName and puts it in place of the original. Before each test, init builds
 * an Ordini.mdb with 400 rows of 500-character descriptions and then deletes half of them, so the
 * file has free pages to give back. A successful run must shrink the file and keep every remaining
 * row and table. A blocked work path, a missing file and a reader inside an open transaction must
 * each return an error, leave no work file behind and keep the data intact.
 */
#include "compactor.h"
#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCompactor final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void keepsEveryRowAndShrinks();
    void failureLeavesTheFileUntouched();
    void missingFileIsAnError();
    void fileInUseIsNotSwapped();

private:
    QByteArray fileBytes() const;

    // emplace destroys the previous test's folder, which removes its files, before creating a new
    // one; nothing carries over between tests.
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
};

void TestCompactor::init()
{
    m_dir.emplace();
    m_path = m_dir->filePath(QStringLiteral("Ordini.mdb"));
    auto db = DbConnection::create(m_path);
    QVERIFY_OK(db);
    QVERIFY_OK(createTables(db->database(), OrderSchema::all()));
    // The 400 inserts share one transaction, and its commit must succeed before the delete runs.
    auto transaction = Transaction::begin(db->database());
    QVERIFY_OK(transaction);
    for (int order = 1; order <= 400; ++order) {
        // Zero-padded to six digits so that the text comparison in the delete follows numeric
        // order: "000201" > "000200", which leaves exactly rows 1 to 200.
        const QString number = QStringLiteral("%1").arg(order, 6, 10, QLatin1Char('0'));
        QVERIFY_OK(Sql::exec(db->database(),
                             QStringLiteral("INSERT INTO ORDNETC (NETT_RIFORDINE, DESC_ART) "
                                            "VALUES (:n, :d)"),
                             {{QStringLiteral("n"), number},
                              {QStringLiteral("d"), QString(500, QLatin1Char('x'))}}));
    }
    QVERIFY_OK(transaction->commit());
    // Deleting half leaves free pages for the compaction to give back.
    QVERIFY_OK(Sql::exec(db->database(),
                         QStringLiteral("DELETE FROM ORDNETC WHERE NETT_RIFORDINE > '000200'")));
}

QByteArray TestCompactor::fileBytes() const
{
    QFile file(m_path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestCompactor::keepsEveryRowAndShrinks()
{
    const qint64 before = QFileInfo(m_path).size();
    QVERIFY_OK(Compactor::compact(m_path));
    QVERIFY(QFileInfo(m_path).size() < before);
    // A successful run also removes its work file.
    QVERIFY(!QFile::exists(Compactor::workFileName(m_path)));

    auto db = DbConnection::open(m_path);
    QVERIFY_OK(db);
    auto count = Sql::scalar(db->database(), QStringLiteral("SELECT count(*) FROM ORDNETC"));
    QVERIFY_OK(count);
    QCOMPARE(count->toInt(), 200);
    // Temp_ordnetc gets no rows in init, so this shows that an empty table survives the rewrite.
    QVERIFY(db->database().tables().contains(QStringLiteral("Temp_ordnetc")));
}

void TestCompactor::failureLeavesTheFileUntouched()
{
    // A folder where the compacted copy should go makes writing the copy fail.
    QVERIFY(QDir().mkpath(Compactor::workFileName(m_path)));
    const QByteArray before = fileBytes();
    const auto result = Compactor::compact(m_path);
    QVERIFY(!result);
    QVERIFY(!result.error().message.isEmpty());
    // Byte-for-byte equality shows the failed run left the original completely unchanged.
    QCOMPARE(fileBytes(), before);
}

void TestCompactor::missingFileIsAnError()
{
    QVERIFY(!Compactor::compact(m_dir->filePath(QStringLiteral("none.mdb"))));
    // compact must not create the database it was asked to compact.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("none.mdb"))));
}

void TestCompactor::fileInUseIsNotSwapped()
{
    // A reader in the middle of a transaction still needs the log of the order database;
    // a compacted file put in place now would inherit a log that is not its own.
    auto reader = DbConnection::open(m_path);
    QVERIFY_OK(reader);
    // A commit that so far lives in the log only.
    QVERIFY_OK(Sql::exec(reader->database(),
                         QStringLiteral("INSERT INTO ORDNETC (NETT_RIFORDINE) VALUES ('000999')")));
    // The explicit BEGIN plus a SELECT stepped to its first row keep a read transaction open on
    // this connection while compact runs.
    QVERIFY_OK(Sql::exec(reader->database(), QStringLiteral("BEGIN")));
    auto reading = Sql::exec(reader->database(), QStringLiteral("SELECT * FROM ORDNETC"));
    QVERIFY_OK(reading);
    QVERIFY(reading->next());

    const auto refused = Compactor::compact(m_path);
    QVERIFY(!refused);
    // The cause must appear in the message; the full text is printed if the check fails.
    QVERIFY2(refused.error().message.contains(u"in use"), qPrintable(refused.error().message));
    QVERIFY(!QFile::exists(Compactor::workFileName(m_path)));

    reading->finish();
    QVERIFY_OK(Sql::exec(reader->database(), QStringLiteral("COMMIT")));
    auto count = Sql::scalar(reader->database(), QStringLiteral("SELECT count(*) FROM ORDNETC"));
    QVERIFY_OK(count);
    // 200 rows from init plus the one inserted above: the refused compaction lost nothing that was
    // stored only in the log.
    QCOMPARE(count->toInt(), 201);
}

QTEST_GUILESS_MAIN(TestCompactor)
#include "tst_compactor.moc"
