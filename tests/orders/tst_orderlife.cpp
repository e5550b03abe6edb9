/*
 * Follows whole orders through the OrderEntry screens: typing lines, the summary panel, saving
 * into ORDNETT, ORDNETC and ORDNETN, saving a copy while typing, leaving or abandoning, showing
 * and modifying stored orders, and restoring an order left open when the program stopped. Each
 * test gets a new OrderScreen started with the code "IN", acts through its buttons, keys and
 * harness helpers, and then reads the order database directly with stored() and OrderFixture to
 * see what was written. Messages are recorded and answered from a queue, except in one test that
 * drives the real message box with a timer. Helpers type and save a whole order or change the
 * customer through the queued lookup, so several tests can build on stored orders.
 */
#include "captiontable.h"
#include "flatbutton.h"
#include "linesgrid.h"
#include "messageboxes.h"
#include "orderfixture.h"
#include "orderheaderpanel.h"
#include "orderlinespanel.h"
#include "orderstore.h"
#include "summarypanel.h"
#include "unfinishedorder.h"
#include "workinglinesmodel.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

using Col = WorkingLinesModel::Column;

// Each slot starts from a fresh session; orders stored by one test are gone in the next.
class TestOrderLife final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedOrderIsSummarisedAndSaved();
    void summaryRefusesAWrongLine();
    void aLineLeftBlankByARefusedArticleIsNotKept();
    void emptyOrderHasNoSummary();
    void aNewOrderCannotTakeAStoredNumber();
    void savingACopyTwiceKeepsOneOrder();
    void leavingAsksAndEmptiesTheWorkingTable();
    void abandoningAfterACopyKeepsTheCopy();
    void storedOrderIsShownThenModified();
    void sentOrderCannotBeModified_data();
    void sentOrderCannotBeModified();
    void aModifiedOrderKeepsItsNumberAndPassesTheHeaderChecks();
    void aStoredNumberIsRefusedWhenTheLinesOpen();
    void quantitiesInSizesTheArticleLacksAreKept();
    void aRefusedCheckRestoresTheSummary();
    void questionsDefaultToKeepingTheWork_data();
    void questionsDefaultToKeepingTheWork();
    void aRestoredOrderOpensWhereItWas();
    void orderButtonsCarryTheirLetters_data();
    void orderButtonsCarryTheirLetters();
    void theLinesWithoutTheMouse();

private:
    // The field is placed in an SQL select as given, so tests pass expressions such as
    // "NETC_PROGRESSIVO || NETC_ARTICOLO" to compare several columns at once.
    QStringList stored(const QString &table, const char *field) const
    {
        return OrderFixture::column(m_session->ordini(), table, QString::fromLatin1(field));
    }
    FlatButton *button(const char *name) const
    {
        return m_session->find<FlatButton>(QString::fromLatin1(name));
    }
    // The model behind the lines grid of the current entry.
    WorkingLinesModel *model() const { return m_session->entry->lines()->model(); }
    // Types and saves an order of one AB12 line for this customer and recipient.
    void saveOrder(const QString &customer, const QString &recipient)
    {
        OrderScreen &s = *m_session;
        // Goes through the header, the lines and the summary exactly as a user would; each call
        // saves under the next proposed number, 000001 first, then 000002.
        s.fillHeader(customer, recipient);
        s.entry->cmdOrdine_Click();
        s.typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
        s.entry->cmdNote_Click();
        s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
        QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    }
    // Queues the customer answer and then clicks the button, so the change goes through the same
    // path as a choice made in the lookup.
    void chooseCustomer(const QString &code)
    {
        OrderFixture::choose(m_session->lookup, m_session->state, LookupKind::Clienti, code,
                             QStringLiteral("Cliente ") + code);
        m_session->find<FlatButton>(QStringLiteral("cmdClienti"))->click();
    }

    // Rebuilt in init and destroyed in cleanup, so no screen, message queue or database state
    // carries over.
    std::unique_ptr<OrderScreen> m_session;
};

void TestOrderLife::initTestCase()
{
    // Fixes number formatting for every test: amounts are shown with a comma for thousands and a
    // dot for decimals, as in "1,250.00".
    QLocale::setDefault(QLocale::c());
}

void TestOrderLife::init()
{
    m_session = std::make_unique<OrderScreen>();
    m_session->start(QStringLiteral("IN"));
}

