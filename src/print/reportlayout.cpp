#include "reportlayout.h"

#include "richtextpages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {

constexpr int footerGap = 80;  // between the body's bottom and the footer
constexpr qreal hairline = 10; // twips: half a point
constexpr qreal fitTolerance = 0.5;

// Rich text is measured against a device of 1440 dots per inch, so one device pixel is one
// twip and point sizes come out in twips like everything else.
QPaintDevice *twipDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(Twips::perInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

struct TextLine {
    QString text;
    qreal width = 0;
    qreal ascent = 0;
    qreal height = 0;
};

// Breaks text into lines no wider than width; "\n" starts a new line and a word wider than
// the width is cut rather than left sticking out; without wrap the line stays whole.
QList<TextLine> breakLines(const QString &text, const ReportFont &reportFont, qreal width,
                           bool wrap = true)
{
    const QFont font = ReportLayout::font(reportFont);
    const QFontMetricsF metrics(font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    QList<TextLine> lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(width, 1));
            lines << TextLine{paragraph.mid(line.textStart(), line.textLength()),
                              line.naturalTextWidth(), line.ascent(), line.height()};
        }
        layout.endLayout();
        if (lines.size() == before)
            lines << TextLine{QString(), 0, metrics.ascent(), metrics.height()};
    }
    return lines;
}

// A field fills at most the height of a page: a longer text is cut, its last line ending
// in an ellipsis. Only the text that can show is laid out, so a field of any length costs
// no more than a page of it.
QList<TextLine> breakFieldLines(const QString &text, const ReportFont &reportFont, qreal width,
                                qreal maxHeight)
{
    const QFontMetricsF metrics(ReportLayout::font(reportFont));
    const int maxLines = std::max(1, int(maxHeight / metrics.height()));
    // Even a page of the narrowest characters holds no more than this.
    const qreal narrowest = std::max<qreal>(metrics.horizontalAdvance(u'.'), 1);
    const qsizetype shown = qsizetype(maxLines) * (qsizetype(width / narrowest) + 1);
    const bool cut = text.size() > shown;
    QList<TextLine> lines = breakLines(cut ? text.left(shown) : text, reportFont, width);
    if (!cut && lines.size() <= maxLines)
        return lines;
    lines.resize(std::min<qsizetype>(lines.size(), maxLines));
    TextLine &last = lines.last();
    const QString ellipsis(QChar(0x2026));
    while (!last.text.isEmpty() && metrics.horizontalAdvance(last.text + ellipsis) > width)
        last.text.chop(1);
    last.text += ellipsis;
    last.width = metrics.horizontalAdvance(last.text);
    return lines;
}

// A number is never cut or let into the next cell: a font too large for it is made smaller,
// in steps of a tenth of a point, down to 3 points.
ReportFont fitted(const QString &text, const ReportFont &font, qreal width)
{
    ReportFont result = font;
    while (result.points > 3 &&
           QFontMetricsF(ReportLayout::font(result)).horizontalAdvance(text) > width)
        result.points -= 0.1;
    return result;
}

qreal heightOf(const QList<TextLine> &lines)
{
    qreal height = 0;
    for (const TextLine &line : lines)
        height += line.height;
    return height;
}

struct LaidCell {
    qreal x = 0;
    qreal width = 0;
    QList<TextLine> lines;
    const ReportCell *cell = nullptr;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Cells of a row share their first baseline, whatever their font sizes; extra height from
// the row's minimum is shared above and below.
struct LaidRow {
    QList<LaidCell> cells;
    qreal ascent = 0;  // the tallest first line's ascent
    qreal content = 0; // from the top of the text to the bottom of the lowest cell
    qreal height = 0;

    qreal textTop(const LaidCell &cell, qreal top) const
    {
        const qreal spare = (height - content) / 2;
        return top + spare + ascent - (cell.lines.isEmpty() ? 0 : cell.lines.first().ascent);
    }
};

class Layouter final {
public:
    explicit Layouter(const ReportDocument &document)
        : m_document(document)
        , m_setup(document.page)
        , m_footer(document.footer)
    {
        newPage();
    }

    QList<ReportPage> run()
    {
        for (const ReportBlock &block : m_document.blocks)
            std::visit([this](const auto &item) { place(item); }, block);
        finishPages();
        return m_pages;
    }

private:
    void newPage()
    {
        m_pages.append(ReportPage());
        m_footers.append(m_footer);
        m_y = m_setup.top;
    }

