/*
 * Checks how ShowInternetError turns an FtpError into user messages, a connection drop and failure
 * notes, all captured by a RecordingFtpSink in place of a window. The data-driven report test maps
 * each internet code to the exact message text, title and icon, and to whether a drop follows. The
 * other tests cover a server reply shown before the generic text, the order of message and drop,
 * local write failures, and the English and Italian notes. Each test builds its own sink, so
 * recorded events never carry over from one row to the next.
 */
#include "ftperror.h"
#include "recordingftpsink.h"
#include "showinterneterror.h"

#include <QTest>

// These declarations let QTest data columns hold InternetMessage and FtpError values; without them
// addColumn and QFETCH would not compile for these types.
Q_DECLARE_METATYPE(InternetMessage)
Q_DECLARE_METATYPE(FtpError)

using Icon = InternetMessage::Icon;

// Each slot with a _data twin runs once per row added there, with that row's columns available
// through QFETCH.
class TestFtpErrors final : public QObject {
    Q_OBJECT

private slots:
    void report_data();
    void report();
    void serverAnswerComesFirst();
    void dropComesAfterTheMessages();
    void localWriteFailure();
    void notesSayWhy_data();
    void notesSayWhy();
};

void TestFtpErrors::report_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QList<InternetMessage>>("messages");
    QTest::addColumn<bool>("drop");

    // One title is shared by all rows, so a message the sink records under any other title fails
    // the comparison.
    const QString app; // the application's title
    // Code 0 expects neither a message nor a drop, and through report() a return value of 0.
    QTest::newRow("no error") << 0u << QList<InternetMessage>() << false;
    // Rows ending in true expect exactly one drop to be recorded; the icon is compared as part of
    // each InternetMessage, so a Warning shown as Information fails.
    QTest::newRow("unknown host") << 12007u
                                  << QList<InternetMessage>{{"Server non trovato. [12007]", app,
                                                             Icon::Warning}}
                                  << true;
    QTest::newRow("user refused") << 12013u
                                  << QList<InternetMessage>{{"Utente sconosciuto. [12013]", app,
                                                             Icon::Warning}}
                                  << true;
    QTest::newRow("password refused")
        << 12014u << QList<InternetMessage>{{"Password errata. [12014]", app, Icon::Warning}}
        << true;
    // The accented letters need fromUtf8. Expected strings must match to the character, including
    // the two blanks some rows have before the bracketed code. Unlike the refused-login rows, this
    // one expects no drop.
    QTest::newRow("too many users")
        << 12015u
        << QList<InternetMessage>{{QString::fromUtf8(
                                       "La connessione è stata rifiutata dal server. E' possibile "
                                       "che siano collegati "
                                       "troppi utenti o che l'utente con il quale si tenta di "
                                       "collegarsi abbia già "
                                       "stabilito una connessione. Riprovare più tardi.  [12015]"),
                                   app, Icon::Information}}
        << false;
    QTest::newRow("cannot connect")
        << 12029u << QList<InternetMessage>{{"Server non trovato.  [12029]", app, Icon::Warning}}
        << true;
    // The aborted and reset rows share one text and differ only in the bracketed code.
    QTest::newRow("aborted") << 12030u
                             << QList<InternetMessage>{{"Connessione interrrotta  [12030]", app,
                                                        Icon::Warning}}
                             << false;
    QTest::newRow("reset") << 12031u
                           << QList<InternetMessage>{{"Connessione interrrotta  [12031]", app,
                                                      Icon::Warning}}
                           << false;
    QTest::newRow("transfer running")
        << 12110u
        << QList<InternetMessage>{{"E' ancora in corso un trasferimento da o verso il server. "
                                   "Operazione annullata.  [12110]",
                                   app, Icon::Information}}
        << false;
    QTest::newRow("timeout: too slow or no answer")
        << 12002u
        << QList<InternetMessage>{{QString::fromUtf8("Trasferimento interrotto: la connessione è "
                                                     "troppo lenta o il server non risponde. "
                                                     "Riprovare più tardi.  [12002]"),
                                   app, Icon::Warning}}
        << false;
    // A silent row expects an empty list, which makes report() require a return value of 0.
    QTest::newRow("cancelled by the user is silent") << 12017u << QList<InternetMessage>() << false;
    // Unlike the silent low codes that follow, code 80 is expected to give a generic warning.
    QTest::newRow("file exists shares a bit")
        << 80u << QList<InternetMessage>{{"Errore durante l'operazione.  [80]", app, Icon::Warning}}
        << false;
    QTest::newRow("no more files is silent") << 18u << QList<InternetMessage>() << false;
    QTest::newRow("not found is silent") << 2u << QList<InternetMessage>() << false;
    QTest::newRow("no session is silent") << 6u << QList<InternetMessage>() << false;
    // Even the largest 16-bit value is expected to produce nothing.
    QTest::newRow("65535 is silent") << 65535u << QList<InternetMessage>() << false;
}

