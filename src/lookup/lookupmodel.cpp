#include "lookupmodel.h"

#include "wincolor.h"

#include <QColor>
#include <algorithm>
#include <utility>

namespace {
// Header colours: the current column stands out white on the others' khaki.
constexpr quint32 currentHeaderText = 5209469;
constexpr quint32 otherHeaderBackground = 8433583;
// The model line's own colour row in colour repeat, and the rows ticked for it.
const QColor markedRow(216, 179, 179);
constexpr quint32 tickedRow = 14737632;
} // namespace

LookupModel::LookupModel(int batchSize, QObject *parent)
    : QAbstractTableModel(parent)
    , m_batchSize(std::max(1, batchSize))
{}

void LookupModel::setHeaders(const QStringList &headers)
{
    beginResetModel();
    m_headers = headers;
    m_rows.clear();
    m_ticked.clear();
    m_query = QSqlQuery();
    m_atEnd = true;
    if (m_currentColumn >= m_headers.size())
        m_currentColumn = -1;
    endResetModel();
}

void LookupModel::setQuery(QSqlQuery query)
{
    // Rows go and come rather than a reset: the columns stay, and so does the view's
    // header state. The old query goes first so nobody reads on from it meanwhile.
    m_query = QSqlQuery();
    m_atEnd = true;
    m_ticked.clear();
    if (!m_rows.isEmpty()) {
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }
    m_query = std::move(query);
    m_atEnd = !m_query.isActive();
    // The first batch is read at once so the first row can be made current right away.
    QList<QStringList> batch = readBatch();
    if (!batch.isEmpty()) {
        m_notifying = true;
        beginInsertRows({}, 0, int(batch.size()) - 1);
        m_rows = std::move(batch);
        endInsertRows();
        m_notifying = false;
    }
}

int LookupModel::firstRowStartingWith(int column, const QString &prefix)
{
    for (int row = 0;; ++row) {
        if (row >= m_rows.size()) {
            if (!canFetchMore({}))
                return -1;
            fetchMore({});
            if (row >= m_rows.size())
                return -1;
        }
        if (m_rows.at(row).value(column).startsWith(prefix, Qt::CaseInsensitive))
            return row;
    }
}

void LookupModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_ticked.clear();
    m_query = QSqlQuery();
    m_atEnd = true;
    endResetModel();
}

QList<QStringList> LookupModel::readBatch()
{
    QList<QStringList> batch;
    if (m_atEnd)
        return batch;
    const int columns = int(m_headers.size());
    batch.reserve(m_batchSize);
    while (batch.size() < m_batchSize) {
        if (!m_query.next()) {
            m_atEnd = true;
            // Lets go of the statement, so the read lock on the file ends with the list.
            m_query.finish();
            break;
        }
        QStringList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row << m_query.value(column).toString(); // nulls show empty
        batch << row;
    }
    return batch;
}

QString LookupModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size())
        return {};
    return m_rows.at(row).at(column);
}

void LookupModel::setCurrentColumn(int column)
{
    if (column < -1 || column >= m_headers.size() || column == m_currentColumn)
        return;
    m_currentColumn = column;
    if (!m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_headers.size()) - 1);
}

void LookupModel::setMarkedCode(const QString &code)
{
    m_markedCode = code.trimmed();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

bool LookupModel::isMarked(int row) const
{
    return !m_markedCode.isEmpty() && row >= 0 && row < m_rows.size() &&
           text(row, 0).trimmed().compare(m_markedCode, Qt::CaseInsensitive) == 0;
}

void LookupModel::setTickable(bool tickable)
{
    m_tickable = tickable;
    m_ticked.clear();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

bool LookupModel::toggleTicked(int row)
{
    if (!m_tickable || row < 0 || row >= m_rows.size() || isMarked(row))
        return false;
    if (!m_ticked.remove(row))
        m_ticked.insert(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
    return true;
}

QList<int> LookupModel::tickedRows() const
{
    QList<int> rows(m_ticked.cbegin(), m_ticked.cend());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int LookupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LookupModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant LookupModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole:
        if (isMarked(index.row()))
            return markedRow;
        if (!m_tickable)
            return {};
        return m_ticked.contains(index.row()) ? colorFromNumber(tickedRow) : QColor(Qt::white);
    default:
        return {};
    }
}

QVariant LookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const bool current = section == m_currentColumn;
    switch (role) {
    case Qt::DisplayRole:
        return m_headers.at(section);
    case Qt::BackgroundRole:
        return current ? QColor(Qt::white) : colorFromNumber(otherHeaderBackground);
    case Qt::ForegroundRole:
        return current ? colorFromNumber(currentHeaderText) : QColor(Qt::white);
    default:
        return {};
    }
}

bool LookupModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd && !m_notifying;
}

void LookupModel::fetchMore(const QModelIndex &parent)
{
    // A listener asking for more while it is being told of the last rows would see the row
    // count change under the notification it is handling: it asks again later instead.
    if (!canFetchMore(parent))
        return;
    QList<QStringList> batch = readBatch();
    if (batch.isEmpty())
        return;
    const int first = int(m_rows.size());
    m_notifying = true;
    beginInsertRows({}, first, first + int(batch.size()) - 1);
    m_rows.append(std::move(batch));
    endInsertRows();
    m_notifying = false;
}
