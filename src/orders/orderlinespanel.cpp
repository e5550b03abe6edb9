/*
 * Shows the lines of one order in an editable grid, with size labels above and below it, a totals
 * column beside it and read-only boxes for the current line's descriptions, quantity and price.
 * Every cell move goes through onCellEntered. It runs the LineRules checks on the cell just left
 * and drops a blank line. It then loads the sizes of the new line's article into both label grids
 * and writes that line's totals. Function keys from the grid arrive at onCommandKey, and each
 * button first runs commitTyping, so a pending edit is checked before the command acts. The
 * m_handling flag is raised while the panel itself moves the cursor or changes the model, so those
 * moves are not treated as the user leaving a cell.
 */
#include "orderlinespanel.h"

#include "captiontable.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "linesgrid.h"
#include "lookupopener.h"
#include "messages.h"
#include "mnemonics.h"
#include "orderformat.h"
#include "orderstore.h"
#include "sizeheader.h"
#include "workinglinesmodel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Col = WorkingLinesModel::Column;

// Size handed to both line lookups as their sizeTwips.
const QSize lineLookupSize(8025, 5355);
// Shared by the line grid and the totals grid, so each totals row stands level with its line.
constexpr int rowHeight = 24;
// Height of the size label rows and of the totals header, which keeps the two stacks of rows
// aligned.
constexpr int labelRowHeight = 26;
// Width of the line grid's vertical header. It also offsets the size caption and widens column 0
// of the label grids.
constexpr int recordSelectorWidth = 22;
// Width of every column not named in columnWidth, which covers all size columns. The size caption
// is this width times the number of sizes.
constexpr int sizeColumnWidth = 32;

// Column widths of the line grid; the descriptions are shown in the boxes under it.
int columnWidth(int column)
{
    // DescArt and DescCol get width 0 and are also hidden, so they add nothing to the grid's
    // width. Any other column falls to the size width of 32.
    switch (column) {
    case Col::Articolo:
        return 110;
    case Col::Colore:
        return 62;
    case Col::TotaleQta:
        return 40;
    case Col::DescArt:
    case Col::DescCol:
        return 0;
    case Col::PrezzoUni:
        return 64;
    default:
        return sizeColumnWidth;
    }
}

// The same test hides the columns in the line grid and in both label grids, so their columns stay
// matched.
bool isHiddenColumn(int column)
{
    return column == Col::DescArt || column == Col::DescCol;
}

// Read-only and unfocusable, so tabbing through the panel never stops on these boxes.
QLineEdit *displayBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// A positive tag is stored in decimal as the tag property. A tag of zero or less stores the
// English text instead, so each caption carries only one of the two.
QLabel *caption(const QString &italian, int tag, const QString &english, QWidget *parent)
{
    auto *label = new QLabel(italian, parent);
    if (tag > 0)
        label->setProperty(tagProperty, QString::number(tag));
    else
        label->setProperty(englishTextProperty, english);
    return label;
}

} // namespace

