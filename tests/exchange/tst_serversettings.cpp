#include "serversettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// lorvane.ini: defaults, every key, and values that cannot be used.
class TestServerSettings final : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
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
        QVERIFY2(expected.startsWith(u"error: ") &&
                     settings.error().english.startsWith(expected.mid(7)),
                 qPrintable(settings.error().english));
        QVERIFY(!settings.error().italian.isEmpty());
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

QTEST_GUILESS_MAIN(TestServerSettings)
#include "tst_serversettings.moc"
