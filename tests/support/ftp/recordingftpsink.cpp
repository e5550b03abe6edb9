/*
 * Records what the FTP layer reports through the sink and progress interfaces, appending each call
 * to its own list and a tag to one shared event list so tests can check the order; clear resets
 * every list and the drop count.
 */
#include "recordingftpsink.h"

void RecordingFtpSink::showMessage(const InternetMessage &message)
{
    m_messages.append(message);
    m_events.append(QStringLiteral("message"));
}

void RecordingFtpSink::dropSession()
{
    ++m_drops;
    m_events.append(QStringLiteral("drop"));
    // The hook runs after recording, so it already sees this drop counted.
    if (onDrop)
        onDrop();
}

void RecordingFtpSink::RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds)
{
    m_progress.append({bytesDone, totalBytes, elapsedSeconds});
    m_events.append(QStringLiteral("progress"));
    if (onProgress)
        onProgress();
}

QStringList RecordingFtpSink::texts() const
{
    QStringList texts;
    for (const InternetMessage &message : m_messages)
        texts.append(message.text);
    return texts;
}

void RecordingFtpSink::clear()
{
    m_notes.clear();
    m_messages.clear();
    m_drops = 0;
    m_events.clear();
    m_progress.clear();
}
