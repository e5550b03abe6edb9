/*
 * Runs the built lorvane executable as a child process against a temporary exchange folder and a
 * local FTP test server. Each check then reads the child's exit status, its standard output lines,
 * its standard error text, and the order states and remote archives it left behind. The
 * data-driven transmit case covers single outcomes. historyAndResend runs history, transmit,
 * history and resend in order on one folder, so each step sees what the previous one left. The
 * last case puts a proxy in front of the server that cuts the reply to RNTO, then checks that
 * resend settles the unconfirmed archive before marking its orders again.
 */
#include "cuttingproxy.h"
#include "dbconnection.h"
#include "exchangefixture.h"
#include "pendingarchive.h"
#include "sql.h"
#include "transmissionhistory.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// "lorvane transmit" as an agent's scheduler runs it: no display, lines on standard
// output, message texts on standard error, exit status 0 only for a completed transmission.
class TestTransmitCommand final : public QObject {
    Q_OBJECT

private slots:
    void transmit_data();
    void transmit();
    void historyAndResend();
    void resendSettlesAnUnconfirmedArchiveFirst();
};

namespace {

// Result of one child run. exitCode stays -1 when the program timed out or did not exit normally,
// so no expected exit code can match it.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    // Joins both streams so that a failed check prints everything the program wrote.
    QString both() const { return out + u"\n--- stderr:\n" + err; }
};

// The program without a display and with nobody at the terminal.
Run lorvane(const QStringList &arguments)
{
    QProcess process;
    // Starts from the caller's environment and removes only the display variables, so the child
    // finds no display the way a scheduler would start it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LORVANE_EXECUTABLE), arguments);
    // Closing standard input makes any question the program asks read end-of-input at once instead
    // of waiting; the unanswered resend prompt in historyAndResend relies on this.
    process.closeWriteChannel();
    // A timeout or crash returns a default Run, so the caller's exit code check fails and prints
    // empty output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

void TestTransmitCommand::transmit_data()
{
    // setup picks how transmit() arranges the folder. An empty lastLine means standard output must
    // have no non-empty lines, and an empty errorText means standard error must be empty.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<QString>("errorText");

    QTest::newRow("completed, template installed on first start")
        << "first start" << 0 << "AGGIORNAMENTO COMPLETATO!" << QString();
    QTest::newRow("nothing to send") << "nothing" << 1 << "Nessun Ordine provvisorio da inviare."
                                     << "Nessun Ordine provvisorio da inviare!";
    QTest::newRow("no host") << "no host" << 1 << QString()
                             << "Nessun server di aggiornamento configurato";
    QTest::newRow("wrong password") << "wrong password" << 1 << "Aggiornamento  fallito. "
                                    << "Password errata. [12014]";
    // Same setup as the previous row, checking a second fragment of the same standard error text.
    QTest::newRow("the server's reason beside the box")
        << "wrong password" << 1 << "Aggiornamento  fallito. "
        << "Risposta del server: 530 Authentication failed.";
}

void TestTransmitCommand::transmit()
{
    QFETCH(QString, setup);
    QFETCH(int, exitCode);
    QFETCH(QString, lastLine);
    QFETCH(QString, errorText);
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    ExchangeFolder folder;
    QVERIFY(folder.isValid());
    folder.pointAt(server);
    // Every setup except "nothing" has the single order 000001 ready to send.
    if (setup != u"nothing")
        folder.addOrder({QStringLiteral("000001")});
    if (setup == u"first start")
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("WebMirvol.cab"))));
    else if (setup == u"no host")
        folder.writeIni(QStringLiteral("[server]\nuser=x\n"));
    else if (setup == u"wrong password")
        folder.pointAt(server, QStringLiteral("password=wrong\n"));

    const Run run =
        lorvane({QStringLiteral("transmit"), QStringLiteral("--data-dir"), folder.path()});
    const QString &out = run.out;
    const QString &err = run.err;
    const QString both = run.both();
    QVERIFY2(run.exitCode == exitCode, qPrintable(both));
    // Skipping empty parts drops the trailing newline, so last() is the last printed line.
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    if (lastLine.isEmpty())
        QVERIFY2(lines.isEmpty(), qPrintable(both));
    else
        QVERIFY2(!lines.isEmpty() && lines.last() == lastLine, qPrintable(both));
    if (errorText.isEmpty())
        QVERIFY2(err.isEmpty(), qPrintable(both));
    else
        QVERIFY2(err.contains(errorText), qPrintable(both));

    // Success must leave exactly one archive on the server and failure none. The order state read
    // back shows whether the program marked 000001 as sent.
    const bool sent = exitCode == 0;
    QCOMPARE(remoteArchives(server).size(), sent ? 1 : 0);
    if (setup != u"nothing")
        QCOMPARE(folder.state(QStringLiteral("000001")),
                 sent ? QStringLiteral("0/0") : QStringLiteral("1/0"));
}

