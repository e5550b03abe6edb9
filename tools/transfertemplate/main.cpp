// Writes the transfer template (WebMirvol.cab) from the schema code; run by the build.

#include "transferschema.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 2) {
        err << "usage: lorvane-transfer-template OUTPUT.cab" << Qt::endl;
        return 2;
    }
    if (const auto written = TransferSchema::writeTemplate(arguments.at(1)); !written) {
        err << "cannot write " << arguments.at(1) << ": " << written.error() << Qt::endl;
        return 1;
    }
    return 0;
}