// m_rules uses m_queries, and m_sizeRuns uses m_rules, m_sizeRunStore and m_sizeRunDialogs.
// Members are initialised in declaration order, so the header must declare them in that order.
OrderLinesPanel::OrderLinesPanel(const DataFolder &folder, Globali &state, Messages &messages,
                                 LookupOpener &lookup, WorkingLinesModel &lines, QWidget *parent)
    : QGroupBox(QStringLiteral(" Ordine "), parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lookup(lookup)
    , m_queries(folder.anagraficaPath(), state)
    , m_model(&lines)
    , m_rules(lines, m_queries, state, messages)
    , m_sizeRunStore(folder.ordiniPath())
    , m_sizeRunDialogs(this, state)
    , m_sizeRuns(lines, m_rules, m_sizeRunStore, state, messages, m_sizeRunDialogs)
    , m_grid(new LinesGrid(this))
    , m_flxGrid(new SizeHeader(SizeHeader::Placement::Above, this))
    , m_flxGridSotto(new SizeHeader(SizeHeader::Placement::Below, this))
    , m_flxTotale(new QTableWidget(0, 2, this))
    , m_label26(caption(QStringLiteral("Dettaglio Taglie"), 511, {}, this))
    , m_text1(displayBox("Text1", this))
    , m_txtDescArticolo(displayBox("txtDescArticolo", this))
    , m_txtDescColore(displayBox("txtDescColore", this))
    , m_txtQta(displayBox("txtQta", this))
    , m_txtPrezzo(displayBox("txtPrezzo", this))
    , m_saving(new QLabel(QStringLiteral("Attendere salvataggio dati......."), this))
    , m_skippedSizes(new QLabel(this))
{
    setObjectName(QStringLiteral("frmOrdineCorpo"));
    setProperty(tagProperty, QStringLiteral("500"));

    m_grid->setModel(m_model);
    // The grid asks the panel, column by column, whether the current line may take a quantity
    // there.
    m_grid->setSizeColumnCheck([this](int column) { return takesQuantity(column); });
    connect(m_grid, &LinesGrid::cellEntered, this, &OrderLinesPanel::onCellEntered);
    connect(m_grid, &LinesGrid::commandKey, this, &OrderLinesPanel::onCommandKey);
    connect(m_grid, &LinesGrid::priceKeyRefused, this, [this] {
        m_messages.info(QStringLiteral("Non è possibile azzerare o Cancellare il prezzo! "
                                       "Selezionare l'intera riga e premere CANC."),
                        QStringLiteral("Can't delete the price field! Please select the whole "
                                       "row and press CANC key"));
    });
    // Only the article and colour columns have lookups. Setting the current index runs
    // onCellEntered, which may move the cursor elsewhere, for example back to a colour that failed
    // its check.
    connect(m_grid, &LinesGrid::lookupRequested, this, [this](const QModelIndex &index) {
        if (!isEditable() || index.column() > Col::Colore)
            return;
        m_grid->setFocus();
        m_grid->setCurrentIndex(index);
        const QModelIndex current = m_grid->currentIndex();
        // The lookup opens only if the cursor really landed on the requested cell.
        if (current.row() == index.row() && current.column() == index.column())
            openLookup(index.row(), index.column());
    });
    // The totals grid has one row per grid row.
    const auto followRows = [this] {
        // New rows get no items here. setTotalsRow creates them when a total is first written.
        m_flxTotale->setRowCount(m_model->rowCount());
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, followRows);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, followRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A reset drops every old item, because the rows they belonged to are gone.
        m_flxTotale->clearContents();
        m_flxTotale->setRowCount(m_model->rowCount());
    });

    m_flxTotale->setObjectName(QStringLiteral("flxTotale"));
    m_flxTotale->setHorizontalHeaderLabels({QStringLiteral("Tot"), QStringLiteral("Prezzo")});
    m_flxTotale->verticalHeader()->hide();
    // The totals grid is display only: no editing, no selection and no scroll bars of its own. It
    // scrolls through the link to the line grid below.
    m_flxTotale->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flxTotale->setSelectionMode(QAbstractItemView::NoSelection);
    m_flxTotale->setFocusPolicy(Qt::ClickFocus);
    m_flxTotale->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_flxTotale->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_flxTotale->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_flxTotale->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header is as tall as the size label grid it stands beside, so totals row 0 starts level
    // with the first line of the grid.
    m_flxTotale->horizontalHeader()->setFixedHeight(labelRowHeight);
    m_flxTotale->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_flxTotale->setColumnWidth(0, 46);
    m_flxTotale->setColumnWidth(1, 66);
    // Two columns of 46 and 66 plus a frame on each side, so the table never needs horizontal
    // room.
    m_flxTotale->setFixedWidth(46 + 66 + 2 * m_flxTotale->frameWidth());
    // Scrolling either grid scrolls the other: a totals row stays beside its line.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged,
            m_flxTotale->verticalScrollBar(), &QScrollBar::setValue);
    // The two links cannot loop, since a scroll bar emits valueChanged only when its value
    // actually changes.
    connect(m_flxTotale->verticalScrollBar(), &QScrollBar::valueChanged,
            m_grid->verticalScrollBar(), &QScrollBar::setValue);
    // Lets eventFilter catch F1 in these three grids.
    for (QWidget *labels :
         {static_cast<QWidget *>(m_flxGrid), static_cast<QWidget *>(m_flxGridSotto),
          static_cast<QWidget *>(m_flxTotale)})
        labels->installEventFilter(this);

    buildLayout();
    alignGrids();
    // The line commands stay hidden until the owner shows them.
    setLineCommandsVisible(false);
}

