#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The head-office simulator of tools/headoffice for one test: FTP with the default account
// and /lorvane, and the update script, on free ports of 127.0.0.1.
class HeadOfficeServer final {
public:
    struct Options {
        double delaySeconds = 0.2; // before the update script starts packing
        int growSteps = 3;         // pieces the cabinet is written in
        double stepSeconds = 0.4;
    };

    explicit HeadOfficeServer(const Options &options);
    ~HeadOfficeServer();
    HeadOfficeServer(const HeadOfficeServer &) = delete;
    HeadOfficeServer &operator=(const HeadOfficeServer &) = delete;

    bool isRunning() const { return m_ftpPort != 0 && m_httpPort != 0; }
    QString errorString() const { return m_error; }
    quint16 ftpPort() const { return m_ftpPort; }
    quint16 httpPort() const { return m_httpPort; }
    // The server's /lorvane on this machine.
    QString folder() const { return m_dir.filePath(QStringLiteral("lorvane")); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_ftpPort = 0;
    quint16 m_httpPort = 0;
    QString m_error;
};
