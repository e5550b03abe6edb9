#pragma once

#include <QList>

class QTextDocument;

// Prepares a rich-text block (a letterhead, the conditions of sale) for pages of a given
// width, and tells where it may be cut between pages.
namespace RichTextPages {

// Shrinks what would stick out of the text width: tables whose columns are wider, and
// pictures wider than the text or than their table cell. Lengths in the document are pixels
// of a 96 dpi screen; textWidth is in the document's layout units.
void fitToWidth(QTextDocument &document, qreal textWidth);

// The heights, in ascending order, at which the laid-out document may be cut: below each
// line outside tables, and below each table row as a whole, so no row is split.
QList<qreal> cutPositions(const QTextDocument &document);

} // namespace RichTextPages
