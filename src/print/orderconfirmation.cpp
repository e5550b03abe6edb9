/*
 * Builds the report of an order confirmation from loaded order data and the optional RTF
 * templates. build adds blocks in a fixed order: the letterhead if present, the header, the
 * customer, the "order details" title, the column headings, the lines, a shaded rule, the totals
 * and the notes, then the conditions after a page break if present. A private Builder holds the
 * data, language and locale. Its lines step is the only one that changes state: it sums the
 * quantity and amount that totals prints, so lines must run before totals. The public formatters
 * always group thousands, whatever the locale's options.
 */
#include "orderconfirmation.h"

#include <QTextDocument>
#include <algorithm>

namespace OrderConfirmation {

namespace {

// Sizes from index printedSizes up to PrintSizeSet::count go in a second row under the first size
// columns.
constexpr int printedSizes = 13;   // the size columns of the form
constexpr int sizeColumn = 4;      // zero-based column of size 1 in the lines table
constexpr int marginRight = 11482; // the rule's right end, twips from the page's left edge

const QString headerFormat = QStringLiteral("^1000|^2260|^1000|^2060|");
const QString customerFormat = QStringLiteral("^5200|^800|^4260|");
const QString headingFormat = QStringLiteral("^790|^2060|^610|^950|^4992|^500|^650");
const QString linesFormat = QStringLiteral(
    "^900|^2060|^610|^970|384|384|384|384|384|384|384|384|384|384|384|384|374|^500|^650");
const QString totalsFormat = QStringLiteral(
    "^800|^2060|^610|^1170|384|384|384|384|384|384|384|384|384|284|284|648|^600|^730");

const QColor headingShade(224, 223, 227);
const QColor sizeShade(241, 240, 243);

// Printed in the footer of the front pages by footerText.
const QString approvalItalian = QStringLiteral(
    "Timbro e firma del cliente per specifica approvazione delle 'condizioni' nel retro "
    "riportate ed in particolare dei patti nn.1 (conferma dell'ordine da parte della ditta "
    "venditrice), 2 (termini di consegna), 3 (tolleranze), 4 (reclami e resi), 5 (pagamento "
    "secondo la regola solve et repete), 6 (limite del risarcimento dei danni), 7 (sospensione "
    "della fornitura), 8 (recesso dalla fornitura), 9 (limiti della garanzia), 10 (esclusione "
    "di novazione), 11 (divieto di cessione a rivenditori, foro competente esclusivo e "
    "integrazioni dell'ordine), ai sensi degli artt. 1341 e 1342 c.c.");
// Kept in two pieces, printed one after the other.
const QString approvalEnglishOpening = QStringLiteral(
    " Customer's stamp and signature for specific approval of the 'terms and conditions' shown "
    "behind and more specifically of the agreements therein. Nos. 1 (order confirmation by the "
    "selling company), 2 (delivery time),");
const QString approvalEnglishRest = QStringLiteral(
    " 3 (tolerances on quantities and dates), 4 (claims and returns), 5 (payment under the "
    "solve et repete rule), 6 (limit on damages), 7 (suspension of supply), 8 (withdrawal from "
    "supply), 9 (warranty limits), 10 (no novation), 11 (no assignment to resellers, exclusive "
    "court and supplements to the order), as required by articles 1341 and 1342 of Italian "
    "Civil Code.");

ReportFont arial(qreal points, bool bold = false)
{
    return ReportFont{QStringLiteral("Arial"), points, bold};
}

// Text cell in Arial; alignment and span as given, no shading.
ReportCell cell(const QString &text, qreal points, bool bold = false,
                CellAlignment alignment = CellAlignment::Text, int span = 1)
{
    ReportCell result;
    result.text = text;
    result.font = arial(points, bold);
    result.alignment = alignment;
    result.span = span;
    return result;
}

// Blank cell covering span columns, used to skip columns of a table.
ReportCell empty(int span = 1)
{
    ReportCell result;
    result.span = span;
    return result;
}

ReportTable table(const QString &format)
{
    ReportTable result;
    result.columns = TableFormat::parse(format);
    return result;
}

// True when any size past the first printedSizes has a quantity. quantities must hold at least
// printedSizes entries, since the scan starts at begin() + printedSizes.
bool usesLargeSizes(const ConfirmationLine &line)
{
    return std::any_of(line.quantities.begin() + printedSizes, line.quantities.end(),
                       [](qint64 quantity) { return quantity != 0; });
}

class Builder final {
public:
    Builder(const ConfirmationData &data, bool english, const QLocale &locale)
        : m_data(data)
        , m_english(english)
        , m_locale(locale)
    {}