void OrderLinesPanel::buildLayout()
{
    m_text1->setMinimumWidth(320);
    m_txtQta->setMaximumWidth(80);
    m_txtPrezzo->setMaximumWidth(100);
    m_txtQta->setAlignment(Qt::AlignRight);
    m_txtPrezzo->setAlignment(Qt::AlignRight);
    m_label26->setObjectName(QStringLiteral("Label26"));
    m_label26->setAlignment(Qt::AlignCenter);
    // The size caption is drawn in bold.
    QFont strong = m_label26->font();
    strong.setBold(true);
    m_label26->setFont(strong);

    auto *customerRow = new QHBoxLayout;
    customerRow->addWidget(caption(QStringLiteral("Cliente"), 508, {}, this));
    customerRow->addWidget(m_text1, 1);
    customerRow->addStretch(1);

    // The caption sits over the 20 size columns.
    auto *captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    // The spacing equals the selector plus the frame, the article column (110) and the colour
    // column (62), which is 194 pixels plus the frame, so the caption starts over the first size
    // column.
    captionRow->addSpacing(recordSelectorWidth + m_grid->frameWidth() + columnWidth(Col::Articolo) +
                           columnWidth(Col::Colore));
    captionRow->addWidget(m_label26);
    // 32 pixels for each size column, so the caption spans exactly the size columns.
    m_label26->setFixedWidth(sizeColumnWidth * WorkingLinesModel::sizeCount);
    captionRow->addStretch(1);

    auto *grids = new QGridLayout;
    // There is no vertical spacing, so the label grids touch the line grid. Horizontal spacing of
    // 8 separates the line grid from the totals.
    grids->setSpacing(0);
    grids->setHorizontalSpacing(8);
    grids->addLayout(captionRow, 0, 0);
    grids->addWidget(m_flxGrid, 1, 0);
    grids->addWidget(m_grid, 2, 0);
    grids->addWidget(m_flxGridSotto, 3, 0);
    // The totals span the top labels and the line grid, and its header lines up with the top
    // labels. Column 2 takes the spare width, so the fixed-width grids stay at the left.
    grids->addWidget(m_flxTotale, 1, 1, 2, 1);
    grids->setRowStretch(2, 1);
    grids->setColumnStretch(2, 1);

    auto *current = new QHBoxLayout;
    current->setSpacing(8);
    current->addWidget(caption(QStringLiteral("Articolo"), 509, {}, this));
    // The article description gets three parts of the spare width and the colour description two.
    current->addWidget(m_txtDescArticolo, 3);
    current->addSpacing(8);
    current->addWidget(caption(QStringLiteral("Colore"), 510, {}, this));
    current->addWidget(m_txtDescColore, 2);
    current->addSpacing(8);
    // A tag of 0 makes caption store the English text instead of a tag.
    current->addWidget(caption(QStringLiteral("Qta"), 0, QStringLiteral("Qty"), this));
    current->addWidget(m_txtQta);
    current->addWidget(caption(QStringLiteral("Prezzo"), 0, QStringLiteral("Price"), this));
    current->addWidget(m_txtPrezzo);

    auto *commands = new QHBoxLayout;
    commands->setSpacing(6);
    // Each entry holds the object name, the Italian caption, the tag and the tooltip. An empty
    // tooltip leaves the button without one.
    const QList<std::tuple<const char *, QString, int, QString>> buttons = {
        {"cmdf2", QStringLiteral("F2 Copia Giù"), 501,
         QStringLiteral("Posizionarsi sotto la casella da copiare e premere F2")},
        {"cmdf4", QStringLiteral("F4 Duplica"), 502,
         QStringLiteral("Posizionarsi sulla riga da duplicare e premere F4")},
        {"cmdf5", QStringLiteral("F5 Seleziona"), 503, {}},
        {"cmdf6", QStringLiteral("F6 Serie"), 2600,
         QStringLiteral("Riempie le taglie della riga con una serie; Maiusc+F6 salva le taglie "
                        "della riga come serie")},
        {"cmdf9", QStringLiteral("F9 Colori"), 504, {}},
        {"cmdf10", QStringLiteral("F10 Zoom"), 505, {}},
        {"cmdf3", QStringLiteral("Canc Elimina"), 506, {}},
    };
    for (const auto &[name, text, tag, tip] : buttons) {
        auto *button = new FlatButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(tagProperty, QString::number(tag));
        button->setToolTip(tip);
        // Reached from the grid with Ctrl+Tab; a click leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        commands->addWidget(button);
        // Buttons are kept by object name. The handler table below finds them by that name, and
        // setLineCommandsVisible shows or hides every entry.
        m_commands.insert(button->objectName(), button);
    }
    // Which sizes of the last run applied the article is not sold in.
    m_skippedSizes->setObjectName(QStringLiteral("lblSerieSaltate"));
    m_skippedSizes->hide();
    commands->addWidget(m_skippedSizes);
    commands->addStretch(1);
    m_saving->setObjectName(QStringLiteral("lblSalvataggio"));
    m_saving->setProperty(englishTextProperty, QStringLiteral("Saving data, please wait......."));
    m_saving->hide();
    commands->addWidget(m_saving);
    auto *reset = new FlatButton(QStringLiteral("Salva"), this);
    reset->setObjectName(QStringLiteral("cmdReset"));
    reset->setProperty(tagProperty, QStringLiteral("507"));
    reset->setToolTip(QStringLiteral("Salva una copia dell'ordine."));
    reset->setFocusPolicy(Qt::TabFocus);
    Mnemonics::assign(reset, u'S', u'S');
    commands->addWidget(reset);
    // Salva is in m_commands too, so it shows and hides with the line commands.
    m_commands.insert(reset->objectName(), reset);

    // Each name here must match a button made above, since the button is fetched by name to
    // connect its handler.
    const QList<std::pair<const char *, void (OrderLinesPanel::*)()>> handlers = {
        {"cmdf2", &OrderLinesPanel::cmdf2_Click},   {"cmdf3", &OrderLinesPanel::cmdf3_Click},
        {"cmdf4", &OrderLinesPanel::cmdf4_Click},   {"cmdf5", &OrderLinesPanel::cmdf5_Click},
        {"cmdf6", &OrderLinesPanel::cmdf6_Click},   {"cmdf9", &OrderLinesPanel::cmdf9_Click},
        {"cmdf10", &OrderLinesPanel::cmdf10_Click},
    };
    for (const auto &[name, handler] : handlers) {
        connect(m_commands.value(QString::fromLatin1(name)), &FlatButton::clicked, this,
                [this, handler] {
                    // The grid's pending edit is committed and checked first. The command runs
                    // only if commitTyping accepted it.
                    if (commitTyping())
                        (this->*handler)();
                });
    }
    connect(reset, &FlatButton::clicked, this, [this] {
        // A save copy is requested only after the pending edit has been accepted.
        if (commitTyping())
            emit saveCopyRequested();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(customerRow);
    // Only the grids row takes extra height.
    layout->addLayout(grids, 1);
    layout->addLayout(current);
    layout->addLayout(commands);
}

void OrderLinesPanel::alignGrids()
{
    // The selector width and row height must match the constants used by the caption spacing and
    // the totals grid.
    m_grid->verticalHeader()->setFixedWidth(recordSelectorWidth);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QList<int> widths;
    QList<bool> hidden;
    int total = 0;
    // Every column gets its width and hidden flag in the grid, and both lists are built for the
    // label grids. total sums only the visible columns: 110 + 62 + 40 + 64 plus 32 for each size
    // column.
    for (int column = 0; column < WorkingLinesModel::ColumnCount; ++column) {
        const int width = columnWidth(column);
        m_grid->setColumnWidth(column, width);
        m_grid->setColumnHidden(column, isHiddenColumn(column));
        hidden << isHiddenColumn(column);
        widths << width;
        if (!isHiddenColumn(column))
            total += width;
    }
    const int frame = m_grid->frameWidth();
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Column 0 of the label grids spans the record selector and the article column.
    widths[Col::Articolo] += recordSelectorWidth + frame;
    // The fixed width holds the selector, every visible column, the vertical scroll bar and a
    // frame on each side.
    m_grid->setFixedWidth(recordSelectorWidth + total + scrollBar + 2 * frame);
    for (SizeHeader *labels : {m_flxGrid, m_flxGridSotto}) {
        // The label grids get the same widths, with the article widened as above, and the same
        // hidden flags. The scroll bar and one frame are passed as the extra amount. Each label
        // grid is then sized to the line grid's full width.
        labels->matchColumns(widths, hidden, scrollBar + frame);
        labels->setRowHeight(0, labelRowHeight);
        labels->setFixedHeight(labelRowHeight);
        labels->setFixedWidth(m_grid->width());
    }
}

void OrderLinesPanel::applyLanguage()
{
    // The grid captions are no controls of their own: they follow the language when the
    // lines open.
    m_flxGrid->setEnglish(m_state.english());
    m_flxGridSotto->setEnglish(m_state.english());
    // Only the price header changes with the language. "Tot" is used in both.
    m_flxTotale->setHorizontalHeaderLabels({QStringLiteral("Tot"), m_state.english()
                                                                       ? QStringLiteral("Price")
                                                                       : QStringLiteral("Prezzo")});
}

bool OrderLinesPanel::isEditable() const
{
    // Whether the lines can be changed is decided by the model, not the panel.
    return m_model->isEditable();
}

void OrderLinesPanel::showLines()
{
    applyLanguage();
    refreshTotalsGrid();
    m_grid->setEnabled(true);
    m_grid->setFocus();
    // Lines being changed open on the last of them; a stored order is read from the first.
    const int row = m_model->isEditable() ? std::max(0, m_model->lineCount() - 1) : 0;
    m_grid->placeCursor(row, Col::Articolo);
    showRow(row);
}

void OrderLinesPanel::reload()
{
    const int row = m_grid->currentIndex().row();
    // An invalid current index gives column -1, which becomes column 0.
    const int column = std::max(0, m_grid->currentIndex().column());
    m_model->refresh();
    refreshTotalsGrid();
    // The old row is kept within the refreshed rows. For example, row 7 of a model now holding 5
    // rows becomes row 4, and -1 becomes 0. An empty model gives 0, and showRow then clears the
    // display.
    const int target = std::clamp(row, 0, std::max(0, m_model->rowCount() - 1));
    m_grid->placeCursor(target, column);
    showRow(target);
}

bool OrderLinesPanel::commitTyping()
{
    // commitEdit returns the cell whose typing it finished, or an invalid index if nothing was
    // being edited.
    const QModelIndex edited = m_grid->commitEdit();
    // Nothing edited, or a read-only order, always lets the command run.
    if (!edited.isValid() || !isEditable())
        return true;
    // The rules may move the cursor or change the line, and onCellEntered must not react to that.
    const QScopedValueRollback guard(m_handling, true);
    const int row = edited.row();
    bool accepted = true;
    if (edited.column() == Col::Articolo) {
        // typed records whether the article cell held text before the check ran.
        const bool typed = !m_model->text(row, Col::Articolo).trimmed().isEmpty();
        m_rules.articleLeft(row);
        // The edit is refused only when text was typed and the check left the cell empty. For
        // example, an article that articleLeft blanks returns false, and the button's command is
        // skipped. The result of the colour check is not used here.
        accepted = !typed || !m_model->text(row, Col::Articolo).isEmpty();
    } else if (edited.column() == Col::Colore) {
        m_rules.colourLeft(row);
    }
    showRow(row);
    return accepted;
}

void OrderLinesPanel::setCustomerName(const QString &name)
{
    m_text1->setText(name);
}

void OrderLinesPanel::setLineCommandsVisible(bool visible)
{
    // Salva is included, since it is in m_commands.
    for (FlatButton *button : std::as_const(m_commands))
        button->setVisible(visible);
}

void OrderLinesPanel::showSaving(bool saving)
{
    m_saving->setVisible(saving);
    // The check and the save run before the next paint: the caption is drawn now.
    if (saving)
        m_saving->repaint();
}

void OrderLinesPanel::focusNewRowLine()
{
    m_grid->setFocus();
    // With no rows, only the focus moves.
    const int last = m_model->rowCount() - 1;
    if (last >= 0)
        m_grid->setCurrentIndex(m_model->index(last, Col::Articolo));
}

void OrderLinesPanel::makeLineCurrent(int line, int column)
{
    // Lines outside the model are ignored.
    if (line < 0 || line >= m_model->rowCount())
        return;
    m_grid->setFocus();
    m_grid->placeCursor(line, column);
    showRow(line);
}

void OrderLinesPanel::onCellEntered(const QModelIndex &current, const QModelIndex &previous)
{
    // Cursor moves made while the panel is handling one, including the placeCursor calls below,
    // end here.
    if (m_handling)
        return;
    const QScopedValueRollback guard(m_handling, true);
    int row = current.row();
    int column = current.column();
    const bool editable = isEditable();
    // The previous row may already have been removed, so it counts only while it is still in the
    // model.
    const bool hadPrevious = previous.isValid() && previous.row() < m_model->rowCount();
    const bool sameRow = hadPrevious && previous.row() == row;

    // Checks and removals run only on an editable order.
    if (editable && hadPrevious) {
        const int left = previous.row();
        // The checks run whichever way the cell is left, so no line keeps an article or a
        // colour nobody looked at.
        if (previous.column() == Col::Articolo) {
            m_rules.articleLeft(left);
        } else if (previous.column() == Col::Colore && !m_rules.colourLeft(left)) {
            row = left;
            column = Col::Colore;
        }
        // A line left with nothing typed in it is not kept, like a new-row line never used.
        if (row != left && m_rules.isBlankLine(left)) {
            m_model->removeLines({left});
            if (row > left)
                --row;
        }
    }

    // The target is out of range, so the totals show zero. The descriptions are left as they were.
    if (row < 0 || row >= m_model->rowCount()) {
        m_txtQta->setText(QStringLiteral("0"));
        m_txtPrezzo->setText(QStringLiteral("0"));
        return;
    }

    const QString article = m_model->text(row, Col::Articolo).trimmed();
    if (!article.isEmpty() && !m_model->text(row, Col::Colore).trimmed().isEmpty()) {
        // An article with no sizes cannot take quantities. On an editable order the article and
        // its description are blanked, and the cursor returns to the article cell in either mode.
        if (loadSizes(row) == LineRules::SizesResult::NoSizes) {
            if (editable) {
                m_model->setText(row, Col::Articolo, QString());
                m_model->setText(row, Col::DescArt, QString());
            }
            m_grid->placeCursor(row, Col::Articolo);
            showRow(row);
            return;
        }
    } else {
        // Without both an article and a colour there are no sizes to show.
        clearSizes();
    }

    // Entering the first size column jumps to the first size the article is sold in. If sizes 1
    // and 2 are missing, the cursor lands on size 3. A result of -1, meaning no size at all, keeps
    // the cursor where it was.
    if (column == Col::FirstSize && !article.isEmpty()) {
        if (const int first = nextAvailableColumn(Col::FirstSize - 1); first > 0)
            column = first;
    }
    // Until the article is filled in, the new-row line and any move within the same line stay on
    // the article cell.
    if ((m_model->isNewRowLine(row) || sameRow) &&
        m_model->text(row, Col::Articolo).trimmed().isEmpty())
        column = Col::Articolo;
    // The cursor is moved only if a rule changed the target. m_handling keeps this move from
    // running the checks again.
    if (row != current.row() || column != current.column())
        m_grid->placeCursor(row, column);

    m_txtDescArticolo->setText(m_model->text(row, Col::DescArt));
    m_txtDescColore->setText(m_model->text(row, Col::DescCol));
    rowTotals(row);
}

void OrderLinesPanel::showRow(int row)
{
    // What the panel shows of the current line: descriptions, sizes and totals.
    m_skippedSizes->hide();
    if (row < 0 || row >= m_model->rowCount()) {
        m_txtDescArticolo->clear();
        m_txtDescColore->clear();
        clearSizes();
        rowTotals(-1);
        return;
    }
    m_txtDescArticolo->setText(m_model->text(row, Col::DescArt));
    m_txtDescColore->setText(m_model->text(row, Col::DescCol));
    // Unlike onCellEntered, a line whose article has no sizes is only shown without them, never
    // blanked.
    if (!m_model->text(row, Col::Articolo).trimmed().isEmpty() &&
        !m_model->text(row, Col::Colore).trimmed().isEmpty())
        loadSizes(row);
    else
        clearSizes();
    rowTotals(row);
}

LineRules::SizesResult OrderLinesPanel::loadSizes(int row)
{
    // Sizes are looked up by the article code alone. The colour plays no part.
    const LineRules::SizesResult result = m_rules.loadSizes(m_model->text(row, Col::Articolo));
    // For any result other than Loaded, both label grids and the rules' sizes are cleared.
    if (result != LineRules::SizesResult::Loaded) {
        clearSizes();
        return result;
    }
    m_flxGrid->showSizes(*m_rules.sizes());
    m_flxGridSotto->showSizes(*m_rules.sizes());
    return result;
}

void OrderLinesPanel::clearSizes()
{
    // The rules forget the sizes too, so sizeAvailable finds none afterwards.
    m_rules.forgetSizes();
    m_flxGrid->clearSizes();
    m_flxGridSotto->clearSizes();
}

bool OrderLinesPanel::sizeAvailable(int column) const
{
    const int row = currentRow();
    const auto &sizes = m_rules.sizes();
    // Only the current row is checked, whichever row the caller has in mind. With no sizes, no
    // current row or a column outside the size range, no size is available.
    if (!sizes || row < 0 || column < Col::FirstSize || column > Col::LastSize)
        return false;
    // Sizes loaded for another article are never used. The current article, trimmed and
    // upper-cased, must match the article the sizes came from.
    if (m_model->text(row, Col::Articolo).trimmed().toUpper() != m_rules.sizesArticle())
        return false;
    // The first size column reads entry 0 of the availability list.
    return sizes->available[column - Col::FirstSize];
}

bool OrderLinesPanel::takesQuantity(int column) const
{
    // A quantity left in a size the article no longer has can still be corrected.
    return sizeAvailable(column) || !m_model->text(currentRow(), column).isEmpty();
}

int OrderLinesPanel::currentRow() const
{
    return m_grid->currentIndex().row();
}

int OrderLinesPanel::nextAvailableColumn(int afterColumn) const
{
    // The search starts after afterColumn but never before the first size column. FirstSize - 1
    // therefore searches from the first size, and -1 means no later size is available.
    for (int column = std::max(afterColumn + 1, int(Col::FirstSize)); column <= Col::LastSize;
         ++column) {
        if (sizeAvailable(column))
            return column;
    }
    return -1;
}

void OrderLinesPanel::rowTotals(int row)
{
    // Out of range, including -1, the boxes show zero.
    if (row < 0 || row >= m_model->rowCount()) {
        m_txtQta->setText(QStringLiteral("0"));
        m_txtPrezzo->setText(QStringLiteral("0"));
        return;
    }
    const qint64 sum = m_rules.quantitySum(row);
    const QString article = m_model->text(row, Col::Articolo).trimmed();
    const double price = m_rules.price(article);
    m_txtQta->setText(QString::number(sum));
    m_txtPrezzo->setText(OrderFormat::unitPrice(price));
    setTotalsRow(row, sum, price);
    // Every time a priced line is shown with a price of 0, priceMissing is emitted again with the
    // article upper-cased.
    if (!article.isEmpty() && price == 0.0)
        emit priceMissing(article.toUpper());
}

void OrderLinesPanel::setTotalsRow(int row, qint64 quantity, double price)
{
    // Rows the totals grid does not have yet are skipped.
    if (row < 0 || row >= m_flxTotale->rowCount())
        return;
    // A line without a price shows nothing beside it.
    const bool shown = price != 0.0;
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem *item = m_flxTotale->item(row, column);
        // Items are made on first use and aligned right, like numbers.
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_flxTotale->setItem(row, column, item);
        }
        item->setText(!shown        ? QString()
                      : column == 0 ? QString::number(quantity)
                                    : OrderFormat::unitPrice(price));
    }
}

