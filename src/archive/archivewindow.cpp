#include "archivewindow.h"

#include "archivemodel.h"
#include "captiontable.h"
#include "clock.h"
#include "datafolder.h"
#include "duplicatepanel.h"
#include "flatbutton.h"
#include "globali.h"
#include "layoutminimum.h"
#include "messages.h"
#include "mnemonics.h"
#include "ordernumbering.h"
#include "settingsstore.h"
#include "statisticsface.h"
#include "storeddate.h"
#include "transmissionhistory.h"
#include "transmissionrecordtext.h"
#include "transmissionsdialog.h"
#include "windowplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace {

FlatButton *button(const QString &italian, const char *name, const char *tag, QWidget *parent)
{
    auto *flat = named(new FlatButton(italian, parent), name);
    flat->setProperty(tagProperty, QString::fromLatin1(tag));
    flat->setAutoDefault(false);
    return flat;
}

// A small swatch of a state's colour beside its box, so the boxes explain the list. Drawn
// for 100, 125, 150 and 200 %, so its border stays one sharp pixel at every common scale.
QIcon swatch(const QColor &color)
{
    QIcon icon;
    for (const int side : {14, 18, 21, 28}) {
        QPixmap pixmap(side, side);
        pixmap.fill(QColor(0x9a, 0xa6, 0xb2));
        QPainter(&pixmap).fillRect(1, 1, side - 2, side - 2, color);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The highlighted row marks the selected order; a focus frame around one of its cells would
// only suggest that a single cell was chosen.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// Shows a waiting line, painted at once, for as long as it lives.
class WaitingLine final {
public:
    explicit WaitingLine(QLabel *line)
        : m_line(line)
    {
        if (m_line->parentWidget()->isVisible()) {
            m_line->show();
            m_line->repaint();
        }
    }
    ~WaitingLine() { m_line->hide(); }
    WaitingLine(const WaitingLine &) = delete;
    WaitingLine &operator=(const WaitingLine &) = delete;

private:
    QLabel *m_line;
};

} // namespace

ArchiveWindow::ArchiveWindow(const DataFolder &folder, Globali &state, Messages &messages,
                             const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ordiniPath(folder.ordiniPath())
    , m_store(m_ordiniPath)
    , m_stateChanges(m_ordiniPath)
    , m_state(state)
    , m_messages(messages)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("frmVisualizzaOrd"));
    setWindowTitle(QStringLiteral("Lorvane"));
    setAttribute(Qt::WA_StyledBackground);
    buildUi(folder);
    // The statistics report needs more width than the list: the window grows to show it.
    LayoutMinimum::follow(this, QSize(820, 560));
    WindowPlacement::setPreferredSize(this, {980, 660});

    m_state.openedFromArchive = false;
    setOrderButtonsEnabled(false);
    showListFace();
}