void TestOrderLife::cleanup()
{
    m_session.reset();
}

void TestOrderLife::typedOrderIsSummarisedAndSaved()
{
    OrderScreen &s = *m_session;
    s.openLines();
    // One AB12 line with 100 in its first size and one CD34 line with 1 and 2, total 3.
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("100"), QStringLiteral("")});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("1"), QStringLiteral("2")});
    // A stale total is put right when the summary opens.
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    QVERIFY_OK(
        Sql::exec(connection->database(), QStringLiteral("UPDATE Temp_ordnetc SET TOTALEQTA = '1' "
                                                         "WHERE NETC_ARTICOLO = 'CD34'")));

    s.entry->cmdNote_Click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmRegistra"));
    auto *grid = s.find<QTableWidget>(QStringLiteral("flxRiepilogo"));
    QStringList headings;
    for (int column = 0; column < grid->columnCount(); ++column)
        headings << grid->horizontalHeaderItem(column)->text();
    QCOMPARE(headings, (QStringList{"Product", "Description Prod.", "Color", "Description Color",
                                    "Qta", "Price Uni.", "Price Tot"}));
    QCOMPARE(grid->rowCount(), 2);
    // 100 pieces at 12.50 each give 1,250.00.
    QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("1,250.00"));
    QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("3"));
    // The CD34 amount is 3 pieces at 20.00, using the corrected total 3 rather than the stale 1.
    QCOMPARE(grid->item(1, 6)->text(), QStringLiteral("60.00"));
    QCOMPARE(s.box(QStringLiteral("txtTotQta"))->text(), QStringLiteral("103"));
    // The order total is 1,250.00 plus 60.00, next to 100 plus 3 pieces.
    QCOMPARE(s.box(QStringLiteral("txtTotPrezzo"))->text(), QStringLiteral("1,310.00"));
    // The exit button is hidden while the summary is shown.
    QVERIFY(!button("cmdEsci")->isVisible());
    QVERIFY(s.find<FlatButton>(QStringLiteral("cmdRegistra"))->isEnabled());

    s.find<QPlainTextEdit>(QStringLiteral("txtNote"))->setPlainText(QStringLiteral("abc"));
    // Counts how many times the entry reports the order closed; saving must do so once.
    QSignalSpy closed(s.entry, &OrderEntry::orderClosed);
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmMostraMenu"));
    QVERIFY(!button("cmdOrdine")->isVisible());

    // One header row with number, customer, recipient, price list, payment code and the send flag
    // set to 1.
    QCOMPARE(stored(QStringLiteral("ORDNETT"),
                    "NETT_RIFORDINE || '/' || NETT_CLIENTE || '/' || "
                    "NETT_INVIOMERCE || '/' || ORDNETT_LISTINO || '/' || "
                    "ORDNETT_PAGAMENTO || '/' || InviaAMirvol"),
             QStringList{QStringLiteral("000001/C00001/S01/L1/RB30/1")});
    // Stored lines are numbered from 0001 in four digits.
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_PROGRESSIVO"), (QStringList{"0001", "0002"}));
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "TOTALEQTA"), (QStringList{"100", "3"}));
    // The notes are stored with CR LF at their end.
    QCOMPARE(stored(QStringLiteral("ORDNETN"), "NETN_NOTE"),
             QStringList{QStringLiteral("abc\r\n")});
    // Saving empties the working table, so nothing of this order reaches the next one.
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 0);
}

void TestOrderLife::summaryRefusesAWrongLine()
{
    OrderScreen &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("AB12"), {});
    // The middle line has no quantity, so the summary must stop on it and not on the good lines
    // around it.
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("1")});
    s.entry->cmdNote_Click();
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Invalid row! Please insert one quantity for size detail "
                                        "at least.")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    // The refused line is the current one, ready to be corrected.
    QCOMPARE(s.find<LinesGrid>(QStringLiteral("grdDati"))->currentIndex().row(), 1);
    // Nothing is saved when the summary is refused.
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETT")), 0);
}

