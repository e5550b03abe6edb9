/*
 * Drives BackupJob in two ways: directly, with a RecordingListener answering its questions, and
 * through the built program started as a child process. Each test checks three things: the lines
 * and messages reported, the files left in the backup and data folders, and order states read
 * through ExchangeFolder::state. init gives each test a fresh data folder holding order 000001 and
 * empties the backup folder, which lives as long as the test object. The fixed clock is not reset
 * between tests. stateInBackup reads a backup's orders by unpacking the cabinet into a second
 * ExchangeFolder, so the live database is never touched.
 */
#include "backupjob.h"
#include "cabinet.h"
#include "databasecopy.h"
#include "dbconnection.h"
#include "exchangefixture.h"
#include "instanceguard.h"
#include "sql.h"
#include "transmissionhistory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

// Backup and restore of the order database through a folder: the round trip, the restore
// refusals that leave the live database as it was, the folder errors, the data folder's lock
// between processes, and kills at any point.
class TestBackup final : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every slot; it rebuilds the data folder and the listener but keeps
    // the clock.
    void init();
    void roundTripKeepsOtherFilesAndTheSafetyCopy();
    void restoreRefusesAndKeepsTheLiveDatabase_data();
    void restoreRefusesAndKeepsTheLiveDatabase();
    void folderErrorsRetryUntilCancelled_data();
    void folderErrorsRetryUntilCancelled();
    void commandLineRoundTrip();
    void commandLineRefusesWhileTheFolderIsHeld();
    void killsLoseNeitherBackupNorOrders();
    void historyTravelsWithTheBackup();

private:
    // exitCode stays -1 when lorvane gives up waiting, so a hung program fails any comparison with
    // 0 or 1.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    QString backup(const QString &name) const { return QDir(m_backup.path()).filePath(name); }
    // Raw bytes of the live Ordini.mdb, compared before and after a job to prove it was left
    // alone.
    QByteArray liveBytes() const;
    // An unreadable or missing file yields an empty array, so a missing file compares equal to an
    // empty one.
    static QByteArray fileBytes(const QString &path);
    // Hidden folders are listed too, so work folders whose names start with a dot are counted.
    QStringList workFolders() const;
    // Starts the program without a display on the fixture's data folder.
    void start(QProcess &process, const QStringList &arguments) const;
    Run lorvane(const QStringList &arguments) const;
    // The orders a backup cabinet holds, after checking it unpacks to a sound database.
    QString stateInBackup(const QString &number) const;

    // The listener's long pauses move this clock on rather than waiting.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 7), QTime(16, 55, 10))};
    std::unique_ptr<ExchangeFolder> m_folder;
    std::unique_ptr<RecordingListener> m_listener;
    // Created once for the whole test object; init empties it before each test.
    QTemporaryDir m_backup;
};

