/*
 * Runs one transmission for a data folder from start to end. It reads the agent's settings and the
 * server settings, settles archives left pending by earlier runs, fills a template database with
 * the provisional orders, and packs it into a cabinet under a name not used before. It then
 * uploads the cabinet over FTP under a temporary name and, when asked, waits for, downloads and
 * installs the master data prepared on the server. A lock file in the data folder and the
 * m_running flag allow one sequence per folder and per object. Every line passes through the log
 * built on the listener, and the history stores those lines with the step held in m_step when a
 * run fails; the FTP session is opened once through connectOnce and shared by the steps until
 * InterrompiConnessione drops it.
 */
#include "transmission.h"

#include "cabinetsteps.h"
#include "cftp.h"
#include "clock.h"
#include "datafolder.h"
#include "exchangelistener.h"
#include "masterdatainstall.h"
#include "pendingarchive.h"
#include "settingsstore.h"
#include "transferformat.h"
#include "transferorders.h"
#include "transferschema.h"
#include "updaterequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>
#include <optional>

namespace {

// Maps the server's TLS setting to the session's encryption mode. Off, and any value outside the
// three listed, falls through to no encryption.
FtpSession::Encryption encryption(ServerSettings::Tls tls)
{
    switch (tls) {
    case ServerSettings::Tls::Try:
        return FtpSession::Encryption::Try;
    case ServerSettings::Tls::Require:
        return FtpSession::Encryption::Required;
    case ServerSettings::Tls::Off:
        break;
    }
    return FtpSession::Encryption::None;
}

// Where the name of the last archive sent is kept: a name head office has already taken
// in must never come again.
const QString historyFile = QStringLiteral("transmissions.ini");
// Key under which rememberUpload writes, and lastUploadedName reads back, the base name of the
// last archive confirmed on the server.
const QString lastUploadKey = QStringLiteral("last_upload");
// An archive travels under this suffix and gets its real name only once it is whole.
const QString partialSuffix = QStringLiteral(".part");
// Created in the data folder through QLockFile by cmdTrasmetti and settleEarlierArchives. A second
// holder, in this process or another, is refused at once.
const QString lockFile = QStringLiteral("transmission.lock");
// Shown when the lock is held elsewhere. Both languages are kept so box can pick one.
const MessageText alreadyRunning{QStringLiteral("Una trasmissione è già in corso."),
                                 QStringLiteral("A transmission is already running.")};

// The total size a cabinet's header declares (the field after the signature and a
// reserved word); -1 when the file is no cabinet.
qint64 declaredCabinetSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(12);
    // Fewer than 12 bytes or a different signature gives -1. The download loop treats this as a
    // cabinet smaller than listed, and so invalid.
    if (header.size() < 12 || !header.startsWith("MSCF"))
        return -1;
    const auto byte = [&](int at) {
        return qint64(quint8(header.at(at)));
    };
    // The four bytes at offsets 8 to 11 are read little-endian, so bytes 00 10 00 00 give 4096.
    // Each byte is widened to qint64 before shifting.
    return byte(8) | byte(9) << 8 | byte(10) << 16 | byte(11) << 24;
}

} // namespace

// Builds the request from the settings row in the orders database. A read error becomes the
// database-connection message with its detail, while a missing row or a missing or empty agent
// gives the ask-for-settings message.
std::expected<TransmissionRequest, MessageText> TransmissionRequest::read(const QString &dataFolder)
{
    const MessageText noSettings{
        QStringLiteral("E' necessario impostare i settaggi personali prima di procedere."),
        QStringLiteral("Please set personal options before proceeding.")};
    const auto settings = SettingsStore::read(DataFolder(dataFolder).ordiniPath(), QString());
    if (!settings) {
        const QString detail = settings.error().message;
        return std::unexpected(MessageText{
            QStringLiteral("Errore connessione database (Operazione: lettura "
                           "settaggi) ") +
                detail,
            QStringLiteral("Database Connection Error  (Operation: settings read) ") + detail});
    }
    if (!*settings || !(*settings)->agent || (*settings)->agent->isEmpty())
        return std::unexpected(noSettings);
    const Settings &row = **settings;
    // The language code is reduced to a yes/no by comparing it with "IN"; the other fields are
    // copied from the row as they are.
    return TransmissionRequest{dataFolder,
                               row.enterprise,
                               *row.agent,
                               row.updateType,
                               row.language == u"IN",
                               row.waitForMasterData,
                               row.compactMasterData,
                               row.keepFilesOnServer};
}

// m_log is built on the caller's listener, and m_listener then refers to m_log. Every line shown
// therefore also passes through the log whose lines() recordEnd stores in the history.
Transmission::Transmission(ExchangeListener &listener, const Clock &clock)
    : m_log(listener)
    , m_listener(m_log)
    , m_clock(clock)
{}

Transmission::~Transmission() = default;

// The agent followed by month, day, hour and minute as two digits each, so agent A12 in month 03,
// day 07 at 14:05 gives A1203071405. ownArchiveName relies on exactly these eight digits, and two
// runs in the same minute form the same name.
QString Transmission::transferName(const QString &agent, const QDateTime &when)
{
    return agent + when.toString(QStringLiteral("MMddHHmm"));
}

