/*
 * Fits a rich-text document to a given text width and tells where it may be cut between pages.
 * prepare runs before layout: it shrinks fixed-width tables and oversized pictures to the width,
 * then scales paragraph side indents to the layout device. It records that scale on the document,
 * so a later call first undoes it and the same document can be prepared again. cutPositions,
 * called once the document is laid out, lists in ascending document coordinates the bottoms of
 * lines outside tables and the bottom of each table row.
 */
#include "richtextpages.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QVariant>
#include <algorithm>

namespace RichTextPages {

namespace {

// Layout units per pixel of a 96 dpi screen on the device the document is laid out for.
qreal unitsPerPixel(const QTextDocument &document)
{
    const QPaintDevice *device = document.documentLayout()->paintDevice();
    // On a 1440 dpi device this gives 15 layout units per pixel. With no paint device set it gives
    // 1, so pixels are taken as units.
    return device ? device->logicalDpiX() / 96.0 : 1.0;
}

qreal fixedWidth(const QTextTableFormat &format)
{
    // Only the left margin and fixed columns add to the total; percentage and variable columns
    // take no set width, so they add nothing here.
    qreal width = format.leftMargin();
    for (const QTextLength &column : format.columnWidthConstraints()) {
        if (column.type() == QTextLength::FixedLength)
            width += column.rawValue();
    }
    return width;
}

void fitTables(QTextDocument &document, qreal widthInPixels)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextTable *table = QTextCursor(block).currentTable();
        // Every block in a table's cells finds that table. Only the block at the table's first
        // position goes on, so each table is scaled just once.
        if (!table || table->firstPosition() != block.position())
            continue;
        QTextTableFormat format = table->format();
        const qreal width = fixedWidth(format);
        if (width <= widthInPixels)
            continue;
        // For example, 800 pixels of fixed width against 600 of room gives a scale of 0.75. Each
        // fixed column and the left margin are multiplied by it, and other column kinds are kept
        // as they are.
        const qreal scale = widthInPixels / width;
        QList<QTextLength> columns;
        for (const QTextLength &column : format.columnWidthConstraints())
            columns << (column.type() == QTextLength::FixedLength
                            ? QTextLength(QTextLength::FixedLength, column.rawValue() * scale)
                            : column);
        format.setColumnWidthConstraints(columns);
        format.setLeftMargin(format.leftMargin() * scale);
        table->setFormat(format);
    }
}

// The width a picture in this block may take: its table cell's, else the text's.
qreal roomFor(const QTextBlock &block, qreal widthInPixels)
{
    const QTextBlockFormat paragraph = block.blockFormat();
    // Negative paragraph margins are counted as zero, so they never give a picture more room than
    // the text width.
    qreal room = widthInPixels - std::max(0.0, paragraph.leftMargin()) -
                 std::max(0.0, paragraph.rightMargin());
    if (QTextTable *table = QTextCursor(block).currentTable()) {
        const QTextTableCell cell = table->cellAt(block.position());
        const QList<QTextLength> columns = table->format().columnWidthConstraints();
        qreal cellWidth = 0;
        for (int column = cell.column(); column < cell.column() + cell.columnSpan(); ++column) {
            // Only fixed columns inside the cell's span count. A cell with no fixed width leaves
            // cellWidth at 0 and keeps the paragraph's room.
            if (column < columns.size() && columns.at(column).type() == QTextLength::FixedLength)
                cellWidth += columns.at(column).rawValue();
        }
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        if (cellWidth > 0)
            room = std::min(room, cellWidth - format.leftPadding() - format.rightPadding());
    }
    // Never below 1 pixel, even when padding or margins take up the whole width.
    return std::max(1.0, room);
}

void fitPictures(QTextDocument &document, qreal widthInPixels)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const qreal room = roomFor(block, widthInPixels);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid() || image.width() <= room)
                continue;
            // Height is scaled before the width changes, keeping the proportions: a 1200×600
            // picture with 600 of room becomes 600×300.
            image.setHeight(image.height() * room / image.width());
            image.setWidth(room);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // The shrunk format is written back over exactly the fragment's range, which holds the
            // picture's character.
            cursor.setCharFormat(image);
        }
    }
}

// Qt scales the spacing above and below a paragraph and its tab stops to the device, but
// not its side indents.
void scaleIndents(QTextDocument &document, qreal scale)
{
    if (scale == 1.0)
        return;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // Blocks with no side indent and no first-line indent are left untouched.
        if (format.leftMargin() == 0 && format.rightMargin() == 0 && format.textIndent() == 0)
            continue;
        format.setLeftMargin(format.leftMargin() * scale);
        format.setRightMargin(format.rightMargin() * scale);
        format.setTextIndent(format.textIndent() * scale);
        QTextCursor(block).setBlockFormat(format);
    }
}

} // namespace

void prepare(QTextDocument &document, qreal textWidth)
{
    // A document laid out before holds indents in that device's units: back to pixels
    // first, so laying it out again gives the same pages.
    static constexpr char indentScale[] = "lorvaneIndentScale";
    if (const QVariant applied = document.property(indentScale); applied.isValid())
        scaleIndents(document, 1.0 / applied.toReal());
    const qreal scale = unitsPerPixel(document);
    // Tables and pictures are measured in pixels, so the width in device units is divided by the
    // scale: 9000 units at 15 per pixel give 600 pixels.
    fitTables(document, textWidth / scale);
    fitPictures(document, textWidth / scale);
    // Indents are scaled last, after the fitting above has measured them in pixels.
    scaleIndents(document, scale);
    document.setProperty(indentScale, scale);
}

QList<qreal> cutPositions(const QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    QList<qreal> cuts;
    // A table row may be cut below only: the lowest of its cells' contents.
    QHash<QPair<const QTextTable *, int>, qreal> rowBottoms;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        // A block with no laid-out lines gives no cut.
        if (!lines || lines->lineCount() == 0)
            continue;
        // Lines are placed within their block, blocks within their frame (a table cell):
        // the block's bounding rectangle in the document gives where its lines start.
        const qreal origin = layout->blockBoundingRect(block).top() - lines->boundingRect().top();
        QTextTable *table = QTextCursor(block).currentTable();
        if (!table) {
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                // Outside tables each line's bottom is a place where a page may end.
                cuts << origin + line.y() + line.height();
            }
            continue;
        }
        const QTextTableCell cell = table->cellAt(block.position());
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        const QTextLine last = lines->lineAt(lines->lineCount() - 1);
        // Cell padding and border are in pixels, so they are converted to layout units before
        // being added below the cell's last line.
        const qreal bottom =
            origin + last.y() + last.height() +
            (format.bottomPadding() + format.bottomBorder()) * unitsPerPixel(document);
        // A cell is counted toward the row where it ends, so a cell spanning rows pushes down the
        // bottom of its last row and leaves no cut inside the span.
        const QPair<const QTextTable *, int> key(table, cell.row() + cell.rowSpan() - 1);
        // value() gives 0 for a row not yet seen. The lowest cell bottom wins, so no cell's
        // content is split.
        rowBottoms[key] = std::max(rowBottoms.value(key), bottom);
    }
    for (const qreal bottom : std::as_const(rowBottoms))
        cuts << bottom;
    // Row bottoms come out of the hash in no set order, after all the line cuts, so the list is
    // sorted to give ascending positions.
    std::ranges::sort(cuts);
    return cuts;
}

} // namespace RichTextPages