void TestOrderLife::aLineLeftBlankByARefusedArticleIsNotKept()
{
    OrderScreen &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // An article that does not exist, typed in lower case; Tab makes the grid refuse it.
    s.type(QStringLiteral("zz999"));
    s.press(Qt::Key_Tab);
    QCOMPARE(model()->lineCount(), 2); // the refused article left its line blank
    s.messages.clear();

    s.entry->cmdNote_Click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmRegistra"));
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    // Only the real line is stored; the blank one is dropped without a message.
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_ARTICOLO"), QStringList{"AB12"});
}

void TestOrderLife::emptyOrderHasNoSummary()
{
    OrderScreen &s = *m_session;
    s.openLines();
    s.entry->cmdNote_Click();
    // With no lines the summary does not open.
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Ordine vuoto")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
}

void TestOrderLife::aNewOrderCannotTakeAStoredNumber()
{
    OrderScreen &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // Another order took the number in the meantime (a duplicate made from the archive).
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    // Takes the number this order was given while its lines were being typed.
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("INSERT INTO ORDNETT (NETT_RIFORDINE, NETT_CLIENTE) "
                                        "VALUES ('000001', 'OTHER')")));
    s.entry->cmdNote_Click();
    s.messages.clear();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();

    // One message, naming the taken number.
    QCOMPARE(s.messages.shown().size(), 1);
    QVERIFY2(s.messages.lastText().contains(QStringLiteral("000001")),
             qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    QCOMPARE(s.focusName(), QStringLiteral("txtNordine"));
    // The header is shown again with the number editable, so the user can pick another one.
    QVERIFY(!s.box(QStringLiteral("txtNordine"))->isReadOnly());
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_CLIENTE"),
             QStringList{QStringLiteral("OTHER")});
    // Neither the other order nor any line was written.
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETC")), 0);

    // Another number, and the order goes in.
    s.box(QStringLiteral("txtNordine"))->setText(QStringLiteral("7"));
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_RIFORDINE"),
             (QStringList{"000001", "000007"}));
}

void TestOrderLife::savingACopyTwiceKeepsOneOrder()
{
    OrderScreen &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // Saving a copy writes the order and marks it saved, but keeps the lines screen open for more
    // typing.
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    QVERIFY(s.state.copySaved);
    QVERIFY(s.state.alreadySaved);
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("2")});
    // The second copy replaces the first: one header row holding both lines, not two orders.
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_RIFORDINE"),
             QStringList{QStringLiteral("000001")});
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblStatoOrdine"))->text(),
             QStringLiteral("Copy of order 000001 saved."));
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_ARTICOLO"), (QStringList{"AB12", "CD34"}));
    // An empty notes box is stored as one row holding only CR LF.
    QCOMPARE(stored(QStringLiteral("ORDNETN"), "NETN_NOTE"), QStringList{QStringLiteral("\r\n")});

    // A wrong line stops the copy: nothing is written.
    m_session->typeLine(QStringLiteral("AB12"), {});
    // The copy is refused before anything is written, so the two stored lines stay as they were.
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Invalid row! Please insert one quantity for size detail at least."));
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETC")), 2);
}

void TestOrderLife::leavingAsksAndEmptiesTheWorkingTable()
{
    OrderScreen &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    QSignalSpy closed(s.entry, &OrderEntry::orderClosed);

    // Queues the answer to the next question; No must leave the order and its working line
    // untouched.
    s.messages.answerNext(Messages::Answer::No);
    s.entry->cmdEsci_Click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Modified data won't be saved! Do you want to exit?"));
    QCOMPARE(s.messages.shown().last().title, QStringLiteral("Attention"));
    QCOMPARE(closed.size(), 0);
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 1);

    // Yes closes the order and clears the already-saved mark.
    s.messages.answerNext(Messages::Answer::Yes);
    s.entry->cmdEsci_Click();
    QCOMPARE(closed.size(), 1);
    // A single line is emptied too: nothing of this order reaches the next one.
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 0);
    QVERIFY(!s.state.alreadySaved);
    QVERIFY(!button("cmdEsci")->isVisible());
}

