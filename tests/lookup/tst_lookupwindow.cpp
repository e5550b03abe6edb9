/*
 * Drives a real LookupWindow with QTest mouse and key events against a master-data file rebuilt
 * for every test function, and checks what the agent sees, what is written into the shared Globali
 * and what the caller is handed. init builds a fresh directory, fixture file, state and message
 * recorder, and creates the window last, from that path, state and recorder; cleanup destroys the
 * window before the directory. startWindow adds a default accept callback that records each
 * LookupChoice in m_handedOver and accepts it, then waits until the window is active, so key
 * presses reach it. repeatRequest records the ticked colours in m_repeats and answers with
 * m_repeatAnswer. The helpers find widgets by object name and read the grid through its model.
 */
#include "dbconnection.h"
#include "globali.h"
#include "lookupfixture.h"
#include "lookupwindow.h"
#include "masterfixture.h"
#include "recordingmessages.h"
#include "sql.h"
#include "sqltestutil.h"
#include "wincolor.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Drives the lookup window as an agent would: lists of every kind, sorting by the headers,
// the search box, choosing by keyboard and mouse, the refusals, browse mode and leaving, and
// the colour repeat's ticking.
class TestLookupWindow final : public QObject {
    Q_OBJECT

private slots:
    // Qt runs this before every test function, so each one starts with the unchanged fixture and a
    // new window.
    void init();
    void cleanup();
    void listsEachKindWithItsHeadings_data();
    void listsEachKindWithItsHeadings();
    void englishShowsTheEnglishHeadingsAndCaptions();
    void headerClickSortsDescendingThenAscending();
    void searchMatchesTheStartOfTheCurrentColumn_data();
    void searchMatchesTheStartOfTheCurrentColumn();
    void priceListsFollowTheAgentsRow_data();
    void priceListsFollowTheAgentsRow();
    void choiceIsHandedOverPerKind_data();
    void choiceIsHandedOverPerKind();
    // The caller's accept callback returns false here, and the window must stay open.
    void refusedHandOverKeepsTheWindowOpen();
    void emptyValueIsRefusedWithTheKindsMessage_data();
    void emptyValueIsRefusedWithTheKindsMessage();
    void emptyListRefusesTheChoice();
    void leavingWithoutAChoiceRestoresTheState_data();
    void leavingWithoutAChoiceRestoresTheState();
    void browseModeChoosesNothing();
    void keyboardAloneSearchesAndChooses();
    void downFromTheSearchBoxMovesOnTheList_data();
    void downFromTheSearchBoxMovesOnTheList();
    void enterInTheSearchBoxChooses_data();
    void enterInTheSearchBoxChooses();
    void clicksWriteNothingIntoTheSearchBox();
    void sizeFitsTheTextsAndIsRemembered();
    void unreadableDatabaseIsReported_data();
    void unreadableDatabaseIsReported();
    void titleBarDragsTheWindow();
    void modelStaysConsistentThroughLoads();
    void repeatModeShowsItsOwnControls_data();
    void repeatModeShowsItsOwnControls();
    void repeatTicksRowsInsteadOfChoosing();
    void repeatHandsOverTheTickedColours_data();
    void repeatHandsOverTheTickedColours();

private:
    // A customers-sized request, 9025 by 6000 twips, for customer C101 and article ART1; a test
    // sets its own size when it needs a different one.
    static LookupRequest request(const QString &heading, const QString &english = QString());
    // Returns false if start() refuses the request or the window never becomes active.
    bool startWindow(const LookupRequest &request);
    // The colours of ART2 for a repeat of a line in colour 011; the hand-overs are recorded
    // as "code|description" lists and answered with m_repeatAnswer.
    LookupRequest repeatRequest();
    // Returns -1 for a code that is not listed; column() loads every row first, so rows still
    // waiting to be fetched are counted.
    int rowOf(const QString &code) const { return column().indexOf(code); }
    void clickRow(const QString &code);
    // An invalid QColor means the model gives this cell no background at all; the repeat test
    // compares with QColor() in that case.
    QColor background(int row, int column) const
    {
        return grid()->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    }
    // findChild returns nullptr when no radio button has that name.
    QRadioButton *option(const char *name) const
    {
        return m_window->findChild<QRadioButton *>(name);
    }
    QTableView *grid() const { return m_window->findChild<QTableView *>("flxGridZoom"); }
    QLineEdit *txtCodice() const { return m_window->findChild<QLineEdit *>("txtCodice"); }
    QLabel *label(const char *name) const { return m_window->findChild<QLabel *>(name); }
    QAbstractButton *button(const char *name) const
    {
        return m_window->findChild<QAbstractButton *>(name);
    }
    // Reads the code column unless another column is asked for.
    QStringList column(int index = 0) const;
    QStringList headings() const;
    void clickHeader(int section);
    // Sends keys to whatever has the focus, as a keyboard would.
    static void press(Qt::Key key);
    static void type(const QString &text);

    // Kept behind a pointer so that init can make a new directory for each test and cleanup can
    // remove it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Handed to the window at construction. Tests change its language or agent afterwards and
    // expect the next start() to see the change.
    Globali m_state;
    // Records the messages the window would show, and their language, so that they can be compared
    // as text.
    RecordingMessages m_messages;
    std::unique_ptr<LookupWindow> m_window;
    // Every choice passed to the accept callback that startWindow supplies, whether it was
    // accepted or refused.
    QList<LookupChoice> m_handedOver;
    // One entry per repeat call: the "code|description" texts and whether the quantities are to be
    // copied.
    QList<QPair<QStringList, bool>> m_repeats;
    // What the repeat callback returns. Only true lets the window close after a repeat.
    bool m_repeatAnswer = true;
};

void TestLookupWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Anagrafica.mdb"));
    QVERIFY_OK(LookupFixture::create(m_path));
    // A new Globali, so that choices and sort flags from the previous test cannot leak into this
    // one.
    m_state = Globali();
    m_state.enterprise = LookupFixture::enterprise;
    m_state.agent = LookupFixture::agent;
    m_state.season = LookupFixture::season;
    m_messages.clear();
    // Italian by default; tests that need English switch it before starting the window.
    m_messages.setLanguage(QStringLiteral("IT"));
    m_handedOver.clear();
    m_repeats.clear();
    m_repeatAnswer = true;
    // Built last, once the file, state and message recorder are ready.
    m_window = std::make_unique<LookupWindow>(m_path, m_state, m_messages);
}