// Runs the whole sequence once and returns its outcome. The lock is a local QLockFile, so it is
// held until this method returns and is released on every path; tryLock(0) does not wait.
// recordEnd closes the history record whatever run returned, and only then is m_running cleared.
Transmission::Outcome Transmission::cmdTrasmetti(const TransmissionRequest &request)
{
    // A second start on this object while a sequence runs must not start another.
    if (m_running)
        return Outcome::Failed;
    // The request is stored before the lock is taken because localPath builds the lock's path from
    // its data folder.
    m_request = request;
    // One transmission per data folder at a time, window or command line: two would send
    // the same orders twice.
    QLockFile lock(localPath(lockFile));
    if (!lock.tryLock(0)) {
        m_listener.clearLines();
        box(alreadyRunning.italian, alreadyRunning.english, InternetMessage::Icon::Warning);
        return Outcome::Failed;
    }
    m_running = true;
    // Cleared so that nothing from a previous run on this object is uploaded, recorded or marked.
    m_name.clear();
    m_copied.clear();
    const Outcome outcome = run();
    recordEnd(outcome);
    m_listener.selectLastLine();
    m_running = false;
    return outcome;
}

// Loads the server settings into m_server. A read error and an empty host both stop with a warning
// box, and in those cases m_server keeps whatever it held before.
bool Transmission::readServerSettings()
{
    const auto server = ServerSettings::read(m_request.dataFolder);
    if (!server) {
        box(server.error().italian, server.error().english, InternetMessage::Icon::Warning);
        return false;
    }
    if (server->host.isEmpty()) {
        const QString ini = QDir(m_request.dataFolder).filePath(ServerSettings::fileName);
        box(QStringLiteral("Nessun server di aggiornamento configurato: indicare host nella "
                           "sezione [server] di %1.")
                .arg(ini),
            QStringLiteral("No update server configured: set host in the [server] section of %1.")
                .arg(ini),
            InternetMessage::Icon::Warning);
        return false;
    }
    m_server = *server;
    return true;
}

// Settles pending archives without sending anything new, under the same lock and running flag as
// cmdTrasmetti. The session opened for settling is always dropped before returning, and no history
// entry is started.
bool Transmission::settleEarlierArchives(const TransmissionRequest &request)
{
    if (m_running)
        return false;
    m_request = request;
    QLockFile lock(localPath(lockFile));
    if (!lock.tryLock(0)) {
        box(alreadyRunning.italian, alreadyRunning.english, InternetMessage::Icon::Warning);
        return false;
    }
    m_running = true;
    const bool settled = readServerSettings() && settlePendingArchives();
    InterrompiConnessione();
    m_running = false;
    return settled;
}

// The steps of a transmission in order; every return goes back to cmdTrasmetti, which records
// m_step as the failed step. Only the server-settings failure returns without the common failure
// line, since readServerSettings has shown its own box.
Transmission::Outcome Transmission::run()
{
    m_listener.clearLines();
    m_listener.showProgress(false);
    m_step = QStringLiteral("settings");
    recordStart();
    if (!readServerSettings())
        return Outcome::Failed;

    // Every later failure adds the common failure line and returns Failed.
    const auto fail = [this] {
        line(failedLine);
        return Outcome::Failed;
    };
    // Pending archives are settled before anything is prepared, so their orders are either marked
    // as sent or left to be sent again before a new archive is built.
    if (!settlePendingArchives())
        return fail();
    if (m_request.ordersWanted())
        line(QStringLiteral("Preparazione Ordini provvisori."),
             QStringLiteral("Preparing new orders."));

    m_step = QStringLiteral("preparing");
    CabinetSteps cabinets(m_listener, m_request.english);
    // The template database is unpacked from its cabinet into the data folder. CheckFile then
    // confirms the entry exists on disk before it is filled.
    if (!cabinets.ScompattaFile(m_request.dataFolder, TransferSchema::templateCabinet,
                                {TransferSchema::templateEntry})) {
        box(QStringLiteral("Errore nella creazione 'databaseStrutturaWebMirvolCab'. Impossibile "
                           "continuare con l'aggiornamento!"),
            QStringLiteral(
                "Error in cerating 'databaseStrutturaWebMirvolCab'. Operation aborted!"));
        return fail();
    }
    if (!CheckFile(TransferSchema::templateEntry, QString())) {
        line(QStringLiteral("Impossibile creare file struttura Ordini provvisori per invio."),
             QStringLiteral("Unable to create file structure for new order transfer."));
        return fail();
    }

    // Copies the enterprise's provisional orders from the orders database into the template. The
    // returned list is kept in m_copied and later stored with the pending archive record.
    const auto copied = TransferOrders::CreaOrdiniProvvisori(
        localPath(TransferSchema::templateEntry), DataFolder(m_request.dataFolder).ordiniPath(),
        m_request.enterprise);
    if (!copied) {
        line(QStringLiteral("Errore nella preparazione degli ordini: ") + copied.error().message,
             QStringLiteral("Error while preparing the orders: ") + copied.error().message);
        return fail();
    }
    m_copied = *copied;
    // With nothing copied, only an orders transmission stops, as NothingToSend and without the
    // failure line. A master-data-only update goes on with the empty template.
    if (m_copied.isEmpty() && m_request.ordersWanted()) {
        line(QStringLiteral("Nessun Ordine provvisorio da inviare."),
             QStringLiteral("No new order to send."));
        box(QStringLiteral("Nessun Ordine provvisorio da inviare! Impostare nei Settaggi solo la "
                           "voce Anagrafica in Tipo Aggiornamento  e riprovare."),
            QStringLiteral("No new order to send! Please only select the Archive option in "
                           "Updating type and try again."));
        removeLocal(TransferSchema::templateEntry);
        return Outcome::NothingToSend;
    }

    m_step = QStringLiteral("packing");
    // A name head office has seen must not come again; an archive that is not uploaded
    // (master data only) takes any name and waits for none.
    const QString last = lastUploadedName();
    const bool uploads = m_request.ordersWanted();
    // completeBaseName drops the extension, because prepareArchive adds .mdb itself when renaming
    // the template to the archive name.
    if (!prepareArchive(QFileInfo(TransferSchema::templateEntry).completeBaseName(),
                        [&](const QString &name) { return uploads && name == last; }))
        return fail();

    line(QStringLiteral("Inizio aggiornamento."), QStringLiteral("Starting update."));
    // Trasferimento uploads and, when master data is wanted, downloads it too. The completion time
    // is then printed in the short format of the default locale.
    if (!Trasferimento())
        return fail();

    const QDateTime now = m_clock.now();
    const QLocale locale;
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    line(QStringLiteral("Aggiornamento effettuato all'ora ") + time + QStringLiteral(" e giorno ") +
             date,
         QStringLiteral("Updating completed at ") + time + QStringLiteral(" of ") + date);
    // Installs from the cabinet and database downloaded under the agent's upper-case names. On
    // failure the connection is dropped here, because downloadMasterData leaves it open when it
    // succeeds.
    if (m_request.masterDataWanted()) {
        m_step = QStringLiteral("installing master data");
        if (!MasterDataInstall(m_listener, m_request.english)
                 .install(m_request.dataFolder, serverName(QStringLiteral(".cab")),
                          serverName(QStringLiteral(".mdb")))) {
            InterrompiConnessione();
            return fail();
        }
        // Set before the deletion on the server, which reports no failure back, so the history
        // shows the install regardless of what the deletion does.
        m_record.masterDataInstalled = true;
        // Head office's prepared files go only once the copy here passed every check.
        deleteMasterDataOnServer();
    }
    m_listener.yield();
    line(completedLine);
    if (m_request.masterDataWanted())
        box(QStringLiteral(
                "Per rendere effettivo l'aggiornamento uscire e riavviare il programma."),
            QStringLiteral("Please exit and restart the application to safely end the updating "
                           "process."));
    return Outcome::Completed;
}

