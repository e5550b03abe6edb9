/*
 * Runs the ordersaver program as a child process and kills it at random moments. After each kill,
 * the test reopens the order database and checks it. Setup prepares a data folder, confirms the
 * order database uses WAL mode and fills the working table Temp_ordnetc with the lines that every
 * save turns into an order. checkWholeOrders does the checking and reports the number of stored
 * orders. The loop repeats kill and check for a fixed number of rounds under a one-minute limit,
 * then requires at least one stored order.
 */
#include "datafolder.h"
#include "dbconnection.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// A program saving a 200-line order is killed at random moments; every time, the order
// database must be sound and hold only whole orders.
class TestCrashSave final : public QObject {
    Q_OBJECT

private slots:
    void killedSaveLeavesOnlyWholeOrders();
};

namespace {

// Must equal the number of rows inserted into Temp_ordnetc below, because every saved order is
// expected to carry exactly this many lines.
constexpr int lineCount = 200;
constexpr int noteRows = 4; // what the saver's notes are cut into
// Number of kill-and-check rounds; each round's saver starts its order numbers 1000 above the
// previous round's.
constexpr int kills = 50;

// Every stored order complete, nothing without its header.
QString checkWholeOrders(const QSqlDatabase &db, int &orders)
{
    // Returns an empty string when the database passes, otherwise a description of the first
    // fault. orders receives the number of headers, and keeps its old value if the function
    // returns before the header query runs.
    const auto integrity = Sql::scalar(db, QStringLiteral("PRAGMA integrity_check"));
    if (!integrity || integrity->toString() != u"ok")
        return QStringLiteral("integrity: ") +
               (integrity ? integrity->toString() : integrity.error().message);
    // One row per header in ORDNETT, with its count of lines in ORDNETC and of note rows in
    // ORDNETN, matched on NETT_RIFORDINE.
    auto partial = Sql::exec(
        db, QStringLiteral("SELECT NETT_RIFORDINE, (SELECT count(*) FROM ORDNETC c WHERE "
                           "c.NETT_RIFORDINE = t.NETT_RIFORDINE), (SELECT count(*) FROM ORDNETN "
                           "n WHERE n.NETT_RIFORDINE = t.NETT_RIFORDINE) FROM ORDNETT t"));
    if (!partial)
        return partial.error().message;
    orders = 0;
    while (partial->next()) {
        ++orders;
        if (partial->value(1).toInt() != lineCount || partial->value(2).toInt() != noteRows)
            return QStringLiteral("order %1 has %2 lines and %3 note rows")
                .arg(partial->value(0).toString(), partial->value(1).toString(),
                     partial->value(2).toString());
    }
    // Adds up the lines and notes whose NETT_RIFORDINE has no header; a non-zero sum or a failed
    // query is a fault.
    const auto orphans = Sql::scalar(
        db, QStringLiteral("SELECT (SELECT count(*) FROM ORDNETC WHERE NETT_RIFORDINE NOT IN "
                           "(SELECT NETT_RIFORDINE FROM ORDNETT)) + (SELECT count(*) FROM ORDNETN "
                           "WHERE NETT_RIFORDINE NOT IN (SELECT NETT_RIFORDINE FROM ORDNETT))"));
    if (!orphans || orphans->toInt() != 0)
        return QStringLiteral("lines or notes without their order");
    return {};
}

} // namespace

void TestCrashSave::killedSaveLeavesOnlyWholeOrders()
{
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    QVERIFY_OK(folder.prepare());
    {
        auto db = DbConnection::open(folder.ordiniPath());
        QVERIFY_OK(db);
        QCOMPARE(Sql::scalar(db->database(), QStringLiteral("PRAGMA journal_mode"))->toString(),
                 QStringLiteral("wal"));
        // A recursive query produces rows 1 to 200 with articles ART1 to ART200, all with the same
        // colour, quantity and price.
        QVERIFY_OK(Sql::exec(
            db->database(),
            QStringLiteral("INSERT INTO Temp_ordnetc (NETC_ARTICOLO, NETC_COLORE, "
                           "NETC_QTATAGLIE1, TOTALEQTA, Prezzo_Uni, DESC_ART, DESC_Col) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < :lines) SELECT 'ART' || i, 'C01', '2', '2', 12.5, "
                           "'Camicia', 'Blu' FROM n"),
            {{QStringLiteral("lines"), lineCount}}));
    }

    // A fixed seed gives the same sequence of delays on every run, so a failing round can be
    // repeated.
    QRandomGenerator random(20261212);
    QElapsedTimer clock;
    clock.start();
    int orders = 0;
    for (int round = 0; round < kills; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(LORVANE_ORDER_SAVER),
                    {folder.ordiniPath(), QString::number(round * 1000 + 1)});
        // The saver prints "saving" just before its first save, so the delay below is measured
        // from that point.
        QVERIFY2(saver.waitForReadyRead(10000), qPrintable(saver.errorString()));
        // Somewhere in the first few saves: mid-statement, mid-commit or between orders.
        QThread::usleep(random.bounded(80000));
        saver.kill();
        QVERIFY(saver.waitForFinished(10000));
        // A saver that stops by itself exits normally, after writing its error to stderr; that
        // output is then shown as the failure text.
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit,
                 qPrintable(QString::fromUtf8(saver.readAllStandardError())));

        auto db = DbConnection::open(folder.ordiniPath());
        QVERIFY_OK(db);
        // orders is overwritten each round; only the value from the last round is checked after
        // the loop.
        const QString fault = checkWholeOrders(db->database(), orders);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + fault));
        // The clock started before the first round, so the limit covers all rounds together.
        QVERIFY2(clock.elapsed() < 60000, "the crash test ran out of time");
    }
    // The kills did not all land before the first commit.
    QVERIFY(orders > 0);
}

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
