/*
 * Runs the real program and a probe program as child processes, with the display and platform
 * variables removed. Each data row names a program, its arguments, the exit code expected and a
 * text expected inside standard output and standard error. The rows cover the help of the program
 * and of each job, the version, unknown options and commands (exit code 2), options placed around
 * a job's name and positional words, a job that draws, and the windows path taken when no job is
 * named. A run that does not finish normally gives the default result, and its exit code of -1
 * fails the comparison.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The command line read as a shell on a machine without a display would: no DISPLAY, no
// platform asked for. The probe is a program with two jobs of its own.
class TestCommandLine final : public QObject {
    Q_OBJECT

private slots:
    void runsWithoutADisplay_data();
    void runsWithoutADisplay();
};

namespace {

struct Run {
    // Stays -1 for a run that timed out or crashed, since run() then returns a default Run.
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these three variables gone, Qt finds no display and no forced platform. The "a job that
    // draws" row expects the program itself to pick offscreen.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A run gets 30 seconds to finish.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

void TestCommandLine::runsWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // contained in standard output
    QTest::addColumn<QString>("err"); // contained in standard error

    // The two paths come from compile definitions.
    const QString lorvane = QStringLiteral(LORVANE_BINARY);
    const QString probe = QStringLiteral(PROBE_BINARY);
    QTest::newRow("help") << lorvane << QStringList{"--help"} << 0 << "--data-dir <DIR>"
                          << "";
    QTest::newRow("help names the program, not its path")
        << lorvane << QStringList{"--help"} << 0 << "Usage: lorvane [options]"
        << "";
    // Every job the program has, in its help and with a help of its own.
    for (const char *job : {"transmit", "backup", "restore", "print-order", "stats", "demo"}) {
        const QString name = QString::fromLatin1(job);
        QTest::addRow("help lists %s", job)
            << lorvane << QStringList{"--help"} << 0 << u"\n  " + name + u' ' << "";
        QTest::addRow("%s --help", job) << lorvane << QStringList{name, "--help"} << 0
                                        << u"Usage: lorvane " + name + u" [options]" << "";
    }
    QTest::newRow("help with Qt's options")
        << lorvane << QStringList{"--help-all"} << 0 << "--no-splash"
        << "";
    QTest::newRow("version") << lorvane << QStringList{"--version"} << 0
                             << QStringLiteral("Lorvane " PROJECT_VERSION) << "";
    // Exit code 2 marks a command line that could not be read, whether the problem is an option or
    // a command.
    QTest::newRow("unknown option") << lorvane << QStringList{"--colour"} << 2 << ""
                                    << "Unknown option 'colour'";
    QTest::newRow("unknown command") << lorvane << QStringList{"fly"} << 2 << ""
                                     << "Unknown command: fly";

    QTest::newRow("help lists the jobs")
        << probe << QStringList{"--help"} << 0 << "echo              Prints its words"
        << "";
    // --loud after the first word still counts as the job's option, and the words around it are
    // joined to "a b".
    QTest::newRow("a job with its own options")
        << probe << QStringList{"--data-dir", "/d", "echo", "a", "--loud", "b"} << 0
        << "a b|loud|/d|core"
        << "";
    // --data-dir is still read after the job's name. With no words, the line starts with "|quiet".
    QTest::newRow("data folder after the job's name")
        << probe << QStringList{"echo", "--data-dir", "/e"} << 0 << "|quiet|/e|core"
        << "";
    QTest::newRow("a job's own help") << probe << QStringList{"echo", "--help"} << 0 << "--loud"
                                      << "";
    QTest::newRow("an option the job does not know")
        << probe << QStringList{"echo", "--soft"} << 2 << ""
        << "Unknown option 'soft'";
    QTest::newRow("a job that draws") << probe << QStringList{"paint"} << 0 << "offscreen"
                                      << "";
    // With no job named, the windows callback receives the data folder and the --no-splash choice.
    QTest::newRow("no job: the windows")
        << probe << QStringList{"--no-splash", "--data-dir", "/w"} << 0 << "windows|/w|no splash"
        << "";
}

void TestCommandLine::runsWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run result = run(program, arguments);
    // The exit code is checked first. On a mismatch in the text, the whole stream is printed.
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
}

// The test process needs no GUI of its own; only the programs it starts are checked.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