// Renames the template .mdb to the free name when the two differ, packs it with CompattaFile, and
// only then sets m_name. On any failure m_name keeps its previous value. A missing .mdb makes
// RenameFile fail and this call return false.
bool Transmission::prepareArchive(const QString &fromName,
                                  const std::function<bool(const QString &)> &taken)
{
    const QString name = nextFreeName(taken);
    if (name != fromName) {
        if (!RenameFile(fromName + QStringLiteral(".mdb"), name + QStringLiteral(".mdb")))
            return false;
    }
    CabinetSteps cabinets(m_listener, m_request.english);
    if (!cabinets.CompattaFile(m_request.dataFolder, name))
        return false;
    m_name = name;
    return true;
}

// Forms the minute-based name and, while taken rejects it, waits until the start of the next
// minute and forms it again from the clock. At 14:05:37 the next time is 14:06:37, truncated to
// 14:06:00, so the pause is 23000 ms and the new name ends in 1406. If taken keeps answering yes,
// the loop keeps waiting one minute at a time.
QString Transmission::nextFreeName(const std::function<bool(const QString &)> &taken)
{
    QString name = transferName(m_request.agent, m_clock.now());
    while (taken(name)) {
        line(
            QStringLiteral("Il nome %1 è già stato usato: attendo il minuto successivo.").arg(name),
            QStringLiteral("The name %1 has been used already: waiting for the next minute.")
                .arg(name));
        const QDateTime now = m_clock.now();
        QDateTime next = now.addSecs(60);
        next.setTime(QTime(next.time().hour(), next.time().minute()));
        m_listener.pause(int(now.msecsTo(next)));
        name = transferName(m_request.agent, m_clock.now());
    }
    return name;
}

// Requires the packed cabinet to exist, then connects, reusing a session left open by settling,
// and uploads when orders are wanted. It then deletes this agent's local archives. When master
// data is wanted it returns through downloadMasterData and leaves the session open for the later
// deletion; otherwise it disconnects here.
bool Transmission::Trasferimento()
{
    m_listener.showProgress(true);
    if (!CheckFile(m_name, QStringLiteral(".cab"))) {
        box(QStringLiteral("File ") + m_name + QStringLiteral(".cab non trovato."),
            QStringLiteral("File ") + m_name + QStringLiteral(".cab not found."),
            InternetMessage::Icon::Warning);
        return false;
    }
    m_step = QStringLiteral("connecting");
    if (!connectOnce())
        return false;
    if (m_request.ordersWanted() && !uploadOrders())
        return false;

    line(QStringLiteral("Cancellazione archivi temporanei."),
         QStringLiteral("Deleting temp. archives."));
    m_listener.yield();
    // With this one, the archives of earlier failed runs go too: their orders have been
    // sent again or settled by now.
    const QStringList leftovers = QDir(m_request.dataFolder)
                                      .entryList({m_request.agent + QStringLiteral("*.cab"),
                                                  m_request.agent + QStringLiteral("*.mdb")},
                                                 QDir::Files);
    // Only names of this agent's form are removed: the agent, eight digits, then .cab or .mdb,
    // matched without regard to case. The wildcard list alone would also return longer names that
    // merely start with the agent.
    for (const QString &file : leftovers)
        if (ownArchiveName(file, QStringLiteral("\\.(cab|mdb)")))
            removeLocal(file);

    if (m_request.masterDataWanted())
        return downloadMasterData();
    InterrompiConnessione();
    line(QStringLiteral("Operazione di trasferimento archivio completata con successo."),
         QStringLiteral("File transfer successfully completed."));
    m_listener.yield();
    return true;
}

