#pragma once

#include <QByteArray>
#include <QList>
#include <Qt>
#include <array>

// A table row's layout as "\trowd … \cellxN" defines it: where the row starts and how it
// is aligned, the cells' right edges, and each cell's borders, padding, shading, vertical
// alignment and merging. Lengths are twips; colours are indexes into the colour table.
class RtfRowDefinition final {
public:
    enum Side { Top, Left, Bottom, Right };

    struct Border {
        int width = 0; // 0: no border
        int colour = 0;
    };

    struct Cell {
        int right = 0;
        std::array<Border, 4> borders{};
        std::array<int, 4> padding{-1, -1, -1, -1}; // -1: the row's padding
        int shading = 0;                            // 0: none
        Qt::Alignment verticalAlignment = Qt::AlignTop;
        bool mergeFirst = false; // "\clmgf": a horizontally merged run starts here
        bool merged = false;     // "\clmrg": part of the run on its left
        bool verticalFirst = false;
        bool verticalMerged = false;
    };

    // Takes the row's and cells' own control words; false for any other word.
    bool controlWord(const QByteArray &word, bool hasParameter, int parameter);

    const QList<Cell> &cells() const { return m_cells; }
    int left() const { return m_left; }
    Qt::Alignment alignment() const { return m_alignment; }
    // The padding of a side of a cell: its own, else the row's.
    int padding(const Cell &cell, Side side) const;
    // Same columns as another row, so both can be rows of one table.
    bool sameColumns(const RtfRowDefinition &other) const;

private:
    enum class BorderTarget { None, Cell };

    int m_left = 0;
    int m_gap = 0; // "\trgaph": half the space between cells, the default side padding
    std::array<int, 4> m_padding{-1, -1, -1, -1};
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QList<Cell> m_cells;
    Cell m_next; // the cell being defined; its "\cellx" adds it
    BorderTarget m_target = BorderTarget::None;
    Side m_targetSide = Top;
};
