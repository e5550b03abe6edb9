/*
 * Drives the order header panel through an OrderScreen harness: each test gets a new screen
 * started with the code "IN", then clicks buttons, presses keys on the focused widget or sets box
 * texts, and checks box texts, focus, the visible panel and the shared state. Lookup answers are
 * queued beforehand with OrderFixture::choose on the session's lookup, which also records each
 * request, and messages are recorded instead of shown, so tests compare their texts. The session's
 * clock is settable, so dates in the header are predictable. The tests cover starting a new order,
 * the proposed number, input filters, the F10 lookup chain, the checks run when the lines open,
 * the lock once lines are open and the widths of the boxes.
 */
#include "flatbutton.h"
#include "orderfixture.h"
#include "orderheaderpanel.h"
#include "orderstore.h"

#include <QApplication>

// Each slot builds on a fresh session; none depends on another having run.
class TestOrderHeader final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newOrderStartsEmptyWithNumberAndToday();
    void numberProposalFollowsStoredOrders();
    void typedBoxesKeepOnlyTheirCharacters_data();
    void typedBoxesKeepOnlyTheirCharacters();
    void keyboardFillsTheHeaderThroughTheLookups();
    void customerFillsDetailsAndPaymentCode();
    void recipientNeedsACustomer();
    void anotherCustomerDropsTheRecipientCode();
    void checksWhenOpeningTheLines_data();
    void checksWhenOpeningTheLines();
    void tabOnAFilledPriceListGoesToTheLinesButton();
    void headerLocksOnceLinesAreOpen();
    void longestValuesFit();

private:
    // Created in init and destroyed in cleanup, so no widget, message or state of one test reaches
    // the next.
    std::unique_ptr<OrderScreen> m_session;
};

void TestOrderHeader::init()
{
    m_session = std::make_unique<OrderScreen>();
    // Every test starts from a screen begun with this code; the expected English messages depend
    // on it.
    m_session->start(QStringLiteral("IN"));
}

void TestOrderHeader::cleanup()
{
    m_session.reset();
}

void TestOrderHeader::newOrderStartsEmptyWithNumberAndToday()
{
    OrderScreen &s = *m_session;
    // Leftovers of an earlier order in every kind of box.
    s.box(QStringLiteral("txtCliente"))->setText(QStringLiteral("Old customer"));
    s.box(QStringLiteral("txtCli_Tel"))->setText(QStringLiteral("0000"));
    s.box(QStringLiteral("txtInvio_codice"))->setText(QStringLiteral("S99"));
    s.state.customer = QStringLiteral("C00009");
    s.state.recipient = QStringLiteral("S99");
    s.state.linesOpened = true;
    s.state.copySaved = true;

    // Starting a new order must clear all the leftovers set above, both in the boxes and in the
    // shared state.
    s.entry->flbNuovo_Click();

    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    // The fixture holds no stored order, so the proposal is the first number, padded to six
    // digits.
    QCOMPARE(s.box(QStringLiteral("txtNordine"))->text(), QStringLiteral("000001"));
    // The date comes from the session's clock, which is why the expected text is fixed.
    QCOMPARE(s.box(QStringLiteral("txtDataOrdine"))->text(), QStringLiteral("04/03/2024"));
    for (const char *name : {"txtCliente", "txtCli_Tel", "txtInvio_codice", "txtDescConsegna",
                             "txtListino", "txtDataConsegna"})
        QVERIFY2(s.box(QString::fromLatin1(name))->text().isEmpty(), name);
    QVERIFY(s.state.customer.isEmpty());
    QVERIFY(s.state.recipient.isEmpty());
    QVERIFY(!s.state.linesOpened);
    QVERIFY(!s.state.copySaved);
    // A new order puts focus on the delivery terms box, where the F10 chain begins.
    QCOMPARE(s.focusName(), QStringLiteral("txtDescConsegna"));
    // Only the lines button leads on; the header button and notes wait for the lines.
    QVERIFY(s.find<FlatButton>(QStringLiteral("cmdOrdine"))->isEnabled());
    QVERIFY(!s.find<FlatButton>(QStringLiteral("cmdNote"))->isEnabled());
    QVERIFY(!s.find<FlatButton>(QStringLiteral("cmdTestata"))->isEnabled());
    QVERIFY(s.find<FlatButton>(QStringLiteral("cmdEsci"))->isEnabled());
    // The number stays editable until the lines are opened.
    QVERIFY(!s.box(QStringLiteral("txtNordine"))->isReadOnly());
    QVERIFY(s.find<FlatButton>(QStringLiteral("cmdClienti"))->isEnabled());
}