void ArchiveWindow::buildUi(const DataFolder &folder)
{
    m_heading = named(new QLabel(QStringLiteral("-  Ordini"), this), "lblTitolo");
    m_heading->setProperty(tagProperty, QStringLiteral("700"));

    m_model = new ArchiveModel(this);
    m_model->setEnglish(m_state.english());
    m_flxOrdini = named(new QTableView(this), "flxOrdini");
    m_flxOrdini->setModel(m_model);
    m_flxOrdini->setItemDelegate(new RowDelegate(m_flxOrdini));
    // The highlighted row is painted by the model in the archive's own colour; the view's
    // selection would paint over it.
    m_flxOrdini->setSelectionMode(QAbstractItemView::NoSelection);
    m_flxOrdini->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flxOrdini->setWordWrap(false);
    m_flxOrdini->setTabKeyNavigation(false);
    m_flxOrdini->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_flxOrdini->verticalHeader()->hide();
    // Rows of one fixed height keep a list of any length as quick as a short one.
    m_flxOrdini->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_flxOrdini->verticalHeader()->setDefaultSectionSize(m_flxOrdini->fontMetrics().height() + 10);
    m_flxOrdini->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_flxOrdini->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_flxOrdini->horizontalHeader()->setHighlightSections(false);
    QSizePolicy retained = m_flxOrdini->sizePolicy();
    retained.setRetainSizeWhenHidden(true);
    m_flxOrdini->setSizePolicy(retained);
    m_flxOrdini->viewport()->installEventFilter(this);
    connect(m_flxOrdini->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    flxOrdini_Click(current.row());
            });
    connect(m_flxOrdini, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        flxOrdini_Click(index.row());
        cmdDettagli_Click();
    });

    m_duplicate = new DuplicatePanel(this);
    connect(m_duplicate, &DuplicatePanel::startRequested, this,
            &ArchiveWindow::cmdAvviaDuplica_Click);
    connect(m_duplicate, &DuplicatePanel::closeRequested, this,
            &ArchiveWindow::cmdEsciDuplicaOrdine_Click);

    m_statistics = new StatisticsFace(folder, m_state, m_messages, m_clock, this);
    connect(m_statistics, &StatisticsFace::previewShown, this,
            &ArchiveWindow::showStatisticsButtons);

    auto *content = new QVBoxLayout;
    content->setSpacing(12);
    m_options = buildOptions();
    content->addWidget(m_options);
    content->addWidget(m_flxOrdini, 1);
    m_lblInviato = named(new QLabel(this), "lblInviato");
    content->addWidget(m_lblInviato);
    // Lines shown while the list or an order's details are being read: reading a large
    // archive takes a moment.
    m_lblAttesaLista =
        named(new QLabel(QStringLiteral("Attendere...  recupero dati in corso."), this),
              "lblAttesaLista", 756);
    m_lblAttesaDettagli =
        named(new QLabel(QStringLiteral("Attendere prego: recupero dati in corso......"), this),
              "lblAttesaDettagli", 764);
    for (QLabel *waiting : {m_lblAttesaLista, m_lblAttesaDettagli}) {
        waiting->setProperty("hint", true);
        waiting->hide();
        content->addWidget(waiting);
    }
    content->addWidget(m_duplicate);
    content->addWidget(m_statistics, 1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(16, 14, 16, 16);
    body->setSpacing(14);
    body->addLayout(content, 1);
    m_commandColumn = buildButtons();
    body->addWidget(m_commandColumn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_heading);
    layout->addLayout(body, 1);
}

QWidget *ArchiveWindow::buildOptions()
{
    auto *options = new QFrame(this);
    options->setObjectName(QStringLiteral("frmOpzioni"));
    auto *lblOpzioni = named(new QLabel(QStringLiteral("Opzioni"), options), "lblOpzioni");
    lblOpzioni->setProperty(tagProperty, QStringLiteral("750"));
    auto *lblMostra = named(new QLabel(QStringLiteral("Mostra"), options), "lblMostra");
    lblMostra->setProperty(tagProperty, QStringLiteral("751"));

    struct Box {
        int index;
        const char *italian;
        const char *tag;
        OrderState state;
    };
    // On screen the boxes stand as "Da inviare", "Inviati", "Sospesi": indexes 2, 1, 0.
    const Box boxes[] = {{2, "Da inviare", "749", OrderState::ToSend},
                         {1, "Inviati", "748", OrderState::Sent},
                         {0, "Sospesi", "747", OrderState::Suspended}};

    auto *row = new QHBoxLayout(options);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(14);
    row->addWidget(lblOpzioni);
    row->addSpacing(6);
    row->addWidget(lblMostra);
    for (const Box &box : boxes) {
        auto *check = new QCheckBox(QString::fromUtf8(box.italian), options);
        check->setObjectName(QStringLiteral("chkTipoVisualizza_%1").arg(box.index));
        check->setProperty(tagProperty, QString::fromLatin1(box.tag));
        check->setIcon(swatch(ArchiveModel::stateColor(box.state)));
        check->setChecked(true);
        m_chkTipoVisualizza[static_cast<std::size_t>(box.index)] = check;
        row->addWidget(check);
    }
    row->addStretch(1);
    m_cmdMostra = button(QStringLiteral("Mostra"), "cmdMostra", "746", options);
    m_cmdMostra->setProperty("primary", true);
    m_cmdMostra->setMinimumWidth(100);
    connect(m_cmdMostra, &FlatButton::clicked, this, &ArchiveWindow::cmdMostra_Click);
    row->addWidget(m_cmdMostra);
    return options;
}

