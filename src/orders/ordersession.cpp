/*
 * Runs the life of the one order on screen: a new order, a stored order taken from the archive,
 * that order reopened for changes, the header and whole-order checks, saving or saving a copy,
 * abandoning, leaving, and offering back an order left open when the program stopped. Every path
 * that opens an order first closes any open one, then setOrderCodes puts the order's enterprise,
 * season and agent into the shared Globali state, and reset clears the flags for the new mode;
 * close puts the settings' codes back. The unfinished-order store receives the mode and header
 * whenever they change, so that restore can rebuild the session after a restart.
 */
#include "ordersession.h"

#include "datafolder.h"
#include "globali.h"
#include "masterdataqueries.h"
#include "messages.h"
#include "messagetext.h"
#include "ordercheck.h"
#include "ordernumbering.h"
#include "settingsstore.h"
#include "storeddate.h"
#include "workinglinesmodel.h"

namespace {

// Returns the value as it is, untrimmed, unless it is blank: "  " gives the fallback, " 01" stays
// " 01".
QString orDefault(const QString &value, const QString &fallback)
{
    return value.trimmed().isEmpty() ? fallback : value;
}

} // namespace

// The session owns the lines model and deletes it in its destructor. The model is the connection's
// context object, so the connection ends when the model is deleted.
OrderSession::OrderSession(const DataFolder &folder, Globali &state, Messages &messages)
    : m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lines(new WorkingLinesModel(folder.ordiniPath()))
    , m_kept(folder.ordiniPath())
{
    QObject::connect(
        m_lines, &WorkingLinesModel::databaseError, m_lines, [this](const QString &message) {
            m_messages.warn(QStringLiteral("Errore database (tabella righe ordine): ") + message,
                            QStringLiteral("Database error (order lines table): ") + message);
        });
}

OrderSession::~OrderSession()
{
    delete m_lines;
}

bool OrderSession::headerLocked() const
{
    return m_mode == Mode::ViewOnly || m_headerChecked;
}

// A number already stored under, whether of an archived order or of a saved copy, stays locked
// even while the header is open for correction.
bool OrderSession::numberLocked() const
{
    return headerLocked() || !m_storedNumber.isEmpty();
}

void OrderSession::setOrderCodes(const QString &enterprise, const QString &season,
                                 const QString &agent)
{
    // The codes are remembered at each call; every caller closes any open order first, and close
    // has already put the settings' codes back, so what is saved here is always the settings'
    // codes.
    m_settingsEnterprise = m_state.enterprise;
    m_settingsSeason = m_state.season;
    m_settingsAgent = m_state.agent;
    // An order is priced, checked and stored under its own enterprise, season and agent,
    // which need not be those of today's settings.
    m_state.enterprise = orDefault(enterprise, m_state.enterprise);
    m_state.season = orDefault(season, m_state.season);
    m_state.agent = orDefault(agent, m_state.agent);
}

QString OrderSession::proposeNumber()
{
    QString firstOrderNumber;
    // The settings are read as a result that may fail and may hold no record; in either case the
    // numbering gets an empty first number.
    if (auto settings = SettingsStore::read(m_folder.ordiniPath(), m_state.language);
        settings && *settings)
        firstOrderNumber = (*settings)->firstOrderNumber;
    auto proposal = OrderNumbering::NuovoNumeroOrdine(
        m_folder.ordiniPath(), OrderNumbering::Mode::NewOrder, firstOrderNumber);
    if (!proposal) {
        m_messages.warn(QStringLiteral("Errore connessione database (Operazione: lettura numero "
                                       "ordine): ") +
                            proposal.error().message,
                        QStringLiteral("Database connection error (Operation: order number "
                                       "reading): ") +
                            proposal.error().message);
        // Empty after the warning, which startNew passes on as "no proposal".
        return {};
    }
    return proposal->number;
}

