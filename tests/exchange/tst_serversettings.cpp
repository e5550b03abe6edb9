#include "serversettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether expected is "error: " and the start of the English message, and the message has
// its Italian text too.
bool failedAsExpected(const MessageText &error, const QString &expected)
{
    return expected.startsWith(u"error: ") && error.english.startsWith(expected.mid(7)) &&
           !error.italian.isEmpty();
}

} // namespace

// lorvane.ini: defaults, every key, and values that cannot be used.
class TestServerSettings final : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void trust_data();
    void trust();
};

void TestServerSettings::read_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("expected"); // the settings in one line, or the error

    QTest::newRow("no file: defaults, no host")
        << QString() << "|21|80|ftpfolaro|ftp-qubrin|plomek|passive|off";
    QTest::newRow("every key") << "[server]\nhost = ftp.example.net\nftp_port = 2121\n"
                                  "http_port = 8080\nuser = agent7\npassword = s3cret\n"
                                  "update_password = upd\npassive = false\ntls = require\n"
                               << "ftp.example.net|2121|8080|agent7|s3cret|upd|active|require";
    QTest::newRow("tls try, any case") << "[server]\nhost=h\ntls=TRY\n"
                                       << "h|21|80|ftpfolaro|ftp-qubrin|plomek|passive|try";
    QTest::newRow("port out of range") << "[server]\nftp_port=0\n"
                                       << "error: Invalid value for ftp_port";
    QTest::newRow("port not a number") << "[server]\nhttp_port=eighty\n"
                                       << "error: Invalid value for http_port";
    QTest::newRow("unknown tls mode") << "[server]\ntls=maybe\n"
                                      << "error: Invalid value for tls";
    QTest::newRow("passive not a yes or no") << "[server]\npassive=sometimes\n"
                                             << "error: Invalid value for passive";
}

void TestServerSettings::read()
{
    QFETCH(QString, ini);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    if (!ini.isEmpty()) {
        QFile file(QDir(folder.path()).filePath(ServerSettings::fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    const auto settings = ServerSettings::read(folder.path());
    if (!settings) {
        QVERIFY2(failedAsExpected(settings.error(), expected),
                 qPrintable(settings.error().english));
        return;
    }
    const QStringList tls = {QStringLiteral("off"), QStringLiteral("try"),
                             QStringLiteral("require")};
    const QString actual =
        QStringList{settings->host,
                    QString::number(settings->ftpPort),
                    QString::number(settings->httpPort),
                    settings->user,
                    settings->password,
                    settings->updatePassword,
                    settings->passive ? QStringLiteral("passive") : QStringLiteral("active"),
                    tls.at(int(settings->tls))}
            .join(u'|');
    QCOMPARE(actual, expected);
}

void TestServerSettings::trust_data()
{
    QTest::addColumn<QString>("server");   // lines of [server]; %DIR is the data folder
    QTest::addColumn<QString>("expected"); // ca_file|pinned_key|http_tls, or the error

    // Base64 of 32 bytes, as a SHA-256 is.
    const QString key1 = QString::fromLatin1("sha256//" + QByteArray(32, 'a').toBase64());
    const QString key2 = QString::fromLatin1("sha256//" + QByteArray(32, 'b').toBase64());
    QTest::newRow("none: nothing beyond the system's authorities") << ""
                                                                   << "||plain";
    QTest::newRow("ca_file relative to the data folder, https")
        << "ca_file = certs/ho.pem\nhttp_tls = true\n"
        << "%DIR/certs/ho.pem||https";
    QTest::newRow("ca_file absolute") << "ca_file = %DIR/certs/ho.pem\n"
                                      << "%DIR/certs/ho.pem||plain";
    QTest::newRow("ca_file missing")
        << "ca_file = certs/none.pem\n"
        << "error: ca_file in %DIR/lorvane.ini: \"%DIR/certs/none.pem\" "
           "is missing";
    QTest::newRow("ca_file without a certificate")
        << "ca_file = certs/key.pem\n"
        << "error: ca_file in %DIR/lorvane.ini: \"%DIR/certs/key.pem\"";
    QTest::newRow("one pin") << "tls = require\npinned_key = " + key1 + "\n"
                             << "|" + key1 + "|plain";
    QTest::newRow("two pins, quoted, blanks dropped")
        << "tls = require\npinned_key = \"" + key1 + " ; " + key2 + "\"\n"
        << "|" + key1 + ";" + key2 + "|plain";
    QTest::newRow("pin without its hash name")
        << "tls = require\npinned_key = " + key1.mid(8) + "\n"
        << "error: Invalid value for pinned_key";
    QTest::newRow("pin of another length")
        << "tls = require\npinned_key = sha256//" +
               QString::fromLatin1(QByteArray(20, 'a').toBase64()) + "\n"
        << "error: Invalid value for pinned_key";
    QTest::newRow("pin that is no base64") << "tls = require\npinned_key = sha256//%%%\n"
                                           << "error: Invalid value for pinned_key";
    QTest::newRow("pin while the login may go in plain")
        << "tls = try\npinned_key = " + key1 + "\n"
        << "error: pinned_key in %DIR/lorvane.ini needs tls = require";
    QTest::newRow("http_tls not a yes or no") << "http_tls = maybe\n"
                                              << "error: Invalid value for http_tls";
}

void TestServerSettings::trust()
{
    QFETCH(QString, server);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QDir dir(folder.path());
    QVERIFY(dir.mkpath(QStringLiteral("certs")));
    for (const auto &[name, content] :
         {std::pair{"certs/ho.pem",
                    "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n"},
          std::pair{"certs/key.pem",
                    "-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n"}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QFile ini(dir.filePath(ServerSettings::fileName));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(
        ("[server]\nhost = h\n" + server.replace(QStringLiteral("%DIR"), folder.path())).toUtf8());
    ini.close();

    expected.replace(QStringLiteral("%DIR"), folder.path());
    const auto settings = ServerSettings::read(folder.path());
    if (!settings) {
        QVERIFY2(failedAsExpected(settings.error(), expected),
                 qPrintable(settings.error().english));
        return;
    }
    QCOMPARE(QStringList({settings->trust.caFile, settings->trust.pinnedKey,
                          settings->httpTls ? QStringLiteral("https") : QStringLiteral("plain")})
                 .join(u'|'),
             expected);
}

QTEST_GUILESS_MAIN(TestServerSettings)
#include "tst_serversettings.moc"
