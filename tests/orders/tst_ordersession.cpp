/*
 * Drives OrderSession directly, with no window, against a temporary order database that
 * OrderFixture builds for each test. init gives every test, and every data row, a fresh directory,
 * data folder and session. storeOrder writes finished orders through OrderStore, bypassing the
 * session, so tests can then open them with openStored. The tests follow the session's call order:
 * openStored/modify or startNew, then checkHeader (which locks the header), then showLines/lines,
 * then save or leave. Results are read back from the stored tables with stored().
 */
#include "orderfixture.h"
#include "ordersession.h"
#include "orderstore.h"
#include "storeddate.h"
#include "workinglinesmodel.h"

#include <QSqlDatabase>

using Col = WorkingLinesModel::Column;

// The order session without any window: what it stores, under which number, enterprise,
// season and agent, and when it refuses.
class TestOrderSession final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aModifiedOrderKeepsItsNumber();
    void nothingIsSavedWithoutAHeaderCheck();
    void anOrderKeepsItsOwnSeasonAgentAndEnterprise();
    void deliveryDateOfAStoredOrder_data();
    void deliveryDateOfAStoredOrder();
    void aNewOrderCannotTakeAStoredNumber();
    void typedDatesAgainstTheHeaderCheckAndTheStore_data();
    void typedDatesAgainstTheHeaderCheckAndTheStore();
    void aRefusedSaveOpensTheHeader();
    void typingKeepsOneConnectionWhileTheOrderIsOpen();

private:
    // Stores an order with one AB12 line (3 in the first size) dated deliveryDate.
    void storeOrder(const QString &number, const QString &customer, const QString &recipient,
                    const QString &season = QStringLiteral("E24"),
                    const QString &agent = QStringLiteral("A01"));
    // Returns one string per row of the SQL expression field over table, read from the orders
    // database. field may be an expression such as a || concatenation, so one comparison can check
    // several columns at once.
    QStringList stored(const QString &table, const char *field) const
    {
        return OrderFixture::column(m_folder->ordiniPath(), table, QString::fromLatin1(field));
    }
    // Builds the header as typed text: dates in dd/MM/yyyy, as in the date table further down.
    // Customer, price list and recipient are read from m_state at call time, so tests set m_state
    // before calling this.
    HeaderInput input(const QString &number) const;
    // Enterprise, season and agent come from m_state at call time. The order date of 4 March 2024
    // matches the text that input() types.
    OrderHeader header(const QString &number, const QString &customer,
                       const QString &recipient) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with the session, in both directions. Tests write customer, price list and recipient
    // here, and opening a stored order changes season and agent here (see
    // anOrderKeepsItsOwnSeasonAgentAndEnterprise).
    Globali m_state;
    RecordingMessages m_messages;
    std::unique_ptr<DataFolder> m_folder;
    std::unique_ptr<OrderSession> m_session;
};

// Qt Test calls this before every test function and before every data row, so no stored order or
// session state carries over between rows.
void TestOrderSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    OrderFixture::create(*m_dir);
    OrderFixture::setCodes(m_state);
    m_messages.clear();
    m_folder = std::make_unique<DataFolder>(m_dir->path());
    m_session = std::make_unique<OrderSession>(*m_folder, m_state, m_messages);
}

void TestOrderSession::cleanup()
{
    // Teardown runs in the reverse order of init: the session goes first, since it was built over
    // the folder, and the folder before the directory it names.
    m_session.reset();
    m_folder.reset();
    m_dir.reset();
}

OrderHeader TestOrderSession::header(const QString &number, const QString &customer,
                                     const QString &recipient) const
{
    OrderHeader h;
    h.enterprise = m_state.enterprise;
    h.customer = customer;
    h.season = m_state.season;
    h.number = number;
    h.orderDate = QDate(2024, 3, 4);
    h.recipient = recipient;
    h.agent = m_state.agent;
    h.priceList = QStringLiteral("L1");
    h.customerName = QStringLiteral("Cliente ") + customer;
    h.deliveryTerms = QStringLiteral("Entro fine mese");
    h.deliveryDate = QDate(2024, 3, 31);
    return h;
}

HeaderInput TestOrderSession::input(const QString &number) const
{
    return {QStringLiteral("04/03/2024"),
            number,
            QStringLiteral("Entro fine mese"),
            QStringLiteral("31/03/2024"),
            m_state.customer,
            m_state.priceList,
            m_state.recipient};
}

