/*
 * Serves the ranking grid from its own copy of the statistics result and formats each cell only
 * when the view asks for it. setResult sets how many rows come from the result and how many blank
 * rows follow them, while setHeadings and clearRows set both counts back to zero and drop the
 * names source. Cells are filled through namedRow, which reads descriptions from the master data
 * one block at a time, the first time a row of that block is painted. Because the result is
 * mutable, those names stay in it across repaints.
 */
#include "statisticsgridmodel.h"

#include "orderconfirmation.h"

#include <QLocale>

namespace {

// Average quantity, quantity and value stand to the right.
bool isNumber(int column)
{
    // Shared by data and headerData, so each cell and its heading align the same way.
    return column >= 3 && column <= 5;
}

} // namespace

void StatisticsGridModel::setHeadings(const QStringList &headings)
{
    beginResetModel();
    m_headings = headings;
    // New headings also drop the result and its names, so old rows never sit under a new column
    // layout.
    m_result = {};
    m_names.reset();
    m_shown = m_rows = 0;
    endResetModel();
}

void StatisticsGridModel::setResult(const StatisticsResult &result, int top,
                                    const StatisticsNames &names)
{
    beginResetModel();
    m_result = result;
    m_names = names;
    // Example: top 10 with 4 result rows gives m_shown 4 and m_rows 10, so six blank rows follow.
    // Top 0 means all, so both counts equal the result's size.
    m_shown = top > 0 ? std::min<qsizetype>(top, result.rows.size()) : result.rows.size();
    m_rows = top > 0 ? top : m_shown;
    endResetModel();
}

void StatisticsGridModel::clearRows()
{
    beginResetModel();
    m_result = {};
    m_names.reset();
    m_shown = m_rows = 0;
    endResetModel();
}

int StatisticsGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
}

int StatisticsGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant StatisticsGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (isNumber(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    // Blank rows past the shown ones answer empty text in every column, and the result is never
    // read for them.
    if (index.row() >= m_shown)
        return QString();
    const StatisticsRow &row = namedRow(index.row());
    const QLocale locale;
    switch (index.column()) {
    case 0:
        // The rank is the row position plus one, so it follows whatever order the result's rows
        // are in.
        return QString::number(index.row() + 1);
    case 1:
        return row.code;
    case 2:
        return row.description;
    case 3:
        return OrderConfirmation::formatAmount(m_result.average(row), locale);
    case 4:
        // Quantity is printed with no decimals through QString::number, which ignores the locale,
        // unlike the two amounts.
        return QString::number(row.quantity, 'f', 0);
    case 5:
        return OrderConfirmation::formatAmount(row.value, locale);
    default:
        return QString();
    }
}

const StatisticsRow &StatisticsGridModel::namedRow(int row) const
{
    // Scrolling costs a read of the master data per page of rows.
    constexpr int rowsNamedTogether = int(statisticsRowsNamedTogether);
    // A whole aligned block is named at once. With blocks of 50, for example, row 123 names rows
    // 100 to 149, because row - row % 50 is 100.
    if (!m_result.rows.at(row).named && m_names) {
        // Unreadable master data leaves the rest without names rather than retrying at
        // every paint; the run itself already stopped on such data.
        if (!m_names->name(m_result.rows, row - row % rowsNamedTogether, rowsNamedTogether))
            m_names.reset();
    }
    return m_result.rows.at(row);
}

QVariant StatisticsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and sections beyond the headings, get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((isNumber(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags StatisticsGridModel::flags(const QModelIndex &index) const
{
    // Cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
