#pragma once

#include <QString>

// "lorvane history" prints the transmission history, newest first, each run with its
// orders and its log; "lorvane resend ARCHIVE [--yes]" marks the orders head office received
// in that archive to be sent again, after a question on the terminal unless assumeYes.
// On the data folder dataDir (already resolved); no display needed. Return 0 on success.
int runHistoryCommand(const QString &dataDir);
int runResendCommand(const QString &dataDir, const QString &archive, bool assumeYes);