void TestLookupWindow::cleanup()
{
    // The window goes first, then the directory that holds the file it was built on.
    m_window.reset();
    m_dir.reset();
}

LookupRequest TestLookupWindow::request(const QString &heading, const QString &english)
{
    LookupRequest result;
    result.heading = heading;
    result.headingEnglish = english;
    // Dividing by the 15 twips per pixel the tests use, the height is 6000 / 15 = 400 pixels.
    result.sizeTwips = QSize(9025, 6000);
    result.customer = QStringLiteral("C101");
    result.article = QStringLiteral("ART1");
    return result;
}

bool TestLookupWindow::startWindow(const LookupRequest &request)
{
    LookupRequest withHandOver = request;
    // A callback supplied by the test is left alone, so refusal tests can give their own.
    if (!withHandOver.accept)
        withHandOver.accept = [this](const LookupChoice &choice) {
            m_handedOver << choice;
            // Accepting lets the window take the choice and close.
            return true;
        };
    if (!m_window->start(withHandOver))
        return false;
    // Waiting until the window is active makes the key presses sent to the focus widget land
    // inside it.
    return QTest::qWaitForWindowActive(m_window.get());
}

LookupRequest TestLookupWindow::repeatRequest()
{
    LookupRequest result = request(QStringLiteral("   Colori"), QStringLiteral("Colors"));
    result.article = QStringLiteral("ART2");
    // Colour 011 is the colour of the line being repeated: it is shown marked and cannot be
    // ticked.
    result.highlightCode = QStringLiteral("011");
    result.repeatColours = [this](const QList<RepeatColour> &colours, bool copyQuantities) {
        QStringList texts;
        for (const RepeatColour &colour : colours)
            texts << colour.code + u'|' + colour.description;
        // The texts are recorded in the order the window passes them, which the data rows compare
        // against the list's order.
        m_repeats.append({texts, copyQuantities});
        return m_repeatAnswer;
    };
    return result;
}

void TestLookupWindow::clickRow(const QString &code)
{
    // rowOf fetches the whole model, so a code further down is still found.
    const int row = rowOf(code);
    QVERIFY2(row >= 0, qPrintable(code));
    // Clicks the middle of the code's second cell.
    const QPoint cell = grid()->visualRect(grid()->model()->index(row, 1)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
}

QStringList TestLookupWindow::column(int index) const
{
    QAbstractItemModel *model = grid()->model();
    // Pulls every row that is still pending, so that rowCount covers the whole list before it is
    // read.
    while (model->canFetchMore({}))
        model->fetchMore({});
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, index).data().toString();
    return result;
}

QStringList TestLookupWindow::headings() const
{
    QAbstractItemModel *model = grid()->model();
    QStringList result;
    for (int section = 0; section < model->columnCount(); ++section)
        result << model->headerData(section, Qt::Horizontal).toString();
    return result;
}

void TestLookupWindow::clickHeader(int section)
{
    QHeaderView *header = grid()->horizontalHeader();
    // The middle of the section, in header viewport coordinates, so the click hits that section
    // even when the header is scrolled.
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

void TestLookupWindow::press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

void TestLookupWindow::type(const QString &text)
{
    // One key at a time, each sent to whichever widget has the focus at that moment: the first
    // letter typed on the grid moves the focus to the search box, and the letters after it must go
    // there.
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// The sizes are in twips. Codes are compared after sorting, because the starting order is not what
// this test checks.
void TestLookupWindow::listsEachKindWithItsHeadings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("codes"); // in any order

    const QStringList address{"Codice", "Ragione Sociale", "Indirizzo", "Località", "Prov",
                              "Stato"};
    const QStringList codeName{"Codice", "Ragione Sociale"};
    const QStringList codeDescription{"Codice", "Descrizione"};
    // 8025 by 5355 twips is 535 by 357 pixels after the integer division by 15.
    QTest::newRow("enterprises") << "  Ditta" << QSize(8025, 5355) << codeName
                                 << QStringList{"MV", "TL"};
    QTest::newRow("agents") << "  Agente" << QSize(8025, 5355) << codeName
                            << QStringList{"A01", "A02"};
    QTest::newRow("seasons") << "  Stagione" << QSize(8025, 5355) << codeDescription
                             << QStringList{"S24", "W24"};
    QTest::newRow("customers") << "   Clienti" << QSize(9025, 6000) << address
                               << QStringList{"C100", "C101", "C102", "C103", "C104", "D200"};
    QTest::newRow("recipients") << "  InvioMerce" << QSize(9025, 6000) << address
                                << QStringList{"001", "002"};
    // Only L01 and L03 appear, because the default agent's row restricts the price lists.
    QTest::newRow("price lists") << "   Listino" << QSize(9025, 6000) << codeDescription
                                 << QStringList{"L01", "L03"};
    // Delivery terms use the smaller size even though they are not sorted.
    QTest::newRow("delivery terms")
        << "  Consegna" << QSize(8025, 5355) << codeDescription << QStringList{"C1", "C2"};
    QTest::newRow("articles") << "  Articoli" << QSize(8025, 5355)
                              << QStringList{"Codice", "Descrizione", "Famiglia"}
                              << QStringList{"ART1", "ART2"};
    QTest::newRow("colours") << "   Colori" << QSize(8025, 5355) << codeDescription
                             << QStringList{"001", "002"};
}

void TestLookupWindow::listsEachKindWithItsHeadings()
{
    QFETCH(QString, heading);
    QFETCH(QSize, twips);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, codes);

    LookupRequest asked = request(heading, QStringLiteral("English"));
    asked.sizeTwips = twips;
    QVERIFY(startWindow(asked));
    // The caller's size, or wider when the texts need it.
    QCOMPARE(m_window->height(), twips.height() / 15);
    QVERIFY(m_window->width() >= twips.width() / 15);
    QCOMPARE(label("lblTestata")->text(), heading);
    QVERIFY(label("lblTestata")->isVisible());
    // The state is Italian, so the English heading stays hidden even though one is given.
    QVERIFY(!label("lblTestataIN")->isVisible());
    QVERIFY(button("cmdInviaZoom")->isVisible());
    QCOMPARE(headings(), headers);

    QStringList shown = column();
    shown.sort();
    QCOMPARE(shown, codes);
    // The first row is current, on the code column.
    QCOMPARE(grid()->currentIndex(), grid()->model()->index(0, 0));
    QCOMPARE(m_window->currentColumn(), 0);

    // Every heading fits its column, and the columns fill the grid.
    QHeaderView *header = grid()->horizontalHeader();
    int total = 0;
    for (int section = 0; section < headers.size(); ++section) {
        // Each heading must be strictly narrower than its section, which leaves room for padding.
        QVERIFY2(header->fontMetrics().horizontalAdvance(headers.at(section)) <
                     header->sectionSize(section),
                 qPrintable(headers.at(section)));
        total += header->sectionSize(section);
    }
    // The sections add up exactly to the viewport width, so no space is left over and no scrolling
    // is needed.
    QCOMPARE(total, grid()->viewport()->width());
    // No text of the list is cut either.
    for (int section = 0; section < headers.size(); ++section) {
        for (const QString &text : column(section))
            QVERIFY2(grid()->fontMetrics().horizontalAdvance(text.trimmed()) <
                         header->sectionSize(section),
                     qPrintable(text));
    }
    // With two columns the 25/75 split holds to within a pixel; for example, a 500-pixel viewport
    // gives a 125-pixel code column.
    if (headers.size() == 2) // wide enough for the shares as they are: a quarter for the code
        QVERIFY(qAbs(header->sectionSize(0) - total / 4) <= 1);
}

