#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

// The rows of a lookup list, read from an open query in batches as the view scrolls, so a
// list of a hundred thousand customers shows at once. Headers carry the highlight of the
// current column; in marking mode the row of one code gets a background of its own, and in
// ticking mode (colour repeat) the user's ticked rows get theirs.
class LookupModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LookupModel(int batchSize = 256, QObject *parent = nullptr);

    // Sets the headings and empties the list.
    void setHeaders(const QStringList &headers);
    // Takes an executed query whose columns match the headings and reads its first batch.
    void setQuery(QSqlQuery query);
    // Empties the list and lets the query (and so its connection) go.
    void clear();

    // The text of a cell as the grid shows it; empty outside the rows read so far.
    QString text(int row, int column) const;
    // The first row whose cell in column starts with prefix, ignoring case; reads on through
    // the list as far as needed. -1 when none does.
    int firstRowStartingWith(int column, const QString &prefix);

    // The column whose header is highlighted (-1: none).
    void setCurrentColumn(int column);
    int currentColumn() const { return m_currentColumn; }

    // Rows whose first cell equals code (trimmed, case-insensitive) get the marking
    // background; an empty code marks nothing.
    void setMarkedCode(const QString &code);
    bool isMarked(int row) const;

    // Ticking mode: rows can be ticked and every row shows its state, ticked grey, marked
    // pink, the others white. Switching it on or off, or reading another list, unticks all.
    void setTickable(bool tickable);
    bool isTickable() const { return m_tickable; }
    // Ticks or unticks a row; false when nothing changed (not in ticking mode, no such row,
    // or the marked row, which can never be ticked).
    bool toggleTicked(int row);
    bool isTicked(int row) const { return m_ticked.contains(row); }
    // The ticked rows in list order.
    QList<int> tickedRows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QList<QStringList> readBatch();

    int m_batchSize;
    QStringList m_headers;
    QList<QStringList> m_rows;
    QSqlQuery m_query;
    bool m_atEnd = true;
    bool m_notifying = false; // inside our own row-insertion signals
    int m_currentColumn = -1;
    QString m_markedCode;
    bool m_tickable = false;
    QSet<int> m_ticked;
};
