#pragma once

class QCommandLineParser;
class QString;
class QTextStream;

// "lorvane demo [--customers N] [--order-lines N] [--seed N] [--force] [--data-dir DIR]"
// and lorvane-demo with the same options: fills a data folder with demo master data, a demo
// agent's settings and stored orders, then prints one line of what it wrote. Needs a
// QCoreApplication only.
//
// Exit codes: 0 written, 1 failed, 2 wrong arguments.

// Adds the generator's options to parser.
void declareDemoOptions(QCommandLineParser &parser);

// Runs the generator on a parser that declareDemoOptions prepared and that has parsed the
// arguments; dataDir is the data folder asked for (empty for the default one).
int runDemo(const QCommandLineParser &parser, const QString &dataDir, QTextStream &out,
            QTextStream &err);