void TestLookupWindow::englishShowsTheEnglishHeadingsAndCaptions()
{
    // "IN" selects English for the headings, the captions and the buttons.
    m_state.language = QStringLiteral("IN");
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"), QStringLiteral("Customer"))));
    QVERIFY(label("lblTestataIN")->isVisible());
    QVERIFY(!label("lblTestata")->isVisible());
    QCOMPARE(label("lblTestataIN")->text(), QStringLiteral("Customer"));
    QCOMPARE(headings(),
             (QStringList{"Code", "Description", "Address", "Loc", "Region", "Nation"}));
    QCOMPARE(button("cmdInviaZoom")->text(), QStringLiteral("Send"));
    QCOMPARE(button("cmdEsciZoom")->text(), QStringLiteral("Esc"));
    // Leaves without a choice, so the same window can be started again below.
    m_window->cmdEsciZoom_Click();

    // The same window, back in Italian.
    m_state.language = QStringLiteral("IT");
    // The window built for English is reused and must switch everything back to Italian.
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"), QStringLiteral("Customer"))));
    QVERIFY(label("lblTestata")->isVisible());
    QCOMPARE(headings().at(1), QStringLiteral("Ragione Sociale"));
    QCOMPARE(button("cmdInviaZoom")->text(), QStringLiteral("Invia"));
    QCOMPARE(button("cmdEsciZoom")->text(), QStringLiteral("Esci"));
}

void TestLookupWindow::headerClickSortsDescendingThenAscending()
{
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    // Names descending: Sconto, Rossi, Müller, D'Amico, Bianchini, Bianchi_.
    const QStringList byNameDescending{"C102", "C100", "D200", "C101", "C104", "C103"};
    QStringList byNameAscending = byNameDescending;
    std::reverse(byNameAscending.begin(), byNameAscending.end());

    // The first click on a header sorts that column descending and makes it the current column.
    clickHeader(1);
    QCOMPARE(column(), byNameDescending);
    QCOMPARE(m_window->currentColumn(), 1);
    QCOMPARE(grid()->currentIndex(), grid()->model()->index(0, 1));
    // The clicked header stands out; the row now current is checked.
    QAbstractItemModel *model = grid()->model();
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
             QColor(Qt::white));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
             colorFromNumber(5209469));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
             colorFromNumber(8433583));
    // The row that becomes current after the sort is written into the shared customer at once.
    QCOMPARE(m_state.customer, QStringLiteral("C102"));

    // A second click on the same header reverses the order; a click on another header starts that
    // column descending.
    clickHeader(1);
    QCOMPARE(column(), byNameAscending);
    clickHeader(0);
    QCOMPARE(column(), (QStringList{"D200", "C104", "C103", "C102", "C101", "C100"}));
    QCOMPARE(grid()->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestLookupWindow::searchMatchesTheStartOfTheCurrentColumn_data()
{
    QTest::addColumn<int>("clicked"); // header clicked first; -1 none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");

    // With no click the search goes to the code column, and the list keeps its code order.
    QTest::newRow("code before any click")
        << -1 << "c10" << QStringList{"C100", "C101", "C102", "C103", "C104"};
    QTest::newRow("code, not inside it") << -1 << "10" << QStringList{};
    // Header 1 was clicked once, so the names are sorted descending, Bianchini before Bianchi_,
    // and the search keeps that order while ignoring case.
    QTest::newRow("name after a click keeps its order, any case")
        << 1 << "BIANCHI" << QStringList{"C104", "C103"};
    QTest::newRow("apostrophe") << 1 << "d'amico" << QStringList{"C101"};
    QTest::newRow("percent matches itself") << 1 << "sconto 50%" << QStringList{"C102"};
    QTest::newRow("underscore matches itself") << 1 << "bianchi_" << QStringList{"C103"};
    // The injected quote finds no row and raises no error message.
    QTest::newRow("quote cannot widen the search") << 1 << "x' or '1'='1" << QStringList{};
}

void TestLookupWindow::searchMatchesTheStartOfTheCurrentColumn()
{
    QFETCH(int, clicked);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);

    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    // The header click is skipped when the row gives -1.
    if (clicked >= 0)
        clickHeader(clicked); // a first sort, descending, which the search keeps
    // The list narrows as the text is typed.
    QTest::keyClicks(txtCodice(), typed);

    // The list is compared after the last letter, and no message may have been raised.
    QCOMPARE(column(), codes);
    QVERIFY(m_messages.shown().isEmpty());
    QCOMPARE(txtCodice()->text(), typed);
    QVERIFY(m_window->isVisible());
    // When something matches, the first remaining row becomes current.
    if (!codes.isEmpty())
        QCOMPARE(grid()->currentIndex().row(), 0);
}

void TestLookupWindow::priceListsFollowTheAgentsRow_data()
{
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QStringList>("lists");

    // The same three cases as the query test, now seen through the window.
    QTest::newRow("his own lists") << "A01" << QStringList{"L01", "L03"};
    QTest::newRow("no row: all of the season") << "A02" << QStringList{"L01", "L02", "L03"};
    QTest::newRow("a row naming none") << "A03" << QStringList{};
}

