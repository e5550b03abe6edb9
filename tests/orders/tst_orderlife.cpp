#include "flatbutton.h"
#include "linesgrid.h"
#include "orderfixture.h"
#include "orderheaderpanel.h"
#include "orderlinespanel.h"
#include "orderstore.h"
#include "summarypanel.h"
#include "workinglinesmodel.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>

using Col = WorkingLinesModel::Column;

class TestOrderLife final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedOrderIsSummarisedAndSaved();
    void summaryRefusesAWrongLine();
    void emptyOrderHasNoSummary();
    void aNewOrderCannotTakeAStoredNumber();
    void savingACopyTwiceKeepsOneOrder();
    void leavingAsksAndEmptiesTheWorkingTable();
    void abandoningAfterACopyKeepsTheCopy();
    void storedOrderIsShownThenModified();
    void sentOrderCannotBeModified_data();
    void sentOrderCannotBeModified();

private:
    QStringList stored(const QString &table, const char *field) const
    {
        return OrderFixture::column(m_session->ordini(), table, QString::fromLatin1(field));
    }
    FlatButton *button(const char *name) const
    {
        return m_session->find<FlatButton>(QString::fromLatin1(name));
    }
    WorkingLinesModel *model() const { return m_session->entry->lines()->model(); }

    std::unique_ptr<OrderSession> m_session;
};

void TestOrderLife::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestOrderLife::init()
{
    m_session = std::make_unique<OrderSession>();
    m_session->start(QStringLiteral("IN"));
}

void TestOrderLife::cleanup()
{
    m_session.reset();
}

void TestOrderLife::typedOrderIsSummarisedAndSaved()
{
    OrderSession &s = *m_session;
    s.openLines();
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
    QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("1,250.00"));
    QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("3"));
    QCOMPARE(grid->item(1, 6)->text(), QStringLiteral("60.00"));
    QCOMPARE(s.box(QStringLiteral("txtTotQta"))->text(), QStringLiteral("103"));
    QCOMPARE(s.box(QStringLiteral("txtTotPrezzo"))->text(), QStringLiteral("1,310.00"));
    QVERIFY(!button("cmdEsci")->isVisible());
    QVERIFY(s.find<FlatButton>(QStringLiteral("cmdRegistra"))->isEnabled());

    s.find<QPlainTextEdit>(QStringLiteral("txtNote"))->setPlainText(QStringLiteral("abc"));
    QSignalSpy closed(s.entry, &OrderEntry::orderClosed);
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmMostraMenu"));
    QVERIFY(!button("cmdOrdine")->isVisible());

    QCOMPARE(stored(QStringLiteral("ORDNETT"),
                    "NETT_RIFORDINE || '/' || NETT_CLIENTE || '/' || "
                    "NETT_INVIOMERCE || '/' || ORDNETT_LISTINO || '/' || "
                    "ORDNETT_PAGAMENTO || '/' || InviaAMirvol"),
             QStringList{QStringLiteral("000001/C00001/S01/L1/RB30/1")});
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_PROGRESSIVO"), (QStringList{"0001", "0002"}));
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "TOTALEQTA"), (QStringList{"100", "3"}));
    QCOMPARE(stored(QStringLiteral("ORDNETN"), "NETN_NOTE"),
             QStringList{QStringLiteral("abc\r\n")});
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 0);
}

void TestOrderLife::summaryRefusesAWrongLine()
{
    OrderSession &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("AB12"), {});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("1")});
    s.entry->cmdNote_Click();
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Invalid row! Please insert one quantity for size detail "
                                        "at least.")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    // The refused line is the current one, ready to be corrected.
    QCOMPARE(s.find<LinesGrid>(QStringLiteral("grdDati"))->currentIndex().row(), 1);
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETT")), 0);
}

void TestOrderLife::emptyOrderHasNoSummary()
{
    OrderSession &s = *m_session;
    s.openLines();
    s.entry->cmdNote_Click();
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Ordine vuoto")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
}

void TestOrderLife::aNewOrderCannotTakeAStoredNumber()
{
    OrderSession &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // Another order took the number in the meantime (a duplicate made from the archive).
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("INSERT INTO ORDNETT (NETT_RIFORDINE, NETT_CLIENTE) "
                                        "VALUES ('000001', 'OTHER')")));
    s.entry->cmdNote_Click();
    s.messages.clear();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();

    QCOMPARE(s.messages.shown().size(), 1);
    QVERIFY2(s.messages.lastText().contains(QStringLiteral("000001")),
             qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    QCOMPARE(s.focusName(), QStringLiteral("txtNordine"));
    QVERIFY(!s.box(QStringLiteral("txtNordine"))->isReadOnly());
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_CLIENTE"),
             QStringList{QStringLiteral("OTHER")});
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
    OrderSession &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    QVERIFY(s.state.copySaved);
    QVERIFY(s.state.alreadySaved);
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("2")});
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_RIFORDINE"),
             QStringList{QStringLiteral("000001")});
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_ARTICOLO"), (QStringList{"AB12", "CD34"}));
    // An empty notes box is stored as one row holding only CR LF.
    QCOMPARE(stored(QStringLiteral("ORDNETN"), "NETN_NOTE"), QStringList{QStringLiteral("\r\n")});

    // A wrong line stops the copy: nothing is written.
    m_session->typeLine(QStringLiteral("AB12"), {});
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Invalid row! Please insert one quantity for size detail at least."));
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETC")), 2);
}

