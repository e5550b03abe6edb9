#include "orderlinespanel.h"

#include "captiontable.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "linesgrid.h"
#include "lookupopener.h"
#include "messages.h"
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

const QSize lineLookupSize(8025, 5355);
constexpr int rowHeight = 24;
constexpr int labelRowHeight = 26;
constexpr int recordSelectorWidth = 22;
constexpr int sizeColumnWidth = 30;

// Column widths of the line grid; the descriptions are shown in the boxes under it.
int columnWidth(int column)
{
    switch (column) {
    case Col::Articolo:
        return 118;
    case Col::Colore:
        return 76;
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

bool isHiddenColumn(int column)
{
    return column == Col::DescArt || column == Col::DescCol;
}

// Colour codes are six digits: a typed 12 is 000012; a code that is no number stays.
QString colourCode(const QString &typed)
{
    const QString code = typed.trimmed().toUpper();
    if (code.isEmpty() || code.size() >= 6)
        return code;
    for (const QChar c : code) {
        if (!c.isDigit())
            return code;
    }
    return code.rightJustified(6, u'0');
}

bool isConnectionError(const MessageText &text)
{
    // CaricaTaglie reports a database it could not read with this text alone; the article
    // is not to blame then and is kept.
    return text.italian == u"Errore connessione database ";
}

QLineEdit *displayBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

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

OrderLinesPanel::OrderLinesPanel(const DataFolder &folder, Globali &state, Messages &messages,
                                 LookupOpener &lookup, QWidget *parent)
    : QGroupBox(QStringLiteral(" Ordine "), parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lookup(lookup)
    , m_queries(folder.anagraficaPath(), state)
    , m_model(new WorkingLinesModel(folder.ordiniPath(), this))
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
{
    setObjectName(QStringLiteral("frmOrdineCorpo"));
    setProperty(tagProperty, QStringLiteral("500"));

    m_grid->setModel(m_model);
    m_grid->setSizeColumnCheck([this](int column) { return sizeAvailable(column); });
    connect(m_grid, &LinesGrid::cellEntered, this, &OrderLinesPanel::onCellEntered);
    connect(m_grid, &LinesGrid::commandKey, this, &OrderLinesPanel::onCommandKey);
    connect(m_grid, &LinesGrid::priceKeyRefused, this, [this] {
        m_messages.info(QStringLiteral("Non è possibile azzerare o Cancellare il prezzo! "
                                       "Selezionare l'intera riga e premere CANC."),
                        QStringLiteral("Can't delete the price field! Please select the whole "
                                       "row and press CANC key"));
    });
    connect(m_grid, &LinesGrid::lookupRequested, this, [this](const QModelIndex &index) {
        if (!isEditable() || index.column() > Col::Colore)
            return;
        m_grid->setFocus();
        m_grid->setCurrentIndex(index);
        const QModelIndex current = m_grid->currentIndex();
        if (current.row() == index.row() && current.column() == index.column())
            openLookup(index.row(), index.column());
    });
    connect(m_model, &WorkingLinesModel::databaseError, this, [this](const QString &message) {
        m_messages.warn(QStringLiteral("Errore database (tabella righe ordine): ") + message,
                        QStringLiteral("Database error (order lines table): ") + message);
    });
    // The totals grid has one row per grid row.
    const auto followRows = [this] {
        m_flxTotale->setRowCount(m_model->rowCount());
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, followRows);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, followRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_flxTotale->clearContents();
        m_flxTotale->setRowCount(m_model->rowCount());
    });

    m_flxTotale->setObjectName(QStringLiteral("flxTotale"));
    m_flxTotale->setHorizontalHeaderLabels({QStringLiteral("Tot"), QStringLiteral("Prezzo")});
    m_flxTotale->verticalHeader()->hide();
    m_flxTotale->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flxTotale->setSelectionMode(QAbstractItemView::NoSelection);
    m_flxTotale->setFocusPolicy(Qt::ClickFocus);
    m_flxTotale->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_flxTotale->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_flxTotale->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_flxTotale->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_flxTotale->horizontalHeader()->setFixedHeight(labelRowHeight);
    m_flxTotale->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_flxTotale->setColumnWidth(0, 52);
    m_flxTotale->setColumnWidth(1, 70);
    m_flxTotale->setFixedWidth(52 + 70 + 2 * m_flxTotale->frameWidth());
    // Scrolling either grid scrolls the other: a totals row stays beside its line.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged,
            m_flxTotale->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_flxTotale->verticalScrollBar(), &QScrollBar::valueChanged,
            m_grid->verticalScrollBar(), &QScrollBar::setValue);
    for (QWidget *labels :
         {static_cast<QWidget *>(m_flxGrid), static_cast<QWidget *>(m_flxGridSotto),
          static_cast<QWidget *>(m_flxTotale)})
        labels->installEventFilter(this);

    buildLayout();
    alignGrids();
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
    captionRow->addSpacing(recordSelectorWidth + m_grid->frameWidth() + columnWidth(Col::Articolo) +
                           columnWidth(Col::Colore));
    captionRow->addWidget(m_label26);
    m_label26->setFixedWidth(sizeColumnWidth * WorkingLinesModel::sizeCount);
    captionRow->addStretch(1);

    auto *grids = new QGridLayout;
    grids->setSpacing(0);
    grids->setHorizontalSpacing(8);
    grids->addLayout(captionRow, 0, 0);
    grids->addWidget(m_flxGrid, 1, 0);
    grids->addWidget(m_grid, 2, 0);
    grids->addWidget(m_flxGridSotto, 3, 0);
    grids->addWidget(m_flxTotale, 1, 1, 2, 1);
    grids->setRowStretch(2, 1);
    grids->setColumnStretch(2, 1);

    auto *current = new QHBoxLayout;
    current->setSpacing(8);
    current->addWidget(caption(QStringLiteral("Articolo"), 509, {}, this));
    current->addWidget(m_txtDescArticolo, 3);
    current->addSpacing(8);
    current->addWidget(caption(QStringLiteral("Colore"), 510, {}, this));
    current->addWidget(m_txtDescColore, 2);
    current->addSpacing(8);
    current->addWidget(caption(QStringLiteral("Qta"), 0, QStringLiteral("Qty"), this));
    current->addWidget(m_txtQta);
    current->addWidget(caption(QStringLiteral("Prezzo"), 0, QStringLiteral("Price"), this));
    current->addWidget(m_txtPrezzo);

    auto *commands = new QHBoxLayout;
    commands->setSpacing(6);
    const QList<std::tuple<const char *, QString, int, QString>> buttons = {
        {"cmdf2", QStringLiteral("F2 Copia Giù"), 501,
         QStringLiteral("Posizionarsi sotto la casella da copiare e premere F2")},
        {"cmdf4", QStringLiteral("F4 Duplica"), 502,
         QStringLiteral("Posizionarsi sulla riga da duplicare e premere F4")},
        {"cmdf5", QStringLiteral("F5 Seleziona"), 503, {}},
        {"cmdf9", QStringLiteral("F9 Colori"), 504, {}},
        {"cmdf10", QStringLiteral("F10 Zoom"), 505, {}},
        {"cmdf3", QStringLiteral("Canc Elimina"), 506, {}},
    };
    for (const auto &[name, text, tag, tip] : buttons) {
        auto *button = new FlatButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(tagProperty, QString::number(tag));
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        commands->addWidget(button);
        m_commands.insert(button->objectName(), button);
    }
    commands->addStretch(1);
    auto *reset = new FlatButton(QStringLiteral("Salva"), this);
    reset->setObjectName(QStringLiteral("cmdReset"));
    reset->setProperty(tagProperty, QStringLiteral("507"));
    reset->setToolTip(QStringLiteral("Salva una copia dell'ordine."));
    reset->setFocusPolicy(Qt::NoFocus);
    commands->addWidget(reset);
    m_commands.insert(reset->objectName(), reset);

    connect(m_commands.value(QStringLiteral("cmdf2")), &FlatButton::clicked, this,
            &OrderLinesPanel::cmdf2_Click);
    connect(m_commands.value(QStringLiteral("cmdf3")), &FlatButton::clicked, this,
            &OrderLinesPanel::cmdf3_Click);
    connect(m_commands.value(QStringLiteral("cmdf4")), &FlatButton::clicked, this,
            &OrderLinesPanel::cmdf4_Click);
    connect(m_commands.value(QStringLiteral("cmdf5")), &FlatButton::clicked, this,
            &OrderLinesPanel::cmdf5_Click);
    connect(m_commands.value(QStringLiteral("cmdf9")), &FlatButton::clicked, this,
            &OrderLinesPanel::cmdf9_Click);
    connect(m_commands.value(QStringLiteral("cmdf10")), &FlatButton::clicked, this,
            &OrderLinesPanel::cmdf10_Click);
    connect(reset, &FlatButton::clicked, this, &OrderLinesPanel::saveCopyRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(customerRow);
    layout->addLayout(grids, 1);
    layout->addLayout(current);
    layout->addLayout(commands);
}

void OrderLinesPanel::alignGrids()
{
    m_grid->verticalHeader()->setFixedWidth(recordSelectorWidth);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QList<int> widths;
    QList<bool> hidden;
    int total = 0;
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
    m_grid->setFixedWidth(recordSelectorWidth + total + scrollBar + 2 * frame);
    for (SizeHeader *labels : {m_flxGrid, m_flxGridSotto}) {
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
    m_flxTotale->setHorizontalHeaderLabels({QStringLiteral("Tot"), m_state.english()
                                                                       ? QStringLiteral("Price")
                                                                       : QStringLiteral("Prezzo")});
}

bool OrderLinesPanel::isEditable() const
{
    return m_model->isEditable();
}

void OrderLinesPanel::openEditable(bool emptyFirst)
{
    if (emptyFirst) {
        if (auto cleared = OrderStore(m_folder.ordiniPath()).clearWorkingTable(); !cleared)
            showMessage(cleared.error().text);
    }
    applyLanguage();
    m_model->showWorkingTable(true);
    refreshTotalsGrid();
    m_grid->setEnabled(true);
    m_grid->setFocus();
    m_grid->placeCursor(0, Col::Articolo);
    showRow(0);
}

bool OrderLinesPanel::openViewOnly(const QString &orderNumber)
{
    applyLanguage();
    m_model->showStoredOrder(orderNumber);
    if (m_model->lineCount() == 0) {
        m_messages.info(QStringLiteral("Ordine vuoto"), QStringLiteral("Ordine vuoto"));
        return false;
    }
    refreshTotalsGrid();
    m_grid->setFocus();
    m_grid->placeCursor(0, Col::Articolo);
    showRow(0);
    return true;
}

void OrderLinesPanel::reload()
{
    const int row = m_grid->currentIndex().row();
    const int column = std::max(0, m_grid->currentIndex().column());
    m_model->refresh();
    refreshTotalsGrid();
    const int target = std::clamp(row, 0, std::max(0, m_model->rowCount() - 1));
    m_grid->placeCursor(target, column);
    showRow(target);
}

void OrderLinesPanel::setCustomerName(const QString &name)
{
    m_text1->setText(name);
}

void OrderLinesPanel::setLineCommandsVisible(bool visible)
{
    for (FlatButton *button : std::as_const(m_commands))
        button->setVisible(visible);
}

void OrderLinesPanel::focusNewRowLine()
{
    m_grid->setFocus();
    const int last = m_model->rowCount() - 1;
    if (last >= 0)
        m_grid->setCurrentIndex(m_model->index(last, Col::Articolo));
}

void OrderLinesPanel::makeLineCurrent(int line, int column)
{
    if (line < 0 || line >= m_model->rowCount())
        return;
    m_grid->setFocus();
    m_grid->placeCursor(line, column);
    showRow(line);
}

qint64 OrderLinesPanel::quantitySum(int row) const
{
    qint64 sum = 0;
    for (int column = Col::FirstSize; column <= Col::LastSize; ++column)
        sum += OrderFormat::quantity(m_model->text(row, column));
    return sum;
}

bool OrderLinesPanel::isBlankLine(int row) const
{
    if (row < 0 || row >= m_model->lineCount())
        return false;
    for (int column = Col::Articolo; column <= Col::LastSize; ++column) {
        if (!m_model->text(row, column).trimmed().isEmpty())
            return false;
    }
    return true;
}

void OrderLinesPanel::onCellEntered(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_handling)
        return;
    const QScopedValueRollback guard(m_handling, true);
    int row = current.row();
    int column = current.column();
    const bool editable = isEditable();
    const bool hadPrevious = previous.isValid() && previous.row() < m_model->rowCount();
    const bool sameRow = hadPrevious && previous.row() == row;

    if (editable && hadPrevious) {
        const int left = previous.row();
        // The checks run whichever way the cell is left, so no line keeps an article or a
        // colour nobody looked at.
        if (previous.column() == Col::Articolo) {
            checkArticleLeft(left);
        } else if (previous.column() == Col::Colore && !checkColourLeft(left)) {
            row = left;
            column = Col::Colore;
        }
        // A line left with nothing typed in it is not kept, like a new-row line never used.
        if (row != left && isBlankLine(left)) {
            m_model->removeLines({left});
            if (row > left)
                --row;
        }
    }

    if (row < 0 || row >= m_model->rowCount()) {
        m_txtQta->setText(QStringLiteral("0"));
        m_txtPrezzo->setText(QStringLiteral("0"));
        return;
    }

    const QString article = m_model->text(row, Col::Articolo).trimmed();
    if (!article.isEmpty() && !m_model->text(row, Col::Colore).trimmed().isEmpty()) {
        if (loadSizes(row) == SizesResult::NoSizes) {
            if (editable) {
                m_model->setText(row, Col::Articolo, QString());
                m_model->setText(row, Col::DescArt, QString());
            }
            m_grid->placeCursor(row, Col::Articolo);
            showRow(row);
            return;
        }
    } else {
        clearSizes();
    }

    if (column == Col::FirstSize && !article.isEmpty()) {
        if (const int first = nextAvailableColumn(Col::FirstSize - 1); first > 0)
            column = first;
    }
    if ((m_model->isNewRowLine(row) || sameRow) &&
        m_model->text(row, Col::Articolo).trimmed().isEmpty())
        column = Col::Articolo;
    if (row != current.row() || column != current.column())
        m_grid->placeCursor(row, column);

    m_txtDescArticolo->setText(m_model->text(row, Col::DescArt));
    m_txtDescColore->setText(m_model->text(row, Col::DescCol));
    rowTotals(row);
}

void OrderLinesPanel::showRow(int row)
{
    // What the panel shows of the current line: descriptions, sizes and totals.
    if (row < 0 || row >= m_model->rowCount()) {
        m_txtDescArticolo->clear();
        m_txtDescColore->clear();
        clearSizes();
        rowTotals(-1);
        return;
    }
    m_txtDescArticolo->setText(m_model->text(row, Col::DescArt));
    m_txtDescColore->setText(m_model->text(row, Col::DescCol));
    if (!m_model->text(row, Col::Articolo).trimmed().isEmpty() &&
        !m_model->text(row, Col::Colore).trimmed().isEmpty())
        loadSizes(row);
    else
        clearSizes();
    rowTotals(row);
}

void OrderLinesPanel::checkArticleLeft(int row)
{
    const QString typed = m_model->text(row, Col::Articolo);
    if (typed.isEmpty())
        return;
    const QString code = typed.trimmed().toUpper();
    if (code != typed)
        m_model->setText(row, Col::Articolo, code);

    const auto description = m_queries.DescrizioneCodice(code, QStringLiteral("articolo"));
    if (!description) {
        showMessage(description.error());
        return;
    }
    if (description->found) {
        m_model->setText(row, Col::DescArt, description->text);
        const double price = lookupPrice(code);
        m_txtPrezzo->setText(OrderFormat::unitPrice(price));
        m_model->setPrice(row, price);
        return;
    }
    m_messages.info(QStringLiteral("Articolo  ") + code +
                        QStringLiteral(" non corretto! Ricercare articolo e colore da F10"),
                    QStringLiteral("Product  ") + code +
                        QStringLiteral(" not matching! Please look for the product by using F10 "
                                       "function"));
    for (const int column : {Col::Articolo, Col::Colore, Col::DescArt, Col::DescCol})
        m_model->setText(row, column, QString());
}

bool OrderLinesPanel::checkColourLeft(int row)
{
    const QString typed = m_model->text(row, Col::Colore);
    const QString article = m_model->text(row, Col::Articolo).trimmed().toUpper();
    if (typed.isEmpty() || article.isEmpty())
        return true;
    const QString code = colourCode(typed);
    if (code != typed)
        m_model->setText(row, Col::Colore, code);

    const auto description =
        m_queries.DescrizioneCodice(article + u',' + code, QStringLiteral("colore"));
    if (!description) {
        showMessage(description.error());
        return true;
    }
    if (!description->found) {
        // No message: the cursor stays on the colour until it is one of the article's.
        m_model->setText(row, Col::DescCol, QString());
        return false;
    }
    m_model->setText(row, Col::DescCol, description->text);
    return true;
}

OrderLinesPanel::SizesResult OrderLinesPanel::loadSizes(int row)
{
    const QString article = m_model->text(row, Col::Articolo).trimmed().toUpper();
    if (m_sizes && m_sizesArticle == article) {
        m_flxGrid->showSizes(*m_sizes);
        m_flxGridSotto->showSizes(*m_sizes);
    } else {
        auto sizes = m_queries.CaricaTaglie(article);
        if (!sizes) {
            showMessage(sizes.error());
            clearSizes();
            return isConnectionError(sizes.error()) ? SizesResult::Failed : SizesResult::NoSizes;
        }
        m_sizes = *sizes;
        m_sizesArticle = article;
        m_flxGrid->showSizes(*m_sizes);
        m_flxGridSotto->showSizes(*m_sizes);
    }
    // A quantity in a size the article does not have is not kept.
    if (isEditable()) {
        for (int size = 0; size < ArticleSizes::count; ++size) {
            const int column = Col::FirstSize + size;
            if (!m_sizes->available[size] && !m_model->text(row, column).isEmpty())
                m_model->setText(row, column, QString());
        }
    }
    return SizesResult::Loaded;
}

void OrderLinesPanel::clearSizes()
{
    m_sizes.reset();
    m_sizesArticle.clear();
    m_flxGrid->clearSizes();
    m_flxGridSotto->clearSizes();
}

bool OrderLinesPanel::sizeAvailable(int column) const
{
    const int row = m_grid->currentIndex().row();
    if (!m_sizes || row < 0 || column < Col::FirstSize || column > Col::LastSize)
        return false;
    if (m_model->text(row, Col::Articolo).trimmed().toUpper() != m_sizesArticle)
        return false;
    return m_sizes->available[column - Col::FirstSize];
}

int OrderLinesPanel::nextAvailableColumn(int afterColumn) const
{
    for (int column = std::max(afterColumn + 1, int(Col::FirstSize)); column <= Col::LastSize;
         ++column) {
        if (sizeAvailable(column))
            return column;
    }
    return -1;
}

double OrderLinesPanel::lookupPrice(const QString &article)
{
    if (article.trimmed().isEmpty())
        return 0.0;
    const PriceLookup price = m_queries.LeggiPrezzo(m_state.enterprise, article.trimmed(),
                                                    m_state.priceList, m_state.season, 1.0);
    if (price.error)
        showMessage(*price.error);
    return price.price;
}

void OrderLinesPanel::rowTotals(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_txtQta->setText(QStringLiteral("0"));
        m_txtPrezzo->setText(QStringLiteral("0"));
        return;
    }
    const qint64 sum = quantitySum(row);
    const double price = lookupPrice(m_model->text(row, Col::Articolo));
    m_txtQta->setText(QString::number(sum));
    m_txtPrezzo->setText(OrderFormat::unitPrice(price));
    setTotalsRow(row, sum, price);
}

