#pragma once

#include <QList>

class QTextDocument;

// Prepares a rich-text block (a letterhead, the conditions of sale) for pages of a given
// width, and tells where it may be cut between pages.
namespace RichTextPages {

// Makes the document print as laid out on the device it is laid out for (set before):
// shrinks what would stick out of the text width (tables whose columns are wider, pictures
// wider than the text or their table cell) and puts the paragraphs' side indents in the
// device's units, which Qt's layout leaves unconverted. Lengths in the document are pixels
// of a 96 dpi screen; textWidth is in the device's units.
void prepare(QTextDocument &document, qreal textWidth);

// The heights, in ascending order, at which the laid-out document may be cut: below each
// line outside tables, and below each table row as a whole, so no row is split.
QList<qreal> cutPositions(const QTextDocument &document);

} // namespace RichTextPages