void TestOrderLife::leavingAsksAndEmptiesTheWorkingTable()
{
    OrderSession &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    QSignalSpy closed(s.entry, &OrderEntry::orderClosed);

    s.messages.answerNext(Messages::Answer::No);
    s.entry->cmdEsci_Click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Modified data won't be saved! Do you want to exit?"));
    QCOMPARE(s.messages.shown().last().title, QStringLiteral("Attention"));
    QCOMPARE(closed.size(), 0);
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 1);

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
    OrderSession &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    s.find<FlatButton>(QStringLiteral("cmdReset"))->click();
    s.entry->cmdNote_Click();
    s.messages.clear();
    s.find<FlatButton>(QStringLiteral("cmdAnnullaOrdine"))->click();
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
    s.messages.answerNext(Messages::Answer::No);
    s.find<FlatButton>(QStringLiteral("cmdAnnullaOrdine"))->click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Modified data won't be saved! Do you want to continue?"));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmRegistra"));
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 1);
}

void TestOrderLife::storedOrderIsShownThenModified()
{
    OrderSession &s = *m_session;
    // A stored order whose line numbers have gaps.
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("2")});
    s.entry->cmdNote_Click();
    s.find<QPlainTextEdit>(QStringLiteral("txtNote"))->setPlainText(QStringLiteral("first"));
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("UPDATE ORDNETC SET NETC_PROGRESSIVO = CASE NETC_ARTICOLO "
                                        "WHEN 'AB12' THEN '0003' ELSE '0007' END")));

    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("1")));
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    QVERIFY(!model()->isEditable());
    QCOMPARE(model()->rowCount(), 2);
    QCOMPARE(s.box(QStringLiteral("txtCli_codiceCli"))->text(), QStringLiteral("C00001"));
    QCOMPARE(s.find<QPlainTextEdit>(QStringLiteral("txtNote"))->toPlainText(),
             QStringLiteral("first"));
    // Leaving a view-only order asks nothing.
    s.messages.clear();

    s.entry->cmdModificaOrdine_Click();
    QVERIFY(s.state.alreadySaved);
    QVERIFY(model()->isEditable());
    QCOMPARE(OrderFixture::column(s.ordini(), QStringLiteral("Temp_ordnetc"),
                                  QStringLiteral("NETC_PROGRESSIVO || NETC_ARTICOLO")),
             (QStringList{"0001AB12", "0002CD34"}));
    QVERIFY(!button("cmdModificaOrdine")->isEnabled());

    s.find<LinesGrid>(QStringLiteral("grdDati"))->setFocus();
    s.press(Qt::Key_F1);
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("5")});
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    // The stored order is replaced, not doubled.
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_RIFORDINE"),
             QStringList{QStringLiteral("000001")});
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_PROGRESSIVO || NETC_ARTICOLO"),
             (QStringList{"0001AB12", "0002CD34", "0003AB12"}));
    QCOMPARE(stored(QStringLiteral("ORDNETN"), "NETN_NOTE"),
             QStringList{QStringLiteral("first\r\n")});
}

void TestOrderLife::sentOrderCannotBeModified_data()
{
    QTest::addColumn<int>("invia");
    QTest::addColumn<int>("parziale");
    QTest::addColumn<bool>("modifiable");
    QTest::newRow("to send") << 1 << 0 << true;
    QTest::newRow("suspended") << 0 << 1 << true;
    QTest::newRow("sent") << 0 << 0 << false;
}

void TestOrderLife::sentOrderCannotBeModified()
{
    QFETCH(int, invia);
    QFETCH(int, parziale);
    QFETCH(bool, modifiable);
    OrderSession &s = *m_session;
    s.openLines();
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    QVERIFY_OK(
        Sql::exec(connection->database(),
                  QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = :invia, "
                                 "FlagParziale = :parziale"),
                  {{QStringLiteral("invia"), invia}, {QStringLiteral("parziale"), parziale}}));

    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("1")));
    QVERIFY(button("cmdModificaOrdine")->isVisible());
    QCOMPARE(button("cmdModificaOrdine")->isEnabled(), modifiable);
    QVERIFY(button("cmdStampa")->isEnabled());
}

QTEST_MAIN(TestOrderLife)
#include "tst_orderlife.moc"
