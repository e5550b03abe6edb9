/*
 * Starts a Python test helper under the configured interpreter and collects its first printed
 * lines, and builds a failure text from that output and the helper's error log.
 */
#include "helperprocess.h"

#include <QDeadlineTimer>
#include <QFile>

namespace HelperProcess {

QByteArray start(QProcess &process, const QStringList &scriptAndArguments, const QString &logPath,
                 int lines)
{
    process.setStandardErrorFile(logPath);
    process.start(QStringLiteral(LORVANE_FTP_PYTHON), scriptAndArguments);
    QByteArray printed;
    // One 10-second deadline covers every read, and the loop also stops once the process has
    // exited, so a helper that dies early returns whatever it printed at once.
    const QDeadlineTimer deadline(10000);
    while (printed.count('\n') < lines && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning)
        if (process.waitForReadyRead(int(deadline.remainingTime())))
            printed += process.readAllStandardOutput();
    return printed;
}

QString failure(const QString &what, const QByteArray &printed, const QString &logPath)
{
    QFile log(logPath);
    log.open(QIODevice::ReadOnly);
    return what + QStringLiteral(" did not start: ") + QString::fromUtf8(printed) +
           QString::fromUtf8(log.readAll());
}

} // namespace HelperProcess
