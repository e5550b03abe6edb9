/*
 * Exercises the archive window through its widgets, against an orders database that is created
 * afresh in a temporary folder for each test. init builds the data folder, the connection, the
 * global state, the recorded messages and a fixed clock, and hands them to a new window; cleanup
 * tears them down in reverse order. Helpers insert header, line and note rows with SQL, read back
 * an order's two state flags and row counts, and tick checkboxes, click rows and press buttons the
 * way a user would. Each test opens the window with flbMostra_Click, acts on it, then checks the
 * list shown, the recorded messages and what the tables now hold.
 */
#include "archivemodel.h"
#include "archivewindow.h"
#include "captiontable.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "fixedclock.h"
#include "globali.h"
#include "recordingmessages.h"
#include "sql.h"
#include "sqltestutil.h"
#include "storeddate.h"
#include "transmissionhistory.h"
#include "transmissionsdialog.h"
#include "wincolor.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

// Drives the archive window by its controls, over a real order database: the list by state,
// the commands on the selected order, details and duplication.
class TestArchiveWindow final : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and cleanup after it, so no test sees another's
    // rows, window state or messages.
    void init();
    void cleanup();

    void opensOnTheListFace_data();
    void opensOnTheListFace();
    void listsTheTickedStates_data();
    void listsTheTickedStates();
    void reloadSelectsAndShowsTheLastRow();
    void commandsFollowTheStateMachine_data();
    void commandsFollowTheStateMachine();
    void staleListIsNotActedOn_data();
    void staleListIsNotActedOn();
    void changedOrderLeavesAFilteredList();
    void deleteRemovesHeaderAndNotes();
    void commandsNeedAListedOrder();
    void detailsHandsOverTheDoubleClickedOrder();
    void duplicationCopiesTheSelectedOrder();
    void refusedDuplicationWritesNothing_data();
    void refusedDuplicationWritesNothing();
    void esciReturnsToTheMainWindow();
    void activationReadsTheListAgain();
    void modelStaysConsistentThroughLoads();
    void showsWhereTheSelectedOrderWent_data();
    void showsWhereTheSelectedOrderWent();

private:
    // The connection opened in init; it exists only between init and cleanup.
    QSqlDatabase db() const { return m_db->database(); }
    void insertOrder(const QString &number, OrderState state, const QVariant &name = {},
                     const QString &customer = QStringLiteral("C00001"));
    void insertRow(const QString &table, const QVariantMap &fields);
    std::optional<OrderState> storedState(const QString &number);
    int rowCount(const QString &table, const QString &number = QString());
    QStringList numbersListed() const;
    void tick(bool suspended, bool sent, bool toSend);
    void clickRow(int row);
    void click(const char *name);

    // flxOrdini is the list of orders; its cells are indexed with the ArchiveModel column
    // constants.
    QTableView *grid() const { return m_window->findChild<QTableView *>("flxOrdini"); }
    QAbstractButton *button(const char *name) const
    {
        return m_window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name) const
    {
        return m_window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QWidget *widget(const char *name) const
    {
        return m_window->findChild<QWidget *>(QString::fromLatin1(name));
    }
    // Object name of the window's focus widget, or empty when nothing has focus;
    // refusedDuplicationWritesNothing compares it with the field expected to be at fault.
    QString focused() const
    {
        return m_window->focusWidget() ? m_window->focusWidget()->objectName() : QString();
    }

    // Held in optionals so that init can construct each one anew and cleanup can destroy them in a
    // chosen order.
    std::optional<QTemporaryDir> m_dir;
    std::optional<DataFolder> m_folder;
    std::optional<DbConnection> m_db;
    // Reset to a default Globali in init; tests set language and alreadySaved on it and read back
    // flags the window sets, such as openedFromArchive.
    Globali m_state;
    // Records every message the window shows and supplies queued answers to its questions; tests
    // read texts, lastText or shown after each action.
    RecordingMessages m_messages;
    // Fixed at 5 June 2024, 10:30, which is why the duplication panel offers 05/06/2024 as the
    // copy date.
    FixedClock m_clock{QDateTime(QDate(2024, 6, 5), QTime(10, 30))};
    // Created last in init and destroyed first in cleanup, because it is handed the folder, the
    // state, the messages and the clock.
    std::unique_ptr<ArchiveWindow> m_window;
};

// Lets std::optional<OrderState> serve as a QTest data column; staleListIsNotActedOn uses nullopt
// for an order that was deleted.
Q_DECLARE_METATYPE(std::optional<OrderState>)

namespace {

// The stored form of 1 March 2024, written as both the order date and the insertion date of every
// header that insertOrder writes; the list shows it as 01/03/2024.
const QString storedMarch1 = StoredDate::DataInNumero(QDate(2024, 3, 1));

// Reads the background colour a cell reports through the model, so the highlight and the state
// colours can be checked without painting anything.
QColor background(const QAbstractItemModel *model, int row, int column = 0)
{
    return model->index(row, column).data(Qt::BackgroundRole).value<QColor>();
}

} // namespace

void TestArchiveWindow::init()
{
    // The steps run in dependency order: the temporary directory, the data folder prepared inside
    // it, then a connection to its orders database. A failure at any step ends the test before the
    // window exists.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_folder.emplace(m_dir->path());
    QVERIFY_OK(m_folder->prepare());
    auto connection = DbConnection::open(m_folder->ordiniPath());
    QVERIFY_OK(connection);
    m_db.emplace(std::move(*connection));
    // Globali and the message recorder are members reused across tests, so they are reset here by
    // value; Italian is the default language of the expected texts.
    m_state = Globali();
    m_messages.clear();
    m_messages.setLanguage(QStringLiteral("IT"));
    m_window = std::make_unique<ArchiveWindow>(*m_folder, m_state, m_messages, m_clock);
    // A fixed size gives the list a known viewport width, which the column-share checks and the
    // scrolling checks rely on.
    m_window->resize(980, 660);
}

void TestArchiveWindow::cleanup()
{
    // Teardown runs in reverse of init: the window goes before the connection and folder it was
    // given, and the temporary directory goes last, after everything that used its files.
    m_window.reset();
    m_db.reset();
    m_folder.reset();
    m_dir.reset();
}

// Inserts one row using named placeholders built from the map keys. QVariantMap keeps its keys
// sorted, so both calls to keys() return the same order and each column lines up with its :name.
// For example, {Ditta, NETT_RIFORDINE} becomes INSERT INTO t (Ditta,NETT_RIFORDINE) VALUES
// (:Ditta,:NETT_RIFORDINE). Columns left unnamed take the table's defaults.
void TestArchiveWindow::insertRow(const QString &table, const QVariantMap &fields)
{
    QStringList placeholders;
    for (const QString &name : fields.keys())
        placeholders << u':' + name;
    QVERIFY_OK(Sql::exec(db(),
                         QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, fields.keys().join(u','), placeholders.join(u',')),
                         fields));
}

