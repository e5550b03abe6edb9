/*
 * Draws a horizontal table header with bold labels, colours supplied by the model and a custom
 * sort arrow. The constructor sets the look, and neededWidth and sizeHint size the sections and
 * the strip. paintSection draws each section from the model's header data, falling back to the
 * palette's button colours.
 */
#include "lookupheader.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// padding is the gap on each side of the label; arrowSpace is the room kept for the sort arrow.
constexpr int padding = 8;
constexpr int arrowSpace = 14;
const QColor separator(0xd5, 0xdc, 0xe4);
} // namespace

LookupHeader::LookupHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    // The arrow appears only once a caller turns the indicator on, since paintSection checks
    // isSortIndicatorShown.
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

int LookupHeader::neededWidth(int logicalIndex) const
{
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The arrow's room is always counted, so a column does not become too narrow once it is
    // sorted. With no model the result is 2*8+14 = 30 pixels.
    return fontMetrics().horizontalAdvance(text) + 2 * padding + arrowSpace;
}

QSize LookupHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    hint.setHeight(fontMetrics().height() + 14);
    return hint;
}

void LookupHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    const QColor background =
        model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole).value<QColor>();
    const QColor foreground =
        model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole).value<QColor>();
    const QString text = model()->headerData(logicalIndex, orientation()).toString();

    painter->save();
    // An invalid BackgroundRole colour falls back to the palette's button colour.
    painter->fillRect(rect, background.isValid() ? background : palette().button().color());
    painter->setPen(separator);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    // When the section is sorted, the label loses a further arrowSpace on the right and is elided
    // to fit.
    QRect textRect = rect.adjusted(padding, 0, -padding, 0);
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    if (sorted)
        textRect.setRight(textRect.right() - arrowSpace);
    painter->setFont(font());
    painter->setPen(foreground.isValid() ? foreground : palette().buttonText().color());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));

    if (sorted) {
        // A small triangle: pointing down for a descending list, up for an ascending one.
        const qreal size = 4.5;
        // The triangle is 9 pixels wide (twice size) and 4.5 high, and it ends padding pixels from
        // the right edge.
        const QPointF centre(rect.right() - padding - size, rect.center().y() + 0.5);
        QPainterPath arrow;
        if (sortIndicatorOrder() == Qt::DescendingOrder) {
            arrow.moveTo(centre.x() - size, centre.y() - size / 2);
            arrow.lineTo(centre.x() + size, centre.y() - size / 2);
            arrow.lineTo(centre.x(), centre.y() + size / 2);
        } else {
            arrow.moveTo(centre.x() - size, centre.y() + size / 2);
            arrow.lineTo(centre.x() + size, centre.y() + size / 2);
            arrow.lineTo(centre.x(), centre.y() - size / 2);
        }
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        // The arrow is filled with the pen colour, so it matches the label.
        painter->fillPath(arrow, painter->pen().color());
    }
    // restore undoes the pen, font and antialiasing, so later sections start from the painter's
    // earlier state.
    painter->restore();
}
