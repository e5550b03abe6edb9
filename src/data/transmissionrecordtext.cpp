/*
 * Renders a TransmissionRecord as Italian or English text, with english choosing the language.
 * result turns the stored result code into words and names a failed step through step; summary
 * builds one line from the record's fields and that result; sentIn phrases an order's last sending
 * from the run's start and archive.
 */
#include "transmissionrecordtext.h"

#include <QHash>

namespace TransmissionRecordText {
namespace {

QString step(const QString &name, bool english)
{
    static const QHash<QString, QString> italian = {
        {QStringLiteral("settings"), QStringLiteral("impostazioni")},
        {QStringLiteral("preparing"), QStringLiteral("preparazione ordini")},
        {QStringLiteral("packing"), QStringLiteral("compressione archivio")},
        {QStringLiteral("connecting"), QStringLiteral("connessione")},
        {QStringLiteral("uploading"), QStringLiteral("invio archivio")},
        {QStringLiteral("marking"), QStringLiteral("segnatura ordini inviati")},
        {QStringLiteral("settling an earlier archive"),
         QStringLiteral("verifica di un archivio precedente")},
        {QStringLiteral("downloading master data"), QStringLiteral("ricezione anagrafica")},
        {QStringLiteral("installing master data"), QStringLiteral("installazione anagrafica")}};
    // English shows the stored step name as it is; in Italian a name without an entry also falls
    // back to itself, so an unknown step still shows.
    return english ? name : italian.value(name, name);
}

QString when(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

QString result(const TransmissionRecord &record, bool english)
{
    if (record.result == TransmissionRecord::completed)
        return english ? QStringLiteral("completed") : QStringLiteral("completata");
    if (record.result == TransmissionRecord::nothingToSend)
        return english ? QStringLiteral("nothing to send") : QStringLiteral("niente da inviare");
    if (record.result == TransmissionRecord::failed)
        return (english ? QStringLiteral("failed while ") : QStringLiteral("fallita durante ")) +
               step(record.failedStep, english);
    if (record.result == TransmissionRecord::running)
        return english ? QStringLiteral("running") : QStringLiteral("in corso");
    // Every code but the four above reads as interrupted, not only interrupted itself.
    return english ? QStringLiteral("interrupted") : QStringLiteral("interrotta");
}

QString summary(const TransmissionRecord &record, bool english)
{
    const QString archive = record.archive.isEmpty() ? QStringLiteral("-") : record.archive;
    const QString master = record.masterDataInstalled
                               ? (english ? QStringLiteral(", master data installed")
                                          : QStringLiteral(", anagrafica installata"))
                               : QString();
    // Only the end's time of day follows the full start time, as in "dd/MM/yyyy
    // HH:mm:ss-HH:mm:ss"; a run with no end shows "?".
    const QString ended = record.ended.isValid() ? record.ended.toString(QStringLiteral("HH:mm:ss"))
                                                 : QStringLiteral("?");
    // The size is a number, so the fill takes three arg calls: start, end and archive go to %1 to
    // %3, size to %4, the rest to %5 to %9; master is empty or brings its own leading comma.
    return QStringLiteral("%1-%2  %3  %4 %5  %6  %7 %8%9")
        .arg(when(record.started), ended, archive)
        .arg(record.size)
        .arg(QStringLiteral("byte"), result(record, english),
             english ? QStringLiteral("type") : QStringLiteral("tipo"), record.updateType, master);
}

QString sentIn(const TransmissionRecord &record, bool english)
{
    const QString date = record.started.toString(QStringLiteral("dd/MM/yyyy"));
    const QString time = record.started.toString(QStringLiteral("HH:mm"));
    // Date and time both come from the start of the run.
    return english
               ? QStringLiteral("Sent on %1 at %2 in archive %3").arg(date, time, record.archive)
               : QStringLiteral("Inviato il %1 alle %2 nell'archivio %3")
                     .arg(date, time, record.archive);
}

} // namespace TransmissionRecordText
