#pragma once

#include "colourrepeat.h"
#include "masterdataqueries.h"

#include <QString>
#include <optional>

class Messages;
class WorkingLinesModel;
struct Globali;

// The rules of the order lines as they are typed, over the lines model and the master data:
// the article and colour checks as their cells are left, the article's sizes, the price
// from the order's price list, the totals of a confirmed line, and the line commands (F2
// copy from the line above, F4 duplicate, F9 the line to repeat in other colours). Every
// refusal is reported through Messages; the panel only moves the cursor and shows.
class LineRules final {
public:
    enum class CopyStep { Article, Colour, Quantities };
    enum class SizesResult { Loaded, NoSizes, Failed };
    struct Totals {
        qint64 quantity = 0;
        double price = 0.0;
    };

    LineRules(WorkingLinesModel &lines, const MasterDataQueries &queries, const Globali &state,
              Messages &messages);

    // Colour codes are six digits: a typed 12 is 000012; a code that is no number stays.
    static QString colourCode(const QString &typed);

    // The article cell was left: the code upper-cased, its description and price written;
    // an unknown article is reported and the line's article and colour emptied.
    void articleLeft(int row);
    // The line has a new article: quantities in sizes it does not have are cleared, except
    // in an order reopened from the archive, which keeps what it was stored with.
    void fitQuantities(int row);
    // The colour cell was left: the code padded and described; false (and no message) when
    // the colour is not one of the article's.
    bool colourLeft(int row);

    // The sizes of an article, kept for the last article asked. An article without sizes is
    // reported (NoSizes); so is a database that could not be read (Failed).
    SizesResult loadSizes(const QString &article);
    const std::optional<ArticleSizes> &sizes() const { return m_sizes; }
    const QString &sizesArticle() const { return m_sizesArticle; }
    void forgetSizes();

    // The unit price of an article in the order's price list; 0 when it has none.
    double price(const QString &article);
    qint64 quantitySum(int row) const;
    // A line with nothing typed in it.
    bool isBlankLine(int row) const;
    // Enter on a line with an article: its total and price are written.
    std::optional<Totals> confirm(int row);

    // The line commands work on the last lines of an editable order, never on the first.
    bool commandApplies(int row, int displayedRows) const;
    // F2: one step of the line above copied into this one; nullopt after a refusal.
    std::optional<CopyStep> copyFromAbove(int row, int displayedRows);
    // F4: the line appended again at the end; false after a refusal.
    bool duplicate(int row, int displayedRows);
    // F9 is pressed on the new-row line; false after the refusal.
    bool repeatApplies(int row, int displayedRows);
    // The line F9 repeats in other colours; nullopt after the refusal of an incomplete line.
    std::optional<ColourRepeatModel> repeatModel(int row);

private:
    bool isComplete(int row) const;

    WorkingLinesModel &m_lines;
    const MasterDataQueries &m_queries;
    const Globali &m_state;
    Messages &m_messages;
    std::optional<ArticleSizes> m_sizes;
    QString m_sizesArticle;
};
