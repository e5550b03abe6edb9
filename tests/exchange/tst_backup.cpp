#include "backupjob.h"
#include "cabinet.h"
#include "exchangefixture.h"
#include "transmissionhistory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// Backup and restore of the order database through a folder: the round trip, the restore
// refusals that leave the live database as it was, and the folder errors.
class TestBackup final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void roundTripKeepsOtherFilesAndTheSafetyCopy();
    void restoreRefusesAndKeepsTheLiveDatabase_data();
    void restoreRefusesAndKeepsTheLiveDatabase();
    void folderErrorsEndAfterThreeTries_data();
    void folderErrorsEndAfterThreeTries();
    void commandLineRoundTrip();
    void historyTravelsWithTheBackup();

private:
    QString backup(const QString &name) const { return QDir(m_backup.path()).filePath(name); }
    QByteArray liveBytes() const;

    FixedClock m_clock{QDateTime(QDate(2026, 12, 7), QTime(16, 55, 10))};
    std::unique_ptr<ExchangeFolder> m_folder;
    std::unique_ptr<RecordingListener> m_listener;
    QTemporaryDir m_backup;
};

void TestBackup::init()
{
    m_folder = std::make_unique<ExchangeFolder>();
    QVERIFY(m_folder->isValid());
    m_folder->addOrder({QStringLiteral("000001")});
    m_listener = std::make_unique<RecordingListener>(m_clock);
    for (const QString &name :
         QDir(m_backup.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QVERIFY(QFile::remove(backup(name)) || QDir(backup(name)).removeRecursively());
}

QByteArray TestBackup::liveBytes() const
{
    QFile file(m_folder->ordiniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestBackup::roundTripKeepsOtherFilesAndTheSafetyCopy()
{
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
                          QStringLiteral("Cancellazione file temporanei"),
                          QStringLiteral("Copia di backup creata con successo!")}));
    QCOMPARE(m_listener->messages.last(), QStringLiteral("Rimuovere Dischetto !!"));
    QCOMPARE(QDir(m_backup.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("Ordini.cab"), QStringLiteral("photo.jpg")}));
    QCOMPARE(Cabinet::entries(backup(QStringLiteral("Ordini.cab"))).value_or(QStringList()),
             QStringList{QStringLiteral("Ordini.mdb")});
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Ordini.cab"))));

    // The orders change after the backup; the restore brings back the backed-up ones.
    m_folder->addOrder({QStringLiteral("000002")});
    m_listener->messages.clear();
    QVERIFY2(job.cmdImporta(m_folder->path(), m_backup.path()), qPrintable(m_listener->log()));
    QCOMPARE(
        m_listener->lines,
        (QStringList{QStringLiteral("Inizio operazione ripristino backup."),
                     QStringLiteral("Controllo presenza archivio backup..."),
                     QStringLiteral("Preparazione ripristino archivio..."),
                     QStringLiteral("Creazione copia sicurezza archivio..."),
                     QStringLiteral("Copia archivio..."), QStringLiteral("Ripristino archivio..."),
                     QStringLiteral("Operazione completata.")}));
    QCOMPARE(m_listener->messages.size(), 1); // the question
    QVERIFY(m_listener->messages.first().endsWith(u"Continuare?"));
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("1/0"));
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("missing"));
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("Ordini.cab"))));
    QVERIFY(QFile::exists(backup(QStringLiteral("photo.jpg"))));

    // The safety copy holds the orders as they were before the restore.
    ExchangeFolder safety;
    QFile::remove(safety.ordiniPath());
    QVERIFY(QFile::copy(m_folder->filePath(QStringLiteral("Ordini.mdb.old")), safety.ordiniPath()));
    QCOMPARE(safety.state(QStringLiteral("000002")), QStringLiteral("1/0"));
}

