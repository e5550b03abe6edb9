#pragma once

#include "cfiles.h"
#include "interneterrorsink.h"
#include "linelog.h"
#include "messagetext.h"
#include "serversettings.h"
#include "transferorders.h"
#include "transferprogress.h"
#include "transmissionhistory.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class CFTP;
class Clock;
class ExchangeListener;

// What one transmission needs to know besides the server.
struct TransmissionRequest {
    QString dataFolder;
    QString enterprise;
    QString agent;
    QString updateType; // "A" master data, "O" orders, "E" both
    bool english = false;
    bool waitForMasterData = false; // wait until the server has built AGENT.mdb
    bool compactMasterData = false; // ask the server to pack it into AGENT.cab
    bool keepFilesOnServer = false; // leave both on the server after the download

    bool ordersWanted() const { return updateType == u"O" || updateType == u"E"; }
    bool masterDataWanted() const { return updateType == u"A" || updateType == u"E"; }

    // The request as the settings row of the data folder's order database describes it.
    static std::expected<TransmissionRequest, MessageText> read(const QString &dataFolder);
};

// The transmission to head office, without any window: the orders marked for sending are
// copied into a transfer database, packed, recorded as a pending archive, uploaded to
// /lorvane under a temporary name, renamed once complete, and marked as sent as soon as the
// server holds the whole archive. Every step reports to the listener; any failure ends the
// sequence with the failure line and leaves every order marked for sending, and an archive
// whose arrival was never confirmed is settled against the server at the start of the next
// run. Each run is recorded in the transmission history; a history that cannot be written is
// told in a line and changes nothing else. The FTP session stays with this object between
// transmissions unless a step drops it.
class Transmission final : private InternetErrorSink, private TransferProgress {
public:
    enum class Outcome { Completed, NothingToSend, Failed };

    // The last line of a sequence that failed.
    static inline const MessageText failedLine{QStringLiteral("Aggiornamento  fallito. "),
                                               QStringLiteral("Updating failed.")};
    static inline const MessageText completedLine{QStringLiteral("AGGIORNAMENTO COMPLETATO!"),
                                                  QStringLiteral("UPDATING COMPLETED!")};
    // The folder on the server that receives the archives.
    static inline const QString remoteFolder = QStringLiteral("/lorvane");

    Transmission(ExchangeListener &listener, const Clock &clock);
    ~Transmission() override;
    Transmission(const Transmission &) = delete;
    Transmission &operator=(const Transmission &) = delete;

    Outcome cmdTrasmetti(const TransmissionRequest &request);
    // Settles what earlier runs left pending, as a transmission does first, then drops the
    // session: for marking orders to be sent again, which must first know what head office
    // holds.
    bool settleEarlierArchives(const TransmissionRequest &request);
    // How long each wait for the server's files lasts at most.
    void setServerWait(int seconds) { m_serverWaitSeconds = seconds; }
    bool connected() const { return m_connected; }

    // Opens a fresh session with the server settings and logs in, line by line.
    bool ConnettiServer();
    // Drops the session, when one is open for the current transmission.
    void InterrompiConnessione();

    // The name of an archive: agent code and "mmddhhmm".
    static QString transferName(const QString &agent, const QDateTime &when);

private:
    Outcome run();
    bool readServerSettings();
    // The history of the run: its start, the orders head office received, its end.
    void recordStart();
    void recordEnd(Outcome outcome);
    void historyNotWritten(const DbError &error);
    // Packs the filled transfer database, found as fromName.mdb, under the first name that
    // is not taken, waiting for the next minute when it must.
    bool prepareArchive(const QString &fromName, const std::function<bool(const QString &)> &taken);
    QString nextFreeName(const std::function<bool(const QString &)> &taken);
    // Whether a file name is agent code, eight digits and the extension (a pattern).
    bool ownArchiveName(const QString &fileName, const QString &extension) const;
    // Deletes the uploads of this agent that never got their final name.
    void removeOwnPartials(const CFiles &listed);
    // Opens the session unless this transmission has one.
    bool connectOnce();
    // Settles the archives earlier runs recorded but never saw confirmed: those the server
    // holds whole under their final names are marked as sent, the others are forgotten.
    bool settlePendingArchives();
    // Marks the orders of an archive head office holds, line by line.
    bool markSent(const QString &archive);
    bool Trasferimento();
    bool uploadOrders();
    // The listing of the server's folder; nullopt when it cannot be read (already told).
    std::optional<CFiles> remoteFiles();
    bool confirmOnServer(const QString &name, qint64 size);
    // What one listing during a wait decides, and how the wait ended.
    enum class Pass { Again, Done, GiveUp };
    enum class Wait { Done, GaveUp, TimedOut, ListingFailed };
    // Lists the server's folder about once a second until pass() settles it, the wait ends
    // or a listing fails (told in a line); the window shows what is awaited and the time
    // left.
    Wait waitOnServer(const QString &what, const std::function<Pass(const CFiles &)> &pass);
    // The master-data half: the server prepares the agent's archive, which is downloaded.
    // The session stays open for the deletion once the copy was installed.
    bool downloadMasterData();
    // Deletes head office's prepared files unless the settings keep them, and drops the
    // session.
    void deleteMasterDataOnServer();
    QString serverName(const QString &extension) const;

    bool CheckFile(const QString &nomefile, const QString &estensionefile) const;
    bool RenameFile(const QString &nomefile, const QString &nuovonome) const;
    void removeLocal(const QString &fileName) const;
    QString lastUploadedName() const;
    void rememberUpload(const QString &name) const;

    void line(const QString &italian, const QString &english);
    void line(const MessageText &text) { line(text.italian, text.english); }
    void box(const QString &italian, const QString &english,
             InternetMessage::Icon icon = InternetMessage::Icon::Information);
    QString text(const QString &italian, const QString &english) const
    {
        return m_request.english ? english : italian;
    }
    QString localPath(const QString &fileName) const;
    QString ordiniPath() const;

    void noteFailure(const FailureNote &note) override;
    void showMessage(const InternetMessage &message) override;
    void dropSession() override;
    void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds) override;

    LineLog m_log;
    ExchangeListener &m_listener; // the log, which passes everything on
    const Clock &m_clock;
    TransmissionRequest m_request;
    ServerSettings m_server;
    std::unique_ptr<CFTP> m_oFTP;
    bool m_connected = false;
    bool m_running = false;
    int m_serverWaitSeconds = 45;
    QString m_name;                              // transfer name of the archive in hand
    QList<TransferOrders::CopiedOrder> m_copied; // the orders in that archive
    TransmissionRecord m_record;
    bool m_recording = false; // the run has a row in the history
    QString m_step;           // the step under way, named in the history when it fails
};
