/*
 * Records each message shown and answers only questions, offers and confirmations from the queued
 * script.
 */
#include "recordingmessages.h"

QStringList RecordingMessages::texts() const
{
    QStringList result;
    for (const Shown &message : m_shown)
        result << message.text;
    return result;
}

Messages::Answer RecordingMessages::show(Kind kind, const QString &text, const QString &title)
{
    m_shown.append({kind, text, title});
    // Other kinds get Ok and leave the script untouched.
    if (kind != Kind::Question && kind != Kind::Offer && kind != Kind::Confirm)
        return Answer::Ok;
    return m_script.isEmpty() ? Answer::Yes : m_script.takeFirst();
}
