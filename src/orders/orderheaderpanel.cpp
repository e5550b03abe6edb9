/*
 * Builds the order-header form and keeps its boxes, the shared state object m_state and the lookup
 * window in step. Every box is made through addBox, which registers it by object name in m_boxes,
 * so later methods reach boxes only through box(name). Codes chosen in a lookup go into m_state
 * (delivery terms, customer, price list, recipient) while the boxes show names, and fillCustomer
 * and fillRecipient read the master data for a code to fill the detail boxes. The event filter
 * turns F10 into the matching lookup and, with followFocusChain, moves a forward Tab past lookup
 * boxes that are already filled. input() and orderHeader() read boxes and m_state back for
 * checking and saving, and refuse and accept then show the outcome.
 */
#include "orderheaderpanel.h"

#include "captiontable.h"
#include "clock.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "lookupopener.h"
#include "masterdataqueries.h"
#include "messages.h"
#include "settingsnames.h"
#include "storeddate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Both sizes go into LookupRequest::sizeTwips: the customer, price-list and recipient lookups
// share the first one, and the delivery-terms lookup uses the second.
const QSize headerLookupSize(9025, 6000);
const QSize deliveryLookupSize(8025, 5355);

// The customer-detail boxes, emptied and filled together.
const QStringList customerDetailBoxes = {
    QStringLiteral("txtCli_indirizzo"),  QStringLiteral("txtCli_Localita"),
    QStringLiteral("txtCli_Prov"),       QStringLiteral("txtCli_Cap"),
    QStringLiteral("txtCli_Stato"),      QStringLiteral("txtCli_Zona"),
    QStringLiteral("txtCli_Tel"),        QStringLiteral("txtCli_Fax"),
    QStringLiteral("txtCli_CF"),         QStringLiteral("txtCli_PIVA"),
    QStringLiteral("txtCli_Pagamento"),  QStringLiteral("txtCli_Porto"),
    QStringLiteral("txtCli_Spedizione"), QStringLiteral("txtCli_Vettore"),
    QStringLiteral("txtCli_Consegna"),   QStringLiteral("txtCli_Cab")};

// Of these five boxes, only txtInvioMerce takes focus, F10 and the Tab chain. clearRecipient
// empties all five together.
const QStringList recipientBoxes = {
    QStringLiteral("txtInvioMerce"), QStringLiteral("txtInvio_codice"),
    QStringLiteral("txtInvio_indirizzo"), QStringLiteral("txtInvio_Localita"),
    QStringLiteral("txtInvio_Prov")};

} // namespace

// The references are stored as members, so the folder, state, messages, lookup opener and clock
// must outlive the panel.
OrderHeaderPanel::OrderHeaderPanel(const DataFolder &folder, Globali &state, Messages &messages,
                                   LookupOpener &lookup, const Clock &clock, QWidget *parent)
    : QGroupBox(QStringLiteral(" Testata "), parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lookup(lookup)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("frmOrdineTestata"));
    setProperty(tagProperty, QStringLiteral("228"));
    buildForm();
}

// The object name becomes the key in m_boxes, and that is how box(name) finds the widget. A second
// box with the same name would replace the first entry in the hash.
QLineEdit *OrderHeaderPanel::addBox(const char *name, bool readOnly)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    // A filled-in name or address reads from its start, not from where the cursor ends up.
    connect(edit, &QLineEdit::textChanged, edit, [edit] {
        // Only read-only boxes jump back to position 0, so a box the user is typing in keeps its
        // cursor where it is.
        if (edit->isReadOnly())
            edit->setCursorPosition(0);
    });
    m_boxes.insert(edit->objectName(), edit);
    return edit;
}

// A positive tag sets the tag property and ignores the English text. With tag 0 the English text
// is stored instead, and with neither one the label has only its Italian caption.
QLabel *OrderHeaderPanel::addLabel(const QString &italian, int tag, const QString &english)
{
    auto *label = new QLabel(italian, this);
    if (tag > 0)
        label->setProperty(tagProperty, QString::number(tag));
    else if (!english.isEmpty())
        label->setProperty(englishTextProperty, english);
    return label;
}

