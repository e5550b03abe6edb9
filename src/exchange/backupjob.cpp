#include "backupjob.h"

#include "cabinet.h"
#include "cabinetsteps.h"
#include "databasecopy.h"
#include "databasefiles.h"
#include "exchangelistener.h"
#include "orderschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString cabinetName = BackupJob::baseName + QStringLiteral(".cab");
const QString entryName = BackupJob::baseName + QStringLiteral(".mdb");
// The new backup's name in the backup folder until it has been read back whole.
const QString partialName = cabinetName + QStringLiteral(".part");

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Database errors end with the failed statement in brackets, which is for the log: the
// agent reads the cause.
QString withoutStatement(const QString &reason)
{
    static const QRegularExpression statement(
        QStringLiteral(" \\[(SELECT|PRAGMA|VACUUM|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|WITH)"
                       "\\b.*\\]$"),
        QRegularExpression::DotMatchesEverythingOption);
    QString plain = reason;
    return plain.remove(statement);
}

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
        return std::unexpected(withoutStatement(checked.error()));
    return database;
}

// Copies source to target (created, or emptied) and waits until the device holds it: the
// agent pulls the stick out as soon as the program says so.
std::expected<void, QString> copyToDevice(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return std::unexpected(in.errorString());
    const QByteArray path = QFile::encodeName(target);
    const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return std::unexpected(QStringLiteral("cannot write %1: %2").arg(target, errnoText(errno)));
    const auto failed = [&](int error) {
        ::close(out);
        return std::unexpected(QStringLiteral("cannot write %1: %2").arg(target, errnoText(error)));
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) {
            ::close(out);
            return std::unexpected(in.errorString());
        }
        if (got == 0)
            break;
        for (qint64 done = 0; done < got;) {
            const ssize_t written = ::write(out, buffer.constData() + done, size_t(got - done));
            if (written < 0 && errno != EINTR)
                return failed(errno);
            done += std::max<ssize_t>(written, 0);
        }
    }
    if (::fsync(out) != 0)
        return failed(errno);
    if (::close(out) != 0)
        return std::unexpected(QStringLiteral("cannot write %1: %2").arg(target, errnoText(errno)));
    return {};
}

// A rename is only on the device once its folder is.
void syncFolder(const QString &folder)
{
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// 0 when filespec could be created in its folder and is gone again, else the error.
int clearAndProbe(const QString &filespec)
{
    if (!QFileInfo(QFileInfo(filespec).absolutePath()).isDir())
        return ENOENT;
    const QByteArray path = QFile::encodeName(filespec);
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return errno;
    ::close(descriptor);
    return ::unlink(path.constData()) == 0 ? 0 : errno;
}

} // namespace

BackupJob::BackupJob(ExchangeListener &listener, bool english)
    : m_listener(listener)
    , m_english(english)
{}

bool BackupJob::cmdEsporta(const QString &dataFolder, const QString &backupFolder)
{
    m_failure.clear();
    m_listener.clearLines();
    box(u"Inserire il supporto della cartella di backup " + backupFolder +
            u" e premere OK (nella cartella verrà sostituito solo il file " + cabinetName + u')',
        u"Please insert the medium of the backup folder " + backupFolder +
            u" and press OK (only the file " + cabinetName + u" in that folder will be replaced)");
    line(QStringLiteral("Controllo dischetto"), QStringLiteral("Checking for floppy disk"));
    line(QStringLiteral("Preparazione dischetto"), QStringLiteral("Preparing floppy disk"));
    if (!DeleteAFile(QDir(backupFolder).filePath(partialName)))
        return false;
    return exportChecked(dataFolder, backupFolder);
}