QString OrderSession::startNew()
{
    if (isOpen())
        close();
    // Empty codes make orDefault keep the state's current codes, that is the settings' ones.
    setOrderCodes({}, {}, {});
    reset(Mode::New);
    // reset does not touch the customer fields, so they are emptied here.
    m_state.customer.clear();
    m_state.customerPayment.clear();
    m_state.priceList.clear();
    m_state.recipient.clear();
    m_state.deliveryTerms.clear();
    return proposeNumber();
}

std::optional<OpenedOrder> OrderSession::openStored(const QString &number)
{
    OrderStore store(m_folder.ordiniPath());
    auto stored = store.header(number);
    // A read error is warned about; a number with no order gives nullopt silently. Either way the
    // open order stays open, because close runs only after the header is found.
    if (!stored) {
        report(stored.error());
        return std::nullopt;
    }
    if (!*stored)
        return std::nullopt;
    if (isOpen())
        close();

    OpenedOrder opened;
    opened.header = **stored;
    const StoredOrderHeader &header = opened.header;
    setOrderCodes(header.enterprise,
                  header.headerSeason.isEmpty() ? header.season : header.headerSeason,
                  header.agent);
    // The first readable date in stored line order wins. A failure to read the lines is not
    // reported and leaves the date to the delivery terms.
    if (auto lines = store.storedLines(number); lines) {
        for (const OrderLine &line : std::as_const(*lines)) {
            if (line.deliveryDate.isValid()) {
                opened.deliveryDate = line.deliveryDate;
                break;
            }
        }
    }
    if (!opened.deliveryDate.isValid() && !header.deliveryTerms.trimmed().isEmpty()) {
        // An order without a readable line date takes the date its delivery terms give.
        MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
        if (auto reference = queries.DescrizioneCodice(header.deliveryTerms.trimmed(),
                                                       QStringLiteral("consegna"));
            reference && reference->found)
            opened.deliveryDate = HeaderRules::referenceDate(reference->text);
    }
    // Notes that cannot be read leave the notes box empty.
    if (auto notes = store.notes(number); notes)
        opened.notes = OrderRules::notesForDisplay(*notes);
    // Only an order in state Sent is refused for changes.
    opened.modifiable = header.state != OrderState::Sent;

    // reset clears m_modifiable and every flag, so the stored order's values must be set after it.
    reset(Mode::ViewOnly);
    m_modifiable = opened.modifiable;
    m_storedNumber = header.number;
    m_state.openedFromArchive = true;
    m_state.customer = header.headerCustomer.isEmpty() ? header.customer : header.headerCustomer;
    m_state.customerPayment = header.payment;
    m_state.priceList = header.priceList;
    m_state.recipient = header.recipient;
    m_state.deliveryTerms = header.deliveryTerms;
    return opened;
}

bool OrderSession::modify(const OrderHeader &header)
{
    if (!isModifiable())
        return false;
    // The header is reopened under the stored number, whatever number the header passed in
    // carries.
    OrderHeader reopening = header;
    reopening.number = m_storedNumber;
    auto reopened = OrderStore(m_folder.ordiniPath()).reopenIntoWorkingTable(reopening);
    if (!reopened) {
        report(reopened.error());
        return false;
    }
    // alreadySaved makes the next save replace the stored order rather than add a new one; the
    // header must pass its check again, and keep writes the new mode at once.
    m_mode = Mode::Modified;
    m_headerChecked = false;
    m_state.alreadySaved = true;
    m_state.copySaved = false;
    m_header = reopening;
    keep();
    m_lines->showWorkingTable(true);
    return true;
}

std::expected<CheckedHeader, HeaderRefusal> OrderSession::checkHeader(const HeaderInput &input)
{
    auto checked = HeaderRules::check(input);
    if (!checked)
        return checked;
    // Only an order not yet stored needs this: a stored one keeps its own number. A failed lookup
    // does not refuse the header.
    if (m_storedNumber.isEmpty()) {
        // A new order may not take the number of a stored one: the save would be refused
        // with every line typed.
        const QString number = *OrderRules::orderNumber(checked->number);
        auto stored = OrderStore(m_folder.ordiniPath()).header(number);
        if (stored && *stored)
            return std::unexpected(HeaderRules::numberTaken(number));
    }
    // A view-only order can pass the check without being marked checked.
    if (isEditable()) {
        m_headerChecked = true;
        m_state.linesOpened = true;
    }
    return checked;
}

