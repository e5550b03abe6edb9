#pragma once

#include <QtGlobal>

// Progress of a streamed transfer, reported after every piece and once more at the end.
// totalBytes may be 0 (an empty file); bytesDone never goes backwards. The receiver may
// pump the event loop, but must not start another operation on the same session (that
// one fails with 12110) nor destroy the CFTP object.
class TransferProgress {
public:
    virtual ~TransferProgress() = default;

    virtual void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds) = 0;

    // Asked about once a second while any request of the session runs (listings too, and
    // while nothing arrives): true ends the request with 12017, which shows no message.
    virtual bool CancelRequested() { return false; }
};
