#include "fulldisk.h"

#include <QProcess>

namespace FullDisk {

namespace {

// $1 folder, $2 kept file's name, $3 the filesystem's size in KiB, then the program and its
// arguments. What the folder holds afterwards goes to standard output.
const QString script = QStringLiteral(R"sh(dir=$1; kept=$2; size=$3; shift 3
mount -t tmpfs -o size=${size}k tmpfs "$dir" || exit 97
printf kept > "$dir/$kept"
"$@" > /dev/null
status=$?
ls -A "$dir"
printf '%s' "--$(cat "$dir/$kept")"
exit $status
)sh");

constexpr int cannotMount = 97;
constexpr qint64 page = 4096;

} // namespace

std::optional<Outcome> run(const QString &folder, const QString &keptName, qint64 freeBytes,
                           const QString &program, const QStringList &arguments)
{
    // The kept file takes a page of its own.
    const qint64 kibibytes = (1 + freeBytes / page) * page / 1024;
    QProcess process;
    process.start(QStringLiteral("unshare"),
                  QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                              QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                              script, QStringLiteral("sh"), folder, keptName,
                              QString::number(kibibytes), program} +
                      arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitCode() == cannotMount || error.startsWith(QStringLiteral("unshare:")))
        return std::nullopt;
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    const qsizetype marker = output.lastIndexOf(QStringLiteral("--"));
    return Outcome{process.exitCode(), error, output.left(marker).split(u'\n', Qt::SkipEmptyParts),
                   output.mid(marker + 2)};
}

} // namespace FullDisk
