#include "workleftovers.h"

#include <QDir>
#include <QRegularExpression>

namespace {

bool isWorkFolderName(const QString &name)
{
    // The names the jobs give their temporary folders: a fixed prefix and six characters
    // drawn by the temporary-folder maker.
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(backup|readback|restore|unpack|masterdata)-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

namespace WorkLeftovers {

void remove(const QString &dataFolder)
{
    const QDir folder(dataFolder);
    const QStringList names =
        folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names)
        if (isWorkFolderName(name))
            QDir(folder.filePath(name)).removeRecursively();
}

} // namespace WorkLeftovers
