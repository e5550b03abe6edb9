/*
 * Feeds control-connection lines one at a time into an FtpReplyLog, then checks which reply codes
 * it recorded, in order, and the text of the last reply. Each data row gives the raw lines, the
 * expected codes and the expected last text.
 */
#include "ftpreplylog.h"

#include <QTest>

// The server's answers as the control connection delivers them, line by line.
class TestFtpReplies final : public QObject {
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
};

void TestFtpReplies::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("lastText");

    // Three complete one-line replies give three codes, and the last text is the third line
    // without its code, the space and the CRLF.
    QTest::newRow("one line each")
        << QList<QByteArray>{"220 ready.\r\n", "331 Send password.\r\n", "530 Login incorrect.\r\n"}
        << QList<int>{220, 331, 530} << "Login incorrect.";
    // A "250-" line opens an answer that only a "250 " line closes. The inner CRLFs and the
    // continuation line's leading space stay in the text, while both code prefixes and the final
    // CRLF go.
    QTest::newRow("multi-line answer")
        << QList<QByteArray>{"250-Listing \"/lorvane\":\r\n", " type=dir;modify=1; /lorvane\r\n",
                             "250 End MLST.\r\n"}
        << QList<int>{250} << "Listing \"/lorvane\":\r\n type=dir;modify=1; /lorvane\r\nEnd MLST.";
    // The "550 " line carries a different code, so it does not close the 211 answer and stays in
    // the text verbatim.
    QTest::newRow("a line inside that looks like an answer")
        << QList<QByteArray>{"211-Features:\r\n", "550 not the end\r\n", "211 End\r\n"}
        << QList<int>{211} << "Features:\r\n550 not the end\r\nEnd";
    // The byte \xe0 is not valid UTF-8, yet the expected text holds 'à', so the log must turn that
    // byte into U+00E0.
    QTest::newRow("8-bit server text")
        << QList<QByteArray>{"550 Accesso negato: file gi\xe0 in uso.\r\n"} << QList<int>{550}
        << QString::fromUtf8("Accesso negato: file già in uso.");
}

void TestFtpReplies::replies()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<int>, codes);

    FtpReplyLog log;
    for (const QByteArray &line : lines)
        log.addLine(line);
    QList<int> seen;
    for (const FtpReply &reply : log.replies())
        seen.append(reply.code);
    QCOMPARE(seen, codes);
    QTEST(log.last().text, "lastText");
}

QTEST_GUILESS_MAIN(TestFtpReplies)
#include "tst_ftpreplies.moc"