// Writes a complete header row for one order: fixed values in most columns, the given customer in
// both customer columns, and 1 March 2024 in both date columns. The state is stored only as the
// two flags that OrderRules::flagsOf gives for it. A null name leaves Desc_Cliente null, and the
// list shows that as an empty cell.
void TestArchiveWindow::insertOrder(const QString &number, OrderState state, const QVariant &name,
                                    const QString &customer)
{
    const OrderRules::StateFlags flags = OrderRules::flagsOf(state);
    insertRow(QStringLiteral("ORDNETT"),
              {{QStringLiteral("Ditta"), QStringLiteral("01")},
               {QStringLiteral("NETT_CLIENTE"), customer},
               {QStringLiteral("NETT_STAGIONE"), QStringLiteral("2024")},
               {QStringLiteral("NETT_RIFORDINE"), number},
               {QStringLiteral("NETT_DATARIFORDINE"), storedMarch1},
               {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("000007")},
               {QStringLiteral("ORDNETT_CLIENTE"), customer},
               {QStringLiteral("ORDNETT_STAGIONE"), QStringLiteral("2024")},
               {QStringLiteral("ORDNETT_INVIOMERCE"), QStringLiteral("000007")},
               {QStringLiteral("ORDNETT_AGENTE"), QStringLiteral("A1")},
               {QStringLiteral("ORDNETT_PAGAMENTO"), QStringLiteral("P30")},
               {QStringLiteral("ORDNETT_LISTINO"), QStringLiteral("L1")},
               {QStringLiteral("ORDNETT_DATAINS"), storedMarch1},
               {QStringLiteral("InviaAMirvol"), flags.inviaAMirvol},
               {QStringLiteral("FlagParziale"), flags.flagParziale},
               {QStringLiteral("Desc_Cliente"), name},
               {QStringLiteral("Consegna"), QStringLiteral("Franco")}});
}

// Reads the two flags back and maps them to a state with OrderRules::stateOf, treating any
// non-zero value as set. It returns nullopt when no header row has the number or the query fails,
// and the tests read that as a deleted order.
std::optional<OrderState> TestArchiveWindow::storedState(const QString &number)
{
    auto query = Sql::exec(db(),
                           QStringLiteral("SELECT InviaAMirvol, FlagParziale FROM ORDNETT "
                                          "WHERE NETT_RIFORDINE = :n"),
                           {{QStringLiteral("n"), number}});
    if (!query || !query->next())
        return std::nullopt;
    return OrderRules::stateOf(query->value(0).toInt() != 0, query->value(1).toInt() != 0);
}

// Counts the rows of a table, either for one order number or, when the number is left null, for
// the whole table. A null number is bound as an empty string, so :n = '' is true on every row. A
// failed query returns -1, which matches none of the counts the tests expect.
int TestArchiveWindow::rowCount(const QString &table, const QString &number)
{
    auto count =
        Sql::scalar(db(),
                    QStringLiteral("SELECT count(*) FROM %1 WHERE :n = '' OR "
                                   "NETT_RIFORDINE = :n")
                        .arg(table),
                    {{QStringLiteral("n"), number.isNull() ? QStringLiteral("") : number}});
    return count ? count->toInt() : -1;
}

// The order numbers in the model's row order, just as the list shows them; tests compare whole
// lists, so both the order and the count matter.
QStringList TestArchiveWindow::numbersListed() const
{
    QStringList numbers;
    const QAbstractItemModel *model = grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, ArchiveModel::Number).data().toString();
    return numbers;
}

// Sets the three state checkboxes chkTipoVisualizza_0 to _2, which stand for suspended, sent and
// to send, in that order. Callers then click cmdMostra to read the list with the new choice.
void TestArchiveWindow::tick(bool suspended, bool sent, bool toSend)
{
    const bool ticks[] = {suspended, sent, toSend};
    for (int index = 0; index < 3; ++index)
        m_window->findChild<QCheckBox *>(QStringLiteral("chkTipoVisualizza_%1").arg(index))
            ->setChecked(ticks[index]);
}

// Scrolls the row into view first. The click goes to the centre of the row's visual rectangle, and
// for a row outside the viewport that point is not on screen. With 300 rows, most rows start off
// screen. The customer-name column is the widest cell to aim at.
void TestArchiveWindow::clickRow(int row)
{
    const QModelIndex index = grid()->model()->index(row, ArchiveModel::CustomerName);
    grid()->scrollTo(index);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
}

// Refuses to click a hidden or disabled button. A mouse click on such a button runs nothing, and
// the test would otherwise carry on as if the command had run.
void TestArchiveWindow::click(const char *name)
{
    QAbstractButton *target = button(name);
    QVERIFY2(target && target->isVisible() && target->isEnabled(), name);
    QTest::mouseClick(target, Qt::LeftButton);
}

// One row per language: the five column headings and the state text expected for an order to send.
void TestArchiveWindow::opensOnTheListFace_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QString>("stateText"); // of the order to send
    QTest::newRow("Italian") << QStringLiteral("IT")
                             << QStringList{"Data", "N° Ordine", "Codice", "Ragione Sociale",
                                            "Stato"}
                             << QStringLiteral("Da Inviare");
    QTest::newRow("English") << QStringLiteral("IN")
                             << QStringList{"Date", "N° Order", "Code", "Description", "State"}
                             << QStringLiteral("To be sent");
}

void TestArchiveWindow::opensOnTheListFace()
{
    QFETCH(QString, language);
    QFETCH(QStringList, headings);
    QFETCH(QString, stateText);
    // English is switched on in two places: the global language, and the caption table applied to
    // the window's widgets.
    m_state.language = language;
    if (language == u"IN")
        CaptionTable::english().apply(m_window.get());
    // A single order to send, so the grid has a state cell to read and the load has a row to
    // select before duplication.
    insertOrder(QStringLiteral("000001"), OrderState::ToSend);

    // Left on the duplication face last time: opening starts from the list all the same.
    m_window->flbMostra_Click();
    // hide leaves the window without pressing cmdEsciDuplicaOrdine, so only the second
    // flbMostra_Click can bring the list face back.
    click("cmdDuplicaOrdine");
    m_window->hide();
    m_window->flbMostra_Click();

    QVERIFY(m_window->isVisible());
    // Opening ticks all three states again.
    for (int index = 0; index < 3; ++index)
        QVERIFY(m_window->findChild<QCheckBox *>(QStringLiteral("chkTipoVisualizza_%1").arg(index))
                    ->isChecked());
    // The seven list buttons are visible; the statistics buttons and frame, the duplication panel
    // and the wait label are hidden.
    for (const char *name : {"cmdMostra", "cmdCancella", "cmdSospendi", "cmdInvia", "cmdDettagli",
                             "cmdDuplicaOrdine", "cmdEsci"})
        QVERIFY2(button(name)->isVisible(), name);
    for (const char *name : {"cmdStat_Art", "cmdStat_Cli", "cmdStat_Stampa", "frmDuplicaOrdine",
                             "frmStatistiche", "lblWait"})
        QVERIFY2(!widget(name)->isVisible(), name);

    QStringList shown;
    for (int column = 0; column < ArchiveModel::ColumnCount; ++column)
        shown << grid()->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shown, headings);
    QCOMPARE(grid()->model()->index(0, ArchiveModel::State).data().toString(), stateText);
    // Each column keeps its share of the list's width.
    const int width = grid()->viewport()->width();
    // The widths are integer shares of the viewport. With a viewport 900 pixels wide, the name
    // column is 405 and the code column 90. The header's total length must equal the viewport
    // width exactly, leaving no gap and no horizontal scrolling.
    QCOMPARE(grid()->columnWidth(ArchiveModel::CustomerName), width * 45 / 100);
    QCOMPARE(grid()->columnWidth(ArchiveModel::Customer), width * 10 / 100);
    QCOMPARE(grid()->horizontalHeader()->length(), width);

    // The caption checks depend on the language: the English captions come from the caption table,
    // and the Italian ones are those the window has on its own.
    const QString english = language == u"IN" ? QStringLiteral("To be sent") : QString();
    if (!english.isEmpty()) {
        QCOMPARE(button("chkTipoVisualizza_2")->text(), english);
        QCOMPARE(button("cmdCancella")->text(), QStringLiteral("&Delete"));
        QCOMPARE(m_window->findChild<QGroupBox *>("frmDuplicaOrdine")->title(),
                 QStringLiteral("Duplicate Order"));
    } else {
        QCOMPARE(button("chkTipoVisualizza_2")->text(), QStringLiteral("Da inviare"));
        QCOMPARE(m_window->findChild<QGroupBox *>("frmDuplicaOrdine")->title(),
                 QStringLiteral(" Duplica Ordine "));
    }
}

