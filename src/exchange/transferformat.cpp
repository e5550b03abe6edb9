/*
 * Turns byte counts and elapsed time into the texts and bar width of the progress display, and
 * into the kilobyte sizes of the transfer lines. Both functions are pure: they read nothing but
 * their arguments and keep no state between calls.
 */
#include "transferformat.h"

#include <cmath>

namespace TransferFormat {
namespace {

// Nearest whole number, halves to the even neighbour (the default rounding mode).
qint64 roundEven(double value)
{
    // std::nearbyint rounds in the current floating-point mode, to nearest with halves to even
    // unless changed, so 141.5 gives 142 and 2.5 gives 2.
    return qint64(std::nearbyint(value));
}

} // namespace

Progress RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds)
{
    // The floor of one second keeps the speed finite when the first report comes at zero seconds.
    const double seconds = elapsedSeconds < 1 ? 1 : elapsedSeconds;
    if (totalBytes <= 0) {
        totalBytes = 1;
        bytesDone = 1;
    }
    // Negative progress shows as 0, and more than the total shows as the total.
    bytesDone = std::clamp<qint64>(bytesDone, 0, totalBytes);
    const double done = double(bytesDone);
    Progress progress;
    // Example: 51200 of 102400 bytes after 5 s gives "50%", "[50 Kb @ 10Kb/s]" and a width of
    // 141.5, which rounds to 142.
    progress.percent = QString::number(roundEven(done / double(totalBytes) * 100)) + u'%';
    progress.size = u'[' + QString::number(roundEven(done / 1024)) + u" Kb" + u" @ " +
                    QString::number(roundEven(done / 1024 / seconds)) + u"Kb/s]";
    // An empty total was turned into 1 of 1 above, so the bar is then full.
    progress.width = int(roundEven(done * progressWidth / double(totalBytes)));
    return progress;
}

QString FormatKb(qint64 bytes, const QLocale &locale)
{
    if (bytes > 1024) {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Rounds to hundredths of a kilobyte. For example, 1536 bytes gives 150 hundredths, which
        // is 1.5. The shortest form drops trailing zeros, so this shows as "1.5  Kb" and not
        // "1.50".
        const double kilobytes = double(roundEven(double(bytes) * 100 / 1024)) / 100;
        return plain.toString(kilobytes, 'f', QLocale::FloatingPointShortest) + u"  Kb";
    }
    // Exactly 1024 bytes falls here as well and shows as "1 Kb".
    return bytes > 0 ? QStringLiteral("1 Kb") : QStringLiteral("0 Kb");
}

} // namespace TransferFormat
