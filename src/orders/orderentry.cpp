/*
 * Coordinates the order screens. It creates the header, lines and summary panels plus a bar of six
 * order buttons. Each button is forwarded to OrderSession, which owns the order's state, and the
 * panels and buttons are then updated from the answer. Panel changes go through showPanel, which
 * records m_currentPanel and emits panelRequested; several handlers branch on that recorded name.
 * Button clicks pass through runCommand, so a cell still being typed in the lines grid is
 * committed first, and the command is skipped when that commit fails. The usual path runs header,
 * then lines after headerPasses, then summary after the line check, then save, and closeOrder ends
 * each order by emitting orderClosed.
 */
#include "orderentry.h"

#include "captiontable.h"
#include "colourrepeat.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "linesgrid.h"
#include "lookupopener.h"
#include "messages.h"
#include "mnemonics.h"
#include "orderformat.h"
#include "orderheaderpanel.h"
#include "orderlinespanel.h"
#include "ordersession.h"
#include "summarypanel.h"
#include "workinglinesmodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// These are the objectNames sent with panelRequested. navigationPanel is only recorded, by
// closeOrder; it is not one of the panels built here.
const QString headerPanel = QStringLiteral("frmOrdineTestata");
const QString linesPanel = QStringLiteral("frmOrdineCorpo");
const QString summaryPanel = QStringLiteral("frmRegistra");
const QString navigationPanel = QStringLiteral("frmMostraMenu");
// Passed unchanged as the colour-repeat lookup window's sizeTwips.
const QSize repeatLookupSize(9025, 6000);
// How long a status message stays before the timer clears it.
constexpr int statusShownMs = 6000;