// Each row ticks a mix of states and gives the numbers expected, in list order, or the single
// warning expected when no state is ticked.
void TestArchiveWindow::listsTheTickedStates_data()
{
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("toSend");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("messages");

    // 000001 to send, 000002 sent, 000003 suspended, 000004 both flags set, 000005 to send.
    QTest::newRow("all") << true << true << true
                         << QStringList{"000001", "000002", "000003", "000005"} << QStringList();
    QTest::newRow("only sent") << false << true << false << QStringList{"000002"} << QStringList();
    QTest::newRow("only suspended")
        << true << false << false << QStringList{"000003"} << QStringList();
    QTest::newRow("only to send") << false << false << true << QStringList{"000001", "000005"}
                                  << QStringList();
    QTest::newRow("suspended and to send")
        << true << false << true << QStringList{"000001", "000003", "000005"} << QStringList();
    QTest::newRow("sent and suspended")
        << true << true << false << QStringList{"000002", "000003"} << QStringList();
    // With no state ticked, the window warns instead of listing.
    QTest::newRow("none") << false << false << false << QStringList()
                          << QStringList{"Selezionare almeno uno stato ordine!"};
}

void TestArchiveWindow::listsTheTickedStates()
{
    QFETCH(bool, suspended);
    QFETCH(bool, sent);
    QFETCH(bool, toSend);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, messages);

    // The orders are inserted out of number order, yet every row of the table expects them in
    // ascending order, so the order of the list comes from the read and not from insertion.
    insertOrder(QStringLiteral("000003"), OrderState::Suspended, QStringLiteral("Terzo"));
    insertOrder(QStringLiteral("000001"), OrderState::ToSend, QStringLiteral("Primo"));
    insertOrder(QStringLiteral("000002"), OrderState::Sent, QStringLiteral("Secondo"));
    insertOrder(QStringLiteral("000005"), OrderState::ToSend); // no name
    // Both flags set is no state: never listed.
    insertRow(QStringLiteral("ORDNETT"), {{QStringLiteral("NETT_RIFORDINE"), "000004"},
                                          {QStringLiteral("InviaAMirvol"), true},
                                          {QStringLiteral("FlagParziale"), true}});
    m_window->flbMostra_Click();
    // Drops whatever the first load showed, so only the messages from this click are compared.
    m_messages.clear();

    tick(suspended, sent, toSend);
    click("cmdMostra");
    QCOMPARE(m_messages.texts(), messages);
    if (messages.isEmpty()) {
        QVERIFY(grid()->isVisible());
        QCOMPARE(numbersListed(), listed);
    } else {
        // The list stays out of sight until a state is ticked again.
        QVERIFY(!grid()->isVisible());
        // Ticking only sent and reading again brings the list back with the single sent order.
        tick(false, true, false);
        click("cmdMostra");
        QVERIFY(grid()->isVisible());
        QCOMPARE(numbersListed(), QStringList{"000002"});
    }

    // The row's cells, in the list's order of columns.
    if (listed.contains(QStringLiteral("000005"))) {
        const QAbstractItemModel *model = grid()->model();
        // The row index comes from the expected list, because the model's rows follow the same
        // order.
        const int row = static_cast<int>(listed.indexOf(QStringLiteral("000005")));
        QStringList cells;
        for (int column = 0; column < ArchiveModel::ColumnCount; ++column)
            cells << model->index(row, column).data().toString();
        // The date is shown as day/month/year from the stored form, the customer is the default
        // C00001, and the name cell is empty because Desc_Cliente is null.
        QCOMPARE(cells, (QStringList{"01/03/2024", "000005", "C00001", "", "Da Inviare"}));
    }
}

void TestArchiveWindow::reloadSelectsAndShowsTheLastRow()
{
    // A single transaction around all 300 inserts keeps the setup to one commit.
    auto transaction = Transaction::begin(db());
    QVERIFY_OK(transaction);
    // Numbers 000001 to 000300. Every third one (000003, 000006 and so on up to 000300) is sent;
    // the rest are to send.
    for (int number = 1; number <= 300; ++number)
        insertOrder(QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')),
                    number % 3 == 0 ? OrderState::Sent : OrderState::ToSend);
    QVERIFY_OK(transaction->commit());
    m_window->flbMostra_Click();
    const QAbstractItemModel *model = grid()->model();
    QCOMPARE(model->rowCount(), 300);

    // The highlight colour of the selected row and the two state colours compared below.
    const QColor highlight = colorFromNumber(0xBCD6D6);
    const QColor toSend(255, 187, 187);
    const QColor sent(192, 255, 192);
    // The load selects the last row, 000300 at row 299, and paints every one of its columns with
    // the highlight.
    QCOMPARE(m_window->selectedNumber(), QStringLiteral("000300"));
    QCOMPARE(grid()->currentIndex().row(), 299);
    for (int column = 0; column < ArchiveModel::ColumnCount; ++column)
        QCOMPARE(background(model, 299, column), highlight);
    // Row 297 holds 000298, and 298 % 3 = 1, so it is to send. Row 296 holds 000297, which is
    // divisible by 3, so it is sent.
    QCOMPARE(background(model, 297), toSend);
    QCOMPARE(background(model, 296, ArchiveModel::State), sent);
    const QRect last = grid()->visualRect(model->index(299, 0));
    // The last row lies entirely inside the viewport, so the load scrolled down to it.
    QVERIFY(grid()->viewport()->rect().contains(last));
    // With a row selected, every command on an order is enabled.
    for (const char *name :
         {"cmdCancella", "cmdSospendi", "cmdInvia", "cmdDettagli", "cmdDuplicaOrdine"})
        QVERIFY2(button(name)->isEnabled(), name);

    // A click moves the highlight; the row left behind gets its state colour back.
    clickRow(296);
    // Row 296 holds 000297. After the click, 000300 at row 299 shows its sent colour again.
    QCOMPARE(m_window->selectedNumber(), QStringLiteral("000297"));
    QCOMPARE(background(model, 296, ArchiveModel::State), highlight);
    QCOMPARE(background(model, 299, ArchiveModel::State), sent);

    // Reading again selects the last row again, and scrolls back to it.
    grid()->scrollToTop();
    click("cmdMostra");
    QCOMPARE(m_window->selectedNumber(), QStringLiteral("000300"));
    // Row 296 loses the highlight once the reload moves the selection back to 000300.
    QCOMPARE(background(model, 296), sent);
    QVERIFY(grid()->viewport()->rect().contains(grid()->visualRect(model->index(299, 0))));
}