bool BackupJob::exportChecked(const QString &dataFolder, const QString &backupFolder)
{
    const auto failed = [this](const QString &reason) {
        return fail(QStringLiteral("Errore! "), QStringLiteral("Error! "), reason);
    };
    line(QStringLiteral("Inizio Compressione archivio"),
         QStringLiteral("Starting archive compression"));
    // A consistent copy, whatever the program is doing with the live file meanwhile; it is
    // packed where it lies, so that nothing but the work folder is left if the job dies.
    QTemporaryDir work(QDir(dataFolder).filePath(QStringLiteral(".backup-XXXXXX")));
    if (!work.isValid())
        return failed(QStringLiteral("cannot write in %1").arg(dataFolder));
    const QString copy = QDir(work.path()).filePath(entryName);
    if (const auto taken = DatabaseCopy::snapshot(QDir(dataFolder).filePath(entryName), copy);
        !taken)
        return failed(withoutStatement(taken.error()));
    CabinetSteps cabinets(m_listener, m_english);
    if (!cabinets.CompattaFile(work.path(), baseName)) {
        m_failure =
            text(QStringLiteral("Registrazione componenti per creazione cab non riuscita!"),
                 QStringLiteral("Registrazione componenti per creazione cab non riuscita!_"));
        return false;
    }
    line(QStringLiteral("Fine Compressione archivio"), QStringLiteral("Archive compression ended"));

    line(QStringLiteral("Inizio salvataggio su dischetto..."),
         QStringLiteral("Starting floppy disk saving..."));
    // The earlier backup keeps its name until the new one has been read back from the
    // folder whole: a full stick, a pulled stick or a kill leaves it as it was.
    const QString partial = QDir(backupFolder).filePath(partialName);
    const QString target = QDir(backupFolder).filePath(cabinetName);
    const auto discard = [&](const QString &reason) {
        QFile::remove(partial);
        return failed(reason);
    };
    if (const auto copied = copyToDevice(QDir(work.path()).filePath(cabinetName), partial); !copied)
        return discard(copied.error());
    QTemporaryDir readBack(QDir(dataFolder).filePath(QStringLiteral(".readback-XXXXXX")));
    if (!readBack.isValid())
        return discard(QStringLiteral("cannot write in %1").arg(dataFolder));
    if (const auto checked = unpackChecked(partial, readBack.path()); !checked)
        return discard(checked.error());
    if (const auto moved = DatabaseCopy::replace(partial, target); !moved)
        return discard(moved.error());
    syncFolder(backupFolder);
    line(QStringLiteral("Fine salvataggio su dischetto..."),
         QStringLiteral("End of floppy disk saving."));
    line(u"Copia salvata in " + target, u"Copy saved to " + target);

    line(QStringLiteral("Cancellazione file temporanei"), QStringLiteral("Deleting temp. files"));
    line(QStringLiteral("Copia di backup creata con successo!"),
         QStringLiteral("Backup copy successfully created!"));
    box(QStringLiteral("Rimuovere Dischetto !!"),
        QStringLiteral("Please remove floppy disk from its dirve!!"));
    return true;
}