void OrderLinesPanel::refreshTotalsGrid()
{
    m_flxTotale->clearContents();
    m_flxTotale->setRowCount(m_model->rowCount());
    // Each upper-cased article is priced once, however many lines repeat it.
    QHash<QString, double> prices;
    // Only real lines get totals. Any further grid rows keep empty cells after clearContents.
    for (int row = 0; row < m_model->lineCount(); ++row) {
        const QString article = m_model->text(row, Col::Articolo).trimmed().toUpper();
        if (!prices.contains(article))
            prices.insert(article, m_rules.price(article));
        setTotalsRow(row, m_rules.quantitySum(row), prices.value(article));
    }
}

void OrderLinesPanel::confirmRow()
{
    // Return does nothing on a read-only order.
    if (!isEditable())
        return;
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.row();
    if (row < 0) {
        m_txtQta->setText(QStringLiteral("0"));
        m_txtPrezzo->setText(QStringLiteral("0"));
        return;
    }
    // No totals means the rules refused the line: the cursor stays and the totals keep their old
    // values.
    const std::optional<LineRules::Totals> totals = m_rules.confirm(row);
    if (!totals)
        return;
    m_txtQta->setText(QString::number(totals->quantity));
    m_txtPrezzo->setText(OrderFormat::unitPrice(totals->price));
    setTotalsRow(row, totals->quantity, totals->price);

    // Enter walks the line: article, colour, then the sizes the article has; after the
    // last of them the next line.
    const int column = current.column();
    int nextRow = row;
    int nextColumn = column + 1;
    // A quantity column moves to the next size the article is sold in. Any column after the last
    // size goes straight to the next line. Article and colour just step one column right.
    if (LinesGrid::isQuantityColumn(column) || column > Col::LastSize) {
        nextColumn = LinesGrid::isQuantityColumn(column) ? nextAvailableColumn(column) : -1;
        // For example, on the last available size the cursor moves to the next line's article
        // cell.
        if (nextColumn < 0) {
            nextRow = row + 1;
            nextColumn = Col::Articolo;
        }
    }
    // On the last row, Return does not move the cursor.
    if (nextRow < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(nextRow, nextColumn));
}