// How to read the rows: suspending works only on an order that is not sent, and does nothing,
// silently, to one already suspended. Sending releases a suspended order at once, leaves an order
// to send as it is, and asks before releasing a sent one. Deleting always asks first; after a Yes
// it refuses a sent order with a warning and removes any other order.
void TestArchiveWindow::commandsFollowTheStateMachine_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<OrderState>("state");
    QTest::addColumn<QList<Messages::Answer>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("result"); // OrderState, or -1 for deleted

    using A = Messages::Answer;
    // result is an int column so that -1 can stand for a deleted order, which no OrderState value
    // can express.
    const auto to = [](OrderState state) {
        return static_cast<int>(state);
    };
    const int deleted = -1;
    // clang-format off
    QTest::newRow("to send, suspend")     << "cmdSospendi" << OrderState::ToSend    << QList<A>{}        << 0 << false << to(OrderState::Suspended);
    QTest::newRow("suspended, suspend")   << "cmdSospendi" << OrderState::Suspended << QList<A>{}        << 0 << false << to(OrderState::Suspended);
    QTest::newRow("sent, suspend")        << "cmdSospendi" << OrderState::Sent      << QList<A>{}        << 0 << true  << to(OrderState::Sent);
    QTest::newRow("suspended, send")      << "cmdInvia"    << OrderState::Suspended << QList<A>{}        << 0 << false << to(OrderState::ToSend);
    QTest::newRow("to send, send")        << "cmdInvia"    << OrderState::ToSend    << QList<A>{}        << 0 << false << to(OrderState::ToSend);
    QTest::newRow("sent, send, yes")      << "cmdInvia"    << OrderState::Sent      << QList<A>{A::Yes}  << 1 << false << to(OrderState::ToSend);
    QTest::newRow("sent, send, no")       << "cmdInvia"    << OrderState::Sent      << QList<A>{A::No}   << 1 << false << to(OrderState::Sent);
    QTest::newRow("sent, delete, yes")    << "cmdCancella" << OrderState::Sent      << QList<A>{A::Yes}  << 1 << true  << to(OrderState::Sent);
    QTest::newRow("to send, delete, yes") << "cmdCancella" << OrderState::ToSend    << QList<A>{A::Yes}  << 1 << false << deleted;
    QTest::newRow("suspended, delete, yes") << "cmdCancella" << OrderState::Suspended << QList<A>{A::Yes} << 1 << false << deleted;
    QTest::newRow("to send, delete, no")  << "cmdCancella" << OrderState::ToSend    << QList<A>{A::No}   << 1 << false << to(OrderState::ToSend);
    QTest::newRow("suspended, delete, no") << "cmdCancella" << OrderState::Suspended << QList<A>{A::No}  << 1 << false << to(OrderState::Suspended);
    QTest::newRow("sent, delete, no")     << "cmdCancella" << OrderState::Sent      << QList<A>{A::No}   << 1 << false << to(OrderState::Sent);
    // clang-format on
}

void TestArchiveWindow::commandsFollowTheStateMachine()
{
    QFETCH(QString, command);
    QFETCH(OrderState, state);
    QFETCH(QList<Messages::Answer>, answers);
    QFETCH(int, questions);
    QFETCH(bool, refused);
    QFETCH(int, result);

    // The order acted on is the clicked one, not the last row that the load selected.
    insertOrder(QStringLiteral("000010"), state);
    // 000020 is the last row, so the load selects it; clickRow(0) then moves the selection to
    // 000010.
    insertOrder(QStringLiteral("000020"), OrderState::Suspended);
    m_window->flbMostra_Click();
    clickRow(0);
    // Clearing after the clicks keeps only this command's messages. Answers are queued in the
    // order the questions will come.
    m_messages.clear();
    for (const Messages::Answer answer : answers)
        m_messages.answerNext(answer);

    // The button name from the data row is converted to the char pointer that click takes.
    click(command.toLatin1().constData());

    // Each shown message counts either as a question or, for any other kind, as a warning; a bool
    // adds as 0 or 1.
    int asked = 0;
    int warned = 0;
    for (const RecordingMessages::Shown &shown : m_messages.shown()) {
        asked += shown.kind == Messages::Kind::Question;
        warned += shown.kind != Messages::Kind::Question;
        // Questions and refusals alike carry the program's own title.
        QVERIFY(shown.title.isEmpty());
        // A refusal always comes after the question, never instead of it.
        if (shown.kind != Messages::Kind::Question)
            QCOMPARE(asked, questions);
    }
    QCOMPARE(asked, questions);
    QCOMPARE(warned, refused ? 1 : 0);

    // An order with no stored row gives -1, the data table's value for deleted.
    const std::optional<OrderState> stored = storedState(QStringLiteral("000010"));
    QCOMPARE(stored ? static_cast<int>(*stored) : -1, result);
    // The other order is never touched, whatever the command.
    QCOMPARE(storedState(QStringLiteral("000020")), std::optional(OrderState::Suspended));

    // After a change the list shows the tables as they are now, its last row selected; a
    // refusal or a No leaves the list and its selection alone.
    const bool written = !refused && !answers.contains(Messages::Answer::No);
    // written is true for every row without a refusal or a No, including no-op rows such as
    // suspending a suspended order. For those rows the list is read again too, and 000020 is
    // selected again.
    QCOMPARE(m_window->selectedNumber(),
             written ? QStringLiteral("000020") : QStringLiteral("000010"));
    const QStringList listed = numbersListed();
    // A deleted order leaves only 000020 in the list; otherwise the first row shows the state text
    // of the stored result.
    if (result < 0) {
        QCOMPARE(listed, QStringList{"000020"});
    } else {
        QCOMPARE(listed, (QStringList{"000010", "000020"}));
        QCOMPARE(grid()->model()->index(0, ArchiveModel::State).data().toString(),
                 OrderRules::stateText(static_cast<OrderState>(result)));
    }
}

// Each row gives the command clicked on a stale list, what another writer stored for 000010 in the
// meantime, and the message expected last.
void TestArchiveWindow::staleListIsNotActedOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<std::optional<OrderState>>("storedMeanwhile"); // nullopt: deleted
    QTest::addColumn<QString>("said");
    // One message covers every change of state; an order that vanished gets a message of its own.
    const QString changed = QStringLiteral(
        "Lo stato dell'ordine N° 000010 è cambiato nel frattempo: l'ordine non è stato "
        "modificato. Controllare il nuovo stato nell'elenco.");
    const QString deleted = QStringLiteral("L'ordine N° 000010 è stato cancellato nel frattempo.");
    const auto sent = std::optional(OrderState::Sent);
    QTest::newRow("delete, sent meanwhile") << "cmdCancella" << sent << changed;
    QTest::newRow("suspend, sent meanwhile") << "cmdSospendi" << sent << changed;
    QTest::newRow("send, sent meanwhile") << "cmdInvia" << sent << changed;
    QTest::newRow("send, suspended meanwhile")
        << "cmdInvia" << std::optional(OrderState::Suspended) << changed;
    QTest::newRow("suspend, deleted meanwhile")
        << "cmdSospendi" << std::optional<OrderState>() << deleted;
}

