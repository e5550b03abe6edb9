/*
 * Runs the test authority script once, at construction, to write certificates, keys and pin files
 * into a temporary folder, then hands out paths into it and the trimmed text of the pin files.
 */
#include "testcertificates.h"

#include <QFile>
#include <QProcess>

TestCertificates::TestCertificates()
{
    QProcess process;
    // Merged channels put everything the script wrote, on either stream, into the error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(LORVANE_FTP_PYTHON),
                  {QStringLiteral(LORVANE_TEST_CA_SCRIPT), QStringLiteral("--out"), m_dir.path()});
    const bool finished = process.waitForFinished(30000);
    // Valid only if the temporary folder exists and the script finished within 30 seconds, exiting
    // normally with code 0.
    m_valid = m_dir.isValid() && finished && process.exitStatus() == QProcess::NormalExit &&
              process.exitCode() == 0;
    if (!m_valid)
        m_error =
            QStringLiteral("the test authority failed: ") + QString::fromUtf8(process.readAll());
}

QString TestCertificates::serverFile(Server server) const
{
    // Good breaks out of the switch to the final return.
    switch (server) {
    case Server::Good:
        break;
    case Server::WrongName:
        return path(QStringLiteral("wrongname.pem"));
    case Server::Expired:
        return path(QStringLiteral("expired.pem"));
    case Server::Untrusted:
        return path(QStringLiteral("untrusted.pem"));
    }
    return path(QStringLiteral("good.pem"));
}

QString TestCertificates::read(const QString &name) const
{
    QFile file(path(name));
    // A missing or unreadable file gives an empty string; trimming drops the trailing newline.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed()
                                          : QString();
}
