#pragma once

#include "tableformat.h"

#include <QColor>
#include <QList>
#include <QString>
#include <memory>
#include <variant>

class QTextDocument;

// Lengths of a report are in twips: 1/1440 inch, 20 to the point.
namespace Twips {
constexpr int perInch = 1440;
constexpr int perPoint = 20;
} // namespace Twips

struct ReportFont {
    QString family = QStringLiteral("Arial");
    qreal points = 7;
    bool bold = false;
};

// How a cell places its text. Text (code 6) and Number (code 8) are the two codes of the
// print forms; Column follows the table format (centred under "^", else left).
enum class CellAlignment { Column = 0, Text = 6, Number = 8 };

struct ReportCell {
    QString text;
    ReportFont font;
    CellAlignment alignment = CellAlignment::Column;
    int span = 1;   // columns the cell covers
    QColor shading; // invalid: no fill
};

struct ReportRow {
    QList<ReportCell> cells;   // fewer cells than columns leave the rest empty
    bool keepWithNext = false; // headings never stand alone at the foot of a page
    bool ruleBelow = false;    // a hairline under the row, in the table's rule colour
    // Heads the rows after it: when the table goes on to a new page, the latest run of such
    // rows is repeated at its top.
    bool runningHeading = false;
};

struct ReportTable {
    QList<TableColumn> columns;
    QList<ReportRow> rows;
    int minRowHeight = 0;       // twips
    int horizontalPadding = 30; // twips on either side of a cell's text
    int verticalPadding = 15;   // twips above and below
    QColor ruleColour = QColor(200, 200, 204);
    // Placed again at the top of every page the table goes on to (column headings).
    std::shared_ptr<const ReportTable> pageHeading;
};

// A paragraph over the width between the margins; "\n" starts a new line.
struct ReportParagraph {
    QString text;
    ReportFont font;
};

// A rich-text block (a letterhead, the conditions of sale). The layout sets the document
// up for the page where it is (no copy: a long text would cost as much again) and the pages
// draw from it, so a document belongs to one report.
struct ReportRichText {
    std::shared_ptr<QTextDocument> document;
};

// A filled bar drawn at the current position moved by offset (negative is up); the
// position itself does not move.
struct ReportRule {
    int offset = 0;
    int from = 0; // x from the page's left edge
    int to = 0;
    int thickness = 20;
    QColor colour;
};

struct ReportSpace {
    int height = 0;
};

// Starts a new page; the pages from there on carry this footer (empty: none).
struct ReportPageBreak {
    QString footer;
};

using ReportBlock = std::variant<ReportRichText, ReportParagraph, ReportTable, ReportRule,
                                 ReportSpace, ReportPageBreak>;

// Paper and margins in twips; A4 portrait by default.
struct PageSetup {
    int width = 11906;
    int height = 16838;
    int left = 900;
    int right = 424;
    int top = 800;
    int bottom = 2000; // the footer lives in the bottom margin

    int bodyWidth() const { return width - left - right; }
    int bodyBottom() const { return height - bottom; }
};

// What a report says, block after block, before it is laid out into pages.
class ReportDocument final {
public:
    PageSetup page;

    // The footer of the first pages, until a page break sets another.
    QString footer;
    ReportFont footerFont{QStringLiteral("Arial"), 6, false};

    // "%1" page number, "%2" page count, written on every page at the left margin,
    // pageNumberFromBottom twips above the bottom edge. Empty: no page numbers.
    QString pageNumberFormat;
    ReportFont pageNumberFont{QStringLiteral("Arial"), 6, false};
    int pageNumberFromBottom = 400;

    QList<ReportBlock> blocks;

    void add(ReportBlock block) { blocks.append(std::move(block)); }
};
