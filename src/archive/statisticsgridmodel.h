#pragma once

#include "salesstatistics.h"
#include "statisticsnames.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>

// The ranking grid's rows, read from the result itself and formatted as the view asks for
// them: a ranking of every customer costs a list of rows, not seven items per row.
class StatisticsGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // New headings; the rows are dropped.
    void setHeadings(const QStringList &headings);
    // The rows on screen: the top 5 or 10 (empty rows where results are fewer), or all.
    // Rows the result has not named are named through names as they come into view.
    void setResult(const StatisticsResult &result, int top, const StatisticsNames &names);
    // Drops the rows and the result they came from.
    void clearRows();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const StatisticsRow &namedRow(int row) const;

    QStringList m_headings;
    // Names are read into the rows as the view first asks for them.
    mutable StatisticsResult m_result;
    mutable std::optional<StatisticsNames> m_names; // none once names could not be read
    qsizetype m_shown = 0;                          // rows of the result on screen
    qsizetype m_rows = 0;                           // grid rows, empty ones after the shown
};