void TestOrderHeader::numberProposalFollowsStoredOrders()
{
    OrderScreen &s = *m_session;
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    // A bare header row holding only its number is enough to move the proposal.
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("INSERT INTO ORDNETT (NETT_RIFORDINE) VALUES ('000041')")));
    s.entry->flbNuovo_Click();
    // The proposal is the highest stored number plus one, padded: 41 gives 000042.
    QCOMPARE(s.box(QStringLiteral("txtNordine"))->text(), QStringLiteral("000042"));
}

void TestOrderHeader::typedBoxesKeepOnlyTheirCharacters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Letters and punctuation are dropped as typed: "2a7-/" keeps "27".
    QTest::newRow("number takes digits") << "txtNordine"
                                         << "2a7-/"
                                         << "27";
    // Typing stops at six digits: "12345678" keeps "123456".
    QTest::newRow("number stops at six digits") << "txtNordine"
                                                << "12345678"
                                                << "123456";
    // Only digits and slashes get through; no date check happens while typing, so "05/32024" is
    // kept as it is.
    QTest::newRow("order date takes digits and slashes") << "txtDataOrdine"
                                                         << "05/x3.2024"
                                                         << "05/32024";
    QTest::newRow("delivery date likewise") << "txtDataConsegna"
                                            << "1a/0b2/24"
                                            << "1/02/24";
}

// The box is cleared and focused first because the harness types into whichever widget has focus,
// one key at a time through the filter.
void TestOrderHeader::typedBoxesKeepOnlyTheirCharacters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    OrderScreen &s = *m_session;
    s.entry->flbNuovo_Click();
    QLineEdit *edit = s.box(box);
    edit->clear();
    edit->setFocus();
    s.type(typed);
    QCOMPARE(edit->text(), kept);
    // Backspace still works.
    s.press(Qt::Key_Backspace);
    // Backspace removes the last kept character: "27" becomes "2".
    QCOMPARE(edit->text(), kept.chopped(1));
}