QWidget *ArchiveWindow::buildButtons()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("frmComandi"));
    m_cmdCancella = button(QStringLiteral("Cancella"), "cmdCancella", "753", column);
    m_cmdSospendi = button(QStringLiteral("Sospendi"), "cmdSospendi", "754", column);
    m_cmdInvia = button(QStringLiteral("Invia"), "cmdInvia", "755", column);
    m_cmdDettagli = button(QStringLiteral("Dettagli"), "cmdDettagli", "727", column);
    m_cmdDuplicaOrdine = button(QStringLiteral("Duplica"), "cmdDuplicaOrdine", "731", column);
    m_cmdStat_Cli = button(QStringLiteral("Clienti"), "cmdStat_Cli", "728", column);
    m_cmdStat_Art = button(QStringLiteral("Articoli"), "cmdStat_Art", "729", column);
    m_cmdStat_Stampa = button(QStringLiteral("Stampa"), "cmdStat_Stampa", "730", column);
    m_cmdEsci = button(QStringLiteral("Esci"), "cmdEsci", "726", column);
    m_cmdTrasmissioni =
        named(new FlatButton(QStringLiteral("Trasmissioni"), column), "cmdTrasmissioni");
    m_cmdTrasmissioni->setProperty(englishTextProperty, QStringLiteral("Transmissions"));
    m_cmdTrasmissioni->setAutoDefault(false);
    connect(m_cmdTrasmissioni, &FlatButton::clicked, this, &ArchiveWindow::cmdTrasmissioni_Click);
    m_FlatButton1 = button(QStringLiteral("Esci"), "FlatButton1", "", column);
    m_FlatButton1->setProperty(englishTextProperty, QStringLiteral("Esc"));
    // Alt letters, in Italian and in English.
    const QList<std::tuple<FlatButton *, char, char>> letters = {
        {m_cmdMostra, 'M', 'W'},   {m_cmdCancella, 'C', 'D'},     {m_cmdSospendi, 'O', 'U'},
        {m_cmdInvia, 'I', 'N'},    {m_cmdDettagli, 'D', 'T'},     {m_cmdDuplicaOrdine, 'U', 'L'},
        {m_cmdStat_Cli, 'L', 'C'}, {m_cmdStat_Art, 'A', 'P'},     {m_cmdStat_Stampa, 'P', 'R'},
        {m_cmdEsci, 'E', 'E'},     {m_cmdTrasmissioni, 'T', 'A'},
    };
    for (const auto &[flat, italian, english] : letters)
        Mnemonics::assign(flat, QLatin1Char(italian), QLatin1Char(english));

    connect(m_cmdCancella, &FlatButton::clicked, this, &ArchiveWindow::cmdCancella_Click);
    connect(m_cmdSospendi, &FlatButton::clicked, this, &ArchiveWindow::cmdSospendi_Click);
    connect(m_cmdInvia, &FlatButton::clicked, this, &ArchiveWindow::cmdInvia_Click);
    connect(m_cmdDettagli, &FlatButton::clicked, this, &ArchiveWindow::cmdDettagli_Click);
    connect(m_cmdDuplicaOrdine, &FlatButton::clicked, this, &ArchiveWindow::cmdDuplicaOrdine_Click);
    connect(m_cmdEsci, &FlatButton::clicked, this, &ArchiveWindow::cmdEsci_Click);
    connect(m_cmdStat_Art, &FlatButton::clicked, m_statistics, &StatisticsFace::cmdStat_Art_Click);
    connect(m_cmdStat_Cli, &FlatButton::clicked, m_statistics, &StatisticsFace::cmdStat_Cli_Click);
    connect(m_cmdStat_Stampa, &FlatButton::clicked, m_statistics,
            &StatisticsFace::cmdStat_Stampa_Click);
    connect(m_FlatButton1, &FlatButton::clicked, m_statistics, &StatisticsFace::FlatButton1_Click);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (FlatButton *command :
         {m_cmdCancella, m_cmdSospendi, m_cmdInvia, m_cmdDettagli, m_cmdDuplicaOrdine,
          m_cmdStat_Cli, m_cmdStat_Art, m_cmdStat_Stampa}) {
        command->setProperty("orderCommand", true);
        layout->addWidget(command);
    }
    layout->addStretch(1);
    m_cmdTrasmissioni->setProperty("orderCommand", true);
    layout->addWidget(m_cmdTrasmissioni);
    for (FlatButton *exit : {m_FlatButton1, m_cmdEsci}) {
        exit->setProperty("orderCommand", true);
        layout->addWidget(exit);
    }
    column->setFixedWidth(140);
    return column;
}

