#pragma once

#include "orderstore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <array>

// The rows of the order list (flxOrdini): date, number, customer code, customer name and
// state of each stored order. Every cell of a row is painted in its state's colour, the
// highlighted row in the highlight colour. The rows are held as the store returns them;
// cells are made only for the rows on screen.
class ArchiveModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Number, Customer, CustomerName, State, ColumnCount };

    // Share of the list's width each column takes, in percent.
    static constexpr std::array<int, ColumnCount> widthPercent{15, 15, 10, 45, 15};

    static QColor stateColor(OrderState state);
    static QColor highlightColor();

    explicit ArchiveModel(QObject *parent = nullptr);

    // Replaces the list; no row is highlighted afterwards.
    void setRows(QList<ArchiveRow> rows);
    const ArchiveRow &archiveRow(int row) const { return m_rows.at(row); }

    // -1 when no row is highlighted.
    int highlightedRow() const { return m_highlighted; }
    void setHighlightedRow(int row);

    void setEnglish(bool english);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void rowChanged(int row);

    QList<ArchiveRow> m_rows;
    int m_highlighted = -1;
    bool m_english = false;
};