void OrderLinesPanel::setTotalsRow(int row, qint64 quantity, double price)
{
    if (row < 0 || row >= m_flxTotale->rowCount())
        return;
    // A line without a price shows nothing beside it.
    const bool shown = price != 0.0;
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem *item = m_flxTotale->item(row, column);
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
    QHash<QString, double> prices;
    for (int row = 0; row < m_model->lineCount(); ++row) {
        const QString article = m_model->text(row, Col::Articolo).trimmed().toUpper();
        if (!prices.contains(article))
            prices.insert(article, lookupPrice(article));
        setTotalsRow(row, quantitySum(row), prices.value(article));
    }
}

void OrderLinesPanel::confirmRow()
{
    if (!isEditable())
        return;
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.row();
    if (row < 0) {
        m_txtQta->setText(QStringLiteral("0"));
        m_txtPrezzo->setText(QStringLiteral("0"));
        return;
    }
    const QString article = m_model->text(row, Col::Articolo).trimmed();
    if (article.isEmpty())
        return;
    const qint64 sum = quantitySum(row);
    const double price = lookupPrice(article);
    m_txtQta->setText(QString::number(sum));
    m_txtPrezzo->setText(OrderFormat::unitPrice(price));
    m_model->setPrice(row, price);
    m_model->setText(row, Col::TotaleQta, QString::number(sum));
    setTotalsRow(row, sum, price);

    // Enter walks the line: article, colour, then the sizes the article has; after the
    // last of them the next line.
    const int column = current.column();
    int nextRow = row;
    int nextColumn = column + 1;
    if (LinesGrid::isQuantityColumn(column) || column > Col::LastSize) {
        nextColumn = LinesGrid::isQuantityColumn(column) ? nextAvailableColumn(column) : -1;
        if (nextColumn < 0) {
            nextRow = row + 1;
            nextColumn = Col::Articolo;
        }
    }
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
        request.accept = [this, row](const LookupChoice &choice) {
            const QString code = choice.value.trimmed();
            // An article without sizes could take no quantity: the window stays open.
            auto sizes = m_queries.CaricaTaglie(code);
            if (!sizes) {
                showMessage(sizes.error());
                return false;
            }
            m_model->setText(row, Col::Articolo, code);
            m_model->setText(row, Col::DescArt, choice.description);
            const double price = lookupPrice(code);
            m_txtPrezzo->setText(OrderFormat::unitPrice(price));
            m_model->setPrice(row, price);
            m_txtDescArticolo->setText(choice.description);
            return true;
        };
    } else if (column == Col::Colore) {
        const QString article = m_model->text(row, Col::Articolo).trimmed().toUpper();
        if (article.isEmpty())
            return;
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
        if (!m_model->isNewRowLine(index.row()))
            rows << index.row();
    }
    if (rows.isEmpty())
        return;
    const int first = *std::ranges::min_element(rows);
    m_grid->selectionModel()->clearSelection();
    if (!m_model->removeLines(rows))
        return;
    refreshTotalsGrid();
    const int target = std::min(first, m_model->rowCount() - 1);
    m_grid->placeCursor(target, Col::Articolo);
    showRow(target);
}

