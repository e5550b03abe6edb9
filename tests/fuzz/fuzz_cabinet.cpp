#include "cabinet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

// Feeds the bytes as a received cabinet to the checks and the extraction of master data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir work;
    const QString cabinetPath = QDir(work.path()).filePath(QStringLiteral("in.cab"));
    const QString target = QDir(work.path()).filePath(QStringLiteral("out"));
    QFile file(cabinetPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    QDir(target).removeRecursively();
    QDir().mkpath(target);

    Cabinet::entries(cabinetPath);
    const QStringList expected{QStringLiteral("AGENT.mdb")};
    const auto unpacked = Cabinet::unpack(cabinetPath, target, expected);
    // Whatever the cabinet holds, nothing lands outside the target folder, and only the
    // expected entry lands inside it.
    const QStringList written =
        QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (written.size() != 2)
        __builtin_trap();
    const QStringList inside =
        QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (inside.size() > 1 || (unpacked && inside != expected))
        __builtin_trap();
    return 0;
}
