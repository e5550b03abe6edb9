#include "transmitcommand.h"

#include "clock.h"
#include "consolelistener.h"
#include "datafolder.h"
#include "transmission.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>

int runTransmitCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Send the orders marked for sending to head office."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of the databases (default: $LORVANE_DATA_DIR, else the user's "
                       "data folder)."),
        QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.addHelpOption();
    QTextStream err(stderr);
    if (!parser.parse(QStringList{QStringLiteral("lorvane transmit")} + arguments)) {
        err << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "Unexpected argument: " << parser.positionalArguments().first() << Qt::endl;
        return 2;
    }

    const DataFolder folder(DataFolder::resolve(parser.value(dataDir)));
    // A first start from the command line installs the templates as the window would.
    if (const auto prepared = folder.prepare(); !prepared) {
        err << "Cannot prepare the data folder " << folder.path() << ": "
            << prepared.error().message << Qt::endl;
        return 1;
    }
    const auto request = TransmissionRequest::read(folder.path());
    if (!request) {
        err << request.error().italian << Qt::endl << request.error().english << Qt::endl;
        return 1;
    }
    ConsoleListener listener;
    const SystemClock clock;
    Transmission transmission(listener, clock);
    return transmission.cmdTrasmetti(*request) == Transmission::Outcome::Completed ? 0 : 1;
}
