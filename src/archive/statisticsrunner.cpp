#include "statisticsrunner.h"

#include <QtConcurrent/QtConcurrentRun>

StatisticsRunner::StatisticsRunner(QString ordiniPath, QString anagraficaPath, QObject *parent)
    : QObject(parent)
    , m_ordiniPath(std::move(ordiniPath))
    , m_anagraficaPath(std::move(anagraficaPath))
{}

StatisticsRunner::~StatisticsRunner()
{
    // Workers read files of the data folder: they must be done before those may go away.
    cancel();
    for (auto *watcher : findChildren<QFutureWatcher<Outcome> *>())
        watcher->waitForFinished();
}

void StatisticsRunner::start(StatisticsKind kind, const StatisticsFilter &filter,
                             StatisticsSort sort, bool descending, const Globali &state)
{
    cancel();
    m_stop = std::stop_source();
    auto *watcher = new QFutureWatcher<Outcome>(this);
    m_watcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A run that was cancelled or replaced has nobody waiting for it.
        if (watcher != m_watcher)
            return;
        m_watcher = nullptr;
        const Outcome outcome = watcher->result();
        if (outcome)
            emit succeeded(*outcome);
        else
            emit failed(outcome.error());
    });
    watcher->setFuture(
        QtConcurrent::run([ordini = m_ordiniPath, anagrafica = m_anagraficaPath, state, kind,
                           filter, sort, descending, stop = m_stop.get_token()] {
            SalesStatistics statistics(ordini, anagrafica, state);
            // The grid names the rest as they come into view.
            statistics.nameOnlyFirst(statisticsRowsNamedTogether);
            return statistics.CalcolaStatistiche(kind, filter, sort, descending, stop);
        }));
}

void StatisticsRunner::cancel()
{
    if (!m_watcher)
        return;
    m_stop.request_stop();
    // The watcher deletes itself once its run has given up.
    m_watcher = nullptr;
}