void ArchiveWindow::flbMostra_Click()
{
    m_model->setRows({});
    setOrderButtonsEnabled(false);
    showListFace();
    show();
    raise();
    activateWindow();
    cmdMostra_Click();
    // The activation that follows showing the window must not read the list once more.
    m_reloadOnActivation = false;
}

void ArchiveWindow::flbStatistiche_Click()
{
    m_statistics->open();
    showStatisticsFace();
    // The filters, the grid and the chart need more room than the list.
    WindowPlacement::setPreferredSize(this, size().expandedTo({1180, 760}));
    show();
    raise();
    activateWindow();
    // The activation that follows showing the window must not read the list.
    m_reloadOnActivation = false;
}

QString ArchiveWindow::selectedNumber() const
{
    const int row = m_model->highlightedRow();
    return row < 0 ? QString() : m_model->archiveRow(row).number;
}

void ArchiveWindow::cmdMostra_Click()
{
    m_lblInviato->clear();
    const QList<OrderState> states = ArchiveRules::statesToShow(
        m_chkTipoVisualizza[0]->isChecked(), m_chkTipoVisualizza[1]->isChecked(),
        m_chkTipoVisualizza[2]->isChecked());
    if (states.isEmpty()) {
        // The list stays hidden until the next load that has a state to show, and no
        // command acts on an order nobody can see.
        m_flxOrdini->hide();
        setOrderButtonsEnabled(false);
        warn(ArchiveRules::Texts::noStateTicked);
        return;
    }
    m_flxOrdini->show();
    CaricaOrdini(states);
}

void ArchiveWindow::CaricaOrdini(const QList<OrderState> &states)
{
    m_model->setEnglish(m_state.english());
    const WaitingLine waiting(m_lblAttesaLista);
    auto rows = m_store.archiveList(states);
    if (!rows || rows->isEmpty()) {
        m_model->setRows({});
        setOrderButtonsEnabled(false);
        if (!rows)
            warn(rows.error().text);
        else
            inform(ArchiveRules::Texts::noOrderFound);
        return;
    }
    m_model->setRows(std::move(*rows));
    const int last = m_model->rowCount() - 1;
    flxOrdini_Click(last);
    m_state.openedFromArchive = false;
    m_flxOrdini->scrollTo(m_model->index(last, 0), QAbstractItemView::PositionAtTop);
}