void OrderLinesPanel::openLookup(int row, int column)
{
    if (!isEditable() || row < 0)
        return;
    LookupRequest request;
    request.sizeTwips = lineLookupSize;
    if (column == Col::Articolo) {
        request.heading = QStringLiteral("  Articoli");
        request.headingEnglish = QStringLiteral("Products");
        // Returning false keeps the lookup open. Returning true accepts the choice.
        request.accept = [this, row](const LookupChoice &choice) {
            const QString code = choice.value.trimmed();
            // An article without sizes could take no quantity: the window stays open.
            if (m_rules.loadSizes(code) != LineRules::SizesResult::Loaded)
                return false;
            m_model->setText(row, Col::Articolo, code);
            m_model->setText(row, Col::DescArt, choice.description);
            // The row's quantities are fitted to the new article's sizes before its price is
            // looked up and stored in the model.
            m_rules.fitQuantities(row);
            const double price = m_rules.price(code);
            m_txtPrezzo->setText(OrderFormat::unitPrice(price));
            m_model->setPrice(row, price);
            m_txtDescArticolo->setText(choice.description);
            return true;
        };
    } else if (column == Col::Colore) {
        const QString article = m_model->text(row, Col::Articolo).trimmed().toUpper();
        // Colours are offered only for a line that already has an article.
        if (article.isEmpty())
            return;
        // The article is stored in the shared state and in the request, which ties the colour
        // choices to it.
        m_state.currentArticle = article;
        request.heading = QStringLiteral("   Colori");
        request.headingEnglish = QStringLiteral("Colors");
        request.article = article;
        request.accept = [this, row](const LookupChoice &choice) {
            m_model->setText(row, Col::Colore, choice.value.trimmed());
            m_model->setText(row, Col::DescCol, choice.description);
            m_txtDescColore->setText(choice.description);
            return true;
        };
    } else {
        // Columns other than article and colour have no lookup.
        return;
    }
    m_lookup.open(request);
    // Back on the cell the lookup was opened from.
    m_grid->setFocus();
    m_grid->placeCursor(row, column);
    showRow(row);
}

