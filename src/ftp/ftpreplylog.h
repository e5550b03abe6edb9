#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// One answer of the server on the control connection: its code and its text without the
// code (the lines of a multi-line answer joined by CR LF).
struct FtpReply {
    int code = 0;
    QString text;
};

// The server's answers during one request, built from the control-connection lines that
// libcurl hands to its header callback.
class FtpReplyLog final {
public:
    void clear();
    void addLine(QByteArrayView line);

    const QList<FtpReply> &replies() const { return m_replies; }
    // The last complete answer, or a reply with code 0 when none arrived.
    FtpReply last() const { return m_replies.isEmpty() ? FtpReply() : m_replies.last(); }

private:
    QList<FtpReply> m_replies;
    int m_openCode = 0; // code of a multi-line answer still being read
    QStringList m_openLines;
};