void OrderHeaderPanel::buildForm()
{
    // Typed boxes.
    QLineEdit *number = addBox("txtNordine", false);
    // The order number is at most six characters, all digits. The pattern uses *, so an empty box
    // also passes the validator.
    number->setMaxLength(6);
    number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), number));
    QLineEdit *orderDate = addBox("txtDataOrdine", false);
    QLineEdit *deliveryDate = addBox("txtDataConsegna", false);
    // Both dates accept up to ten digits and slashes, enough for dd/mm/yyyy. Whether the text is a
    // real date is decided only when it is read back, through HeaderRules::typedDate in
    // orderHeader or by the header check.
    for (QLineEdit *date : {orderDate, deliveryDate}) {
        date->setMaxLength(10);
        date->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), date));
        date->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    }
    number->setFixedWidth(96);
    orderDate->setFixedWidth(116);
    deliveryDate->setFixedWidth(116);

    // Boxes filled by the lookups only: a typed name would have no code behind it.
    QLineEdit *deliveryTerms = addBox("txtDescConsegna", true);
    QLineEdit *customer = addBox("txtCliente", true);
    QLineEdit *customerCode = addBox("txtCli_codiceCli", true);
    QLineEdit *priceList = addBox("txtListino", true);
    QLineEdit *season = addBox("txtStagioneOrdine", true);
    // These three read-only boxes show F10 as a hint and go through eventFilter. There F10 opens
    // their lookup, and a forward Tab into a filled box passes the focus on.
    for (QLineEdit *chosen : {deliveryTerms, customer, priceList}) {
        chosen->setPlaceholderText(QStringLiteral("F10"));
        chosen->installEventFilter(this);
    }
    season->setFocusPolicy(Qt::NoFocus);
    // Detail boxes are display-only and have no focus, so Tab never stops on them. The names go
    // through toLatin1 to reach addBox, which turns them back into QString; all of them are plain
    // ASCII.
    for (const QString &name : customerDetailBoxes) {
        QLineEdit *detail = addBox(name.toLatin1().constData(), true);
        detail->setFocusPolicy(Qt::NoFocus);
    }
    for (const QString &name : recipientBoxes) {
        QLineEdit *recipient = addBox(name.toLatin1().constData(), true);
        // Only the recipient's name box keeps focus, so it can take F10 and the Tab chain. Its
        // code, address, locality and province boxes are skipped by focus.
        if (name != u"txtInvioMerce")
            recipient->setFocusPolicy(Qt::NoFocus);
    }
    customerCode->setFocusPolicy(Qt::NoFocus);
    box(QStringLiteral("txtInvioMerce"))->setPlaceholderText(QStringLiteral("F10"));
    box(QStringLiteral("txtInvioMerce"))->installEventFilter(this);

    // Each lookup button shows its Italian caption as text and carries the English caption as a
    // property. Its click goes to the cmd*_Click slot with the same name.
    const auto lookupButton = [this](const char *name, const QString &italian,
                                     const QString &english) {
        auto *button = new FlatButton(italian, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(englishTextProperty, english);
        button->setAutoDefault(true); // Enter on the focused button opens the lookup
        button->setMinimumWidth(120);
        return button;
    };
    m_cmdConsegna =
        lookupButton("cmdConsegna", QStringLiteral("  Consegna"), QStringLiteral("Delivery"));
    m_cmdClienti =
        lookupButton("cmdClienti", QStringLiteral("   Clienti"), QStringLiteral("Customer"));
    m_cmdListino =
        lookupButton("cmdListino", QStringLiteral("   Listino"), QStringLiteral("Price List"));
    m_cmdInvioMerce =
        lookupButton("cmdInvioMerce", QStringLiteral("  InvioMerce"), QStringLiteral("Recipient"));
    connect(m_cmdConsegna, &FlatButton::clicked, this, &OrderHeaderPanel::cmdConsegna_Click);
    connect(m_cmdClienti, &FlatButton::clicked, this, &OrderHeaderPanel::cmdClienti_Click);
    connect(m_cmdListino, &FlatButton::clicked, this, &OrderHeaderPanel::cmdListino_Click);
    connect(m_cmdInvioMerce, &FlatButton::clicked, this, &OrderHeaderPanel::cmdInvioMerce_Click);

    // Order block: number, dates, terms, price list.
    auto *order = new QGroupBox(QStringLiteral("Ordine"), this);
    order->setObjectName(QStringLiteral("grpOrdine"));
    order->setProperty(englishTextProperty, QStringLiteral("Order"));
    auto *orderGrid = new QGridLayout(order);
    orderGrid->setHorizontalSpacing(10);
    orderGrid->setVerticalSpacing(4);
    orderGrid->setContentsMargins(0, 0, 0, 0);
    // Rows of the order block: 0 holds the number and order date, 1 the season across three
    // columns, 2 the delivery terms, 3 the delivery date on the right, and 4 the price list. The
    // customer's payment and carriage boxes go in rows 5–6 here, not in the customer block. Row 7
    // takes the stretch, which keeps the rows packed at the top.
    orderGrid->addWidget(addLabel(QStringLiteral("N° Ordine"), 204), 0, 0);
    orderGrid->addWidget(number, 0, 1);
    orderGrid->addWidget(addLabel(QStringLiteral("Data Ordine"), 203), 0, 2);
    orderGrid->addWidget(orderDate, 0, 3);
    orderGrid->addWidget(addLabel(QStringLiteral("Stagione"), 224), 1, 0);
    orderGrid->addWidget(season, 1, 1, 1, 3);
    orderGrid->addWidget(m_cmdConsegna, 2, 0);
    orderGrid->addWidget(deliveryTerms, 2, 1, 1, 3);
    orderGrid->addWidget(addLabel(QStringLiteral("Data Consegna"), 205), 3, 2);
    orderGrid->addWidget(deliveryDate, 3, 3);
    orderGrid->addWidget(m_cmdListino, 4, 0);
    orderGrid->addWidget(priceList, 4, 1, 1, 3);
    // The customer's terms of payment and carriage are the order's terms too.
    orderGrid->addWidget(addLabel(QStringLiteral("Pagamento"), 211), 5, 0);
    orderGrid->addWidget(box(QStringLiteral("txtCli_Pagamento")), 5, 1, 1, 3);
    orderGrid->addWidget(addLabel(QStringLiteral("Porto"), 215), 6, 0);
    orderGrid->addWidget(box(QStringLiteral("txtCli_Porto")), 6, 1, 1, 3);
    orderGrid->setColumnStretch(1, 1);
    orderGrid->setRowStretch(7, 1);

    // Customer block: name and code, then the details two by two.
    auto *customerBox = new QGroupBox(QStringLiteral("Cliente"), this);
    customerBox->setObjectName(QStringLiteral("grpCliente"));
    customerBox->setProperty(tagProperty, QStringLiteral("206"));
    auto *customerGrid = new QGridLayout(customerBox);
    customerGrid->setHorizontalSpacing(10);
    customerGrid->setVerticalSpacing(4);
    customerGrid->setContentsMargins(0, 0, 0, 0);
    customerGrid->addWidget(m_cmdClienti, 0, 0);
    customerGrid->addWidget(customer, 0, 1, 1, 3);
    // Long values (address, payment, shipper, bank) take a whole row; short ones go two by
    // two, so the longest names of the master data fit in both languages.
    const QList<std::tuple<QString, int, QString, bool>> details = {
        {QStringLiteral("Indirizzo"), 207, QStringLiteral("txtCli_indirizzo"), true},
        {QStringLiteral("Località"), 208, QStringLiteral("txtCli_Localita"), false},
        {QStringLiteral("Provincia"), 209, QStringLiteral("txtCli_Prov"), false},
        {QStringLiteral("CAP"), 210, QStringLiteral("txtCli_Cap"), false},
        {QStringLiteral("Stato"), 214, QStringLiteral("txtCli_Stato"), false},
        {QStringLiteral("Zona"), 213, QStringLiteral("txtCli_Zona"), false},
        {QStringLiteral("Telefono"), 216, QStringLiteral("txtCli_Tel"), false},
        {QStringLiteral("Fax"), 217, QStringLiteral("txtCli_Fax"), false},
        {QStringLiteral("P. IVA"), 219, QStringLiteral("txtCli_PIVA"), false},
        {QStringLiteral("Cod. Fiscale"), 220, QStringLiteral("txtCli_CF"), false},
        {QStringLiteral("ABI"), 221, QStringLiteral("txtCli_Consegna"), false},
        {QStringLiteral("CAB"), 222, QStringLiteral("txtCli_Cab"), false},
        {QStringLiteral("Codice"), 0, QStringLiteral("txtCli_codiceCli"), false},
        {QStringLiteral("Spedizioniere"), 212, QStringLiteral("txtCli_Spedizione"), true},
        {QStringLiteral("Banca"), 218, QStringLiteral("txtCli_Vettore"), true},
    };
    // A narrow entry goes to column 0 and the next one to column 2, after which the row advances.
    // A wide entry takes a whole row and spans columns 1–3. Traced: Indirizzo fills row 1,
    // Località and Provincia share row 2, and so on through CAB and Codice on row 7; then
    // Spedizioniere fills row 8 and Banca row 9.
    int row = 1;
    int column = 0;
    for (const auto &[caption, tag, name, wide] : details) {
        // If a wide entry follows a narrow one that is alone in its row (column 2 still pending),
        // that row is closed first and its right half stays empty.
        if (wide && column != 0) {
            ++row;
            column = 0;
        }
        // Only the code's caption has no number in the caption table.
        QLabel *label =
            tag > 0 ? addLabel(caption, tag) : addLabel(caption, 0, QStringLiteral("Code"));
        customerGrid->addWidget(label, row, column);
        // box(name) must already exist at this point. Every name in the table was made by addBox
        // above, including txtCli_codiceCli.
        customerGrid->addWidget(box(name), row, column + 1, 1, wide ? 3 : 1);
        if (wide || column == 2) {
            ++row;
            column = 0;
        } else {
            column = 2;
        }
    }
    customerGrid->setColumnStretch(1, 1);
    customerGrid->setColumnStretch(3, 1);

    // Recipient block.
    auto *recipient = new QGroupBox(QStringLiteral("Invio Merce"), this);
    recipient->setObjectName(QStringLiteral("grpInvioMerce"));
    recipient->setProperty(englishTextProperty, QStringLiteral("Recipient"));
    auto *recipientGrid = new QGridLayout(recipient);
    recipientGrid->setHorizontalSpacing(10);
    recipientGrid->setVerticalSpacing(4);
    recipientGrid->setContentsMargins(0, 0, 0, 0);
    // The recipient labels have no caption-table numbers, only English texts, and they get object
    // names of their own.
    QLabel *recipientAddress = addLabel(QStringLiteral("Indirizzo"), 0, QStringLiteral("Address"));
    QLabel *recipientLocality = addLabel(QStringLiteral("Località"), 0, QStringLiteral("Locality"));
    QLabel *recipientProvince = addLabel(QStringLiteral("Prov"), 0, QStringLiteral("Prov"));
    recipientAddress->setObjectName(QStringLiteral("lblInvio_indirizzo"));
    recipientLocality->setObjectName(QStringLiteral("lblInvio_Localita"));
    recipientProvince->setObjectName(QStringLiteral("lblInvio_Prov"));
    recipientGrid->addWidget(m_cmdInvioMerce, 0, 0);
    // Row 0 holds the button, the recipient name across columns 1–4 and its code in column 5. Row
    // 1 holds the address, locality and province boxes, stretched 3:2:1.
    recipientGrid->addWidget(box(QStringLiteral("txtInvioMerce")), 0, 1, 1, 4);
    recipientGrid->addWidget(box(QStringLiteral("txtInvio_codice")), 0, 5);
    recipientGrid->addWidget(recipientAddress, 1, 0);
    recipientGrid->addWidget(box(QStringLiteral("txtInvio_indirizzo")), 1, 1);
    recipientGrid->addWidget(recipientLocality, 1, 2);
    recipientGrid->addWidget(box(QStringLiteral("txtInvio_Localita")), 1, 3);
    recipientGrid->addWidget(recipientProvince, 1, 4);
    recipientGrid->addWidget(box(QStringLiteral("txtInvio_Prov")), 1, 5);
    recipientGrid->setColumnStretch(1, 3);
    recipientGrid->setColumnStretch(3, 2);
    recipientGrid->setColumnStretch(5, 1);
    // The list holds only the recipient group box, and AbilitaInvioMerce shows or hides everything
    // in it.
    m_recipientBlock = {recipient};

    // Order on the left, the customer with its details on the right, the recipient under
    // both: every box as wide as the longest values of the master data need.
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(order, 4);
    top->addWidget(customerBox, 6);
    // The frames' own padding is all the air they keep: the panel fits a small laptop screen.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(recipient);
    layout->addStretch(1);

    // Tab walks the boxes in the order an order is filled in.
    setTabOrder(number, orderDate);
    setTabOrder(orderDate, deliveryTerms);
    setTabOrder(deliveryTerms, deliveryDate);
    setTabOrder(deliveryDate, customer);
    setTabOrder(customer, priceList);
    setTabOrder(priceList, box(QStringLiteral("txtInvioMerce")));
    for (QLineEdit *chosen : {deliveryTerms, customer, priceList})
        connect(chosen, &QLineEdit::returnPressed, this,
                [this, chosen] { followFocusChain(chosen); });
}