void TestOrderLife::abandoningAfterACopyKeepsTheCopy()
{
    OrderScreen &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // Saves a copy first, so abandoning has something stored to keep.
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    s.entry->cmdNote_Click();
    s.messages.clear();
    s.find<FlatButton>(QStringLiteral("cmdAnnullaOrdine"))->click();
    // With a copy stored, abandoning only informs and asks nothing, then goes back to the menu;
    // the copy stays and the working table is emptied.
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("The order has been already saved. To delete the saved "
                                        "copy, please select Show Order, choose the right order "
                                        "and press DELETE")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmMostraMenu"));
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETT")), 1);
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETC")), 1);
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 0);

    // Without a copy the question comes first; No keeps the order on screen.
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    s.entry->cmdNote_Click();
    s.messages.clear();
    // Without a copy the question comes first, and No keeps the summary and the working line.
    s.messages.answerNext(Messages::Answer::No);
    s.find<FlatButton>(QStringLiteral("cmdAnnullaOrdine"))->click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Modified data won't be saved! Do you want to continue?"));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmRegistra"));
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 1);
}

void TestOrderLife::storedOrderIsShownThenModified()
{
    OrderScreen &s = *m_session;
    // A stored order whose line numbers have gaps.
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("2")});
    s.entry->cmdNote_Click();
    s.find<QPlainTextEdit>(QStringLiteral("txtNote"))->setPlainText(QStringLiteral("first"));
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    // Rewrites the stored line numbers to 0003 and 0007 to make gaps.
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("UPDATE ORDNETC SET NETC_PROGRESSIVO = CASE NETC_ARTICOLO "
                                        "WHEN 'AB12' THEN '0003' ELSE '0007' END")));

    // The number is given without padding; true means the order was found and shown.
    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("1")));
    // Details put the locked header in front; the summary opens once the lines have been.
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    QVERIFY(!button("cmdNote")->isEnabled());
    QVERIFY(s.box(QStringLiteral("txtNordine"))->isReadOnly());
    QVERIFY(!s.find<FlatButton>(QStringLiteral("cmdClienti"))->isEnabled());
    QCOMPARE(s.focusName(), QStringLiteral("cmdOrdine"));
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    // A shown order is view-only until modified.
    QVERIFY(!model()->isEditable());
    QCOMPARE(model()->rowCount(), 2);
    QCOMPARE(s.box(QStringLiteral("txtCli_codiceCli"))->text(), QStringLiteral("C00001"));
    QCOMPARE(s.find<QPlainTextEdit>(QStringLiteral("txtNote"))->toPlainText(),
             QStringLiteral("first"));

    // Leaving a view-only order asks nothing and leaves the stored order as it was.
    s.messages.clear();
    QSignalSpy closed(s.entry, &OrderEntry::orderClosed);
    // Leaving a view-only order asks nothing, and its line numbers, gaps included, stay as stored.
    s.entry->cmdEsci_Click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_PROGRESSIVO || NETC_ARTICOLO"),
             (QStringList{"0003AB12", "0007CD34"}));

    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("1")));
    s.entry->cmdOrdine_Click();
    // Modifying copies the stored lines into the working table numbered again from 0001 without
    // gaps, and marks the order already saved so saving replaces it.
    s.entry->cmdModificaOrdine_Click();
    QVERIFY(s.state.alreadySaved);
    QVERIFY(model()->isEditable());
    QCOMPARE(OrderFixture::column(s.ordini(), QStringLiteral("Temp_ordnetc"),
                                  QStringLiteral("NETC_PROGRESSIVO || NETC_ARTICOLO")),
             (QStringList{"0001AB12", "0002CD34"}));
    // Modify cannot be pressed twice for the same order.
    QVERIFY(!button("cmdModificaOrdine")->isEnabled());
    // The cursor waits on the last line.
    QCOMPARE(s.find<LinesGrid>(QStringLiteral("grdDati"))->currentIndex().row(), 1);

    s.find<LinesGrid>(QStringLiteral("grdDati"))->setFocus();
    // After F1 the AB12 typed next becomes a third line, stored below as 0003.
    s.press(Qt::Key_F1);
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("5")});
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    // The stored order is replaced, not doubled.
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_RIFORDINE"),
             QStringList{QStringLiteral("000001")});
    // The stored lines now follow the working table's numbering, gaps gone.
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_PROGRESSIVO || NETC_ARTICOLO"),
             (QStringList{"0001AB12", "0002CD34", "0003AB12"}));
    // The notes saved the first time come back unchanged.
    QCOMPARE(stored(QStringLiteral("ORDNETN"), "NETN_NOTE"),
             QStringList{QStringLiteral("first\r\n")});
}

