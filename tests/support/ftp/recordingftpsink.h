#pragma once

#include "interneterrorsink.h"
#include "transferprogress.h"

#include <QList>
#include <QStringList>
#include <functional>

// Stands in for the transfer window: records the messages, the requests to drop the
// session and the progress reports, in the order they came, and the notes for the log.
class RecordingFtpSink final : public InternetErrorSink, public TransferProgress {
public:
    struct Progress {
        qint64 done = 0;
        qint64 total = 0;
        double seconds = 0;
    };

    void noteFailure(const FailureNote &note) override { m_notes.append(note); }
    void showMessage(const InternetMessage &message) override;
    void dropSession() override;
    void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds) override;
    bool CancelRequested() override { return cancelWhen && cancelWhen(); }

    const QList<FailureNote> &notes() const { return m_notes; }
    const QList<InternetMessage> &messages() const { return m_messages; }
    QStringList texts() const;
    int drops() const { return m_drops; }
    // "message", "drop" and "progress" in arrival order.
    const QStringList &events() const { return m_events; }
    const QList<Progress> &progress() const { return m_progress; }
    void clear();

    // Runs inside RefreshSize, after it was recorded.
    std::function<void()> onProgress;
    // Runs inside dropSession, after it was recorded.
    std::function<void()> onDrop;
    // Asked while a request runs: true stops it.
    std::function<bool()> cancelWhen;

private:
    QList<FailureNote> m_notes;
    QList<InternetMessage> m_messages;
    int m_drops = 0;
    QStringList m_events;
    QList<Progress> m_progress;
};
