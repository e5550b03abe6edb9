/*
 * Starts the head-office simulator script as a child process in a private temporary folder and
 * reads the FTP and HTTP ports it prints. The server counts as running only when both ports were
 * read as non-zero. The destructor kills the script if it is still alive.
 */
#include "headofficeserver.h"

#include "helperprocess.h"

HeadOfficeServer::HeadOfficeServer(const Options &options)
{
    const QString logPath = m_dir.filePath(QStringLiteral("headoffice.log"));
    // The script's startup output is returned here; the "FTP " and "HTTP " lines in it carry the
    // ports.
    const QByteArray out = HelperProcess::start(
        m_process,
        {QStringLiteral(LORVANE_HEADOFFICE_SCRIPT), QStringLiteral("--home"), m_dir.path(),
         QStringLiteral("--delay"), QString::number(options.delaySeconds),
         QStringLiteral("--grow-steps"), QString::number(options.growSteps),
         QStringLiteral("--step-seconds"), QString::number(options.stepSeconds)},
        logPath, 2);
    for (const QByteArray &line : out.split('\n')) {
        // A missing line, or text that toUInt cannot parse, leaves the port at 0, so isRunning()
        // stays false.
        if (line.startsWith("FTP "))
            m_ftpPort = quint16(line.mid(4).trimmed().toUInt());
        else if (line.startsWith("HTTP "))
            m_httpPort = quint16(line.mid(5).trimmed().toUInt());
    }
    if (!isRunning())
        m_error = HelperProcess::failure(QStringLiteral("the head-office simulator"), out, logPath);
}

HeadOfficeServer::~HeadOfficeServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The kill is followed by a wait of up to five seconds.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
