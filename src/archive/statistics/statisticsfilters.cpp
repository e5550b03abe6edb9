/*
 * Checks the filter controls of the statistics face and turns them into a StatisticsFilter.
 * ControllaFiltri runs its checks in a fixed order and returns the first failure as an Italian and
 * English message. As checks pass, it rewrites the season, colour and customer boxes in place
 * through padded, so the caller's input stays changed even when a later check fails. Dates are
 * read through periodDate, and periodStart gives the default opening of the period.
 */
#include "statisticsfilters.h"

#include "storeddate.h"

namespace StatisticsFilters {

namespace {

// Text of nine characters or fewer counts as no date and gives an invalid QDate, which the caller
// reports; only longer text reaches StoredDate::parseShown.
QDate periodDate(const QString &typed)
{
    return typed.size() > 9 ? StoredDate::parseShown(typed) : QDate();
}

MessageText message(const char *italian, const char *english)
{
    return {QString::fromUtf8(italian), QString::fromUtf8(english)};
}

} // namespace

// On any day before the 1st of July, that year's 1st of July still lies ahead, so last year's is
// returned; on the 1st of July itself start equals today and is kept.
QDate periodStart(const QDate &today)
{
    const QDate start(today.year(), 7, 1);
    return start > today ? start.addYears(-1) : start;
}

QString padded(const QString &typed, int width)
{
    const QString trimmed = typed.trimmed();
    // Only an all-digit code after trimming is padded, so "12 3" or "-5" come back merely trimmed;
    // rightJustified pads but never cuts, so a longer code keeps every digit.
    const bool digits =
        !trimmed.isEmpty() && std::ranges::all_of(trimmed, [](QChar c) { return c.isDigit(); });
    return digits ? trimmed.rightJustified(width, u'0') : trimmed;
}

std::expected<StatisticsFilter, MessageText> ControllaFiltri(StatisticsInput &input)
{
    if (input.season.trimmed().isEmpty())
        return std::unexpected(message("Inserire stagione valida!", "Inserire stagione valida!"));
    // The season is padded before the period checks run, so it stays rewritten even if they fail.
    input.season = padded(input.season, 4);
    const QDate from = periodDate(input.from);
    if (!from.isValid())
        return std::unexpected(message("Inserire Data inizio periodo valida ! (dd/mm/yyyy)",
                                       "Please insert a valid starting period date! (dd/mm/yyyy)"));
    const QDate to = periodDate(input.to);
    if (!to.isValid())
        return std::unexpected(
            message("Inserire Data fine periodo valida! (dd/mm/yyyy)",
                    "Please insert a valid finishing period date! (dd/mm/yyyy)"));
    if (!input.sent && !input.suspended && !input.toSend)
        return std::unexpected(message("Selezionare almeno uno Stato ordine",
                                       "Please select at least one order state"));
    if (!input.byValue && !input.byQuantity)
        return std::unexpected(message("Selezionare almeno un tipo di Classifica!",
                                       "Please select at least one Classifying type!"));
    if (!input.allArticles && !input.oneArticle)
        return std::unexpected(message("Selezionare almeno un tipo di filtro Articolo!",
                                       "Please select at least on type of Product filter!"));
    if (input.oneArticle && input.article.trimmed().isEmpty())
        return std::unexpected(
            message("Inserire un Articolo valido!", "Please insert a valid Product!"));
    if (!input.allColours && !input.oneColour)
        return std::unexpected(message("Selezionare almeno un tipo di filtro Colore!",
                                       "Please select at least one type of Color filter!"));
    if (input.oneColour) {
        if (input.colour.trimmed().isEmpty())
            return std::unexpected(
                message("Inserire un Colore valido!", "Please insert a valid color!"));
        // Colour and customer are checked and padded only when their one-code box is ticked.
        input.colour = padded(input.colour, 6);
    }
    if (!input.allCustomers && !input.oneCustomer)
        return std::unexpected(message("Selezionare almeno un tipo di filtro Cliente!",
                                       "Please select at least one type of Customer filter!"));
    if (input.oneCustomer) {
        if (input.customer.trimmed().isEmpty())
            return std::unexpected(
                message("Inserire un Cliente valido!", "Please insert a valid Customer!"));
        input.customer = padded(input.customer, 6);
    }
    // A period that ends before it starts would silently find nothing.
    if (from > to)
        return std::unexpected(
            message("La data di inizio periodo è successiva alla data di fine periodo!",
                    "The starting period date is after the finishing period date!"));

    StatisticsFilter filter;
    filter.season = input.season;
    filter.from = from;
    filter.to = to;
    // States are appended in the order Sent, Suspended, ToSend, whatever order the boxes were
    // ticked in.
    if (input.sent)
        filter.states << OrderState::Sent;
    if (input.suspended)
        filter.states << OrderState::Suspended;
    if (input.toSend)
        filter.states << OrderState::ToSend;
    filter.byValue = input.byValue;
    // "Tutti" wins: a "Solo" filter is in force only while its "Tutti" is not ticked.
    if (!input.allArticles)
        filter.article = input.article.trimmed().toUpper();
    if (!input.allColours)
        filter.colour = input.colour;
    if (!input.allCustomers)
        filter.customer = input.customer;
    filter.top = input.top;
    return filter;
}

} // namespace StatisticsFilters
