#include "orderentry.h"

#include "captiontable.h"
#include "colourrepeat.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "linesgrid.h"
#include "lookupopener.h"
#include "masterdataqueries.h"
#include "messages.h"
#include "ordercheck.h"
#include "orderheaderpanel.h"
#include "orderlinespanel.h"
#include "orderrules.h"
#include "orderstore.h"
#include "summarypanel.h"
#include "workinglinesmodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString headerPanel = QStringLiteral("frmOrdineTestata");
const QString linesPanel = QStringLiteral("frmOrdineCorpo");
const QString summaryPanel = QStringLiteral("frmRegistra");
const QString navigationPanel = QStringLiteral("frmMostraMenu");
const QSize repeatLookupSize(9025, 6000);

// Notes are stored with CR LF line ends; the box has plain line feeds.
QString storedNotes(const QString &typed)
{
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

OrderEntry::OrderEntry(const DataFolder &folder, Globali &state, Messages &messages,
                       LookupOpener &lookup, const Clock &clock, QWidget *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lookup(lookup)
    , m_header(new OrderHeaderPanel(folder, state, messages, lookup, clock, parent))
    , m_lines(new OrderLinesPanel(folder, state, messages, lookup, parent))
    , m_summary(new SummaryPanel(parent))
    , m_bar(new QWidget(parent))
{
    m_bar->setObjectName(QStringLiteral("barOrdine"));
    auto *layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    const QList<std::tuple<const char *, QString, int>> buttons = {
        {"cmdTestata", QStringLiteral("Testata"), 200},
        {"cmdOrdine", QStringLiteral("Ordine"), 201},
        {"cmdNote", QStringLiteral("Note"), 202},
        {"cmdModificaOrdine", QStringLiteral("Modifica"), 225},
        {"cmdStampa", QStringLiteral("Stampa"), 226},
        {"cmdEsci", QStringLiteral("Esci"), 227},
    };
    for (const auto &[name, text, tag] : buttons) {
        auto *flat = new FlatButton(text, m_bar);
        flat->setObjectName(QString::fromLatin1(name));
        flat->setProperty(tagProperty, QString::number(tag));
        flat->setMinimumWidth(96);
        m_buttons.insert(flat->objectName(), flat);
        if (flat->objectName() == u"cmdEsci")
            layout->addStretch(1);
        layout->addWidget(flat);
    }
    connect(button(QStringLiteral("cmdTestata")), &FlatButton::clicked, this,
            &OrderEntry::cmdTestata_Click);
    connect(button(QStringLiteral("cmdOrdine")), &FlatButton::clicked, this,
            &OrderEntry::cmdOrdine_Click);
    connect(button(QStringLiteral("cmdNote")), &FlatButton::clicked, this,
            &OrderEntry::cmdNote_Click);
    connect(button(QStringLiteral("cmdModificaOrdine")), &FlatButton::clicked, this,
            &OrderEntry::cmdModificaOrdine_Click);
    connect(button(QStringLiteral("cmdEsci")), &FlatButton::clicked, this,
            &OrderEntry::cmdEsci_Click);
    connect(button(QStringLiteral("cmdStampa")), &FlatButton::clicked, this,
            [this] { emit printRequested(m_header->orderNumberText()); });
    for (const char *name : {"cmdOrdine", "cmdTestata", "cmdNote", "cmdEsci"})
        button(QString::fromLatin1(name))->installEventFilter(this);

    m_header->setLinesButton(button(QStringLiteral("cmdOrdine")));
    connect(m_lines, &OrderLinesPanel::saveCopyRequested, this, &OrderEntry::cmdReset_Click);
    connect(m_lines, &OrderLinesPanel::colourRepeatRequested, this, &OrderEntry::colourRepeat);
    connect(m_summary, &SummaryPanel::cmdRegistra_Click, this, &OrderEntry::cmdRegistra_Click);
    connect(m_summary, &SummaryPanel::cmdAnnullaOrdine_Click, this,
            &OrderEntry::cmdAnnullaOrdine_Click);
    m_bar->hide();
}

QList<QWidget *> OrderEntry::panels() const
{
    return {m_header, m_lines, m_summary};
}

void OrderEntry::showPanel(const QString &name)
{
    m_currentPanel = name;
    emit panelRequested(name);
}

bool OrderEntry::isEditable() const
{
    return !m_state.openedFromArchive || m_state.alreadySaved;
}

void OrderEntry::flbNuovo_Click()
{
    m_bar->show();
    for (const char *name :
         {"cmdNote", "cmdTestata", "cmdOrdine", "cmdModificaOrdine", "cmdEsci", "cmdStampa"})
        button(QString::fromLatin1(name))->show();
    for (const char *name : {"cmdNote", "cmdTestata", "cmdModificaOrdine", "cmdStampa"})
        button(QString::fromLatin1(name))->setEnabled(false);
    button(QStringLiteral("cmdOrdine"))->setEnabled(true);
    button(QStringLiteral("cmdEsci"))->setEnabled(true);
    m_lines->setLineCommandsVisible(false);

    m_state.linesOpened = false;
    m_state.openedFromArchive = false;
    m_state.alreadySaved = false;
    m_state.copySaved = false;
    cmdTestata_Click();
    m_header->startNewOrder();
    m_summary->setNotes(QString());
    m_summary->setSaveEnabled(true);
    m_header->focusFirstBox();
}

bool OrderEntry::showArchivedOrder(const QString &number)
{
    OrderStore store(m_folder.ordiniPath());
    auto stored = store.header(number);
    if (!stored) {
        m_messages.warn(stored.error().text.italian, stored.error().text.english);
        return false;
    }
    if (!*stored)
        return false;
    auto lines = store.storedLines(number);
    const QDate delivery = lines && !lines->isEmpty() ? lines->first().deliveryDate : QDate();
    auto notes = store.notes(number);

    m_state.linesOpened = false;
    m_state.openedFromArchive = true;
    m_state.alreadySaved = false;
    m_state.copySaved = false;
    m_state.customer =
        (*stored)->headerCustomer.isEmpty() ? (*stored)->customer : (*stored)->headerCustomer;
    m_header->showStoredOrder(**stored, delivery);
    m_summary->setNotes(notes ? OrderRules::notesForDisplay(*notes) : QString());

    m_bar->show();
    for (FlatButton *flat : std::as_const(m_buttons)) {
        flat->show();
        flat->setEnabled(true);
    }
    // A sent order can be looked at and printed, not changed: head office already has it.
    button(QStringLiteral("cmdModificaOrdine"))->setEnabled((*stored)->state != OrderState::Sent);
    cmdTestata_Click();
    openLines(true);
    return true;
}

void OrderEntry::cmdTestata_Click()
{
    const bool lock = button(QStringLiteral("cmdNote"))->isEnabled() || m_state.linesOpened ||
                      m_state.openedFromArchive;
    m_header->AbilitaTestata(lock);
    if (!lock)
        m_header->setToday();
    m_header->refreshSeason();
    button(QStringLiteral("cmdEsci"))->show();
    showPanel(headerPanel);
}

void OrderEntry::cmdOrdine_Click()
{
    if (!button(QStringLiteral("cmdOrdine"))->isEnabled())
        return;
    if (m_currentPanel == summaryPanel)
        button(QStringLiteral("cmdEsci"))->show();
    m_lines->setCustomerName(m_header->box(QStringLiteral("txtCliente"))->text());

    if (button(QStringLiteral("cmdNote"))->isEnabled() &&
        button(QStringLiteral("cmdTestata"))->isEnabled()) {
        showPanel(linesPanel);
        return;
    }
    const bool viewOnly = m_state.openedFromArchive && !m_state.alreadySaved;
    if (!viewOnly) {
        m_lines->setLineCommandsVisible(true);
        button(QStringLiteral("cmdEsci"))->show();
        m_state.linesOpened = true;
        if (!m_header->validate())
            return;
    } else {
        m_lines->setLineCommandsVisible(false);
    }
    openLines(viewOnly);
}

void OrderEntry::openLines(bool viewOnly)
{
    // The panel is shown first: the grid can only take the focus once it is visible.
    showPanel(linesPanel);
    m_lines->setCustomerName(m_header->box(QStringLiteral("txtCliente"))->text());
    if (viewOnly) {
        m_lines->openViewOnly(m_header->orderNumberText());
        return;
    }
    if (m_state.openedFromArchive) {
        auto reopened =
            OrderStore(m_folder.ordiniPath()).reopenIntoWorkingTable(m_header->orderHeader());
        if (!reopened)
            m_messages.warn(reopened.error().text.italian, reopened.error().text.english);
        m_lines->openEditable(false);
    } else {
        m_lines->openEditable(true);
    }
    m_lines->setLineCommandsVisible(true);
    button(QStringLiteral("cmdTestata"))->setEnabled(true);
    button(QStringLiteral("cmdNote"))->setEnabled(true);
    button(QStringLiteral("cmdNote"))->show();
}

void OrderEntry::cmdNote_Click()
{
    if (!button(QStringLiteral("cmdNote"))->isEnabled())
        return;
    const bool editable = isEditable();
    WorkingLinesModel *lines = m_lines->model();
    if (editable && !lines->showsWorkingTable())
        m_lines->openEditable(false);
    else if (!editable && lines->showsWorkingTable())
        lines->showStoredOrder(m_header->orderNumberText());
    else
        lines->refresh();
    if (lines->lineCount() == 0) {
        m_messages.info(QStringLiteral("Ordine vuoto"), QStringLiteral("Ordine vuoto"));
        return;
    }

    m_summary->showWaiting();
    showPanel(summaryPanel);
    if (editable) {
        MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
        auto checked = OrderCheck(m_folder.ordiniPath(), queries, m_state).run();
        m_lines->reload();
        if (!checked) {
            m_messages.warn(QStringLiteral("Errore database (controllo ordine): ") +
                                checked.error(),
                            QStringLiteral("Database error (order check): ") + checked.error());
            showPanel(linesPanel);
            return;
        }
        if (!checked->valid) {
            m_messages.info(checked->message.italian, checked->message.english);
            // The refused line is current on the lines panel, ready to be corrected.
            showPanel(linesPanel);
            m_lines->makeLineCurrent(checked->failingLine);
            return;
        }
    }
    m_summary->build(*lines, m_state.english());
    button(QStringLiteral("cmdEsci"))->hide();
    m_summary->setSaveEnabled(editable);
}

bool OrderEntry::writeOrder()
{
    m_header->padOrderNumber();
    const SaveMode mode = m_state.alreadySaved ? SaveMode::ReplaceSaved : SaveMode::NewOrder;
    auto saved = OrderStore(m_folder.ordiniPath())
                     .save(m_header->orderHeader(), storedNotes(m_summary->notes()), mode);
    if (saved)
        return true;
    m_messages.warn(saved.error().text.italian, saved.error().text.english);
    if (saved.error().kind == OrderStoreError::Kind::NumberTaken) {
        // Another order has the number: the agent chooses another one in the header.
        cmdTestata_Click();
        m_header->box(QStringLiteral("txtNordine"))->setReadOnly(false);
        m_header->focusOrderNumber();
    }
    return false;
}

void OrderEntry::cmdRegistra_Click()
{
    if (!isEditable())
        return;
    button(QStringLiteral("cmdStampa"))->setEnabled(true);
    button(QStringLiteral("cmdModificaOrdine"))->hide();
    button(QStringLiteral("cmdStampa"))->hide();
    if (!writeOrder())
        return;
    // The order is stored: its working copy goes, as when an order is left.
    emptyWorkingTable();
    closeOrder();
}

void OrderEntry::cmdReset_Click()
{
    if (!isEditable())
        return;
    auto count = OrderStore(m_folder.ordiniPath()).workingLineCount();
    if (!count || *count == 0)
        return;
    MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
    auto checked = OrderCheck(m_folder.ordiniPath(), queries, m_state).run();
    m_lines->reload();
    if (!checked) {
        m_messages.warn(QStringLiteral("Errore database (controllo ordine): ") + checked.error(),
                        QStringLiteral("Database error (order check): ") + checked.error());
        return;
    }
    if (!checked->valid) {
        m_messages.info(checked->message.italian, checked->message.english);
        m_lines->makeLineCurrent(checked->failingLine);
        return;
    }
    if (!writeOrder())
        return;
    m_state.copySaved = true;
    m_state.alreadySaved = true;
}

void OrderEntry::cmdModificaOrdine_Click()
{
    if (!button(QStringLiteral("cmdModificaOrdine"))->isEnabled() || m_currentPanel == summaryPanel)
        return;
    m_state.alreadySaved = true;
    m_header->AbilitaTestata(false);
    m_summary->setSaveEnabled(true);
    button(QStringLiteral("cmdStampa"))->setEnabled(false);
    // The stored lines go into the working table whichever panel is showing, so the lines
    // panel never keeps showing the stored, read-only copy of an order being changed.
    auto reopened =
        OrderStore(m_folder.ordiniPath()).reopenIntoWorkingTable(m_header->orderHeader());
    if (!reopened)
        m_messages.warn(reopened.error().text.italian, reopened.error().text.english);
    m_lines->openEditable(false);
    m_lines->setLineCommandsVisible(true);
    button(QStringLiteral("cmdModificaOrdine"))->setEnabled(false);
    m_state.copySaved = false;
}

void OrderEntry::emptyWorkingTable()
{
    if (auto cleared = OrderStore(m_folder.ordiniPath()).clearWorkingTable(); !cleared)
        m_messages.warn(cleared.error().text.italian, cleared.error().text.english);
    m_lines->model()->refresh();
}

void OrderEntry::cmdAnnullaOrdine_Click()
{
    if (isEditable()) {
        if (!m_state.copySaved) {
            if (!m_messages.ask(QStringLiteral("Le modifiche non saranno registrate! Continuare?"),
                                QStringLiteral("Modified data won't be saved! Do you want to "
                                               "continue?")))
                return;
        } else {
            m_messages.info(
                QStringLiteral("Una copia dell'ordine è già stata salvata. Per eliminarla andare "
                               "in Mostra Ordine, selezionare l'ordine e premere CANCELLA"),
                QStringLiteral("The order has been already saved. To delete the saved copy, "
                               "please select Show Order, choose the right order and press "
                               "DELETE"));
        }
    }
    emptyWorkingTable();
    if (m_state.alreadySaved) {
        if (auto swept = OrderStore(m_folder.ordiniPath()).deleteLinesWithoutEnterprise(); !swept)
            m_messages.warn(swept.error().text.italian, swept.error().text.english);
    }
    closeOrder();
}

void OrderEntry::cmdEsci_Click()
{
    if (isEditable()) {
        if (m_state.copySaved) {
            m_messages.info(
                QStringLiteral("Una copia dell'ordine è già stata salvata. Per eliminarla andare "
                               "in Mostra Ordine, selezionare l'ordine e premere CANCELLA"),
                QStringLiteral("Order already saved. To delete it please select Show Order, "
                               "choose the right order and press DELETE"));
        } else if (!m_messages.ask(QStringLiteral("Le modifiche non saranno registrate! Uscire?"),
                                   QStringLiteral("Modified data won't be saved! Do you want to "
                                                  "exit?"))) {
            return;
        }
    }
    // Emptied whatever it holds: nothing of this order may reach the next one.
    emptyWorkingTable();
    m_state.alreadySaved = false;
    closeOrder();
}

void OrderEntry::closeOrder()
{
    for (FlatButton *flat : std::as_const(m_buttons))
        flat->hide();
    m_bar->hide();
    m_lines->setLineCommandsVisible(false);
    m_currentPanel = navigationPanel;
    emit orderClosed();
}

void OrderEntry::colourRepeat(int modelLine)
{
    const OrderLine line = m_lines->model()->line(modelLine);
    ColourRepeatModel model;
    model.article = line.article.trimmed();
    model.colour = line.colour.trimmed();
    model.articleDescription = line.articleDescription;
    model.price = line.unitPrice;
    model.total = line.total.isEmpty() ? QStringLiteral("0") : line.total;
    model.sizes = line.sizes;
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
    m_state.highlight = false;
    m_state.highlightCode.clear();
    m_lines->reload();
    const int last = m_lines->model()->rowCount() - 1;
    m_lines->makeLineCurrent(std::max(0, last - 1), WorkingLinesModel::FirstSize + 17);
}

bool OrderEntry::eventFilter(QObject *watched, QEvent *event)
{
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
