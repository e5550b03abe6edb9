#pragma once

#include <QStringList>

class QCommandLineParser;
class QTextStream;

// "lorvane stats --kind customers|articles [--season CODE] [--from dd/mm/yyyy]
// [--to dd/mm/yyyy] [--states sent,suspended,tosend] [--rank quantity|value]
// [--article CODE] [--customer CODE] [--colour CODE] [--top 5|10] [--csv FILE]
// [--data-dir DIR]": the ranking of the statistics face as CSV, to the file or to out.
// Defaults are the face's first values: the settings' season, from 1 July of this year to
// today, sent orders, by quantity, every row. Needs a QCoreApplication only.
//
// Returns 0 when written, 1 when a filter check fails,
// nothing matches or a file cannot be read or written (the message goes to err), 2 on wrong
// arguments.

// Adds the job's options to parser.
void declareStatsOptions(QCommandLineParser &parser);

// Runs the job on a parser that declareStatsOptions prepared and that has parsed the
// arguments; dataDir is the data folder asked for (empty for the default one).
int runStats(const QCommandLineParser &parser, const QString &dataDir, QTextStream &out,
             QTextStream &err);

// Parses arguments (those after "stats") and runs the job.
int runStatsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