void TestArchiveWindow::staleListIsNotActedOn()
{
    QFETCH(QString, command);
    QFETCH(std::optional<OrderState>, storedMeanwhile);
    QFETCH(QString, said);

    // Both orders are to send; 000020 is the last row, so it is the one the load selects.
    insertOrder(QStringLiteral("000010"), OrderState::ToSend);
    insertOrder(QStringLiteral("000020"), OrderState::ToSend);
    m_window->flbMostra_Click();
    // The list shows both orders, with 000010 selected, when the stored data changes under it.
    clickRow(0);
    // Another writer (a transmission from the command line) while the list stays open.
    if (storedMeanwhile) {
        const OrderRules::StateFlags flags = OrderRules::flagsOf(*storedMeanwhile);
        QVERIFY_OK(Sql::exec(db(),
                             QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = :i, FlagParziale "
                                            "= :p WHERE NETT_RIFORDINE = '000010'"),
                             {{QStringLiteral("i"), flags.inviaAMirvol},
                              {QStringLiteral("p"), flags.flagParziale}}));
    } else {
        // Deleting every header and writing 000020 again removes 000010 and leaves the other order
        // in the state it had.
        QVERIFY_OK(Sql::exec(db(), QStringLiteral("DELETE FROM ORDNETT")));
        insertOrder(QStringLiteral("000020"), OrderState::ToSend);
    }
    m_messages.clear();
    // Deleting is asked first, on the state the list shows.
    if (command == u"cmdCancella")
        m_messages.answerNext(Messages::Answer::Yes);

    click(command.toLatin1().constData());

    // Only the last message is checked, because deleting shows its question first; the stored
    // state stays whatever the other writer left.
    QCOMPARE(m_messages.lastText(), said);
    QCOMPARE(storedState(QStringLiteral("000010")), storedMeanwhile);
    QCOMPARE(storedState(QStringLiteral("000020")), std::optional(OrderState::ToSend));
    // The list is read again and shows what is stored now.
    const QAbstractItemModel *model = grid()->model();
    if (storedMeanwhile) {
        QCOMPARE(numbersListed(), (QStringList{"000010", "000020"}));
        QCOMPARE(model->index(0, ArchiveModel::State).data().toString(),
                 OrderRules::stateText(*storedMeanwhile));
    } else {
        QCOMPARE(numbersListed(), QStringList{"000020"});
    }
    // nullopt compares unequal to Sent, so only the rows where 000010 became sent carry on.
    if (storedMeanwhile != OrderState::Sent)
        return;
    // Now decided on the state it really has: a sent order is released only when asked.
    clickRow(0);
    m_messages.clear();
    // No is queued for the release question, so the order must stay sent.
    m_messages.answerNext(Messages::Answer::No);
    click("cmdInvia");
    QCOMPARE(m_messages.texts(),
             QStringList{"Ordine già Inviato! Vuoi renderlo disponibile per un nuovo invio? "});
    QCOMPARE(storedState(QStringLiteral("000010")), std::optional(OrderState::Sent));
}

void TestArchiveWindow::changedOrderLeavesAFilteredList()
{
    insertOrder(QStringLiteral("000001"), OrderState::ToSend);
    insertOrder(QStringLiteral("000002"), OrderState::ToSend);
    insertOrder(QStringLiteral("000003"), OrderState::Sent);
    m_window->flbMostra_Click();
    // Only orders to send are listed: 000001 and 000002, with 000002 selected as the last row.
    tick(false, false, true);
    click("cmdMostra");
    QCOMPARE(numbersListed(), (QStringList{"000001", "000002"}));

    // Suspending 000002 removes it from this filtered list, and the reread selects the new last
    // row, 000001.
    click("cmdSospendi");
    QCOMPARE(numbersListed(), QStringList{"000001"});
    QCOMPARE(m_window->selectedNumber(), QStringLiteral("000001"));

    // A released sent order joins the "to send" list.
    tick(false, true, false);
    // The sent filter lists 000003 alone, selected by the load.
    click("cmdMostra");
    // Yes releases 000003, which then leaves the sent list; that list is read again and found
    // empty.
    m_messages.answerNext(Messages::Answer::Yes);
    click("cmdInvia");
    QVERIFY(m_messages.texts().contains(QStringLiteral("Nessun ordine trovato")));
    // Back on orders to send, 000003 now appears beside 000001.
    tick(false, false, true);
    click("cmdMostra");
    QCOMPARE(numbersListed(), (QStringList{"000001", "000003"}));
}

void TestArchiveWindow::deleteRemovesHeaderAndNotes()
{
    // An order with notes and no lines, beside a whole order that must stay.
    insertOrder(QStringLiteral("000007"), OrderState::ToSend);
    insertOrder(QStringLiteral("000008"), OrderState::ToSend);
    // Both orders get two note rows each; only 000008 also gets a line in ORDNETC.
    for (const QString &number : {QStringLiteral("000007"), QStringLiteral("000008")}) {
        for (const char *row : {"001", "002"})
            insertRow(QStringLiteral("ORDNETN"), {{QStringLiteral("NETT_RIFORDINE"), number},
                                                  {QStringLiteral("NETN_PROGRESSIVO"), row},
                                                  {QStringLiteral("NETN_NOTE"), "nota\r\n"}});
    }
    insertRow(QStringLiteral("ORDNETC"), {{QStringLiteral("NETT_RIFORDINE"), "000008"},
                                          {QStringLiteral("NETC_PROGRESSIVO"), "0001"}});
    m_window->flbMostra_Click();
    // Row 0 is 000007.
    clickRow(0);
    m_messages.answerNext(Messages::Answer::Yes);
    click("cmdCancella");

    // The only message is the confirmation question naming the order. After it, the header and
    // notes of 000007 are gone while every row of 000008 remains.
    QCOMPARE(m_messages.texts(),
             QStringList{"Procedere con la cancellazione dell'ordine N° 000007 !!"});
    QCOMPARE(rowCount(QStringLiteral("ORDNETT"), QStringLiteral("000007")), 0);
    QCOMPARE(rowCount(QStringLiteral("ORDNETN"), QStringLiteral("000007")), 0);
    QCOMPARE(rowCount(QStringLiteral("ORDNETT"), QStringLiteral("000008")), 1);
    QCOMPARE(rowCount(QStringLiteral("ORDNETC"), QStringLiteral("000008")), 1);
    QCOMPARE(rowCount(QStringLiteral("ORDNETN"), QStringLiteral("000008")), 2);
    QCOMPARE(numbersListed(), QStringList{"000008"});
}

void TestArchiveWindow::commandsNeedAListedOrder()
{
    // Counts how many of the five order commands are enabled; adding a bool adds 0 or 1, so 5
    // means all of them and 0 means none.
    const auto orderCommandsEnabled = [this] {
        int enabled = 0;
        for (const char *name :
             {"cmdCancella", "cmdSospendi", "cmdInvia", "cmdDettagli", "cmdDuplicaOrdine"})
            enabled += button(name)->isEnabled();
        return enabled;
    };
    insertOrder(QStringLiteral("000001"), OrderState::Suspended);
    m_window->flbMostra_Click();
    // A list of one order: selected and ready at once.
    QCOMPARE(m_window->selectedNumber(), QStringLiteral("000001"));
    QCOMPARE(orderCommandsEnabled(), 5);

    // No state ticked: the list is hidden, and with it every command on its orders.
    tick(false, false, false);
    click("cmdMostra");
    QCOMPARE(m_messages.lastText(), QStringLiteral("Selezionare almeno uno stato ordine!"));
    QVERIFY(!grid()->isVisible());
    QCOMPARE(orderCommandsEnabled(), 0);
    tick(true, true, true);
    click("cmdMostra");
    QCOMPARE(orderCommandsEnabled(), 5);

    // An emptied list leaves nothing to act on either.
    m_messages.answerNext(Messages::Answer::Yes);
    // Deleting the only order empties the list, and the reread warns that no order was found.
    click("cmdCancella");
    QCOMPARE(m_messages.lastText(), QStringLiteral("Nessun ordine trovato"));
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(orderCommandsEnabled(), 0);
    // With an empty list, calling the slots directly must emit no details request and show no
    // message, not even the delete question.
    QSignalSpy details(m_window.get(), &ArchiveWindow::detailsRequested);
    const auto shownBefore = m_messages.shown().size();
    m_window->cmdDettagli_Click();
    m_window->cmdCancella_Click();
    QCOMPARE(details.count(), 0);
    QCOMPARE(m_messages.shown().size(), shownBefore);
}