// Sends the packed archive so that the server only ever shows a complete file under its real name.
// Its orders are marked as sent only after the server lists it at full size. Every failure goes
// through stopped, which prints the error line and drops the connection.
bool Transmission::uploadOrders()
{
    m_step = QStringLiteral("uploading");
    line(QStringLiteral("Inizio operazione di trasferimento ordini provvisori."),
         QStringLiteral("Starting new order upload."));
    m_listener.yield();
    line(QStringLiteral("Attendere..."), QStringLiteral("Please wait...."));
    m_listener.yield();

    const auto stopped = [this] {
        line(QStringLiteral("Operazione di trasferimento ordini interrotta a causa di un errore."),
             QStringLiteral("An error has occurred, new order upload operations stopped."));
        InterrompiConnessione();
        return false;
    };

    // Two transmissions in one minute would form the same name and the second archive
    // would replace the first before head office has read it.
    const auto listed = remoteFiles();
    if (!listed)
        return stopped();
    removeOwnPartials(*listed);
    const QString last = lastUploadedName();
    const auto taken = [&](const QString &name) {
        return name == last || listed->Find(name + QStringLiteral(".cab"));
    };
    // When the packed name is last uploaded or already listed, prepareArchive renames packedAs.mdb
    // to a free name and packs it again. The cabinet under the old name is then removed, so only
    // the new one is uploaded.
    if (taken(m_name)) {
        const QString packedAs = m_name;
        if (!prepareArchive(packedAs, taken))
            return stopped();
        removeLocal(packedAs + QStringLiteral(".cab"));
    }

    const QString archive = localPath(m_name + QStringLiteral(".cab"));
    const QString finalName = m_name + QStringLiteral(".cab");
    const QString partialName = finalName + partialSuffix;
    const qint64 size = QFileInfo(archive).size();
    line(QStringLiteral("Trasferimento del file ") + archive + QStringLiteral(" [ ") +
             TransferFormat::FormatKb(size) + u']',
         QStringLiteral("Transferring  file ") + archive + QStringLiteral(" [ ") +
             TransferFormat::FormatKb(size) + u']');
    line(QStringLiteral("directory di destinazione: ") + remoteFolder,
         QStringLiteral("destination folder: ") + remoteFolder);
    m_listener.yield();

    // Recorded before it leaves: whatever ends this run from here on, the next run learns
    // from the server whether head office has these orders.
    if (const auto recorded = PendingArchives::record(
            ordiniPath(), {m_name, size, m_recording ? m_record.id : 0, m_copied});
        !recorded) {
        line(QStringLiteral("Impossibile registrare l'archivio prima dell'invio: ") +
                 recorded.error().message,
             QStringLiteral("Cannot record the archive before sending it: ") +
                 recorded.error().message);
        return stopped();
    }

    // Head office must never find a half-written archive under its real name: it travels
    // under a temporary one and is renamed once the server holds all of it.
    CFile remote;
    remote.setPath(remoteFolder);
    remote.setName(partialName);
    remote.setHSession(m_oFTP->hSession());
    // The upload must succeed and the server must list the .part file at the local size before any
    // rename is tried.
    if (!remote.UploadBuf(archive, CFile::TransferMode::Binary) || !m_oFTP ||
        !confirmOnServer(partialName, size))
        return stopped();
    if (auto renamed =
            m_oFTP->RenameFile(remoteFolder + u'/' + partialName, remoteFolder + u'/' + finalName);
        !renamed) {
        line(QStringLiteral("Impossibile rinominare ") + partialName +
                 QStringLiteral(" sul server."),
             QStringLiteral("Cannot rename ") + partialName + QStringLiteral(" on the server."));
        return stopped();
    }
    // The listing is read again after the rename, so the final name is confirmed at the same size
    // rather than assumed.
    if (!confirmOnServer(finalName, size))
        return stopped();

    // Head office has the orders now: mark them at once, so nothing that fails later can
    // send them a second time.
    rememberUpload(m_name);
    m_step = QStringLiteral("marking");
    if (!markSent(m_name))
        return stopped();
    return true;
}

