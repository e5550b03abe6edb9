/*
 * Turns the archive window's inputs into decisions that need no widget. It maps the ticked boxes
 * to states and a command on an order to a plan of question, refusal and write. It also reads the
 * typed copy date and puts the note's line endings in stored form. Every function here is pure and
 * reads no file.
 */
#include "archiverules.h"

#include "storeddate.h"

#include <QRegularExpression>

namespace ArchiveRules {

QList<OrderState> statesToShow(bool suspended, bool sent, bool toSend)
{
    // The list follows box index order 0, 1, 2. For example, (true, false, true) gives {Suspended,
    // ToSend}.
    QList<OrderState> states;
    if (suspended)
        states << OrderState::Suspended;
    if (sent)
        states << OrderState::Sent;
    if (toSend)
        states << OrderState::ToSend;
    return states;
}

CommandPlan planFor(Command command, OrderState state, const QString &number)
{
    // Only Sent versus any other state changes a plan.
    const bool sent = state == OrderState::Sent;
    CommandPlan plan;
    switch (command) {
    case Command::Delete:
        // The agent confirms first; only then is a sent order refused.
        plan.question =
            MessageText{QStringLiteral("Procedere con la cancellazione dell'ordine N° ") + number +
                            QStringLiteral(" !!"),
                        QStringLiteral("Do you want to proceed with deletion of order N° ") +
                            number + QStringLiteral(" !!")};
        // Delete always asks; a sent order then gets a refusal, and deletes stays false.
        if (sent)
            plan.refusal =
                MessageText{QStringLiteral("Operazione non consentita su un Ordine già inviato"),
                            QStringLiteral("Operation not allowed on an already sent Order")};
        else
            plan.deletes = true;
        break;
    case Command::Suspend:
        // Suspend asks nothing; only an order that is not sent gets a new state.
        if (sent)
            plan.refusal =
                MessageText{QStringLiteral("Operazione non consentita su un Ordine già inviato"),
                            QStringLiteral("Operation not allowed on an already sent order")};
        else
            plan.newState = OrderState::Suspended;
        break;
    case Command::Send:
        // Send asks only for a sent order. newState is ToSend either way, so a suspended order is
        // released without a question.
        if (sent)
            plan.question = MessageText{
                QStringLiteral("Ordine già Inviato! Vuoi renderlo disponibile per un nuovo "
                               "invio? "),
                QStringLiteral("Order already sent! Do you want to mark as available for a new "
                               "sending operation? ")};
        plan.newState = OrderState::ToSend;
        break;
    }
    return plan;
}

QDate parseCopyDate(const QString &typed)
{
    // Compiled once and anchored at both ends, so the whole trimmed text must match. The captures
    // are day, month and year, and QDate takes them as year, month, day.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = shape.match(typed.trimmed());
    if (!match.hasMatch())
        return {};
    // An impossible combination, such as month 13 or day 31 of month 2, gives an invalid QDate
    // here.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(),
                     match.captured(1).toInt());
    // A date the order tables cannot hold is no date for a copy either.
    if (StoredDate::DataInNumero(date).isEmpty())
        return {};
    return date;
}

QString noteToStore(const QString &typed)
{
    QString note = typed;
    // CR LF becomes LF first, so the last step cannot turn it into CR CR LF. Lone CRs then become
    // LF, and finally every LF becomes CR LF. For example, "a\r\nb\rc\nd" becomes
    // "a\r\nb\r\nc\r\nd".
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note.replace(u'\r', u'\n');
    note.replace(u'\n', QStringLiteral("\r\n"));
    return note;
}

} // namespace ArchiveRules
