#pragma once

#include "linerules.h"
#include "masterdataqueries.h"
#include "sizeruncommands.h"
#include "sizerundialogs.h"
#include "sizerunstore.h"

#include <QGroupBox>
#include <QHash>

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

// The order lines (frmOrdineCorpo): the line grid over the lines of the order session, the
// size labels of the current article above and below it, the per-line totals beside it, and
// the boxes that describe the current line. The line rules (checks, sizes, prices, line
// commands) decide; the panel moves the cursor and shows the result.
class OrderLinesPanel final : public QGroupBox {
    Q_OBJECT
public:
    OrderLinesPanel(const DataFolder &folder, Globali &state, Messages &messages,
                    LookupOpener &lookup, WorkingLinesModel &lines, QWidget *parent = nullptr);

    // Shows the lines the model has just been bound to: the cursor on the last line of an
    // editable order, on the first of one shown from the archive.
    void showLines();
    // Reads the lines again (after rows were written behind the grid).
    void reload();

    void setCustomerName(const QString &name);
    void setLineCommandsVisible(bool visible);
    // The waiting caption while a copy of the order is checked and saved.
    void showSaving(bool saving);
    // F1: the grid, first column, on its last row (the new-row line of an editable order).
    void focusNewRowLine();
    // Makes a line current (the line a check refused, the last line F9 added), in the given
    // column, and shows its descriptions, sizes and totals.
    void makeLineCurrent(int line, int column = 0);

    // Every command acts on what has been typed: a cell being edited is written, and the
    // checks of leaving it run. False when they refused the typed article (after the
    // message): the command is not to run.
    bool commitTyping();

    WorkingLinesModel *model() const { return m_model; }
    LinesGrid *grid() const { return m_grid; }
    bool isEditable() const;

    // Line commands of the grid and of their buttons.
    void cmdf2_Click();
    void cmdf3_Click();
    void cmdf4_Click();
    void cmdf5_Click();
    // F6 fills the line's sizes with a size run; Shift+F6 keeps its sizes as a new run.
    void cmdf6_Click();
    void keepSizeRun();
    void cmdf9_Click();
    void cmdf10_Click();

signals:
    // cmdReset: save a copy of the order without leaving the lines.
    void saveCopyRequested();
    // The current line's article has no price in the order's price list.
    void priceMissing(const QString &article);
    // F9 has found the line to repeat: the colour repeat is the order's to run.
    void colourRepeatRequested(const ColourRepeatModel &model);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void alignGrids();
    void applyLanguage();
    void onCellEntered(const QModelIndex &current, const QModelIndex &previous);
    void onCommandKey(int key);
    void showRow(int row);
    LineRules::SizesResult loadSizes(int row);
    void clearSizes();
    bool sizeAvailable(int column) const;
    bool takesQuantity(int column) const;
    int nextAvailableColumn(int afterColumn) const;
    void rowTotals(int row);
    void confirmRow();
    void openLookup(int row, int column);
    void refreshTotalsGrid();
    void setTotalsRow(int row, qint64 quantity, double price);
    void deleteSelectedLines();
    int currentRow() const;

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    LookupOpener &m_lookup;
    MasterDataQueries m_queries;
    WorkingLinesModel *m_model;
    LineRules m_rules;
    SizeRunStore m_sizeRunStore;
    SizeRunDialogs m_sizeRunDialogs;
    SizeRunCommands m_sizeRuns;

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
    QLabel *m_saving;
    QLabel *m_skippedSizes;
    QHash<QString, FlatButton *> m_commands;
    bool m_handling = false;
};