void TestBackup::restoreRefusesAndKeepsTheLiveDatabase_data()
{
    QTest::addColumn<QString>("cabinet"); // what Ordini.cab in the folder holds
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("expected"); // in a line or a message

    QTest::newRow("answered no") << "orders" << false << "Operazione annullata!";
    QTest::newRow("no cabinet") << "none" << true
                                << "Il dischetto non contiene una copia di backup valida!";
    QTest::newRow("foreign entry")
        << "foreign" << true << "Errore nel rispristino archivio... unexpected entry";
    QTest::newRow("not a database") << "garbage" << true << "Errore nel rispristino archivio...";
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
    if (cabinet == u"orders" || cabinet == u"truncated") {
        QVERIFY(QFile::copy(m_folder->ordiniPath(), entry));
        QVERIFY(Cabinet::pack(entry, QStringLiteral("Ordini.mdb"), target));
        if (cabinet == u"truncated")
            QVERIFY(QFile::resize(target, QFileInfo(target).size() / 2));
    } else if (cabinet == u"foreign") {
        QVERIFY(Cabinet::pack(m_folder->ordiniPath(), QStringLiteral("Anagrafica.mdb"), target));
    } else if (cabinet == u"garbage" || cabinet == u"empty database") {
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (cabinet == u"garbage")
            file.write(QByteArray(5000, 'x'));
        file.close();
        QVERIFY(Cabinet::pack(entry, QStringLiteral("Ordini.mdb"), target));
    }
    const QByteArray before = liveBytes();
    m_listener->answers = {answer};

    BackupJob job(*m_listener, false);
    QVERIFY(!job.cmdImporta(m_folder->path(), m_backup.path()));
    const QString log = m_listener->log();
    QVERIFY2(log.contains(expected), qPrintable(log));
    if (answer)
        QCOMPARE(m_listener->lines.last(), QStringLiteral("Operazione completata."));
    QCOMPARE(liveBytes(), before);
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Ordini.mdb.old"))));
    // No work folder is left behind in the data folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestBackup::folderErrorsEndAfterThreeTries_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("shown");

    QTest::newRow("folder missing, cancelled")
        << "missing" << QList<bool>{false} << "Inserire dischetto o premere Cancel per uscire !! "
        << 1;
    QTest::newRow("folder still missing after three OKs")
        << "missing" << QList<bool>{true, true, true}
        << "Inserire dischetto o premere Cancel per uscire !! " << 3;
    QTest::newRow("error outside the table")
        << "directory in the way" << QList<bool>{} << "Errore n° 21 " << 3;
}

void TestBackup::folderErrorsEndAfterThreeTries()
{
    QFETCH(QString, problem);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(int, shown);
    QString folder = m_backup.path();
    if (problem == u"missing")
        folder = backup(QStringLiteral("stick-not-plugged-in"));
    else
        QVERIFY(QDir().mkpath(backup(QStringLiteral("Ordini.cab"))));
    m_listener->answers = answers;

    BackupJob job(*m_listener, false);
    QVERIFY(!job.cmdEsporta(m_folder->path(), folder));
    QCOMPARE(m_listener->messages.filter(message).size(), shown);
    QVERIFY(!m_listener->lines.contains(QStringLiteral("Copia di backup creata con successo!")));
    QVERIFY(!m_listener->lines.contains(QStringLiteral("Inizio Compressione archivio")));
}

void TestBackup::commandLineRoundTrip()
{
    const auto lorvane = [&](const QStringList &arguments, QString *out) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LORVANE_EXECUTABLE),
                      arguments + QStringList{QStringLiteral("--data-dir"), m_folder->path()});
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            return -1;
        *out = QString::fromUtf8(process.readAllStandardOutput()) +
               QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString out;
    QCOMPARE(lorvane({QStringLiteral("backup"), m_backup.path()}, &out), 0);
    QVERIFY2(out.contains(u"Copia di backup creata con successo!"), qPrintable(out));
    m_folder->addOrder({QStringLiteral("000002")});

    // Without --yes and with nobody at the terminal, the restore does nothing.
    QCOMPARE(lorvane({QStringLiteral("restore"), m_backup.path()}, &out), 1);
    QVERIFY2(out.contains(u"Operazione annullata!"), qPrintable(out));
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("1/0"));

    QCOMPARE(lorvane({QStringLiteral("restore"), m_backup.path(), QStringLiteral("--yes")}, &out),
             0);
    QVERIFY2(out.contains(u"Ripristino archivio..."), qPrintable(out));
    QCOMPARE(m_folder->state(QStringLiteral("000002")), QStringLiteral("missing"));
}

void TestBackup::historyTravelsWithTheBackup()
{
    // The fixture's database has no history tables, and the round trip above restores it:
    // here a database with them goes back and forth.
    TransmissionHistory history(m_folder->ordiniPath());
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
    record(QStringLiteral("01212071655"));
    BackupJob job(*m_listener, false);
    QVERIFY2(job.cmdEsporta(m_folder->path(), m_backup.path()), qPrintable(m_listener->log()));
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
