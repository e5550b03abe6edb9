/*
 * Runs the statistics ranking without the window. runStatsCommand declares the options and parses
 * the arguments; runStats then checks them, reads the saved settings into a Globali and fills a
 * StatisticsInput with the same defaults the face starts from. That input passes through
 * StatisticsFilters::ControllaFiltri before SalesStatistics computes the ranking. StatisticsCsv
 * writes the result either to out or, with --csv, to a file through PublishedFile. Wrong arguments
 * end with 2 and the usage text, any later failure with 1 and a message on err.
 */
#include "statscommand.h"

#include "datafolder.h"
#include "globali.h"
#include "publishedfile.h"
#include "salesstatistics.h"
#include "settingsstore.h"
#include "statisticscsv.h"
#include "statisticsfilters.h"
#include "storeddate.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QTextStream>

namespace {

const QString usage = QStringLiteral(
    "usage: lorvane stats --kind customers|articles [--season CODE] [--from dd/mm/yyyy] "
    "[--to dd/mm/yyyy] [--states sent,suspended,tosend] [--rank quantity|value] "
    "[--article CODE] [--customer CODE] [--colour CODE] [--top 5|10] [--csv FILE] "
    "[--data-dir DIR]");

// Applies --states; false when a word is unknown.
bool readStates(const QString &list, StatisticsInput &input)
{
    // All three states are cleared first, so only the listed ones count; a list of commas alone
    // clears them all and still returns true.
    input.sent = input.suspended = input.toSend = false;
    for (const QString &word : list.split(u',', Qt::SkipEmptyParts)) {
        // Words are trimmed and compared without case: "Sent, TOSEND" sets sent and toSend.
        const QString state = word.trimmed().toLower();
        if (state == u"sent")
            input.sent = true;
        else if (state == u"suspended")
            input.suspended = true;
        else if (state == u"tosend")
            input.toSend = true;
        else
            return false;
    }
    return true;
}

} // namespace

// --data-dir is not declared here; runStatsCommand adds it itself, and a caller of runStats passes
// the folder separately.
void declareStatsOptions(QCommandLineParser &parser)
{
    struct Option {
        const char *name;
        const char *value;
        const char *description;
    };
    const Option options[] = {
        {"kind", "KIND", "customers or articles: what is ranked."},
        {"season", "CODE", "The season (default: the one of the settings)."},
        {"from", "DATE", "First order date, dd/mm/yyyy (default: the last 1st of July)."},
        {"to", "DATE", "Last order date, dd/mm/yyyy (default: today)."},
        {"states", "LIST", "Orders in these states: sent,suspended,tosend (default: sent)."},
        {"rank", "BY", "quantity (default) or value."},
        {"article", "CODE", "Only this article."},
        {"customer", "CODE", "Only this customer."},
        {"colour", "CODE", "Only this colour."},
        {"top", "N", "Only the first 5 or 10 (default: all)."},
        {"csv", "FILE", "Write the ranking here (default: standard output)."}};
    // QCommandLineOption takes the name, description and value name in that order, so each option
    // expects a value.
    for (const auto &[name, value, description] : options)
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(description),
                          QString::fromLatin1(value)});
}

int runStatsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QString(), QStringLiteral("DIR"));
    parser.addOption(dataDir);
    declareStatsOptions(parser);
    // QCommandLineParser treats the first element as the program name, hence the prefix; unknown
    // options or a missing value fail here with code 2.
    if (!parser.parse(QStringList{QStringLiteral("lorvane stats")} + arguments)) {
        err << usage << '\n';
        return 2;
    }
    return runStats(parser, parser.value(dataDir), out, err);
}

