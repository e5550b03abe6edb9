/*
 * Pure text and flag rules for orders, with no database access. Notes are made to end in CR LF and
 * cut into rows of at most 60 characters, and joining the rows gives back that text. States
 * convert to and from their two stored flags, and typed numbers are checked and zero-padded.
 */
#include "orderrules.h"

namespace OrderRules {
namespace {

const QString lineBreak = QStringLiteral("\r\n");

} // namespace

QString withFinalLineBreak(const QString &notes)
{
    return notes.endsWith(lineBreak) ? notes : notes + lineBreak;
}

QStringList cutNotes(const QString &notes)
{
    QStringList lines = withFinalLineBreak(notes).split(lineBreak);
    // The text ends with CR LF, so the piece after it is always empty and is no line.
    lines.removeLast();

    QStringList rows;
    for (const QString &line : std::as_const(lines)) {
        // An empty text becomes a lone CR LF, splits into two empty pieces and keeps one, so it
        // yields a single row holding only CR LF.
        if (line.isEmpty()) {
            rows << lineBreak;
            continue;
        }
        // A 130-character line gives pieces at 0, 60 and 120; only the third, of 10 characters,
        // meets start + 60 >= size and gets CR LF. A line of exactly 60 gives one piece with CR
        // LF.
        for (qsizetype start = 0; start < line.size(); start += notePieceLength) {
            const bool last = start + notePieceLength >= line.size();
            rows << (last ? line.mid(start) + lineBreak : line.mid(start, notePieceLength));
        }
    }
    return rows;
}

QString joinNotes(const QStringList &rows)
{
    // No separator is needed: the last piece of every line already ends in CR LF, so joining
    // cutNotes(x) gives withFinalLineBreak(x).
    return rows.join(QString());
}

QString notesForDisplay(const QString &stored)
{
    // Only a real final CR LF is taken off: a text that lacks one keeps all its characters.
    if (stored.trimmed().isEmpty() || !stored.endsWith(lineBreak))
        return stored;
    return stored.chopped(lineBreak.size());
}

StateFlags flagsOf(OrderState state)
{
    switch (state) {
    case OrderState::ToSend:
        return {true, false};
    case OrderState::Suspended:
        return {false, true};
    case OrderState::Sent:
        // Sent falls through to the shared return of both flags false.
        break;
    }
    return {false, false};
}

std::optional<OrderState> stateOf(bool inviaAMirvol, bool flagParziale)
{
    if (inviaAMirvol && flagParziale)
        return std::nullopt;
    if (inviaAMirvol)
        return OrderState::ToSend;
    return flagParziale ? OrderState::Suspended : OrderState::Sent;
}

QString stateText(OrderState state)
{
    switch (state) {
    case OrderState::ToSend:
        return QStringLiteral("Da Inviare");
    case OrderState::Suspended:
        return QStringLiteral("Sospeso");
    case OrderState::Sent:
        break;
    }
    return QStringLiteral("Inviato");
}

std::optional<QString> orderNumber(const QString &typed)
{
    const QString digits = typed.trimmed();
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // All-zero input such as "000" is refused here; at most six digits cannot overflow toInt.
    if (digits.toInt() == 0)
        return std::nullopt;
    return digits.rightJustified(6, u'0');
}

QString lineNumberText(int number)
{
    // Zero-padded to four: 7 gives "0007"; a wider number is not cut.
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString noteNumberText(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace OrderRules
