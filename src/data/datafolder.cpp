/*
 * Sets up and vets the folder that holds the agent's databases. prepare() makes the folder, then
 * either checks the existing order database or builds a new one, and only after that copies in the
 * missing templates, so a bad database stops the start before anything is copied. The helpers in
 * the anonymous namespace turn each failure into a DataFolderError that carries a technical line
 * for the log and an Italian and English text for the user. A new order database is built under a
 * work name and renamed into place only once its tables and indexes exist and its leftover
 * journals are set aside.
 */
#include "datafolder.h"

#include "databasefiles.h"
#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

namespace {
// Shipped with the program and copied into a new data folder.
// The built-in transfer template is in the programs that transmit; the others do without it.
const QStringList templateFiles = {QStringLiteral("ditta.rtf"), QStringLiteral("condizioni.rtf"),
                                   QStringLiteral("WebMirvol.cab")};

DataFolderError cannotWrite(const QString &path, const QString &cause = {})
{
    // The first brace fills the log message and the second the Italian and English texts; cause,
    // empty by default, reaches only the log line.
    return {{QStringLiteral("cannot write %1 %2").arg(path, cause)},
            {u"Impossibile scrivere " + path +
                 u". Controllare che la cartella sia scrivibile e che il disco non sia pieno.",
             u"Cannot write " + path +
                 u". Check that the folder is writable and the disk is not full."}};
}

// The order database exists but is no usable database: say which file, what is wrong, and
// the two ways out. Nothing is changed on the file.
DataFolderError damaged(const QString &path, const QString &cause, const MessageText &what)
{
    return {{path + u": " + cause},
            {u"Il database degli ordini " + path + u" è danneggiato: " + what.italian +
                 u".\nRipristinarlo da una copia di sicurezza, oppure spostarlo in un'altra "
                 u"cartella: al prossimo avvio ne verrà creato uno nuovo, vuoto.",
             u"The order database " + path + u" is damaged: " + what.english +
                 u".\nRestore it from a backup, or move it to another folder: the next start "
                 u"creates a new, empty one."}};
}

// The file may be sound: the program lacks the right to open it, or (for its log) to write
// in the folder.
DataFolderError noAccess(const QString &path)
{
    return {{path + QStringLiteral(": no permission to read and write it or its folder")},
            {u"Il database degli ordini " + path +
                 u" non può essere aperto in lettura e scrittura. Controllare i permessi del "
                 u"file e della sua cartella.",
             u"The order database " + path +
                 u" cannot be opened for reading and writing. Check the permissions of the file "
                 u"and of its folder."}};
}

DataFolderError unreadable(const QString &path, const QString &cause)
{
    return damaged(path, cause,
                   {u"non è un database leggibile (" + cause + u')',
                    u"it is not a readable database (" + cause + u')'});
}
} // namespace

DataFolder::DataFolder(QString path)
    : m_path(std::move(path))
{}

QString DataFolder::resolve(const QString &commandLineFolder)
{
    // The first non-empty source wins. A relative folder from the command line or the environment
    // is made absolute against the current working directory, while the platform location is
    // returned as Qt gives it.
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

QString DataFolder::installedTemplateFolder()
{
    // applicationDirPath() needs an application object, so without one the empty answer makes
    // prepare() fall back on the built-in templates.
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(LORVANE_TEMPLATES_FROM_BINDIR)));
}

std::expected<void, DataFolderError> DataFolder::prepare(const QString &templateFolder) const
{
    if (!QDir().mkpath(m_path))
        return std::unexpected(
            DataFolderError{{QStringLiteral("cannot create folder %1").arg(m_path)},
                            {u"Impossibile creare la cartella dei dati " + m_path +
                                 u". Controllare i permessi o indicare un'altra cartella.",
                             u"Cannot create the data folder " + m_path +
                                 u". Check its permissions or choose another folder."}});
    // The database comes before the templates: a failed check or creation returns before any
    // template is copied.
    if (QFileInfo::exists(ordiniPath())) {
        if (auto checked = checkOrderDatabase(); !checked)
            return checked;
    } else if (auto created = createOrderDatabase(); !created) {
        return created;
    }
    for (const QString &name : templateFiles) {
        const QString target = filePath(name);
        const QString installed = QDir(templateFolder).filePath(name);
        // The installed file is used only when templateFolder is set and holds a regular file of
        // that name, else the resource copy is tried; with an empty templateFolder, installed
        // would be a bare relative name, hence the emptiness test first.
        const QString source = !templateFolder.isEmpty() && QFileInfo(installed).isFile()
                                   ? installed
                                   : u":/templates/" + name;
        // An existing target is kept even if it differs from the template, and a name with no
        // source at all is skipped without error.
        if (QFileInfo::exists(target) || !QFileInfo::exists(source))
            continue;
        if (!QFile::copy(source, target))
            return std::unexpected(cannotWrite(target));
        // A file copied out of the Qt resource system comes out read-only, so the owner gets write
        // access explicitly.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
    }
    return {};
}