void TestOrderHeader::keyboardFillsTheHeaderThroughTheLookups()
{
    OrderScreen &s = *m_session;
    s.entry->flbNuovo_Click();
    using OrderFixture::choose;
    // Each choose call queues the answer the lookup of that kind will give, so each F10 below is
    // answered without a dialog.
    choose(s.lookup, s.state, LookupKind::Consegna, QStringLiteral("01"),
           QStringLiteral("Entro fine mese"));
    choose(s.lookup, s.state, LookupKind::Clienti, QStringLiteral("C00001"),
           QStringLiteral("Rossi Abbigliamento"));
    choose(s.lookup, s.state, LookupKind::Listino, QStringLiteral("L1"),
           QStringLiteral("Listino Base"));
    choose(s.lookup, s.state, LookupKind::InvioMerce, QStringLiteral("S02"), QStringLiteral("S02"),
           QStringLiteral("Rossi Negozio"));

    // F10 in each box opens its lookup; a choice moves on to the next box.
    QCOMPARE(s.focusName(), QStringLiteral("txtDescConsegna"));
    s.press(Qt::Key_F10);
    QCOMPARE(s.box(QStringLiteral("txtDescConsegna"))->text(), QStringLiteral("Entro fine mese"));
    // Choosing delivery terms also fills the delivery date.
    QCOMPARE(s.box(QStringLiteral("txtDataConsegna"))->text(), QStringLiteral("31/03/2024"));
    QCOMPARE(s.focusName(), QStringLiteral("txtCliente"));
    // F10 on the customer box takes the queued customer and moves on to the price list.
    s.press(Qt::Key_F10);
    QCOMPARE(s.focusName(), QStringLiteral("txtListino"));
    s.press(Qt::Key_F10);
    QCOMPARE(s.box(QStringLiteral("txtListino"))->text(), QStringLiteral("Listino Base"));
    QCOMPARE(s.focusName(), QStringLiteral("txtInvioMerce"));
    s.press(Qt::Key_F10);
    QCOMPARE(s.box(QStringLiteral("txtInvioMerce"))->text(), QStringLiteral("Rossi Negozio"));
    // The recipient's address comes from the master data along with its name, and its code goes
    // into the shared state.
    QCOMPARE(s.box(QStringLiteral("txtInvio_indirizzo"))->text(), QStringLiteral("Corso Como 3"));
    QCOMPARE(s.state.recipient, QStringLiteral("S02"));
    QCOMPARE(s.focusName(), QStringLiteral("cmdOrdine"));

    const QList<LookupRequest> &requests = s.lookup.requests();
    // One request per F10 press, in the order pressed.
    QCOMPARE(requests.size(), 4);
    // Headings are compared verbatim, leading spaces included.
    QCOMPARE(requests.at(0).heading, QStringLiteral("  Consegna"));
    QCOMPARE(requests.at(1).heading, QStringLiteral("   Clienti"));
    // Only the customer lookup's size is checked here.
    QCOMPARE(requests.at(1).sizeTwips, QSize(9025, 6000));
    QCOMPARE(requests.at(2).heading, QStringLiteral("   Listino"));
    QCOMPARE(requests.at(3).heading, QStringLiteral("  InvioMerce"));
    QCOMPARE(requests.at(3).headingEnglish, QStringLiteral("Recipient"));
    // The recipient lookup is given the customer chosen before it.
    QCOMPARE(requests.at(3).customer, QStringLiteral("C00001"));

    // Enter on the lines button opens the lines.
    s.press(Qt::Key_Return);
    // No header check refuses the filled header, so the lines open directly.
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    QCOMPARE(s.focusName(), QStringLiteral("grdDati"));

    // Tab through a filled header walks straight back to the lines button.
    s.entry->cmdTestata_Click();
    s.box(QStringLiteral("txtDataOrdine"))->setFocus();
    s.press(Qt::Key_Tab);
    QCOMPARE(s.focusName(), QStringLiteral("cmdOrdine"));
}