bool OrderSession::showLines()
{
    if (m_mode == Mode::ViewOnly) {
        m_lines->showStoredOrder(m_storedNumber);
        // No lines: m_linesShown stays false, so a later call reads the stored lines again.
        if (m_lines->lineCount() == 0) {
            m_messages.info(QStringLiteral("Ordine vuoto"), QStringLiteral("Ordine vuoto"));
            return false;
        }
        m_linesShown = true;
        return true;
    }
    if (m_mode == Mode::New && !m_linesShown) {
        // The new order is kept from its first line on; its lines start from nothing.
        if (auto kept = m_kept.keep(unfinished(), true); !kept) {
            reportKept(kept);
            return false;
        }
    }
    m_lines->showWorkingTable(true);
    m_linesShown = true;
    return true;
}

bool OrderSession::hasWorkingLines() const
{
    // A read error counts as no lines.
    auto count = OrderStore(m_folder.ordiniPath()).workingLineCount();
    return count && *count > 0;
}

OrderSession::LinesVerdict OrderSession::checkLines()
{
    MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
    auto checked = OrderCheck(m_folder.ordiniPath(), queries, m_state).run();
    if (!checked) {
        m_messages.warn(QStringLiteral("Errore database (controllo ordine): ") + checked.error(),
                        QStringLiteral("Database error (order check): ") + checked.error());
        // A database error gives the default verdict: not passed, no failing line.
        return {};
    }
    if (!checked->valid) {
        m_messages.info(checked->message.italian, checked->message.english);
        return {false, checked->failingLine};
    }
    return {true, -1};
}

OrderSession::SaveResult OrderSession::save(OrderHeader header, const QString &notes, bool copy)
{
    // The early returns come first, so a refused save writes nothing and leaves every flag as it
    // was.
    if (!isEditable())
        return SaveResult::Refused;
    // No order is written with a header that has not passed its checks, nor with a number or
    // date the order tables cannot hold: the header opens for correction, the lines stay.
    if (!m_headerChecked)
        return SaveResult::HeaderRefused;
    // An order keeps the number it is stored under, whatever the number box says.
    if (!m_storedNumber.isEmpty())
        header.number = m_storedNumber;
    if (!OrderRules::orderNumber(header.number) || !StoredDate::canStore(header.orderDate) ||
        !StoredDate::canStore(header.deliveryDate)) {
        m_headerChecked = false;
        // Keeping the now unchecked header means a restart restores it open for correction.
        keep();
        return SaveResult::HeaderRefused;
    }
    header.enterprise = m_state.enterprise;
    header.season = m_state.season;
    header.agent = m_state.agent;
    // ReplaceSaved covers a copy saved earlier and a stored order being modified.
    const SaveMode mode = m_state.alreadySaved ? SaveMode::ReplaceSaved : SaveMode::NewOrder;
    // The working copy follows the stored order in the same transaction: a copy stays open
    // as saved, a final save leaves nothing to offer back at the next start.
    const QString storedAs = OrderRules::orderNumber(header.number).value_or(header.number);
    // The record written with a copy already carries the stored number and alreadySaved, so a
    // restart restores the order as a saved copy.
    UnfinishedOrder afterSave = unfinished();
    afterSave.storedNumber = storedAs;
    afterSave.header.number = storedAs;
    afterSave.alreadySaved = true;
    afterSave.copySaved = copy || m_state.copySaved;
    OrderStore::SameTransaction alsoWrite;
    // A final save deletes the unfinished record in the same transaction, so a restart offers
    // nothing back; afterSave is captured by reference and is only used inside the save call
    // below.
    if (!copy)
        alsoWrite = [](const QSqlDatabase &db) {
            return UnfinishedOrderStore::replaceIn(db, nullptr, true);
        };
    else if (isEditable())
        alsoWrite = [&afterSave](const QSqlDatabase &db) {
            return UnfinishedOrderStore::replaceIn(db, &afterSave, false);
        };
    auto saved = OrderStore(m_folder.ordiniPath()).save(header, notes, mode, alsoWrite);
    if (!saved) {
        report(saved.error());
        // Other errors give Refused with the header still checked; NumberTaken reopens the header,
        // and the lines stay in the working table.
        if (saved.error().kind != OrderStoreError::Kind::NumberTaken)
            return SaveResult::Refused;
        m_headerChecked = false;
        keep();
        return SaveResult::NumberTaken;
    }
    // From now on the order is stored under this number, so every later copy and the final save
    // replace it; m_savedNumber outlives close.
    m_storedNumber = storedAs;
    m_savedNumber = m_storedNumber;
    m_state.alreadySaved = true;
    if (copy) {
        m_state.copySaved = true;
        return SaveResult::Saved;
    }
    close();
    return SaveResult::Saved;
}

