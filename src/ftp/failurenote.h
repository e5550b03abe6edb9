#pragma once

#include "ftperror.h"

#include <QList>
#include <QString>

// A line of our own that goes beside a failure's message box into the transfer log, in
// both languages: which check refused the server's certificate, or what the server said
// when it refused a login or a command.
struct FailureNote {
    QString italian;
    QString english;

    friend bool operator==(const FailureNote &, const FailureNote &) = default;
};

// The notes for a failure, in order; most failures have none.
QList<FailureNote> failureNotes(const FtpError &error);

// A reply of the server as one line fit for a log: code and text, line breaks as blanks,
// other control characters dropped, at most MaxReplyLine characters.
QString replyLine(int code, const QString &text);
inline constexpr qsizetype MaxReplyLine = 200;