void ArchiveWindow::flxOrdini_Click(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_model->setHighlightedRow(row);
    showLastSending(m_model->archiveRow(row).number);
    const QModelIndex current = m_flxOrdini->currentIndex();
    if (!current.isValid() || current.row() != row)
        m_flxOrdini->selectionModel()->setCurrentIndex(
            m_model->index(row, current.isValid() ? current.column() : 0),
            QItemSelectionModel::NoUpdate);
    setOrderButtonsEnabled(true);
}

void ArchiveWindow::cmdCancella_Click()
{
    runCommand(ArchiveRules::Command::Delete, m_cmdCancella);
}

void ArchiveWindow::cmdSospendi_Click()
{
    runCommand(ArchiveRules::Command::Suspend, m_cmdSospendi);
}

void ArchiveWindow::cmdInvia_Click()
{
    runCommand(ArchiveRules::Command::Send, m_cmdInvia);
}

void ArchiveWindow::runCommand(ArchiveRules::Command command, FlatButton *button)
{
    if (!available(button))
        return;
    const int row = m_model->highlightedRow();
    // The buttons are disabled while no row is selected; this guards a call made anyway.
    if (row < 0) {
        warn(ArchiveRules::Texts::noOrderSelected);
        return;
    }
    const ArchiveRow order = m_model->archiveRow(row);
    const ArchiveRules::CommandPlan plan =
        ArchiveRules::planFor(command, order.state, order.number);
    if (plan.question && !m_messages.confirm(plan.question->italian, plan.question->english))
        return;
    if (plan.refusal) {
        warn(*plan.refusal);
        return;
    }
    // Written only while the order still stands as listed: another writer may have sent,
    // suspended or deleted it since the list was read. The store then says so, and the
    // reload shows what is stored now.
    const auto written = plan.deletes
                             ? m_stateChanges.deleteOrder(order.number, order.state)
                             : m_stateChanges.setState(order.number, order.state, *plan.newState);
    if (!written)
        warn(written.error().text);
    // Also after a failure: the list then shows what the tables really hold.
    cmdMostra_Click();
}

void ArchiveWindow::cmdDettagli_Click()
{
    if (!available(m_cmdDettagli))
        return;
    const QString number = selectedNumber();
    if (number.isEmpty()) {
        warn(ArchiveRules::Texts::noOrderSelected);
        return;
    }
    const WaitingLine waiting(m_lblAttesaDettagli);
    emit detailsRequested(number);
    hide();
    restoreInitialState();
    m_state.openedFromArchive = true;
    m_state.alreadySaved = false;
}

void ArchiveWindow::restoreInitialState()
{
    // Details leave the archive as a first opening finds it: every state ticked, no list
    // read, nothing selected, the list face.
    for (QCheckBox *box : m_chkTipoVisualizza)
        box->setChecked(true);
    m_model->setRows({});
    m_lblInviato->clear();
    m_flxOrdini->show();
    setOrderButtonsEnabled(false);
    showListFace();
}

void ArchiveWindow::cmdDuplicaOrdine_Click()
{
    if (!available(m_cmdDuplicaOrdine))
        return;
    showDuplicationFace();
    DuplicateSource source;
    if (const int row = m_model->highlightedRow(); row >= 0) {
        const ArchiveRow &order = m_model->archiveRow(row);
        source = {order.number, StoredDate::formatShown(order.date), order.customer,
                  order.customerName};
    }
    QString proposed;
    auto proposal = OrderNumbering::NuovoNumeroOrdine(m_ordiniPath, OrderNumbering::Mode::Duplicate,
                                                      firstOrderNumber());
    if (proposal)
        proposed = proposal->number;
    m_duplicate->open(source, proposed, m_clock.today());
    if (!proposal)
        m_messages.warn(QStringLiteral("Errore del database: ") + proposal.error().message,
                        QStringLiteral("Database error: ") + proposal.error().message);
}

