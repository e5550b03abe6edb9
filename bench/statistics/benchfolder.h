#pragma once

#include "datafolder.h"
#include "globali.h"
#include "settingsstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <optional>

// The enterprise, agent and season of a data folder's settings row, as the program starts
// with them; nothing when the folder has no settings.
inline std::optional<Globali> settingsOf(const DataFolder &folder)
{
    auto settings = SettingsStore::read(folder.ordiniPath(), QStringLiteral("IT"));
    if (!settings || !*settings)
        return std::nullopt;
    Globali state;
    state.enterprise = (*settings)->enterprise;
    state.agent = (*settings)->agent.value_or(QString());
    state.season = (*settings)->season;
    return state;
}

// The command line of a statistics benchmark: DATA_DIR [--runs N].
struct BenchArguments {
    QString folder; // empty when none was given
    int runs = 1;
};

inline BenchArguments benchArguments(const QCoreApplication &application, const char *runsMean,
                                     int defaultRuns)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DATA_DIR"), QStringLiteral("benchmark folder"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QString::fromUtf8(runsMean),
                                        QStringLiteral("N"), QString::number(defaultRuns));
    parser.addOption(runsOption);
    parser.addHelpOption();
    parser.process(application);
    return {parser.positionalArguments().value(0), std::max(1, parser.value(runsOption).toInt())};
}
