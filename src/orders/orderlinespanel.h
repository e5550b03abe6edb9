#pragma once

#include "masterdataqueries.h"

#include <QGroupBox>
#include <QHash>
#include <optional>

class DataFolder;
class FlatButton;
class LinesGrid;
class LookupOpener;
class Messages;
class QLabel;
class QLineEdit;
class QTableWidget;
class SizeHeader;
class WorkingLinesModel;
struct Globali;

// The order lines (frmOrdineCorpo): the line grid over the working table, the size labels
// of the current article above and below it, the per-line totals beside it, and the boxes
// that describe the current line. Articles and colours are checked against the master data
// as the cursor leaves their cells; the price comes from the order's price list.
class OrderLinesPanel final : public QGroupBox {
    Q_OBJECT
public:
    OrderLinesPanel(const DataFolder &folder, Globali &state, Messages &messages,
                    LookupOpener &lookup, QWidget *parent = nullptr);

    // Opens the working table for typing; a new order's working table is emptied first.
    void openEditable(bool emptyFirst);
    // Shows an order's stored lines without changing them; false, after "Ordine vuoto",
    // when it has none.
    bool openViewOnly(const QString &orderNumber);
    // Reads the working table again (after rows were written behind the grid).
    void reload();

    void setCustomerName(const QString &name);
    void setLineCommandsVisible(bool visible);
    // F1: the grid, first column, on its last row (the new-row line of an editable order).
    void focusNewRowLine();
    // Makes a line current (the line a check refused, the last line F9 added), in the given
    // column, and shows its descriptions, sizes and totals.
    void makeLineCurrent(int line, int column = 0);

    WorkingLinesModel *model() const { return m_model; }
    LinesGrid *grid() const { return m_grid; }
    bool isEditable() const;

    // Line commands of the grid and of their buttons.
    void cmdf2_Click();
    void cmdf3_Click();
    void cmdf4_Click();
    void cmdf5_Click();
    void cmdf9_Click();
    void cmdf10_Click();

signals:
    // cmdReset: save a copy of the order without leaving the lines.
    void saveCopyRequested();
    // F9 has prepared the model line: the colour repeat is the order's to run.
    void colourRepeatRequested(int modelLine);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class SizesResult { Loaded, NoSizes, Failed };

    void buildLayout();
    void alignGrids();
    void applyLanguage();
    void onCellEntered(const QModelIndex &current, const QModelIndex &previous);
    void onCommandKey(int key);
    void showRow(int row);
    void checkArticleLeft(int row);
    bool checkColourLeft(int row);
    SizesResult loadSizes(int row);
    void clearSizes();
    bool sizeAvailable(int column) const;
    int nextAvailableColumn(int afterColumn) const;
    void rowTotals(int row);
    void confirmRow();
    void openLookup(int row, int column);
    double lookupPrice(const QString &article);
    void refreshTotalsGrid();
    void setTotalsRow(int row, qint64 quantity, double price);
    void deleteSelectedLines();
    bool commandApplies() const;
    bool isBlankLine(int row) const;
    qint64 quantitySum(int row) const;
    void showMessage(const MessageText &text);

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    LookupOpener &m_lookup;
    MasterDataQueries m_queries;

    WorkingLinesModel *m_model;
    LinesGrid *m_grid;
    SizeHeader *m_flxGrid;
    SizeHeader *m_flxGridSotto;
    QTableWidget *m_flxTotale;
    QLabel *m_label26;
    QLineEdit *m_text1;
    QLineEdit *m_txtDescArticolo;
    QLineEdit *m_txtDescColore;
    QLineEdit *m_txtQta;
    QLineEdit *m_txtPrezzo;
    QHash<QString, FlatButton *> m_commands;

    std::optional<ArticleSizes> m_sizes;
    QString m_sizesArticle;
    bool m_handling = false;
};