void ArchiveWindow::cmdAvviaDuplica_Click()
{
    if (m_duplicate->isHidden())
        return;
    const DuplicateInput typed = m_duplicate->input();
    const QDate date = ArchiveRules::parseCopyDate(typed.date);
    if (!date.isValid()) {
        warn(ArchiveRules::Texts::badCopyDate);
        m_duplicate->focusDate();
        return;
    }
    m_duplicate->setDate(StoredDate::formatShown(date));
    const std::optional<QString> source = OrderRules::orderNumber(typed.sourceNumber);
    if (!source) {
        warn(ArchiveRules::Texts::badOrderNumber);
        m_duplicate->focusSourceNumber();
        return;
    }
    // A copy under no number, or under zero, would be an order nobody can find again.
    const std::optional<QString> target = OrderRules::orderNumber(typed.newNumber);
    if (!target) {
        warn(ArchiveRules::Texts::badOrderNumber);
        m_duplicate->focusNewNumber();
        return;
    }
    m_duplicate->setNumbers(*source, *target);

    // The store checks the new number before it writes anything, and writes all or nothing.
    auto copied = m_store.duplicate(*source, *target, date, ArchiveRules::noteToStore(typed.note));
    if (!copied) {
        warn(copied.error().text);
        if (copied.error().kind == OrderStoreError::Kind::NumberTaken)
            m_duplicate->focusNewNumber();
        return;
    }
    inform(ArchiveRules::Texts::duplicationDone);
    showListFace();
    cmdMostra_Click();
}

void ArchiveWindow::cmdEsciDuplicaOrdine_Click()
{
    showListFace();
}

void ArchiveWindow::cmdEsci_Click()
{
    leave();
    hide();
}

void ArchiveWindow::leave()
{
    m_cmdCancella->setEnabled(false);
    m_cmdSospendi->setEnabled(false);
    m_cmdInvia->setEnabled(false);
    m_cmdDettagli->setEnabled(false);
    emit closed();
}

void ArchiveWindow::showListFace()
{
    // Coming back from the statistics brings back what they covered; a list hidden for want
    // of a ticked state stays hidden otherwise.
    if (!m_statistics->isHidden()) {
        m_options->show();
        m_flxOrdini->show();
        m_lblInviato->show();
        retainListSpace(true);
    }
    m_duplicate->hide();
    m_statistics->hide();
    for (FlatButton *statistics : {m_cmdStat_Art, m_cmdStat_Cli, m_cmdStat_Stampa, m_FlatButton1})
        statistics->hide();
    for (FlatButton *command : {m_cmdMostra, m_cmdCancella, m_cmdSospendi, m_cmdInvia,
                                m_cmdDettagli, m_cmdDuplicaOrdine, m_cmdTrasmissioni, m_cmdEsci})
        command->show();
    m_commandColumn->show();
}

void ArchiveWindow::showStatisticsFace()
{
    m_duplicate->hide();
    m_options->hide();
    m_flxOrdini->hide();
    m_lblInviato->hide();
    retainListSpace(false);
    for (FlatButton *command : {m_cmdCancella, m_cmdSospendi, m_cmdInvia, m_cmdDettagli,
                                m_cmdDuplicaOrdine, m_cmdTrasmissioni})
        command->hide();
    showStatisticsButtons(false);
    m_commandColumn->show();
    m_statistics->show();
}

void ArchiveWindow::retainListSpace(bool retain)
{
    // A list hidden for want of a ticked state keeps its place; under the statistics it
    // gives it to them.
    QSizePolicy policy = m_flxOrdini->sizePolicy();
    policy.setRetainSizeWhenHidden(retain);
    m_flxOrdini->setSizePolicy(policy);
}

void ArchiveWindow::showStatisticsButtons(bool preview)
{
    for (FlatButton *command : {m_cmdStat_Art, m_cmdStat_Cli, m_cmdStat_Stampa, m_cmdEsci})
        command->setVisible(!preview);
    m_FlatButton1->setVisible(preview);
}