    // The literals are UTF-8 (for example "N°").
    QString pick(const char *italian, const char *english) const
    {
        return QString::fromUtf8(m_english ? english : italian);
    }

    ReportTable header() const
    {
        ReportTable result = table(headerFormat);
        const auto label = [](const QString &text) {
            return cell(text, 8);
        };
        const auto value = [](const QString &text, int span = 1, bool bold = false) {
            return cell(text, 9, bold, CellAlignment::Text, span);
        };
        // The season description spans all four header columns on a shaded first row.
        ReportRow season{{cell(m_data.seasonDescription, 8, true, CellAlignment::Text, 4)}};
        season.cells.first().shading = headingShade;
        result.rows = {
            season,
            ReportRow{{label(pick("Data Ordine", "Order Date")), value(m_data.orderDate),
                       label(pick("N° Ordine", "N° Order")), value(m_data.number, 1, true)}},
            ReportRow{{label(pick("Agente", "Agent")), value(m_data.agentName, 2)}},
            ReportRow{{label(pick("Consegna", "Delivery")), value(m_data.deliveryDescription, 3)}},
            ReportRow{{label(pick("Listino", "Price List")), value(m_data.priceList, 3)}},
        };
        return result;
    }

    ReportTable customer() const
    {
        ReportTable result = table(customerFormat);
        result.minRowHeight = 250;
        const auto row = [](const QString &label, const QString &value, bool bold = false) {
            // The leading blank cell leaves the first customer column empty, so labels sit in the
            // second and values in the third.
            return ReportRow{{empty(), cell(label, 8), cell(value, 9, bold)}};
        };
        result.rows = {
            row(pick("Cliente", "Custom."), m_data.customerCode + u"  " + m_data.customerName,
                true),
            row(pick("Indirizzo", "Address"), m_data.address),
            row(QStringLiteral("Loc."), m_data.locality),
            row(pick("Cap", "Zip Code"), m_data.postcode),
            row(pick("Tel.", "Phone"), m_data.telephone),
            row(pick("P.IVA", "VAT"), m_data.vatNumber),
            row(pick("C.F", "VAT"), m_data.fiscalCode),
            row(pick("Pag.", "Pay."), m_data.payment),
        };
        return result;
    }

    ReportTable columnHeadings() const
    {
        ReportTable result = table(headingFormat);
        // Seven headings, one per headingFormat column; the size columns share the single wide
        // "Qty x size" heading.
        const QStringList texts =
            m_english ? QStringList{QStringLiteral("Prod."),      QStringLiteral("Desc. Prod"),
                                    QStringLiteral("Col."),       QStringLiteral("Desc. Color"),
                                    QStringLiteral("Qty x size"), QStringLiteral("Tot"),
                                    QStringLiteral(" € ")}
                      : QStringList{QStringLiteral("Art."),
                                    QStringLiteral("Desc. Articolo"),
                                    QStringLiteral("Col."),
                                    QStringLiteral("Desc. Colore"),
                                    QStringLiteral("Quantità x taglie"),
                                    QStringLiteral("Tot"),
                                    QStringLiteral(" € ")};
        ReportRow row;
        // Keeps the heading row with the following row.
        row.keepWithNext = true;
        for (const QString &text : texts) {
            ReportCell heading = cell(text, 7, true, CellAlignment::Column);
            heading.shading = headingShade;
            row.cells << heading;
        }
        result.rows = {row};
        return result;
    }