void OrderHeaderPanel::setLinesButton(QWidget *button)
{
    // This is a plain pointer. Until it is set, followFocusChain and eventFilter have no lines
    // button to move to, and a chain ending there leaves the focus where it is.
    m_linesButton = button;
}

void OrderHeaderPanel::startNewOrder(const QString &proposedNumber)
{
    // The date is set before the clearing loop, and the loop skips the order date and the season,
    // so today's date survives. Only boxes are cleared here; the codes held in m_state are not
    // touched by this method.
    setToday();
    for (QLineEdit *edit : std::as_const(m_boxes)) {
        if (edit->objectName() != u"txtDataOrdine" && edit->objectName() != u"txtStagioneOrdine")
            edit->clear();
    }
    // The recipient block is shown and the header unlocked, with the number left editable.
    AbilitaInvioMerce(true);
    AbilitaTestata(false, false);
    refreshSeason();
    // The proposed number is set last, because the clearing loop above would wipe it.
    box(QStringLiteral("txtNordine"))->setText(proposedNumber);
}

void OrderHeaderPanel::setToday()
{
    box(QStringLiteral("txtDataOrdine"))->setText(StoredDate::formatShown(m_clock.today()));
}

void OrderHeaderPanel::AbilitaTestata(bool lock, bool numberLocked)
{
    // isLocked() reports m_locked. A lock makes both dates read-only and disables all four lookup
    // buttons, which also shuts F10, since each cmd*_Click returns early when its button is
    // disabled. The number stays editable only when neither lock nor numberLocked is set.
    m_locked = lock;
    for (const char *name : {"txtDataConsegna", "txtDataOrdine"})
        box(QString::fromLatin1(name))->setReadOnly(lock);
    box(QStringLiteral("txtNordine"))->setReadOnly(lock || numberLocked);
    for (FlatButton *button : {m_cmdClienti, m_cmdListino, m_cmdInvioMerce, m_cmdConsegna})
        button->setEnabled(!lock);
}