void TestLookupWindow::priceListsFollowTheAgentsRow()
{
    QFETCH(QString, agent);
    QFETCH(QStringList, lists);

    m_state.agent = agent;
    QVERIFY(startWindow(request(QStringLiteral("   Listino"))));
    QStringList shown = column();
    shown.sort();
    QCOMPARE(shown, lists);
}

void TestLookupWindow::choiceIsHandedOverPerKind_data()
{
    // In each row, Space sorts the code column descending, the given number of Down presses moves
    // the cursor, and the choice is made by Enter, a double click or the Send button.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("sortFirst"); // Space first: the codes come descending
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("chooseBy"); // "enter", "double click" or "button"
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("stateField"); // the program-wide code written; empty: none

    // TL, MV after Space; one Down lands on MV.
    QTest::newRow("enterprise") << "  Ditta" << true << 1 << "enter"
                                << "MV"
                                << "Maglificio Valle"
                                << ""
                                << "enterprise";
    QTest::newRow("agent, Enter at once") << "  Agente" << false << 0 << "enter"
                                          << "A01"
                                          << "Rossi Mario"
                                          << ""
                                          << "agent";
    QTest::newRow("season") << "  Stagione" << true << 1 << "double click"
                            << "S24"
                            << "Estate 2024"
                            << ""
                            << "season";
    // Descending gives D200, C104, C103, and so on; two Downs land on C103.
    QTest::newRow("customer") << "   Clienti" << true << 2 << "button"
                              << "C103"
                              << "Bianchi_Tessuti"
                              << ""
                              << "customer";
    // L03, L01 after Space, so L03 is chosen without moving.
    QTest::newRow("price list") << "   Listino" << true << 0 << "enter"
                                << "L03"
                                << "Listino Outlet"
                                << ""
                                << "priceList";
    // The order stays C2, C1 even after Space, so one Down reaches C1.
    QTest::newRow("delivery terms, never sorted") << "  Consegna" << true << 1 << "enter"
                                                  << "C1"
                                                  << "Pronta consegna"
                                                  << ""
                                                  << "deliveryTerms";
    // For recipients, articles and colours the value handed over is the code, the name goes into
    // the description, and no shared code is written.
    QTest::newRow("recipient") << "  InvioMerce" << true << 1 << "enter"
                               << "001"
                               << "001"
                               << "D'Amico Magazzino"
                               << "";
    QTest::newRow("article") << "  Articoli" << true << 1 << "double click"
                             << "ART1"
                             << "ART1"
                             << "Giacca lana"
                             << "";
    QTest::newRow("colour") << "   Colori" << true << 0 << "enter"
                            << "002"
                            << "002"
                            << "Rosso"
                            << "";
}

void TestLookupWindow::choiceIsHandedOverPerKind()
{
    QFETCH(QString, heading);
    QFETCH(bool, sortFirst);
    QFETCH(int, downs);
    QFETCH(QString, chooseBy);
    QFETCH(QString, code);
    QFETCH(QString, value);
    QFETCH(QString, description);
    QFETCH(QString, stateField);

    QVERIFY(startWindow(request(heading)));
    if (sortFirst) {
        press(Qt::Key_Space);
        // After one descending sort the flag says the next sort goes ascending; delivery terms do
        // not sort, so they are exempt from this check.
        QVERIFY(m_state.sortAscending || heading == u"  Consegna");
    }
    for (int i = 0; i < downs; ++i)
        press(Qt::Key_Down);

    if (chooseBy == u"enter") {
        press(Qt::Key_Return);
    } else if (chooseBy == u"button") {
        QTest::mouseClick(button("cmdInviaZoom"), Qt::LeftButton);
    } else {
        // The double-click path aims at row "downs" in the code column.
        const QPoint cell = grid()->visualRect(grid()->model()->index(downs, 0)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
    }

    QVERIFY(!m_window->isVisible());
    QVERIFY(m_messages.shown().isEmpty());
    const auto chosen = m_window->choice();
    QVERIFY(chosen);
    QCOMPARE(chosen->code, code);
    QCOMPARE(chosen->value, value);
    QCOMPARE(chosen->description, description);
    QCOMPARE(m_handedOver.size(), 1);
    QCOMPARE(m_handedOver.first().value, value);

    // Maps each stateField name to the shared code it names, read after the choice has been made.
    const QHash<QString, QString> fields{
        {"enterprise", m_state.enterprise}, {"agent", m_state.agent},
        {"season", m_state.season},         {"customer", m_state.customer},
        {"priceList", m_state.priceList},   {"deliveryTerms", m_state.deliveryTerms}};
    // The kinds that write a shared code must write the chosen code into it.
    if (!stateField.isEmpty())
        QCOMPARE(fields.value(stateField), code);
    QCOMPARE(m_state.chosenValue, value);
    // Only the kinds without a shared code record a description.
    if (stateField.isEmpty())
        QCOMPARE(m_state.chosenDescription, description);
    // A choice that is taken also resets the flag, so the next sort goes descending.
    QVERIFY(!m_state.sortAscending); // the next sort after a choice goes descending
}

void TestLookupWindow::refusedHandOverKeepsTheWindowOpen()
{
    LookupRequest asked = request(QStringLiteral("  Articoli"));
    // This callback refuses every choice, as a caller does for an article it cannot take.
    asked.accept = [this](const LookupChoice &choice) {
        m_handedOver << choice; // an article without sizes, say
        return false;
    };
    QVERIFY(startWindow(asked));
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    QCOMPARE(m_handedOver.size(), 1);
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->choice());
    // Space set the flag to ascending, and a refused choice leaves it as it was.
    QVERIFY(m_state.sortAscending); // untouched until a choice is taken
}

void TestLookupWindow::emptyValueIsRefusedWithTheKindsMessage_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message");

    // The message depends on the kind, and its wording is compared exactly.
    QTest::newRow("enterprise") << "  Ditta" << false << "Non è stato selezionato una ditta valida";
    QTest::newRow("agent") << "  Agente" << false << "Non è stato selezionato un'Agente valido";
    QTest::newRow("season") << "  Stagione" << false
                            << "Non è stato selezionato una Stagione valida";
    QTest::newRow("delivery terms")
        << "  Consegna" << false << "Non è stato selezionato una Data Consegna valida";
    QTest::newRow("price list") << "   Listino" << false
                                << "Non è stato selezionato un Listino valido";
    QTest::newRow("recipient") << "  InvioMerce" << false
                               << "Non è stato selezionato un Invio Merce valido";
    QTest::newRow("customer") << "   Clienti" << false
                              << "Non è stato selezionato un Cliente valido";
    // The recorder's language, not the window state's, selects the English text.
    QTest::newRow("customer, English")
        << "   Clienti" << true << "No valid Customer has been choosen";
}