    // Lines, each size set announced by a row of its labels. Sizes 14 to 20 go in a second
    // row under sizes 1 to 7, on the heading and on each line that has them.
    ReportTable lines()
    {
        ReportTable result = table(linesFormat);
        // The lines table carries its own copy of the column headings as pageHeading, while build
        // also adds the headings as a separate block just before it.
        result.pageHeading = std::make_shared<const ReportTable>(columnHeadings());
        QString lastSet;
        const QList<ConfirmationLine> &all = m_data.lines;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const ConfirmationLine &line = all.at(i);
            // A label row is added only when the size set code differs from the last one
            // announced. Lines with no size set neither print labels nor change lastSet.
            if (line.sizeSet && line.sizeSet->code != lastSet) {
                lastSet = line.sizeSet->code;
                bool largeSizes = false;
                // Looks ahead over the lines of this set, stopping at the first line with a
                // different set code; lines without a set do not stop the scan. Example: A (set X,
                // sizes 1 to 13 only), B (set X, size 15 ordered), C (set Y). At A the scan covers
                // A and B, finds large sizes, and adds two label rows for X. A gets one row with a
                // rule below. B gets a row without a rule, kept with its second row, which has the
                // rule.
                for (qsizetype j = i; j < all.size(); ++j) {
                    const ConfirmationLine &next = all.at(j);
                    if (next.sizeSet && next.sizeSet->code != lastSet)
                        break;
                    largeSizes = largeSizes || usesLargeSizes(next);
                }
                // The first label row has a rule below only when no second label row follows.
                result.rows << sizeLabels(*line.sizeSet, 0, printedSizes, !largeSizes);
                if (largeSizes)
                    result.rows << sizeLabels(*line.sizeSet, printedSizes, PrintSizeSet::count,
                                              true);
            }
            const bool largeSizes = usesLargeSizes(line);
            result.rows << lineRow(line, !largeSizes);
            if (largeSizes)
                result.rows << largeSizeRow(line);
            m_totalQuantity += line.total;
            // The amount is quantity times unit price in double, for example 12 pieces at 3.5 add
            // 42.
            m_totalAmount += double(line.total) * line.price;
        }
        return result;
    }

    ReportTable totals() const
    {
        // Fifteen blank cells fill the columns before the label, so "Totale", the total quantity
        // and the amount take the last three of the 18 columns.
        ReportTable result = table(totalsFormat);
        ReportRow row;
        for (int i = 0; i < 15; ++i)
            row.cells << empty();
        row.cells << cell(QStringLiteral("Totale"), 7, true, CellAlignment::Text)
                  << cell(formatQuantity(m_totalQuantity, m_locale), 7, true, CellAlignment::Number)
                  << cell(formatAmount(m_totalAmount, m_locale), 7, true, CellAlignment::Number);
        result.rows = {row};
        return result;
    }

    QString notes() const
    {
        QString text = m_data.notes;
        // Line breaks are normalised: CRLF first, then any lone CR, become LF. Trailing breaks are
        // then removed; "a\r\nb\r\n" becomes ten spaces followed by "a\nb".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        while (text.endsWith(u'\n'))
            text.chop(1);
        // Only the first line is indented: the notes start like a paragraph.
        return QString(10, u' ') + text;
    }

private:
    // Covers sizes from index from up to, but not including, to. Four blank cells sit under the
    // article and colour columns. set.labels must hold at least to entries.
    ReportRow sizeLabels(const PrintSizeSet &set, int from, int to, bool ruleBelow) const
    {
        ReportRow row;
        row.keepWithNext = true;
        row.runningHeading = true;
        row.ruleBelow = ruleBelow;
        for (int i = 0; i < sizeColumn; ++i)
            row.cells << empty();
        for (int size = from; size < to; ++size) {
            ReportCell label = cell(set.labels.at(size), 6, true, CellAlignment::Number);
            label.shading = sizeShade;
            row.cells << label;
        }
        return row;
    }

    QString quantity(qint64 value) const
    {
        // Zero quantities print blank, so unused size columns stay empty. The line total below
        // uses formatQuantity directly and shows "0".
        return value == 0 ? QString() : formatQuantity(value, m_locale);
    }

