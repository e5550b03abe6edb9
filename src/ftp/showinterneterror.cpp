/*
 * Maps a layer failure to what the window is told. internetErrorReport picks the messages and the
 * drop flag for an error code. The FtpError overload adds failure notes, or builds the local-file
 * box. ShowInternetError hands the result to an InternetErrorSink in the order the sink requires.
 */
#include "showinterneterror.h"

#include "interneterrorsink.h"

namespace {

InternetMessage warning(const QString &text)
{
    // An empty title means the application's title.
    return {text, QString(), InternetMessage::Icon::Warning};
}

InternetMessage information(const QString &text)
{
    return {text, QString(), InternetMessage::Icon::Information};
}

QString bracketed(std::uint32_t code)
{
    // For example, code 12007 gives "[12007]".
    return u'[' + QString::number(code) + u']';
}

// The number before the server's text is written with a sign place, blank when positive.
QString signedNumber(int value)
{
    // 550 gives " 550" and -1 gives "-1".
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value);
}

} // namespace

InternetErrorReport internetErrorReport(std::uint32_t code, int serverReplyCode,
                                        const QString &serverReplyText)
{
    using namespace InternetCode;
    InternetErrorReport report;
    switch (code) {
    // No error gives an empty report, whose result is 0.
    case NoError:
        break;
    case ExtendedError:
        // Two boxes, in this order: the server's reply code and text, then a hint to retry. The
        // session is kept.
        report.messages = {
            {signedNumber(serverReplyCode) + u' ' + serverReplyText,
             QStringLiteral("Zeduzuzev Uvuder"), InternetMessage::Icon::Warning},
            {QStringLiteral("Errore nel trasferimento del file. L'archivio è probabilmente in "
                            "uso dall'applicazione. Riprovare fra qualche secondo."),
             QStringLiteral("Attenzione."), InternetMessage::Icon::Information},
        };
        break;
    case NameNotResolved:
        report.messages = {warning(QStringLiteral("Server non trovato. ") + bracketed(code))};
        // A failed name lookup, an unknown user, a wrong password or a failed connect ends the
        // session. A login refusal, a broken connection and a timeout keep it.
        report.dropSession = true;
        break;
    case IncorrectUserName:
        report.messages = {warning(QStringLiteral("Utente sconosciuto. ") + bracketed(code))};
        report.dropSession = true;
        break;
    case IncorrectPassword:
        report.messages = {warning(QStringLiteral("Password errata. ") + bracketed(code))};
        report.dropSession = true;
        break;
    case LoginFailure:
        report.messages = {information(
            QStringLiteral("La connessione è stata rifiutata dal server. E' possibile che siano "
                           "collegati troppi utenti o che l'utente con il quale si tenta di "
                           "collegarsi abbia già stabilito una connessione. Riprovare più "
                           "tardi.  ") +
            bracketed(code))};
        break;
    case CannotConnect:
        report.messages = {warning(QStringLiteral("Server non trovato.  ") + bracketed(code))};
        report.dropSession = true;
        break;
    case ConnectionAborted:
    case ConnectionReset:
        report.messages = {warning(QStringLiteral("Connessione interrrotta  ") + bracketed(code))};
        break;
    case OperationCancelled:
        // The user stopped it and knows.
        break;
    case Timeout:
        report.messages = {warning(
            QStringLiteral("Trasferimento interrotto: la connessione è troppo lenta o il server "
                           "non risponde. Riprovare più tardi.  ") +
            bracketed(code))};
        break;
    case TransferInProgress:
        report.messages = {
            information(QStringLiteral("E' ancora in corso un trasferimento da o verso il "
                                       "server. Operazione annullata.  ") +
                        bracketed(code))};
        break;
    // 65535 passes the bit test too, so it is excluded by value.
    default:
        // A bit test, not a range: every 12xxx code passes, and so do some small system
        // codes (80 does), while others (2, 3, 5, 18) stay silent.
        if (code != 65535 && (code & 0x2EE0) != 0)
            report.messages = {
                warning(QStringLiteral("Errore durante l'operazione.  ") + bracketed(code))};
        break;
    }
    return report;
}

InternetErrorReport internetErrorReport(const FtpError &error)
{
    switch (error.kind) {
    case FtpError::Kind::Internet: {
        InternetErrorReport report =
            internetErrorReport(error.code, error.replyCode, error.replyText);
        // Notes only go with a message, so a silent failure adds nothing to the log either.
        if (!report.messages.isEmpty())
            report.notes = failureNotes(error);
        return report;
    }
    case FtpError::Kind::LocalRead:
    case FtpError::Kind::LocalWrite: {
        // A local read or write failure gives one Critical box with the path, the code and the
        // detail. It has no notes and does not drop the session.
        const QString verb = error.kind == FtpError::Kind::LocalWrite
                                 ? QStringLiteral("Errore durante la scrittura del file '")
                                 : QStringLiteral("Errore durante la lettura del file '");
        InternetErrorReport report;
        report.messages = {{verb + error.localPath + QStringLiteral("'.\r\n") +
                                QString::number(error.code) + u' ' + error.detail,
                            QStringLiteral("VOD FTP"), InternetMessage::Icon::Critical}};
        return report;
    }
    }
    // A kind not handled above gives an empty, silent report.
    return {};
}

int ShowInternetError(const FtpError &error, InternetErrorSink *sink)
{
    // The report is built even without a sink, so the return value still says whether something
    // would have been shown.
    const InternetErrorReport report = internetErrorReport(error);
    if (sink) {
        for (const FailureNote &note : report.notes)
            sink->noteFailure(note);
        for (const InternetMessage &message : report.messages)
            sink->showMessage(message);
        // Last: the window may destroy the session object from here.
        if (report.dropSession)
            sink->dropSession();
    }
    return report.result();
}