bool BackupJob::cmdImporta(const QString &dataFolder, const QString &backupFolder)
{
    m_failure.clear();
    m_listener.clearLines();
    line(QStringLiteral("Inizio operazione ripristino backup."),
         QStringLiteral("Starting backup file restoring operation."));
    if (!m_listener.ask(text(u"Inserire il supporto della cartella di backup " + backupFolder +
                                 u" contenente la copia backup dell'archivio (" + cabinetName +
                                 u") e premere OK\nI dati del VECCHIO ARCHIVIO SARANNO "
                                 u"PERSI!\nContinuare?",
                             u"Please insert the medium of the backup folder " + backupFolder +
                                 u" holding the backup file (" + cabinetName +
                                 u") and press OK\nOLD ARCHIVE DATA will be LOST!\nContinue?"))) {
        line(QStringLiteral("Operazione annullata!"), QStringLiteral("Operation canceled!"));
        m_failure =
            text(QStringLiteral("Operazione annullata!"), QStringLiteral("Operation canceled!"));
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
        box(u"La cartella " + backupFolder + u" non contiene una copia di backup valida!",
            u"The folder " + backupFolder + u" doesn't contain a valid backup file!", true);
        m_failure = text(u"Nella cartella " + backupFolder + u" non c'è " + cabinetName,
                         u"There is no " + cabinetName + u" in the folder " + backupFolder);
        return false;
    }
    line(QStringLiteral("Preparazione ripristino archivio..."),
         QStringLiteral("Preparing backup file restore..."));
    const auto failed = [this](const QString &reason) {
        fail(QStringLiteral("Errore nel rispristino archivio... "),
             QStringLiteral("Error in restoring file...__ "), reason);
        // The live database was never touched: the previous archive is the one in use.
        line(QStringLiteral("Verra adesso ripristinato l'archivio precedente..."),
             QStringLiteral("Now restoring the previous archive...__"));
        return false;
    };

    // The cabinet is copied off the stick and everything is checked before the live
    // database is touched; all of it inside a work folder that goes when the job ends.
    QTemporaryDir work(QDir(dataFolder).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!work.isValid())
        return failed(QStringLiteral("cannot write in %1").arg(dataFolder));
    const QString copied = QDir(work.path()).filePath(cabinetName);
    if (!QFile::copy(source, copied))
        return failed(QStringLiteral("cannot copy %1 into %2").arg(source, work.path()));
    line(QStringLiteral("Copia archivio..."), QStringLiteral("Copying file..."));
    const auto checked = unpackChecked(copied, work.path());
    if (!checked)
        return failed(checked.error());

    const QString live = QDir(dataFolder).filePath(entryName);
    const QString safety = live + QStringLiteral(".old");
    // A copy cut short by a kill, and the journal it left, go first: the journal would be
    // replayed into the new copy.
    QFile::remove(safety);
    for (const QString &companion : DatabaseFiles::companions(safety))
        QFile::remove(companion);
    if (const auto kept = DatabaseCopy::snapshot(live, safety); !kept) {
        QFile::remove(safety);
        return failed(withoutStatement(kept.error()));
    }
    line(QStringLiteral("Creazione copia sicurezza archivio..."),
         QStringLiteral("Creating security file copy..."));

    // A journal left beside the live file belongs to it and must not be replayed into the
    // restored one.
    if (const auto swapped = DatabaseFiles::replace(*checked, live); !swapped)
        return failed(withoutStatement(swapped.error().message));
    syncFolder(dataFolder);
    line(QStringLiteral("Ripristino archivio..."), QStringLiteral("Restoring file..."));
    return true;
}

bool BackupJob::DeleteAFile(const QString &filespec)
{
    const QString folder = QFileInfo(filespec).absolutePath();
    for (;;) {
        const int error = clearAndProbe(filespec);
        if (error == 0)
            return true;
        const QString description = errnoText(error);
        bool retry = false;
        switch (error) {
        case ENOENT: // the folder itself is not there: the stick is not plugged in
            retry = m_listener.ask(text(QStringLiteral("Inserire dischetto o premere Cancel per "
                                                       "uscire !! "),
                                        QStringLiteral("Please insert a floppy disk or press "
                                                       "Cancel to exit!! ")) +
                                   description + u' ' + folder);
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            retry = m_listener.ask(
                text(QStringLiteral("Rimuovere Protezione scrittura dal dischetto !! "),
                     QStringLiteral("Please remove write protection from floppy!! ")) +
                description + u' ' + folder);
            break;
        case EIO:
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM: // the device is there but does not answer
            box(QStringLiteral("Inserire dischetto !! Errore n°  %1 ").arg(error) + description,
                QStringLiteral("Please insert a floppy disk!! Error n°  %1 ").arg(error) +
                    description);
            break;
        default:
            retry = m_listener.ask(text(QStringLiteral("Errore n° %1 ").arg(error),
                                        QStringLiteral("Error n° %1 ").arg(error)) +
                                   description + u' ' + folder);
            break;
        }
        if (!retry) {
            line(QStringLiteral("Operazione interrotta: ") + description,
                 QStringLiteral("Operation stopped: ") + description);
            m_failure = description + u": " + folder;
            return false;
        }
    }
}

bool BackupJob::fail(const QString &italianLine, const QString &englishLine, const QString &reason)
{
    line(italianLine + reason, englishLine + reason);
    m_failure = reason;
    return false;
}

void BackupJob::line(const QString &italian, const QString &english)
{
    m_listener.appendLine(text(italian, english));
    m_listener.yield();
}

void BackupJob::box(const QString &italian, const QString &english, bool applicationTitle)
{
    m_listener.showMessage({text(italian, english),
                            applicationTitle
                                ? QString()
                                : text(QStringLiteral("Attenzione"), QStringLiteral("Attention")),
                            InternetMessage::Icon::Information});
}
