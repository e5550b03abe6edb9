#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The Python helpers of the tests (FTP server, cutting proxy, head-office simulator) run
// under Debian's own interpreter, log to a file and print their ports once they listen.
// Their standard input stays open: they exit when it closes, so a crashed test leaves none
// behind.
namespace HelperProcess {

// Starts the script with its arguments, its standard error going to logPath, and returns
// the first `lines` lines it printed (waiting 10 s at most).
QByteArray start(QProcess &process, const QStringList &scriptAndArguments, const QString &logPath,
                 int lines = 1);

// Why a helper did not start: what it printed and its log.
QString failure(const QString &what, const QByteArray &printed, const QString &logPath);

} // namespace HelperProcess