bool OrderSession::abandon()
{
    if (isEditable()) {
        // With a copy saved nothing is asked: the agent is told the copy stays and the order is
        // abandoned.
        if (!m_state.copySaved) {
            if (!m_messages.ask(QStringLiteral("Le modifiche non saranno registrate! Continuare?"),
                                QStringLiteral("Modified data won't be saved! Do you want to "
                                               "continue?")))
                return false;
        } else {
            m_messages.info(
                QStringLiteral("Una copia dell'ordine è già stata salvata. Per eliminarla andare "
                               "in Mostra Ordine, selezionare l'ordine e premere CANCELLA"),
                QStringLiteral("The order has been already saved. To delete the saved copy, "
                               "please select Show Order, choose the right order and press "
                               "DELETE"));
        }
    }
    forget();
    // Only after an earlier save are rows without an enterprise deleted from the order tables; a
    // failure is warned about, and the order still closes.
    if (m_state.alreadySaved) {
        if (auto swept = OrderStore(m_folder.ordiniPath()).deleteLinesWithoutEnterprise(); !swept)
            report(swept.error());
    }
    close();
    return true;
}

bool OrderSession::leave()
{
    // Unlike abandon, leaving sweeps nothing from the order tables.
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
            return false;
        }
    }
    // Emptied whatever it holds: nothing of this order may reach the next one.
    forget();
    close();
    return true;
}

void OrderSession::keepHeader(const OrderHeader &header)
{
    m_header = header;
    // A new order is first kept when its lines open (showLines); from then on, and for a
    // stored order being modified, every accepted header is kept at once.
    if (m_linesShown || m_mode == Mode::Modified)
        keep();
}

UnfinishedOrder OrderSession::unfinished() const
{
    UnfinishedOrder order;
    order.modified = m_mode == Mode::Modified;
    order.storedNumber = m_storedNumber;
    order.alreadySaved = m_state.alreadySaved;
    order.copySaved = m_state.copySaved;
    order.headerChecked = m_headerChecked;
    order.header = m_header;
    // The stored number replaces whatever the number box held.
    if (!m_storedNumber.isEmpty())
        order.header.number = m_storedNumber;
    // While an order is open the state holds the order's own codes, not the settings'.
    order.header.enterprise = m_state.enterprise;
    order.header.season = m_state.season;
    order.header.agent = m_state.agent;
    return order;
}

void OrderSession::keep()
{
    // A write failure is only warned about; the session carries on as if it had been kept.
    if (isEditable())
        reportKept(m_kept.keep(unfinished(), false));
}

void OrderSession::forget()
{
    // A failure is only warned about: abandon, leave and a declined offer still go on.
    reportKept(m_kept.forget(true));
}

void OrderSession::reportKept(const std::expected<void, QString> &written)
{
    if (!written)
        m_messages.warn(QStringLiteral("Errore database (ordine in corso): ") + written.error(),
                        QStringLiteral("Database error (order in progress): ") + written.error());
}

