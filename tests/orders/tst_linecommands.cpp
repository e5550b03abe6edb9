/*
 * Exercises the commands of the order lines grid on a whole order screen: copy down (F2),
 * duplicate (F4), select and delete (F5, Del), repeat in other colours (F9), lookup (F10) and the
 * buttons under the grid. Each test gets a new OrderScreen from init, started in language "IN"
 * with the lines panel open, and cleanup destroys it, so no test sees the lines of another. Tests
 * drive the screen only by key presses, typed text and clicks, then read the result twice: from
 * WorkingLinesModel and from the working table Temp_ordnetc of the orders database through
 * field(). Answers queued beforehand on s.lookup and s.messages decide what the lookups and
 * questions return.
 */
#include "flatbutton.h"
#include "linesgrid.h"
#include "orderfixture.h"
#include "orderheaderpanel.h"
#include "orderlinespanel.h"
#include "storeddate.h"
#include "workinglinesmodel.h"

using Col = WorkingLinesModel::Column;

class TestLineCommands final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyDownInThreeSteps();
    void copyDownOnlyOnTheLastLines();
    void duplicateTheLastLine();
    void duplicateNeedsACompleteLine();
    void selectAndDeleteLines();
    void deleteAnySelection_data();
    void deleteAnySelection();
    void repeatInOtherColours_data();
    void repeatInOtherColours();
    void repeatRefusals();
    void helpButtons();
    void everyButtonActsOnTheTypedValue_data();
    void everyButtonActsOnTheTypedValue();
    void aButtonRefusesAnUnknownTypedArticle();

private:
    // A complete line typed on the new-row line: the article, colour 000005 and quantities.
    QModelIndex current() const { return grid()->currentIndex(); }
    // Looked up by object name on every call, so it always returns the grid of the screen made by
    // the current init.
    LinesGrid *grid() const { return m_session->find<LinesGrid>(QStringLiteral("grdDati")); }
    // The model behind the lines panel; cells, prices and line counts are checked here, while
    // field() checks what reached the database.
    WorkingLinesModel *model() const { return m_session->entry->lines()->model(); }
    QStringList field(const char *name) const
    {
        // One string per stored line, in the order OrderFixture::column reads them; a null column
        // reads as "<null>", as the expected values below show.
        return OrderFixture::column(m_session->ordini(), QStringLiteral("Temp_ordnetc"),
                                    QString::fromLatin1(name));
    }

    // Owned here; destroyed in cleanup before the next init builds a fresh screen.
    std::unique_ptr<OrderScreen> m_session;
};

void TestLineCommands::init()
{
    m_session = std::make_unique<OrderScreen>();
    m_session->start(QStringLiteral("IN"));
    // Every test starts with the lines panel open and the cursor on the new-row line of an empty
    // order.
    m_session->openLines();
}

void TestLineCommands::cleanup()
{
    m_session.reset();
}

void TestLineCommands::copyDownInThreeSteps()
{
    OrderScreen &s = *m_session;
    // Typing one complete line commits it and moves the cursor down to row 1, the new-row line,
    // where F2 then works.
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("2"), QStringLiteral("4")});
    QCOMPARE(current().row(), 1);

    // Each F2 copies one part of the line above, in order: article with description and price,
    // then colour, then quantities, moving the cursor on to the next part.
    s.press(Qt::Key_F2);
    QCOMPARE(model()->text(1, Col::Articolo), QStringLiteral("AB12"));
    QCOMPARE(model()->text(1, Col::DescArt), QStringLiteral("Giacca lana"));
    QCOMPARE(model()->price(1), std::optional<double>(12.5));
    QCOMPARE(current().column(), int(Col::Colore));
    s.press(Qt::Key_F2);
    QCOMPARE(model()->text(1, Col::Colore), QStringLiteral("000005"));
    QCOMPARE(s.box(QStringLiteral("txtDescColore"))->text(), QStringLiteral("Rosso"));
    QCOMPARE(current().column(), int(Col::FirstSize));
    s.press(Qt::Key_F2);
    QCOMPARE(model()->text(1, Col::FirstSize), QStringLiteral("2"));
    QCOMPARE(model()->text(1, Col::FirstSize + 1), QStringLiteral("4"));
    // The total is the sum of the copied sizes: 2 + 4 = 6.
    QCOMPARE(model()->text(1, Col::TotaleQta), QStringLiteral("6"));
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    // Both lines hold the second size, so the copied quantities reached the working table and not
    // only the grid.
    QCOMPARE(field("NETC_QTATAGLIE2"), (QStringList{"4", "4"}));
}

