/*
 * Turns the row and cell control words of an RTF table definition into one row's layout.
 * controlWord is fed each word in the order it appears. "\trowd" resets everything. Cell
 * properties collect in the pending cell m_next until "\cellx" appends it with its right edge, and
 * border width and colour words apply to the side named by the last cell-border word. padding
 * resolves a side by falling back from the cell to the row to the gap, and sameColumns tells a
 * writer whether two rows can share a table.
 */
#include "rtfrowdefinition.h"

#include <algorithm>

namespace {

constexpr int largestLength = 31680; // twips: 22 inches, wider than any paper here
constexpr int largestCells = 63;     // as many as a word processor writes in one row
constexpr int hairline = 10;         // twips: a border that names no width

// Keeps every length within ±22 inches so that later sums such as previous + 1 stay small; for
// example, 40000 becomes 31680.
int length(int twips)
{
    return std::clamp(twips, -largestLength, largestLength);
}

} // namespace

bool RtfRowDefinition::controlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    // A word without a parameter reads as 0, so a bare "\brdrw" ends up 1 twip wide after its own
    // clamp.
    const int value = hasParameter ? length(parameter) : 0;
    static const QList<QByteArray> cellSides = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
    static const QList<QByteArray> rowPadding = {"trpaddt", "trpaddl", "trpaddb", "trpaddr"};
    static const QList<QByteArray> cellPadding = {"clpadt", "clpadl", "clpadb", "clpadr"};
    static const QList<QByteArray> paragraphSides = {"brdrt", "brdrl",   "brdrb",  "brdrr",
                                                     "box",   "brdrbtw", "brdrbar"};

    if (word == "trowd") {
        *this = RtfRowDefinition();
    } else if (word == "trleft") {
        m_left = value;
    } else if (word == "trgaph") {
        m_gap = std::max(0, value);
    } else if (word == "trql") {
        m_alignment = Qt::AlignLeft;
    } else if (word == "trqc") {
        m_alignment = Qt::AlignHCenter;
    } else if (word == "trqr") {
        m_alignment = Qt::AlignRight;
    } else if (const qsizetype side = rowPadding.indexOf(word); side >= 0) {
        m_padding[std::size_t(side)] = std::max(0, value);
    } else if (const qsizetype cellSide = cellPadding.indexOf(word); cellSide >= 0) {
        m_next.padding[std::size_t(cellSide)] = std::max(0, value);
    } else if (const qsizetype border = cellSides.indexOf(word); border >= 0) {
        // Naming a cell border gives that side a hairline until a following "\brdrw", "\brdrnone"
        // or "\brdrcf" refines it, and makes those words act on this side.
        m_target = BorderTarget::Cell;
        m_targetSide = Side(border);
        m_next.borders[std::size_t(border)] = Border{hairline, 0};
    } else if (paragraphSides.contains(word)) {
        // Border width and colour words after a paragraph border are not taken, until a cell
        // border is named again.
        m_target = BorderTarget::None; // a paragraph's border, not the cell's
    } else if (word == "brdrnone" || word == "brdrw" || word == "brdrcf") {
        // Outside a cell border these words are reported as not taken.
        if (m_target != BorderTarget::Cell)
            return false;
        Border &target = m_next.borders[std::size_t(m_targetSide)];
        if (word == "brdrnone")
            target.width = 0;
        else if (word == "brdrw")
            target.width = std::clamp(value, 1, 1440);
        else
            target.colour = std::max(0, value);
    } else if (word == "clcbpat") {
        m_next.shading = std::max(0, value);
    } else if (word == "clvertalt") {
        m_next.verticalAlignment = Qt::AlignTop;
    } else if (word == "clvertalc") {
        m_next.verticalAlignment = Qt::AlignVCenter;
    } else if (word == "clvertalb") {
        m_next.verticalAlignment = Qt::AlignBottom;
    } else if (word == "clmgf") {
        m_next.mergeFirst = true;
    } else if (word == "clmrg") {
        m_next.merged = true;
    } else if (word == "clvmgf") {
        m_next.verticalFirst = true;
    } else if (word == "clvmrg") {
        m_next.verticalMerged = true;
    } else if (word == "cellx") {
        // Past 63 cells, "\cellx" is still taken but adds nothing; the pending cell is reset all
        // the same.
        if (m_cells.size() < largestCells) {
            const int previous = m_cells.isEmpty() ? m_left : m_cells.last().right;
            // Right edges strictly increase, so every column is at least 1 twip wide: with
            // "\trleft100" and then "\cellx50", the cell's right edge becomes 101.
            m_next.right = std::max(value, previous + 1);
            m_cells << m_next;
        }
        // The next cell starts from defaults, and border words no longer reach the cell just
        // closed.
        m_next = Cell();
        m_target = BorderTarget::None;
    } else {
        return false;
    }
    return true;
}

// Example: with no "\clpadl" and no "\trpaddl", and with "\trgaph108", the left padding is 108
// while the top padding is 0.
int RtfRowDefinition::padding(const Cell &cell, Side side) const
{
    if (cell.padding[side] >= 0)
        return cell.padding[side];
    if (m_padding[side] >= 0)
        return m_padding[side];
    return side == Left || side == Right ? m_gap : 0;
}

// Only the left edge and the right edges are compared, so rows that differ only in borders,
// padding, shading or alignment still share one table.
bool RtfRowDefinition::sameColumns(const RtfRowDefinition &other) const
{
    if (m_left != other.m_left || m_cells.size() != other.m_cells.size())
        return false;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cells.at(i).right != other.m_cells.at(i).right)
            return false;
    }
    return true;
}
