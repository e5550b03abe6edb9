/*
 * Parses the command line and passes the parsed options, the --data-dir value and the two output
 * streams to runDemo, whose return value becomes the exit code. The demo-specific options are
 * added by declareDemoOptions before process(), which also handles --help.
 */
#include "democommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The same name as the program's, so both find the same per-user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Lorvane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes demo master data, a demo agent's settings and stored orders into "
                       "a data folder."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Data folder (default: $LORVANE_DATA_DIR, else the user's data folder)."),
        QStringLiteral("DIR"));
    parser.addOption(dataDir);
    declareDemoOptions(parser);
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    return runDemo(parser, parser.value(dataDir), out, err);
}