// Puts one line into the working table Temp_ordnetc, then saves the header as a new order. The
// tests later find that line in ORDNETC under the order's number.
void TestOrderSession::storeOrder(const QString &number, const QString &customer,
                                  const QString &recipient, const QString &season,
                                  const QString &agent)
{
    auto connection = DbConnection::open(m_folder->ordiniPath());
    QVERIFY_OK(connection);
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("INSERT INTO Temp_ordnetc (NETC_ARTICOLO, NETC_COLORE, "
                                        "NETC_QTATAGLIE1, TOTALEQTA, DESC_ART, DESC_Col, "
                                        "Prezzo_Uni) VALUES ('AB12', '000005', '3', '3', "
                                        "'Giacca lana', 'Rosso', 12.5)")));
    OrderHeader h = header(number, customer, recipient);
    h.season = season;
    h.agent = agent;
    const OrderStore store(m_folder->ordiniPath());
    QVERIFY_OK(store.save(h, QStringLiteral("nota"), SaveMode::NewOrder));
    // Empties the working table so the next storeOrder, or a session opened later, does not carry
    // this order's line.
    QVERIFY_OK(store.clearWorkingTable());
}

// Opening stored order 2 locks its number, and modify keeps that lock while opening the header.
// The save rewrites order 2 with the new customer and recipient and leaves order 1 untouched.
// Numbers are stored zero-padded to six digits, so "2" becomes "000002".
void TestOrderSession::aModifiedOrderKeepsItsNumber()
{
    storeOrder(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"));
    storeOrder(QStringLiteral("2"), QStringLiteral("C00001"), QStringLiteral("S02"));
    QVERIFY(m_session->openStored(QStringLiteral("2")));
    QVERIFY(m_session->numberLocked());
    QVERIFY(m_session->modify(
        header(QStringLiteral("2"), QStringLiteral("C00001"), QStringLiteral("S02"))));
    QVERIFY(m_session->numberLocked());
    QVERIFY(!m_session->headerLocked());

    // The header changes customer and recipient; a number typed over the box is ignored.
    m_state.customer = QStringLiteral("C00002");
    m_state.recipient = QStringLiteral("S03");
    // The typed "1" would collide with stored order 000001 for a new order, as
    // aNewOrderCannotTakeAStoredNumber shows. It passes here because a locked number ignores what
    // is typed.
    QVERIFY(m_session->checkHeader(input(QStringLiteral("1"))));
    QCOMPARE(m_session->save(
                 header(QStringLiteral("1"), QStringLiteral("C00002"), QStringLiteral("S03")),
                 QString(), false),
             OrderSession::SaveResult::Saved);
    QCOMPARE(stored(QStringLiteral("ORDNETT"),
                    "NETT_RIFORDINE || '/' || NETT_CLIENTE || '/' || NETT_INVIOMERCE"),
             (QStringList{"000001/C00001/S01", "000002/C00002/S03"}));
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETT_RIFORDINE || '/' || NETT_CLIENTE"),
             (QStringList{"000001/C00001", "000002/C00002"}));
    QCOMPARE(m_session->savedNumber(), QStringLiteral("000002"));
    // A successful save closes the session, while savedNumber still reports the number that was
    // written.
    QVERIFY(!m_session->isOpen());
}

