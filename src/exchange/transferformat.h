#pragma once

#include <QLocale>
#include <QString>

// The texts of the progress display and of the lines that announce a transfer.
namespace TransferFormat {

// The whole width of the progress display, in its own units.
inline constexpr int progressWidth = 283;

struct Progress {
    QString percent; // lblPerc, e.g. "50%"
    QString size;    // lblSize, e.g. "[50 Kb @ 10Kb/s]"
    int width = 0;   // imgprogress, 0 .. progressWidth
};

// Whole numbers are taken to the nearest integer, halves to the even neighbour. Fewer than
// one second counts as one; an empty total counts as one byte done of one; more done than
// the total counts as the total.
Progress RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds);

// A size for the transfer lines: kilobytes with up to two decimals in the local number
// format, followed by "  Kb"; up to 1024 bytes "1 Kb", nothing "0 Kb".
QString FormatKb(qint64 bytes, const QLocale &locale = QLocale());

} // namespace TransferFormat
