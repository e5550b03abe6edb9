#include "exchangefixture.h"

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
};

void TestTransmitCommand::transmit_data()
{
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
    if (setup != u"nothing")
        folder.addOrder({QStringLiteral("000001")});
    if (setup == u"first start")
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("WebMirvol.cab"))));
    else if (setup == u"no host")
        folder.writeIni(QStringLiteral("[server]\nuser=x\n"));
    else if (setup == u"wrong password")
        folder.pointAt(server, QStringLiteral("password=wrong\n"));

    QProcess lorvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    lorvane.setProcessEnvironment(environment);
    lorvane.start(QStringLiteral(LORVANE_EXECUTABLE),
                  {QStringLiteral("transmit"), QStringLiteral("--data-dir"), folder.path()});
    QVERIFY(lorvane.waitForFinished(60000));
    const QString out = QString::fromUtf8(lorvane.readAllStandardOutput());
    const QString err = QString::fromUtf8(lorvane.readAllStandardError());
    const QString both = out + u"\n--- stderr:\n" + err;
    QVERIFY2(lorvane.exitStatus() == QProcess::NormalExit, qPrintable(both));
    QVERIFY2(lorvane.exitCode() == exitCode, qPrintable(both));
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    if (lastLine.isEmpty())
        QVERIFY2(lines.isEmpty(), qPrintable(both));
    else
        QVERIFY2(!lines.isEmpty() && lines.last() == lastLine, qPrintable(both));
    if (errorText.isEmpty())
        QVERIFY2(err.isEmpty(), qPrintable(both));
    else
        QVERIFY2(err.contains(errorText), qPrintable(both));

    const bool sent = exitCode == 0;
    QCOMPARE(remoteArchives(server).size(), sent ? 1 : 0);
    if (setup != u"nothing")
        QCOMPARE(folder.state(QStringLiteral("000001")),
                 sent ? QStringLiteral("0/0") : QStringLiteral("1/0"));
}

QTEST_GUILESS_MAIN(TestTransmitCommand)
#include "tst_transmitcommand.moc"