void TestBackup::init()
{
    m_folder = std::make_unique<ExchangeFolder>();
    QVERIFY(m_folder->isValid());
    m_folder->addOrder({QStringLiteral("000001")});
    m_listener = std::make_unique<RecordingListener>(m_clock);
    // Each entry is removed as a file first and, if that fails, as a folder with its contents.
    for (const QString &name :
         QDir(m_backup.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QVERIFY(QFile::remove(backup(name)) || QDir(backup(name)).removeRecursively());
}

QByteArray TestBackup::liveBytes() const
{
    return fileBytes(m_folder->ordiniPath());
}

QByteArray TestBackup::fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestBackup::workFolders() const
{
    return QDir(m_folder->path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Strips the display variables so the program must run without a window. The data folder is always
// passed after the caller's own arguments.
void TestBackup::start(QProcess &process, const QStringList &arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LORVANE_EXECUTABLE),
                  arguments + QStringList{QStringLiteral("--data-dir"), m_folder->path()});
}

// Closing standard input means any question the program asks at the terminal reads end-of-file
// instead of an answer. commandLineRoundTrip relies on that for its refused restore. After 60
// seconds without an exit, the default Run is returned.
TestBackup::Run TestBackup::lorvane(const QStringList &arguments) const
{
    QProcess process;
    start(process, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The two failure strings differ from "missing" and "1/0", so a check expecting either of those
// fails and shows which step went wrong.
QString TestBackup::stateInBackup(const QString &number) const
{
    QTemporaryDir work;
    const QString cabinet = backup(QStringLiteral("Ordini.cab"));
    if (!Cabinet::unpack(cabinet, work.path(), {QStringLiteral("Ordini.mdb")}))
        return QStringLiteral("no backup");
    ExchangeFolder unpacked;
    // QFile::copy refuses to overwrite, so the fresh folder's own Ordini.mdb is removed before the
    // unpacked one is copied in.
    QFile::remove(unpacked.ordiniPath());
    if (!QFile::copy(QDir(work.path()).filePath(QStringLiteral("Ordini.mdb")),
                     unpacked.ordiniPath()) ||
        !DatabaseCopy::verify(unpacked.ordiniPath(), {QStringLiteral("settaggi")}))
        return QStringLiteral("damaged backup");
    return unpacked.state(number);
}

void TestBackup::roundTripKeepsOtherFilesAndTheSafetyCopy()
{
    // A file of the agent's beside the backup; after the round trip it must still be there
    // untouched.
    QFile other(backup(QStringLiteral("photo.jpg")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("the agent's own file");
    other.close();

    BackupJob job(*m_listener, false);
    QVERIFY2(job.cmdEsporta(m_folder->path(), m_backup.path()), qPrintable(m_listener->log()));
    QCOMPARE(m_listener->lines,
             (QStringList{QStringLiteral("Controllo dischetto"),
                          QStringLiteral("Preparazione dischetto"),
                          QStringLiteral("Inizio Compressione archivio"),
                          QStringLiteral("Fine Compressione archivio"),
                          QStringLiteral("Inizio salvataggio su dischetto..."),
                          QStringLiteral("Fine salvataggio su dischetto..."),
                          u"Copia salvata in " + backup(QStringLiteral("Ordini.cab")),
                          QStringLiteral("Cancellazione file temporanei"),
                          QStringLiteral("Copia di backup creata con successo!")}));
    // The first box names the folder and what in it is replaced.
    QCOMPARE(m_listener->messages,
             (QStringList{u"Inserire il supporto della cartella di backup " + m_backup.path() +
                              u" e premere OK (nella cartella verrà sostituito solo il file "
                              u"Ordini.cab)",
                          QStringLiteral("Rimuovere Dischetto !!")}));
    // Both message boxes, the folder prompt and the removal prompt, carry the same title.
    QCOMPARE(m_listener->titles, QStringList(2, QStringLiteral("Attenzione")));
    QCOMPARE(QDir(m_backup.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("Ordini.cab"), QStringLiteral("photo.jpg")}));
    QCOMPARE(Cabinet::entries(backup(QStringLiteral("Ordini.cab"))).value_or(QStringList()),
             QStringList{QStringLiteral("Ordini.mdb")});
    // The export packs its cabinet in its work area and leaves no copy in the data folder.
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Ordini.cab"))));

    // The orders change after the backup; the restore brings back the backed-up ones.
    m_folder->addOrder({QStringLiteral("000002")});
    // Only messages are cleared here; the expected lines below are the restore's alone.
    m_listener->messages.clear();
    QVERIFY2(job.cmdImporta(m_folder->path(), m_backup.path()), qPrintable(m_listener->log()));
    QCOMPARE(m_listener->lines,
             (QStringList{QStringLiteral("Inizio operazione ripristino backup."),
                          QStringLiteral("Controllo presenza archivio backup..."),
                          QStringLiteral("Preparazione ripristino archivio..."),
                          QStringLiteral("Copia archivio..."),
                          QStringLiteral("Creazione copia sicurezza archivio..."),
                          QStringLiteral("Ripristino archivio..."),
                          QStringLiteral("Operazione completata.")}));
    // The listener's script is empty, so the confirmation question is answered yes.
    QCOMPARE(m_listener->messages.size(), 1); // the question
    QVERIFY(m_listener->messages.first().endsWith(u"Continuare?"));
    // Order 000001 is back as it was backed up, and 000002, added later, is gone.
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("1/0"));
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("missing"));
    // Nothing of the work is left in the data folder.
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Ordini.cab"))));
    QCOMPARE(workFolders(), QStringList());
    QVERIFY(QFile::exists(backup(QStringLiteral("photo.jpg"))));

    // The safety copy holds the orders as they were before the restore.
    ExchangeFolder safety;
    // The safety copy is read through a fresh folder; its own database is removed first because
    // QFile::copy will not overwrite.
    QFile::remove(safety.ordiniPath());
    QVERIFY(QFile::copy(m_folder->filePath(QStringLiteral("Ordini.mdb.old")), safety.ordiniPath()));
    QCOMPARE(safety.state(QStringLiteral("000002")), QStringLiteral("1/0"));
}

void TestBackup::restoreRefusesAndKeepsTheLiveDatabase_data()
{
    // Each cabinet value selects how Ordini.cab is built in the test below. "none" builds nothing,
    // so the backup folder is empty after init.
    QTest::addColumn<QString>("cabinet"); // what Ordini.cab in the folder holds
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("expected"); // in a line or a message

    // A sound cabinet, so the only cause of the refusal is the answer.
    QTest::newRow("answered no") << "orders" << false << "Operazione annullata!";
    QTest::newRow("no cabinet") << "none" << true << "non contiene una copia di backup valida!";
    QTest::newRow("foreign entry")
        << "foreign" << true << "Errore nel rispristino archivio... unexpected entry";
    QTest::newRow("not a database")
        << "garbage" << true << "Errore nel rispristino archivio... file is not a database";
    // A zero-length Ordini.mdb packed under the right name.
    QTest::newRow("order tables missing")
        << "empty database" << true << "table settaggi is missing";
    QTest::newRow("truncated cabinet")
        << "truncated" << true << "Errore nel rispristino archivio...";
}

void TestBackup::restoreRefusesAndKeepsTheLiveDatabase()
{
    QFETCH(QString, cabinet);
    QFETCH(bool, answer);
    QFETCH(QString, expected);
    QTemporaryDir work;
    const QString entry = QDir(work.path()).filePath(QStringLiteral("Ordini.mdb"));
    const QString target = backup(QStringLiteral("Ordini.cab"));
    // "truncated" cuts the sound cabinet to half its size, so unpacking fails partway.
    if (cabinet == u"orders" || cabinet == u"truncated") {
        QVERIFY(QFile::copy(m_folder->ordiniPath(), entry));
        QVERIFY(Cabinet::pack(entry, QStringLiteral("Ordini.mdb"), target));
        if (cabinet == u"truncated")
            QVERIFY(QFile::resize(target, QFileInfo(target).size() / 2));
    } else if (cabinet == u"foreign") {
        // The live database is packed under a different entry name, so the cabinet holds an entry
        // that was not asked for.
        QVERIFY(Cabinet::pack(m_folder->ordiniPath(), QStringLiteral("Anagrafica.mdb"), target));
    } else if (cabinet == u"garbage" || cabinet == u"empty database") {
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (cabinet == u"garbage")
            file.write(QByteArray(5000, 'x'));
        file.close();
        QVERIFY(Cabinet::pack(entry, QStringLiteral("Ordini.mdb"), target));
    }
    // Captured after the cabinet is built and just before the job runs.
    const QByteArray before = liveBytes();
    // One answer for the one confirmation question; rows answering yes go on to the unpacking and
    // checking steps.
    m_listener->answers = {answer};

    BackupJob job(*m_listener, false);
    QVERIFY(!job.cmdImporta(m_folder->path(), m_backup.path()));
    const QString log = m_listener->log();
    QVERIFY2(log.contains(expected), qPrintable(log));
    // The reason is the cause, not the statement that met it.
    QVERIFY2(!log.contains(u"SELECT") && !log.contains(u"PRAGMA"), qPrintable(log));
    QVERIFY(!job.failure().isEmpty());
    // Even when the restore is refused after the question, the last line is still this one.
    if (answer)
        QCOMPARE(m_listener->lines.last(), QStringLiteral("Operazione completata."));
    QCOMPARE(liveBytes(), before);
    // No safety copy is made when the restore is refused.
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Ordini.mdb.old"))));
    // No work folder is left behind in the data folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// Each answer consumes one question, so the number of matching messages must equal the number of
// answers.
void TestBackup::folderErrorsRetryUntilCancelled_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");

    QTest::newRow("folder missing, cancelled")
        << "missing" << QList<bool>{false} << "Inserire dischetto o premere Cancel per uscire !! ";
    // Four retries and then a cancel give five prompts in all.
    QTest::newRow("folder missing until the agent gives up")
        << "missing" << QList<bool>{true, true, true, true, false}
        << "Inserire dischetto o premere Cancel per uscire !! ";
    // A folder named Ordini.cab.part in the backup folder stands in the export's way.
    QTest::newRow("error outside the table")
        << "directory in the way" << QList<bool>{true, false} << "Errore n° 21 ";
}

void TestBackup::folderErrorsRetryUntilCancelled()
{
    QFETCH(QString, problem);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    // In the "missing" rows the export targets a folder that does not exist; the other row keeps
    // the real backup folder.
    QString folder = m_backup.path();
    if (problem == u"missing")
        folder = backup(QStringLiteral("stick-not-plugged-in"));
    else
        QVERIFY(QDir().mkpath(backup(QStringLiteral("Ordini.cab.part"))));
    // A backup already in the folder that a failed export must leave unchanged.
    QFile earlier(backup(QStringLiteral("Ordini.cab")));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier backup");
    earlier.close();
    m_listener->answers = answers;

    BackupJob job(*m_listener, false);
    QVERIFY(!job.cmdEsporta(m_folder->path(), folder));
    // The job asks again after each yes and stops at the first no.
    QCOMPARE(m_listener->messages.filter(message).size(), answers.size());
    // The export never reached compression.
    QVERIFY(!m_listener->lines.contains(QStringLiteral("Inizio Compressione archivio")));
    QVERIFY(!job.failure().isEmpty());
    QCOMPARE(fileBytes(backup(QStringLiteral("Ordini.cab"))), QByteArray("the earlier backup"));
}

void TestBackup::commandLineRoundTrip()
{
    // The backup is made before order 000002 exists, so a successful restore removes 000002.
    Run run = lorvane({QStringLiteral("backup"), m_backup.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(u"Copia di backup creata con successo!"), qPrintable(run.out));
    m_folder->addOrder({QStringLiteral("000002")});

    // Without --yes and with nobody at the terminal, the restore does nothing.
    run = lorvane({QStringLiteral("restore"), m_backup.path()});
    // A refused restore exits with 1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(u"Operazione annullata!"), qPrintable(run.out));
    // The refusal leaves the live orders unchanged, so 000002 is still there.
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("1/0"));

    run = lorvane({QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(u"Ripristino archivio..."), qPrintable(run.out));
    // With --yes the restore goes ahead and 000002 is gone.
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("missing"));

    // A failure ends with its reason as the last line on standard error.
    QFile damaged(backup(QStringLiteral("Ordini.cab")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // A file that starts like a cabinet header but holds nothing after it.
    damaged.write("MSCF and nothing else");
    damaged.close();
    run = lorvane({QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(u"Errore nel rispristino archivio..."), qPrintable(run.out));
    // Trailing newlines are trimmed first, so the last element is the last line actually written
    // to standard error.
    const QStringList errors = run.err.trimmed().split(u'\n');
    // The reason on standard error must also appear in the output log.
    QVERIFY2(!errors.last().isEmpty() && run.out.contains(errors.last()), qPrintable(run.err));
}

void TestBackup::commandLineRefusesWhileTheFolderIsHeld()
{
    QCOMPARE(lorvane({QStringLiteral("backup"), m_backup.path()}).exitCode, 0);
    m_folder->addOrder({QStringLiteral("000002")});
    const QByteArray orders = liveBytes();
    const QByteArray cabinet = fileBytes(backup(QStringLiteral("Ordini.cab")));
    {
        // This process holds the folder, as the window does while it runs.
        InstanceGuard window(m_folder->path());
        QCOMPARE(window.tryAcquire(), InstanceGuard::Outcome::acquired);
        const QString holder = QStringLiteral("in use by Lorvane (process %1)")
                                   .arg(QCoreApplication::applicationPid());
        // A backup, a restore and a transmit are each refused in the same way while the folder is
        // held.
        for (const QStringList &job :
             {QStringList{QStringLiteral("backup"), m_backup.path()},
              QStringList{QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")},
              QStringList{QStringLiteral("transmit")}}) {
            const Run run = lorvane(job);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(holder), qPrintable(job.first() + u": " + run.err));
            // Refused jobs print nothing on standard output.
            QCOMPARE(run.out, QString());
        }
        // Neither the orders nor the earlier backup were touched by the refused jobs.
        QCOMPARE(liveBytes(), orders);
        QCOMPARE(fileBytes(backup(QStringLiteral("Ordini.cab"))), cabinet);
    }

    // A job from the command line holds the folder while it waits for the stick: the
    // window's start and any other job are refused until it ends.
    QProcess job;
    // The stick folder does not exist, so the job stops at its retry question and holds the folder
    // while it waits.
    start(job, {QStringLiteral("backup"), backup(QStringLiteral("stick-not-plugged-in"))});
    QVERIFY(job.waitForStarted());
    QString question;
    QElapsedTimer waited;
    waited.start();
    // Standard error is collected in 200 ms waits until the prompt's "[y/N]" appears, for at most
    // 20 seconds.
    while (!question.contains(u"[y/N]") && waited.elapsed() < 20000) {
        job.waitForReadyRead(200);
        question += QString::fromUtf8(job.readAllStandardError());
    }
    QVERIFY2(question.contains(u"Inserire dischetto o premere Cancel per uscire !! "),
             qPrintable(question));
    // The guard names the waiting child as the holder of the folder.
    InstanceGuard window(m_folder->path());
    QCOMPARE(window.tryAcquire(), InstanceGuard::Outcome::heldByAnother);
    QCOMPARE(window.holder(), job.processId());
    QCOMPARE(
        lorvane({QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")}).exitCode, 1);
    QCOMPARE(liveBytes(), orders);
    // Answering no ends the job with exit code 1 and frees the folder, so the guard can then be
    // acquired.
    job.write("n\n");
    QVERIFY(job.waitForFinished(20000));
    QCOMPARE(job.exitCode(), 1);
    QCOMPARE(window.tryAcquire(), InstanceGuard::Outcome::acquired);
}

void TestBackup::killsLoseNeitherBackupNorOrders()
{
    // Orders worth packing for a while, so that the kills land inside every step.
    {
        // The connection is closed at the end of this block, before any child process opens the
        // database.
        auto connection = DbConnection::open(m_folder->ordiniPath());
        QVERIFY(connection);
        // 6 << 20 gives 6 MiB of seeded random bytes. Such bytes barely compress, so packing takes
        // long enough to be cut at many points.
        QByteArray filler(6 << 20, Qt::Uninitialized);
        QRandomGenerator generator(24);
        for (char &byte : filler)
            byte = char(generator.bounded(256));
        QVERIFY(Sql::exec(connection->database(), QStringLiteral("CREATE TABLE filler(b BLOB)")));
        QVERIFY(Sql::exec(connection->database(), QStringLiteral("INSERT INTO filler VALUES(:b)"),
                          {{QStringLiteral("b"), filler}}));
    }
    QElapsedTimer timer;
    timer.start();
    // The time of an uninterrupted backup sets the moments at which the later runs are killed.
    QCOMPARE(lorvane({QStringLiteral("backup"), m_backup.path()}).exitCode, 0);
    const qint64 backupMs = timer.elapsed();
    // The order is added after the first backup, so that backup holds 000002 as "missing" and any
    // newer complete backup holds it as "1/0".
    m_folder->addOrder({QStringLiteral("000002")});

    const auto killAfter = [&](const QStringList &arguments, qint64 milliseconds) {
        QProcess process;
        start(process, arguments);
        process.closeWriteChannel();
        QVERIFY(process.waitForStarted());
        QThread::msleep(ulong(milliseconds));
        process.kill(); // SIGKILL: nothing of the program runs after it
        QVERIFY(process.waitForFinished());
    };
    constexpr int kills = 10;
    // The kill points are the midpoints of ten equal slices of the measured time. For a 2000 ms
    // backup they fall at 100, 300, and so on up to 1900 ms.
    for (int i = 0; i < kills; ++i) {
        killAfter({QStringLiteral("backup"), m_backup.path()},
                  backupMs * (2 * i + 1) / (2 * kills));
        // The earlier backup or the new one, whole, is always there.
        const QString inBackup = stateInBackup(QStringLiteral("000002"));
        QVERIFY2(inBackup == u"missing" || inBackup == u"1/0", qPrintable(inBackup));
        // The next start clears what the killed one left: only the last run's are there.
        QVERIFY2(workFolders().size() <= 2, qPrintable(workFolders().join(u' ')));
    }
    // A final uninterrupted run must succeed and leave only Ordini.cab, with no partial file
    // beside it.
    QCOMPARE(lorvane({QStringLiteral("backup"), m_backup.path()}).exitCode, 0);
    QCOMPARE(stateInBackup(QStringLiteral("000002")), QStringLiteral("1/0"));
    QCOMPARE(QDir(m_backup.path()).entryList(QDir::Files),
             QStringList{QStringLiteral("Ordini.cab")});
    QCOMPARE(workFolders(), QStringList());

    // Restores killed at any point leave the orders before or after, never a broken file.
    m_folder->addOrder({QStringLiteral("000003")});
    timer.restart();
    // The timed restore brings back the backup, which lacks 000003.
    QCOMPARE(
        lorvane({QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")}).exitCode, 0);
    const qint64 restoreMs = timer.elapsed();
    // 000003 is added again so that each killed restore shows as "1/0" (not yet replaced) or
    // "missing" (completed).
    m_folder->addOrder({QStringLiteral("000003")});
    for (int i = 0; i < kills; ++i) {
        killAfter({QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")},
                  restoreMs * (2 * i + 1) / (2 * kills));
        // Whatever the kill point, the live file must open as a database with its settings table.
        QVERIFY(DatabaseCopy::verify(m_folder->ordiniPath(), {QStringLiteral("settaggi")}));
        const QString state = m_folder->state(QStringLiteral("000003"));
        QVERIFY2(state == u"missing" || state == u"1/0", qPrintable(state));
        // Both the old and the restored orders hold 000002, so it is "1/0" whenever the kill
        // lands.
        QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("1/0"));
        // A killed restore may leave at most one work folder behind.
        QVERIFY2(workFolders().size() <= 1, qPrintable(workFolders().join(u' ')));
    }
    QCOMPARE(
        lorvane({QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")}).exitCode, 0);
    QCOMPARE(m_folder->state(QStringLiteral("000003")), QStringLiteral("missing"));
    QCOMPARE(workFolders(), QStringList());
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Ordini.cab"))));
}

void TestBackup::historyTravelsWithTheBackup()
{
    // The fixture's database has no history tables, and the round trip above restores it:
    // here a database with them goes back and forth.
    TransmissionHistory history(m_folder->ordiniPath());
    // Records one completed transmission at the clock's time: one archive of size 100 holding
    // order 000001, with a one-line log.
    const auto record = [&](const QString &archive) {
        const auto id = history.begin(m_clock.now(), QStringLiteral("O"));
        QVERIFY(id);
        QVERIFY(history.recordSent(*id, archive, 100, {QStringLiteral("000001")}));
        TransmissionRecord end;
        end.id = *id;
        end.ended = m_clock.now();
        end.result = TransmissionRecord::completed;
        end.log = {QStringLiteral("done")};
        QVERIFY(history.finish(end));
    };
    // Recorded before the export, so the backup holds it.
    record(QStringLiteral("01212071655"));
    BackupJob job(*m_listener, false);
    QVERIFY2(job.cmdEsporta(m_folder->path(), m_backup.path()), qPrintable(m_listener->log()));
    // Recorded after the export, so the restore must drop it; this is why exactly one record
    // remains.
    record(QStringLiteral("01212071700"));
    QVERIFY2(job.cmdImporta(m_folder->path(), m_backup.path()), qPrintable(m_listener->log()));

    const auto restored = history.all();
    QVERIFY(restored);
    QCOMPARE(restored->size(), 1);
    QCOMPARE(restored->first().archive, QStringLiteral("01212071655"));
    QCOMPARE(restored->first().orders, QStringList{QStringLiteral("000001")});
    QCOMPARE(restored->first().log, QStringList{QStringLiteral("done")});
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
