/*
 * Starts the cutting proxy script as a helper process aimed at the server's port, passing only the
 * Cut fields that are set. Its listening port comes from a first output line "PORT <n>", and a
 * port of 0 means it failed. The script keeps its reply count in a file in the temporary folder,
 * which repliesForwarded reads.
 */
#include "cuttingproxy.h"

#include "helperprocess.h"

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
    const QString logPath = m_dir.filePath(QStringLiteral("proxy.log"));
    const QByteArray out = HelperProcess::start(m_process, args, logPath);
    if (out.startsWith("PORT "))
        m_port = quint16(out.mid(5).trimmed().toUInt());
    if (m_port == 0)
        m_error = HelperProcess::failure(QStringLiteral("the proxy"), out, logPath);
}

CuttingProxy::~CuttingProxy()
{
    // Kills the proxy and waits up to 5 s, so it is gone before the temporary folder is removed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int CuttingProxy::repliesForwarded() const
{
    QFile count(m_dir.filePath(QStringLiteral("replies")));
    // Returns 0 while the count file does not exist.
    return count.open(QIODevice::ReadOnly) ? count.readAll().trimmed().toInt() : 0;
}
