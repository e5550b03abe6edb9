/*
 * Applies the typing rules of the order lines. It reads and writes cells through
 * WorkingLinesModel, asks MasterDataQueries for descriptions, sizes and prices, and reads the
 * enterprise, price list, season and archive flag from Globali. Every report goes through
 * Messages. The cell handlers and the line commands change only the rows passed to them, gated by
 * commandApplies and isComplete. The last article's sizes are cached in m_sizes and m_sizesArticle
 * by loadSizes, reused by fitQuantities, and dropped by forgetSizes.
 */
#include "linerules.h"

#include "globali.h"
#include "messages.h"
#include "orderformat.h"
#include "workinglinesmodel.h"

namespace {

using Col = WorkingLinesModel::Column;

// The comparison is exact, trailing space included; any other CaricaTaglie error counts in
// loadSizes as an article without sizes.
bool isConnectionError(const MessageText &text)
{
    // CaricaTaglie reports a database it could not read with this text alone; the article
    // is not to blame then and is kept.
    return text.italian == u"Errore connessione database ";
}

} // namespace

LineRules::LineRules(WorkingLinesModel &lines, const MasterDataQueries &queries,
                     const Globali &state, Messages &messages)
    : m_lines(lines)
    , m_queries(queries)
    , m_state(state)
    , m_messages(messages)
{}

// Trims and upper-cases, then pads only an all-digit code shorter than six: " 345" becomes
// "000345", while "A12", "1234567" and an empty text come back unchanged.
QString LineRules::colourCode(const QString &typed)
{
    const QString code = typed.trimmed().toUpper();
    if (code.isEmpty() || code.size() >= 6)
        return code;
    for (const QChar c : code) {
        if (!c.isDigit())
            return code;
    }
    return code.rightJustified(6, u'0');
}

void LineRules::articleLeft(int row)
{
    const QString typed = m_lines.text(row, Col::Articolo);
    // An empty cell is left untouched and nothing is looked up.
    if (typed.isEmpty())
        return;
    const QString code = typed.trimmed().toUpper();
    // The cell is rewritten only when trimming or upper-casing changed it.
    if (code != typed)
        m_lines.setText(row, Col::Articolo, code);

    const auto description = m_queries.DescrizioneCodice(code, QStringLiteral("articolo"));
    // A failed lookup is only reported; the row keeps its cells.
    if (!description) {
        m_messages.info(description.error().italian, description.error().english);
        return;
    }
    // A found article gets its description, a price from price (which may itself report), and its
    // quantities fitted to its sizes.
    if (description->found) {
        m_lines.setText(row, Col::DescArt, description->text);
        m_lines.setPrice(row, price(code));
        fitQuantities(row);
        return;
    }
    m_messages.info(QStringLiteral("Articolo  ") + code +
                        QStringLiteral(" non corretto! Ricercare articolo e colore da F10"),
                    QStringLiteral("Product  ") + code +
                        QStringLiteral(" not matching! Please look for the product by using F10 "
                                       "function"));
    // The article, colour and both descriptions are emptied; the price and quantities stay as they
    // were.
    for (const int column : {Col::Articolo, Col::Colore, Col::DescArt, Col::DescCol})
        m_lines.setText(row, column, QString());
}

void LineRules::fitQuantities(int row)
{
    if (m_state.openedFromArchive)
        return;
    // The cached sizes serve only when they belong to this upper-cased code; otherwise
    // CaricaTaglie is asked, and its failure leaves every quantity as it is, silently.
    const QString code = m_lines.text(row, Col::Articolo).trimmed().toUpper();
    // The panel reports an article whose sizes cannot be read when it shows them.
    auto sizes = m_sizes && m_sizesArticle == code
                     ? std::expected<ArticleSizes, MessageText>(*m_sizes)
                     : m_queries.CaricaTaglie(code);
    if (!sizes)
        return;
    // Only non-empty cells in sizes the article lacks are written, so empty cells are not
    // rewritten.
    for (int size = 0; size < WorkingLinesModel::sizeCount; ++size) {
        if (!sizes->available[size] && !m_lines.text(row, Col::FirstSize + size).isEmpty())
            m_lines.setText(row, Col::FirstSize + size, QString());
    }
}