std::optional<UnfinishedOrder> OrderSession::offerUnfinished()
{
    auto kept = m_kept.read();
    // A read error is warned about and nothing is offered; when nothing was kept, nullopt comes
    // without a message.
    if (!kept) {
        reportKept(std::unexpected(kept.error()));
        return std::nullopt;
    }
    if (!*kept)
        return std::nullopt;
    const UnfinishedOrder &order = **kept;
    const QString number = order.header.number;
    const QString lines = QString::number(order.lineCount);
    // An order stored before (a saved copy, or a stored order being modified) keeps that
    // version whatever the answer: the question says so.
    const MessageText question =
        order.alreadySaved
            ? MessageText{QStringLiteral("Il programma si è chiuso con l'ordine %1 (%2 righe) "
                                         "aperto e modifiche non registrate.\nRipristinarlo? "
                                         "(No: le modifiche vengono scartate, l'ordine "
                                         "registrato resta)"),
                          QStringLiteral("The program closed while order %1 (%2 lines) was open "
                                         "with changes not saved.\nRestore it? (No: the changes "
                                         "are discarded, the saved order stays)")}
            : MessageText{QStringLiteral("Il programma si è chiuso con l'ordine %1 aperto (%2 "
                                         "righe) non registrato.\nRipristinarlo? (No: l'ordine "
                                         "aperto viene scartato)"),
                          QStringLiteral("The program closed while order %1 (%2 lines) was open "
                                         "and not saved.\nRestore it? (No: the open order is "
                                         "discarded)")};
    // The number and line count fill %1 and %2: order "125" with 7 lines reads "order 125 (7
    // lines)". Declining forgets the order: its record goes and its working table is emptied.
    if (!m_messages.offer(question.italian.arg(number, lines),
                          question.english.arg(number, lines))) {
        forget();
        return std::nullopt;
    }
    restore(order);
    return order;
}

void OrderSession::restore(const UnfinishedOrder &order)
{
    if (isOpen())
        close();
    const OrderHeader &header = order.header;
    setOrderCodes(header.enterprise, header.season, header.agent);
    // A restored order is never view-only: it comes back as New or Modified.
    reset(order.modified ? Mode::Modified : Mode::New);
    m_header = header;
    m_storedNumber = order.storedNumber;
    m_headerChecked = order.headerChecked;
    // An order whose header had passed had its lines open: with m_linesShown set, showLines does
    // not empty the restored working table and keepHeader writes at once.
    m_linesShown = order.headerChecked;
    m_state.linesOpened = order.headerChecked;
    m_state.openedFromArchive = order.modified;
    m_state.alreadySaved = order.alreadySaved;
    m_state.copySaved = order.copySaved;
    m_state.customer = header.customer;
    m_state.customerPayment = header.payment;
    m_state.priceList = header.priceList;
    m_state.recipient = header.recipient;
    m_state.deliveryTerms = header.deliveryTerms;
    m_lines->showWorkingTable(true);
}

void OrderSession::close()
{
    // The connection is released even when no order was open.
    m_lines->releaseConnection();
    // The codes are put back only while an order is open, so a second close leaves the state's
    // codes as they are.
    if (m_mode != Mode::Closed) {
        m_state.enterprise = m_settingsEnterprise;
        m_state.season = m_settingsSeason;
        m_state.agent = m_settingsAgent;
    }
    reset(Mode::Closed);
}

void OrderSession::reset(Mode mode)
{
    // m_savedNumber and the customer fields are left untouched; callers set or clear those
    // themselves.
    m_mode = mode;
    m_modifiable = false;
    m_headerChecked = false;
    m_linesShown = false;
    m_storedNumber.clear();
    m_header = {};
    m_state.linesOpened = false;
    m_state.openedFromArchive = false;
    m_state.alreadySaved = false;
    m_state.copySaved = false;
}

void OrderSession::report(const OrderStoreError &error)
{
    m_messages.warn(error.text.italian, error.text.english);
}