void OrderLinesPanel::onCommandKey(int key)
{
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
    case Qt::Key_F9:
        cmdf9_Click();
        break;
    default:
        break;
    }
}

void OrderLinesPanel::showMessage(const MessageText &text)
{
    m_messages.info(text.italian, text.english);
}

bool OrderLinesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // F1 in the label or totals grids goes back to typing lines.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        (watched == m_flxGrid || watched == m_flxGridSotto || watched == m_flxTotale)) {
        focusNewRowLine();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

bool OrderLinesPanel::commandApplies() const
{
    // The line commands work on the last lines of an editable order, never on the first
    // displayed row.
    return isEditable() && m_grid->displayedRows() > 1 && m_grid->currentIndex().row() > 0;
}

void OrderLinesPanel::cmdf2_Click()
{
    if (!commandApplies())
        return;
    const int row = m_grid->currentIndex().row();
    enum class Step { Article, Colour, Quantities };
    const Step step = m_model->text(row, Col::Articolo).trimmed().isEmpty() ? Step::Article
                      : m_model->text(row, Col::Colore).trimmed().isEmpty() ? Step::Colour
                                                                            : Step::Quantities;
    if (row < m_grid->displayedRows() - 2) {
        m_messages.info(QStringLiteral("Funzione valida solo per l'ultima riga!"),
                        QStringLiteral("The requested function is available for the last row "
                                       "only!"));
        return;
    }
    const OrderLine above = m_model->line(row - 1);
    if (above.article.trimmed().isEmpty() || above.colour.trimmed().isEmpty() || !above.unitPrice) {
        m_messages.info(QStringLiteral("Dati riga di riferimento non completi!"),
                        QStringLiteral("Reference row data not complete!"));
        return;
    }
    // One step per press: the article, then the colour, then the quantities of the line
    // above.
    switch (step) {
    case Step::Article:
        m_model->setText(row, Col::Articolo, above.article);
        m_model->setText(row, Col::DescArt, above.articleDescription);
        m_model->setPrice(row, *above.unitPrice);
        m_model->setText(row, Col::Colore, QString());
        m_grid->placeCursor(row, Col::Colore);
        break;
    case Step::Colour:
        m_model->setText(row, Col::Colore, above.colour);
        m_model->setText(row, Col::DescCol, above.colourDescription);
        m_grid->placeCursor(row, Col::FirstSize);
        break;
    case Step::Quantities:
        m_model->setText(row, Col::TotaleQta, QString::number(OrderFormat::quantity(above.total)));
        for (int size = 0; size < WorkingLinesModel::sizeCount; ++size)
            m_model->setText(row, Col::FirstSize + size, above.sizes[size]);
        m_grid->placeCursor(row, Col::FirstSize);
        break;
    }
    showRow(row);
    if (step != Step::Article) {
        if (const int first = nextAvailableColumn(Col::FirstSize - 1); first > 0)
            m_grid->placeCursor(row, first);
    }
}