void TestOrderLife::sentOrderCannotBeModified_data()
{
    // Values written into the stored order's send flag and partial flag.
    QTest::addColumn<int>("invia");
    QTest::addColumn<int>("parziale");
    QTest::addColumn<bool>("modifiable");
    // Of these three cases, the order can be modified in the first two and not when both flags are
    // 0.
    QTest::newRow("to send") << 1 << 0 << true;
    QTest::newRow("suspended") << 0 << 1 << true;
    QTest::newRow("sent") << 0 << 0 << false;
}

void TestOrderLife::sentOrderCannotBeModified()
{
    QFETCH(int, invia);
    QFETCH(int, parziale);
    QFETCH(bool, modifiable);
    OrderScreen &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    // Sets both flags on every stored header row; only one exists here.
    QVERIFY_OK(
        Sql::exec(connection->database(),
                  QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = :invia, "
                                 "FlagParziale = :parziale"),
                  {{QStringLiteral("invia"), invia}, {QStringLiteral("parziale"), parziale}}));

    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("1")));
    QVERIFY(button("cmdModificaOrdine")->isVisible());
    QCOMPARE(button("cmdModificaOrdine")->isEnabled(), modifiable);
    // Printing stays enabled in every case.
    QVERIFY(button("cmdStampa")->isEnabled());
}

void TestOrderLife::aModifiedOrderKeepsItsNumberAndPassesTheHeaderChecks()
{
    OrderScreen &s = *m_session;
    saveOrder(QStringLiteral("C00001"), QStringLiteral("S01"));
    saveOrder(QStringLiteral("C00001"), QStringLiteral("S02"));
    // The status label reports the last order saved.
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblStatoOrdine"))->text(),
             QStringLiteral("Order 000002 saved."));

    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("2")));
    s.entry->cmdModificaOrdine_Click();
    // The number stays the one the order was opened under; the rest may be corrected.
    QLineEdit *number = s.box(QStringLiteral("txtNordine"));
    // Opened for modification, the number box is read-only, so editing keys change nothing and the
    // order keeps its number.
    QVERIFY(number->isReadOnly());
    number->setFocus();
    s.press(Qt::Key_Backspace);
    s.type(QStringLiteral("1"));
    QCOMPARE(number->text(), QStringLiteral("000002"));
    // The recipient S02 belonged to the first customer's choice and is cleared by the change.
    chooseCustomer(QStringLiteral("C00002"));
    // The recipient went with the old customer: the lines do not open without one.
    s.messages.clear();
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Please insert a valid recipient")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    QCOMPARE(s.focusName(), QStringLiteral("cmdInvioMerce"));
    OrderFixture::choose(s.lookup, s.state, LookupKind::InvioMerce, QStringLiteral("S03"),
                         QStringLiteral("S03"));
    s.find<FlatButton>(QStringLiteral("cmdInvioMerce"))->click();
    s.messages.clear();
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    // The second order is replaced in place under its own number, with the new customer and
    // recipient.
    QCOMPARE(stored(QStringLiteral("ORDNETT"),
                    "NETT_RIFORDINE || '/' || NETT_CLIENTE || '/' || NETT_INVIOMERCE"),
             (QStringList{"000001/C00001/S01", "000002/C00002/S03"}));
    // The stored lines carry the order number and customer too, and they are updated with the
    // header.
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETT_RIFORDINE || '/' || NETT_CLIENTE"),
             (QStringList{"000001/C00001", "000002/C00002"}));

    // Modified from the lines, with the customer changed behind them: no save gets past the
    // header, and the order's buttons are back as they were.
    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("2")));
    s.entry->cmdOrdine_Click();
    s.entry->cmdModificaOrdine_Click();
    // From the lines, going back to the header makes the customer button usable again.
    s.entry->cmdTestata_Click();
    QVERIFY(s.find<FlatButton>(QStringLiteral("cmdClienti"))->isEnabled());
    chooseCustomer(QStringLiteral("C00001"));
    s.messages.clear();
    // Going to the summary runs the header checks, which stop on the missing recipient.
    s.entry->cmdNote_Click();
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Please insert a valid recipient")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    // Noted before leaving so the comparison below checks the print button is put back as it was.
    const bool printShown = button("cmdStampa")->isVisible();
    // Called directly to leave the modification; afterwards the modify button is visible again and
    // the stored orders keep their earlier customers and recipients.
    s.entry->cmdRegistra_Click();
    QCOMPARE(button("cmdModificaOrdine")->isVisible(), true);
    QCOMPARE(button("cmdStampa")->isVisible(), printShown);
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_CLIENTE || '/' || NETT_INVIOMERCE"),
             (QStringList{"C00001/S01", "C00002/S03"}));
}