void TestTransmitCommand::historyAndResend()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    ExchangeFolder folder;
    QVERIFY(folder.isValid());
    folder.pointAt(server);
    const QStringList dataDir = {QStringLiteral("--data-dir"), folder.path()};

    // An order database from before the history reads as an empty one.
    Run run = lorvane(QStringList{QStringLiteral("history")} + dataDir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.both()));
    QCOMPARE(run.out, QStringLiteral("Nessuna trasmissione registrata.\n"));

    folder.addOrder({QStringLiteral("000001")});
    folder.addOrder({QStringLiteral("000002")});
    run = lorvane(QStringList{QStringLiteral("transmit")} + dataDir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.both()));
    // Reads the history straight from the order database to learn the archive name the program
    // chose. That name plus ".cab" must then be on the server.
    const auto records = TransmissionHistory(folder.ordiniPath()).all();
    QVERIFY(records && records->size() == 1);
    const QString archive = records->first().archive;
    QVERIFY(remoteArchives(server).contains(archive + u".cab"));

    run = lorvane(QStringList{QStringLiteral("history")} + dataDir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.both()));
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Expected layout: the archive name set between two spaces and the state on the first line,
    // the order list on the second, and the transmission's final output line quoted last.
    QVERIFY2(lines.size() > 3, qPrintable(run.out));
    QVERIFY2(lines.at(0).contains(u"  " + archive + u"  ") && lines.at(0).contains(u"completata"),
             qPrintable(run.out));
    QCOMPARE(lines.at(1), QStringLiteral("  ordini: 000001, 000002"));
    QCOMPARE(lines.last(), QStringLiteral("  | AGGIORNAMENTO COMPLETATO!"));

    // Nobody answers the question: nothing changes.
    run = lorvane(QStringList{QStringLiteral("resend"), archive} + dataDir);
    QVERIFY2(run.exitCode == 1, qPrintable(run.both()));
    QVERIFY2(run.err.contains(u"000001, 000002 dell'archivio " + archive + u"?"),
             qPrintable(run.both()));
    QCOMPARE(folder.state(QStringLiteral("000001")), QStringLiteral("0/0"));

    // A name that is not in the history is refused with exit 1 even with --yes.
    run = lorvane(QStringList{QStringLiteral("resend"), QStringLiteral("NOSUCH.cab"),
                              QStringLiteral("--yes")} +
                  dataDir);
    QVERIFY2(run.exitCode == 1, qPrintable(run.both()));
    QVERIFY2(run.err.contains(u"nell'archivio NOSUCH."), qPrintable(run.both()));

    // The agent suspended one of them meanwhile: it stays as the agent left it.
    {
        // The block closes this connection before the next child run opens the same database.
        auto connection = DbConnection::open(folder.ordiniPath());
        QVERIFY(connection);
        QVERIFY(
            Sql::exec(connection->database(), QStringLiteral("UPDATE ORDNETT SET FlagParziale = 1 "
                                                             "WHERE NETT_RIFORDINE = '000002'")));
    }
    // The name is given with ".cab" here; the earlier resend used the bare name.
    run =
        lorvane(QStringList{QStringLiteral("resend"), archive + u".cab", QStringLiteral("--yes")} +
                dataDir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.both()));
    QCOMPARE(run.out, QStringLiteral("Ordini da inviare di nuovo: 000001\n"
                                     "Ordini sospesi, lasciati come sono: 000002\n"));
    QCOMPARE(folder.state(QStringLiteral("000001")), QStringLiteral("1/0"));
    QCOMPARE(folder.state(QStringLiteral("000002")), QStringLiteral("0/1"));
}

// The reply to the rename was lost, so the history does not know the archive yet: resend
// first asks the server, then marks the archive's orders to go again, and nothing pending
// is left that would mark them sent.
void TestTransmitCommand::resendSettlesAnUnconfirmedArchiveFirst()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    ExchangeFolder folder;
    QVERIFY(folder.isValid());
    folder.addOrder({QStringLiteral("000001")});
    const QStringList dataDir = {QStringLiteral("--data-dir"), folder.path()};
    {
        // Traffic passes through the proxy to the real server except the reply to RNTO. The
        // transmit run therefore ends with exit 1 although one archive reaches the server.
        CuttingProxy proxy(server.port(), {.replyToCommand = QStringLiteral("RNTO")});
        QVERIFY2(proxy.isRunning(), qPrintable(proxy.errorString()));
        // Same account as the server, but the port is the proxy's.
        folder.writeIni(QStringLiteral("[server]\nhost=%1\nftp_port=%2\nuser=%3\npassword=%4\n")
                            .arg(FtpTestServer::host())
                            .arg(proxy.port())
                            .arg(FtpTestServer::user(), FtpTestServer::password()));
        const Run cut = lorvane(QStringList{QStringLiteral("transmit")} + dataDir);
        QVERIFY2(cut.exitCode == 1, qPrintable(cut.both()));
    }
    QCOMPARE(remoteArchives(server).size(), 1);
    // chopped(4) drops ".cab", leaving the archive name in the form resend receives it.
    const QString archive = remoteArchives(server).first().chopped(4);
    QCOMPARE(folder.state(QStringLiteral("000001")), QStringLiteral("1/0"));

    // Points the folder back at the server itself, so resend no longer goes through the proxy.
    folder.pointAt(server);
    Run run =
        lorvane(QStringList{QStringLiteral("resend"), archive, QStringLiteral("--yes")} + dataDir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.both()));
    QVERIFY2(run.out.contains(u"L'archivio " + archive + u" è già sul server"),
             qPrintable(run.both()));
    QVERIFY2(run.out.endsWith(u"Ordini da inviare di nuovo: 000001\n"), qPrintable(run.both()));
    QCOMPARE(folder.state(QStringLiteral("000001")), QStringLiteral("1/0"));

    // Nothing is left for the next run to settle: the orders go again.
    const auto pending = PendingArchives::all(folder.ordiniPath());
    QVERIFY(pending && pending->isEmpty());
}

QTEST_GUILESS_MAIN(TestTransmitCommand)
#include "tst_transmitcommand.moc"