void TestLookupWindow::emptyValueIsRefusedWithTheKindsMessage()
{
    QFETCH(QString, heading);
    QFETCH(bool, english);
    QFETCH(QString, message);

    // One row per list, each without the value that would be handed over.
    const QString path = m_dir->filePath(QStringLiteral("empty.mdb"));
    // The enterprise name is only spaces, so blanks count as empty. The recipient's code is empty
    // because the recipient's value is its code. The other kinds hand over names, and those are
    // NULL or empty.
    QVERIFY_OK(writeMasterData(
        path, {QStringLiteral("INSERT INTO ditte VALUES ('TL', '  ')"),
               QStringLiteral("INSERT INTO Agenti VALUES ('TL', 'A01', NULL)"),
               QStringLiteral("INSERT INTO Stagione VALUES ('TL', 'S24', '')"),
               QStringLiteral("INSERT INTO AgentiStagioni VALUES ('TL', 'A01', 'S24')"),
               QStringLiteral("INSERT INTO consegna VALUES ('K1', '', '')"),
               QStringLiteral("INSERT INTO Listini VALUES ('TL', 'L01', '', 'S24', 'A', 1)"),
               QStringLiteral("INSERT INTO Inviomerce (ditta, conto, secondario, ragionesociale) "
                              "VALUES ('TL', 'C101', '', 'Senza codice')"),
               QStringLiteral("INSERT INTO clienti (ditta, agente, conto, ragionesociale) "
                              "VALUES ('TL', 'A01', 'C1', NULL)")}));
    // Replaces the window from init with one built on this file.
    m_window = std::make_unique<LookupWindow>(path, m_state, m_messages);
    m_messages.setLanguage(english ? QStringLiteral("IN") : QStringLiteral("IT"));

    QVERIFY(startWindow(request(heading)));
    press(Qt::Key_Return);
    // Exactly one message, and the window stays open with nothing handed over.
    QCOMPARE(m_messages.texts(), QStringList{message});
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->choice());
    QVERIFY(m_handedOver.isEmpty());
}

void TestLookupWindow::emptyListRefusesTheChoice()
{
    // No fixture customer belongs to Z99, so the list loads with no rows.
    m_state.agent = QStringLiteral("Z99"); // an agent without customers
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    QCOMPARE(grid()->model()->rowCount(), 0);
    QTest::mouseClick(button("cmdInviaZoom"), Qt::LeftButton);
    // An empty list gives this general message, trailing space included, instead of a message for
    // the kind.
    QCOMPARE(m_messages.texts(),
             QStringList{"Dato non valido! Premere Esci per tornare alla finestra principale. "});
    QVERIFY(m_window->isVisible());
    QVERIFY(m_handedOver.isEmpty());
}

void TestLookupWindow::leavingWithoutAChoiceRestoresTheState_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Exit button") << "button";
    QTest::newRow("closed by the window manager") << "close";
}

void TestLookupWindow::leavingWithoutAChoiceRestoresTheState()
{
    QFETCH(QString, way);

    // The values the order header shows before the list opens.
    m_state.customer = QStringLiteral("C100");
    m_state.chosenValue = QStringLiteral("Rossi Abbigliamento");
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    press(Qt::Key_Space);
    // Space sorts the codes descending, D200 first, and Down moves to C104.
    press(Qt::Key_Down);
    // While the window is open the row moved to is the program-wide customer...
    QCOMPARE(m_state.customer, QStringLiteral("C104"));

    // All three ways of leaving must end in the same restored state.
    if (way == u"escape")
        press(Qt::Key_Escape);
    else if (way == u"button")
        QTest::mouseClick(button("cmdEsciZoom"), Qt::LeftButton);
    else
        QVERIFY(m_window->close());

    // ...but leaving puts back the one the order header shows.
    QVERIFY(!m_window->isVisible());
    // No choice is recorded, whichever way the window was left.
    QVERIFY(!m_window->choice());
    QVERIFY(m_handedOver.isEmpty());
    QCOMPARE(m_state.customer, QStringLiteral("C100"));
    QCOMPARE(m_state.chosenValue, QStringLiteral("Rossi Abbigliamento"));
}

void TestLookupWindow::browseModeChoosesNothing()
{
    m_state.customer = QStringLiteral("C100");
    m_state.chosenValue = QStringLiteral("earlier");
    LookupRequest asked = request(QStringLiteral("   Colori"), QStringLiteral("Color"));
    // Browse mode hides the Send button and shows the size label, so the list can only be looked
    // at.
    asked.browseOnly = true;
    asked.sizeLabel = QStringLiteral("Art. ART1   Prezzo € 10  Taglie: S M L");
    QVERIFY(startWindow(asked));
    QVERIFY(!button("cmdInviaZoom")->isVisible());
    QVERIFY(label("lblTaglie")->isVisible());
    QCOMPARE(label("lblTaglie")->text(), asked.sizeLabel);

    // Enter, a click and a double click must all choose nothing in browse mode.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    const QPoint cell = grid()->visualRect(grid()->model()->index(0, 0)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);

    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->choice());
    QVERIFY(m_handedOver.isEmpty());
    QVERIFY(m_messages.shown().isEmpty());
    QCOMPARE(m_state.chosenValue, QStringLiteral("earlier"));
    QCOMPARE(m_state.customer, QStringLiteral("C100"));

    // Sorting and searching still work while browsing.
    press(Qt::Key_Space);
    // Space sorts the colours descending.
    QCOMPARE(column(), (QStringList{"002", "001"}));
    press(Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
}

void TestLookupWindow::downFromTheSearchBoxMovesOnTheList_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("chosen");
    // The search for "c1" leaves C100 to C104 in code order. Each Down moves one row and stops at
    // the last match, so six Downs over five rows still give C104.
    QTest::newRow("none") << 0 << "C100";
    QTest::newRow("one") << 1 << "C101";
    QTest::newRow("four") << 4 << "C104";
    QTest::newRow("past the last match") << 6 << "C104";
}

