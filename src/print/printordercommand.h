#pragma once

#include <QStringList>

class QCommandLineParser;
class QTextStream;

// "lorvane print-order NUMBER --pdf FILE [--data-dir DIR] [--lang it|en]": writes the
// confirmation of a stored order as a PDF, without a display. The language is the
// settings' one unless --lang says otherwise. Needs a QGuiApplication (fonts); the
// offscreen platform will do.
//
// Exit codes: 0 written (warnings about left-out parts go to err), 1 failed, 2 wrong
// arguments.

// Adds the job's options and its NUMBER argument to parser.
void declarePrintOrderOptions(QCommandLineParser &parser);

// Runs the job on a parser that declarePrintOrderOptions prepared and that has parsed the
// arguments; dataDir is the data folder asked for (empty for the default one).
int runPrintOrder(const QCommandLineParser &parser, const QString &dataDir, QTextStream &out,
                  QTextStream &err);

// Parses arguments (those after "print-order") and runs the job.
int runPrintOrderCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
