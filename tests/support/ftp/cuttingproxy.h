#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The cutting proxy of cutting_proxy.py for one test: carries the control connections of a
// client to an FTP server on 127.0.0.1 and cuts the link once, at a chosen reply of the
// server, before the client sees it.
class CuttingProxy final {
public:
    struct Cut {
        int afterReplies = -1;       // forward this many replies in all, cut at the next
        QString replyToCommand = {}; // or cut at the reply to the first such command
        QString stallAtCommand = {}; // or forward nothing from the reply to this command on,
                                     // keeping the connection open
    };

    CuttingProxy(quint16 serverPort, const Cut &cut);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy &) = delete;
    CuttingProxy &operator=(const CuttingProxy &) = delete;

    bool isRunning() const { return m_port != 0; }
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    // Replies forwarded so far (the reply cut at is not counted).
    int repliesForwarded() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