void ArchiveWindow::showDuplicationFace()
{
    for (FlatButton *command : {m_cmdMostra, m_cmdCancella, m_cmdSospendi, m_cmdInvia,
                                m_cmdDettagli, m_cmdDuplicaOrdine, m_cmdEsci})
        command->hide();
    // With every command hidden their column gives its width to the list and the panel.
    m_commandColumn->hide();
    m_duplicate->show();
}

void ArchiveWindow::setOrderButtonsEnabled(bool enabled)
{
    for (FlatButton *command :
         {m_cmdCancella, m_cmdSospendi, m_cmdInvia, m_cmdDettagli, m_cmdDuplicaOrdine})
        command->setEnabled(enabled);
}

bool ArchiveWindow::available(const FlatButton *button)
{
    // A command runs only while its button could be pressed.
    return button->isEnabled() && !button->isHidden();
}

void ArchiveWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            if (std::exchange(m_reloadOnActivation, false) && m_duplicate->isHidden() &&
                m_statistics->isHidden())
                cmdMostra_Click();
        } else {
            // Coming back from one of our own message boxes is no reason to read the list
            // again: a "no order found" box would otherwise come back for ever.
            m_reloadOnActivation = QApplication::activeModalWidget() == nullptr;
        }
    }
    QWidget::changeEvent(event);
}

void ArchiveWindow::closeEvent(QCloseEvent *event)
{
    // Closing by the window frame leaves like Esci. A hidden window is being closed by the
    // program on its way out, and nobody is waiting for it.
    if (isVisible())
        leave();
    event->accept();
}

bool ArchiveWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_flxOrdini->viewport() && event->type() == QEvent::Resize) {
        applyColumnWidths();
        // A list made smaller (the duplication panel opening, a smaller window) keeps the
        // selected order in sight.
        // The view sets its scroll range only after this event, so the scroll waits for it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (const int row = m_model->highlightedRow(); row >= 0)
                    m_flxOrdini->scrollTo(m_model->index(row, 0));
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ArchiveWindow::applyColumnWidths()
{
    // Each column keeps its share of the list's width; the last one takes what rounding
    // leaves, so no gap shows at the right.
    const int width = m_flxOrdini->viewport()->width();
    int used = 0;
    for (int column = 0; column < ArchiveModel::ColumnCount - 1; ++column) {
        const int share =
            width * ArchiveModel::widthPercent[static_cast<std::size_t>(column)] / 100;
        m_flxOrdini->setColumnWidth(column, share);
        used += share;
    }
    m_flxOrdini->setColumnWidth(ArchiveModel::ColumnCount - 1, std::max(0, width - used));
}

void ArchiveWindow::warn(const MessageText &text)
{
    m_messages.warn(text.italian, text.english);
}

void ArchiveWindow::inform(const MessageText &text)
{
    m_messages.info(text.italian, text.english);
}

QString ArchiveWindow::firstOrderNumber() const
{
    // The setting only matters when no order is stored yet; without it the count starts at 1.
    auto settings = SettingsStore::read(m_ordiniPath, m_state.language);
    if (!settings || !*settings)
        return {};
    return (*settings)->firstOrderNumber;
}

void ArchiveWindow::showLastSending(const QString &number)
{
    const bool english = m_state.english();
    const auto sending = TransmissionHistory(m_ordiniPath).lastSending(number);
    if (!sending)
        m_lblInviato->setText((english ? QStringLiteral("Transmission history not readable: ")
                                       : QStringLiteral("Storico trasmissioni non leggibile: ")) +
                              sending.error().message);
    else if (*sending)
        m_lblInviato->setText(TransmissionRecordText::sentIn(**sending, english));
    else
        m_lblInviato->setText(
            english ? QStringLiteral("No transmission of this order recorded.")
                    : QStringLiteral("Nessuna trasmissione registrata per questo ordine."));
}

void ArchiveWindow::cmdTrasmissioni_Click()
{
    auto *dialog = new TransmissionsDialog(m_ordiniPath, m_state.english(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
