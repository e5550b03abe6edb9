/*
 * Builds QTextTables from RTF rows through the document's writing cursor, which it holds by
 * reference. The expected order is startRow, then enterCell before writing and nextCell for each
 * "\cell", then endRow, with close when anything but a row follows. startRow either appends a row
 * to the open table, when the columns match the previous definition, or closes that table and
 * inserts a new one. m_verticalStart records, per column, the row where a vertical merge began.
 * Each such run is merged once a later row's cell stops continuing it, or when the table closes;
 * horizontal runs are merged at endRow.
 */
#include "rtftablewriter.h"

#include <QTextTable>
#include <QTextTableCellFormat>
#include <QTextTableFormat>
#include <algorithm>
#include <array>

namespace {

// 1440 twips per inch divided by 96 pixels per inch gives 15.
constexpr double twipsPerPixel = 15.0; // lengths in a document are pixels of a 96 dpi screen

double pixels(int twips)
{
    return twips / twipsPerPixel;
}

// Index 0, an index outside the colour table, or an invalid colour at that index all give
// automatic.
QColor colourAt(const QList<QColor> &colours, int index, const QColor &automatic)
{
    if (index > 0 && index < colours.size() && colours.at(index).isValid())
        return colours.at(index);
    return automatic;
}

// The table draws no border, spacing or padding of its own, so the cell formats alone draw them.
// Example: with left 0 and right edges 1500 and 3000, the columns are 100 px and 100 px. A
// negative left edge gives a margin of 0, but the first column is still measured from that edge.
QTextTableFormat tableFormat(const RtfRowDefinition &definition)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    format.setAlignment(definition.alignment());
    format.setLeftMargin(std::max(0.0, pixels(definition.left())));
    QList<QTextLength> widths;
    int left = definition.left();
    for (const RtfRowDefinition::Cell &cell : definition.cells()) {
        widths << QTextLength(QTextLength::FixedLength, pixels(cell.right - left));
        left = cell.right;
    }
    format.setColumnWidthConstraints(widths);
    return format;
}

// The setters of one side of a cell's border, in the order of RtfRowDefinition::Side.
struct BorderSetters {
    void (QTextTableCellFormat::*width)(qreal);
    void (QTextTableCellFormat::*brush)(const QBrush &);
    void (QTextTableCellFormat::*style)(QTextFrameFormat::BorderStyle);
};
// Indexed by Side, so cellFormat can pick one side's three setters with the same index it uses for
// the cell's borders.
const std::array<BorderSetters, 4> borderSetters = {{
    {&QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderBrush,
     &QTextTableCellFormat::setTopBorderStyle},
    {&QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderBrush,
     &QTextTableCellFormat::setLeftBorderStyle},
    {&QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderBrush,
     &QTextTableCellFormat::setBottomBorderStyle},
    {&QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderBrush,
     &QTextTableCellFormat::setRightBorderStyle},
}};

// A border of width 0 gets style None and width 0, yet its brush is still set. Shading index 0
// yields an invalid colour, and so no background. A top alignment leaves the format's default.
QTextTableCellFormat cellFormat(const RtfRowDefinition &definition,
                                const RtfRowDefinition::Cell &cell, const QList<QColor> &colours)
{
    using Side = RtfRowDefinition::Side;
    QTextTableCellFormat format;
    format.setTopPadding(pixels(definition.padding(cell, Side::Top)));
    format.setLeftPadding(pixels(definition.padding(cell, Side::Left)));
    format.setBottomPadding(pixels(definition.padding(cell, Side::Bottom)));
    format.setRightPadding(pixels(definition.padding(cell, Side::Right)));
    for (const Side side : {Side::Top, Side::Left, Side::Bottom, Side::Right}) {
        const RtfRowDefinition::Border &border = cell.borders[side];
        const BorderSetters &set = borderSetters[side];
        (format.*set.width)(border.width > 0 ? pixels(border.width) : 0.0);
        (format.*set.brush)(QBrush(colourAt(colours, border.colour, Qt::black)));
        (format.*set.style)(border.width > 0 ? QTextFrameFormat::BorderStyle_Solid
                                             : QTextFrameFormat::BorderStyle_None);
    }
    if (const QColor shading = colourAt(colours, cell.shading, QColor()); shading.isValid())
        format.setBackground(shading);
    if (cell.verticalAlignment & Qt::AlignVCenter)
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (cell.verticalAlignment & Qt::AlignBottom)
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return format;
}

} // namespace