void OrderHeaderPanel::AbilitaInvioMerce(bool visible)
{
    for (QWidget *widget : std::as_const(m_recipientBlock))
        widget->setVisible(visible);
}

void OrderHeaderPanel::refreshSeason()
{
    QString description;
    // The season name is read from the settings in the anagrafica folder, using the enterprise and
    // season codes. The description is used only when both the outer result and the inner value
    // are present and non-empty. For example, season S1 with description Summer shows "S1 -
    // Summer"; with no description the box shows only "S1".
    if (auto name =
            SettingsNames(m_folder.anagraficaPath()).season(m_state.enterprise, m_state.season);
        name && *name)
        description = **name;
    box(QStringLiteral("txtStagioneOrdine"))
        ->setText(description.isEmpty() ? m_state.season
                                        : m_state.season + QStringLiteral(" - ") + description);
}

void OrderHeaderPanel::showStoredOrder(const StoredOrderHeader &stored, const QDate &deliveryDate)
{
    // The delivery date comes in separately from the stored header. The price list's master-data
    // name is shown when it is found; on a query error or no match the box shows the stored code
    // itself.
    box(QStringLiteral("txtNordine"))->setText(stored.number);
    box(QStringLiteral("txtDataOrdine"))->setText(StoredDate::formatShown(stored.orderDate));
    box(QStringLiteral("txtDataConsegna"))->setText(StoredDate::formatShown(deliveryDate));
    box(QStringLiteral("txtDescConsegna"))->setText(stored.deliveryTerms);
    m_state.deliveryTerms = stored.deliveryTerms;
    m_state.priceList = stored.priceList;
    MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
    const auto listName = queries.DescrizioneCodice(stored.priceList, QStringLiteral("listino"));
    box(QStringLiteral("txtListino"))
        ->setText(listName && listName->found ? listName->text : stored.priceList);
    // The header's own customer code is preferred, and the order's customer code is used only when
    // that is empty. The customer name box is set afterwards from the stored name, because
    // fillCustomer does not write txtCliente.
    fillCustomer(stored.headerCustomer.isEmpty() ? stored.customer : stored.headerCustomer);
    box(QStringLiteral("txtCliente"))->setText(stored.customerName);
    // This must come after fillCustomer, which writes the customer's current payment code into
    // m_state; the stored order's payment has to win.
    m_state.customerPayment = stored.payment;
    fillRecipient(stored.recipient);
    // fillRecipient sets m_state.recipient only when it finds the record. This line stores the
    // stored recipient code in every case.
    m_state.recipient = stored.recipient;
    refreshSeason();
}

