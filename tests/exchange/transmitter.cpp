// A transmission run as its own process, to be killed at any moment: the sequence of the
// window and the command line, on a clock that starts at the time given and then runs.
//   lorvane-test-transmitter DATA_DIR YYYY-MM-DDTHH:MM:SS SERVER_WAIT_SECONDS
// Exits 0 when the transmission completed, 1 otherwise.

#include "clock.h"
#include "consolelistener.h"
#include "transmission.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

class RunningClock final : public Clock {
public:
    explicit RunningClock(QDateTime start)
        : m_start(std::move(start))
    {
        m_elapsed.start();
    }
    QDateTime now() const override { return m_start.addMSecs(m_elapsed.elapsed()); }

private:
    QDateTime m_start;
    QElapsedTimer m_elapsed;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 4)
        return 2;
    const auto request = TransmissionRequest::read(args.at(1));
    if (!request)
        return 1;
    ConsoleListener listener;
    const RunningClock clock(QDateTime::fromString(args.at(2), Qt::ISODate));
    Transmission transmission(listener, clock);
    transmission.setServerWait(args.at(3).toInt());
    return transmission.cmdTrasmetti(*request) == Transmission::Outcome::Completed ? 0 : 1;
}
