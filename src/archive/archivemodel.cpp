/*
 * Feeds the stored order rows to a table view. Each cell gets text by column, a background from
 * its order's state or the highlight colour, and one dark text colour. The highlight is kept in
 * the model instead of the view's selection. Changing it repaints only the old and new rows.
 * setEnglish repaints only the headers and the State column. setRows resets the whole model and
 * clears the highlight.
 */
#include "archivemodel.h"

#include "storeddate.h"
#include "wincolor.h"

#include <utility>

namespace {

// Dark text reads on every state colour and on the highlight alike, whatever the palette.
const QColor cellText(0x1d, 0x27, 0x33);

// The states in English, as the archive's own state boxes name them.
QString englishStateText(OrderState state)
{
    // The switch has no default, so a compiler can warn when a state is added. Sent breaks out to
    // the final return, and so does any value outside the three.
    switch (state) {
    case OrderState::ToSend:
        return QStringLiteral("To be sent");
    case OrderState::Suspended:
        return QStringLiteral("Suspended");
    case OrderState::Sent:
        break;
    }
    return QStringLiteral("Sent");
}

} // namespace

QColor ArchiveModel::stateColor(OrderState state)
{
    // Built the same way as englishStateText: Sent, and any value matching no case, takes the
    // colour after the switch.
    switch (state) {
    case OrderState::ToSend:
        return colorFromNumber(0xBBBBFF);
    case OrderState::Suspended:
        return colorFromNumber(0xC0FFFF);
    case OrderState::Sent:
        break;
    }
    return colorFromNumber(0xC0FFC0);
}

QColor ArchiveModel::highlightColor()
{
    return colorFromNumber(0xBCD6D6);
}

ArchiveModel::ArchiveModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void ArchiveModel::setRows(QList<ArchiveRow> rows)
{
    // The reset tells views to drop every index they hold. The highlight is cleared inside it
    // because an old row number means nothing in the new list.
    beginResetModel();
    m_rows = std::move(rows);
    m_highlighted = -1;
    endResetModel();
}

void ArchiveModel::setHighlightedRow(int row)
{
    // Any value outside -1 to rowCount()-1 means no highlight. For example, with 3 rows, a request
    // for 5 becomes -1.
    if (row < -1 || row >= rowCount())
        row = -1;
    if (row == m_highlighted)
        return;
    // Both rows are repainted. Moving from row 2 to row 4 signals rows 2 and 4. Moving from -1
    // signals only the new row, because rowChanged skips negatives.
    const int previous = std::exchange(m_highlighted, row);
    rowChanged(previous);
    rowChanged(row);
}

void ArchiveModel::rowChanged(int row)
{
    // Only the background depends on the highlight, so only that role is announced, across every
    // column of the row.
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::BackgroundRole});
}

void ArchiveModel::setEnglish(bool english)
{
    if (english == m_english)
        return;
    m_english = english;
    // Every header label depends on the language, but among the cells only the State text does.
    // The empty check keeps index() from being asked for row -1.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, State), index(rowCount() - 1, State), {Qt::DisplayRole});
}

int ArchiveModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ArchiveModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ArchiveModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, one from another model or out of range, and one with a parent,
    // before m_rows.at is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ArchiveRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Date:
            return StoredDate::formatShown(row.date);
        case Number:
            return row.number;
        case Customer:
            return row.customer;
        case CustomerName:
            return row.customerName;
        case State:
            return m_english ? englishStateText(row.state) : OrderRules::stateText(row.state);
        default:
            return {};
        }
    case Qt::BackgroundRole:
        // The highlight colour replaces the state colour for every cell of that row.
        return index.row() == m_highlighted ? highlightColor() : stateColor(row.state);
    case Qt::ForegroundRole:
        return cellText;
    default:
        return {};
    }
}

QVariant ArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and every role but display text get the base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Date:
        return m_english ? QStringLiteral("Date") : QStringLiteral("Data");
    case Number:
        return m_english ? QStringLiteral("N° Order") : QStringLiteral("N° Ordine");
    case Customer:
        return m_english ? QStringLiteral("Code") : QStringLiteral("Codice");
    case CustomerName:
        return m_english ? QStringLiteral("Description") : QStringLiteral("Ragione Sociale");
    case State:
        return m_english ? QStringLiteral("State") : QStringLiteral("Stato");
    default:
        return {};
    }
}
