#pragma once

#include <QTableView>
#include <functional>

// The line grid grdDati. It keeps the keyboard on the order: typing starts editing the
// current cell, quantities take digits only (three at most), the command keys (F1, F2, F4,
// F5, F9, F10, Enter, Del) are handed to the panel after the cell being typed has been
// written, and every cursor move is reported after the edit it ends has been stored.
class LinesGrid final : public QTableView {
    Q_OBJECT
public:
    // The command of Shift+F6, which no single key code names.
    static constexpr int keepSizeRunCommand = int(Qt::Key_F6) | int(Qt::ShiftModifier);

    explicit LinesGrid(QWidget *parent = nullptr);
    using QTableView::edit;

    // Whether a size column takes a quantity on the current row (the article has the size).
    void setSizeColumnCheck(std::function<bool(int column)> check);
    // Moves the cursor without reporting the move.
    void placeCursor(int row, int column);
    // The rows the grid shows, the new-row line included.
    int displayedRows() const;

    // Writes and closes the cell editor when one is open; returns the cell it was on
    // (invalid when none was open).
    QModelIndex commitEdit();
    // Ctrl+Tab: the focus goes on to the buttons below the grid.
    void leaveGrid();
    // Tab and Backtab: the next or previous cell, without opening its editor.
    void stepCursor(bool forward);
    // A command key pressed in the grid or in a cell editor.
    void handleCommandKey(int key);
    // Whether a key typed into a quantity cell holding currentText (of which selectedLength
    // characters are selected, and so replaced) is taken.
    static bool acceptsQuantityKey(const QString &typed, int key, const QString &currentText,
                                   int selectedLength);
    static bool isQuantityColumn(int column);

signals:
    // The cursor moved (after the edit it ended was written).
    void cellEntered(const QModelIndex &current, const QModelIndex &previous);
    void commandKey(int key);
    // A key that would change the price cell.
    void priceKeyRefused();
    // Right mouse button on a cell.
    void lookupRequested(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyboardSearch(const QString &search) override;
    // A grid that gives way to a smaller window keeps the line being typed in view.
    void resizeEvent(QResizeEvent *event) override;

private:
    bool takesQuantity(int column) const;

    std::function<bool(int column)> m_sizeColumnCheck;
    bool m_placing = false;
};