int runStats(const QCommandLineParser &parser, const QString &dataDir, QTextStream &out,
             QTextStream &err)
{
    const auto named = [](const char *name) {
        return QString::fromLatin1(name);
    };
    const QString kind = named("kind"), season = named("season"), from = named("from"),
                  to = named("to"), states = named("states"), rank = named("rank"),
                  article = named("article"), customer = named("customer"),
                  colour = named("colour"), top = named("top"), csv = named("csv");
    // An absent --kind gives an empty value, which the check below rejects, so the kind is in
    // effect required.
    const QString chosenKind = parser.value(kind);
    const QString chosenRank = parser.value(rank);
    const QString chosenTop = parser.value(top);
    StatisticsInput input;
    // Without --states the input keeps the state flags StatisticsInput starts with.
    const bool statesRead = !parser.isSet(states) || readStates(parser.value(states), input);
    if ((chosenKind != u"customers" && chosenKind != u"articles") ||
        !parser.positionalArguments().isEmpty() || !statesRead ||
        (parser.isSet(rank) && chosenRank != u"quantity" && chosenRank != u"value") ||
        (parser.isSet(top) && chosenTop != u"5" && chosenTop != u"10")) {
        err << usage << '\n';
        return 2;
    }

    const DataFolder folder(DataFolder::resolve(dataDir));
    // A failure to read the settings stops the job; settings that read but hold nothing leave the
    // Globali with its defaults.
    auto settings = SettingsStore::read(folder.ordiniPath(), QStringLiteral("IT"));
    if (!settings) {
        err << settings.error().message << '\n';
        return 1;
    }
    Globali state;
    if (*settings) {
        state.enterprise = (*settings)->enterprise;
        state.agent = (*settings)->agent.value_or(QString());
        state.season = (*settings)->season;
        state.language = (*settings)->language;
    }
    const QDate today = QDate::currentDate();
    input.season = parser.isSet(season) ? parser.value(season) : state.season;
    // Default period, as on the face: from StatisticsFilters::periodStart(today) to today, both in
    // the shown date form.
    input.from = parser.isSet(from)
                     ? parser.value(from)
                     : StoredDate::formatShown(StatisticsFilters::periodStart(today));
    input.to = parser.isSet(to) ? parser.value(to) : StoredDate::formatShown(today);
    // An absent --rank leaves chosenRank empty, so the ranking is by quantity.
    input.byValue = chosenRank == u"value";
    input.byQuantity = !input.byValue;
    // Each --article, --customer or --colour switches its pair from "all" to "only" and stores the
    // code; absent ones keep the input's defaults.
    const auto only = [&parser](const QString &given, bool &all, bool &one, QString &code) {
        if (parser.isSet(given)) {
            all = false;
            one = true;
            code = parser.value(given);
        }
    };
    only(article, input.allArticles, input.oneArticle, input.article);
    only(customer, input.allCustomers, input.oneCustomer, input.customer);
    only(colour, input.allColours, input.oneColour, input.colour);
    // The check above allows only "5" or "10"; an absent --top gives toInt("") = 0, which ranks
    // every row.
    input.top = chosenTop.toInt();

    // Messages follow the settings' language, not the command line.
    const bool english = state.english();
    auto filter = StatisticsFilters::ControllaFiltri(input);
    if (!filter) {
        err << (english ? filter.error().english : filter.error().italian) << '\n';
        return 1;
    }
    const StatisticsKind rankingKind =
        chosenKind == u"customers" ? StatisticsKind::Customers : StatisticsKind::Articles;
    auto result = SalesStatistics(folder.ordiniPath(), folder.anagraficaPath(), state)
                      .CalcolaStatistiche(rankingKind, *filter);
    if (!result) {
        err << (english ? result.error().english : result.error().italian) << '\n';
        return 1;
    }
    // The checked filter's top is used, as it is the one the ranking was computed for.
    const QByteArray table = StatisticsCsv::write(*result, filter->top, english);
    if (!parser.isSet(csv)) {
        out << QString::fromUtf8(table);
        return 0;
    }
    // The callback reports success only when every byte was written.
    const auto written = PublishedFile::write(
        parser.value(csv), [&table](QIODevice &file) { return file.write(table) == table.size(); });
    if (!written) {
        err << QDir::toNativeSeparators(parser.value(csv)) << ": " << written.error() << '\n';
        return 1;
    }
    return 0;
}
