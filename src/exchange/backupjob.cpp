#include "backupjob.h"

#include "cabinet.h"
#include "databasecopy.h"
#include "exchangelistener.h"
#include "orderschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int attempts = 3;

const QString cabinetName = BackupJob::baseName + QStringLiteral(".cab");
const QString entryName = BackupJob::baseName + QStringLiteral(".mdb");

// The tables a restored order database must hold.
QStringList orderTables()
{
    QStringList names;
    for (const TableDef &table : OrderSchema::all())
        if (table.name != u"Temp_ordnetc")
            names << table.name;
    return names;
}

// Unpacks the one entry of an order backup into a folder and checks it.
std::expected<QString, QString> unpackChecked(const QString &cabinet, const QString &folder)
{
    if (const auto unpacked = Cabinet::unpack(cabinet, folder, {entryName}); !unpacked)
        return std::unexpected(unpacked.error());
    const QString database = QDir(folder).filePath(entryName);
    if (const auto checked = DatabaseCopy::verify(database, orderTables()); !checked)
        return std::unexpected(checked.error());
    return database;
}

} // namespace

BackupJob::BackupJob(ExchangeListener &listener, bool english)
    : m_listener(listener)
    , m_english(english)
{}

bool BackupJob::cmdEsporta(const QString &dataFolder, const QString &backupFolder)
{
    m_listener.clearLines();
    box(QStringLiteral("Inserire un dischetto e premere OK (tutti i dati nel dischetto verranno "
                       "cancellati!)"),
        QStringLiteral("Please insert a floppy disk and press OK (all data on the floppy disk "
                       "will be lost!)__"));
    line(QStringLiteral("Controllo dischetto"), QStringLiteral("Checking for floppy disk"));
    line(QStringLiteral("Preparazione dischetto"), QStringLiteral("Preparing floppy disk"));
    const QString target = QDir(backupFolder).filePath(cabinetName);
    if (!DeleteAFile(target))
        return false;

    line(QStringLiteral("Inizio Compressione archivio"),
         QStringLiteral("Starting archive compression"));
    // A consistent copy, whatever the program is doing with the live file meanwhile.
    QTemporaryDir work(QDir(dataFolder).filePath(QStringLiteral(".backup-XXXXXX")));
    const QString copy = QDir(work.path()).filePath(entryName);
    const QString packed = QDir(dataFolder).filePath(cabinetName);
    const auto failed = [this](const QString &reason) {
        line(QStringLiteral("Errore! ") + reason + QStringLiteral("__"),
             QStringLiteral("Error! ") + reason + QStringLiteral("__"));
        return false;
    };
    if (!work.isValid())
        return failed(QStringLiteral("cannot write in %1").arg(dataFolder));
    if (const auto taken = DatabaseCopy::snapshot(QDir(dataFolder).filePath(entryName), copy);
        !taken)
        return failed(taken.error());
    if (const auto done = Cabinet::pack(copy, entryName, packed); !done)
        return failed(done.error());
    line(QStringLiteral("Fine Compressione archivio"), QStringLiteral("Archive compression ended"));

    line(QStringLiteral("Inizio salvataggio su dischetto..."),
         QStringLiteral("Starting floppy disk saving..."));
    // Written under a temporary name and renamed: a stick pulled out half-way leaves the
    // earlier backup's name free rather than a broken file under it.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(packed, partial)) {
        QFile::remove(partial);
        QFile::remove(packed);
        return failed(QStringLiteral("cannot write %1").arg(partial));
    }
    if (const auto moved = DatabaseCopy::replace(partial, target); !moved) {
        QFile::remove(partial);
        QFile::remove(packed);
        return failed(moved.error());
    }
    line(QStringLiteral("Fine salvataggio su dischetto..."),
         QStringLiteral("End of floppy disk saving."));

    // Read back what the folder now holds before calling it a backup.
    QTemporaryDir readBack(QDir(dataFolder).filePath(QStringLiteral(".readback-XXXXXX")));
    const auto checked = unpackChecked(target, readBack.path());
    QFile::remove(packed);
    line(QStringLiteral("Cancellazione file temporanei"), QStringLiteral("Deleting temp. files"));
    if (!checked)
        return failed(checked.error());
    line(QStringLiteral("Copia di backup creata con successo!"),
         QStringLiteral("Backup copy successfully created!"));
    box(QStringLiteral("Rimuovere Dischetto !!"),
        QStringLiteral("Please remove floppy disk from its dirve!!"));
    return true;
}