void TestOrderHeader::tabOnAFilledPriceListGoesToTheLinesButton()
{
    OrderScreen &s = *m_session;
    s.entry->flbNuovo_Click();
    OrderFixture::choose(s.lookup, s.state, LookupKind::Listino, QStringLiteral("L1"),
                         QStringLiteral("Listino Base"));
    s.box(QStringLiteral("txtListino"))->setFocus();
    s.press(Qt::Key_F10);
    // After a choice the chain offers the recipient still missing...
    QCOMPARE(s.focusName(), QStringLiteral("txtInvioMerce"));
    // ...while Tab into the filled box goes on to the lines, whose check asks for it.
    s.box(QStringLiteral("txtListino"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(s.focusName(), QStringLiteral("cmdOrdine"));
}

void TestOrderHeader::customerFillsDetailsAndPaymentCode()
{
    OrderScreen &s = *m_session;
    // Fills the header through the harness with the given customer and recipient codes; the
    // expected details are those of the fixture's master data.
    s.fillHeader(QStringLiteral("C00002"), QStringLiteral("S03"));
    QCOMPARE(s.box(QStringLiteral("txtCli_codiceCli"))->text(), QStringLiteral("C00002"));
    QCOMPARE(s.box(QStringLiteral("txtCli_Localita"))->text(), QStringLiteral("Torino"));
    QCOMPARE(s.box(QStringLiteral("txtCli_Pagamento"))->text(), QStringLiteral("Ri.Ba. 30 gg"));
    QCOMPARE(s.box(QStringLiteral("txtCli_Consegna"))->text(), QStringLiteral("03069"));
    QCOMPARE(s.box(QStringLiteral("txtCli_Cab"))->text(), QStringLiteral("01600"));
    QCOMPARE(s.box(QStringLiteral("txtCli_CF"))->text(), QStringLiteral("RSSMRA70A01F205X"));
    // The payment code is kept in the state apart from the description shown in the box.
    QCOMPARE(s.state.customerPayment, QStringLiteral("RB30"));
    QCOMPARE(s.box(QStringLiteral("txtInvioMerce"))->text(), QStringLiteral("Bianchi Deposito"));
}

void TestOrderHeader::recipientNeedsACustomer()
{
    OrderScreen &s = *m_session;
    s.entry->flbNuovo_Click();
    // Without a customer, neither the recipient button nor F10 on its box sends a lookup request.
    s.find<FlatButton>(QStringLiteral("cmdInvioMerce"))->click();
    s.box(QStringLiteral("txtInvioMerce"))->setFocus();
    s.press(Qt::Key_F10);
    QVERIFY(s.lookup.requests().isEmpty());
}

void TestOrderHeader::anotherCustomerDropsTheRecipientCode()
{
    OrderScreen &s = *m_session;
    s.fillHeader(QStringLiteral("C00001"), QStringLiteral("S01"));
    QCOMPARE(s.state.recipient, QStringLiteral("S01"));

    OrderFixture::choose(s.lookup, s.state, LookupKind::Clienti, QStringLiteral("C00002"),
                         QStringLiteral("Bianchi Moda"));
    // The click takes the queued answer, as a user's choice in the lookup would.
    s.find<FlatButton>(QStringLiteral("cmdClienti"))->click();

    for (const char *name : {"txtInvioMerce", "txtInvio_codice", "txtInvio_indirizzo",
                             "txtInvio_Localita", "txtInvio_Prov"})
        QVERIFY2(s.box(QString::fromLatin1(name))->text().isEmpty(), name);
    // The ship-to of the first customer must not travel with the second one's order.
    QVERIFY(s.state.recipient.isEmpty());
    // Opening the lines then stops on the missing recipient, with focus on its lookup button.
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.messages.lastText(), QStringLiteral("Please insert a valid recipient"));
    QCOMPARE(s.focusName(), QStringLiteral("cmdInvioMerce"));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
}

void TestOrderHeader::checksWhenOpeningTheLines_data()
{
    // A field is either a box name or one of three state values, customer, priceList and
    // recipient, which the test sets in the state directly.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The texts are well formed but 31 February is not a real date.
    QTest::newRow("order date not a date") << "txtDataOrdine"
                                           << "31/02/2024"
                                           << "Please insert order date in the correct format "
                                           << "txtDataOrdine";
    // An all-zero number is refused like an empty one.
    QTest::newRow("order number zero") << "txtNordine"
                                       << "000000"
                                       << "Please correctly insert the order Number"
                                       << "txtNordine";
    QTest::newRow("order number empty") << "txtNordine"
                                        << ""
                                        << "Please correctly insert the order Number"
                                        << "txtNordine";
    // A blank description counts as missing, and the message speaks of the delivery date.
    QTest::newRow("no delivery terms") << "txtDescConsegna"
                                       << " "
                                       << "Please insert the order Delivery Date"
                                       << "txtDescConsegna";
    QTest::newRow("delivery date not a date") << "txtDataConsegna"
                                              << "99/99/2024"
                                              << "Please insert the order Delivery Date"
                                              << "txtDataConsegna";
    QTest::newRow("no customer") << "customer"
                                 << ""
                                 << "Please insert a valid Customer"
                                 << "cmdClienti";
    QTest::newRow("no price list") << "priceList"
                                   << ""
                                   << "Please insert a valid price list"
                                   << "cmdListino";
    QTest::newRow("no recipient") << "recipient"
                                  << ""
                                  << "Please insert a valid recipient"
                                  << "cmdInvioMerce";
    // The only passing row: a short number with a leading space is accepted, and the box then
    // shows "27".
    QTest::newRow("all fine, short number") << "txtNordine"
                                            << " 27"
                                            << ""
                                            << "grdDati";
}

void TestOrderHeader::checksWhenOpeningTheLines()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    OrderScreen &s = *m_session;
    // Without arguments the harness fills a header that passes every check, so each row breaks
    // exactly one thing.
    s.fillHeader();
    if (field == u"customer")
        s.state.customer = value;
    else if (field == u"priceList")
        s.state.priceList = value;
    else if (field == u"recipient")
        s.state.recipient = value;
    else
        s.box(field)->setText(value);
    // Clears anything fillHeader produced, so only the check's own messages are compared.
    s.messages.clear();

    s.entry->cmdOrdine_Click();

    if (message.isEmpty()) {
        QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
        QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
        QCOMPARE(s.box(QStringLiteral("txtNordine"))->text(), QStringLiteral("27"));
    } else {
        // Exactly one message: the check stops at the first fault it meets.
        QCOMPARE(s.messages.texts(), QStringList{message});
        QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    }
    // Focus goes to the faulty box or to the lookup button of a faulty state value; on success it
    // goes to the lines grid.
    QCOMPARE(s.focusName(), focus);
}