    bool atPageTop() const { return m_y <= m_setup.top; }
    qreal room() const { return m_setup.bodyBottom() - m_y; }
    // A new page unless this one is still empty: what does not fit on an empty page is
    // placed anyway, so the layout always moves on. True when a page was started.
    bool makeRoom(qreal height)
    {
        if (height <= room() + fitTolerance || atPageTop())
            return false;
        newPage();
        return true;
    }

    void add(PageItem item) { m_pages.last().items.append(std::move(item)); }

    void addLines(const QList<TextLine> &lines, const ReportFont &font, qreal x, qreal width,
                  qreal top, Qt::Alignment alignment)
    {
        for (const TextLine &line : lines) {
            qreal left = x;
            if (alignment & Qt::AlignRight)
                left = x + width - line.width;
            else if (alignment & Qt::AlignHCenter)
                left = x + (width - line.width) / 2;
            if (!line.text.isEmpty())
                add(PageText{QPointF(left, top + line.ascent), line.text, font});
            top += line.height;
        }
    }

    void place(const ReportParagraph &paragraph)
    {
        for (const TextLine &line :
             breakLines(paragraph.text, paragraph.font, m_setup.bodyWidth())) {
            makeRoom(line.height);
            addLines({line}, paragraph.font, m_setup.left, m_setup.bodyWidth(), m_y, Qt::AlignLeft);
            m_y += line.height;
        }
    }

    void place(const ReportSpace &space)
    {
        // Space at the top of a page would only push the page's content down.
        if (!atPageTop())
            m_y = std::min<qreal>(m_y + space.height, m_setup.bodyBottom());
    }

    void place(const ReportRule &rule)
    {
        add(PageFill{QRectF(rule.from, m_y + rule.offset, rule.to - rule.from, rule.thickness),
                     rule.colour});
    }

    void place(const ReportPageBreak &pageBreak)
    {
        m_footer = pageBreak.footer;
        newPage();
    }

    LaidRow layRow(const ReportTable &table, const ReportRow &row) const
    {
        LaidRow laid;
        qreal x = m_setup.left;
        qsizetype column = 0;
        for (const ReportCell &cell : row.cells) {
            if (column >= table.columns.size())
                break;
            const qsizetype span =
                std::clamp<qsizetype>(cell.span, 1, table.columns.size() - column);
            qreal width = 0;
            for (qsizetype i = column; i < column + span; ++i)
                width += table.columns.at(i).width;
            LaidCell laidCell;
            laidCell.x = x;
            laidCell.width = width;
            laidCell.cell = &cell;
            switch (cell.alignment) {
            case CellAlignment::Text:
                laidCell.alignment = Qt::AlignLeft;
                break;
            case CellAlignment::Number:
                laidCell.alignment = Qt::AlignRight;
                break;
            case CellAlignment::Column:
                laidCell.alignment =
                    table.columns.at(column).centred ? Qt::AlignHCenter : Qt::AlignLeft;
                break;
            }
            const qreal textWidth = width - 2 * table.horizontalPadding;
            laidCell.font = cell.font;
            if (!cell.text.isEmpty() && cell.alignment == CellAlignment::Number) {
                laidCell.font = fitted(cell.text, cell.font, textWidth);
                laidCell.lines = breakLines(cell.text, laidCell.font, textWidth, false);
            } else if (!cell.text.isEmpty()) {
                laidCell.lines =
                    breakFieldLines(cell.text, laidCell.font, textWidth,
                                    m_setup.bodyBottom() - m_setup.top - 2 * table.verticalPadding);
            }
            if (!laidCell.lines.isEmpty())
                laid.ascent = std::max(laid.ascent, laidCell.lines.first().ascent);
            laid.cells << laidCell;
            x += width;
            column += span;
        }
        for (const LaidCell &cell : std::as_const(laid.cells)) {
            if (!cell.lines.isEmpty())
                laid.content = std::max(laid.content, laid.ascent - cell.lines.first().ascent +
                                                          heightOf(cell.lines));
        }
        laid.height = std::max<qreal>(laid.content + 2 * table.verticalPadding, table.minRowHeight);
        return laid;
    }

    void paintRow(const ReportTable &table, const ReportRow &row, const LaidRow &laid)
    {
        qreal tableWidth = 0;
        for (const TableColumn &column : table.columns)
            tableWidth += column.width;
        for (const LaidCell &cell : laid.cells) {
            const QRectF area(cell.x, m_y, cell.width, laid.height);
            if (cell.cell->shading.isValid())
                add(PageFill{area, cell.cell->shading});
            addLines(cell.lines, cell.font, cell.x + table.horizontalPadding,
                     cell.width - 2 * table.horizontalPadding, laid.textTop(cell, m_y),
                     cell.alignment);
        }
        if (row.ruleBelow)
            add(PageFill{QRectF(m_setup.left, m_y + laid.height - hairline, tableWidth, hairline),
                         table.ruleColour});
        m_y += laid.height;
    }

