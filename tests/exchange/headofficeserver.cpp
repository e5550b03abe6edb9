#include "headofficeserver.h"

#include <QDeadlineTimer>
#include <QFile>

HeadOfficeServer::HeadOfficeServer(const Options &options)
{
    const QString logPath = m_dir.filePath(QStringLiteral("headoffice.log"));
    m_process.setStandardErrorFile(logPath);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(LORVANE_HEADOFFICE_SCRIPT), QStringLiteral("--home"),
                     m_dir.path(), QStringLiteral("--delay"), QString::number(options.delaySeconds),
                     QStringLiteral("--grow-steps"), QString::number(options.growSteps),
                     QStringLiteral("--step-seconds"), QString::number(options.stepSeconds)});
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    while (out.count('\n') < 2 && !deadline.hasExpired() &&
           m_process.state() != QProcess::NotRunning)
        if (m_process.waitForReadyRead(int(deadline.remainingTime())))
            out += m_process.readAllStandardOutput();
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("FTP "))
            m_ftpPort = quint16(line.mid(4).trimmed().toUInt());
        else if (line.startsWith("HTTP "))
            m_httpPort = quint16(line.mid(5).trimmed().toUInt());
    }
    if (!isRunning()) {
        QFile log(logPath);
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("the head-office simulator did not start: ") +
                  QString::fromUtf8(out) + QString::fromUtf8(log.readAll());
    }
}

HeadOfficeServer::~HeadOfficeServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
