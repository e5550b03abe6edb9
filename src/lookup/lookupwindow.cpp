#include "lookupwindow.h"

#include "captiontable.h"
#include "draghandle.h"
#include "flatbutton.h"
#include "globali.h"
#include "layoutminimum.h"
#include "lookupheader.h"
#include "lookupmodel.h"
#include "messages.h"
#include "sql.h"
#include "windowplacement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr double twipsPerPixel = 15.0;
// Space around the list: the window's border and the margins of its body.
constexpr int borderMargin = 1;
constexpr int bodyMargin = 12;

} // namespace

LookupWindow::LookupWindow(QString anagraficaPath, Globali &state, Messages &messages,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_path(std::move(anagraficaPath))
    , m_state(state)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("frmZoom"));
    setAttribute(Qt::WA_StyledBackground);
    buildUi();
}

LookupWindow::~LookupWindow()
{
    releaseDatabase();
}

void LookupWindow::buildUi()
{
    // Title bar: the heading labels sit on the drag handle and let the mouse through to it.
    m_lblIntestazione = named(new QLabel(this), "lblIntestazione");
    m_lblIntestazione->setFixedHeight(42);
    new DragHandle(m_lblIntestazione, this);
    m_lblTestata = named(new QLabel(m_lblIntestazione), "lblTestata");
    m_lblTestataIN = named(new QLabel(m_lblIntestazione), "lblTestataIN");
    for (QLabel *heading : {m_lblTestata, m_lblTestataIN})
        heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *barLayout = new QHBoxLayout(m_lblIntestazione);
    barLayout->setContentsMargins(10, 0, 14, 0);
    barLayout->addWidget(m_lblTestata);
    barLayout->addWidget(m_lblTestataIN);
    barLayout->addStretch(1);

    m_lblCerca = named(new QLabel(this), "lblCerca");
    m_txtCodice = named(new QLineEdit(this), "txtCodice");
    m_txtCodice->setClearButtonEnabled(true);
    m_txtCodice->installEventFilter(this);
    m_lblCerca->setBuddy(m_txtCodice);
    // The list follows the search box as the user types; Enter chooses, as on the list.
    connect(m_txtCodice, &QLineEdit::textEdited, this, &LookupWindow::search);
    connect(m_txtCodice, &QLineEdit::returnPressed, this, [this] {
        if (!m_request.browseOnly)
            cmdInviaZoom_Click();
        else
            m_grid->setFocus();
    });

    m_model = new LookupModel(256, this);
    m_grid = named(new QTableView(this), "flxGridZoom");
    m_header = new LookupHeader(m_grid);
    m_grid->setHorizontalHeader(m_header);
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->setShowGrid(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 10);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setMinimumHeight(m_header->sizeHint().height());
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (repeatMode())
            return; // the ticks belong to rows in this order
        setCurrentColumn(section);
        sortBy(section);
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { currentCellChanged(current); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (!m_request.browseOnly && !repeatMode())
            cmdInviaZoom_Click();
    });

    m_lblTaglie = named(new QLabel(this), "lblTaglie");
    m_lblTaglie->setWordWrap(true);
    m_lblHint = named(new QLabel(this), "lblHint");
    // A hint never makes the window wider than the caller asked: it takes a second line.
    m_lblHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lblHint->setWordWrap(true);

    m_label1 = named(new QLabel(this), "Label1");
    m_label1->setProperty(tagProperty, QStringLiteral("604"));
    m_label1->setWordWrap(true);
    m_repeatOptions = named(new QWidget(this), "repeatOptions");
    m_option1 = named(new QRadioButton(m_repeatOptions), "Option1");
    m_option2 = named(new QRadioButton(m_repeatOptions), "Option2");
    m_option1->setProperty(tagProperty, QStringLiteral("602"));
    m_option2->setProperty(tagProperty, QStringLiteral("603"));
    auto *optionRow = new QHBoxLayout(m_repeatOptions);
    optionRow->setContentsMargins(0, 0, 0, 0);
    optionRow->setSpacing(16);
    for (QRadioButton *option : {m_option1, m_option2}) {
        // A click must not take Space and Enter away from the list; Tab still reaches them.
        option->setFocusPolicy(Qt::TabFocus);
        optionRow->addWidget(option);
    }
    optionRow->addStretch(1);

    m_cmdInviaZoom = named(new FlatButton(QStringLiteral("Invia"), this), "cmdInviaZoom");
    m_cmdEsciZoom = named(new FlatButton(QStringLiteral("Esci"), this), "cmdEsciZoom");
    m_cmdInviaZoom->setProperty(tagProperty, QStringLiteral("600"));
    m_cmdEsciZoom->setProperty(tagProperty, QStringLiteral("601"));
    for (FlatButton *button : {m_cmdInviaZoom, m_cmdEsciZoom}) {
        // Enter belongs to the grid and the search box; the buttons are for the mouse.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(96);
    }
    connect(m_cmdInviaZoom, &FlatButton::clicked, this, &LookupWindow::cmdInviaZoom_Click);
    connect(m_cmdEsciZoom, &FlatButton::clicked, this, &LookupWindow::cmdEsciZoom_Click);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(m_lblCerca);
    searchRow->addWidget(m_txtCodice, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(8);
    buttonRow->addWidget(m_lblHint, 1);
    buttonRow->addWidget(m_cmdInviaZoom);
    buttonRow->addWidget(m_cmdEsciZoom);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(bodyMargin, 10, bodyMargin, bodyMargin);
    body->setSpacing(8);
    body->addLayout(searchRow);
    body->addWidget(m_label1);
    body->addWidget(m_grid, 1);
    body->addWidget(m_lblTaglie);
    body->addWidget(m_repeatOptions);
    body->addLayout(buttonRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(borderMargin, borderMargin, borderMargin, borderMargin);
    layout->setSpacing(0);
    layout->addWidget(m_lblIntestazione);
    layout->addLayout(body, 1);

    setTabOrder(m_txtCodice, m_grid);
    setTabOrder(m_grid, m_option1);
    setTabOrder(m_option1, m_option2);
    setSizeGripEnabled(true);
    // The grip sits in the bottom right corner: the buttons end above it.
    if (const auto *grip = findChild<QSizeGrip *>())
        body->setContentsMargins(bodyMargin, 10, bodyMargin, std::max(bodyMargin, grip->height()));
    // The hint and the size line wrap onto more lines as the window narrows.
    LayoutMinimum::follow(this, QSize(420, 280));
}

std::optional<LookupChoice> LookupWindow::open(const LookupRequest &request)
{
    if (!prepare(request))
        return std::nullopt;
    exec();
    return m_choice;
}

bool LookupWindow::start(const LookupRequest &request)
{
    if (!prepare(request))
        return false;
    show();
    activateWindow();
    m_grid->setFocus();
    return true;
}

bool LookupWindow::prepare(const LookupRequest &request)
{
    if (isVisible())
        done(Rejected);
    m_request = request;
    m_choice.reset();
    m_pending.reset();
    m_kind = lookupKindFromHeading(request.heading);
    if (!m_kind) {
        qWarning("lookup window: the heading \"%s\" names no list",
                 qUtf8Printable(request.heading));
        return false;
    }
    m_snapshot = {
        m_state.enterprise, m_state.agent,         m_state.season,      m_state.customer,
        m_state.priceList,  m_state.deliveryTerms, m_state.chosenValue, m_state.chosenDescription};

    m_columns = LookupQuery(*m_kind, {}).columns();
    m_header->setSortIndicatorShown(false);
    applyLanguage();

    const bool repeat = repeatMode();
    m_cmdInviaZoom->setVisible(repeat || !request.browseOnly);
    m_txtCodice->setEnabled(!repeat);
    m_txtCodice->clear();
    m_lblTaglie->setText(request.sizeLabel);
    m_lblTaglie->setVisible(!request.sizeLabel.isEmpty());
    m_label1->setVisible(repeat);
    m_repeatOptions->setVisible(repeat);
    m_option1->setChecked(true);
    // In colour repeat the rows show their state (ticked, the model's colour, plain white)
    // rather than stripes, and no selection colour hides a ticked row.
    m_model->setMarkedCode(repeat ? request.highlightCode : QString());
    m_model->setTickable(repeat);
    m_grid->setAlternatingRowColors(!repeat);
    m_grid->setSelectionMode(repeat ? QAbstractItemView::NoSelection
                                    : QAbstractItemView::SingleSelection);
    m_rowToggledByPress = -1;

    // Every visit starts on the code column; the list itself comes unsorted.
    setCurrentColumn(0);
    if (!CaricaListaZoom(-1, QString())) {
        releaseDatabase();
        return false;
    }
    measureColumns();
    PosizionaZoom(request.sizeTwips);
    applyColumnWidths();
    // Over the window that asked, inside the free area of its screen.
    if (const QWidget *opener = QApplication::activeWindow(); opener && opener != this)
        WindowPlacement::centreOn(this, opener);
    return true;
}

void LookupWindow::applyLanguage()
{
    const bool english = m_state.english();
    m_lblTestata->setText(m_request.heading);
    m_lblTestataIN->setText(m_request.headingEnglish);
    m_lblTestata->setVisible(!english);
    m_lblTestataIN->setVisible(english);

    QStringList headers;
    for (const LookupColumn &column : std::as_const(m_columns))
        headers << (english ? column.english : column.italian);
    m_model->setHeaders(headers);

    // Italian captions first, so a window that showed English once can show Italian again.
    m_cmdInviaZoom->setText(QStringLiteral("Invia"));
    m_cmdEsciZoom->setText(QStringLiteral("Esci"));
    m_option1->setText(QStringLiteral("Copia quantità taglie"));
    m_option2->setText(QStringLiteral("NON copiare quantità taglie"));
    m_label1->setText(QStringLiteral(
        "    Selezionare i colori per cui ripetere l'articolo e/o qta taglie selezionate"));
    if (english)
        CaptionTable::english().apply(this);

    const bool canChoose = !m_request.browseOnly;
    if (repeatMode())
        m_lblHint->setText(english
                               ? QStringLiteral("Click or Space ticks · Enter repeats · Esc exits")
                               : QStringLiteral("Clic o Spazio segna · Invio ripete · Esc esce"));
    else if (english)
        m_lblHint->setText(canChoose ? QStringLiteral("Enter chooses · Space sorts · Esc exits")
                                     : QStringLiteral("Space sorts · Esc exits"));
    else
        m_lblHint->setText(canChoose ? QStringLiteral("Invio sceglie · Spazio ordina · Esc esce")
                                     : QStringLiteral("Spazio ordina · Esc esce"));
}

void LookupWindow::PosizionaZoom(QSize twips)
{
    QSize size = twips.isValid() && !twips.isEmpty() ? QSize(qRound(twips.width() / twipsPerPixel),
                                                             qRound(twips.height() / twipsPerPixel))
                                                     : this->size();
    if (const auto remembered = m_sizes.constFind(*m_kind); remembered != m_sizes.cend()) {
        size = *remembered;
    } else {
        // Wide enough for the whole of every heading and of the names in the first rows,
        // as far as the screen allows.
        int content = 0;
        for (int i = 0; i < m_columns.size(); ++i)
            content += neededColumnWidth(i);
        const int chrome = 2 * (borderMargin + bodyMargin + m_grid->frameWidth()) +
                           m_grid->verticalScrollBar()->sizeHint().width();
        size.setWidth(std::max(size.width(), content + chrome));
        // Tall enough for a good number of rows when the list has them.
        constexpr int rowsShown = 14;
        const int others = sizeHint().height() - m_grid->sizeHint().height();
        const int rows = std::min(m_model->rowCount(), rowsShown);
        size.setHeight(std::max(size.height(),
                                others + m_header->sizeHint().height() + 2 * m_grid->frameWidth() +
                                    rows * m_grid->verticalHeader()->defaultSectionSize()));
        if (const QScreen *shown = screen()) {
            const QSize room = shown->availableGeometry().size() * 9 / 10;
            size = size.boundedTo(room);
        }
    }
    m_resizingToFit = true;
    resize(size.expandedTo(minimumSize()));
    m_resizingToFit = false;
}

void LookupWindow::measureColumns()
{
    // Names longer than this share of a wide screen are the exception; they may be cut.
    constexpr int longest = 420;
    const QFontMetrics metrics = m_grid->fontMetrics();
    const int rows = std::min(m_model->rowCount(), 256);
    m_neededWidths.clear();
    for (int column = 0; column < m_columns.size(); ++column) {
        int widest = 0;
        for (int row = 0; row < rows; ++row)
            widest =
                std::max(widest, metrics.horizontalAdvance(m_model->text(row, column).trimmed()));
        m_neededWidths << std::max(m_header->neededWidth(column), std::min(widest + 16, longest));
    }
}

int LookupWindow::neededColumnWidth(int column) const
{
    return m_neededWidths.value(column, m_header->neededWidth(column));
}

int LookupWindow::currentColumn() const
{
    return m_model->currentColumn();
}

void LookupWindow::setCurrentColumn(int column)
{
    m_model->setCurrentColumn(column);
    updateSearchCaption();
}

void LookupWindow::updateSearchCaption()
{
    const bool english = m_state.english();
    const int column = m_model->currentColumn();
    const QString heading = m_model->headerData(column, Qt::Horizontal).toString();
    // Lists with a search narrow to the typed start; the short ones go to the first row
    // that starts with it.
    const bool filterable = m_kind && LookupQuery(*m_kind, {}).filterable();
    m_lblCerca->setText((english ? u"Search in " : u"Cerca in ") + heading);
    if (filterable)
        m_txtCodice->setPlaceholderText(english ? QStringLiteral("start of the text")
                                                : QStringLiteral("inizio del testo"));
    else
        m_txtCodice->setPlaceholderText(english ? QStringLiteral("start of the text: goes to it")
                                                : QStringLiteral("inizio del testo: ci va"));
}

bool LookupWindow::CaricaListaZoom(int sortColumn, const QString &filter)
{
    if (!m_kind)
        return false;
    bool ascending = false;
    if (LookupQuery(*m_kind, {}).sortable() && sortColumn >= 0 && sortColumn < m_columns.size()) {
        ascending = m_state.sortAscending;
        m_state.sortAscending = !ascending;
    }
    return load(sortColumn, ascending, filter);
}

bool LookupWindow::load(int sortColumn, bool ascending, const QString &filter)
{
    const QString kindName = lookupKindName(*m_kind);
    const auto fail = [&](const DbError &error) {
        qWarning("lookup window: %s", qUtf8Printable(error.message));
        m_model->clear();
        m_messages.info(u"Errore connessione database nel recupero informazioni " + kindName +
                            u" !",
                        u"Error in connecting database to retrieve data " + kindName + u" !");
        return false;
    };

    if (!m_db) {
        auto db = DbConnection::open(m_path);
        if (!db)
            return fail(db.error());
        m_db.emplace(std::move(*db));
    }

    LookupContext context{m_state.enterprise, m_state.agent,     m_state.season,
                          m_request.customer, m_request.article, std::nullopt};
    if (*m_kind == LookupKind::Listino) {
        auto lists =
            LookupQuery::agentPriceLists(m_db->database(), m_state.enterprise, m_state.agent);
        if (!lists)
            return fail(lists.error());
        context.priceLists = *lists;
    }
    const LookupQuery query(*m_kind, context);
    const bool sorted = query.sortable() && sortColumn >= 0 && sortColumn < m_columns.size();
    const LookupStatement statement = query.statement(sortColumn, ascending, filter);
    auto rows = Sql::exec(m_db->database(), statement.sql, statement.params);
    if (!rows)
        return fail(rows.error());

    m_filling = true;
    m_model->setQuery(std::move(*rows));
    if (sorted)
        m_header->setSortIndicator(sortColumn,
                                   ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_header->setSortIndicatorShown(sorted);
    if (m_model->rowCount() > 0) {
        const int column = std::max(0, m_model->currentColumn());
        m_grid->selectionModel()->setCurrentIndex(
            m_model->index(0, column),
            repeatMode() ? QItemSelectionModel::NoUpdate
                         : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollToTop();
    }
    m_filling = false;
    return true;
}

void LookupWindow::sortBy(int column)
{
    // A sorted list is the whole list: the search box that narrowed it empties.
    m_txtCodice->clear();
    if (!CaricaListaZoom(column, QString()))
        return;
    if (m_model->rowCount() > 0)
        CheckRiga(column);
    m_grid->setFocus();
}

void LookupWindow::search()
{
    if (!m_kind)
        return;
    const QString typed = m_txtCodice->text().trimmed().toLower();
    const int column = std::max(0, m_model->currentColumn());
    if (LookupQuery(*m_kind, {}).filterable()) {
        // Every key narrows the list again; its order stays as the user last sorted it.
        const bool descending = m_header->isSortIndicatorShown() &&
                                m_header->sortIndicatorSection() == column &&
                                m_header->sortIndicatorOrder() == Qt::DescendingOrder;
        load(column, !descending, typed);
        return;
    }
    // The short lists have no search of their own: the cursor goes to the first row that
    // starts with the text.
    if (const int row = m_model->firstRowStartingWith(column, typed); row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, column));
}

void LookupWindow::currentCellChanged(const QModelIndex &current)
{
    // In repeat mode moving only moves: no column to search, no choice to record.
    if (!current.isValid() || repeatMode())
        return;
    if (current.column() != m_model->currentColumn())
        setCurrentColumn(current.column());
    // A list just read keeps the search text; only the user's moves show the cell.
    if (!m_filling)
        CheckRiga(current.column());
}

void LookupWindow::CheckRiga(int column)
{
    const QModelIndex current = m_grid->currentIndex();
    if (!m_kind || !current.isValid())
        return;
    if (column >= 0 && column != m_model->currentColumn())
        setCurrentColumn(column);
    const int row = current.row();
    LookupChoice pending{*m_kind, m_model->text(row, 0).trimmed(), {}, {}};
    const QString second = m_model->text(row, 1).trimmed();
    if (lookupKindHasStateCode(*m_kind)) {
        pending.value = second;
    } else {
        pending.value = pending.code;
        pending.description = second;
    }
    // Browsing writes nothing: the consultation must leave an order being typed alone.
    if (!m_request.browseOnly)
        writeState(pending);
    m_pending = pending;
}

void LookupWindow::writeState(const LookupChoice &choice)
{
    switch (choice.kind) {
    case LookupKind::Consegna:
        m_state.deliveryTerms = choice.code;
        break;
    case LookupKind::Listino:
        m_state.priceList = choice.code;
        break;
    case LookupKind::Ditta:
        m_state.enterprise = choice.code;
        break;
    case LookupKind::Stagione:
        m_state.season = choice.code;
        break;
    case LookupKind::Agente:
        m_state.agent = choice.code;
        break;
    case LookupKind::Clienti:
        m_state.customer = choice.code;
        break;
    case LookupKind::InvioMerce:
    case LookupKind::Articolo:
    case LookupKind::Colore:
        m_state.chosenValue = choice.value;
        m_state.chosenDescription = choice.description;
        return;
    }
    m_state.chosenValue = choice.value;
}

void LookupWindow::cmdInviaZoom_Click()
{
    if (!m_kind || !isVisible())
        return;
    if (repeatMode()) {
        handOverTickedColours();
        return;
    }
    if (m_request.browseOnly)
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        m_messages.info(
            QStringLiteral("Dato non valido! Premere Esci per tornare alla finestra principale. "),
            QStringLiteral("Invalid data! Please press Exit to resume main window. "));
        return;
    }
    // The row under the cursor is the choice, even when the user never moved to it.
    CheckRiga(current.column());
    const LookupChoice choice = *m_pending;
    if (choice.value.isEmpty()) {
        if (const auto message = emptyChoiceMessage(*m_kind))
            m_messages.info(message->italian, message->english);
        return;
    }
    if (m_request.accept && !m_request.accept(choice))
        return;
    m_state.sortAscending = false;
    m_choice = choice;
    accept();
}

void LookupWindow::handOverTickedColours()
{
    QList<RepeatColour> colours;
    const QList<int> rows = m_model->tickedRows();
    for (const int row : rows)
        colours.append({m_model->text(row, 0).trimmed(), m_model->text(row, 1).trimmed()});
    if (colours.isEmpty())
        return;
    // A caller that could not write the lines has told the user; the ticks stay for a retry.
    if (!m_request.repeatColours(colours, m_option1->isChecked()))
        return;
    accept();
}

void LookupWindow::cmdEsciZoom_Click()
{
    reject();
}

void LookupWindow::done(int result)
{
    if (result != Accepted) {
        m_state.enterprise = m_snapshot.enterprise;
        m_state.agent = m_snapshot.agent;
        m_state.season = m_snapshot.season;
        m_state.customer = m_snapshot.customer;
        m_state.priceList = m_snapshot.priceList;
        m_state.deliveryTerms = m_snapshot.deliveryTerms;
        m_state.chosenValue = m_snapshot.chosenValue;
        m_state.chosenDescription = m_snapshot.chosenDescription;
    }
    releaseDatabase();
    QDialog::done(result);
}

void LookupWindow::releaseDatabase()
{
    // The list's open statement goes before its connection.
    m_model->clear();
    m_db.reset();
}

void LookupWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_grid->setFocus();
}

