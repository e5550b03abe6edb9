#pragma once

#include "rtfrowdefinition.h"

#include <QColor>
#include <QList>
#include <QTextCursor>

class QTextTable;

// Writes the rows of RTF tables into a document as real tables. Rows that follow each other
// with the same columns make one table; merged cells are joined when their run ends. The
// cursor given is the document's writing cursor: inside a row it moves from cell to cell,
// after the row it stands behind the table.
class RtfTableWriter final {
public:
    explicit RtfTableWriter(QTextCursor &cursor);

    bool inRow() const { return m_inRow; }
    // Opens a row laid out as defined, in the table just written when its columns match.
    void startRow(const RtfRowDefinition &definition, const QList<QColor> &colours);
    // "\cell": what follows belongs to the next cell.
    void nextCell();
    // Puts the cursor in the current cell before anything is written: a row without
    // definitions grows a cell for it; a defined row keeps what follows its last cell there.
    void enterCell();
    // "\row": the cursor moves behind the table.
    void endRow();
    // Anything but a table row follows: the next row starts a new table.
    void close();

private:
    void mergeVertically(int column, int lastRow);

    QTextCursor &m_cursor;
    QTextTable *m_table = nullptr;
    RtfRowDefinition m_definition;
    bool m_inRow = false;
    int m_row = -1;
    int m_column = 0;
    QList<int> m_verticalStart; // per column: first row of a vertical merge, or -1
};