    void place(const ReportTable &table)
    {
        QList<LaidRow> rows;
        rows.reserve(table.rows.size());
        for (const ReportRow &row : table.rows)
            rows << layRow(table, row);

        QList<qsizetype> headings; // the latest run of running headings placed
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ReportRow &row = table.rows.at(i);
            qreal needed = rows.at(i).height;
            if (row.keepWithNext && i + 1 < rows.size())
                needed += rows.at(i + 1).height;
            if (makeRoom(needed) && i > 0) {
                if (table.pageHeading) {
                    for (const ReportRow &heading : table.pageHeading->rows)
                        paintRow(*table.pageHeading, heading, layRow(*table.pageHeading, heading));
                }
                if (!row.runningHeading) {
                    for (const qsizetype heading : std::as_const(headings))
                        paintRow(table, table.rows.at(heading), rows.at(heading));
                }
            }
            if (row.runningHeading) {
                if (i == 0 || !table.rows.at(i - 1).runningHeading)
                    headings.clear();
                headings << i;
            }
            paintRow(table, row, rows.at(i));
        }
    }

    void place(const ReportRichText &richText)
    {
        if (!richText.document)
            return;
        const std::shared_ptr<QTextDocument> &document = richText.document;
        document->documentLayout()->setPaintDevice(twipDevice());
        document->setDocumentMargin(0);
        document->setTextWidth(m_setup.bodyWidth());
        RichTextPages::prepare(*document, m_setup.bodyWidth());
        // Asking for the size lays the whole document out; until then later blocks may
        // have no lines yet.
        const qreal height = document->size().height();

        // The document is cut between lines only, and never inside a table row.
        const QList<qreal> lineBottoms = RichTextPages::cutPositions(*document);
        if (lineBottoms.isEmpty())
            return;
        const qreal end = std::max(lineBottoms.last(), height);

        // The lines are walked once, page after page: a long text costs its length, not its
        // length times its pages.
        qreal top = 0;
        auto next = lineBottoms.cbegin();
        while (top < end - fitTolerance) {
            qreal bottom = top;
            for (; next != lineBottoms.cend() && *next <= top + room() + fitTolerance; ++next)
                bottom = std::max(bottom, *next);
            if (top + room() + fitTolerance >= end)
                bottom = end;
            if (bottom <= top) {
                if (!atPageTop()) {
                    newPage();
                    continue;
                }
                // A line taller than a whole page: place it and move on.
                next = std::upper_bound(next, lineBottoms.cend(), top);
                bottom = next == lineBottoms.cend() ? end : *next;
            }
            add(PageRichText{document, QPointF(m_setup.left, m_y), top, bottom});
            m_y += bottom - top;
            top = bottom;
            if (top < end - fitTolerance)
                newPage();
        }
    }

    void finishPages()
    {
        const int count = int(m_pages.size());
        for (int i = 0; i < count; ++i) {
            ReportPage &page = m_pages[i];
            if (!m_footers.at(i).isEmpty()) {
                const QList<TextLine> lines =
                    breakLines(m_footers.at(i), m_document.footerFont, m_setup.bodyWidth());
                qreal top = m_setup.bodyBottom() + footerGap;
                for (const TextLine &line : lines) {
                    if (!line.text.isEmpty())
                        page.items.append(PageText{QPointF(m_setup.left, top + line.ascent),
                                                   line.text, m_document.footerFont});
                    top += line.height;
                }
            }
            if (!m_document.pageNumberFormat.isEmpty()) {
                const QFontMetricsF metrics(ReportLayout::font(m_document.pageNumberFont));
                const qreal top = m_setup.height - m_document.pageNumberFromBottom;
                page.items.append(PageText{QPointF(m_setup.left, top + metrics.ascent()),
                                           m_document.pageNumberFormat.arg(i + 1).arg(count),
                                           m_document.pageNumberFont});
            }
        }
    }

    const ReportDocument &m_document;
    PageSetup m_setup;
    QString m_footer;
    QList<ReportPage> m_pages;
    QStringList m_footers;
    qreal m_y = 0;
};

} // namespace

ReportLayout ReportLayout::lay(const ReportDocument &document)
{
    ReportLayout layout;
    layout.m_setup = document.page;
    layout.m_pages = Layouter(document).run();
    return layout;
}

QFont ReportLayout::font(const ReportFont &font)
{
    QFont result(font.family);
    result.setPixelSize(std::max(1, qRound(font.points * Twips::perPoint)));
    result.setBold(font.bold);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}