std::expected<void, DataFolderError> DataFolder::createOrderDatabase() const
{
    // Built under a temporary name and renamed, so an interrupted start never leaves a
    // half-made database behind.
    const QString work = ordiniPath() + QStringLiteral(".new");
    // Clears a work file left by an earlier interrupted attempt, so the tables are not created
    // inside stale content.
    QFile::remove(work);
    {
        // The work name does not match Ordini.mdb, so this connection keeps the rollback journal
        // and leaves no write-ahead log beside the work file; the log is switched on only when a
        // connection opens the file as Ordini.mdb.
        auto connection = DbConnection::create(work);
        if (!connection)
            return std::unexpected(cannotWrite(ordiniPath(), connection.error().message));
        if (auto created = createTables(connection->database(), OrderSchema::all()
                                                                    << OrderSchema::serieTaglie());
            !created) {
            QFile::remove(work);
            return std::unexpected(cannotWrite(ordiniPath(), created.error().message));
        }
        if (auto indexed = OrderSchema::addStatisticsIndexes(connection->database()); !indexed) {
            QFile::remove(work);
            return std::unexpected(cannotWrite(ordiniPath(), indexed.error().message));
        }
    }
    // A journal of an earlier Ordini.mdb would be replayed into the new one.
    if (auto setAside = DatabaseFiles::setAsideCompanions(ordiniPath()); !setAside) {
        QFile::remove(work);
        return std::unexpected(cannotWrite(ordiniPath(), setAside.error().message));
    }
    // The inner scope has ended, so the connection is closed and the work file is complete when it
    // takes the final name.
    if (std::rename(QFile::encodeName(work).constData(),
                    QFile::encodeName(ordiniPath()).constData()) != 0) {
        QFile::remove(work);
        return std::unexpected(cannotWrite(ordiniPath()));
    }
    return {};
}

std::expected<void, DataFolderError> DataFolder::checkOrderDatabase() const
{
    const QString path = ordiniPath();
    // SQLite takes a zero-byte file for an empty database and would run on it.
    if (QFileInfo(path).size() == 0)
        return std::unexpected(damaged(path, QStringLiteral("the file is empty (0 bytes)"),
                                       {QStringLiteral("il file è vuoto (0 byte)"),
                                        QStringLiteral("the file is empty (0 bytes)")}));
    const QFileInfo file(path);
    // Checked before opening, because opening Ordini.mdb switches it to the write-ahead log, which
    // needs the file and its folder writable; a permission problem is then not reported as damage.
    if (!file.isReadable() || !file.isWritable() || !QFileInfo(m_path).isWritable())
        return std::unexpected(noAccess(path));
    auto connection = DbConnection::open(path);
    if (!connection)
        return std::unexpected(unreadable(path, connection.error().message));
    auto names = Sql::exec(connection->database(),
                           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!names)
        return std::unexpected(unreadable(path, names.error().message));
    QStringList present;
    // Names are lowered on both sides, so the case a table is stored in does not matter; tables
    // beyond the schema are ignored.
    while (names->next())
        present << names->value(0).toString().toLower();
    for (const TableDef &table : OrderSchema::all()) {
        if (!present.contains(table.name.toLower()))
            return std::unexpected(damaged(
                path, u"table " + table.name + u" is missing",
                {u"manca la tabella " + table.name, u"the table " + table.name + u" is missing"}));
    }
    return {};
}