void TestOrderHeader::headerLocksOnceLinesAreOpen()
{
    OrderScreen &s = *m_session;
    // Opens the lines through the harness, after which the header is shown again.
    s.openLines();
    s.entry->cmdTestata_Click();
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    for (const char *name : {"txtNordine", "txtDataOrdine", "txtDataConsegna", "txtListino"})
        QVERIFY2(s.box(QString::fromLatin1(name))->isReadOnly(), name);
    for (const char *name : {"cmdClienti", "cmdListino", "cmdInvioMerce", "cmdConsegna"})
        QVERIFY2(!s.find<FlatButton>(QString::fromLatin1(name))->isEnabled(), name);
    // F10 cannot reach the lookups either.
    const qsizetype asked = s.lookup.requests().size();
    s.box(QStringLiteral("txtCliente"))->setFocus();
    s.press(Qt::Key_F10);
    QCOMPARE(s.lookup.requests().size(), asked);
    // The order date is not reset to today once the header is locked.
    QCOMPARE(s.box(QStringLiteral("txtDataOrdine"))->text(), QStringLiteral("04/03/2024"));
    // The clock moves to the next day; the header shown again must keep the original order date.
    s.clock.set(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    s.entry->cmdTestata_Click();
    QCOMPARE(s.box(QStringLiteral("txtDataOrdine"))->text(), QStringLiteral("04/03/2024"));
    // Back to the lines: they are shown as they were, no check runs again.
    s.messages.clear();
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    QVERIFY(s.messages.shown().isEmpty());
}

void TestOrderHeader::longestValuesFit()
{
    OrderScreen &s = *m_session;
    // The longest values of a real master-data file, in the window's working width.
    const QList<std::pair<QString, QString>> values = {
        {"txtCliente", "TUTTO MODA DI MONTANARI GIOVANNI & C. S.A.S."},
        {"txtCli_indirizzo", "VICOLO VITTORIO EMANUELE II, 112/C"},
        {"txtCli_Localita", "CIVITANOVA MARCHE"},
        {"txtCli_Zona", "TRENTINO ALTO ADIGE"},
        {"txtCli_CF", "RSSMRA70A01F205X"},
        {"txtCli_Pagamento", "BONIFICO BANCARIO 60 GG D.F.F.M."},
        {"txtCli_Porto", "FRANCO CON ADDEBITO IN FATTURA"},
        {"txtCli_Spedizione", "SPEDIZIONI CASTELBRUNO S.N.C."},
        {"txtCli_Vettore", "ISTITUTO BANCARIO DEL LEVANTE NUOVO - AG. CIVITANOVA MARCHE"},
        {"txtInvioMerce", "TUTTO MODA DI MARTINELLI SILVIA S.R.L.S. - SEDE OPERATIVA BERGAMO"},
        {"txtInvio_indirizzo", "VICOLO VITTORIO EMANUELE II, 112/C"},
        {"txtListino", "LISTINO INGROSSO ITALIA"},
    };
    s.entry->flbNuovo_Click();
    // Resizes the host to its working width, then lets the layout settle before widths are read.
    s.host->resize(1140, 700);
    QApplication::processEvents();
    for (const auto &[name, text] : values) {
        QLineEdit *edit = s.box(name);
        edit->setText(text);
        // The box's own padding and frame take some pixels on both sides.
        const int needed = edit->fontMetrics().horizontalAdvance(text) + 18;
        QVERIFY2(
            needed <= edit->width(),
            qPrintable(
                QStringLiteral("%1 needs %2 px, has %3").arg(name).arg(needed).arg(edit->width())));
    }
}

// Creates the application object and runs every private slot; the .moc include below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOrderHeader)
#include "tst_orderheader.moc"