bool BackupJob::cmdImporta(const QString &dataFolder, const QString &backupFolder)
{
    m_listener.clearLines();
    line(QStringLiteral("Inizio operazione ripristino backup."),
         QStringLiteral("Starting backup file restoring operation."));
    if (!m_listener.ask(text(QStringLiteral("Inserire dischetto contenente la copia backup "
                                            "dell'archivio e premere OK\nI dati del VECCHIO "
                                            "ARCHIVIO SARANNO PERSI!\nContinuare?"),
                             QStringLiteral("Please insert backup file floppy disk \nOLD ARCHIVE "
                                            "DATA will be LOST!\nContinue?")))) {
        line(QStringLiteral("Operazione annullata!"), QStringLiteral("Operation canceled!"));
        return false;
    }
    const bool restored = restoreChecked(dataFolder, backupFolder);
    line(QStringLiteral("Operazione completata."), QStringLiteral("Operation completed."));
    return restored;
}

bool BackupJob::restoreChecked(const QString &dataFolder, const QString &backupFolder)
{
    line(QStringLiteral("Controllo presenza archivio backup..."),
         QStringLiteral("Checking backup file presence..."));
    const QString source = QDir(backupFolder).filePath(cabinetName);
    if (!QFileInfo(source).isFile()) {
        box(QStringLiteral("Il dischetto non contiene una copia di backup valida!"),
            QStringLiteral("Floppy disk doesn't contain a valid backup file!"));
        return false;
    }
    line(QStringLiteral("Preparazione ripristino archivio..."),
         QStringLiteral("Preparing backup file restore..."));
    const auto failed = [this](const QString &reason) {
        line(QStringLiteral("Errore nel rispristino archivio... ") + reason,
             QStringLiteral("Error in restoring file...__ ") + reason);
        // The live database was never touched: the previous archive is the one in use.
        line(QStringLiteral("Verra adesso ripristinato l'archivio precedente..."),
             QStringLiteral("Now restoring the previous archive...__"));
        return false;
    };

    // Everything is checked before the live database is touched.
    QTemporaryDir work(QDir(dataFolder).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!work.isValid())
        return failed(QStringLiteral("cannot write in %1").arg(dataFolder));
    const auto checked = unpackChecked(source, work.path());
    if (!checked)
        return failed(checked.error());

    const QString live = QDir(dataFolder).filePath(entryName);
    const QString safety = live + QStringLiteral(".old");
    QFile::remove(safety);
    if (const auto kept = DatabaseCopy::snapshot(live, safety); !kept)
        return failed(kept.error());
    line(QStringLiteral("Creazione copia sicurezza archivio..."),
         QStringLiteral("Creating security file copy..."));

    const QString copied = QDir(dataFolder).filePath(cabinetName);
    QFile::remove(copied);
    if (!QFile::copy(source, copied))
        return failed(QStringLiteral("cannot write %1").arg(copied));
    line(QStringLiteral("Copia archivio..."), QStringLiteral("Copying file..."));

    if (const auto swapped = DatabaseCopy::replace(*checked, live); !swapped)
        return failed(swapped.error());
    line(QStringLiteral("Ripristino archivio..."), QStringLiteral("Restoring file..."));
    return true;
}

bool BackupJob::DeleteAFile(const QString &filespec)
{
    const QString folder = QFileInfo(filespec).absolutePath();
    for (int attempt = 1;; ++attempt) {
        int error = 0;
        if (!QFileInfo(folder).isDir())
            error = ENOENT;
        else if (::unlink(QFile::encodeName(filespec).constData()) != 0 && errno != ENOENT)
            error = errno;
        if (error == 0)
            return true;

        const QString description = QString::fromLocal8Bit(std::strerror(error));
        if (error == ENOENT) {
            // The folder itself is not there: the stick is not plugged in.
            if (!m_listener.ask(text(QStringLiteral("Inserire dischetto o premere Cancel per "
                                                    "uscire !! "),
                                     QStringLiteral("Please insert a floppy disk or press Cancel "
                                                    "to exit!! ")) +
                                description + u' ' + folder))
                return false;
        } else if (error == EACCES || error == EPERM || error == EROFS) {
            box(QStringLiteral("Rimuovere Protezione scrittura dal dischetto !! ") + description,
                QStringLiteral("Please remove write protection from floppy!! ") + description);
        } else {
            box(QStringLiteral("Errore n° %1 ").arg(error) + description,
                QStringLiteral("Error n° %1 ").arg(error) + description);
        }
        if (attempt == attempts) {
            line(QStringLiteral("Operazione interrotta: ") + description,
                 QStringLiteral("Operation stopped: ") + description);
            return false;
        }
    }
}

void BackupJob::line(const QString &italian, const QString &english)
{
    m_listener.appendLine(text(italian, english));
    m_listener.yield();
}

void BackupJob::box(const QString &italian, const QString &english)
{
    m_listener.showMessage({text(italian, english), {}, InternetMessage::Icon::Information});
}