// The expected return is 1 whenever any message is expected and 0 otherwise, so it follows the
// message list, not the drop flag.
void TestFtpErrors::report()
{
    QFETCH(quint32, code);
    QFETCH(QList<InternetMessage>, messages);
    QFETCH(bool, drop);

    RecordingFtpSink sink;
    // FtpError::internet wraps a bare internet code; the sink takes the messages and drops a
    // window would otherwise get.
    const int result = ShowInternetError(FtpError::internet(code), &sink);
    QCOMPARE(sink.messages(), messages);
    QCOMPARE(sink.drops(), drop ? 1 : 0);
    QCOMPARE(result, messages.isEmpty() ? 0 : 1);
    // Without a window nothing is shown, but the caller still learns what would have been.
    QCOMPARE(ShowInternetError(FtpError::internet(code), nullptr), result);
}

// With a server reply attached, the reply code and text come first as a message of their own. The
// generic transfer message follows with its own title and an Information icon, and no drop is
// recorded.
void TestFtpErrors::serverAnswerComesFirst()
{
    FtpError error = FtpError::internet(InternetCode::ExtendedError);
    error.replyCode = 550;
    error.replyText = QStringLiteral("No such file or directory.");
    RecordingFtpSink sink;
    QCOMPARE(ShowInternetError(error, &sink), 1);
    // The first expected text begins with a blank before the reply code, so the formatting must
    // keep that leading space.
    const QList<InternetMessage> expected = {
        {" 550 No such file or directory.", "Zeduzuzev Uvuder", Icon::Warning},
        {QString::fromUtf8("Errore nel trasferimento del file. L'archivio è probabilmente in uso "
                           "dall'applicazione. Riprovare fra qualche secondo."),
         "Attenzione.", Icon::Information}};
    QCOMPARE(sink.messages(), expected);
    QCOMPARE(sink.drops(), 0);
}

// events() lists the kind of each sink call in order, which shows the message is shown before the
// connection is dropped.
void TestFtpErrors::dropComesAfterTheMessages()
{
    RecordingFtpSink sink;
    ShowInternetError(FtpError::internet(InternetCode::IncorrectPassword), &sink);
    QCOMPARE(sink.events(), QStringList({"message", "drop"}));
}

// A LocalWrite error carries its own code, the system's detail and the local path. The expected
// text quotes the path, then adds CRLF and then the code and detail separated by a blank, with a
// Critical icon and no drop.
void TestFtpErrors::localWriteFailure()
{
    FtpError error;
    error.kind = FtpError::Kind::LocalWrite;
    error.code = 5;
    error.detail = QStringLiteral("Permission denied");
    error.localPath = QStringLiteral("/data/ABC.cab");
    RecordingFtpSink sink;
    QCOMPARE(ShowInternetError(error, &sink), 1);
    QCOMPARE(sink.messages(),
             QList<InternetMessage>({{"Errore durante la scrittura del file '/data/ABC.cab'.\r\n"
                                      "5 Permission denied",
                                      "VOD FTP", Icon::Critical}}));
    QCOMPARE(sink.drops(), 0);
}

