#pragma once

#include "dbconnection.h"
#include "orderstore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <expected>
#include <optional>

// The lines of the order on screen as the line grid shows them: the rows of the working
// table Temp_ordnetc (or, for an order shown from the archive without changing it, the
// stored lines in ORDNETC, read-only). Every edit is written to the table at once; there is
// nothing to submit. An editable model shows one more row at the end, the new-row line:
// the first value typed into it adds a row to the working table.
//
// The model keeps one connection to Ordini.mdb while an order is on screen, so typing a
// cell does not open the file again; releaseConnection lets it go when the order is left.
//
// Row order: rows copied in from a stored order (NETC_PROGRESSIVO 0001…) by their number,
// then the rows added while typing (no number) in the order they were added — the order
// OrderStore::workingLinesOrder gives, which the save numbers the lines by.
class WorkingLinesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's 26 columns.
    enum Column {
        Articolo = 0,
        Colore = 1,
        FirstSize = 2,
        LastSize = 21,
        TotaleQta = 22,
        DescArt = 23,
        DescCol = 24,
        PrezzoUni = 25,
        ColumnCount = 26
    };
    static constexpr int sizeCount = LastSize - FirstSize + 1;

    explicit WorkingLinesModel(QString ordiniPath, QObject *parent = nullptr);

    // Binds the model to the working table; editable adds the new-row line and allows edits.
    void showWorkingTable(bool editable);
    // Binds the model to the stored lines of an order, read-only.
    void showStoredOrder(const QString &orderNumber);
    // Reads the bound rows again (after another writer changed the table).
    void refresh();
    // Unbinds the model and closes its connection (the order was left).
    void releaseConnection();

    bool isEditable() const { return m_editable; }
    bool showsWorkingTable() const { return m_source == Source::WorkingTable; }
    // Rows of the table, the new-row line not counted.
    int lineCount() const { return int(m_rows.size()); }
    bool isNewRowLine(int row) const { return m_editable && row == lineCount(); }

    // The cell as text (a price as its number, "" when empty).
    QString text(int row, int column) const;
    std::optional<double> price(int row) const;
    // A line whose article has no price in the order's price list: it is stored, and
    // reaches head office, at price 0, so the screens point it out.
    bool lacksPrice(int row) const;
    // The colour that marks the price of such a line.
    static QColor lacksPriceColour();
    // The row as a line (article, colour, sizes, total, price, descriptions).
    OrderLine line(int row) const;

    // Writes one cell; on the new-row line a non-empty value adds the row. False (and
    // databaseError) when the table refused the write.
    bool setText(int row, int column, const QString &text);
    bool setPrice(int row, double price);
    // Adds a row at the end of the working table with the line's values.
    bool appendLine(const OrderLine &line);
    // Deletes rows of the working table; the new-row line is ignored.
    bool removeLines(QList<int> rows);

    // The field each column is bound to.
    static QString fieldName(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Rows carry no caption; the new-row line is marked with a star.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // A read or write failed; the text says why.
    void databaseError(const QString &message);

private:
    enum class Source { None, WorkingTable, StoredOrder };
    struct Row {
        qint64 rowid = 0;
        std::array<QVariant, ColumnCount> values;
    };

    std::expected<QSqlDatabase, QString> database();
    std::expected<QList<Row>, QString> load();
    bool writeValue(int row, int column, const QVariant &value);
    std::expected<qint64, QString> insertRow(const QVariantMap &fields);
    void fail(const QString &message);

    QString m_path;
    Source m_source = Source::None;
    QString m_orderNumber;
    bool m_editable = false;
    QList<Row> m_rows;
    std::optional<DbConnection> m_connection;
};