void TestArchiveWindow::detailsHandsOverTheDoubleClickedOrder()
{
    insertOrder(QStringLiteral("000001"), OrderState::Sent);
    insertOrder(QStringLiteral("000002"), OrderState::ToSend);
    // Set beforehand so the test can see that handing over clears it.
    m_state.alreadySaved = true;
    m_window->flbMostra_Click();
    // Opening the archive on its own leaves openedFromArchive unset.
    QCOMPARE(m_state.openedFromArchive, false);
    QSignalSpy details(m_window.get(), &ArchiveWindow::detailsRequested);

    // A double click as the mouse gives it: a click, then the second press as a double click.
    const QModelIndex first = grid()->model()->index(0, ArchiveModel::CustomerName);
    const QPoint centre = grid()->visualRect(first).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, centre);

    // One details request carries the double-clicked number, 000001 on row 0, not the last row the
    // load selected. The archive then hides itself, sets openedFromArchive, clears alreadySaved
    // and shows no message.
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.first().first().toString(), QStringLiteral("000001"));
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_state.openedFromArchive);
    QVERIFY(!m_state.alreadySaved);
    QVERIFY(m_messages.shown().isEmpty());

    // The button hands over the selected row the same way, and the archive is left as a
    // first opening finds it: every state ticked, no list, nothing selected.
    m_window->flbMostra_Click();
    // The to-send filter lists 000002 alone, and the load selects it.
    tick(false, false, true);
    click("cmdMostra");
    click("cmdDettagli");
    QCOMPARE(details.count(), 2);
    QCOMPARE(details.last().first().toString(), QStringLiteral("000002"));
    for (int index = 0; index < 3; ++index)
        QVERIFY(m_window->findChild<QCheckBox *>(QStringLiteral("chkTipoVisualizza_%1").arg(index))
                    ->isChecked());
    QCOMPARE(grid()->model()->rowCount(), 0);
    QVERIFY(m_window->selectedNumber().isEmpty());
    QVERIFY(!button("cmdDettagli")->isEnabled());
}

void TestArchiveWindow::duplicationCopiesTheSelectedOrder()
{
    // The order to copy is sent, named, belongs to customer C00042, and has one line with 3 in the
    // first size plus an old note. 000009 is the highest number stored.
    insertOrder(QStringLiteral("000004"), OrderState::Sent, QStringLiteral("Tessuti Rossi"),
                QStringLiteral("C00042"));
    insertOrder(QStringLiteral("000009"), OrderState::Suspended);
    insertRow(QStringLiteral("ORDNETC"), {{QStringLiteral("Ditta"), "01"},
                                          {QStringLiteral("NETT_RIFORDINE"), "000004"},
                                          {QStringLiteral("NETC_PROGRESSIVO"), "0001"},
                                          {QStringLiteral("NETC_ARTICOLO"), "ART1"},
                                          {QStringLiteral("NETC_QTATAGLIE1"), "3"},
                                          {QStringLiteral("TOTALEQTA"), "3"}});
    insertRow(QStringLiteral("ORDNETN"), {{QStringLiteral("NETT_RIFORDINE"), "000004"},
                                          {QStringLiteral("NETN_PROGRESSIVO"), "001"},
                                          {QStringLiteral("NETN_NOTE"), "vecchia\r\n"}});
    // Row 0, which is 000004, is selected before the panel opens.
    m_window->flbMostra_Click();
    clickRow(0);
    click("cmdDuplicaOrdine");

    // The duplication face: the panel instead of every list button.
    QVERIFY(widget("frmDuplicaOrdine")->isVisible());
    for (const char *name : {"cmdMostra", "cmdCancella", "cmdSospendi", "cmdInvia", "cmdDettagli",
                             "cmdDuplicaOrdine", "cmdEsci"})
        QVERIFY2(!button(name)->isVisible(), name);
    // The panel is filled from the selected order: its number, its date as 01/03/2024, its
    // customer and name in the two pairs of fields, 000010 proposed as the new number, and the
    // clock's day as the copy date.
    QCOMPARE(edit("txtOrdineEsistente")->text(), QStringLiteral("000004"));
    QCOMPARE(edit("Text3")->text(), QStringLiteral("01/03/2024"));
    QCOMPARE(edit("Text5")->text(), QStringLiteral("C00042"));
    QCOMPARE(edit("Text6")->text(), QStringLiteral("C00042"));
    QCOMPARE(edit("Text2")->text(), QStringLiteral("Tessuti Rossi"));
    QCOMPARE(edit("Text4")->text(), QStringLiteral("Tessuti Rossi"));
    QCOMPARE(edit("txtOrdineNuovo")->text(), QStringLiteral("000010"));
    QCOMPARE(edit("txtDataOrdineCopia")->text(), QStringLiteral("05/06/2024"));

    QLineEdit *date = edit("txtDataOrdineCopia");
    date->clear();
    QTest::keyClicks(date, QStringLiteral("1/8/2003x")); // the x is not taken
    QCOMPARE(date->text(), QStringLiteral("1/8/2003"));
    auto *note = m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtNote"));
    note->setFocus();
    // The note box takes 80 characters in all: 70 letters, one line break, and only 9 of the 15 B
    // typed.
    QTest::keyClicks(note, QString(70, u'A'));
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, QString(15, u'B'));
    QCOMPARE(note->toPlainText(), QString(70, u'A') + u'\n' + QString(9, u'B'));

    m_messages.clear();
    click("cmdAvviaDuplica");
    QCOMPARE(m_messages.texts(), QStringList{"Duplicazione ordine terminata!"});
    // An accepted date is rewritten with a two-digit day and month, so 1/8/2003 becomes
    // 01/08/2003.
    QCOMPARE(date->text(), QStringLiteral("01/08/2003"));

    // Back on the list, read again: the copy is the last row, to be sent.
    QVERIFY(!widget("frmDuplicaOrdine")->isVisible());
    QVERIFY(button("cmdEsci")->isVisible());
    // The copy, 000010, comes after the other orders and is selected as the last row; the source
    // 000004 keeps its sent state.
    QCOMPARE(numbersListed(), (QStringList{"000004", "000009", "000010"}));
    QCOMPARE(m_window->selectedNumber(), QStringLiteral("000010"));
    QCOMPARE(grid()->model()->index(2, ArchiveModel::State).data().toString(),
             QStringLiteral("Da Inviare"));
    QCOMPARE(storedState(QStringLiteral("000004")), std::optional(OrderState::Sent));

    // The copied header takes the typed date in both date columns. ORDNETT_INVIOMERCE is reset to
    // 000000, while NETT_INVIOMERCE keeps 000007 from the source. The copy gets flags 1 and 0, the
    // state the list shows as Da Inviare, and keeps the customer.
    auto header = Sql::exec(db(), QStringLiteral("SELECT NETT_DATARIFORDINE, ORDNETT_DATAINS, "
                                                 "ORDNETT_INVIOMERCE, NETT_INVIOMERCE, "
                                                 "InviaAMirvol, FlagParziale, ORDNETT_CLIENTE "
                                                 "FROM ORDNETT WHERE NETT_RIFORDINE = '000010'"));
    QVERIFY_OK(header);
    QVERIFY(header->next());
    const QString august1 = StoredDate::DataInNumero(QDate(2003, 8, 1));
    QCOMPARE(header->value(0).toString(), august1);
    QCOMPARE(header->value(1).toString(), august1);
    QCOMPARE(header->value(2).toString(), QStringLiteral("000000"));
    QCOMPARE(header->value(3).toString(), QStringLiteral("000007"));
    QCOMPARE(header->value(4).toInt(), 1);
    QCOMPARE(header->value(5).toInt(), 0);
    QCOMPARE(header->value(6).toString(), QStringLiteral("C00042"));

    // Exactly one line is copied: its first size keeps 3, and sizes 2 to 20 hold empty strings
    // rather than nulls.
    auto line = Sql::exec(db(), QStringLiteral("SELECT * FROM ORDNETC "
                                               "WHERE NETT_RIFORDINE = '000010'"));
    QVERIFY_OK(line);
    QVERIFY(line->next());
    QCOMPARE(line->value(QStringLiteral("NETC_QTATAGLIE1")).toString(), QStringLiteral("3"));
    for (int size = 2; size <= 20; ++size) {
        const QVariant quantity = line->value(QStringLiteral("NETC_QTATAGLIE%1").arg(size));
        QVERIFY(!quantity.isNull());
        QCOMPARE(quantity.toString(), QString());
    }
    QVERIFY(!line->next());

    // Only the typed note, cut at 60 characters and at each line end.
    auto notes = Sql::exec(db(), QStringLiteral("SELECT NETN_PROGRESSIVO, NETN_NOTE FROM ORDNETN "
                                                "WHERE NETT_RIFORDINE = '000010' "
                                                "ORDER BY NETN_PROGRESSIVO"));
    QVERIFY_OK(notes);
    QStringList rows;
    // Each row is formatted as progressive:text, in progressive order. The 70-letter first line
    // splits into 60 letters with no line end and then the remaining 10 with one; the 9 B form a
    // third row. The source's old note is not among them.
    while (notes->next())
        rows << notes->value(0).toString() + u':' + notes->value(1).toString();
    QCOMPARE(rows, (QStringList{u"001:" + QString(60, u'A'), u"002:" + QString(10, u'A') + u"\r\n",
                                u"003:" + QString(9, u'B') + u"\r\n"}));
}

