/*
 * Shows the order summary: a read-only grid with one row per working line, totals of quantity and
 * amount, a caption listing lines without a price, the notes box and the save and abandon buttons.
 * build fills the grid from WorkingLinesModel, rounding each line amount to cents and summing the
 * rounded amounts, then calls showSummary. showWaiting and showSummary swap the grid and totals
 * with the waiting caption. applyWidths sizes the columns as percentages of the grid's viewport
 * and places the total fields by hand under the quantity and amount columns; it runs after a
 * resize, a show and showSummary.
 */
#include "summarypanel.h"

#include "captiontable.h"
#include "flatbutton.h"
#include "mnemonics.h"
#include "orderformat.h"
#include "workinglinesmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace {

// Column widths in per cent of the grid's width.
constexpr std::array<int, 7> widthPercent = {10, 30, 10, 22, 8, 8, 10};
// These indexes point into widthPercent and into each row's cells; the quantity column and every
// column after it are right-aligned.
constexpr int quantityColumn = 4;
constexpr int priceColumn = 5;
constexpr int amountColumn = 6;

} // namespace

// The two total fields are children of m_totals, which has no layout, so only applyWidths gives
// them a position.
SummaryPanel::SummaryPanel(QWidget *parent)
    : QGroupBox(QStringLiteral(" Riepilogo "), parent)
    , m_grid(new QTableWidget(0, int(widthPercent.size()), this))
    , m_waiting(new QLabel(QStringLiteral("Attendere controllo dati in corso..."), this))
    , m_totals(new QWidget(this))
    , m_txtTotQta(new QLineEdit(m_totals))
    , m_txtTotPrezzo(new QLineEdit(m_totals))
    , m_lblSenzaPrezzo(new QLabel(this))
    , m_txtNote(new QPlainTextEdit(this))
    , m_cmdRegistra(new FlatButton(QStringLiteral("Registra"), this))
    , m_cmdAnnullaOrdine(new FlatButton(QStringLiteral("Annulla"), this))
{
    setObjectName(QStringLiteral("frmRegistra"));
    setProperty(tagProperty, QStringLiteral("450"));

    m_grid->setObjectName(QStringLiteral("flxRiepilogo"));
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no horizontal scroll bar the columns must fit the viewport. Keeping the vertical bar
    // always on keeps the viewport width the same however many rows there are.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fixed sections cannot be dragged by the user; only applyWidths sets their widths.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setAlternatingRowColors(true);

    m_waiting->setObjectName(QStringLiteral("lblAttendere"));
    m_waiting->setProperty(tagProperty, QStringLiteral("515"));
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->hide();

    m_txtTotQta->setObjectName(QStringLiteral("txtTotQta"));
    m_txtTotPrezzo->setObjectName(QStringLiteral("txtTotPrezzo"));
    // The totals are read-only and take no focus, so Tab passes over them.
    for (QLineEdit *total : {m_txtTotQta, m_txtTotPrezzo}) {
        total->setReadOnly(true);
        total->setFocusPolicy(Qt::NoFocus);
        total->setAlignment(Qt::AlignRight);
        QFont strong = total->font();
        strong.setBold(true);
        total->setFont(strong);
    }
    auto *totalLabel = new QLabel(QStringLiteral("Tot."), m_totals);
    totalLabel->setObjectName(QStringLiteral("lblTotale"));
    totalLabel->setProperty(tagProperty, QStringLiteral("452"));
    totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label stays at zero size until applyWidths finds it by the name lblTotale; renaming it
    // leaves it unplaced.
    totalLabel->setGeometry(0, 0, 0, 0);
    // m_totals gets its height from a total field, since no layout inside it would give it one.
    m_totals->setFixedHeight(m_txtTotQta->sizeHint().height());

    m_lblSenzaPrezzo->setObjectName(QStringLiteral("lblSenzaPrezzo"));
    m_lblSenzaPrezzo->setWordWrap(true);
    m_lblSenzaPrezzo->hide();

    m_txtNote->setObjectName(QStringLiteral("txtNote"));
    // Tab leaves the notes instead of typing a tab character.
    m_txtNote->setTabChangesFocus(true);
    m_txtNote->setFixedHeight(96);
    auto *notesLabel = new QLabel(QStringLiteral("Note"), this);
    notesLabel->setObjectName(QStringLiteral("lblNote"));
    notesLabel->setProperty(tagProperty, QStringLiteral("451"));

    m_cmdRegistra->setObjectName(QStringLiteral("cmdRegistra"));
    m_cmdRegistra->setProperty(tagProperty, QStringLiteral("453"));
    m_cmdAnnullaOrdine->setObjectName(QStringLiteral("cmdAnnullaOrdine"));
    m_cmdAnnullaOrdine->setProperty(tagProperty, QStringLiteral("454"));
    Mnemonics::assign(m_cmdRegistra, u'R', u'S');
    Mnemonics::assign(m_cmdAnnullaOrdine, u'A', u'C');
    connect(m_cmdRegistra, &FlatButton::clicked, this, &SummaryPanel::cmdRegistra_Click);
    connect(m_cmdAnnullaOrdine, &FlatButton::clicked, this, &SummaryPanel::cmdAnnullaOrdine_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdAnnullaOrdine);
    buttons->addWidget(m_cmdRegistra);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(m_waiting);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_totals);
    layout->addWidget(m_lblSenzaPrezzo);
    layout->addSpacing(8);
    layout->addWidget(notesLabel);
    layout->addWidget(m_txtNote);
    layout->addLayout(buttons);
}