void TestLineCommands::copyDownOnlyOnTheLastLines()
{
    OrderScreen &s = *m_session;
    // On the first line there is nothing above: nothing happens.
    s.press(Qt::Key_F2);
    QVERIFY(s.messages.shown().isEmpty());
    QCOMPARE(model()->lineCount(), 0);

    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // With three lines, row 1 is not the last line, so F2 there is refused with the message below.
    grid()->setCurrentIndex(model()->index(1, Col::FirstSize));
    s.press(Qt::Key_F2);
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("The requested function is available for the last row "
                                        "only!")});
    // A line above without a price is no reference.
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    // Clearing every price leaves the line above the new-row line without a price; refresh reloads
    // the model from the table so the rules see it.
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("UPDATE Temp_ordnetc SET Prezzo_Uni = NULL")));
    model()->refresh();
    s.messages.clear();
    s.press(Qt::Key_F1);
    s.press(Qt::Key_F2);
    QCOMPARE(s.messages.lastText(), QStringLiteral("Reference row data not complete!"));
    // The refused F2 added no line.
    QCOMPARE(model()->lineCount(), 3);
}

void TestLineCommands::duplicateTheLastLine()
{
    OrderScreen &s = *m_session;
    QStringList twenty;
    for (int size = 1; size <= 20; ++size)
        twenty << QString::number(size);
    // Not on the first line: there it does nothing.
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // With only one line, the cursor on row 0 has no line above to duplicate.
    grid()->setCurrentIndex(model()->index(0, Col::Colore));
    s.press(Qt::Key_F4);
    QCOMPARE(model()->lineCount(), 1);

    grid()->setCurrentIndex(model()->index(1, Col::Articolo));
    m_session->typeLine(QStringLiteral("XL20"), twenty);
    // The first line was typed with one size only, so its twentieth size is null; XL20 got all
    // twenty.
    QCOMPARE(field("NETC_QTATAGLIE20"), (QStringList{"<null>", "20"}));
    grid()->setCurrentIndex(model()->index(1, Col::Colore));

    s.press(Qt::Key_F4);
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    QCOMPARE(model()->lineCount(), 3);
    QCOMPARE(current().row(), 2);
    // The duplicate at row 2 matches row 1 in each of the twenty sizes.
    for (int size = 1; size <= 20; ++size) {
        const QStringList values = field(qPrintable(QStringLiteral("NETC_QTATAGLIE%1").arg(size)));
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.at(2), QString::number(size));
        QCOMPARE(values.at(1), values.at(2));
    }
    // Only the duplicate carries a NETC_PREZZO value; the two typed lines leave it null.
    QCOMPARE(field("NETC_PREZZO"), (QStringList{"<null>", "<null>", "30"}));
    // 210 is the sum 1 + 2 + ... + 20 of the XL20 quantities, copied with the line.
    QCOMPARE(field("TOTALEQTA"), (QStringList{"1", "210", "210"}));

    // F4 on an older line is refused.
    s.press(Qt::Key_F1);
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("1")});
    // CD34 is now row 3, so row 1 is an older line and F4 on it is refused, leaving four lines.
    grid()->setCurrentIndex(model()->index(1, Col::Articolo));
    s.press(Qt::Key_F4);
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Funzione valida solo per l'ultima riga inserita !"));
    QCOMPARE(model()->lineCount(), 4);
}

void TestLineCommands::duplicateNeedsACompleteLine()
{
    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("EF56"), {QStringLiteral("1")});
    // EF56 has no price in the list: its price is 0, still a price; take it away.
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("UPDATE Temp_ordnetc SET Prezzo_Uni = NULL "
                                        "WHERE NETC_ARTICOLO = 'EF56'")));
    // Reloads the model so the rules see the cleared price of EF56 on row 1.
    model()->refresh();
    grid()->setCurrentIndex(model()->index(1, Col::Articolo));
    s.press(Qt::Key_F4);
    QCOMPARE(s.messages.lastText(), QStringLiteral("Row reference data are not complete!"));
    // The refused F4 added no copy.
    QCOMPARE(model()->lineCount(), 2);
}

void TestLineCommands::selectAndDeleteLines()
{
    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("2")});
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("3")});
    grid()->setCurrentIndex(model()->index(1, Col::Articolo));
    // F5 selects the line, Del removes it; a second Del finds nothing selected.
    s.press(Qt::Key_F5);
    // Deleting row 1 leaves the lines typed with quantities 1 and 3.
    s.press(Qt::Key_Delete);
    QCOMPARE(field("NETC_QTATAGLIE1"), (QStringList{"1", "3"}));
    QCOMPARE(model()->lineCount(), 2);
    s.press(Qt::Key_Delete);
    // The second Del finds no selection and removes nothing.
    QCOMPARE(model()->lineCount(), 2);
}