bool LookupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Events arrive while the window is still being built: compare before using a member.
    if (m_grid && watched == m_grid && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QKeyEvent *>(event));
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        applyColumnWidths();
        return false;
    }
    if (m_grid && watched == m_grid->viewport() && repeatMode() &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int row = m_grid->indexAt(mouse->position().toPoint()).row();
            // A double click is one click on its row: its first press has toggled it already.
            const bool sameClick =
                event->type() == QEvent::MouseButtonDblClick && row == m_rowToggledByPress;
            if (row >= 0 && !sameClick)
                m_model->toggleTicked(row);
            m_rowToggledByPress = event->type() == QEvent::MouseButtonPress ? row : -1;
        }
        return false; // the list still moves its cursor to the row
    }
    if (watched == m_txtCodice && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        // The first match is current already: Down goes on to the next one, on the list.
        m_grid->setFocus();
        QCoreApplication::sendEvent(m_grid, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool LookupWindow::gridKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_request.browseOnly || repeatMode())
            cmdInviaZoom_Click();
        return true;
    case Qt::Key_Space:
        if (repeatMode())
            m_model->toggleTicked(m_grid->currentIndex().row());
        else
            sortBy(m_model->currentColumn());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The current column only serves searching and sorting, which a repeat does not offer.
        if (repeatMode())
            return true;
        break;
    case Qt::Key_Home:
    case Qt::Key_End: {
        // First and last row of the list; the column, which searching and sorting follow,
        // stays where the user put it.
        const int row = event->key() == Qt::Key_Home ? 0 : m_model->rowCount() - 1;
        const int column = std::max(m_grid->currentIndex().column(), 0);
        if (row >= 0)
            m_grid->setCurrentIndex(m_model->index(row, column));
        return true;
    }
    case Qt::Key_Escape:
        cmdEsciZoom_Click();
        return true;
    default:
        break;
    }
    // Typing on the list starts a search: the keys go to the search box.
    const QString text = event->text();
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !text.isEmpty() && text.at(0).isPrint() && m_txtCodice->isEnabled()) {
        m_txtCodice->setFocus();
        m_txtCodice->setText(text);
        search();
        return true;
    }
    return false;
}

void LookupWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A size the user gave the window is the size of that list from now on.
    if (isVisible() && !m_resizingToFit && m_kind)
        m_sizes.insert(*m_kind, size());
}

void LookupWindow::applyColumnWidths()
{
    const int available = m_grid->viewport()->width();
    const int count = int(m_columns.size());
    if (available <= 0 || count == 0 || m_model->columnCount() != count)
        return;
    // Each column gets its share of the width, but never less than its heading needs; the
    // columns with room to spare pay for the narrow ones.
    QList<int> widths(count);
    QList<int> minimum(count);
    int deficit = 0;
    int spare = 0;
    for (int i = 0; i < count; ++i) {
        widths[i] = m_columns.at(i).widthPercent * available / 100;
        minimum[i] = neededColumnWidth(i);
        if (widths[i] < minimum[i]) {
            deficit += minimum[i] - widths[i];
            widths[i] = minimum[i];
        } else {
            spare += widths[i] - minimum[i];
        }
    }
    if (deficit > 0 && spare > 0) {
        const int paid = std::min(deficit, spare);
        for (int i = 0; i < count; ++i) {
            if (widths[i] > minimum[i])
                widths[i] -= (widths[i] - minimum[i]) * paid / spare;
        }
    }
    int others = 0;
    for (int i = 0; i + 1 < count; ++i)
        others += widths[i];
    widths[count - 1] = std::max(minimum[count - 1], available - others);
    for (int i = 0; i < count; ++i)
        m_header->resizeSection(i, widths[i]);
}