void TestLookupWindow::downFromTheSearchBoxMovesOnTheList()
{
    QFETCH(int, downs);
    QFETCH(QString, chosen);
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    // Typed while the grid has the focus, so the first letter carries the focus to the search box.
    type(QStringLiteral("c1"));
    QCOMPARE(QApplication::focusWidget(), txtCodice());
    QCOMPARE(column(), (QStringList{"C100", "C101", "C102", "C103", "C104"}));
    for (int i = 0; i < downs; ++i)
        press(Qt::Key_Down);
    // Enter chooses the current row of the list, whether the focus is on the grid or still in the
    // box.
    press(Qt::Key_Return);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_handedOver.size(), 1);
    QCOMPARE(m_handedOver.first().code, chosen);
}

void TestLookupWindow::keyboardAloneSearchesAndChooses()
{
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    QCOMPARE(QApplication::focusWidget(), grid());

    // Left and Right move the current column, never past the first or the last.
    press(Qt::Key_Left);
    // Left at the first column leaves it there.
    QCOMPARE(m_window->currentColumn(), 0);
    // Seven Rights over six columns stop at the last one, index 5.
    for (int i = 0; i < 7; ++i)
        press(Qt::Key_Right);
    QCOMPARE(m_window->currentColumn(), 5);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Left);
    QCOMPARE(m_window->currentColumn(), 1);
    // The header of the current column is shown on white even without a sort.
    QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
             QColor(Qt::white));

    // End and Home reach the last and first row and leave the column alone.
    press(Qt::Key_End);
    // End and Home move between rows without changing the current column.
    QCOMPARE(grid()->currentIndex().row(), grid()->model()->rowCount() - 1);
    press(Qt::Key_Home);
    QCOMPARE(grid()->currentIndex().row(), 0);
    QCOMPARE(m_window->currentColumn(), 1);

    // Typing on the list goes to the search box, and the list follows it.
    type(QStringLiteral("bian"));
    // The search follows the current column 1, so "bian" leaves the two Bianchi names in code
    // order.
    QCOMPARE(QApplication::focusWidget(), txtCodice());
    QCOMPARE(txtCodice()->text(), QStringLiteral("bian"));
    QCOMPARE(column(), (QStringList{"C103", "C104"}));

    // Tab and Down both lead to the list; moving on it leaves the search text alone.
    press(Qt::Key_Tab);
    // Tab takes the focus from the search box to the grid.
    QCOMPARE(QApplication::focusWidget(), grid());
    // Down is sent to the search box even though the grid already has the focus, and the focus
    // must stay on the grid.
    QTest::keyClick(txtCodice(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), grid());
    press(Qt::Key_Down);
    // The current row is written into the shared customer as it moves, while the search text stays
    // as typed.
    QCOMPARE(m_state.customer, QStringLiteral("C104"));
    QCOMPARE(txtCodice()->text(), QStringLiteral("bian"));
    press(Qt::Key_Return);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_state.customer, QStringLiteral("C104"));
    QCOMPARE(m_state.chosenValue, QStringLiteral("Bianchini Sport"));
}

void TestLookupWindow::enterInTheSearchBoxChooses_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosenCode");
    // A list with a search narrows to the typed start; the short lists go to it.
    QTest::newRow("customers narrowed") << "   Clienti"
                                        << "c102"
                                        << "C102";
    // "w" on the seasons moves the cursor to W24.
    QTest::newRow("seasons, cursor moved") << "  Stagione"
                                           << "w"
                                           << "W24";
    QTest::newRow("nothing typed: the first row") << "   Clienti"
                                                  << ""
                                                  << "";
}

void TestLookupWindow::enterInTheSearchBoxChooses()
{
    QFETCH(QString, heading);
    QFETCH(QString, typed);
    QFETCH(QString, chosenCode);
    QVERIFY(startWindow(request(heading)));
    // With nothing typed, the expected code is read from the first row before the search box is
    // touched.
    if (chosenCode.isEmpty())
        chosenCode = column().first();
    // The window opens with the focus on the grid, so the box is focused before the letters are
    // sent to it.
    txtCodice()->setFocus();
    QTest::keyClicks(txtCodice(), typed);
    QTest::keyClick(txtCodice(), Qt::Key_Return);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_handedOver.size(), 1);
    QCOMPARE(m_handedOver.first().code, chosenCode);
}

void TestLookupWindow::clicksWriteNothingIntoTheSearchBox()
{
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    // A click on a row makes it the shared customer without writing into the search box.
    clickRow(QStringLiteral("C103"));
    QCOMPARE(txtCodice()->text(), QString());
    QCOMPARE(m_state.customer, QStringLiteral("C103"));
    clickHeader(2);
    QCOMPARE(txtCodice()->text(), QString());

    // A search typed, then a header clicked: the whole list comes back, sorted, and the box
    // that no longer narrows it empties.
    QTest::keyClicks(txtCodice(), QStringLiteral("bian"));
    // Clicking a header after a search brings back all six customers and clears the search box.
    clickHeader(1);
    QCOMPARE(column().size(), 6);
    QCOMPARE(txtCodice()->text(), QString());
}

void TestLookupWindow::sizeFitsTheTextsAndIsRemembered()
{
    // A customer whose name and address are longer than the caller's window allows.
    {
        // The braces close this connection before the window opens the same file.
        auto db = DbConnection::open(m_path);
        QVERIFY_OK(db);
        QVERIFY_OK(Sql::exec(db->database(),
                             QStringLiteral("INSERT INTO clienti (ditta, agente, conto, "
                                            "ragionesociale, indirizzo, \"località\", provincia, "
                                            "nazione) VALUES ('TL', 'A01', 'C900', "
                                            "'Abbigliamento Fratelli Castelnuovo di Sopra', "
                                            "'Via Giuseppe Garibaldi Eroe dei Due Mondi 1234', "
                                            "'Castelnuovo', 'MI', 'IT')")));
    }
    const LookupRequest customers = request(QStringLiteral("   Clienti"));
    QVERIFY(startWindow(customers));
    // The long name and address make the window wider than the 9025 twips requested.
    QVERIFY(m_window->width() > customers.sizeTwips.width() / 15);
    for (int section = 0; section < 6; ++section) {
        for (const QString &text : column(section))
            QVERIFY2(grid()->fontMetrics().horizontalAdvance(text.trimmed()) <
                         grid()->horizontalHeader()->sectionSize(section),
                     qPrintable(text));
    }

    // The user makes it larger; the next visit of that list keeps his size, other lists not.
    const QSize chosen = m_window->size() + QSize(60, 80);
    // A user resize, 60 by 80 pixels larger, made before leaving.
    m_window->resize(chosen);
    m_window->cmdEsciZoom_Click();
    // Another kind of list opens at the size it asks for, not at the one just chosen.
    QVERIFY(startWindow(request(QStringLiteral("  Ditta"))));
    QCOMPARE(m_window->size(), customers.sizeTwips / 15);
    m_window->cmdEsciZoom_Click();
    // The customers list remembers the size it was left at.
    QVERIFY(startWindow(customers));
    QCOMPARE(m_window->size(), chosen);
}

