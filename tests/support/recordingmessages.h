#pragma once

#include "messages.h"

#include <QList>
#include <QString>

// Records every message instead of showing it, and answers questions from a script
// (Yes when the script is empty), so no test ever blocks on a dialog.
class RecordingMessages final : public Messages {
public:
    struct Shown {
        Kind kind;
        QString text;
        QString title;
    };

    void answerNext(Answer answer) { m_script.append(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

protected:
    Answer show(Kind kind, const QString &text, const QString &title) override;

private:
    QList<Shown> m_shown;
    QList<Answer> m_script;
};