bool Transmission::markSent(const QString &archive)
{
    const auto marked = TransferOrders::SegnaOrdiniInviati(ordiniPath(), archive);
    if (!marked) {
        line(QStringLiteral("Impossibile segnare gli ordini come inviati: ") +
                 marked.error().message,
             QStringLiteral("Cannot mark the orders as sent: ") + marked.error().message);
        line(QStringLiteral("L'archivio %1 resta registrato: la prossima trasmissione lo "
                            "confronta con il server prima di inviare altro.")
                 .arg(archive),
             QStringLiteral("The archive %1 stays recorded: the next transmission checks it "
                            "against the server before sending anything else.")
                 .arg(archive));
        return false;
    }
    for (const QString &number : marked->changed)
        line(u"Ordine " + number +
                 u" modificato durante l'invio: resta com'è ora, da inviare di nuovo.",
             u"Order " + number +
                 u" changed while being sent: it stays as it is now, to be sent again.");
    for (const QString &number : marked->suspended)
        line(u"Ordine " + number + u" sospeso durante l'invio: resta sospeso.",
             u"Order " + number + u" suspended while being sent: it stays suspended.");
    for (const QString &number : marked->deleted)
        line(u"Ordine " + number + u" cancellato durante l'invio.",
             u"Order " + number + u" deleted while being sent.");
    line(QStringLiteral("Ordini segnati come inviati: %1").arg(marked->marked.size()),
         QStringLiteral("Orders marked as sent: %1").arg(marked->marked.size()));
    if (!marked->historyError.isEmpty())
        historyNotWritten(DbError{marked->historyError});
    if (archive == m_name)
        m_record.archive = archive;
    return true;
}

// Compares each archive recorded before an earlier upload with the server listing. If the archive
// is present at the recorded size, its orders are marked; if it is absent or a different size, the
// record is forgotten and its orders stay to be sent again. An empty list returns at once without
// connecting, and on success the session is left open for the caller.
bool Transmission::settlePendingArchives()
{
    const auto pending = PendingArchives::all(ordiniPath());
    if (!pending) {
        line(QStringLiteral("Impossibile leggere gli archivi in attesa di conferma: ") +
                 pending.error().message,
             QStringLiteral("Cannot read the archives awaiting confirmation: ") +
                 pending.error().message);
        return false;
    }
    if (pending->isEmpty())
        return true;
    m_step = QStringLiteral("settling an earlier archive");
    if (!connectOnce())
        return false;
    const auto listed = remoteFiles();
    if (!listed)
        return false;
    removeOwnPartials(*listed);
    for (const PendingArchive &archive : *pending) {
        const auto entry = listed->Item(archive.name + QStringLiteral(".cab"));
        // A listed file of a different size counts as not arrived, in the same way as a missing
        // one.
        if (entry && entry->FileSize() == archive.size) {
            line(QStringLiteral("L'archivio %1 è già sul server: i suoi ordini vengono segnati "
                                "come inviati.")
                     .arg(archive.name),
                 QStringLiteral("The archive %1 is on the server already: its orders are marked "
                                "as sent.")
                     .arg(archive.name));
            if (!markSent(archive.name))
                return false;
            continue;
        }
        line(QStringLiteral("L'archivio %1 non è arrivato al server: i suoi ordini saranno "
                            "inviati di nuovo.")
                 .arg(archive.name),
             QStringLiteral("The archive %1 did not reach the server: its orders will be sent "
                            "again.")
                 .arg(archive.name));
        if (const auto forgotten = PendingArchives::forget(ordiniPath(), archive.name);
            !forgotten) {
            line(QStringLiteral("Impossibile aggiornare gli archivi in attesa: ") +
                     forgotten.error().message,
                 QStringLiteral("Cannot update the archives awaiting confirmation: ") +
                     forgotten.error().message);
            return false;
        }
    }
    return true;
}

// Matches the whole name: the agent, exactly eight digits and the given extension pattern, without
// regard to case. The agent is escaped so that characters such as a dot are taken literally. With
// agent A12 and the .cab.part pattern, A1203071405.cab.part matches and A12X.cab.part does not.
bool Transmission::ownArchiveName(const QString &fileName, const QString &extension) const
{
    const QRegularExpression own(u'^' + QRegularExpression::escape(m_request.agent) +
                                     QStringLiteral("\\d{8}") + extension + u'$',
                                 QRegularExpression::CaseInsensitiveOption);
    return own.match(fileName).hasMatch();
}

void Transmission::removeOwnPartials(const CFiles &listed)
{
    // Only what this agent's uploads leave behind: a name of its own with the suffix they
    // travel under. Nothing else on the server is ours to touch.
    for (const CFile &file : listed) {
        if (!m_oFTP || !ownArchiveName(file.Name(), QStringLiteral("\\.cab\\.part")))
            continue;
        // A delete that fails is passed over silently; only successful removals are reported.
        if (m_oFTP->DeleteFile(remoteFolder + u'/' + file.Name()))
            line(QStringLiteral("Rimosso dal server l'invio interrotto ") + file.Name() + u'.',
                 QStringLiteral("Removed the interrupted upload ") + file.Name() +
                     QStringLiteral(" from the server."));
    }
}

// Opens a session only when none is marked open, so settling, uploading and deleting in one run
// share one login. m_connected is set only after ConnettiServer succeeds.
bool Transmission::connectOnce()
{
    if (m_connected)
        return true;
    if (!ConnettiServer()) {
        InterrompiConnessione();
        return false;
    }
    m_connected = true;
    return true;
}