    ReportRow lineRow(const ConfirmationLine &line, bool ruleBelow) const
    {
        ReportRow row;
        row.ruleBelow = ruleBelow;
        // A line with large sizes keeps with its second row, which carries the rule instead.
        row.keepWithNext = !ruleBelow;
        row.cells << cell(line.article, 7) << cell(line.articleDescription, 7)
                  << cell(line.colour, 7) << cell(line.colourDescription, 7);
        for (int size = 0; size < printedSizes; ++size)
            row.cells << cell(quantity(line.quantities.at(size)), 7, false, CellAlignment::Number);
        row.cells << cell(formatQuantity(line.total, m_locale), 7, false, CellAlignment::Number)
                  << cell(formatPrice(line.price, m_locale), 7, false, CellAlignment::Number);
        return row;
    }

    ReportRow largeSizeRow(const ConfirmationLine &line) const
    {
        ReportRow row;
        row.ruleBelow = true;
        for (int i = 0; i < sizeColumn; ++i)
            row.cells << empty();
        // Four blank cells first, so size 14 lines up under size 1.
        for (int size = printedSizes; size < PrintSizeSet::count; ++size)
            row.cells << cell(quantity(line.quantities.at(size)), 7, false, CellAlignment::Number);
        return row;
    }

    const ConfirmationData &m_data;
    bool m_english;
    QLocale m_locale;
    qint64 m_totalQuantity = 0;
    double m_totalAmount = 0;
};

} // namespace

// Five lines joined by newlines. The two English approval pieces form one line, and 150 leading
// spaces push the signature line to the right.
QString footerText()
{
    return QStringList{
        QStringLiteral("Timbro e firma del cliente per accettazione dell'ordine / Customer's stamp "
                       "and signature for order acceptance."),
        approvalItalian,
        approvalEnglishOpening + approvalEnglishRest,
        QStringLiteral(" Le condizioni generali di vendita sono riportate sul retro / The general "
                       "sales conditions are reported behind. "),
        QString(150, u' ') + QStringLiteral("Firma del committente / Customer's signature  "
                                            "_____________________________________ "),
    }
        .join(u'\n');
}

ReportDocument build(const ConfirmationData &data, const Templates &templates, bool english,
                     const QLocale &locale)
{
    ReportDocument document;
    document.footer = footerText();
    // The page number text is English in both languages.
    document.pageNumberFormat = QStringLiteral("Page %1 of %2");

    Builder builder(data, english, locale);
    // A null template is simply left out: no letterhead and its spacing, or no back page.
    if (templates.letterhead) {
        document.add(ReportRichText{templates.letterhead});
        document.add(ReportSpace{240});
    }
    document.add(builder.header());
    document.add(ReportSpace{200});
    document.add(builder.customer());
    document.add(ReportSpace{240});
    document.add(
        ReportParagraph{builder.pick("Dettaglio Ordine", "Order Details "), arial(9, true)});
    document.add(ReportSpace{80});
    document.add(builder.columnHeadings());
    document.add(builder.lines());
    document.add(ReportSpace{160});
    // Shaded rule from the page's left edge to marginRight, between the lines and the totals.
    document.add(ReportRule{-100, document.page.left, marginRight, 30, headingShade});
    document.add(builder.totals());
    document.add(ReportSpace{240});
    document.add(ReportParagraph{QStringLiteral("Note Ordine"), arial(8, true)});
    document.add(ReportParagraph{builder.notes(), arial(8)});
    if (templates.conditions) {
        document.add(ReportPageBreak{});
        document.add(ReportRichText{templates.conditions});
    }
    return document;
}

// Starts from the two-decimal amount text and drops at most one trailing zero digit.
QString formatPrice(double price, const QLocale &locale)
{
    // One decimal at least, two at most: 12 -> "12,0", 12.5 -> "12,5", 12.25 -> "12,25".
    QString text = formatAmount(price, locale);
    if (text.endsWith(locale.zeroDigit()))
        text.chop(locale.zeroDigit().size());
    return text;
}

QString formatQuantity(qint64 quantity, const QLocale &locale)
{
    QLocale grouped = locale;
    // Clearing OmitGroupSeparator forces grouping even when the caller's locale omits it; with an
    // Italian locale, 12345 prints as "12.345".
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(quantity);
}

QString formatAmount(double amount, const QLocale &locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Always exactly two decimals, grouped: 1234.5 prints as "1.234,50" in an Italian locale.
    return grouped.toString(amount, 'f', 2);
}

} // namespace OrderConfirmation