void OrderLinesPanel::deleteSelectedLines()
{
    if (!isEditable())
        return;
    QList<int> rows;
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected) {
        // The new-row line is never deleted, even when it is selected.
        if (!m_model->isNewRowLine(index.row()))
            rows << index.row();
    }
    if (rows.isEmpty())
        return;
    // The cursor will go to the first removed position.
    const int first = *std::ranges::min_element(rows);
    m_grid->selectionModel()->clearSelection();
    {
        // The cursor the removal moves is not the agent leaving a cell: no check runs on a
        // line that is going.
        const QScopedValueRollback guard(m_handling, true);
        // If the model refuses the removal, the totals and cursor are left untouched.
        if (!m_model->removeLines(rows))
            return;
    }
    refreshTotalsGrid();
    // Removing the last lines moves the cursor up. For example, removing rows 4 and 5 out of rows
    // 0 to 5 leaves 4 rows, so the target is 3. An empty model gives -1, and showRow then clears
    // the display.
    const int target = std::min(first, m_model->rowCount() - 1);
    m_grid->placeCursor(target, Col::Articolo);
    showRow(target);
}

void OrderLinesPanel::onCommandKey(int key)
{
    // Keys from the grid run their commands directly, without the commitTyping step the buttons
    // take.
    switch (key) {
    case Qt::Key_F1:
        focusNewRowLine();
        break;
    case Qt::Key_Return:
        confirmRow();
        break;
    case Qt::Key_F10: {
        const QModelIndex current = m_grid->currentIndex();
        openLookup(current.row(), current.column());
        break;
    }
    case Qt::Key_Delete:
        deleteSelectedLines();
        break;
    case Qt::Key_F2:
        cmdf2_Click();
        break;
    case Qt::Key_F4:
        cmdf4_Click();
        break;
    case Qt::Key_F5:
        cmdf5_Click();
        break;
    case Qt::Key_F6:
        cmdf6_Click();
        break;
    // The grid's own command code for keeping the current line's sizes as a run.
    case LinesGrid::keepSizeRunCommand:
        keepSizeRun();
        break;
    case Qt::Key_F9:
        cmdf9_Click();
        break;
    default:
        break;
    }
}