// The line the cursor is on when the lines are deleted; the new-row line holds nothing.
enum class CursorLine { Complete, Blank, HalfTyped, NewRow };

void TestLineCommands::deleteAnySelection_data()
{
    QTest::addColumn<CursorLine>("cursorLine");
    // Negative entries are marked with F5 on the cursor line; the others are selected through the
    // selection model.
    QTest::addColumn<QList<int>>("selected"); // -1: the line the cursor is on
    QTest::addColumn<QStringList>("kept");

    const QStringList both{"AB12", "CD34"};
    // A refused article leaves a blank line under the cursor.
    QTest::newRow("blank line") << CursorLine::Blank << QList<int>{-1} << both;
    QTest::newRow("blank line and the first")
        << CursorLine::Blank << QList<int>{0, -1} << QStringList{"CD34"};
    QTest::newRow("half-typed line") << CursorLine::HalfTyped << QList<int>{-1} << both;
    QTest::newRow("half-typed line and the last")
        << CursorLine::HalfTyped << QList<int>{1, -1} << QStringList{"AB12"};
    QTest::newRow("new-row line alone") << CursorLine::NewRow << QList<int>{-1} << both;
    QTest::newRow("first") << CursorLine::Complete << QList<int>{0} << QStringList{"CD34"};
    QTest::newRow("last") << CursorLine::Complete << QList<int>{1} << QStringList{"AB12"};
    QTest::newRow("all, cursor on the last")
        << CursorLine::Complete << QList<int>{0, 1} << QStringList{};
    QTest::newRow("all and the blank line")
        << CursorLine::Blank << QList<int>{0, 1, -1} << QStringList{};
    QTest::newRow("all and the new-row line")
        << CursorLine::NewRow << QList<int>{0, 1, -1} << QStringList{};
}

// Two complete lines are typed, the cursor is put on the line of the case, the selection is built
// and Del is pressed; the kept articles, the line count, the new-row line after them, a valid
// cursor and further typing are then checked.
void TestLineCommands::deleteAnySelection()
{
    QFETCH(CursorLine, cursorLine);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, kept);
    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("2")});
    switch (cursorLine) {
    case CursorLine::Complete:
        grid()->setCurrentIndex(model()->index(1, Col::Colore));
        break;
    case CursorLine::Blank:
        // The unknown article "zz999" is refused on Tab and leaves a third line with an empty
        // article.
        s.type(QStringLiteral("zz999"));
        s.press(Qt::Key_Tab);
        QCOMPARE(model()->lineCount(), 3);
        QCOMPARE(model()->text(2, Col::Articolo), QString());
        break;
    case CursorLine::HalfTyped:
        // "ef56" with Return is taken as an article, leaving a third line with no colour or
        // quantities yet.
        s.type(QStringLiteral("ef56"));
        s.press(Qt::Key_Return);
        QCOMPARE(model()->lineCount(), 3);
        break;
    case CursorLine::NewRow:
        // After typing, the cursor is already on the new-row line.
        break;
    }
    const int cursorRow = current().row();
    // The lines of the selection are marked as F5 marks them, the cursor staying put.
    for (const int row : std::as_const(selected)) {
        if (row < 0)
            s.press(Qt::Key_F5);
        else
            grid()->selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Select |
                                                                         QItemSelectionModel::Rows);
    }
    QCOMPARE(current().row(), cursorRow);
    s.press(Qt::Key_Delete);

    QCOMPARE(field("NETC_ARTICOLO"), kept);
    QCOMPARE(model()->lineCount(), kept.size());
    // The row just past the last kept line is the new-row line in every case.
    QVERIFY(model()->isNewRowLine(model()->lineCount()));
    QVERIFY(current().isValid());
    // Typing goes on where the cursor now is.
    s.press(Qt::Key_F1);
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("7")});
    // The new line is appended after whatever was kept, so the stored articles are kept plus AB12.
    QCOMPARE(field("NETC_ARTICOLO"), kept + QStringList{"AB12"});
}