void SummaryPanel::showWaiting()
{
    // Nothing of an earlier summary shows while this order is checked.
    m_grid->setRowCount(0);
    m_txtTotQta->clear();
    m_txtTotPrezzo->clear();
    m_lblSenzaPrezzo->hide();
    m_grid->hide();
    m_totals->hide();
    m_cmdRegistra->setEnabled(false);
    m_waiting->show();
}

void SummaryPanel::showSummary()
{
    m_waiting->hide();
    m_grid->show();
    m_totals->show();
    // The totals are placed under their columns once the grid has its width again.
    layout()->activate();
    applyWidths();
}

void SummaryPanel::build(const WorkingLinesModel &lines, bool english)
{
    using Col = WorkingLinesModel::Column;
    // clear removes the header labels as well as the items, which is why the labels are set again
    // on every build.
    m_grid->clear();
    m_grid->setHorizontalHeaderLabels(
        english ? QStringList{QStringLiteral("Product"), QStringLiteral("Description Prod."),
                              QStringLiteral("Color"), QStringLiteral("Description Color"),
                              QStringLiteral("Qta"), QStringLiteral("Price Uni."),
                              QStringLiteral("Price Tot")}
                : QStringList{QStringLiteral("Articolo"), QStringLiteral("Descrizione Articolo"),
                              QStringLiteral("Colore"), QStringLiteral("Descrizione Colore"),
                              QStringLiteral("Quantità"), QStringLiteral("Prezzo Uni."),
                              QStringLiteral("Prezzo Tot")});
    m_grid->setRowCount(lines.lineCount());

    qint64 totalQuantity = 0;
    double totalAmount = 0.0;
    QStringList withoutPrice;
    for (int row = 0; row < lines.lineCount(); ++row) {
        const QString quantityText = lines.text(row, Col::TotaleQta);
        // The quantity comes from the line's total-quantity text, and that same text is shown in
        // the quantity cell.
        const qint64 quantity = OrderFormat::quantity(quantityText);
        // A line with no price counts as price 0: it is still listed with an amount of 0 and an
        // empty unit price.
        const double price = lines.price(row).value_or(0.0);
        // The total adds the amounts as they are shown, each already at two decimals.
        const double amount = std::round(double(quantity) * price * 100.0) / 100.0;
        totalQuantity += quantity;
        totalAmount += amount;
        const QStringList cells = {lines.text(row, Col::Articolo),
                                   lines.text(row, Col::DescArt),
                                   lines.text(row, Col::Colore),
                                   lines.text(row, Col::DescCol),
                                   quantityText,
                                   lines.price(row) ? OrderFormat::unitPrice(price) : QString(),
                                   OrderFormat::amount(amount)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // Numbers line up on the right from the quantity column onward.
            if (column >= quantityColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, column, item);
        }
        // Lines flagged by lacksPrice get a coloured price cell and are listed by article and
        // colour in the caption.
        if (lines.lacksPrice(row)) {
            m_grid->item(row, priceColumn)->setBackground(WorkingLinesModel::lacksPriceColour());
            withoutPrice << lines.text(row, Col::Articolo) + u' ' + lines.text(row, Col::Colore);
        }
    }
    // The caption text is always built, but it is shown only when at least one line lacks a price;
    // it states the zero price such lines are sent at.
    m_lblSenzaPrezzo->setText((english
                                   ? QStringLiteral("No price in the price list, sent at %1: ")
                                   : QStringLiteral("Senza prezzo nel listino, trasmesse a %1: "))
                                  .arg(OrderFormat::unitPrice(0.0)) +
                              withoutPrice.join(QStringLiteral(", ")));
    m_lblSenzaPrezzo->setVisible(!withoutPrice.isEmpty());
    m_txtTotQta->setText(QString::number(totalQuantity));
    m_txtTotPrezzo->setText(OrderFormat::amount(totalAmount));
    // Ending with showSummary brings the grid back after showWaiting.
    showSummary();
}

QString SummaryPanel::notes() const
{
    return m_txtNote->toPlainText();
}

void SummaryPanel::setNotes(const QString &notes)
{
    m_txtNote->setPlainText(notes);
}

void SummaryPanel::setSaveEnabled(bool enabled)
{
    m_cmdRegistra->setEnabled(enabled);
}

void SummaryPanel::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    // The column widths depend on the viewport width, so they are recomputed after every resize.
    applyWidths();
}

void SummaryPanel::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    // The first show is when the viewport gets its real size.
    applyWidths();
}

void SummaryPanel::applyWidths()
{
    // Integer division truncates each width, and the percentages add up to 98, so some slack is
    // left. For example, a 500-pixel viewport gives 50, 150, 50, 110, 40, 40, 50, which is 490
    // pixels in all.
    const int width = m_grid->viewport()->width();
    int left = 0;
    std::array<int, widthPercent.size()> starts{};
    for (std::size_t column = 0; column < widthPercent.size(); ++column) {
        const int columnWidth = width * widthPercent[column] / 100;
        m_grid->setColumnWidth(int(column), columnWidth);
        starts[column] = left;
        left += columnWidth;
    }
    // The totals sit under their columns.
    const int offset = m_grid->x() - m_totals->x() + m_grid->frameWidth();
    const int height = m_totals->height();
    m_txtTotQta->setGeometry(offset + starts[quantityColumn], 0,
                             m_grid->columnWidth(quantityColumn), height);
    m_txtTotPrezzo->setGeometry(offset + starts[amountColumn], 0, m_grid->columnWidth(amountColumn),
                                height);
    // The "Tot." label is 84 pixels wide and ends 6 pixels before the quantity column.
    if (auto *label = m_totals->findChild<QLabel *>(QStringLiteral("lblTotale")))
        label->setGeometry(offset + starts[quantityColumn] - 90, 0, 84, height);
}