bool OrderLinesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // F1 in the label or totals grids goes back to typing lines.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        (watched == m_flxGrid || watched == m_flxGridSotto || watched == m_flxTotale)) {
        focusNewRowLine();
        // Returning true consumes the F1 key, so the filtered grid never sees it.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void OrderLinesPanel::cmdf2_Click()
{
    const int row = currentRow();
    // copyFromAbove reports which part it copied, or nothing if it did not copy.
    const auto step = m_rules.copyFromAbove(row, m_grid->displayedRows());
    if (!step)
        return;
    // After an article copy the cursor goes to the colour. Otherwise it goes to the sizes, and
    // showRow runs before nextAvailableColumn so the sizes of this row's article are loaded.
    m_grid->placeCursor(row, *step == LineRules::CopyStep::Article ? int(Col::Colore)
                                                                   : int(Col::FirstSize));
    showRow(row);
    if (*step != LineRules::CopyStep::Article) {
        if (const int first = nextAvailableColumn(Col::FirstSize - 1); first > 0)
            m_grid->placeCursor(row, first);
    }
}

void OrderLinesPanel::cmdf3_Click()
{
    // The message is shown, then the current line is selected as F5 does.
    m_messages.info(QStringLiteral("Selezionare la riga da cancellare e premere il tasto Del o "
                                   "Canc della tastiera"),
                    QStringLiteral("Please select the row to delete and press the CANC key or the "
                                   "DEL key on the keyboard"));
    cmdf5_Click();
}