// Each row pairs an error with the English notes the sink must record, in order; notesSayWhy also
// needs each note to have a non-empty Italian text different from the English one.
void TestFtpErrors::notesSayWhy_data()
{
    QTest::addColumn<FtpError>("error");
    QTest::addColumn<QStringList>("notes"); // English

    // refused attaches a server reply code and text to an internet code, as a rejected login or
    // command carries them.
    const auto refused = [](std::uint32_t code, int replyCode, const QString &text) {
        FtpError error = FtpError::internet(code);
        error.replyCode = replyCode;
        error.replyText = text;
        return error;
    };
    // certificate adds a TLS fault and, only when seen is true, the certificate details. This lets
    // rows check both the full note and the shorter one used when no certificate was received.
    const auto certificate = [](TlsFault fault, std::uint32_t code, bool seen) {
        FtpError error = FtpError::internet(code);
        error.tlsFault = fault;
        if (seen)
            error.certificate = {"CN=ftp.example.net", "CN=Head Office CA,O=Example",
                                 QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC),
                                 QDateTime(QDate(2027, 5, 6), QTime(7, 8), Qt::UTC), 0};
        return error;
    };
    // This suffix is expected after a certificate note whenever the certificate was seen: issuer,
    // subject and the validity window in UTC, down to minutes.
    const QString issued = "; issued by CN=Head Office CA,O=Example to CN=ftp.example.net, "
                           "valid from 2026-01-02 03:04 UTC until 2027-05-06 07:08 UTC.";

    QTest::newRow("login refused: the server's words")
        << refused(InternetCode::IncorrectUserName, 530,
                   "Non-anonymous sessions must use encryption.")
        << QStringList{"Server reply: 530 Non-anonymous sessions must use encryption."};
    // Expected result: tab, ESC and DEL are removed outright and CRLF becomes one blank, so the
    // whole reply stays on one line.
    QTest::newRow("multi-line reply on one line, control characters dropped")
        << refused(InternetCode::ExtendedError, 550, "No\tsuch\x1b[31m file.\r\nBye\x7f.")
        << QStringList{"Server reply: 550 Nosuch[31m file. Bye."};
    // The expected body is MaxReplyLine - 4 characters long, so this row follows any change to
    // MaxReplyLine.
    QTest::newRow("a long reply is cut")
        << refused(InternetCode::ExtendedError, 550, QString(300, u'x'))
        << QStringList{"Server reply: 550 " + QString(MaxReplyLine - 4, u'x')};
    // A code that shows no message adds no note either, even with a server reply attached.
    QTest::newRow("a silent failure stays silent")
        << refused(InternetCode::NoMoreFiles, 550, "No files found.") << QStringList();
    QTest::newRow("no reply, no note")
        << FtpError::internet(InternetCode::CannotConnect) << QStringList();
    QTest::newRow("untrusted authority")
        << certificate(TlsFault::UntrustedAuthority, InternetCode::CertificateAuthorityInvalid,
                       true)
        << QStringList{"Server certificate not trusted: no trusted authority issued it "
                       "(ca_file)" +
                       issued};
    // Without a certificate the note is a single sentence with no issued-by suffix.
    QTest::newRow("wrong name, certificate unseen")
        << certificate(TlsFault::WrongName, InternetCode::CertificateNameInvalid, false)
        << QStringList{"The server certificate is issued to another name."};
    QTest::newRow("not yet valid")
        << certificate(TlsFault::NotYetValid, InternetCode::CertificateDateInvalid, true)
        << QStringList{"Server certificate not yet valid" + issued};
    // A TLS fault together with a server reply gives two notes, with the TLS note first.
    FtpError noTls = refused(InternetCode::InternalError, 500, "AUTH not understood.");
    noTls.tlsFault = TlsFault::Unavailable;
    QTest::newRow("TLS required, not offered: both lines")
        << noTls
        << QStringList{"The server does not offer TLS, which tls = require demands: "
                       "credentials not sent.",
                       "Server reply: 500 AUTH not understood."};
}

// Only the English texts are compared, and in order; the Italian text is checked only for being
// present and different.
void TestFtpErrors::notesSayWhy()
{
    QFETCH(FtpError, error);
    QFETCH(QStringList, notes);
    RecordingFtpSink sink;
    ShowInternetError(error, &sink);
    QStringList english;
    for (const FailureNote &note : sink.notes()) {
        QVERIFY(!note.italian.isEmpty() && note.italian != note.english);
        english << note.english;
    }
    QCOMPARE(english, notes);
}

// The GUI-less main creates no QApplication, which is enough because the sink records messages
// instead of showing them.
QTEST_GUILESS_MAIN(TestFtpErrors)
#include "tst_ftperrors.moc"