bool LineRules::colourLeft(int row)
{
    const QString typed = m_lines.text(row, Col::Colore);
    const QString article = m_lines.text(row, Col::Articolo).trimmed().toUpper();
    // With no colour or no article there is nothing to check, and true lets the cursor move on.
    if (typed.isEmpty() || article.isEmpty())
        return true;
    const QString code = colourCode(typed);
    if (code != typed)
        m_lines.setText(row, Col::Colore, code);

    // Colours are looked up by article and code together, e.g. "ABC,000012", so a code is judged
    // against that article only.
    const auto description =
        m_queries.DescrizioneCodice(article + u',' + code, QStringLiteral("colore"));
    // A lookup error is reported but returns true, so a database failure does not hold the cursor.
    if (!description) {
        m_messages.info(description.error().italian, description.error().english);
        return true;
    }
    if (!description->found) {
        // No message: the cursor stays on the colour until it is one of the article's.
        m_lines.setText(row, Col::DescCol, QString());
        return false;
    }
    m_lines.setText(row, Col::DescCol, description->text);
    return true;
}

LineRules::SizesResult LineRules::loadSizes(const QString &article)
{
    const QString code = article.trimmed().toUpper();
    // A cache hit returns Loaded without querying again.
    if (m_sizes && m_sizesArticle == code)
        return SizesResult::Loaded;
    auto sizes = m_queries.CaricaTaglie(code);
    // On any error the cache is cleared, so the next call for the same article queries again.
    if (!sizes) {
        m_messages.info(sizes.error().italian, sizes.error().english);
        forgetSizes();
        return isConnectionError(sizes.error()) ? SizesResult::Failed : SizesResult::NoSizes;
    }
    // Quantities in a size the article does not have are kept: the whole-order check names
    // the line, and the agent decides what the customer meant.
    m_sizes = *sizes;
    m_sizesArticle = code;
    return SizesResult::Loaded;
}

void LineRules::forgetSizes()
{
    m_sizes.reset();
    m_sizesArticle.clear();
}

double LineRules::price(const QString &article)
{
    // A blank article is priced 0 with no query and no message.
    if (article.trimmed().isEmpty())
        return 0.0;
    // The article is trimmed but not upper-cased here. A lookup error is reported, yet found.price
    // is still returned.
    const PriceLookup found = m_queries.LeggiPrezzo(m_state.enterprise, article.trimmed(),
                                                    m_state.priceList, m_state.season, 1.0);
    if (found.error)
        m_messages.info(found.error->italian, found.error->english);
    return found.price;
}

qint64 LineRules::quantitySum(int row) const
{
    qint64 sum = 0;
    // Each size cell goes through OrderFormat::quantity before adding; the sum is 64-bit.
    for (int column = Col::FirstSize; column <= Col::LastSize; ++column)
        sum += OrderFormat::quantity(m_lines.text(row, column));
    return sum;
}

bool LineRules::isBlankLine(int row) const
{
    // A row outside the model is not blank.
    if (row < 0 || row >= m_lines.lineCount())
        return false;
    // The loop covers every column from Articolo to LastSize in enum order.
    for (int column = Col::Articolo; column <= Col::LastSize; ++column) {
        if (!m_lines.text(row, column).trimmed().isEmpty())
            return false;
    }
    return true;
}

std::optional<LineRules::Totals> LineRules::confirm(int row)
{
    // Nothing is written in a read-only order or for a negative row.
    if (!m_lines.isEditable() || row < 0)
        return std::nullopt;
    const QString article = m_lines.text(row, Col::Articolo).trimmed();
    if (article.isEmpty())
        return std::nullopt;
    // The price is asked again from the price list on every confirm, and the total is the size
    // sum: sizes 2, 3 and 5 write TotaleQta "10".
    const Totals totals{quantitySum(row), price(article)};
    m_lines.setPrice(row, totals.price);
    m_lines.setText(row, Col::TotaleQta, QString::number(totals.quantity));
    return totals;
}

bool LineRules::commandApplies(int row, int displayedRows) const
{
    // row > 0 leaves out the first line, which has no line above for F2; a single displayed row
    // allows no command.
    return m_lines.isEditable() && displayedRows > 1 && row > 0;
}

bool LineRules::isComplete(int row) const
{
    return !m_lines.text(row, Col::Articolo).trimmed().isEmpty() &&
           !m_lines.text(row, Col::Colore).trimmed().isEmpty() && m_lines.price(row).has_value();
}