// An empty recipient makes checkHeader fail on the Recipient field. Neither save mode, plain or
// copy, gets past that refusal, and the stored row keeps C00001/S01.
void TestOrderSession::nothingIsSavedWithoutAHeaderCheck()
{
    storeOrder(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"));
    QVERIFY(m_session->openStored(QStringLiteral("1")));
    QVERIFY(m_session->modify(
        header(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"))));
    // The customer changed and its recipient went with it: the header check refuses...
    m_state.customer = QStringLiteral("C00002");
    m_state.recipient.clear();
    const auto refused = m_session->checkHeader(input(QStringLiteral("1")));
    QVERIFY(!refused);
    QCOMPARE(refused.error().field, HeaderRefusal::Field::Recipient);
    // ...and no save gets past it.
    const OrderHeader noRecipient =
        header(QStringLiteral("1"), QStringLiteral("C00002"), QString());
    QCOMPARE(m_session->save(noRecipient, QString(), false),
             OrderSession::SaveResult::HeaderRefused);
    QCOMPARE(m_session->save(noRecipient, QString(), true),
             OrderSession::SaveResult::HeaderRefused);
    QCOMPARE(stored(QStringLiteral("ORDNETT"), "NETT_CLIENTE || '/' || NETT_INVIOMERCE"),
             QStringList{QStringLiteral("C00001/S01")});

    // A view-only order is never written.
    QVERIFY(m_session->leave());
    // Opened without modify, the order is view-only. save then answers Refused, which is distinct
    // from HeaderRefused.
    QVERIFY(m_session->openStored(QStringLiteral("1")));
    QCOMPARE(m_session->save(
                 header(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01")),
                 QString(), false),
             OrderSession::SaveResult::Refused);
}

// Order 1 is stored under season E23 and agent A09 while the settings hold E24 and A01. Opening
// the order switches m_state to the order's own codes, and the save writes them back unchanged.
// Both leaving after a save and a plain leave restore the settings' codes.
void TestOrderSession::anOrderKeepsItsOwnSeasonAgentAndEnterprise()
{
    storeOrder(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"),
               QStringLiteral("E23"), QStringLiteral("A09"));
    QVERIFY(m_session->openStored(QStringLiteral("1")));
    // Prices and checks of this order use its own season.
    QCOMPARE(m_state.season, QStringLiteral("E23"));
    QVERIFY(m_session->modify(
        header(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"))));
    QVERIFY(m_session->checkHeader(input(QStringLiteral("1"))));
    QCOMPARE(m_session->save(
                 header(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01")),
                 QString(), false),
             OrderSession::SaveResult::Saved);
    QCOMPARE(stored(QStringLiteral("ORDNETT"),
                    "Ditta || '/' || NETT_STAGIONE || '/' || ORDNETT_STAGIONE || '/' || "
                    "ORDNETT_AGENTE"),
             QStringList{QStringLiteral("D1/E23/E23/A09")});
    // The lines table carries the same season as the header.
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETT_STAGIONE"), QStringList{"E23"});
    // Left, the settings' codes are back for the next order.
    QCOMPARE(m_state.season, QStringLiteral("E24"));
    QCOMPARE(m_state.agent, QStringLiteral("A01"));

    QVERIFY(m_session->openStored(QStringLiteral("1")));
    QVERIFY(m_session->leave());
    QCOMPARE(m_state.season, QStringLiteral("E24"));
    // startNew does not reload the order's season; it stays on the settings' E24.
    m_session->startNew();
    QCOMPARE(m_state.season, QStringLiteral("E24"));
}

// Each row decides which delivery date openStored reports. With no line, or with a line date that
// cannot be read, the header's 31 March is shown. A readable line date, 30 April, wins over the
// header's date.
void TestOrderSession::deliveryDateOfAStoredOrder_data()
{
    QTest::addColumn<QString>("lineDate");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("no line") << QString() << QDate(2024, 3, 31);
    QTest::newRow("unreadable line date") << QStringLiteral("no date") << QDate(2024, 3, 31);
    QTest::newRow("readable line date") << QStringLiteral("keep") << QDate(2024, 4, 30);
}

void TestOrderSession::deliveryDateOfAStoredOrder()
{
    QFETCH(QString, lineDate);
    QFETCH(QDate, shown);
    storeOrder(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"));
    auto connection = DbConnection::open(m_folder->ordiniPath());
    QVERIFY_OK(connection);
    if (lineDate.isEmpty()) {
        QVERIFY_OK(Sql::exec(connection->database(), QStringLiteral("DELETE FROM ORDNETC")));
    } else if (lineDate == u"keep") {
        QVERIFY_OK(Sql::exec(
            connection->database(), QStringLiteral("UPDATE ORDNETC SET NETC_DATACONSEGNA = :d"),
            {{QStringLiteral("d"), StoredDate::DataInNumero(QDate(2024, 4, 30))}}));
    } else {
        QVERIFY_OK(Sql::exec(connection->database(),
                             QStringLiteral("UPDATE ORDNETC SET NETC_DATACONSEGNA = :d"),
                             {{QStringLiteral("d"), lineDate}}));
    }
    const auto opened = m_session->openStored(QStringLiteral("1"));
    QVERIFY(opened);
    QCOMPARE(opened->deliveryDate, shown);
}

// The stored "5" is kept as 000005, and a new order typing "5" is refused on the Number field with
// the padded number in the Italian message. A refusal leaves the header unlocked; the free number
// 6 passes and locks it.
void TestOrderSession::aNewOrderCannotTakeAStoredNumber()
{
    storeOrder(QStringLiteral("5"), QStringLiteral("C00001"), QStringLiteral("S01"));
    m_session->startNew();
    QVERIFY(!m_session->numberLocked());
    m_state.customer = QStringLiteral("C00001");
    m_state.priceList = QStringLiteral("L1");
    m_state.recipient = QStringLiteral("S01");
    const auto refused = m_session->checkHeader(input(QStringLiteral("5")));
    QVERIFY(!refused);
    QCOMPARE(refused.error().field, HeaderRefusal::Field::Number);
    QVERIFY2(refused.error().text.italian.contains(QStringLiteral("000005")),
             qPrintable(refused.error().text.italian));
    QVERIFY(!m_session->headerLocked());
    QVERIFY(m_session->checkHeader(input(QStringLiteral("6"))));
    QVERIFY(m_session->headerLocked());
}

// An empty shown column means the typed text must be refused. Dates before 01/01/1800 are refused.
// Two-digit years land in the 2000s, so "26" gives 2026 and "00" gives 2000. Three-digit or
// missing years are refused, and so is a 29 February outside a leap year.
void TestOrderSession::typedDatesAgainstTheHeaderCheckAndTheStore_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty: refused

    QTest::newRow("day before the first storable") << "31/12/1799"
                                                   << "";
    QTest::newRow("first storable day") << "01/01/1800"
                                        << "01/01/1800";
    QTest::newRow("typo in the year") << "12/12/1206"
                                      << "";
    QTest::newRow("no 29 February") << "29/02/2027"
                                    << "";
    QTest::newRow("29 February of a leap year") << "29/02/2028"
                                                << "29/02/2028";
    QTest::newRow("short day, month and year") << "5/3/26"
                                               << "05/03/2026";
    QTest::newRow("two-digit year") << "05/03/26"
                                    << "05/03/2026";
    QTest::newRow("year 00") << "1/1/00"
                             << "01/01/2000";
    QTest::newRow("short day and month") << "5/3/2026"
                                         << "05/03/2026";
    QTest::newRow("as shown") << "05/03/2026"
                              << "05/03/2026";
    QTest::newRow("three-digit year") << "5/3/202"
                                      << "";
    QTest::newRow("no year") << "5/3"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

// Each row is checked twice: first as the delivery date, then as the order date. For the order
// date, an accepted value is also saved and read back from the store. startNew between the two
// checks drops the lock a passed first check would leave.
void TestOrderSession::typedDatesAgainstTheHeaderCheckAndTheStore()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const auto startNew = [this] {
        m_session->startNew();
        m_state.customer = QStringLiteral("C00001");
        m_state.priceList = QStringLiteral("L1");
        m_state.recipient = QStringLiteral("S01");
    };

    // The delivery date takes the same rule, with its own message.
    startNew();
    HeaderInput typedDelivery = input(QStringLiteral("1"));
    typedDelivery.deliveryDate = typed;
    const auto delivery = m_session->checkHeader(typedDelivery);
    // Acceptance must match the table exactly: a date the table accepts must pass, and a refused
    // one must fail.
    QCOMPARE(bool(delivery), !shown.isEmpty());
    if (!delivery)
        QCOMPARE(delivery.error().field, HeaderRefusal::Field::DeliveryDate);

    startNew();
    HeaderInput typedOrder = input(QStringLiteral("1"));
    typedOrder.orderDate = typed;
    const auto checked = m_session->checkHeader(typedOrder);
    if (shown.isEmpty()) {
        QVERIFY(!checked);
        QCOMPARE(checked.error().field, HeaderRefusal::Field::OrderDate);
        // The English text, trailing space included, is compared as is, so any change to that
        // message must change this row too.
        QCOMPARE(checked.error().text.english,
                 QStringLiteral("Please insert order date in the correct format "));
        QVERIFY(!m_session->headerLocked());
        return;
    }
    QVERIFY2(checked, qPrintable(checked ? QString() : checked.error().text.english));
    QCOMPARE(StoredDate::formatShown(checked->orderDate), shown);

    // What passed the header is what the store keeps.
    QVERIFY(m_session->showLines());
    // lines() is only available after showLines; one blank line is appended before the order is
    // saved.
    QVERIFY(m_session->lines()->appendLine(OrderLine{}));
    OrderHeader h = header(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"));
    h.orderDate = checked->orderDate;
    QCOMPARE(m_session->save(h, QString(), false), OrderSession::SaveResult::Saved);
    const QStringList days = stored(QStringLiteral("ORDNETT"), "NETT_DATARIFORDINE");
    QCOMPARE(days.size(), 1);
    // Converting the stored NETT_DATARIFORDINE value back with NumeroInData must show the same
    // text that passed the check. For example, "5/3/26" passes as 05/03/2026 and must read back as
    // 05/03/2026.
    QCOMPARE(StoredDate::formatShown(StoredDate::NumeroInData(days.first())), shown);
}

// 12 December 1206 is refused by the header check (see the date table), yet here it reaches save
// after a check that passed. Both save modes answer HeaderRefused, unlock the header, keep the
// session open and keep its single AB12 line. Each loop pass checks the header again so the next
// save starts locked.
void TestOrderSession::aRefusedSaveOpensTheHeader()
{
    // A header that passed its check once, then holds a date the store cannot hold (an
    // order put back after the program stopped, or a box changed behind the check).
    m_session->startNew();
    m_state.customer = QStringLiteral("C00001");
    m_state.priceList = QStringLiteral("L1");
    m_state.recipient = QStringLiteral("S01");
    QVERIFY(m_session->checkHeader(input(QStringLiteral("1"))));
    QVERIFY(m_session->showLines());
    QVERIFY(m_session->lines()->setText(0, Col::Articolo, QStringLiteral("AB12")));
    OrderHeader h = header(QStringLiteral("1"), QStringLiteral("C00001"), QStringLiteral("S01"));
    h.orderDate = QDate(1206, 12, 12);

    for (const bool copy : {true, false}) {
        QCOMPARE(m_session->save(h, QString(), copy), OrderSession::SaveResult::HeaderRefused);
        // The header is open for correction; the lines stay.
        QVERIFY(!m_session->headerLocked());
        QVERIFY(m_session->isOpen());
        QCOMPARE(m_session->lines()->lineCount(), 1);
        QVERIFY(m_session->checkHeader(input(QStringLiteral("1"))));
    }
    h.orderDate = QDate(2024, 3, 4);
    QCOMPARE(m_session->save(h, QString(), false), OrderSession::SaveResult::Saved);
    // After the date is corrected, the line typed before the refusals reaches ORDNETC.
    QCOMPARE(stored(QStringLiteral("ORDNETC"), "NETC_ARTICOLO"), QStringList{"AB12"});
}

namespace {
// Returns the names of the Qt SQL connections whose database name equals path. Passing false to
// database() looks a connection up without opening it.
QStringList connectionsTo(const QString &path)
{
    QStringList names;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (QSqlDatabase::database(name, false).databaseName() == path)
            names << name;
    }
    return names;
}
} // namespace

// Once the first article is typed, exactly one connection to the orders file exists. Typing
// quantities 1 to 5 into the five size columns from FirstSize onward must reuse that same named
// connection, and leave must release it.
void TestOrderSession::typingKeepsOneConnectionWhileTheOrderIsOpen()
{
    const QString path = m_folder->ordiniPath();
    m_session->startNew();
    m_state.customer = QStringLiteral("C00001");
    m_state.priceList = QStringLiteral("L1");
    m_state.recipient = QStringLiteral("S01");
    QVERIFY(m_session->checkHeader(input(QStringLiteral("1"))));
    QVERIFY(m_session->showLines());
    WorkingLinesModel *lines = m_session->lines();
    QVERIFY(lines->setText(0, Col::Articolo, QStringLiteral("AB12")));
    const QStringList open = connectionsTo(path);
    QCOMPARE(open.size(), 1);
    for (int size = 0; size < 5; ++size)
        QVERIFY(lines->setText(0, Col::FirstSize + size, QString::number(size + 1)));
    QCOMPARE(connectionsTo(path), open);
    QVERIFY(m_session->leave());
    QVERIFY(connectionsTo(path).isEmpty());
}

QTEST_MAIN(TestOrderSession)
#include "tst_ordersession.moc"