// Notes are stored with CR LF line ends; the box has plain line feeds.
QString storedNotes(const QString &typed)
{
    QString text = typed;
    // CR LF is first folded to LF so that existing pairs do not become CR CR LF. For example,
    // "a\r\nb\nc" becomes "a\nb\nc", then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

// m_session is declared, and so initialised, before the panels, because the lines panel is built
// on *m_session->lines(). The panels, bar and status label are parented to parent, while the timer
// is parented to this object.
OrderEntry::OrderEntry(const DataFolder &folder, Globali &state, Messages &messages,
                       LookupOpener &lookup, const Clock &clock, QWidget *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lookup(lookup)
    , m_session(std::make_unique<OrderSession>(folder, state, messages))
    , m_header(new OrderHeaderPanel(folder, state, messages, lookup, clock, parent))
    , m_lines(new OrderLinesPanel(folder, state, messages, lookup, *m_session->lines(), parent))
    , m_summary(new SummaryPanel(parent))
    , m_bar(new QWidget(parent))
    , m_status(new QLabel(parent))
    , m_statusTimer(new QTimer(this))
{
    m_bar->setObjectName(QStringLiteral("barOrdine"));
    auto *layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    // Name, caption, caption number, Alt letters in Italian and in English.
    const QList<std::tuple<const char *, QString, int, char, char>> buttons = {
        {"cmdTestata", QStringLiteral("Testata"), 200, 'T', 'H'},
        {"cmdOrdine", QStringLiteral("Ordine"), 201, 'O', 'O'},
        {"cmdNote", QStringLiteral("Note"), 202, 'N', 'N'},
        {"cmdModificaOrdine", QStringLiteral("Modifica"), 225, 'M', 'D'},
        {"cmdStampa", QStringLiteral("Stampa"), 226, 'P', 'P'},
        {"cmdEsci", QStringLiteral("Esci"), 227, 'E', 'E'},
    };
    // Each button gets its caption number as the tag property and Alt letters for both languages.
    // It is then stored under its objectName, which is how button() finds it. The stretch placed
    // before cmdEsci pushes that button to the far end of the bar.
    for (const auto &[name, text, tag, italian, english] : buttons) {
        auto *flat = new FlatButton(text, m_bar);
        flat->setObjectName(QString::fromLatin1(name));
        flat->setProperty(tagProperty, QString::number(tag));
        Mnemonics::assign(flat, QLatin1Char(italian), QLatin1Char(english));
        flat->setMinimumWidth(96);
        m_buttons.insert(flat->objectName(), flat);
        if (flat->objectName() == u"cmdEsci")
            layout->addStretch(1);
        layout->addWidget(flat);
    }
    const QList<std::pair<const char *, void (OrderEntry::*)()>> handlers = {
        {"cmdTestata", &OrderEntry::cmdTestata_Click},
        {"cmdOrdine", &OrderEntry::cmdOrdine_Click},
        {"cmdNote", &OrderEntry::cmdNote_Click},
        {"cmdModificaOrdine", &OrderEntry::cmdModificaOrdine_Click},
        {"cmdEsci", &OrderEntry::cmdEsci_Click},
        {"cmdStampa", &OrderEntry::cmdStampa_Click},
    };
    // Clicks reach the handlers only through runCommand, so a grid cell being edited is committed
    // first.
    for (const auto &[name, handler] : handlers) {
        connect(button(QString::fromLatin1(name)), &FlatButton::clicked, this,
                [this, handler] { runCommand(handler); });
    }
    // These four buttons are filtered for Enter on cmdOrdine and F1 while the lines are shown; see
    // eventFilter.
    for (const char *name : {"cmdOrdine", "cmdTestata", "cmdNote", "cmdEsci"})
        button(QString::fromLatin1(name))->installEventFilter(this);

    m_header->setLinesButton(button(QStringLiteral("cmdOrdine")));
    // The copy save from the lines panel is connected directly, not through runCommand.
    connect(m_lines, &OrderLinesPanel::saveCopyRequested, this, &OrderEntry::cmdReset_Click);
    connect(m_lines, &OrderLinesPanel::colourRepeatRequested, this, &OrderEntry::colourRepeat);
    // A missing price is only reported on the status line, with a zero price formatted as the
    // line's value.
    connect(m_lines, &OrderLinesPanel::priceMissing, this, [this](const QString &article) {
        const QString zero = OrderFormat::unitPrice(0.0);
        tell(QStringLiteral("Articolo %1 senza prezzo nel listino %2: la riga vale %3.")
                 .arg(article, m_state.priceList, zero),
             QStringLiteral("Product %1 has no price in price list %2: the line is worth %3.")
                 .arg(article, m_state.priceList, zero));
    });
    connect(m_summary, &SummaryPanel::cmdRegistra_Click, this,
            [this] { runCommand(&OrderEntry::cmdRegistra_Click); });
    connect(m_summary, &SummaryPanel::cmdAnnullaOrdine_Click, this,
            [this] { runCommand(&OrderEntry::cmdAnnullaOrdine_Click); });
    // The bar stays hidden until an order is opened.
    m_bar->hide();

    m_status->setObjectName(QStringLiteral("lblStatoOrdine"));
    // The timer is single-shot, and tell restarts it, so each message shows for the full interval
    // before the label is cleared.
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(statusShownMs);
    connect(m_statusTimer, &QTimer::timeout, m_status, &QLabel::clear);
}

// The session (and with it the lines the grid shows) goes with this object; a grid still
// alive then lets go of them as views do.
OrderEntry::~OrderEntry() = default;

QList<QWidget *> OrderEntry::panels() const
{
    return {m_header, m_lines, m_summary};
}

void OrderEntry::showPanel(const QString &name)
{
    m_currentPanel = name;
    emit panelRequested(name);
}

void OrderEntry::runCommand(void (OrderEntry::*command)())
{
    // When commitTyping returns false, the command is not run at all.
    if (m_lines->commitTyping())
        (this->*command)();
}

void OrderEntry::cmdStampa_Click()
{
    emit printRequested(m_header->orderNumberText());
}

void OrderEntry::tell(const QString &italian, const QString &english)
{
    // Messages picks the Italian or English text. The label keeps it until the timer fires.
    m_status->setText(m_messages.choose(italian, english));
    m_statusTimer->start();
}

void OrderEntry::flbNuovo_Click()
{
    // The session starts the new order and proposes its number. The header panel is shown and set
    // up through cmdTestata_Click before that number is filled in, then the notes are cleared and
    // saving is enabled.
    const QString proposed = m_session->startNew();
    showEditingButtons();
    m_lines->setLineCommandsVisible(false);
    m_lines->reload();
    cmdTestata_Click();
    m_header->startNewOrder(proposed);
    m_summary->setNotes(QString());
    m_summary->setSaveEnabled(true);
    m_header->focusFirstBox();
}

// On an order being typed, only cmdOrdine and cmdEsci start enabled. openLines later enables
// cmdTestata and cmdNote, while Modifica and Stampa stay disabled.
void OrderEntry::showEditingButtons()
{
    m_bar->show();
    for (const char *name :
         {"cmdNote", "cmdTestata", "cmdOrdine", "cmdModificaOrdine", "cmdEsci", "cmdStampa"})
        button(QString::fromLatin1(name))->show();
    for (const char *name : {"cmdNote", "cmdTestata", "cmdModificaOrdine", "cmdStampa"})
        button(QString::fromLatin1(name))->setEnabled(false);
    button(QStringLiteral("cmdOrdine"))->setEnabled(true);
    button(QStringLiteral("cmdEsci"))->setEnabled(true);
}

void OrderEntry::offerUnfinishedOrder()
{
    // No value means there was nothing to offer back, or the offer was not taken, so nothing is
    // shown.
    const std::optional<UnfinishedOrder> restored = m_session->offerUnfinished();
    if (!restored)
        return;
    // Only these header fields are copied into the shape showStoredOrder takes; the delivery date
    // is passed separately.
    StoredOrderHeader shown;
    shown.enterprise = restored->header.enterprise;
    shown.customer = restored->header.customer;
    shown.season = restored->header.season;
    shown.number = restored->header.number;
    shown.orderDate = restored->header.orderDate;
    shown.recipient = restored->header.recipient;
    shown.agent = restored->header.agent;
    shown.payment = restored->header.payment;
    shown.priceList = restored->header.priceList;
    shown.customerName = restored->header.customerName;
    shown.deliveryTerms = restored->header.deliveryTerms;
    showEditingButtons();
    m_header->showStoredOrder(shown, restored->header.deliveryDate);
    m_summary->setNotes(QString());
    m_summary->setSaveEnabled(true);
    m_lines->reload();
    if (!restored->headerChecked) {
        // The header was open for correction: it opens so again.
        cmdTestata_Click();
        return;
    }
    // The header was already accepted, so it is locked and the lines open directly without
    // headerPasses.
    m_header->AbilitaTestata(true, true);
    m_lines->setCustomerName(m_header->box(QStringLiteral("txtCliente"))->text());
    openLines();
    m_lines->focusNewRowLine();
}

bool OrderEntry::showArchivedOrder(const QString &number)
{
    // When there is no stored order for the number, false is returned before anything on screen
    // changes.
    const std::optional<OpenedOrder> opened = m_session->openStored(number);
    if (!opened)
        return false;
    m_header->showStoredOrder(opened->header, opened->deliveryDate);
    m_summary->setNotes(opened->notes);
    // An archived order opens read-only, so saving stays off and line commands are hidden until
    // Modifica.
    m_summary->setSaveEnabled(false);
    m_lines->setLineCommandsVisible(false);
    m_lines->reload();

    m_bar->show();
    // Every button is enabled first; the lines below then switch off the ones that do not apply.
    for (FlatButton *flat : std::as_const(m_buttons)) {
        flat->show();
        flat->setEnabled(true);
    }
    // The header comes first: the lines open through "Ordine", and the summary once they
    // have been shown. A sent order can be looked at and printed, not changed.
    button(QStringLiteral("cmdNote"))->setEnabled(false);
    button(QStringLiteral("cmdModificaOrdine"))->setEnabled(opened->modifiable);
    cmdTestata_Click();
    // With focus on cmdOrdine, Enter opens the lines through eventFilter.
    button(QStringLiteral("cmdOrdine"))->setFocus();
    return true;
}

void OrderEntry::cmdTestata_Click()
{
    const bool locked = m_session->headerLocked();
    // The header's editable state follows the session's header and number locks.
    m_header->AbilitaTestata(locked, m_session->numberLocked());
    // A new order's date is today's until the lines have been opened.
    if (!locked && m_session->mode() == OrderSession::Mode::New && !m_session->linesShown())
        m_header->setToday();
    m_header->refreshSeason();
    // cmdNote hides cmdEsci while the summary is shown, so going back to the header shows it
    // again.
    button(QStringLiteral("cmdEsci"))->show();
    showPanel(headerPanel);
}

bool OrderEntry::headerPasses()
{
    // Nothing is checked when the order is not editable or its header has already passed;
    // cmdOrdine, cmdNote and saveOrder all gate on this result.
    if (!m_session->isEditable() || m_session->headerChecked())
        return true;
    const auto checked = m_session->checkHeader(m_header->input());
    if (!checked) {
        // A refusal always shows the header panel, switching to it only when another panel is
        // current, and then puts the error on it.
        if (m_currentPanel != headerPanel)
            cmdTestata_Click();
        m_header->refuse(checked.error());
        return false;
    }
    // An accepted header is locked, both header and number, and kept by the session, so later
    // calls return early above.
    m_header->accept(*checked);
    m_header->AbilitaTestata(true, true);
    m_session->keepHeader(m_header->orderHeader());
    return true;
}

void OrderEntry::cmdOrdine_Click()
{
    // eventFilter calls this directly on Enter, so the enabled state is checked here as well.
    if (!button(QStringLiteral("cmdOrdine"))->isEnabled())
        return;
    // cmdEsci is hidden on the summary and shown again on leaving it.
    if (m_currentPanel == summaryPanel)
        button(QStringLiteral("cmdEsci"))->show();
    m_lines->setCustomerName(m_header->box(QStringLiteral("txtCliente"))->text());
    if (m_session->isEditable()) {
        m_lines->setLineCommandsVisible(true);
        button(QStringLiteral("cmdEsci"))->show();
    }
    if (!headerPasses())
        return;
    openLines();
}

void OrderEntry::openLines()
{
    // The panel is shown first: the grid can only take the focus once it is visible.
    showPanel(linesPanel);
    // When the session refuses to show the lines, the grid is reloaded and the header panel is
    // shown again.
    if (!m_session->showLines()) {
        m_lines->reload();
        cmdTestata_Click();
        return;
    }
    m_lines->showLines();
    m_lines->setLineCommandsVisible(m_session->isEditable());
    button(QStringLiteral("cmdTestata"))->setEnabled(true);
    button(QStringLiteral("cmdNote"))->setEnabled(true);
    button(QStringLiteral("cmdNote"))->show();
}

void OrderEntry::cmdNote_Click()
{
    // Guards the same way as cmdOrdine_Click, since the header panel is not the only way in.
    if (!button(QStringLiteral("cmdNote"))->isEnabled())
        return;
    if (!headerPasses())
        return;
    WorkingLinesModel *lines = m_session->lines();
    // The model is refreshed so that lineCount reflects the working table as stored.
    lines->refresh();
    // An empty order is only reported. No line check runs and the panel does not change.
    if (lines->lineCount() == 0) {
        m_messages.info(QStringLiteral("Ordine vuoto"), QStringLiteral("Ordine vuoto"));
        return;
    }

    const bool editable = m_session->isEditable();
    // The waiting state and the summary panel are shown before the line check runs.
    m_summary->showWaiting();
    showPanel(summaryPanel);
    if (editable) {
        // Only editable orders are checked; an archived order is summarised as stored. The grid is
        // reloaded after the check whether it passed or not.
        const OrderSession::LinesVerdict verdict = m_session->checkLines();
        m_lines->reload();
        if (!verdict.passed) {
            // The refused line is current on the lines panel, ready to be corrected.
            m_summary->showSummary();
            showPanel(linesPanel);
            // failingLine is -1 when the refusal names no line, such as an empty order, and the
            // current line is then left alone.
            if (verdict.failingLine >= 0)
                m_lines->makeLineCurrent(verdict.failingLine);
            return;
        }
    }
    // The summary is built in the current language, and cmdEsci is hidden while it is shown.
    m_summary->build(*lines, m_state.english());
    button(QStringLiteral("cmdEsci"))->hide();
    m_summary->setSaveEnabled(editable);
}

bool OrderEntry::saveOrder(bool copy)
{
    if (!headerPasses())
        return false;
    const OrderSession::SaveResult saved =
        m_session->save(m_header->orderHeader(), storedNotes(m_summary->notes()), copy);
    switch (saved) {
    case OrderSession::SaveResult::Saved:
        return true;
    case OrderSession::SaveResult::NumberTaken: {
        // Another order has the number: the agent types another one; the lines stay.
        cmdTestata_Click();
        QLineEdit *number = m_header->box(QStringLiteral("txtNordine"));
        number->setFocus();
        number->selectAll();
        return false;
    }
    case OrderSession::SaveResult::HeaderRefused:
        // headerPasses runs again; its return value is ignored and the save reports failure either
        // way.
        headerPasses();
        return false;
    case OrderSession::SaveResult::Refused:
        return false;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

void OrderEntry::cmdRegistra_Click()
{
    if (!m_session->isEditable())
        return;
    FlatButton *modify = button(QStringLiteral("cmdModificaOrdine"));
    FlatButton *print = button(QStringLiteral("cmdStampa"));
    // The visibility and enabled state of Modifica and Stampa are remembered before both are
    // hidden for the save, so a failed save can restore them.
    const bool modifyShown = modify->isVisibleTo(m_bar);
    const bool printShown = print->isVisibleTo(m_bar);
    const bool printEnabled = print->isEnabled();
    print->setEnabled(true);
    modify->hide();
    print->hide();
    if (!saveOrder(false)) {
        // Nothing was stored: the order's buttons are as they were.
        modify->setVisible(modifyShown);
        print->setVisible(printShown);
        print->setEnabled(printEnabled);
        return;
    }
    // The saved number is read back from the session for the status message before the order is
    // closed.
    const QString stored = m_session->savedNumber();
    tell(QStringLiteral("Ordine %1 registrato.").arg(stored),
         QStringLiteral("Order %1 saved.").arg(stored));
    closeOrder();
}

void OrderEntry::cmdReset_Click()
{
    // Runs only on an editable order that has working lines. It reaches this class through the
    // lines panel's signal.
    if (!m_session->isEditable() || !m_session->hasWorkingLines())
        return;
    m_lines->showSaving(true);
    // The lines are checked before the copy save, and a refused line is made current exactly as in
    // cmdNote_Click.
    const OrderSession::LinesVerdict verdict = m_session->checkLines();
    m_lines->reload();
    if (!verdict.passed) {
        m_lines->showSaving(false);
        if (verdict.failingLine >= 0)
            m_lines->makeLineCurrent(verdict.failingLine);
        return;
    }
    const bool saved = saveOrder(true);
    m_lines->showSaving(false);
    if (!saved)
        return;
    // The header's number box shows the number the copy was stored under.
    m_header->box(QStringLiteral("txtNordine"))->setText(m_session->storedNumber());
    tell(QStringLiteral("Copia dell'ordine %1 salvata.").arg(m_session->storedNumber()),
         QStringLiteral("Copy of order %1 saved.").arg(m_session->storedNumber()));
}

void OrderEntry::cmdModificaOrdine_Click()
{
    // Ignored while the summary is shown, or when Modifica is disabled.
    if (!button(QStringLiteral("cmdModificaOrdine"))->isEnabled() || m_currentPanel == summaryPanel)
        return;
    if (!m_session->modify(m_header->orderHeader()))
        return;
    // The header may be corrected (its number stays) and is checked again before the
    // lines go on or the order is saved.
    m_header->AbilitaTestata(false, true);
    // Saving is enabled, while Stampa and Modifica are disabled until the order is saved again.
    m_summary->setSaveEnabled(true);
    button(QStringLiteral("cmdStampa"))->setEnabled(false);
    button(QStringLiteral("cmdModificaOrdine"))->setEnabled(false);
    // On the lines panel, the lines are shown at once with their commands; elsewhere the grid is
    // only reloaded.
    if (m_currentPanel == linesPanel) {
        m_lines->showLines();
        m_lines->setLineCommandsVisible(true);
    } else {
        m_lines->reload();
    }
}

void OrderEntry::cmdAnnullaOrdine_Click()
{
    // The order closes only when the session returns true.
    if (m_session->abandon())
        closeOrder();
}

void OrderEntry::cmdEsci_Click()
{
    // As with abandon, the order closes only when the session agrees.
    if (m_session->leave())
        closeOrder();
}

void OrderEntry::closeOrder()
{
    // Every order button and the bar are hidden. The navigation panel name is recorded without
    // panelRequested, and orderClosed is emitted instead.
    for (FlatButton *flat : std::as_const(m_buttons))
        flat->hide();
    m_bar->hide();
    m_lines->setLineCommandsVisible(false);
    m_lines->reload();
    m_currentPanel = navigationPanel;
    emit orderClosed();
}

void OrderEntry::colourRepeat(const ColourRepeatModel &model)
{
    // The delivery date is captured now so that the callback, which runs later, uses it.
    const QDate delivery = m_header->orderHeader().deliveryDate;
    // The lookup window lists the article's colours with the model's own colour marked; the
    // program-wide flag says a repeat is running for as long as the window is open.
    m_state.highlight = true;
    m_state.highlightCode = model.colour;
    m_state.currentArticle = model.article;
    LookupRequest request;
    request.heading = QStringLiteral("   Colori");
    request.headingEnglish = QStringLiteral("Colors");
    request.sizeTwips = repeatLookupSize;
    request.article = model.article;
    request.highlightCode = model.colour;
    // Called by the lookup with the chosen colours. It runs RipetiColori on the order database; a
    // database error is shown as a warning and false is returned.
    request.repeatColours = [this, model, delivery](const QList<RepeatColour> &colours,
                                                    bool copyQuantities) {
        auto added = RipetiColori(m_folder.ordiniPath(), model, colours, copyQuantities, delivery);
        if (!added) {
            m_messages.warn(QStringLiteral("Errore database (ripetizione colori): ") +
                                added.error(),
                            QStringLiteral("Database error (colour repeat): ") + added.error());
            return false;
        }
        return true;
    };
    m_lookup.open(request);
    // The program-wide flags are cleared once open returns, and the grid is reloaded to show any
    // repeated lines.
    m_state.highlight = false;
    m_state.highlightCode.clear();
    m_lines->reload();
    // The second-to-last row becomes current, at column FirstSize + 17. For example, 8 rows give
    // row 6. std::max keeps the row at 0 when there are fewer than two rows.
    const int last = m_lines->model()->rowCount() - 1;
    m_lines->makeLineCurrent(std::max(0, last - 1), WorkingLinesModel::FirstSize + 17);
}

bool OrderEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on cmdOrdine outside the lines panel calls cmdOrdine_Click directly, not through
    // runCommand. F1 on any filtered button while the lines are shown focuses the new-row line.
    // Both keys are consumed, and everything else goes to QObject.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool linesShown = m_currentPanel == linesPanel;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            watched == button(QStringLiteral("cmdOrdine")) && !linesShown) {
            cmdOrdine_Click();
            return true;
        }
        if (key == Qt::Key_F1 && linesShown) {
            m_lines->focusNewRowLine();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