void TestLineCommands::repeatInOtherColours_data()
{
    // Whether the repeated lines copy the quantities of the model line; without them the second
    // size is empty and the totals are 0.
    QTest::addColumn<bool>("copyQuantities");
    QTest::addColumn<QStringList>("secondSize"); // NETC_QTATAGLIE2 of the model and the copies
    QTest::addColumn<QStringList>("totals");

    QTest::newRow("copying the quantities")
        << true << QStringList{"4", "4", "4"} << QStringList{"6", "6", "6"};
    QTest::newRow("without the quantities")
        << false << QStringList{"4", "", ""} << QStringList{"6", "0", "0"};
}

void TestLineCommands::repeatInOtherColours()
{
    QFETCH(bool, copyQuantities);
    QFETCH(QStringList, secondSize);
    QFETCH(QStringList, totals);

    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("2"), QStringLiteral("4")});
    // The lookup is asked for a repeat of the model's article with its colour marked, and
    // the repeat flag is up while it is open.
    bool repeatAsked = false;
    // The first F9 answers with no choice, so nothing is added; the callback only records whether
    // the request was a colour repeat of AB12 with 000005 marked while state.highlight was set.
    s.lookup.answerNext([&](const LookupRequest &request) {
        repeatAsked = s.state.highlight && request.repeatColours &&
                      request.highlightCode == u"000005" && request.article == u"AB12" &&
                      request.heading == u"   Colori";
        return std::optional<LookupChoice>();
    });
    s.press(Qt::Key_F9);
    QVERIFY(repeatAsked);
    QCOMPARE(model()->lineCount(), 1);

    s.press(Qt::Key_F1);
    // The second F9 returns two colours, one new line for each, and the row data's copy flag.
    s.lookup.repeatNext({{QStringLiteral("000012"), QStringLiteral("Blu")},
                         {QStringLiteral("000099"), QStringLiteral("Viola")}},
                        copyQuantities);
    s.press(Qt::Key_F9);
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    // After the repeat the highlight flag and its code are cleared.
    QVERIFY(!s.state.highlight);
    QVERIFY(s.state.highlightCode.isEmpty());
    QCOMPARE(field("NETC_ARTICOLO"), (QStringList{"AB12", "AB12", "AB12"}));
    QCOMPARE(field("DESC_ART"), (QStringList{"Giacca lana", "Giacca lana", "Giacca lana"}));
    QCOMPARE(field("NETC_COLORE"), (QStringList{"000005", "000012", "000099"}));
    QCOMPARE(field("DESC_Col"), (QStringList{"Rosso", "Blu", "Viola"}));
    // Each copy keeps the article, its description and the unit price of the model line.
    QCOMPARE(field("Prezzo_Uni"), (QStringList{"12.5", "12.5", "12.5"}));
    // The repeated lines take the order's delivery date; the typed model line has none yet.
    const QString delivery =
        StoredDate::DataInNumero(s.entry->header()->orderHeader().deliveryDate);
    QCOMPARE(delivery, QStringLiteral("00081905"));
    QCOMPARE(field("NETC_DATACONSEGNA").mid(1), (QStringList{delivery, delivery}));
    QCOMPARE(field("NETC_QTATAGLIE2"), secondSize);
    QCOMPARE(field("TOTALEQTA"), totals);
    // The grid shows the new lines, the cursor in the sizes.
    QCOMPARE(model()->lineCount(), 3);
    // The last repeated colour lands on row 2.
    QCOMPARE(model()->text(2, Col::Colore), QStringLiteral("000099"));
    QCOMPARE(current().column(), int(Col::FirstSize + 17));
    // The boxes under the grid describe the line the cursor is on.
    QCOMPARE(s.box(QStringLiteral("txtDescColore"))->text(),
             model()->text(current().row(), Col::DescCol));
}

void TestLineCommands::repeatRefusals()
{
    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("CD34"), {QStringLiteral("1")});
    grid()->setCurrentIndex(model()->index(1, Col::Articolo));
    // F9 on the last typed line instead of the new-row line is refused.
    s.press(Qt::Key_F9);
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Funzione valida solo per l'ultima riga!")});

    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    // CD34, the line above the new-row line, loses its price, so F9 from the new-row line has no
    // complete reference.
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("UPDATE Temp_ordnetc SET Prezzo_Uni = NULL "
                                        "WHERE NETC_ARTICOLO = 'CD34'")));
    model()->refresh();
    s.messages.clear();
    s.press(Qt::Key_F1);
    const qsizetype asked = s.lookup.requests().size();
    s.press(Qt::Key_F9);
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Attention: reference row data is not complete!")});
    // The refused F9 made no lookup request.
    QCOMPARE(s.lookup.requests().size(), asked);
    QVERIFY(!s.state.highlight);

    // An ordinary colour lookup afterwards is not a repeat.
    grid()->setCurrentIndex(model()->index(0, Col::Colore));
    // The queued choice answers the next lookup; F10 on the colour cell of row 0 then writes
    // 000012 there without adding a line.
    s.lookup.chooseNext({LookupKind::Colore, QStringLiteral("000012"), QStringLiteral("000012"),
                         QStringLiteral("Blu")});
    s.press(Qt::Key_F10);
    QCOMPARE(model()->lineCount(), 2);
    QCOMPARE(model()->text(0, Col::Colore), QStringLiteral("000012"));
}