// The dates and the number are passed as typed, unparsed text. Customer, price list and recipient
// are passed as the codes in m_state, not as the names the boxes show.
HeaderInput OrderHeaderPanel::input() const
{
    HeaderInput input;
    input.orderDate = box(QStringLiteral("txtDataOrdine"))->text();
    input.number = box(QStringLiteral("txtNordine"))->text();
    input.deliveryTerms = box(QStringLiteral("txtDescConsegna"))->text();
    input.deliveryDate = box(QStringLiteral("txtDataConsegna"))->text();
    input.customer = m_state.customer;
    input.priceList = m_state.priceList;
    input.recipient = m_state.recipient;
    return input;
}

// The message comes first, then the focus. A typed field gets the focus with its text selected,
// ready to be overwritten. A chosen code focuses its lookup button, since its box is read-only.
// qobject_cast gives null for the buttons, so only boxes get selectAll.
void OrderHeaderPanel::refuse(const HeaderRefusal &refusal)
{
    m_messages.info(refusal.text.italian, refusal.text.english);
    using Field = HeaderRefusal::Field;
    QWidget *focus = nullptr;
    switch (refusal.field) {
    case Field::OrderDate:
        focus = box(QStringLiteral("txtDataOrdine"));
        break;
    case Field::Number:
        focus = box(QStringLiteral("txtNordine"));
        break;
    case Field::DeliveryTerms:
        focus = box(QStringLiteral("txtDescConsegna"));
        break;
    case Field::DeliveryDate:
        focus = box(QStringLiteral("txtDataConsegna"));
        break;
    case Field::Customer:
        focus = m_cmdClienti;
        break;
    case Field::PriceList:
        focus = m_cmdListino;
        break;
    case Field::Recipient:
        focus = m_cmdInvioMerce;
        break;
    }
    focus->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        edit->selectAll();
}

