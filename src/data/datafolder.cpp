#include "datafolder.h"

#include "dbconnection.h"
#include "orderschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

namespace {
// Shipped with the program and copied into a new data folder. The transfer template is
// built into the programs that transmit; the others do without it.
const QStringList templateFiles = {QStringLiteral("ditta.rtf"), QStringLiteral("condizioni.rtf"),
                                   QStringLiteral("WebMirvol.cab")};
} // namespace

DataFolder::DataFolder(QString path)
    : m_path(std::move(path))
{}

QString DataFolder::resolve(const QString &commandLineFolder)
{
    if (!commandLineFolder.isEmpty())
        return QDir(commandLineFolder).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("LORVANE_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DataFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

std::expected<void, DbError> DataFolder::prepare() const
{
    if (!QDir().mkpath(m_path))
        return std::unexpected(DbError{QStringLiteral("cannot create folder %1").arg(m_path)});
    if (!QFileInfo::exists(ordiniPath())) {
        if (auto created = createOrderDatabase(); !created)
            return created;
    }
    for (const QString &name : templateFiles) {
        const QString target = filePath(name);
        if (QFileInfo::exists(target) || !QFileInfo::exists(u":/templates/" + name))
            continue;
        if (!QFile::copy(u":/templates/" + name, target))
            return std::unexpected(DbError{QStringLiteral("cannot write %1").arg(target)});
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
    }
    return {};
}

std::expected<void, DbError> DataFolder::createOrderDatabase() const
{
    // Built under a temporary name and renamed, so an interrupted start never leaves a
    // half-made database behind.
    const QString work = ordiniPath() + QStringLiteral(".new");
    QFile::remove(work);
    {
        auto connection = DbConnection::create(work);
        if (!connection)
            return std::unexpected(connection.error());
        if (auto created = createTables(connection->database(), OrderSchema::all()); !created) {
            QFile::remove(work);
            return created;
        }
    }
    if (std::rename(QFile::encodeName(work).constData(),
                    QFile::encodeName(ordiniPath()).constData()) != 0) {
        QFile::remove(work);
        return std::unexpected(DbError{QStringLiteral("cannot create %1").arg(ordiniPath())});
    }
    return {};
}