// Changes to the remote folder and returns its listing. A NoMoreFiles error is taken as an empty
// folder rather than a failure. The current directory is then compared with remoteFolder, so a
// listing of some other folder is never returned. m_oFTP is tested again after the call because
// dropSession can release it while connected.
std::optional<CFiles> Transmission::remoteFiles()
{
    if (!m_oFTP)
        return std::nullopt;
    const auto listed = m_oFTP->ChangeDirectory(remoteFolder);
    if (!m_oFTP)
        return std::nullopt;
    if (!listed && listed.error().code != InternetCode::NoMoreFiles)
        return std::nullopt;
    if (m_oFTP->CurrentDirectory() != remoteFolder) {
        line(QStringLiteral("La cartella ") + remoteFolder +
                 QStringLiteral(" non esiste sul server."),
             QStringLiteral("The folder ") + remoteFolder +
                 QStringLiteral(" does not exist on the server."));
        return std::nullopt;
    }
    return m_oFTP->Files();
}

// Both name and size must match the listing. A missing entry or a different size prints the
// mismatch line and returns false.
bool Transmission::confirmOnServer(const QString &name, qint64 size)
{
    const auto listed = remoteFiles();
    if (!listed)
        return false;
    const auto entry = listed->Item(name);
    if (entry && entry->FileSize() == size)
        return true;
    line(QStringLiteral("Il file ") + name +
             QStringLiteral(" sul server non corrisponde a quello inviato."),
         QStringLiteral("The file ") + name +
             QStringLiteral(" on the server does not match the one sent."));
    return false;
}

// Upper-cases the agent, so agent a12 with .cab gives A12.cab. The master data files are looked
// up, downloaded and deleted on the server under these names.
QString Transmission::serverName(const QString &extension) const
{
    return m_request.agent.toUpper() + extension;
}

// Polls the remote folder once a second and asks pass about each listing. It stops when pass
// answers Done or GiveUp, when a listing fails, or when m_serverWaitSeconds run out. The wait
// indicator is cleared on every return except a failed listing. The time check comes after pass,
// so one last listing is still judged when the limit is reached.
Transmission::Wait Transmission::waitOnServer(const QString &what,
                                              const std::function<Pass(const CFiles &)> &pass)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(m_serverWaitSeconds) * 1000;
    for (;;) {
        m_listener.yield();
        const auto listed = remoteFiles();
        if (!listed) {
            line(QStringLiteral("Impossibile leggere la cartella ") + remoteFolder +
                     QStringLiteral(" del server."),
                 QStringLiteral("Cannot read the folder ") + remoteFolder +
                     QStringLiteral(" on the server."));
            return Wait::ListingFailed;
        }
        switch (pass(*listed)) {
        case Pass::Done:
            m_listener.showWait(QString(), 0, 0);
            return Wait::Done;
        case Pass::GiveUp:
            m_listener.showWait(QString(), 0, 0);
            return Wait::GaveUp;
        case Pass::Again:
            break;
        }
        if (clock.elapsed() >= limit) {
            m_listener.showWait(QString(), 0, 0);
            return Wait::TimedOut;
        }
        // Seconds left are rounded up: with a 30 s limit and 12500 ms elapsed, (17500 + 999) /
        // 1000 gives 18.
        const int secondsLeft = int((limit - clock.elapsed() + 999) / 1000);
        m_listener.showWait(text(QStringLiteral("Attesa di %1 sul server: ancora %2 s"),
                                 QStringLiteral("Waiting for %1 on the server: %2 s left"))
                                .arg(what)
                                .arg(secondsLeft),
                            secondsLeft, m_serverWaitSeconds);
        m_listener.pause(1000);
    }
}

