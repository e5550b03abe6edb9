#pragma once

#include "globali.h"
#include "salesstatistics.h"

#include <QFutureWatcher>
#include <QObject>
#include <expected>
#include <stop_token>

// Runs the ranking on a worker thread so that the window stays responsive. One run at a
// time: starting a new one or cancelling stops the one under way, whose outcome is then
// dropped. Each run opens its own database connections on its thread.
class StatisticsRunner final : public QObject {
    Q_OBJECT
public:
    using Outcome = std::expected<StatisticsResult, MessageText>;

    StatisticsRunner(QString ordiniPath, QString anagraficaPath, QObject *parent = nullptr);
    ~StatisticsRunner() override;

    // The state is copied: the run reads the names of the state's enterprise, agent and
    // season as they were when it started.
    void start(StatisticsKind kind, const StatisticsFilter &filter, StatisticsSort sort,
               bool descending, const Globali &state);
    void cancel();
    bool running() const { return m_watcher != nullptr; }

signals:
    void succeeded(const StatisticsResult &result);
    void failed(const MessageText &message);

private:
    QString m_ordiniPath;
    QString m_anagraficaPath;
    std::stop_source m_stop;
    QFutureWatcher<Outcome> *m_watcher = nullptr;
};
