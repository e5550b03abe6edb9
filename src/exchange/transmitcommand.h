#pragma once

#include <QStringList>

// "lorvane transmit [--data-dir DIR]": the transmission without a window. Needs a
// QCoreApplication and no display. Returns 0 only when the transmission completed.
int runTransmitCommand(const QStringList &arguments);
