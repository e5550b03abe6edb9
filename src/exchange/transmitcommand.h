#pragma once

#include <QString>

// "lorvane transmit": the transmission without a window, on the data folder dataDir
// (already resolved). Needs a QCoreApplication and no display. Returns 0 only when the
// transmission completed.
int runTransmitCommand(const QString &dataDir);