void TestLineCommands::helpButtons()
{
    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    grid()->setCurrentIndex(model()->index(0, Col::Articolo));
    // cmdf10 only shows where the lookup is opened from.
    s.find<FlatButton>(QStringLiteral("cmdf10"))->click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Please press mouse right button or the F10 function key on the input "
                            "box"));
    // cmdf3 shows the hint and also selects the current line.
    s.find<FlatButton>(QStringLiteral("cmdf3"))->click();
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Please select the row to delete and press the CANC key or the DEL "
                            "key on the keyboard"));
    // cmdf3 selects the current line: Del now removes it.
    grid()->setFocus();
    // Del is pressed with the grid focused, so it removes the line cmdf3 selected.
    s.press(Qt::Key_Delete);
    QCOMPARE(model()->lineCount(), 0);
}

void TestLineCommands::everyButtonActsOnTheTypedValue_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("quantities"); // first size of each line after the press

    // F2 on a complete line copies the quantities above over it: it has nothing to show here.
    for (const char *name : {"cmdReset", "cmdf3", "cmdf5", "cmdf9", "cmdf10", "cmdTestata",
                             "cmdOrdine", "cmdNote", "cmdEsci"})
        QTest::newRow(name) << QString::fromLatin1(name) << QStringList{"1", "42"};
    // cmdf4 first commits 42, then duplicates that line, so the copy holds 42 too.
    QTest::newRow("cmdf4") << QStringLiteral("cmdf4") << QStringList{"1", "42", "42"};
}

void TestLineCommands::everyButtonActsOnTheTypedValue()
{
    QFETCH(QString, button);
    QFETCH(QStringList, quantities);
    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    grid()->setCurrentIndex(model()->index(1, Col::FirstSize));
    // The value is left in the open cell editor, not committed, when the button is clicked.
    s.type(QStringLiteral("42"));
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget())); // the cell editor
    // cmdEsci asks whether to quit; the queued No keeps the screen open for the checks below.
    s.messages.answerNext(Messages::Answer::No);                     // Esci: stay

    QTest::mouseClick(s.find<FlatButton>(button), Qt::LeftButton);
    QCOMPARE(field("NETC_QTATAGLIE1"), quantities);

    // The stored order holds it too.
    s.entry->cmdNote_Click();
    s.find<FlatButton>(QStringLiteral("cmdRegistra"))->click();
    QStringList stored;
    for (const QString &quantity : std::as_const(quantities))
        stored << quantity + u'/' + quantity;
    QCOMPARE(OrderFixture::column(s.ordini(), QStringLiteral("ORDNETC"),
                                  QStringLiteral("NETC_QTATAGLIE1 || '/' || TOTALEQTA")),
             stored);
}

void TestLineCommands::aButtonRefusesAnUnknownTypedArticle()
{
    OrderScreen &s = *m_session;
    m_session->typeLine(QStringLiteral("AB12"), {QStringLiteral("1")});
    // The unknown article is left typed and uncommitted in the cell.
    s.type(QStringLiteral("zz999"));
    s.messages.clear();
    QTest::mouseClick(s.find<FlatButton>(QStringLiteral("cmdReset")), Qt::LeftButton);
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Product  ZZ999 not matching! Please look for the product "
                                        "by using F10 function")});
    // The refusal stored no order header.
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("ORDNETT")), 0);
    // Pressed again, the blank line is no line of the order.
    QTest::mouseClick(s.find<FlatButton>(QStringLiteral("cmdReset")), Qt::LeftButton);
    // The blank line left by the refused article is not stored as an order line.
    QCOMPARE(OrderFixture::column(s.ordini(), QStringLiteral("ORDNETC"),
                                  QStringLiteral("NETC_ARTICOLO")),
             QStringList{"AB12"});
}

// Builds the application and runs each slot in turn; the moc include is needed because the
// Q_OBJECT class is in this file.
QTEST_MAIN(TestLineCommands)
#include "tst_linecommands.moc"
