#include "cuttingproxy.h"

#include <QDeadlineTimer>
#include <QFile>

CuttingProxy::CuttingProxy(quint16 serverPort, const Cut &cut)
{
    QStringList args = {QStringLiteral(LORVANE_CUTTING_PROXY_SCRIPT),
                        QStringLiteral("--target-port"), QString::number(serverPort),
                        QStringLiteral("--count-file"), m_dir.filePath(QStringLiteral("replies"))};
    if (cut.afterReplies >= 0)
        args << QStringLiteral("--cut-after") << QString::number(cut.afterReplies);
    if (!cut.replyToCommand.isEmpty())
        args << QStringLiteral("--cut-reply-to") << cut.replyToCommand;
    if (!cut.stallAtCommand.isEmpty())
        args << QStringLiteral("--stall-reply-to") << cut.stallAtCommand;
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("proxy.log")));
    m_process.start(QStringLiteral(LORVANE_FTP_PYTHON), args);
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    while (!out.contains('\n') && !deadline.hasExpired() &&
           m_process.state() != QProcess::NotRunning)
        if (m_process.waitForReadyRead(int(deadline.remainingTime())))
            out += m_process.readAllStandardOutput();
    if (out.startsWith("PORT "))
        m_port = quint16(out.mid(5).trimmed().toUInt());
    if (m_port == 0) {
        QFile log(m_dir.filePath(QStringLiteral("proxy.log")));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("the proxy did not start: ") + QString::fromUtf8(out) +
                  QString::fromUtf8(log.readAll());
    }
}

CuttingProxy::~CuttingProxy()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int CuttingProxy::repliesForwarded() const
{
    QFile count(m_dir.filePath(QStringLiteral("replies")));
    return count.open(QIODevice::ReadOnly) ? count.readAll().trimmed().toInt() : 0;
}
