/*
 * Builds the two-language lines that go into the transfer log beside an Internet failure. A TLS
 * note comes first when the error names a TlsFault, and it carries the certificate's issuer,
 * subject and validity when the handshake showed them. The server's error reply follows, flattened
 * into one log line. Local read and write failures get no notes.
 */
#include "failurenote.h"

#include <optional>

namespace {

// An invalid time, such as a certificate date the handshake did not give, prints as "?" instead of
// an empty string.
QString when(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))
                          : QStringLiteral("?");
}

// The case, and who issued the certificate and for how long when the handshake showed it.
FailureNote certificateNote(const QString &italian, const QString &english,
                            const ServerCertificate &certificate)
{
    // With no certificate seen (empty issuer), the note is the case sentence alone, closed with a
    // period.
    if (!certificate.seen())
        return {italian + u'.', english + u'.'};
    const QString issuer = certificate.issuer;
    const QString from = when(certificate.validFrom);
    const QString until = when(certificate.validUntil);
    // The multi-argument arg() fills %1 to %4 in one pass, so a subject that itself contains "%2"
    // is not substituted again.
    return {italian + QStringLiteral("; emesso da %1 per %2, valido dal %3 al %4.")
                          .arg(issuer, certificate.subject, from, until),
            english + QStringLiteral("; issued by %1 to %2, valid from %3 until %4.")
                          .arg(issuer, certificate.subject, from, until)};
}

std::optional<FailureNote> tlsNote(const FtpError &error)
{
    const ServerCertificate &certificate = error.certificate;
    // Unavailable carries no certificate details because no handshake took place, and None yields
    // no note.
    switch (error.tlsFault) {
    case TlsFault::None:
        break;
    case TlsFault::UntrustedAuthority:
        return certificateNote(
            QStringLiteral("Certificato del server non attendibile: non l'ha emesso "
                           "un'autorità riconosciuta (ca_file)"),
            QStringLiteral("Server certificate not trusted: no trusted authority issued it "
                           "(ca_file)"),
            certificate);
    case TlsFault::WrongName:
        return certificateNote(
            QStringLiteral("Il certificato del server è intestato a un altro nome"),
            QStringLiteral("The server certificate is issued to another name"), certificate);
    case TlsFault::Expired:
        return certificateNote(QStringLiteral("Certificato del server scaduto"),
                               QStringLiteral("Server certificate expired"), certificate);
    case TlsFault::NotYetValid:
        return certificateNote(QStringLiteral("Certificato del server non ancora valido"),
                               QStringLiteral("Server certificate not yet valid"), certificate);
    case TlsFault::PinMismatch:
        return certificateNote(
            QStringLiteral("La chiave del server non è tra quelle di pinned_key"),
            QStringLiteral("The server's key is not one of pinned_key"), certificate);
    case TlsFault::Unavailable:
        return FailureNote{QStringLiteral("Il server non offre TLS, richiesto da tls = require: "
                                          "credenziali non inviate."),
                           QStringLiteral("The server does not offer TLS, which tls = require "
                                          "demands: credentials not sent.")};
    }
    return std::nullopt;
}

} // namespace

// Example: replyLine(530, "Login\r\nincorrect") gives "530 Login incorrect". The \r adds one
// blank, the \n sees the blank already there and adds nothing, and tabs (Other_Control) are
// dropped. trimmed() removes the blank left after the code when the text is empty or ends in a
// line break.
QString replyLine(int code, const QString &text)
{
    QString line = QString::number(code) + u' ';
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            if (!line.endsWith(u' '))
                line += u' ';
        } else if (c.category() != QChar::Other_Control) {
            line += c;
        }
    }
    return line.trimmed().left(MaxReplyLine);
}

QList<FailureNote> failureNotes(const FtpError &error)
{
    QList<FailureNote> notes;
    // Only Internet failures get notes, so LocalRead and LocalWrite return an empty list.
    if (error.kind != FtpError::Kind::Internet)
        return notes;
    if (const auto note = tlsNote(error))
        notes << *note;
    // Only 4xx and 5xx replies are noted; replyCode 0 means no reply arrived, so nothing is added.
    if (error.replyCode >= 400) {
        const QString reply = replyLine(error.replyCode, error.replyText);
        notes << FailureNote{QStringLiteral("Risposta del server: ") + reply,
                             QStringLiteral("Server reply: ") + reply};
    }
    return notes;
}