void TestLookupWindow::unreadableDatabaseIsReported_data()
{
    QTest::addColumn<bool>("fileExists");
    // The file does not exist at all.
    QTest::newRow("missing file") << false;
    // The file exists, but was created without any of the tables.
    QTest::newRow("file without the tables") << true;
}

void TestLookupWindow::unreadableDatabaseIsReported()
{
    QFETCH(bool, fileExists);
    const QString path = m_dir->filePath(QStringLiteral("broken.mdb"));
    if (fileExists)
        QVERIFY_OK(DbConnection::create(path));
    m_window = std::make_unique<LookupWindow>(path, m_state, m_messages);

    // start() is called directly, because a refused start leaves no window to wait for.
    QVERIFY(!m_window->start(request(QStringLiteral("   Clienti"))));
    // The message names the customers, the kind whose list could not be read.
    QCOMPARE(m_messages.texts(),
             QStringList{"Errore connessione database nel recupero informazioni clienti !"});
    QVERIFY(!m_window->isVisible());
}

void TestLookupWindow::titleBarDragsTheWindow()
{
    QVERIFY(startWindow(request(QStringLiteral("  Ditta"))));
    // The label that serves as the title bar.
    QLabel *handle = label("lblIntestazione");
    const QPoint start = m_window->pos();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 10));
    // Built by hand so that the move event carries the held left button in its buttons state.
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 50), handle->mapToGlobal(QPointF(80, 50)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(80, 50));
    // The window moves by the drag's offset: (80, 50) minus (20, 10) gives (60, 40).
    QCOMPARE(m_window->pos(), start + QPoint(60, 40));
}

void TestLookupWindow::modelStaysConsistentThroughLoads()
{
    // Attached before start(), so the tester checks every change the model goes through: the load,
    // the sort, the search and the clear.
    QAbstractItemModelTester tester(grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(startWindow(request(QStringLiteral("   Clienti"))));
    // Column 2 holds the addresses, and the click sorts them descending.
    clickHeader(2);
    QTest::keyClicks(txtCodice(), QStringLiteral("via"));
    // Via Roma, then Via Po, then Via Dante, the descending order of the three matching addresses.
    QCOMPARE(column(), (QStringList{"C100", "C102", "C103"})); // Via Roma, Po, Dante
    // Leaving empties the model.
    press(Qt::Key_Escape);
    QCOMPARE(grid()->model()->rowCount(), 0);
}

void TestLookupWindow::repeatModeShowsItsOwnControls_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("captions"); // Option1, Option2, Label1

    // The captions of Option1, Option2 and Label1 in repeat mode, compared exactly.
    QTest::newRow("repeat, Italian")
        << true << "IT"
        << QStringList{"Copia quantità taglie", "NON copiare quantità taglie",
                       "    Selezionare i colori per cui ripetere l'articolo e/o qta taglie "
                       "selezionate"};
    QTest::newRow("repeat, English") << true << "IN"
                                     << QStringList{"Copy Quantity", "Don't copy quantity",
                                                    "Select color for product replication"};
    QTest::newRow("ordinary colour list") << false << "IT" << QStringList{};
}

void TestLookupWindow::repeatModeShowsItsOwnControls()
{
    QFETCH(bool, repeat);
    QFETCH(QString, language);
    QFETCH(QStringList, captions);

    // A visit in the other mode first, with the other option taken and a row ticked: the
    // window reused for this one must show nothing of it.
    m_state.language = language;
    // A first visit in the other mode: an ordinary colour list before a repeat, or a repeat before
    // an ordinary list.
    QVERIFY(startWindow(repeat ? request(QStringLiteral("   Colori")) : repeatRequest()));
    // In the repeat visit, the non-default option is taken and a row is ticked, so that leftovers
    // would show in the next visit.
    if (!repeat) {
        QTest::mouseClick(option("Option2"), Qt::LeftButton);
        QVERIFY(option("Option2")->isChecked());
        clickRow(QStringLiteral("010"));
    }
    press(Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());

    // Both kinds of second visit use ART2, so that rows 010 and 011 exist.
    LookupRequest asked = repeat ? repeatRequest() : request(QStringLiteral("   Colori"));
    asked.article = QStringLiteral("ART2");
    QVERIFY(startWindow(asked));
    QVERIFY(button("cmdInviaZoom")->isVisible());
    // The search box is disabled only in repeat mode.
    QCOMPARE(txtCodice()->isEnabled(), !repeat);
    QCOMPARE(option("Option1")->isVisible(), repeat);
    QCOMPARE(option("Option2")->isVisible(), repeat);
    QCOMPARE(label("Label1")->isVisible(), repeat);
    QVERIFY(label(language == u"IN" ? "lblTestataIN" : "lblTestata")->isVisible());
    if (repeat) {
        QVERIFY(option("Option1")->isChecked());
        QVERIFY(!option("Option2")->isChecked());
        QCOMPARE((QStringList{option("Option1")->text(), option("Option2")->text(),
                              label("Label1")->text()}),
                 captions);
    }
    // Nothing is marked or ticked outside a repeat.
    const QColor first = background(rowOf(QStringLiteral("010")), 0);
    const QColor model = background(rowOf(QStringLiteral("011")), 0);
    // In repeat mode an unticked row is white and the line's own colour is shown in 216, 179, 179;
    // outside a repeat, no background is set at all.
    QCOMPARE(first, repeat ? QColor(Qt::white) : QColor());
    QCOMPARE(model, repeat ? QColor(216, 179, 179) : QColor());
}