// Only a reference is kept, so the cursor must outlive the writer.
RtfTableWriter::RtfTableWriter(QTextCursor &cursor)
    : m_cursor(cursor)
{}

void RtfTableWriter::startRow(const RtfRowDefinition &definition, const QList<QColor> &colours)
{
    // A row without any "\cellx" still gets one column; enterCell grows more as text arrives.
    const int columns = std::max<int>(1, int(definition.cells().size()));
    // The new definition is compared with the previous row's, kept in m_definition.
    if (m_table && m_definition.sameColumns(definition)) {
        m_table->appendRows(1);
    } else {
        close();
        m_table = m_cursor.insertTable(1, columns, tableFormat(definition));
        // In a new table, no column has a vertical run open.
        m_verticalStart = QList<int>(columns, -1);
    }
    m_definition = definition;
    m_row = m_table->rows() - 1;
    m_column = 0;
    m_inRow = true;

    const QList<RtfRowDefinition::Cell> &cells = definition.cells();
    // Example: if column 0 has "\clvmgf" in row 0, "\clvmrg" in row 1 and neither in row 2, then
    // reaching row 2 merges rows 0 to 1 of that column.
    for (int column = 0; column < cells.size(); ++column) {
        const RtfRowDefinition::Cell &cell = cells.at(column);
        m_table->cellAt(m_row, column).setFormat(cellFormat(definition, cell, colours));
        // A vertical run ends at the first row whose cell does not continue it.
        if (!cell.verticalMerged || cell.verticalFirst)
            mergeVertically(column, m_row - 1);
        // The start is recorded after the run above has ended, so a "\clvmgf" directly below a run
        // closes that run first.
        if (cell.verticalFirst)
            m_verticalStart[column] = m_row;
    }
    m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
}

void RtfTableWriter::nextCell()
{
    // A cell beyond the last one is made only when something is written into it.
    ++m_column;
    // Past the last column the cursor does not move; enterCell decides where the text goes.
    if (m_column < m_table->columns())
        m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
}

void RtfTableWriter::enterCell()
{
    // Example: in a row without definitions and a one-column table, after two "\cell" words
    // m_column is 2 and two columns are appended to the whole table. Appended columns lie beyond
    // m_verticalStart, and mergeVertically ignores them.
    if (m_column >= m_table->columns()) {
        if (!m_definition.cells().isEmpty()) {
            // Keeps m_column inside the table, so the text after the last defined cell joins that
            // cell.
            m_column = m_table->columns() - 1;
            return; // the cursor stays where the last cell's text ends
        }
        m_table->appendColumns(m_column - m_table->columns() + 1);
        m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
    }
}

void RtfTableWriter::endRow()
{
    const QList<RtfRowDefinition::Cell> &cells = m_definition.cells();
    // Example: cells marked "\clmgf", "\clmrg", "\clmrg" and then none give mergeCells(row, 0, 1,
    // 3). A "\clmrg" without a "\clmgf" before it is not merged.
    for (int column = 0; column < cells.size(); ++column) {
        if (!cells.at(column).mergeFirst)
            continue;
        int span = 1;
        while (column + span < cells.size() && cells.at(column + span).merged)
            ++span;
        if (span > 1)
            m_table->mergeCells(m_row, column, 1, span);
    }
    m_inRow = false;
    // One past the table's last position lies behind the table, where text after the row
    // continues.
    m_cursor.setPosition(m_table->lastPosition() + 1);
}

void RtfTableWriter::close()
{
    if (!m_table)
        return;
    // An open row is ended first so that its horizontal merges are made.
    if (m_inRow)
        endRow();
    // Runs still open reach down to the table's last row.
    for (int column = 0; column < m_verticalStart.size(); ++column)
        mergeVertically(column, m_table->rows() - 1);
    // Without a table, the next startRow inserts a new one.
    m_table = nullptr;
    m_verticalStart.clear();
}

// The start is cleared in every case. Only runs of two or more rows are merged; in row 0, lastRow
// is -1, and nothing happens.
void RtfTableWriter::mergeVertically(int column, int lastRow)
{
    if (column >= m_verticalStart.size())
        return;
    const int first = m_verticalStart.at(column);
    m_verticalStart[column] = -1;
    if (first >= 0 && lastRow > first)
        m_table->mergeCells(first, column, lastRow - first + 1, 1);
}
