#pragma once

#include "exchangelistener.h"
#include "transmission.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

class Clock;
class QThread;

// Runs the transmission on a thread of its own, so the window that started it keeps
// repainting and answering however long a step takes (a blocking request, a big marking,
// a wait for the server). What the sequence reports arrives as signals in the thread of
// this object; a message or a question waits on the sequence's thread until the handler
// given for it has returned on this one.
class TransmissionRunner final : public QObject, private ExchangeListener {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const InternetMessage &message)>;
    using QuestionHandler = std::function<bool(const QString &question)>;

    TransmissionRunner(const Clock &clock, MessageHandler showMessage, QuestionHandler ask,
                       QObject *parent = nullptr);
    // Waits for a transmission still running.
    ~TransmissionRunner() override;

    bool running() const { return m_thread != nullptr; }
    // Starts a transmission unless one runs; finished() tells its end.
    bool start(const TransmissionRequest &request);
    // For settings such as the wait; only while nothing runs.
    Transmission &transmission() { return m_transmission; }

signals:
    void linesCleared();
    void lineAppended(const QString &line);
    void lastLineSelected();
    void progressShown(bool visible);
    void progressReported(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds);
    void waitShown(const QString &text, int secondsLeft, int secondsTotal);
    void finished(Transmission::Outcome outcome);

private:
    void clearLines() override { emit linesCleared(); }
    void appendLine(const QString &line) override { emit lineAppended(line); }
    void selectLastLine() override { emit lastLineSelected(); }
    void showMessage(const InternetMessage &message) override;
    bool ask(const QString &question) override;
    void showProgress(bool visible) override { emit progressShown(visible); }
    void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds) override;
    void showWait(const QString &text, int secondsLeft, int secondsTotal) override
    {
        emit waitShown(text, secondsLeft, secondsTotal);
    }
    void yield() override {}
    void pause(int milliseconds) override;

    MessageHandler m_showMessage;
    QuestionHandler m_ask;
    Transmission m_transmission;
    QThread *m_thread = nullptr;
    QElapsedTimer m_lastProgress; // reports come far faster than a window can show them
};