void TestLookupWindow::repeatTicksRowsInsteadOfChoosing()
{
    m_state.chosenValue = QStringLiteral("earlier");
    // The stored chosen value must survive ticking, which records no choice.
    QVERIFY(startWindow(repeatRequest()));
    const QStringList unsorted = column();
    // ART2 has four colours, and they are left in the order they load.
    QCOMPARE(unsorted.size(), 4);
    const QColor white(Qt::white);
    const QColor ticked = colorFromNumber(14737632);
    QCOMPARE(ticked, QColor(224, 224, 224));
    const int model = rowOf(QStringLiteral("011"));
    const int other = rowOf(QStringLiteral("010"));

    // The model's own colour is marked and cannot be ticked, however often it is tried.
    clickRow(QStringLiteral("011"));
    QCOMPARE(grid()->currentIndex().row(), model);
    // Space twice on the line's own colour leaves it marked, because it can be neither ticked nor
    // unticked.
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    for (int col = 0; col < 2; ++col)
        QCOMPARE(background(model, col), QColor(216, 179, 179));

    // A click ticks a row in every cell, the next one unticks it; Space does the same.
    clickRow(QStringLiteral("010"));
    // A tick colours every cell of the row, checked here in both columns.
    for (int col = 0; col < 2; ++col)
        QCOMPARE(background(other, col), ticked);
    clickRow(QStringLiteral("010"));
    QCOMPARE(background(other, 1), white);
    // Space toggles the current row the same way a click does.
    press(Qt::Key_Space);
    QCOMPARE(background(other, 0), ticked);
    press(Qt::Key_Space);
    QCOMPARE(background(other, 0), white);

    // The arrows, the header and typing neither move the column, sort nor search.
    press(Qt::Key_Right);
    // Right leaves the current column where it is.
    QCOMPARE(m_window->currentColumn(), 0);
    clickHeader(1);
    QCOMPARE(column(), unsorted);
    // The header click neither sorts the list nor changes the sort flag.
    QVERIFY(!m_state.sortAscending);
    QCOMPARE(m_window->currentColumn(), 0);
    // Typing writes nothing into the search box, which is disabled in repeat mode.
    type(QStringLiteral("p"));
    QVERIFY(txtCodice()->text().isEmpty());

    // A double click ticks its row once and chooses nothing.
    const int last = rowOf(QStringLiteral("013"));
    // Ticks 013 with a click, then double-clicks the same cell.
    const QPoint cell = grid()->visualRect(grid()->model()->index(last, 0)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
    // The row stays ticked, the window stays open and no callback has run.
    QCOMPARE(background(last, 0), ticked);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_repeats.isEmpty());
    QVERIFY(m_handedOver.isEmpty());
    // Moving and ticking record no choice.
    QCOMPARE(m_state.chosenValue, QStringLiteral("earlier"));
    // Neither ticking nor moving raises a message.
    QVERIFY(m_messages.shown().isEmpty());

    // What is handed over is what the rows show.
    press(Qt::Key_Return);
    // 010 was ticked and then unticked twice, so only 013 is handed over when Enter is pressed.
    QCOMPARE(m_repeats.size(), 1);
    QCOMPARE(m_repeats.first().first, QStringList{"013|Panna"});
    QVERIFY(!m_window->isVisible());
}

void TestLookupWindow::repeatHandsOverTheTickedColours_data()
{
    QTest::addColumn<QStringList>("clicked");    // codes, in the order clicked
    QTest::addColumn<bool>("dontCopy");          // Option2 taken
    QTest::addColumn<bool>("byButton");          // else Enter on the list
    QTest::addColumn<bool>("callerWrites");      // what the caller's repeat returns
    QTest::addColumn<QStringList>("handedOver"); // "code|description", empty: no call

    // With nothing ticked, the repeat callback is not called and the window stays open.
    QTest::newRow("none ticked: nothing happens")
        << QStringList{} << false << true << true << QStringList{};
    // The line's own colour cannot be ticked, so clicking it ticks nothing.
    QTest::newRow("model colour only: nothing happens")
        << QStringList{"011"} << false << false << true << QStringList{};
    QTest::newRow("two, copying, by the button") << QStringList{"013", "010"} << false << true
                                                 << true << QStringList{"010|Bianco", "013|Panna"};
    QTest::newRow("two, not copying, by Enter") << QStringList{"012", "010"} << true << false
                                                << true << QStringList{"010|Bianco", "012|Nero"};
    // The second click on 012 unticks it, leaving only 013.
    QTest::newRow("one unticked again")
        << QStringList{"012", "013", "012"} << false << false << true << QStringList{"013|Panna"};
    // The callback is called but returns false, so the window stays open.
    QTest::newRow("the caller cannot write them")
        << QStringList{"012"} << false << false << false << QStringList{"012|Nero"};
}

void TestLookupWindow::repeatHandsOverTheTickedColours()
{
    QFETCH(QStringList, clicked);
    QFETCH(bool, dontCopy);
    QFETCH(bool, byButton);
    QFETCH(bool, callerWrites);
    QFETCH(QStringList, handedOver);

    m_repeatAnswer = callerWrites;
    QVERIFY(startWindow(repeatRequest()));
    // Clicks are made in the order the data row gives.
    for (const QString &code : std::as_const(clicked))
        clickRow(code);
    // Option2 is taken after the ticks, so the order of ticking and choosing the option does not
    // matter.
    if (dontCopy)
        QTest::mouseClick(option("Option2"), Qt::LeftButton);
    // The colours go over in the list's order, whatever the order of the clicks.
    std::sort(handedOver.begin(), handedOver.end(), [this](const QString &a, const QString &b) {
        // The expected texts are sorted by their rows in the list, because the window hands them
        // over in the list's order.
        return rowOf(a.section(u'|', 0, 0)) < rowOf(b.section(u'|', 0, 0));
    });

    if (byButton)
        QTest::mouseClick(button("cmdInviaZoom"), Qt::LeftButton);
    else
        press(Qt::Key_Return);

    // An empty expectation means the repeat callback must not run at all.
    if (handedOver.isEmpty()) {
        QVERIFY(m_repeats.isEmpty());
    } else {
        QCOMPARE(m_repeats.size(), 1);
        QCOMPARE(m_repeats.first().first, handedOver);
        QCOMPARE(m_repeats.first().second, !dontCopy);
    }
    // The window closes only when something was handed over and the caller accepted it.
    const bool closes = !handedOver.isEmpty() && callerWrites;
    QCOMPARE(m_window->isVisible(), !closes);
    QVERIFY(!m_window->choice());
    QVERIFY(m_handedOver.isEmpty());
    QVERIFY(m_messages.shown().isEmpty());
}

QTEST_MAIN(TestLookupWindow)
#include "tst_lookupwindow.moc"
