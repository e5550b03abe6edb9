/*
 * Runs Transmission::cmdTrasmetti on a worker QThread and turns each listener call it makes into a
 * signal, or into a blocking call on the runner's own thread. start creates and starts the thread,
 * and the finished handler deletes it, clears m_thread and emits the outcome. The destructor waits
 * for a thread still running. Progress reports are thinned before they are emitted.
 */
#include "transmissionrunner.h"

#include <QThread>

namespace {

// The shortest time between two progress reports passed on; the last one always goes.
constexpr qint64 progressIntervalMs = 40;

} // namespace

TransmissionRunner::TransmissionRunner(const Clock &clock, MessageHandler showMessage,
                                       QuestionHandler ask, QObject *parent)
    : QObject(parent)
    , m_showMessage(std::move(showMessage))
    , m_ask(std::move(ask))
    , m_transmission(*this, clock)
{}

TransmissionRunner::~TransmissionRunner()
{
    if (m_thread)
        m_thread->wait();
}

bool TransmissionRunner::start(const TransmissionRequest &request)
{
    if (m_thread)
        return false;
    // The worker writes the outcome and the finished handler reads it, so both lambdas share
    // ownership; Failed stands until the call returns.
    auto outcome = std::make_shared<Transmission::Outcome>(Transmission::Outcome::Failed);
    m_thread = QThread::create(
        [this, request, outcome] { *outcome = m_transmission.cmdTrasmetti(request); });
    // With this as context, the handler runs in the runner's thread, and clearing m_thread there
    // lets running() go false and start accept a new request.
    connect(m_thread, &QThread::finished, this, [this, outcome] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(*outcome);
    });
    m_lastProgress.invalidate();
    m_thread->start();
    return true;
}

void TransmissionRunner::showMessage(const InternetMessage &message)
{
    // Must be called from the worker; it blocks it until the handler has returned.
    QMetaObject::invokeMethod(
        this, [this, message] { m_showMessage(message); }, Qt::BlockingQueuedConnection);
}

bool TransmissionRunner::ask(const QString &question)
{
    bool answer = false;
    QMetaObject::invokeMethod(
        this, [this, question] { return m_ask(question); }, Qt::BlockingQueuedConnection, &answer);
    return answer;
}

void TransmissionRunner::RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds)
{
    // Example: reports every 10 ms pass about one in four, while a report with bytesDone equal to
    // totalBytes always passes.
    if (bytesDone < totalBytes && m_lastProgress.isValid() &&
        m_lastProgress.elapsed() < progressIntervalMs)
        return;
    m_lastProgress.start();
    emit progressReported(bytesDone, totalBytes, elapsedSeconds);
}

void TransmissionRunner::pause(int milliseconds)
{
    // A negative wait is clamped to zero.
    QThread::msleep(ulong(std::max(milliseconds, 0)));
}