void OrderLinesPanel::cmdf4_Click()
{
    // duplicate must have appended the copy as the last line, because the copy is taken to be at
    // lineCount() - 1.
    if (!m_rules.duplicate(currentRow(), m_grid->displayedRows()))
        return;
    const int copy = m_model->lineCount() - 1;
    // A copy with no stored price shows blank totals.
    setTotalsRow(copy, m_rules.quantitySum(copy), m_model->price(copy).value_or(0.0));
    m_grid->placeCursor(copy, m_grid->currentIndex().column());
    showRow(copy);
}

void OrderLinesPanel::cmdf5_Click()
{
    // Read-only orders, no current cell and the new-row line select nothing.
    if (!isEditable())
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || m_model->isNewRowLine(current.row()))
        return;
    // The grid's Del key then removes it with the other selected lines.
    m_grid->selectionModel()->select(current,
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void OrderLinesPanel::cmdf9_Click()
{
    const int row = currentRow();
    // repeatApplies decides whether F9 works on this row. The cursor then moves to the row above,
    // whose model is emitted.
    if (!m_rules.repeatApplies(row, m_grid->displayedRows()))
        return;
    const int above = row - 1;
    m_grid->placeCursor(above, m_grid->currentIndex().column());
    showRow(above);
    if (const auto model = m_rules.repeatModel(above))
        emit colourRepeatRequested(*model);
}

void OrderLinesPanel::cmdf6_Click()
{
    const int row = currentRow();
    // apply returns nothing when no run was applied. Otherwise it returns the sizes the article is
    // not sold in.
    const auto applied = m_sizeRuns.apply(row);
    if (!applied)
        return;
    m_grid->placeCursor(row, m_grid->currentIndex().column());
    showRow(row);
    rowTotals(row);
    // The note is shown after showRow, which hides it.
    if (!applied->skipped.isEmpty()) {
        const QString sizes = applied->skipped.join(QStringLiteral(", "));
        m_skippedSizes->setText(
            m_messages.choose(QStringLiteral("Taglie della serie non vendute per l'articolo: "),
                              QStringLiteral("Run sizes the article is not sold in: ")) +
            sizes);
        m_skippedSizes->show();
    }
}

void OrderLinesPanel::keepSizeRun()
{
    // A message confirms the run only if keep stored it.
    if (m_sizeRuns.keep(currentRow()))
        m_messages.info(QStringLiteral("Serie salvata."), QStringLiteral("Run saved."));
}

void OrderLinesPanel::cmdf10_Click()
{
    // F10 opens the lookup from the grid cell itself, so the button only explains how.
    m_messages.info(QStringLiteral("Premere il tasto destro del muose o il tasto funzione F10 "
                                   "della tastiera sulla casella di inserimento"),
                    QStringLiteral("Please press mouse right button or the F10 function key on "
                                   "the input box"));
}