void TestOrderLife::aStoredNumberIsRefusedWhenTheLinesOpen()
{
    OrderScreen &s = *m_session;
    saveOrder(QStringLiteral("C00001"), QStringLiteral("S01"));
    s.fillHeader();
    QLineEdit *number = s.box(QStringLiteral("txtNordine"));
    // After one stored order, the proposal is 000002.
    QCOMPARE(number->text(), QStringLiteral("000002"));
    number->setText(QStringLiteral("1"));
    s.messages.clear();
    s.entry->cmdOrdine_Click();
    // The taken number is shown padded even though "1" was typed.
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Order number 000001 is already used by another order. "
                                        "Please change the number.")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    QCOMPARE(s.focusName(), QStringLiteral("txtNordine"));
    // The number stays editable so it can be changed where the focus already is.
    QVERIFY(!number->isReadOnly());
    // Typing adds to the number left in the box, giving one not yet stored, so the lines open.
    s.type(QStringLiteral("5"));
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    // Once the lines are open the number is locked.
    QVERIFY(number->isReadOnly());
}

void TestOrderLife::quantitiesInSizesTheArticleLacksAreKept()
{
    OrderScreen &s = *m_session;
    s.openLines();
    s.typeLine(QStringLiteral("CD34"), {QStringLiteral("1")});
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    // Size 2 (M) is no longer sold for CD34, but the stored order has a quantity in it.
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("UPDATE ORDNETC SET NETC_QTATAGLIE2 = '4', "
                                        "TOTALEQTA = '5'")));

    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("1")));
    s.entry->cmdModificaOrdine_Click();
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    for (int step = 0; step < 4; ++step)
        s.press(Qt::Key_Tab);
    // After moving through the line and pressing F1, the working row still holds both quantities,
    // as the comparison below shows.
    s.press(Qt::Key_F1);
    QCOMPARE(OrderFixture::column(s.ordini(), QStringLiteral("Temp_ordnetc"),
                                  QStringLiteral("NETC_QTATAGLIE1 || '/' || NETC_QTATAGLIE2")),
             QStringList{QStringLiteral("1/4")});
    s.messages.clear();
    s.entry->cmdNote_Click();
    // The summary refuses the line, naming the size position and the article, and selects the row
    // to correct.
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Quantity in size position 2, which product CD34 does "
                                        "not have! Please correct the row.")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    QCOMPARE(s.find<LinesGrid>(QStringLiteral("grdDati"))->currentIndex().row(), 0);
    // The stored order is left as it was.
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_QTATAGLIE2"), QStringList{"4"});
}

void TestOrderLife::aRefusedCheckRestoresTheSummary()
{
    OrderScreen &s = *m_session;
    s.openLines();
    s.typeLine(QStringLiteral("AB12"), {});
    s.entry->cmdNote_Click();
    // The refused summary does not open, but its widgets are put back in their normal state for
    // the next time it is shown.
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    auto *summary = s.find<QWidget>(QStringLiteral("frmRegistra"));
    auto *grid = s.find<QTableWidget>(QStringLiteral("flxRiepilogo"));
    // The waiting label is hidden, and the grid and totals are visible within the summary panel.
    QVERIFY(!s.find<QLabel>(QStringLiteral("lblAttendere"))->isVisibleTo(summary));
    QVERIFY(grid->isVisibleTo(summary));
    QVERIFY(s.box(QStringLiteral("txtTotQta"))->isVisibleTo(summary));

    // Corrected, the summary shows this order, its totals under their columns.
    s.press(Qt::Key_Up);
    // Moves to the first size of the first line to give it a quantity.
    s.find<LinesGrid>(QStringLiteral("grdDati"))
        ->setCurrentIndex(model()->index(0, WorkingLinesModel::FirstSize));
    s.type(QStringLiteral("3"));
    s.press(Qt::Key_Return);
    s.messages.clear();
    s.entry->cmdNote_Click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmRegistra"));
    QCOMPARE(s.box(QStringLiteral("txtTotQta"))->text(), QStringLiteral("3"));
    // The total box lines up with the quantity column, and the column is wider than 20 pixels, so
    // the comparison cannot pass on two collapsed widths.
    QCOMPARE(s.box(QStringLiteral("txtTotQta"))->width(), grid->columnWidth(4));
    QVERIFY(grid->columnWidth(4) > 20);
    s.entry->cmdOrdine_Click();
    s.press(Qt::Key_F1);
    // Adds a line without quantities so the copy below is refused.
    s.typeLine(QStringLiteral("AB12"), {});

    // Saving a copy says it is waiting while it works, and stops saying so when refused.
    auto *saving = s.find<QLabel>(QStringLiteral("lblSalvataggio"));
    QCOMPARE(saving->text(), QStringLiteral("Attendere salvataggio dati......."));
    s.messages.clear();
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    // The copy is refused with one message, and the waiting label is hidden again.
    QCOMPARE(s.messages.shown().size(), 1);
    QVERIFY(!saving->isVisible());
}