// The checked values are written back in display form through formatShown, so the boxes show what
// was checked rather than what was typed.
void OrderHeaderPanel::accept(const CheckedHeader &checked)
{
    box(QStringLiteral("txtDataOrdine"))->setText(StoredDate::formatShown(checked.orderDate));
    box(QStringLiteral("txtNordine"))->setText(checked.number);
    box(QStringLiteral("txtDataConsegna"))->setText(StoredDate::formatShown(checked.deliveryDate));
}

void OrderHeaderPanel::focusFirstBox()
{
    box(QStringLiteral("txtDescConsegna"))->setFocus();
}

// Codes come from m_state, both dates are parsed from the box text by HeaderRules::typedDate, and
// the number and delivery terms are trimmed. The customer name may come from a master-data query.
OrderHeader OrderHeaderPanel::orderHeader() const
{
    OrderHeader header;
    header.enterprise = m_state.enterprise;
    header.customer = m_state.customer;
    header.season = m_state.season;
    header.number = orderNumberText();
    header.orderDate = HeaderRules::typedDate(box(QStringLiteral("txtDataOrdine"))->text());
    header.recipient = m_state.recipient;
    header.agent = m_state.agent;
    header.payment = m_state.customerPayment;
    header.priceList = m_state.priceList;
    header.customerName = customerName();
    header.deliveryTerms = box(QStringLiteral("txtDescConsegna"))->text().trimmed();
    header.deliveryDate = HeaderRules::typedDate(box(QStringLiteral("txtDataConsegna"))->text());
    return header;
}

QString OrderHeaderPanel::customerName() const
{
    // The master data's name of the customer code; the box when the code has none.
    MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
    // The box text is used when the query fails, finds nothing, or finds an empty name.
    if (const auto name = queries.DescrizioneCodice(m_state.customer, QStringLiteral("cliente"));
        name && name->found && !name->text.isEmpty())
        return name->text;
    return box(QStringLiteral("txtCliente"))->text();
}

QString OrderHeaderPanel::orderNumberText() const
{
    return box(QStringLiteral("txtNordine"))->text().trimmed();
}

void OrderHeaderPanel::showError(const MessageText &text)
{
    m_messages.info(text.italian, text.english);
}

