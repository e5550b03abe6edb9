/*
 * Builds the printed ranking as a ReportDocument of tables added in order: a heading with the
 * title and the filters as they were typed, a shaded row of column headings, the ranked rows, a
 * rule, and the totals with the print date. Every label is chosen in Italian or English by the
 * english flag. Amounts and quantities go through OrderConfirmation's formatters with the given
 * locale, so the printout matches the grid.
 */
#include "statisticsreport.h"

#include "orderconfirmation.h"
#include "storeddate.h"

namespace StatisticsReport {

namespace {

// Column layouts for the three tables, turned into columns by TableFormat::parse; the body and its
// page heading share rankingFormat, so their cells line up.
const QString headingFormat = QStringLiteral("^1000|^2000|^2000|^1000|^1500|^1500");
const QString rankingFormat = QStringLiteral("^1000|^1500|^3500|^1000|^1500|^1500");
const QString totalsFormat = QStringLiteral("^1000|^2000|^3000|^1000|^1500|^1500");
const QColor shade(224, 223, 227);
constexpr int ruleEnd = 11482;

// Every cell of the report is Arial; only the size, weight, alignment and span vary.
ReportCell cell(const QString &text, bool bold, qreal points, CellAlignment alignment, int span = 1)
{
    ReportCell result;
    result.text = text;
    result.font = ReportFont{QStringLiteral("Arial"), points, bold};
    result.alignment = alignment;
    result.span = span;
    return result;
}

ReportCell left(const QString &text, bool bold = true, int span = 1)
{
    return cell(text, bold, 8, CellAlignment::Text, span);
}

ReportCell right(const QString &text, bool bold = false)
{
    return cell(text, bold, 8, CellAlignment::Number);
}

// An empty row as tall as a line of text.
ReportRow blankRow()
{
    // The single space gives the row a text line's height; an empty string could collapse it.
    return ReportRow{{left(QStringLiteral(" "), false)}};
}

ReportTable table(const QString &format)
{
    ReportTable result;
    result.columns = TableFormat::parse(format);
    return result;
}

} // namespace

ReportDocument build(StatisticsKind kind, const StatisticsInput &filters,
                     const StatisticsResult &result, bool english, const QDate &printDate,
                     const QLocale &locale)
{
    // Both texts are read as UTF-8, so literals such as "N° Ordini" keep their non-ASCII
    // characters.
    const auto pick = [english](const char *italian, const char *englishText) {
        return QString::fromUtf8(english ? englishText : italian);
    };
    const bool articles = kind == StatisticsKind::Articles;

    ReportDocument document;
    document.pageNumberFormat = QStringLiteral("Page %1 of %2");

    ReportTable heading = table(headingFormat);
    QString title = articles ? pick("Report Articoli", "Report Products")
                             : pick("Report Clienti", "Report Customers");
    // With top 0 (every row ranked) the top line stays empty, and its cell prints nothing.
    const QString topLine = filters.top > 0 ? pick("Articoli ", "Products ") +
                                                  QStringLiteral(" Top %1").arg(filters.top)
                                            : QString();
    // The chosen states are joined in a fixed order, e.g. sent and suspended give " Inviati
    // Sospesi " in Italian.
    QString states;
    if (filters.sent)
        states += pick(" Inviati ", " Sent");
    if (filters.suspended)
        states += pick(" Sospesi ", " Suspended");
    if (filters.toSend)
        states += pick(" Da Inviare ", " To be sent ");
    // The second row leaves two empty cells so the top line sits under the third column; the three
    // blank rows space the heading from the ranking.
    heading.rows = {
        ReportRow{{cell(title, true, 12, CellAlignment::Text, 3)}},
        ReportRow{{ReportCell(), ReportCell(), left(topLine)}},
        ReportRow{{left(pick("Ordini  dal ", "Orders  dal ") + filters.from + u" al " + filters.to,
                        true, 3),
                   left(pick("Articoli : ", "Products : ") +
                            (filters.allArticles ? pick(" Tutti", " All") : filters.article),
                        true, 2)}},
        ReportRow{{left(pick("N° Ordini  ", "N° Orders  ") + QString::number(result.orderCount) +
                            u" (" + states + u" )",
                        true, 3),
                   left(pick("Clienti : ", "Customers : ") +
                            (filters.allCustomers ? pick(" Tutti", " All") : filters.customer),
                        true, 2)}},
        blankRow(),
        blankRow(),
        blankRow(),
    };
    document.add(heading);
    document.add(ReportParagraph{QStringLiteral(" "), ReportFont{QStringLiteral("Arial"), 8}});

    ReportTable headings = table(rankingFormat);
    ReportRow headingRow;
    // Keeps the column headings on the same page as the first ranked row.
    headingRow.keepWithNext = true;
    const QStringList texts = {QStringLiteral("N°"),
                               articles ? pick("Articolo", "Product") : pick("Codice", "Code"),
                               articles ? pick("Descrizione", "Description")
                                        : pick("Ragione Sociale", "Description"),
                               QStringLiteral("Media Qta"),
                               QStringLiteral("Qta"),
                               QStringLiteral("€")};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The number, code and description headings are bold text; the three numeric headings are
        // bold and right-aligned over their figures.
        ReportCell text = i < 3 ? left(texts.at(i)) : right(texts.at(i), true);
        text.shading = shade;
        headingRow.cells << text;
    }
    headings.rows = {headingRow};

    // The rows on screen: the kept ones, then the empty rows of a top 10 with fewer results,
    // then two more empty rows.
    ReportTable body = table(rankingFormat);
    // The headings are copied into a shared table so the layout can repeat them on each page the
    // body runs onto.
    body.pageHeading = std::make_shared<const ReportTable>(headings);
    const QList<StatisticsRow> shown = result.shown(filters.top);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const StatisticsRow &row = shown.at(i);
        // The rank counts from 1 within the shown rows; the quantity is printed without decimals,
        // while the average goes through the amount formatter.
        body.rows << ReportRow{{left(QString::number(i + 1), false), left(row.code, false),
                                left(row.description, false),
                                right(OrderConfirmation::formatAmount(result.average(row), locale)),
                                right(QString::number(row.quantity, 'f', 0)),
                                right(OrderConfirmation::formatAmount(row.value, locale))}};
    }
    // Example: a top 10 with 7 results gives max(0, 10 - 7) + 2 = 5 blank rows; with top 0 the max
    // is 0 and only 2 follow.
    const qsizetype emptyRows = std::max<qsizetype>(0, filters.top - shown.size()) + 2;
    for (qsizetype i = 0; i < emptyRows; ++i)
        body.rows << blankRow();
    document.add(headings);
    document.add(body);

    document.add(ReportRule{-100, document.page.left, ruleEnd, 20, shade});
    ReportTable totals = table(totalsFormat);
    // Totals come from the result, not from the shown rows, so a top 5 still prints the sums of
    // the whole ranking; the print date spans two columns.
    totals.rows = {
        ReportRow{
            {left(pick("Stampa del ", "Print of ") + StoredDate::formatShown(printDate), false, 2),
             ReportCell(), right(QStringLiteral("Totali")),
             right(OrderConfirmation::formatQuantity(result.totalQuantity, locale), true),
             right(OrderConfirmation::formatAmount(result.totalValue, locale), true)}},
        blankRow(),
        blankRow(),
    };
    document.add(totals);
    return document;
}

} // namespace StatisticsReport