void TestOrderLife::questionsDefaultToKeepingTheWork_data()
{
    QTest::addColumn<bool>("offer");
    QTest::addColumn<QString>("defaultButton");
    // Discarding work defaults to No; restoring an order left open defaults to Yes, so Enter keeps
    // the work in both questions.
    QTest::newRow("discarding typed work") << false << QStringLiteral("No");
    QTest::newRow("restoring an order left open") << true << QStringLiteral("Yes");
}

void TestOrderLife::questionsDefaultToKeepingTheWork()
{
    QFETCH(bool, offer);
    QFETCH(QString, defaultButton);
    // The real message box: Enter keeps the work, whichever answer that is.
    MessageBoxes boxes;
    boxes.setLanguage(QStringLiteral("IN"));
    QString chosenText;
    // The zero-delay timer fires inside the modal box's event loop, after the box is shown: it
    // records the default button's text and presses Return on it.
    QTimer::singleShot(0, [&chosenText] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        if (QAbstractButton *chosen = box->defaultButton())
            chosenText = chosen->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const QString text = QStringLiteral("Modified data won't be saved! Do you want to exit?");
    const bool yes = offer ? boxes.offer(text, text) : boxes.ask(text, text);
    QCOMPARE(chosenText, defaultButton);
    // Enter returns the default answer: true for the restore offer, false for the discard
    // question.
    QCOMPARE(yes, offer);
}

// The program stops with an order on screen; at the next start the order screens open on it
// as they were, and it is saved as any other.
void TestOrderLife::aRestoredOrderOpensWhereItWas()
{
    OrderScreen &s = *m_session;
    s.openLines();
    s.typeLine(QStringLiteral("AB12"), {QStringLiteral("2")});
    s.typeLine(QStringLiteral("CD34"), {QStringLiteral("1"), QStringLiteral("3")});

    // The next start: new screens over the same folder, nothing carried over in memory.
    OrderFixture::setCodes(s.state);
    RecordingMessages messages;
    messages.setLanguage(QStringLiteral("IN"));
    OrderHost host;
    // A new entry over the same folder and state, with its own recorded messages and host, as at
    // the next start of the program.
    auto *entry = new OrderEntry(*s.folder, s.state, messages, s.lookup, s.clock, &host);
    host.hold(*entry);
    host.show();
    // One question names the order number and its line count, and the order reopens on its lines.
    entry->offerUnfinishedOrder();
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.lastText(), QStringLiteral("The program closed while order 000001 (2 lines) "
                                                 "was open and not saved.\nRestore it? (No: "
                                                 "the open order is discarded)"));
    QCOMPARE(host.visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    const auto text = [&host](const char *name) {
        return host.findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    };
    QCOMPARE(text("txtNordine"), QStringLiteral("000001"));
    // The customer's name as the order stores it: the master data's.
    QCOMPARE(text("txtCliente"), QStringLiteral("Rossi Abbigliamento"));
    QCOMPARE(text("txtDataConsegna"), QStringLiteral("31/03/2024"));
    // The restored order keeps its number locked.
    QVERIFY(host.findChild<QLineEdit *>(QStringLiteral("txtNordine"))->isReadOnly());
    WorkingLinesModel *lines = entry->lines()->model();
    QCOMPARE(lines->lineCount(), 2);
    // The second line's total is 1 plus 3.
    QCOMPARE(lines->text(1, WorkingLinesModel::TotaleQta), QStringLiteral("4"));

    entry->cmdNote_Click();
    host.findChild<FlatButton *>(QStringLiteral("cmdRegistra"))->click();
    // Saving adds no message to the one from the restore.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_RIFORDINE || '/' || NETT_CLIENTE"),
             QStringList{QStringLiteral("000001/C00001")});
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "TOTALEQTA"), (QStringList{"2", "4"}));
    // After saving, no unfinished order is left to offer at the next start.
    QVERIFY(!UnfinishedOrderStore(s.ordini()).read().value());
}

