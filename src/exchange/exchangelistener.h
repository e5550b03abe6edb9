#pragma once

#include "internetmessage.h"

#include <QString>

// What the exchange jobs tell the one who started them: the operation lines (List1 of the
// transfer window, standard output of the command line), message boxes, and the progress
// of a transfer. The jobs run on the caller's thread; yield() lets a window repaint and
// take clicks between steps.
class ExchangeListener {
public:
    virtual ~ExchangeListener() = default;

    virtual void clearLines() = 0;
    virtual void appendLine(const QString &line) = 0;
    // An operation line that says why something failed; the command line also puts it on
    // standard error.
    virtual void appendReason(const QString &line) { appendLine(line); }
    // The job has ended; a list shows its last line.
    virtual void selectLastLine() = 0;
    // Shows a message and returns once it has been seen.
    virtual void showMessage(const InternetMessage &message) = 0;
    // Asks a yes/no question (OK/Cancel in the original boxes); true for yes.
    virtual bool ask(const QString &question) = 0;
    virtual void showProgress(bool visible) = 0;
    virtual void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds) = 0;
    // A wait for the server: what is awaited and the seconds left of secondsTotal; an empty
    // text ends it. Only a window shows it.
    virtual void showWait(const QString &text, int secondsLeft, int secondsTotal)
    {
        Q_UNUSED(text);
        Q_UNUSED(secondsLeft);
        Q_UNUSED(secondsTotal);
    }
    virtual void yield() = 0;
    // Waits this long (the job has nothing to do until then), still yielding.
    virtual void pause(int milliseconds) = 0;
};
