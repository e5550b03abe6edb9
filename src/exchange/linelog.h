/*
 * Wraps another ExchangeListener and forwards every call to it unchanged. Operation lines and
 * reasons are also kept, in order, in a list until clearLines, so the lines a job wrote can be
 * read back after it ends.
 */
#pragma once

#include "exchangelistener.h"

#include <QStringList>

// Passes everything on to the listener it wraps and keeps the operation lines since they
// were last cleared: the log of a transmission as List1 showed it.
class LineLog final : public ExchangeListener {
public:
    // Only a reference is held, so the wrapped listener must outlive this object.
    explicit LineLog(ExchangeListener &target)
        : m_target(target)
    {}

    const QStringList &lines() const { return m_lines; }

    void clearLines() override
    {
        m_lines.clear();
        m_target.clearLines();
    }
    void appendLine(const QString &line) override
    {
        m_lines << line;
        m_target.appendLine(line);
    }
    // Reasons go into the same list as ordinary lines, so the kept log does not tell them apart.
    void appendReason(const QString &line) override
    {
        m_lines << line;
        m_target.appendReason(line);
    }
    void selectLastLine() override { m_target.selectLastLine(); }
    void showMessage(const InternetMessage &message) override { m_target.showMessage(message); }
    bool ask(const QString &question) override { return m_target.ask(question); }
    void showProgress(bool visible) override { m_target.showProgress(visible); }
    void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds) override
    {
        m_target.RefreshSize(bytesDone, totalBytes, elapsedSeconds);
    }
    // Wait displays are only forwarded; they are not part of the kept lines.
    void showWait(const QString &text, int secondsLeft, int secondsTotal) override
    {
        m_target.showWait(text, secondsLeft, secondsTotal);
    }
    void yield() override { m_target.yield(); }
    void pause(int milliseconds) override { m_target.pause(milliseconds); }

private:
    ExchangeListener &m_target;
    QStringList m_lines;
};