// Each row fills the panel with one bad field and gives the message expected and the field that
// must receive the focus.
void TestArchiveWindow::refusedDuplicationWritesNothing_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("newNumber");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString badDate = QStringLiteral("Inserire Data Inserimento Copia Ordine correttamente");
    const QString badNumber = QStringLiteral("Inserire Numero ordine correttamente");
    QTest::newRow("no such day") << "IT"
                                 << "000004"
                                 << "000010"
                                 << "30/02/2024" << badDate << "txtDataOrdineCopia";
    QTest::newRow("empty date") << "IT"
                                << "000004"
                                << "000010"
                                << "" << badDate << "txtDataOrdineCopia";
    // The English rows check English texts; the language is given to the message recorder.
    QTest::newRow("before the stored dates") << "IN"
                                             << "000004"
                                             << "000010"
                                             << "30/12/1799"
                                             << "Please correctly insert Order Copy Inserting Date"
                                             << "txtDataOrdineCopia";
    QTest::newRow("no order to copy") << "IT"
                                      << ""
                                      << "000010"
                                      << "05/06/2024" << badNumber << "txtOrdineEsistente";
    // A number made only of zeros is refused, just like an empty one.
    QTest::newRow("zero order to copy") << "IT"
                                        << "000"
                                        << "000010"
                                        << "05/06/2024" << badNumber << "txtOrdineEsistente";
    QTest::newRow("no new number") << "IT"
                                   << "000004"
                                   << ""
                                   << "05/06/2024" << badNumber << "txtOrdineNuovo";
    QTest::newRow("zero new number") << "IN"
                                     << "000004"
                                     << "0"
                                     << "05/06/2024"
                                     << "Please correctly insert an order number"
                                     << "txtOrdineNuovo";
    // A short number is padded to six digits before the check, so 9 is reported as 000009, a
    // number already stored.
    QTest::newRow("new number taken")
        << "IT"
        << "000004"
        << "9"
        << "05/06/2024"
        << "Il numero d'ordine 000009 è già usato da un altro ordine. Cambiare il numero."
        << "txtOrdineNuovo";
    // Copying an order onto its own number is refused in the same way.
    QTest::newRow("new number taken, English")
        << "IN"
        << "000004"
        << "000004"
        << "05/06/2024"
        << "Order number 000004 is already used by another order. Please change the number."
        << "txtOrdineNuovo";
}

void TestArchiveWindow::refusedDuplicationWritesNothing()
{
    QFETCH(QString, language);
    QFETCH(QString, source);
    QFETCH(QString, newNumber);
    QFETCH(QString, date);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // Two headers and one line for 000004 are the baseline counts compared after the refusal.
    insertOrder(QStringLiteral("000004"), OrderState::ToSend);
    insertOrder(QStringLiteral("000009"), OrderState::ToSend);
    insertRow(QStringLiteral("ORDNETC"), {{QStringLiteral("NETT_RIFORDINE"), "000004"},
                                          {QStringLiteral("NETC_PROGRESSIVO"), "0001"}});
    // Only the message recorder's language is set here, so the texts arrive in the row's language.
    m_messages.setLanguage(language);
    m_window->flbMostra_Click();
    // No row is clicked: the panel opens on the last row the load selected, and every field the
    // test relies on is then overwritten.
    click("cmdDuplicaOrdine");
    edit("txtOrdineEsistente")->setText(source);
    edit("txtOrdineNuovo")->setText(newNumber);
    edit("txtDataOrdineCopia")->setText(date);
    m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtNote"))
        ->setPlainText(QStringLiteral("nota"));
    m_messages.clear();

    click("cmdAvviaDuplica");
    // Exactly one message, the focus on the field at fault, the panel still open, and the tables
    // as seeded: two headers, one line and no notes.
    QCOMPARE(m_messages.texts(), QStringList{message});
    QCOMPARE(focused(), focus);
    QVERIFY(widget("frmDuplicaOrdine")->isVisible());
    QCOMPARE(rowCount(QStringLiteral("ORDNETT")), 2);
    QCOMPARE(rowCount(QStringLiteral("ORDNETC")), 1);
    QCOMPARE(rowCount(QStringLiteral("ORDNETN")), 0);

    // Leaving the panel writes nothing either and brings the list buttons back.
    click("cmdEsciDuplicaOrdine");
    QVERIFY(!widget("frmDuplicaOrdine")->isVisible());
    QVERIFY(button("cmdMostra")->isVisible());
    QCOMPARE(rowCount(QStringLiteral("ORDNETT")), 2);
}

void TestArchiveWindow::esciReturnsToTheMainWindow()
{
    insertOrder(QStringLiteral("000001"), OrderState::ToSend);
    m_window->flbMostra_Click();
    QSignalSpy closed(m_window.get(), &ArchiveWindow::closed);
    click("cmdEsci");
    // cmdEsci emits closed once and hides the window. The commands on an order end up disabled,
    // while duplication stays enabled.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_window->isVisible());
    for (const char *name : {"cmdCancella", "cmdSospendi", "cmdInvia", "cmdDettagli"})
        QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(button("cmdDuplicaOrdine")->isEnabled());
    // A command of a disabled button does nothing, even when called directly.
    m_window->cmdCancella_Click();
    QVERIFY(m_messages.shown().isEmpty());
    // Nor is the order deleted.
    QCOMPARE(rowCount(QStringLiteral("ORDNETT")), 1);

    // Closing by the window frame leaves the same way; the program closing a hidden
    // archive on its way out does not call the main window back.
    m_window->flbMostra_Click();
    // Closing from the window frame emits closed a second time; closing the already hidden window
    // again emits nothing more.
    m_window->close();
    QCOMPARE(closed.count(), 2);
    m_window->close();
    QCOMPARE(closed.count(), 2);
}