// When asked, waits for the master database to appear on the server; when compaction is asked,
// sends the request and waits for the cabinet. It then downloads the cabinet once its size is
// stable and its header agrees with that size. The connection is left open on success.
bool Transmission::downloadMasterData()
{
    m_step = QStringLiteral("downloading master data");
    line(QStringLiteral("Inizio crezione anagrafica dati sul server."),
         QStringLiteral("Starting  server creation data."));
    m_listener.yield();
    const QString database = serverName(QStringLiteral(".mdb"));
    const QString cabinet = serverName(QStringLiteral(".cab"));
    const auto listedName = [](const QString &name) {
        return [name](const CFiles &files) {
            return files.Find(name) ? Pass::Done : Pass::Again;
        };
    };
    if (m_request.waitForMasterData) {
        const Wait waited = waitOnServer(database, listedName(database));
        if (waited != Wait::Done) {
            if (waited != Wait::ListingFailed)
                line(QStringLiteral("File Anagrafica (.mdb)  non trovato."),
                     QStringLiteral("File  .mdb not found."));
            InterrompiConnessione();
            return false;
        }
    }
    if (m_request.compactMasterData) {
        line(QStringLiteral("Inizio compressione dati sul server."),
             QStringLiteral("Starting data compression on server side."));
        m_listener.yield();
        // The answer does not matter: the cabinet appearing on the server does.
        if (const auto sent = sendUpdateRequest(m_server, m_request.agent.toUpper()); !sent)
            line(QStringLiteral("Richiesta di compressione non inviata: ") + sent.error(),
                 QStringLiteral("Compression request not sent: ") + sent.error());
        const Wait waited = waitOnServer(cabinet, listedName(cabinet));
        if (waited != Wait::Done) {
            if (waited != Wait::ListingFailed)
                line(QStringLiteral("File Anagrafica (.cab) non trovato."),
                     QStringLiteral("File .cab not found."));
            InterrompiConnessione();
            return false;
        }
        line(QStringLiteral("Fine compressione dati sul server."),
             QStringLiteral("End of data compression on server side."));
        m_listener.yield();
    }

    line(QStringLiteral("Inizio operazione di trasferimento archivio."),
         QStringLiteral("Starting file transfer."));
    m_listener.yield();
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        // The server may still be writing the cabinet: it is taken once two listings in a row
        // show it with the same size above zero. A cabinet that is not there at all is not
        // waited for.
        std::optional<CFile> complete;
        qint64 lastSize = -1;
        // Because complete and lastSize are declared inside the loop, every retry starts the
        // two-listing count afresh.
        const Wait waited = waitOnServer(cabinet, [&](const CFiles &files) {
            const auto entry = files.Item(cabinet);
            if (!entry)
                return Pass::GiveUp;
            const qint64 size = entry->FileSize();
            if (size > 0 && size == lastSize)
                complete = entry;
            lastSize = size;
            return complete ? Pass::Done : Pass::Again;
        });
        if (waited != Wait::Done || !m_oFTP) {
            if (waited != Wait::ListingFailed)
                line(QStringLiteral("File Anagrafica (.cab) non trovato."),
                     QStringLiteral("File .cab not found."));
            return false;
        }

        line(QStringLiteral("Trasferimento del file ") + complete->Name() + QStringLiteral(" [ ") +
                 TransferFormat::FormatKb(complete->FileSize()) + u']',
             QStringLiteral("Transferring file ") + complete->Name() + QStringLiteral(" [ ") +
                 TransferFormat::FormatKb(complete->FileSize()) + u']');
        line(QStringLiteral("directory di destinazione :") + m_request.dataFolder,
             QStringLiteral("destination folder:") + m_request.dataFolder);
        m_listener.yield();
        // The download is held to the listed size; a short one fails and leaves nothing.
        if (!complete->DownLoadBuf(localPath(cabinet), CFile::TransferMode::Binary)) {
            line(QStringLiteral(
                     "Operazione di trasferimento archivio interrotta a causa di un errore."),
                 QStringLiteral("An error has occurred, new order upload operations stopped."));
            InterrompiConnessione();
            return false;
        }
        // A server that pauses while writing shows the same size twice: the cabinet's own
        // header says how long it will be.
        const qint64 declared = declaredCabinetSize(localPath(cabinet));
        // Equal sizes end the loop. A declared size smaller than the listed one means the file is
        // invalid. A larger one means the file is still growing, so the loop waits a second and
        // lists again until the outer timer passes m_serverWaitSeconds; that timer spans all
        // retries, while each waitOnServer call starts its own.
        if (declared == complete->FileSize())
            break;
        removeLocal(cabinet);
        line(QStringLiteral("Il file %1 sul server è incompleto (%2 di %3 byte): attendo.")
                 .arg(complete->Name())
                 .arg(complete->FileSize())
                 .arg(declared),
             QStringLiteral("The file %1 on the server is incomplete (%2 of %3 bytes): waiting.")
                 .arg(complete->Name())
                 .arg(complete->FileSize())
                 .arg(declared));
        if (declared < complete->FileSize() ||
            waiting.elapsed() >= qint64(m_serverWaitSeconds) * 1000) {
            line(QStringLiteral("File Anagrafica (.cab) non valido."),
                 QStringLiteral("Invalid .cab file."));
            return false;
        }
        m_listener.pause(1000);
    }
    line(QStringLiteral("Operazione di trasferimento archivio completata con successo."),
         QStringLiteral("File transfer successfully completed."));
    m_listener.yield();
    return true;
}

// Deletes the agent's upper-case .cab and .mdb on the server unless the settings keep them,
// reconnecting if needed. Failed deletes and a failed listing are not reported, and the session is
// dropped in every case.
void Transmission::deleteMasterDataOnServer()
{
    if (!m_request.keepFilesOnServer && connectOnce()) {
        if (const auto listed = remoteFiles()) {
            for (const QString &name :
                 {serverName(QStringLiteral(".cab")), serverName(QStringLiteral(".mdb"))})
                if (const auto entry = listed->Item(name); entry && m_oFTP)
                    m_oFTP->DeleteFile(remoteFolder + u'/' + entry->Name());
        }
        line(QStringLiteral("Cancellazione Server effettuata con successo."),
             QStringLiteral("Deletion on server successfully completed."));
        m_listener.yield();
    }
    InterrompiConnessione();
}

// Starts a history entry. If it cannot be written, m_recording stays false, recordEnd writes
// nothing and the pending archive is recorded with id 0.
void Transmission::recordStart()
{
    m_record = TransmissionRecord{};
    m_record.started = m_clock.now();
    m_record.updateType = m_request.updateType;
    const auto id = TransmissionHistory(DataFolder(m_request.dataFolder).ordiniPath())
                        .begin(m_record.started, m_record.updateType);
    m_recording = id.has_value();
    if (!id)
        return historyNotWritten(id.error());
    m_record.id = *id;
}

// Fills the result from the outcome, the failing step only for Failed, and the whole log of the
// run, then writes the entry.
void Transmission::recordEnd(Outcome outcome)
{
    if (!m_recording)
        return;
    m_record.ended = m_clock.now();
    switch (outcome) {
    case Outcome::Completed:
        m_record.result = TransmissionRecord::completed;
        break;
    case Outcome::NothingToSend:
        m_record.result = TransmissionRecord::nothingToSend;
        break;
    case Outcome::Failed:
        m_record.result = TransmissionRecord::failed;
        m_record.failedStep = m_step;
        break;
    }
    m_record.log = m_log.lines();
    if (const auto written =
            TransmissionHistory(DataFolder(m_request.dataFolder).ordiniPath()).finish(m_record);
        !written)
        historyNotWritten(written.error());
}

