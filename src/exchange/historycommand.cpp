/*
 * Two command-line entries that work on a data folder's order database without a window: one
 * prints every recorded transmission, the other marks the orders of one sent archive to be sent
 * again. Both first check that the database exists and choose Italian or English from the stored
 * settings. They write results to standard output and reasons to standard error, and return 1 on
 * any failure. Resending first settles archives an earlier run left pending, through a
 * Transmission with a console listener and the system clock, and only then reads, asks about and
 * marks the orders.
 */
#include "historycommand.h"

#include "clock.h"
#include "consolelistener.h"
#include "datafolder.h"
#include "pendingarchive.h"
#include "settingsstore.h"
#include "transmission.h"
#include "transmissionhistory.h"
#include "transmissionrecordtext.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

// Italian unless the settings are read and hold a language of "IN"; a read failure or missing
// settings fall back to Italian without a message.
bool storedEnglish(const DataFolder &folder)
{
    const auto settings = SettingsStore::read(folder.ordiniPath(), QString());
    return settings && *settings && (*settings)->language == u"IN";
}

// The order database of the folder, or nothing after saying why.
bool present(const DataFolder &folder, QTextStream &err)
{
    if (QFileInfo::exists(folder.ordiniPath()))
        return true;
    err << "No order database in " << folder.path() << Qt::endl;
    return false;
}

// An archive an earlier run sent without seeing it confirmed is settled with the server
// first: marking its orders later would undo what is marked here.
bool settleEarlierArchives(const DataFolder &folder, QTextStream &err)
{
    const auto pending = PendingArchives::all(folder.ordiniPath());
    if (!pending) {
        err << pending.error().message << Qt::endl;
        return false;
    }
    if (pending->isEmpty())
        return true;
    // Read only when something is pending, so a resend with nothing pending needs no transmission
    // request; its failure is printed in both languages because the error carries both texts.
    const auto request = TransmissionRequest::read(folder.path());
    if (!request) {
        err << request.error().italian << Qt::endl << request.error().english << Qt::endl;
        return false;
    }
    ConsoleListener listener;
    const SystemClock clock;
    if (Transmission(listener, clock).settleEarlierArchives(*request))
        return true;
    // This message follows the request's language, not the stored setting used elsewhere in these
    // commands.
    err << (request->english ? "An archive sent earlier awaits confirmation from the server, "
                               "which could not be asked: nothing was marked."
                             : "Un archivio inviato in precedenza attende la conferma del server, "
                               "che non è stato possibile interrogare: nessun ordine segnato.")
        << Qt::endl;
    return false;
}

} // namespace

int runHistoryCommand(const QString &dataDir)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const DataFolder folder(dataDir);
    if (!present(folder, err))
        return 1;
    const bool english = storedEnglish(folder);
    const auto records = TransmissionHistory(folder.ordiniPath()).all();
    if (!records) {
        err << records.error().message << Qt::endl;
        return 1;
    }
    // An empty history is not a failure: the line is printed and the exit code stays 0.
    if (records->isEmpty())
        out << (english ? "No transmission recorded." : "Nessuna trasmissione registrata.")
            << Qt::endl;
    for (const TransmissionRecord &record : *records) {
        out << TransmissionRecordText::summary(record, english) << Qt::endl;
        if (!record.orders.isEmpty())
            out << (english ? "  orders: " : "  ordini: ")
                << record.orders.join(QStringLiteral(", ")) << Qt::endl;
        // Each log line is indented under its record with "  | " so that runs stay apart when
        // several are printed.
        for (const QString &line : record.log)
            out << "  | " << line << Qt::endl;
    }
    return 0;
}

int runResendCommand(const QString &dataDir, const QString &archive, bool assumeYes)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const DataFolder folder(dataDir);
    if (!present(folder, err))
        return 1;
    const bool english = storedEnglish(folder);
    const auto text = [english](const QString &italian, const QString &inEnglish) {
        return english ? inEnglish : italian;
    };
    // Settling comes before the look-up so that marking acts on orders whose earlier archives are
    // already settled; a failed settlement ends the command with nothing marked.
    if (!settleEarlierArchives(folder, err))
        return 1;
    TransmissionHistory history(folder.ordiniPath());
    const auto orders = history.ordersOf(archive);
    if (!orders) {
        err << orders.error().message << Qt::endl;
        return 1;
    }
    const QString name = TransmissionHistory::archiveName(archive);
    // ordersOf gives no list when the archive sent no order, which ends the command with 1 before
    // any question is asked.
    if (!*orders) {
        err << text(QStringLiteral("Nessun ordine inviato nell'archivio %1."),
                    QStringLiteral("No order was sent in the archive %1."))
                   .arg(name)
            << Qt::endl;
        return 1;
    }
    ConsoleListener listener(assumeYes);
    // A no (or no terminal, unless assumeYes) returns 1 with the history unchanged.
    if (!listener.ask(text(QStringLiteral("Segnare da inviare di nuovo gli ordini %1 "
                                          "dell'archivio %2?"),
                           QStringLiteral("Mark the orders %1 of the archive %2 to be sent "
                                          "again?"))
                          .arg((*orders)->join(QStringLiteral(", ")), name)))
        return 1;
    const auto marked = history.markForResend(**orders);
    if (!marked) {
        err << marked.error().message << Qt::endl;
        return 1;
    }
    // Orders that are suspended or no longer in the archive are reported separately below; the
    // exit code is 0 even when no order was marked.
    out << text(QStringLiteral("Ordini da inviare di nuovo: %1"),
                QStringLiteral("Orders to be sent again: %1"))
               .arg(marked->marked.join(QStringLiteral(", ")))
        << Qt::endl;
    if (!marked->suspended.isEmpty())
        out << text(QStringLiteral("Ordini sospesi, lasciati come sono: %1"),
                    QStringLiteral("Suspended orders, left as they are: %1"))
                   .arg(marked->suspended.join(QStringLiteral(", ")))
            << Qt::endl;
    if (!marked->missing.isEmpty())
        out << text(QStringLiteral("Ordini non più in archivio: %1"),
                    QStringLiteral("Orders no longer in the archive: %1"))
                   .arg(marked->missing.join(QStringLiteral(", ")))
            << Qt::endl;
    return 0;
}
