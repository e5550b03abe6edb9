#pragma once

#include "failurenote.h"
#include "ftperror.h"
#include "internetmessage.h"

#include <QList>

class InternetErrorSink;

// What the user is told about one failure: the notes for the log, the boxes, in order, and
// whether the session
// has to be dropped once they are closed (the connection is gone or was refused at login).
struct InternetErrorReport {
    QList<FailureNote> notes; // only beside a message: a silent failure stays silent
    QList<InternetMessage> messages;
    bool dropSession = false;

    // 1 when something is shown, 0 when the failure stays silent.
    int result() const { return messages.isEmpty() ? 0 : 1; }
};

// The report for an error code. The server's reply is shown for 12003 only.
InternetErrorReport internetErrorReport(std::uint32_t code, int serverReplyCode = 0,
                                        const QString &serverReplyText = {});

// The report for any failure of the layer, local file failures included.
InternetErrorReport internetErrorReport(const FtpError &error);

// Hands the report of a failure to the window: its notes, every message, then the request to drop
// the session. Returns the report's result. With no sink nothing is shown, and the result
// says what would have been.
int ShowInternetError(const FtpError &error, InternetErrorSink *sink);