void Transmission::historyNotWritten(const DbError &error)
{
    line(QStringLiteral("Storico trasmissioni non aggiornato: ") + error.message,
         QStringLiteral("Transmission history not updated: ") + error.message);
}

// Builds a new session object for each connection, with this object as its error sink and progress
// receiver. It applies every server setting, logs the port, the user and the password as stars of
// the same length, then logs in. Success needs Login to return a value and m_oFTP to still be set
// afterwards.
bool Transmission::ConnettiServer()
{
    m_oFTP.reset();
    m_oFTP = std::make_unique<CFTP>();
    m_oFTP->setErrorSink(this);
    m_oFTP->setProgress(this);
    m_oFTP->setServer(m_server.host);
    m_oFTP->setPort(m_server.ftpPort);
    line(QStringLiteral("porta ") + QString::number(m_server.ftpPort),
         QStringLiteral("port ") + QString::number(m_server.ftpPort));
    m_oFTP->setUserName(m_server.user);
    line(QStringLiteral("Nome utente:") + m_server.user,
         QStringLiteral("User Name:") + m_server.user);
    m_oFTP->setPassWord(m_server.password);
    const QString stars = QStringLiteral("Password:") + QString(m_server.password.size(), u'*');
    line(stars, stars);
    m_oFTP->setUseProxy(false);
    m_oFTP->setProxy(QString());
    m_oFTP->setPassive(m_server.passive);
    m_oFTP->setEncryption(encryption(m_server.tls));
    m_oFTP->setTlsTrust(m_server.trust);
    m_oFTP->setListingTimeZone(m_server.listingZone);
    line(QStringLiteral("Controllo connessione. Attendere..."),
         QStringLiteral("Check connection. Please waiting..."));

    const bool loggedIn = m_oFTP->Login().has_value() && m_oFTP;
    if (loggedIn) {
        line(QStringLiteral("Connessione riuscita."), QStringLiteral("Connection Ok."));
        m_listener.yield();
        m_listener.appendLine(m_oFTP->CurrentDirectory());
        return true;
    }
    line(QStringLiteral("Connessione non riuscita."), QStringLiteral("Connection failed."));
    m_listener.yield();
    return false;
}

// Does nothing unless a session is marked open, so every failure path can call it; the line is
// printed once per connection.
void Transmission::InterrompiConnessione()
{
    if (!m_connected)
        return;
    m_oFTP.reset();
    line(QStringLiteral("Connessione interrotta."),
         QStringLiteral("Connection terminated by the remote server."));
    m_connected = false;
}

bool Transmission::CheckFile(const QString &nomefile, const QString &estensionefile) const
{
    return QFileInfo::exists(localPath(nomefile + estensionefile));
}

// A missing source returns false at once, as does any error from std::rename on the
// file-system-encoded paths.
bool Transmission::RenameFile(const QString &nomefile, const QString &nuovonome) const
{
    if (!CheckFile(nomefile, QString()))
        return false;
    return std::rename(QFile::encodeName(localPath(nomefile)).constData(),
                       QFile::encodeName(localPath(nuovonome)).constData()) == 0;
}

void Transmission::removeLocal(const QString &fileName) const
{
    QFile::remove(localPath(fileName));
}

// Read from the history file in the data folder.
QString Transmission::lastUploadedName() const
{
    return QSettings(localPath(historyFile), QSettings::IniFormat).value(lastUploadKey).toString();
}

// sync writes the file at once, before marking starts.
void Transmission::rememberUpload(const QString &name) const
{
    QSettings history(localPath(historyFile), QSettings::IniFormat);
    history.setValue(lastUploadKey, name);
    history.sync();
}

// text picks the Italian or English wording, and the chosen line reaches the listener through the
// log.
void Transmission::line(const QString &italian, const QString &english)
{
    m_listener.appendLine(text(italian, english));
}

void Transmission::box(const QString &italian, const QString &english, InternetMessage::Icon icon)
{
    m_listener.showMessage({text(italian, english), {}, icon});
}

QString Transmission::ordiniPath() const
{
    return DataFolder(m_request.dataFolder).ordiniPath();
}

QString Transmission::localPath(const QString &fileName) const
{
    return QDir(m_request.dataFolder).filePath(fileName);
}

// Failure reasons from the session are passed on through appendReason in the chosen language.
void Transmission::noteFailure(const FailureNote &note)
{
    m_listener.appendReason(text(note.italian, note.english));
}

void Transmission::showMessage(const InternetMessage &message)
{
    m_listener.showMessage(message);
}

// Lets the session end the connection through InterrompiConnessione, so m_oFTP is released and the
// line printed only while connected.
void Transmission::dropSession()
{
    InterrompiConnessione();
}

// Forwards transfer progress and yields after each report, so the listener can process its events
// during long uploads and downloads.
void Transmission::RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds)
{
    m_listener.RefreshSize(bytesDone, totalBytes, elapsedSeconds);
    m_listener.yield();
}