void TestArchiveWindow::activationReadsTheListAgain()
{
    // Opening reads the list once, even as the window becomes active after it.
    m_window->flbMostra_Click();
    // Waiting for activation lets any read triggered by activating happen before the messages are
    // checked; the empty table yields a single not-found message.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(m_messages.texts(), QStringList{"Nessun ordine trovato"});

    // Coming back from another window reads it again.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The order is inserted while the archive is inactive, so only a read on reactivation can list
    // it.
    insertOrder(QStringLiteral("000001"), OrderState::ToSend);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(numbersListed(), QStringList{"000001"});
    // The reread found an order, so no second not-found message joins the first.
    QCOMPARE(m_messages.texts(), QStringList{"Nessun ordine trovato"});
}

void TestArchiveWindow::modelStaysConsistentThroughLoads()
{
    // Attached before the first load, so every reset and row change the window causes is checked,
    // with any violation reported as a QtTest failure.
    QAbstractItemModelTester tester(grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    insertOrder(QStringLiteral("000001"), OrderState::ToSend);
    insertOrder(QStringLiteral("000002"), OrderState::Sent);
    insertOrder(QStringLiteral("000003"), OrderState::Suspended);
    m_window->flbMostra_Click();
    // Two clicks move the selection between rows before the reloads that follow.
    clickRow(0);
    clickRow(1);
    tick(true, false, false);
    click("cmdMostra");
    // With only suspended orders listed, sending 000003 turns it into an order to send and empties
    // the list.
    click("cmdInvia");
    QCOMPARE(grid()->model()->rowCount(), 0);
    // The last load runs with English set and every state ticked, and brings all three orders
    // back.
    m_state.language = QStringLiteral("IN");
    tick(true, true, true);
    click("cmdMostra");
    QCOMPARE(grid()->model()->rowCount(), 3);
}

// For each language: the expected label texts for 000001, 000002 and 000003, and the text that
// identifies the newest run.
void TestArchiveWindow::showsWhereTheSelectedOrderWent_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("labels"); // for 000001, 000002, 000003
    QTest::addColumn<QString>("newestRun");
    QTest::newRow("Italian") << QStringLiteral("IT")
                             << QStringList{QStringLiteral("Inviato il 01/06/2024 alle 09:00 "
                                                           "nell'archivio A10601090"),
                                            QStringLiteral("Inviato il 03/06/2024 alle 18:15 "
                                                           "nell'archivio A10603181"),
                                            QStringLiteral("Nessuna trasmissione registrata per "
                                                           "questo ordine.")}
                             << QStringLiteral("fallita durante connessione");
    QTest::newRow("English") << QStringLiteral("IN")
                             << QStringList{QStringLiteral("Sent on 01/06/2024 at 09:00 in "
                                                           "archive A10601090"),
                                            QStringLiteral("Sent on 03/06/2024 at 18:15 in "
                                                           "archive A10603181"),
                                            QStringLiteral("No transmission of this order "
                                                           "recorded.")}
                             << QStringLiteral("failed while connecting");
}

void TestArchiveWindow::showsWhereTheSelectedOrderWent()
{
    QFETCH(QString, language);
    QFETCH(QStringList, labels);
    QFETCH(QString, newestRun);
    m_state.language = language;
    insertOrder(QStringLiteral("000001"), OrderState::Sent);
    insertOrder(QStringLiteral("000002"), OrderState::Sent);
    insertOrder(QStringLiteral("000003"), OrderState::ToSend);
    // The history is opened on the path of the orders database.
    TransmissionHistory history(m_folder->ordiniPath());
    // Records one run: it begins the run, records the orders sent under the archive name unless
    // the list is empty, and finishes the run 20 seconds after its start. The finished record
    // carries the given result, a failed step of connecting when nothing was sent, and a one-line
    // log naming the archive.
    const auto run = [&](const QDateTime &started, const QString &archive,
                         const QStringList &orders, const QString &result) {
        const auto id = history.begin(started, QStringLiteral("O"));
        QVERIFY_OK(id);
        if (!orders.isEmpty())
            QVERIFY_OK(history.recordSent(*id, archive, 2048, orders));
        TransmissionRecord record;
        record.id = *id;
        record.ended = started.addSecs(20);
        record.result = result;
        record.failedStep = orders.isEmpty() ? QStringLiteral("connecting") : QString();
        record.log = {u"log of " + archive};
        QVERIFY_OK(history.finish(record));
    };
    // Three runs: 1 June at 09:00 sends 000001 and 000002, 3 June at 18:15 sends 000002 again, and
    // 4 June at 08:00 fails while connecting and sends nothing.
    const QDate june = QDate(2024, 6, 1);
    run(QDateTime(june, QTime(9, 0)), QStringLiteral("A10601090"),
        {QStringLiteral("000001"), QStringLiteral("000002")}, TransmissionRecord::completed);
    run(QDateTime(june.addDays(2), QTime(18, 15)), QStringLiteral("A10603181"),
        {QStringLiteral("000002")}, TransmissionRecord::completed);
    run(QDateTime(june.addDays(3), QTime(8, 0)), QStringLiteral("A10604080"), {},
        TransmissionRecord::failed);

    // The transmission history does not change the list: all three orders appear in number order.
    m_window->flbMostra_Click();
    QCOMPARE(numbersListed(), (QStringList{QStringLiteral("000001"), QStringLiteral("000002"),
                                           QStringLiteral("000003")}));
    auto *sent = m_window->findChild<QLabel *>(QStringLiteral("lblInviato"));
    QVERIFY(sent);
    // The label follows the selected row and names the most recent run that sent that order: the
    // first run for 000001, the second for 000002, and none for 000003.
    for (int row = 0; row < 3; ++row) {
        clickRow(row);
        QCOMPARE(sent->text(), labels.at(row));
    }

    click("cmdTrasmissioni");
    // The dialog is found as a child of the archive window.
    auto *dialog = m_window->findChild<TransmissionsDialog *>();
    QVERIFY(dialog);
    // All three runs are listed newest first, so item 0 is the failed run and item 2 the first
    // run.
    QCOMPARE(dialog->runCount(), 3);
    auto *runs = dialog->findChild<QListWidget *>(QStringLiteral("lstTrasmissioni"));
    QVERIFY(runs->item(0)->text().contains(newestRun));
    QVERIFY(runs->item(2)->text().contains(QStringLiteral("A10601090")));
    // With no run chosen, the details show the newest run's log.
    QCOMPARE(dialog->details(), QStringLiteral("log of A10604080"));
    // Choosing the oldest run shows the orders it sent, then a blank line, then its log.
    runs->setCurrentRow(2);
    QVERIFY2(dialog->details().endsWith(QStringLiteral("000001, 000002\n\nlog of A10601090")),
             qPrintable(dialog->details()));
    dialog->close();
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot, calling init
// and cleanup around each one.
QTEST_MAIN(TestArchiveWindow)
#include "tst_archivewindow.moc"
