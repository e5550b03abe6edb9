#pragma once

#include "masterdataqueries.h"

#include <QTableWidget>

// A one-row label grid laid over (flxGrid) or under (flxGridSotto) the line grid. Its
// columns mirror the line grid's columns, so column c labels grid column c: article,
// colour, the 20 size labels of the current article, the total and the price; one more
// narrow column sits over the grid's scroll bar. A size position the article does not have
// shows no label on the grey-green background.
class SizeHeader final : public QTableWidget {
    Q_OBJECT
public:
    enum class Placement { Above, Below };

    SizeHeader(Placement placement, QWidget *parent = nullptr);

    // Captions in English or Italian.
    void setEnglish(bool english);
    // The article's labels over the size columns.
    void showSizes(const ArticleSizes &sizes);
    // No article: the size columns empty and grey-green.
    void clearSizes();

    // Follows the grid's column widths (hidden columns stay hidden) and the scroll bar.
    void matchColumns(const QList<int> &widths, const QList<bool> &hidden, int scrollBarWidth);

    QString label(int gridColumn) const;
    QColor background(int gridColumn) const;

    // The colour of a size position the article does not have (red 175, green 175, blue 128).
    static QColor missingSizeColor();

private:
    QTableWidgetItem *cell(int column);

    Placement m_placement;
};