std::optional<LineRules::CopyStep> LineRules::copyFromAbove(int row, int displayedRows)
{
    if (!commandApplies(row, displayedRows))
        return std::nullopt;
    // No article gives Article, an article without a colour gives Colour, and both give
    // Quantities.
    const CopyStep step = m_lines.text(row, Col::Articolo).trimmed().isEmpty() ? CopyStep::Article
                          : m_lines.text(row, Col::Colore).trimmed().isEmpty()
                              ? CopyStep::Colour
                              : CopyStep::Quantities;
    // displayedRows counts the new-row line, so only the last two rows pass: of 6 displayed rows,
    // rows 4 and 5.
    if (row < displayedRows - 2) {
        m_messages.info(QStringLiteral("Funzione valida solo per l'ultima riga!"),
                        QStringLiteral("The requested function is available for the last row "
                                       "only!"));
        return std::nullopt;
    }
    // The line above needs an article, a colour and a price; the Article step dereferences its
    // unitPrice.
    if (!isComplete(row - 1)) {
        m_messages.info(QStringLiteral("Dati riga di riferimento non completi!"),
                        QStringLiteral("Reference row data not complete!"));
        return std::nullopt;
    }
    // One step per press: the article, then the colour, then the quantities.
    const OrderLine above = m_lines.line(row - 1);
    switch (step) {
    case CopyStep::Article:
        m_lines.setText(row, Col::Articolo, above.article);
        m_lines.setText(row, Col::DescArt, above.articleDescription);
        m_lines.setPrice(row, *above.unitPrice);
        // Emptying the colour makes the agent choose one for the copied article.
        m_lines.setText(row, Col::Colore, QString());
        break;
    case CopyStep::Colour:
        m_lines.setText(row, Col::Colore, above.colour);
        m_lines.setText(row, Col::DescCol, above.colourDescription);
        break;
    case CopyStep::Quantities:
        // The total passes through OrderFormat::quantity instead of being copied as text.
        m_lines.setText(row, Col::TotaleQta, QString::number(OrderFormat::quantity(above.total)));
        for (int size = 0; size < WorkingLinesModel::sizeCount; ++size)
            m_lines.setText(row, Col::FirstSize + size, above.sizes[size]);
        break;
    }
    return step;
}

bool LineRules::duplicate(int row, int displayedRows)
{
    if (!commandApplies(row, displayedRows))
        return false;
    // Same last-two-rows rule as F2, with an Italian-only message.
    if (row < displayedRows - 2) {
        m_messages.infoText(QStringLiteral("Funzione valida solo per l'ultima riga inserita !"));
        return false;
    }
    if (!isComplete(row)) {
        m_messages.info(QStringLiteral("Dati riga di riferimento non completi!"),
                        QStringLiteral("Row reference data are not complete!"));
        return false;
    }
    OrderLine line = m_lines.line(row);
    // The appended copy takes the unit price as its price; the result is appendLine's.
    line.price = line.unitPrice;
    return m_lines.appendLine(line);
}

bool LineRules::repeatApplies(int row, int displayedRows)
{
    if (!commandApplies(row, displayedRows))
        return false;
    // Unlike F2 and F4, F9 needs the model's new-row line itself.
    if (!m_lines.isNewRowLine(row)) {
        m_messages.infoText(QStringLiteral("Funzione valida solo per l'ultima riga!"));
        return false;
    }
    return true;
}

std::optional<ColourRepeatModel> LineRules::repeatModel(int row)
{
    // Unlike F2, this checks the given row, not the one above.
    if (!isComplete(row)) {
        m_messages.info(QStringLiteral("Dati riga di riferimento non completi!"),
                        QStringLiteral("Attention: reference row data is not complete!"));
        return std::nullopt;
    }
    const OrderLine line = m_lines.line(row);
    ColourRepeatModel model;
    // Article and colour are trimmed, the description is kept as is, an empty total becomes "0",
    // and all 20 size texts are copied unchanged.
    model.article = line.article.trimmed();
    model.colour = line.colour.trimmed();
    model.articleDescription = line.articleDescription;
    model.price = line.unitPrice;
    model.total = line.total.isEmpty() ? QStringLiteral("0") : line.total;
    model.sizes = line.sizes;
    return model;
}
