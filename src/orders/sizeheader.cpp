/*
 * A one-row caption table that sits above or below the lines grid: fixed titles over the article,
 * colour, total and price columns, the current article's size labels over the size columns, and
 * one spacer column past the grid's last column. matchColumns copies the grid's widths and hidden
 * flags, and gives the spacer the scroll bar's width, so each caption sits over its column.
 * showSizes and clearSizes mark each size column available or missing; label and background read
 * back what a column shows.
 */
#include "sizeheader.h"

#include "wincolor.h"
#include "workinglinesmodel.h"

#include <QHeaderView>

namespace {

// One past the last grid column, so it falls under the grid's scroll bar rather than over a data
// column.
constexpr int spacerColumn = WorkingLinesModel::ColumnCount;
const QColor captionColor(0xe9, 0xee, 0xf4);

} // namespace

SizeHeader::SizeHeader(Placement placement, QWidget *parent)
    : QTableWidget(1, WorkingLinesModel::ColumnCount + 1, parent)
    , m_placement(placement)
{
    // Only the header above shows a price caption; the one below leaves that cell blank.
    setObjectName(placement == Placement::Above ? QStringLiteral("flxGrid")
                                                : QStringLiteral("flxGridSotto"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(true);
    // Every cell, the spacer included, is created here, so later lookups find an item; clearSizes
    // below then paints every size column as missing until an article is shown.
    for (int column = 0; column <= spacerColumn; ++column) {
        QTableWidgetItem *item = cell(column);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(captionColor);
    }
    cell(WorkingLinesModel::Articolo)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Size labels are short but many: a slightly smaller bold font keeps "XXL" or "46L"
    // whole in a size column; a label is never cut to an ellipsis.
    setTextElideMode(Qt::ElideNone);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.9);
    for (int column = WorkingLinesModel::FirstSize; column <= WorkingLinesModel::LastSize; ++column)
        cell(column)->setFont(bold);
    setEnglish(false);
    clearSizes();
}

QColor SizeHeader::missingSizeColor()
{
    return colorFromNumber(8433583);
}

QTableWidgetItem *SizeHeader::cell(int column)
{
    // Created on demand as enabled only: the captions can be neither selected nor edited.
    QTableWidgetItem *existing = item(0, column);
    if (!existing) {
        existing = new QTableWidgetItem;
        existing->setFlags(Qt::ItemIsEnabled);
        setItem(0, column, existing);
    }
    return existing;
}

void SizeHeader::setEnglish(bool english)
{
    cell(WorkingLinesModel::Articolo)
        ->setText(english ? QStringLiteral("           Product")
                          : QStringLiteral("           Articolo"));
    cell(WorkingLinesModel::Colore)
        ->setText(english ? QStringLiteral("Color") : QStringLiteral("Colore"));
    // "Tot" is the same in both languages.
    cell(WorkingLinesModel::TotaleQta)->setText(QStringLiteral("Tot"));
    if (m_placement == Placement::Above)
        cell(WorkingLinesModel::PrezzoUni)
            ->setText(english ? QStringLiteral("Price") : QStringLiteral("Prezzo"));
    else
        cell(WorkingLinesModel::PrezzoUni)->setText(QStringLiteral(" "));
    cell(spacerColumn)->setText(QStringLiteral(" "));
}

void SizeHeader::showSizes(const ArticleSizes &sizes)
{
    // Size i goes to grid column FirstSize + i: size 0 falls in FirstSize. An unavailable size
    // shows no label, on the missing colour.
    for (int size = 0; size < ArticleSizes::count; ++size) {
        QTableWidgetItem *item = cell(WorkingLinesModel::FirstSize + size);
        const bool available = sizes.available[size];
        item->setText(available ? sizes.labels[size] : QString());
        item->setBackground(available ? QColor(Qt::white) : missingSizeColor());
    }
}

void SizeHeader::clearSizes()
{
    for (int column = WorkingLinesModel::FirstSize; column <= WorkingLinesModel::LastSize;
         ++column) {
        cell(column)->setText(QString());
        cell(column)->setBackground(missingSizeColor());
    }
}

void SizeHeader::matchColumns(const QList<int> &widths, const QList<bool> &hidden,
                              int scrollBarWidth)
{
    // Only the first spacerColumn widths are used; a missing hidden flag counts as shown, because
    // value() gives false.
    for (int column = 0; column < widths.size() && column < spacerColumn; ++column) {
        setColumnHidden(column, hidden.value(column));
        setColumnWidth(column, widths.at(column));
    }
    setColumnWidth(spacerColumn, scrollBarWidth);
}

QString SizeHeader::label(int gridColumn) const
{
    const QTableWidgetItem *existing = item(0, gridColumn);
    // A column with no item gives an empty label, as background below gives an invalid colour.
    return existing ? existing->text() : QString();
}

QColor SizeHeader::background(int gridColumn) const
{
    const QTableWidgetItem *existing = item(0, gridColumn);
    return existing ? existing->background().color() : QColor();
}