void OrderLinesPanel::cmdf3_Click()
{
    m_messages.info(QStringLiteral("Selezionare la riga da cancellare e premere il tasto Del o "
                                   "Canc della tastiera"),
                    QStringLiteral("Please select the row to delete and press the CANC key or the "
                                   "DEL key on the keyboard"));
    cmdf5_Click();
}

void OrderLinesPanel::cmdf4_Click()
{
    if (!commandApplies())
        return;
    const int row = m_grid->currentIndex().row();
    if (row < m_grid->displayedRows() - 2) {
        m_messages.infoText(QStringLiteral("Funzione valida solo per l'ultima riga inserita !"));
        return;
    }
    OrderLine line = m_model->line(row);
    if (line.article.trimmed().isEmpty() || line.colour.trimmed().isEmpty() || !line.unitPrice) {
        m_messages.info(QStringLiteral("Dati riga di riferimento non completi!"),
                        QStringLiteral("Row reference data are not complete!"));
        return;
    }
    line.price = line.unitPrice;
    if (!m_model->appendLine(line))
        return;
    const int copy = m_model->lineCount() - 1;
    setTotalsRow(copy, quantitySum(copy), *line.unitPrice);
    m_grid->placeCursor(copy, m_grid->currentIndex().column());
    showRow(copy);
}

void OrderLinesPanel::cmdf5_Click()
{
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
    if (!commandApplies())
        return;
    const int row = m_grid->currentIndex().row();
    if (!m_model->isNewRowLine(row)) {
        m_messages.infoText(QStringLiteral("Funzione valida solo per l'ultima riga!"));
        return;
    }
    const int model = row - 1;
    m_grid->placeCursor(model, m_grid->currentIndex().column());
    showRow(model);
    const OrderLine line = m_model->line(model);
    if (line.article.trimmed().isEmpty() || line.colour.trimmed().isEmpty() || !line.unitPrice) {
        m_messages.info(QStringLiteral("Dati riga di riferimento non completi!"),
                        QStringLiteral("Attention: reference row data is not complete!"));
        return;
    }
    emit colourRepeatRequested(model);
}

void OrderLinesPanel::cmdf10_Click()
{
    m_messages.info(QStringLiteral("Premere il tasto destro del muose o il tasto funzione F10 "
                                   "della tastiera sulla casella di inserimento"),
                    QStringLiteral("Please press mouse right button or the F10 function key on "
                                   "the input box"));
}
