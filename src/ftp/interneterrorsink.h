#pragma once

#include "failurenote.h"
#include "internetmessage.h"

// The window that owns an FTP session receives the layer's failure reports here: it logs
// the notes that say why, shows each message (in order, waiting for each), and drops the
// session when asked to.
// dropSession() comes last; the window may destroy the CFTP object from there.
class InternetErrorSink {
public:
    virtual ~InternetErrorSink() = default;

    virtual void noteFailure(const FailureNote &note) = 0;
    virtual void showMessage(const InternetMessage &message) = 0;
    virtual void dropSession() = 0;
};