void TestOrderLife::orderButtonsCarryTheirLetters_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("captions");
    const QStringList names = {"cmdTestata",        "cmdOrdine",   "cmdNote",
                               "cmdModificaOrdine", "cmdStampa",   "cmdEsci",
                               "cmdReset",          "cmdRegistra", "cmdAnnullaOrdine"};
    // The ampersand marks the letter that presses the button with Alt.
    QTest::newRow("Italian") << false << QStringList{"&Testata",  "&Ordine",   "&Note",
                                                     "&Modifica", "Stam&pa",   "&Esci",
                                                     "&Salva",    "&Registra", "&Annulla"};
    QTest::newRow("English") << true
                             << QStringList{"&Header", "&Order", "&Notes", "E&dit",  "&Print",
                                            "&Esc",    "&Save",  "&Save",  "&Cancel"};
}

void TestOrderLife::orderButtonsCarryTheirLetters()
{
    QFETCH(bool, english);
    QFETCH(QStringList, captions);
    // Applies the English caption table to the whole host before the texts are read.
    if (english)
        CaptionTable::english().apply(m_session->host.get());
    const QStringList names = {"cmdTestata",        "cmdOrdine",   "cmdNote",
                               "cmdModificaOrdine", "cmdStampa",   "cmdEsci",
                               "cmdReset",          "cmdRegistra", "cmdAnnullaOrdine"};
    QStringList shown;
    for (const QString &name : names)
        shown << m_session->find<FlatButton>(name)->text();
    QCOMPARE(shown, captions);
}

void TestOrderLife::theLinesWithoutTheMouse()
{
    OrderScreen &s = *m_session;
    s.openLines();
    s.typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // Alt+S while a quantity is typed: the copy is saved with it.
    auto *grid = s.find<LinesGrid>(QStringLiteral("grdDati"));
    // Starts typing in the first size of the first line, so the quantity is still being edited
    // when Alt+S is pressed.
    grid->setCurrentIndex(model()->index(0, Col::FirstSize));
    s.type(QStringLiteral("42"));
    s.press(Qt::Key_S, Qt::AltModifier);
    // QTRY_COMPARE waits for the stored value, since the copy's save may finish after the key
    // press returns.
    QTRY_COMPARE(stored(QStringLiteral("ORDNETC"), "NETC_QTATAGLIE1"), QStringList{"42"});

    // Ctrl+Tab leaves the grid for the buttons under it; Enter presses the focused one.
    s.press(Qt::Key_F1);
    s.press(Qt::Key_Tab, Qt::ControlModifier);
    // The first button under the grid takes the focus.
    QCOMPARE(s.focusName(), QStringLiteral("cmdf2"));
    s.press(Qt::Key_Return);
    // The focused button's action puts AB12 on a second line.
    QTRY_COMPARE(model()->text(1, Col::Articolo), QStringLiteral("AB12"));

    // The copied line goes again; then the summary and Registra by their letters.
    grid->setFocus();
    // F5 then Delete remove that line, so the order saved by Alt+N and Alt+R has one line.
    s.press(Qt::Key_F5);
    s.press(Qt::Key_Delete);
    s.press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(s.host->visiblePanel(), QStringLiteral("frmRegistra"));
    s.press(Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(s.host->visiblePanel(), QStringLiteral("frmMostraMenu"));
    // Exactly one order header is stored after Registra.
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "count(*)"), QStringList{"1"});
}

// Creates the application object and runs every private slot; the .moc include below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOrderLife)
#include "tst_orderlife.moc"