// eventFilter calls this slot directly on F10, bypassing the button, so the enabled check is what
// keeps a locked header closed.
void OrderHeaderPanel::cmdConsegna_Click()
{
    if (!m_cmdConsegna->isEnabled())
        return;
    LookupRequest request;
    request.heading = QStringLiteral("  Consegna");
    request.headingEnglish = QStringLiteral("Delivery");
    request.sizeTwips = deliveryLookupSize;
    // The code goes into m_state and the shown value into the box. The value, not the code, is
    // then looked up as a consegna description. A query error is reported. Text that
    // HeaderRules::referenceDate reads as a valid date fills the delivery date in display form;
    // any other text is copied into the delivery date box trimmed.
    request.accept = [this](const LookupChoice &choice) {
        m_state.deliveryTerms = choice.code;
        box(QStringLiteral("txtDescConsegna"))->setText(choice.value);
        MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
        const auto date = queries.DescrizioneCodice(choice.value, QStringLiteral("consegna"));
        if (!date)
            showError(date.error());
        else if (const QDate reference = HeaderRules::referenceDate(date->text);
                 reference.isValid())
            box(QStringLiteral("txtDataConsegna"))->setText(StoredDate::formatShown(reference));
        else
            box(QStringLiteral("txtDataConsegna"))->setText(date->text.trimmed());
        return true;
    };
    // The focus moves on only when open gives a result.
    if (m_lookup.open(request))
        followFocusChain(box(QStringLiteral("txtDescConsegna")));
}

void OrderHeaderPanel::cmdClienti_Click()
{
    if (!m_cmdClienti->isEnabled())
        return;
    LookupRequest request;
    request.heading = QStringLiteral("   Clienti");
    request.headingEnglish = QStringLiteral("Customer");
    request.sizeTwips = headerLookupSize;
    request.accept = [this](const LookupChoice &choice) {
        m_state.customer = choice.code;
        box(QStringLiteral("txtCliente"))->setText(choice.value);
        fillCustomer(choice.code);
        return true;
    };
    // The recipient is cleared after every opening of this lookup, including one closed without a
    // choice.
    const bool chosen = m_lookup.open(request).has_value();
    // The recipient belongs to the customer: its boxes and its code go together, so an
    // order never keeps the ship-to of another customer.
    clearRecipient();
    if (chosen)
        followFocusChain(box(QStringLiteral("txtCliente")));
}

void OrderHeaderPanel::cmdListino_Click()
{
    if (!m_cmdListino->isEnabled())
        return;
    LookupRequest request;
    request.heading = QStringLiteral("   Listino");
    request.headingEnglish = QStringLiteral("Price List");
    request.sizeTwips = headerLookupSize;
    request.accept = [this](const LookupChoice &choice) {
        m_state.priceList = choice.code;
        box(QStringLiteral("txtListino"))->setText(choice.value);
        return true;
    };
    if (m_lookup.open(request))
        followFocusChain(box(QStringLiteral("txtListino")));
}

void OrderHeaderPanel::cmdInvioMerce_Click()
{
    if (!m_cmdInvioMerce->isEnabled())
        return;
    // No customer chosen yet: there are no recipients to list.
    const QString customer = box(QStringLiteral("txtCli_codiceCli"))->text().trimmed();
    if (box(QStringLiteral("txtCli_codiceCli"))->text().size() <= 5)
        return;
    LookupRequest request;
    request.heading = QStringLiteral("  InvioMerce");
    request.headingEnglish = QStringLiteral("Recipient");
    request.sizeTwips = headerLookupSize;
    // The trimmed customer code goes with the request, so the lookup is tied to that customer.
    request.customer = customer;
    request.accept = [this](const LookupChoice &choice) {
        // fillRecipient fills the code, name and address boxes from the master data. If it found
        // nothing or failed, the name box may still be empty, and it then gets the value the
        // lookup showed.
        fillRecipient(choice.code);
        if (box(QStringLiteral("txtInvioMerce"))->text().isEmpty())
            box(QStringLiteral("txtInvioMerce"))->setText(choice.value);
        return true;
    };
    if (m_lookup.open(request))
        followFocusChain(box(QStringLiteral("txtInvioMerce")));
}

// The detail boxes are emptied before the query, so no values of the previous customer remain,
// even when the read fails or finds nothing. The code box is filled even then. A query error shows
// a message. No record leaves the details empty. A hit also stores the customer's payment code in
// m_state.
void OrderHeaderPanel::fillCustomer(const QString &code)
{
    for (const QString &name : customerDetailBoxes)
        box(name)->clear();
    box(QStringLiteral("txtCli_codiceCli"))->setText(code);
    MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
    auto details = queries.LeggiCliente(code);
    if (!details) {
        showError(details.error());
        return;
    }
    if (!*details)
        return;
    const CustomerDetails &found = **details;
    m_state.customerPayment = found.paymentCode;
    const QList<std::pair<const char *, QString>> values = {
        {"txtCli_indirizzo", found.address}, {"txtCli_Localita", found.locality},
        {"txtCli_Cap", found.postcode},      {"txtCli_Zona", found.zone},
        {"txtCli_Prov", found.province},     {"txtCli_Stato", found.country},
        {"txtCli_Pagamento", found.payment}, {"txtCli_PIVA", found.vatNumber},
        {"txtCli_Porto", found.port},        {"txtCli_Spedizione", found.shipper},
        {"txtCli_Vettore", found.bank},      {"txtCli_Tel", found.telephone},
        {"txtCli_Fax", found.fax},           {"txtCli_Consegna", found.abi},
        {"txtCli_Cab", found.cab},           {"txtCli_CF", found.fiscalCode}};
    for (const auto &[name, value] : values)
        box(QString::fromLatin1(name))->setText(value);
}

// The query uses m_state.customer, so the customer code must already be in m_state. On an error or
// no record, the boxes and m_state.recipient keep what they had.
void OrderHeaderPanel::fillRecipient(const QString &code)
{
    MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
    auto details = queries.LeggiInvioMerce(m_state.customer, code);
    if (!details) {
        showError(details.error());
        return;
    }
    if (!*details)
        return;
    const RecipientDetails &found = **details;
    m_state.recipient = found.code;
    box(QStringLiteral("txtInvio_codice"))->setText(found.code);
    box(QStringLiteral("txtInvioMerce"))->setText(found.name);
    box(QStringLiteral("txtInvio_indirizzo"))->setText(found.address);
    box(QStringLiteral("txtInvio_Localita"))->setText(found.locality);
    box(QStringLiteral("txtInvio_Prov"))->setText(found.province);
}

// The boxes and the recipient code are cleared together, so the state never keeps a code the boxes
// no longer show.
void OrderHeaderPanel::clearRecipient()
{
    for (const QString &name : recipientBoxes)
        box(name)->clear();
    m_state.recipient.clear();
}

// The chain runs delivery terms → customer → price list → recipient name → lines button. Any other
// box leads straight to the lines button.
void OrderHeaderPanel::followFocusChain(QLineEdit *from)
{
    // A filled box hands the focus on: delivery terms, customer, price list, recipient,
    // then the button that opens the lines.
    if (from->text().trimmed().isEmpty()) {
        from->setFocus();
        return;
    }
    const QString name = from->objectName();
    QWidget *next = nullptr;
    if (name == u"txtDescConsegna")
        next = box(QStringLiteral("txtCliente"));
    else if (name == u"txtCliente")
        next = box(QStringLiteral("txtListino"));
    else if (name == u"txtListino")
        next = box(QStringLiteral("txtInvioMerce"));
    else
        next = m_linesButton;
    // A recipient that is already chosen, or a hidden recipient block, is passed by.
    if (next == box(QStringLiteral("txtInvioMerce")) &&
        (!next->isVisibleTo(this) || !m_state.recipient.isEmpty() ||
         !static_cast<QLineEdit *>(next)->text().isEmpty()))
        next = m_linesButton;
    if (next)
        next->setFocus(Qt::TabFocusReason);
}

// The filter is installed only on the four lookup boxes. Widgets that are not a QLineEdit go
// straight to the base class.
bool OrderHeaderPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Walking forward through a filled header lands on the lines button, straight from
        // the price list (the lines' check asks for a recipient still missing); walking back
        // or clicking stays where the user went.
        if (reason == Qt::TabFocusReason && !edit->text().trimmed().isEmpty()) {
            if (edit->objectName() == u"txtListino" && m_linesButton)
                m_linesButton->setFocus(Qt::TabFocusReason);
            else
                followFocusChain(edit);
        }
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_F10) {
        const QString name = edit->objectName();
        if (name == u"txtDescConsegna")
            cmdConsegna_Click();
        else if (name == u"txtCliente")
            cmdClienti_Click();
        else if (name == u"txtListino")
            cmdListino_Click();
        else if (name == u"txtInvioMerce")
            cmdInvioMerce_Click();
        // F10 is consumed by returning true, even for a box with no lookup. Every other key and
        // event goes on to the base class.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
