/*
 * Qt Test suite that drives the order-lines grid the way a user would, through an OrderScreen
 * session that types text and presses keys. After each step it checks the WorkingLinesModel cells,
 * the size headers, the description and total boxes, the message texts, the lookup requests, and
 * the rows in the Temp_ordnetc and ORDNETC tables of the orders database. Each test function, and
 * each data row, gets a fresh session from init and loses it in cleanup; only the locale and theme
 * set once in initTestCase carry over. Data-driven tests pair a _data slot that fills QTest
 * columns with a body that fetches them.
 */
#include "flatbutton.h"
#include "linesgrid.h"
#include "orderfixture.h"
#include "orderlinespanel.h"
#include "sizeheader.h"
#include "theme.h"
#include "workinglinesmodel.h"

#include <QLabel>
#include <QStyleOptionFrame>
#include <QTableWidget>

using Col = WorkingLinesModel::Column;

// QTest runs these private slots in the order they are declared, calling init before and cleanup
// after each test function and each of its data rows.
class TestOrderLines final : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase();
    void init();
    void cleanup();

    void aWholeLineTypedFromTheKeyboard();
    void invalidArticleIsReportedAndEmptied();
    // A _data slot is matched by name to the slot without the suffix and supplies its rows.
    void colourIsPaddedAndCheckedWithoutMessage_data();
    void colourIsPaddedAndCheckedWithoutMessage();
    void sizesFollowTheArticle_data();
    void sizesFollowTheArticle();
    void articleWithoutSizesIsEmptied();
    void anotherArticleDropsQuantitiesInSizesItLacks();
    void sizeLabelsFitTheirColumns();
    void quantityKeys_data();
    void quantityKeys();
    void quantitiesTypedInTheGrid();
    void typingShowsWhereItGoes();
    void aFiveLineOrderByKeysAlone();
    void lookupsFromTheGrid();
    void priceCellCannotBeChanged();
    void articleWithoutPriceShowsZero();
    void lineLeftEmptyIsNotKept();
    void viewOnlyOrderChangesNothing();

private:
    // Enters article and colour, each confirmed with Enter; when both are valid the cursor ends on
    // the article's first available size column.
    void typeLine(const QString &article, const QString &colour);
    QModelIndex current() const { return grid()->currentIndex(); }
    // Each call looks the widget up again through the session, so these helpers only make sense
    // while m_session holds a started screen, that is inside a test function.
    LinesGrid *grid() const { return m_session->find<LinesGrid>(QStringLiteral("grdDati")); }
    WorkingLinesModel *model() const { return m_session->entry->lines()->model(); }
    SizeHeader *header() const { return m_session->find<SizeHeader>(QStringLiteral("flxGrid")); }

    // Created in init and reset in cleanup, so it is null outside a test function and the helpers
    // above must not run then.
    std::unique_ptr<OrderScreen> m_session;
};

void TestOrderLines::initTestCase()
{
    // Formats numbers through the C locale, so prices read back as "12.50" with a point whatever
    // the machine's locale is.
    QLocale::setDefault(QLocale::c());
    // The program's own look: its padding decides what a narrow cell shows.
    Theme::apply(*qApp);
}

void TestOrderLines::init()
{
    // start must come before openLines; afterwards the grid has focus on row 0, article column, as
    // the first test asserts.
    m_session = std::make_unique<OrderScreen>();
    m_session->start(QStringLiteral("IN"));
    m_session->openLines();
}

void TestOrderLines::cleanup()
{
    // Destroys the screen, so the next init builds every widget from scratch.
    m_session.reset();
}

void TestOrderLines::typeLine(const QString &article, const QString &colour)
{
    m_session->type(article);
    m_session->press(Qt::Key_Return);
    m_session->type(colour);
    m_session->press(Qt::Key_Return);
}

void TestOrderLines::aWholeLineTypedFromTheKeyboard()
{
    OrderScreen &s = *m_session;
    QCOMPARE(s.focusName(), QStringLiteral("grdDati"));
    QCOMPARE(current().row(), 0);
    QCOMPARE(current().column(), int(Col::Articolo));

    // Article, colour, quantities, each followed by Enter.
    s.type(QStringLiteral("ab12"));
    s.press(Qt::Key_Return);
    QCOMPARE(model()->text(0, Col::Articolo), QStringLiteral("AB12"));
    QCOMPARE(current().column(), int(Col::Colore));
    // Leaving the article fills its description box, and its price box with two decimals.
    QCOMPARE(s.box(QStringLiteral("txtDescArticolo"))->text(), QStringLiteral("Giacca lana"));
    QCOMPARE(s.box(QStringLiteral("txtPrezzo"))->text(), QStringLiteral("12.50"));

    s.type(QStringLiteral("5"));
    s.press(Qt::Key_Return);
    // The typed "5" is padded with zeros to the six-digit code.
    QCOMPARE(model()->text(0, Col::Colore), QStringLiteral("000005"));
    QCOMPARE(s.box(QStringLiteral("txtDescColore"))->text(), QStringLiteral("Rosso"));
    QCOMPARE(current().column(), int(Col::FirstSize));
    QCOMPARE(header()->label(Col::FirstSize), QStringLiteral("40"));

    // AB12 has five sizes, 40 to 48; an empty entry only presses Enter and leaves that size empty,
    // so the line totals 12 + 3 + 1 = 16.
    for (const char *quantity : {"12", "", "3", "", "1"}) {
        if (*quantity)
            s.type(QString::fromLatin1(quantity));
        s.press(Qt::Key_Return);
    }
    // After the last size of the article Enter leads to the next line.
    QCOMPARE(current().row(), 1);
    QCOMPARE(current().column(), int(Col::Articolo));
    QVERIFY(model()->isNewRowLine(1));
    // On failure the last message text is printed, which says what was reported.
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));

    // A second line below it.
    typeLine(QStringLiteral("cd34"), QStringLiteral("000005"));
    s.type(QStringLiteral("4"));
    s.press(Qt::Key_Return);
    // After S, Enter skips the M column and lands on L, two columns to the right.
    QCOMPARE(current().column(), int(Col::FirstSize + 2)); // L: M is not sold for CD34
    s.type(QStringLiteral("6"));
    s.press(Qt::Key_Return);
    // L is CD34's last size, so Enter moves to row 2; the line totals 4 + 6 = 10.
    QCOMPARE(current().row(), 2);

    const QString table = QStringLiteral("Temp_ordnetc");
    // Reads one column of Temp_ordnetc as a list with one string per row, in which a NULL value
    // reads as "<null>".
    const auto field = [&](const char *name) {
        return OrderFixture::column(s.ordini(), table, QString::fromLatin1(name));
    };
    QCOMPARE(field("NETC_ARTICOLO"), (QStringList{"AB12", "CD34"}));
    QCOMPARE(field("NETC_COLORE"), (QStringList{"000005", "000005"}));
    QCOMPARE(field("NETC_QTATAGLIE1"), (QStringList{"12", "4"}));
    // A size left empty is stored as NULL, not as an empty string or zero.
    QCOMPARE(field("NETC_QTATAGLIE2"), (QStringList{"<null>", "<null>"}));
    QCOMPARE(field("NETC_QTATAGLIE3"), (QStringList{"3", "6"}));
    QCOMPARE(field("NETC_QTATAGLIE5"), (QStringList{"1", "<null>"}));
    QCOMPARE(field("TOTALEQTA"), (QStringList{"16", "10"}));
    QCOMPARE(field("DESC_ART"), (QStringList{"Giacca lana", "Pantalone"}));
    QCOMPARE(field("DESC_Col"), (QStringList{"Rosso", "Rosso"}));
    // The stored price is a plain number (12.5, 20), while the boxes show two decimals.
    QCOMPARE(field("Prezzo_Uni"), (QStringList{"12.5", "20"}));
    QCOMPARE(field("NETC_PROGRESSIVO"), (QStringList{"<null>", "<null>"}));

    // The totals beside the grid, one row per line.
    auto *totals = s.find<QTableWidget>(QStringLiteral("flxTotale"));
    // Column 0 holds the line's total quantity and column 1 its price.
    QCOMPARE(totals->item(0, 0)->text(), QStringLiteral("16"));
    QCOMPARE(totals->item(0, 1)->text(), QStringLiteral("12.50"));
    QCOMPARE(totals->item(1, 0)->text(), QStringLiteral("10"));

    // F1 on an order button goes back to typing, on the new-row line.
    s.find<QWidget>(QStringLiteral("cmdNote"))->setFocus();
    // F1 pressed while a button has focus brings the cursor back to the grid, on the new-row line.
    s.press(Qt::Key_F1);
    QCOMPARE(s.focusName(), QStringLiteral("grdDati"));
    QVERIFY(model()->isNewRowLine(current().row()));
    QCOMPARE(current().column(), int(Col::Articolo));

    // Back on the first line, moving across it shows its totals.
    grid()->setCurrentIndex(model()->index(0, Col::FirstSize));
    s.press(Qt::Key_Right);
    QCOMPARE(s.box(QStringLiteral("txtQta"))->text(), QStringLiteral("16"));
}

void TestOrderLines::invalidArticleIsReportedAndEmptied()
{
    OrderScreen &s = *m_session;
    s.type(QStringLiteral("zz99"));
    // Tab checks the article just as Enter does. The message keeps two spaces before the code.
    s.press(Qt::Key_Tab);
    QCOMPARE(s.messages.texts(),
             QStringList{QStringLiteral("Product  ZZ99 not matching! Please look for the product "
                                        "by using F10 function")});
    // A wrong article empties both the article and the colour, and the cursor stays on the
    // article.
    QCOMPARE(model()->text(0, Col::Articolo), QString());
    QCOMPARE(model()->text(0, Col::Colore), QString());
    QCOMPARE(current().column(), int(Col::Articolo));

    // Italian wording when the language is Italian.
    s.messages.setLanguage(QStringLiteral("IT"));
    s.messages.clear();
    s.type(QStringLiteral("xx"));
    s.press(Qt::Key_Return);
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("Articolo  XX non corretto! Ricercare articolo e colore da F10"));
}

// Columns: what is typed in the colour cell, what the cell then holds, and whether the colour is
// one that AB12 comes in.
void TestOrderLines::colourIsPaddedAndCheckedWithoutMessage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::newRow("short number padded") << "5"
                                         << "000005" << true;
    QTest::newRow("full code") << "000012"
                               << "000012" << true;
    // "7" is padded to "000007" like any number, but it is not among AB12's colours.
    QTest::newRow("padded but not the article's") << "7"
                                                  << "000007" << false;
    // Text that is not a number is only trimmed and put in upper case, never padded.
    QTest::newRow("no number stays as typed") << " x1 "
                                              << "X1" << false;
}

void TestOrderLines::colourIsPaddedAndCheckedWithoutMessage()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    OrderScreen &s = *m_session;
    s.type(QStringLiteral("AB12"));
    s.press(Qt::Key_Tab);
    s.type(typed);
    s.press(Qt::Key_Tab);
    QCOMPARE(model()->text(0, Col::Colore), stored);
    // No colour case, valid or not, produces a message.
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    // An invalid colour keeps the cursor on it.
    QCOMPARE(current().column(), valid ? int(Col::FirstSize) : int(Col::Colore));
    QCOMPARE(model()->text(0, Col::DescCol).isEmpty(), !valid);
}

// Fills every size column of both headers with wide labels and checks that each label's width plus
// the view's margin fits the column width.
void TestOrderLines::sizeLabelsFitTheirColumns()
{
    // The longest labels of real size sets, in every size column, drawn whole.
    ArticleSizes sizes;
    const QStringList longest = {"XXL", "4XL", "46L", "110"};
    for (int size = 0; size < ArticleSizes::count; ++size) {
        // Labels cycle through the four: size index 5 gives 5 % 4 = 1, which is "4XL".
        sizes.labels[size] = longest.at(size % longest.size());
        sizes.available[size] = true;
    }
    // flxGrid is the header above the grid and flxGridSotto the one below it; both are checked.
    for (const char *name : {"flxGrid", "flxGridSotto"}) {
        auto *labels = m_session->find<SizeHeader>(QString::fromLatin1(name));
        labels->showSizes(sizes);
        for (int column = Col::FirstSize; column <= Col::LastSize; ++column) {
            const QTableWidgetItem *cell = labels->item(0, column);
            // The item view keeps a margin of a few pixels on each side of the text.
            const int needed = QFontMetrics(cell->font()).horizontalAdvance(cell->text()) + 6;
            QVERIFY2(needed <= labels->columnWidth(column),
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                    .arg(cell->text())
                                    .arg(needed)
                                    .arg(labels->columnWidth(column))));
        }
    }
}

// Checks that replacing the article keeps the quantities only in sizes the new article sells.
void TestOrderLines::anotherArticleDropsQuantitiesInSizesItLacks()
{
    OrderScreen &s = *m_session;
    typeLine(QStringLiteral("AB12"), QStringLiteral("5"));
    // After the fifth quantity the cursor is on the new-row line, so row 0 must be selected again
    // before the article is typed over.
    for (const char *quantity : {"1", "2", "3", "4", "5"}) {
        s.type(QString::fromLatin1(quantity));
        s.press(Qt::Key_Return);
    }
    // Typed over with CD34, which sells S and L only.
    grid()->setCurrentIndex(model()->index(0, Col::Articolo));
    s.type(QStringLiteral("cd34"));
    s.press(Qt::Key_Return);
    QStringList sizes;
    for (int column = Col::FirstSize; column < Col::FirstSize + 5; ++column)
        sizes << model()->text(0, column);
    // S and L keep 1 and 3; M, the fourth size and the fifth size are cleared, because CD34 has no
    // such columns.
    QCOMPARE(sizes, (QStringList{"1", "", "3", "", ""}));
    // ifnull turns NULL into '', so the single row reading "" shows that sizes 2 and 4 were stored
    // as NULL or empty.
    QCOMPARE(OrderFixture::column(
                 s.ordini(), QStringLiteral("Temp_ordnetc"),
                 QStringLiteral("ifnull(NETC_QTATAGLIE2, '') || ifnull(NETC_QTATAGLIE4, '')")),
             QStringList{""});
}

void TestOrderLines::sizesFollowTheArticle_data()
{
    QTest::addColumn<QString>("article");
    QTest::addColumn<QStringList>("labels"); // the 20 size columns, "" where none
    // Pads the given labels with empty strings up to the 20 size columns, so each data row lists
    // only its leading sizes.
    const auto labels = [](QStringList first) {
        while (first.size() < 20)
            first << QString();
        return first;
    };
    QTest::newRow("size set without restriction")
        << "AB12" << labels({"40", "42", "44", "46", "48"});
    // The empty second label is the M column, which CD34 lacks.
    QTest::newRow("restricted to S and L") << "CD34" << labels({"S", "", "L"});
}

void TestOrderLines::sizesFollowTheArticle()
{
    QFETCH(QString, article);
    QFETCH(QStringList, labels);
    OrderScreen &s = *m_session;
    // Before any article the size columns are empty and grey-green.
    for (int column = Col::FirstSize; column <= Col::LastSize; ++column)
        QCOMPARE(header()->background(column), QColor(175, 175, 128));

    typeLine(article, QStringLiteral("5"));
    auto *below = s.find<SizeHeader>(QStringLiteral("flxGridSotto"));
    // Both headers show the same label; only available sizes turn white.
    for (int size = 0; size < 20; ++size) {
        const int column = Col::FirstSize + size;
        const bool available = !labels.at(size).isEmpty();
        QCOMPARE(header()->label(column), labels.at(size));
        QCOMPARE(below->label(column), labels.at(size));
        QCOMPARE(header()->background(column),
                 available ? QColor(Qt::white) : QColor(175, 175, 128));
    }
    // A size the article does not have takes no quantity.
    grid()->setCurrentIndex(model()->index(0, Col::FirstSize + 1));
    s.type(QStringLiteral("7"));
    s.press(Qt::Key_Return);
    QCOMPARE(model()->text(0, Col::FirstSize + 1), labels.at(1).isEmpty() ? QString() : "7");

    // On the new-row line (no article) the labels go again.
    s.press(Qt::Key_F1);
    QVERIFY(model()->isNewRowLine(current().row()));
    QCOMPARE(header()->label(Col::FirstSize), QString());
    QCOMPARE(header()->background(Col::FirstSize), QColor(175, 175, 128));
}

void TestOrderLines::articleWithoutSizesIsEmptied()
{
    OrderScreen &s = *m_session;
    // NS99 has no sizes. After the colour is entered the message names the code, the article is
    // emptied and the cursor goes back to it.
    typeLine(QStringLiteral("NS99"), QStringLiteral("1"));
    QCOMPARE(s.messages.lastText(),
             QStringLiteral("No size for the product or invalid product (Code NS99) !"));
    QCOMPARE(model()->text(0, Col::Articolo), QString());
    QCOMPARE(current().column(), int(Col::Articolo));
}

// Columns: the text of the key, the key code (0 for plain text), what the cell already holds, how
// many characters are selected, and whether the key is taken.
void TestOrderLines::quantityKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("digit in an empty cell") << "1" << 0 << "" << 0 << true;
    QTest::newRow("third digit") << "3" << 0 << "12" << 0 << true;
    // A cell holds at most three digits, so a fourth is refused.
    QTest::newRow("fourth digit") << "4" << 0 << "123" << 0 << false;
    // Backspace is refused in a cell of three digits and taken in a cell of two, as these two rows
    // expect.
    QTest::newRow("backspace in a full cell")
        << "\b" << int(Qt::Key_Backspace) << "123" << 0 << false;
    QTest::newRow("backspace in a cell of two")
        << "\b" << int(Qt::Key_Backspace) << "12" << 0 << true;
    // With all three characters selected the digit replaces them, so it is taken.
    QTest::newRow("digit replacing a selection") << "9" << 0 << "123" << 3 << true;
    QTest::newRow("letter") << "a" << 0 << "" << 0 << false;
    QTest::newRow("minus") << "-" << 0 << "1" << 0 << false;
    // Empty text with an arrow key is taken, so the cursor keys still move between cells.
    QTest::newRow("arrow keys still move") << "" << int(Qt::Key_Left) << "123" << 0 << true;
}

void TestOrderLines::quantityKeys()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, cell);
    QFETCH(int, selected);
    QFETCH(bool, accepted);
    // Static check, called without any grid or session.
    QCOMPARE(LinesGrid::acceptsQuantityKey(typed, key, cell, selected), accepted);
}

void TestOrderLines::quantitiesTypedInTheGrid()
{
    OrderScreen &s = *m_session;
    typeLine(QStringLiteral("AB12"), QStringLiteral("5"));
    QCOMPARE(current().column(), int(Col::FirstSize));
    // 1, 2, 3, a fourth digit and a letter: 123 stays; backspace is refused on a full cell.
    s.type(QStringLiteral("1234x"));
    s.press(Qt::Key_Backspace);
    s.press(Qt::Key_Tab);
    QCOMPARE(model()->text(0, Col::FirstSize), QStringLiteral("123"));
    // In the article column letters are welcome.
    grid()->setCurrentIndex(model()->index(0, Col::Articolo));
    s.type(QStringLiteral("cd"));
    // Escape cancels the edit in the article cell, so the cell keeps AB12.
    s.press(Qt::Key_Escape);
    QCOMPARE(model()->text(0, Col::Articolo), QStringLiteral("AB12"));
    // 5, empty, 10 make 15.
    grid()->setCurrentIndex(model()->index(0, Col::FirstSize));
    // The 5 replaces 123, the second size is left empty by the double Tab, and the third gets 10:
    // 5 + 10 = 15 in both txtQta and TotaleQta.
    s.type(QStringLiteral("5"));
    s.press(Qt::Key_Tab);
    s.press(Qt::Key_Tab);
    s.type(QStringLiteral("10"));
    s.press(Qt::Key_Return);
    QCOMPARE(s.box(QStringLiteral("txtQta"))->text(), QStringLiteral("15"));
    QCOMPARE(model()->text(0, Col::TotaleQta), QStringLiteral("15"));
}

// Checks that the cell being edited and the selection highlight stay together, and that the editor
// shows three digits whole.
void TestOrderLines::typingShowsWhereItGoes()
{
    OrderScreen &s = *m_session;
    // GH78 lacks the first size: the cursor, and the highlight with it, start on the second.
    typeLine(QStringLiteral("gh78"), QStringLiteral("5"));
    QCOMPARE(current().column(), int(Col::FirstSize + 1));
    // The selection holds exactly the current cell, no others.
    QCOMPARE(grid()->selectionModel()->selectedIndexes(), QModelIndexList{current()});
    s.type(QStringLiteral("125"));
    // Typing opens a QLineEdit editor that takes focus; its horizontal centre must match the
    // cell's.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("125"));
    QCOMPARE(grid()->visualRect(current()).center().x(), editor->geometry().center().x());
    // The three digits show whole: the editor's text area (inside padding, border and the
    // line edit's own margin of 2 on each side) holds them and the cursor.
    QStyleOptionFrame frame;
    // Rebuilds the style option so the style computes the same text rectangle the editor uses.
    frame.initFrom(editor);
    frame.lineWidth = editor->hasFrame() ? 1 : 0;
    const QRect text = editor->style()->subElementRect(QStyle::SE_LineEditContents, &frame, editor);
    // The strict comparison, after 2 px of margin on each side, leaves room for the text cursor
    // after the digits.
    QVERIFY2(text.width() - 4 > editor->fontMetrics().horizontalAdvance(QStringLiteral("125")),
             qPrintable(QStringLiteral("text area %1 px").arg(text.width())));
    s.press(Qt::Key_Return);
    // Enter skips FirstSize + 2, which GH78 does not sell either, and the highlight follows the
    // cursor.
    QCOMPARE(current().column(), int(Col::FirstSize + 3));
    QCOMPARE(grid()->selectionModel()->selectedIndexes(), QModelIndexList{current()});
}

void TestOrderLines::aFiveLineOrderByKeysAlone()
{
    OrderScreen &s = *m_session;
    // Counts every keystroke: the characters of a field plus its Enter, or 1 for F1.
    int keys = 0;
    // Each field is typed and followed by one Enter; "F1" ends a line early.
    const auto field = [&](const QString &text) {
        if (text == u"F1") {
            s.press(Qt::Key_F1);
            ++keys;
            return;
        }
        s.type(text);
        s.press(Qt::Key_Return);
        // For example "ab12" costs 4 + 1 = 5 keys.
        keys += int(text.size()) + 1;
    };
    const QList<QStringList> lines = {
        {"ab12", "5", "2", "", "4", "", ""}, // every size of the article, empty ones too
        {"cd34", "5", "3", "1"},             // S and L only: M is skipped
        {"gh78", "5", "10", ""},             // no first size: the cursor starts on the second
        {"xl20", "5", "7", "F1"},            // twenty sizes, ended after the first
        {"ab12", "12", "1", "1", "1", "1", "1"},
    };
    for (const QStringList &line : lines) {
        for (const QString &text : line)
            field(text);
        // Every line, whether ended by its last size or by F1, leaves the cursor on the new-row
        // line in the article column.
        QVERIFY(model()->isNewRowLine(current().row()));
        QCOMPARE(current().column(), int(Col::Articolo));
    }
    // The count the README gives: 14 + 11 + 11 + 10 + 18.
    QCOMPARE(keys, 64);
    QVERIFY2(s.messages.shown().isEmpty(), qPrintable(s.messages.lastText()));
    const auto stored = [&](const char *fields) {
        return OrderFixture::column(s.ordini(), QStringLiteral("Temp_ordnetc"),
                                    QString::fromLatin1(fields));
    };
    QCOMPARE(
        stored("NETC_ARTICOLO || ' ' || NETC_COLORE"),
        (QStringList{"AB12 000005", "CD34 000005", "GH78 000005", "XL20 000005", "AB12 000012"}));
    // Each string gives sizes 1 to 4 separated by '/', with an empty slot for a NULL; for example
    // "/10//" is GH78 with only its second size filled.
    QCOMPARE(stored("ifnull(NETC_QTATAGLIE1, '') || '/' || ifnull(NETC_QTATAGLIE2, '') || '/' || "
                    "ifnull(NETC_QTATAGLIE3, '') || '/' || ifnull(NETC_QTATAGLIE4, '')"),
             (QStringList{"2//4/", "3//1/", "/10//", "7///", "1/1/1/1"}));
}

void TestOrderLines::lookupsFromTheGrid()
{
    OrderScreen &s = *m_session;
    // The colour of a line without an article cannot be looked up: the cursor goes back
    // to the article, and the right button on the colour opens nothing.
    grid()->setCurrentIndex(model()->index(0, Col::Colore));
    QCOMPARE(current().column(), int(Col::Articolo));
    const QRect colourCell = grid()->visualRect(model()->index(0, Col::Colore));
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, colourCell.center());
    // The right click on the colour adds no lookup request to the four already made.
    QCOMPARE(s.lookup.requests().size(), 4); // the header's four

    grid()->setCurrentIndex(model()->index(0, Col::Articolo));
    // chooseNext sets the answer that the next lookup returns, so F10 on the article writes CD34,
    // its description and its price of 20 without any dialog.
    s.lookup.chooseNext({LookupKind::Articolo, QStringLiteral("CD34"), QStringLiteral("CD34"),
                         QStringLiteral("Pantalone")});
    s.press(Qt::Key_F10);
    QCOMPARE(s.lookup.requests().last().heading, QStringLiteral("  Articoli"));
    QCOMPARE(model()->text(0, Col::Articolo), QStringLiteral("CD34"));
    QCOMPARE(model()->text(0, Col::DescArt), QStringLiteral("Pantalone"));
    QCOMPARE(model()->price(0), std::optional<double>(20.0));
    // After a lookup the cursor stays on the article instead of moving on.
    QCOMPARE(current().column(), int(Col::Articolo));

    s.press(Qt::Key_Tab);
    s.lookup.chooseNext({LookupKind::Colore, QStringLiteral("000005"), QStringLiteral("000005"),
                         QStringLiteral("Rosso")});
    s.press(Qt::Key_F10);
    const LookupRequest &colours = s.lookup.requests().last();
    QCOMPARE(colours.heading, QStringLiteral("   Colori"));
    // The colour lookup is limited to the line's article.
    QCOMPARE(colours.article, QStringLiteral("CD34"));
    QCOMPARE(model()->text(0, Col::Colore), QStringLiteral("000005"));
    QCOMPARE(s.box(QStringLiteral("txtDescColore"))->text(), QStringLiteral("Rosso"));
    // Choosing the colour also loads CD34's sizes into the header, starting with S.
    QCOMPARE(header()->label(Col::FirstSize), QStringLiteral("S"));

    // An article without sizes chosen in the lookup keeps the window open: nothing written.
    s.press(Qt::Key_F1);
    // An article with no sizes, chosen on the new-row line, is not written, so the model still has
    // a single line.
    s.lookup.chooseNext({LookupKind::Articolo, QStringLiteral("NS99"), QStringLiteral("NS99"),
                         QStringLiteral("Senza taglie")});
    s.press(Qt::Key_F10);
    QCOMPARE(model()->lineCount(), 1);
}

void TestOrderLines::priceCellCannotBeChanged()
{
    OrderScreen &s = *m_session;
    typeLine(QStringLiteral("AB12"), QStringLiteral("5"));
    grid()->setCurrentIndex(model()->index(0, Col::PrezzoUni));
    // Any typing in the price cell is refused with this message.
    s.type(QStringLiteral("9"));
    QCOMPARE(s.messages.lastText(), QStringLiteral("Can't delete the price field! Please select "
                                                   "the whole row and press CANC key"));
    s.messages.clear();
    s.press(Qt::Key_Delete);
    // Delete in the price cell shows exactly one message and leaves the price at 12.5.
    QCOMPARE(s.messages.shown().size(), 1);
    QCOMPARE(model()->price(0), std::optional<double>(12.5));
    // Moving away from it is no change.
    s.messages.clear();
    // Only keys that would change the cell are reported; moving away is silent.
    s.press(Qt::Key_Left);
    QVERIFY(s.messages.shown().isEmpty());
}

void TestOrderLines::articleWithoutPriceShowsZero()
{
    OrderScreen &s = *m_session;
    typeLine(QStringLiteral("EF56"), QStringLiteral("7"));
    s.type(QStringLiteral("2"));
    s.press(Qt::Key_Return);
    QCOMPARE(s.box(QStringLiteral("txtPrezzo"))->text(), QStringLiteral("0.00"));
    // The price is a 0.0 that is set, not an empty optional.
    QCOMPARE(model()->price(0), std::optional<double>(0.0));
    auto *totals = s.find<QTableWidget>(QStringLiteral("flxTotale"));
    // For this line the first cell of the totals row is absent or empty.
    QVERIFY(!totals->item(0, 0) || totals->item(0, 0)->text().isEmpty());
    // It is stored at 0, so it is pointed out: the price cell, the status line, the summary.
    QCOMPARE(model()->index(0, Col::PrezzoUni).data(Qt::BackgroundRole),
             QVariant(WorkingLinesModel::lacksPriceColour()));
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblStatoOrdine"))->text(),
             QStringLiteral("Product EF56 has no price in price list L1: the line is worth 0.00."));
    typeLine(QStringLiteral("AB12"), QStringLiteral("5"));
    s.type(QStringLiteral("1"));
    s.press(Qt::Key_Return);
    QCOMPARE(model()->index(1, Col::PrezzoUni).data(Qt::BackgroundRole), QVariant());
    // The notes screen lists the lines without a price by article and colour code.
    s.entry->cmdNote_Click();
    auto *listed = s.find<QLabel>(QStringLiteral("lblSenzaPrezzo"));
    QVERIFY(listed->isVisible());
    QCOMPARE(listed->text(),
             QStringLiteral("No price in the price list, sent at 0.00: EF56 000007"));
}

void TestOrderLines::lineLeftEmptyIsNotKept()
{
    OrderScreen &s = *m_session;
    typeLine(QStringLiteral("AB12"), QStringLiteral("5"));
    s.type(QStringLiteral("1"));
    s.press(Qt::Key_Return);
    s.press(Qt::Key_F1);
    // A wrong article on the new line is emptied; leaving the line drops it.
    s.type(QStringLiteral("QQ"));
    s.press(Qt::Key_Return);
    QCOMPARE(model()->lineCount(), 2);
    // Moving up off the empty line drops it from the model and from Temp_ordnetc, and leaves the
    // cursor on row 0.
    s.press(Qt::Key_Up);
    QCOMPARE(model()->lineCount(), 1);
    QCOMPARE(OrderFixture::count(s.ordini(), QStringLiteral("Temp_ordnetc")), 1);
    QCOMPARE(current().row(), 0);
}

void TestOrderLines::viewOnlyOrderChangesNothing()
{
    OrderScreen &s = *m_session;
    // Writes an archived order straight into the database: order 000009 with one line, and order
    // 000010 with a header but no lines.
    auto connection = DbConnection::open(s.ordini());
    QVERIFY_OK(connection);
    QVERIFY_OK(Sql::exec(connection->database(),
                         QStringLiteral("INSERT INTO ORDNETC (NETT_RIFORDINE, NETC_PROGRESSIVO, "
                                        "NETC_ARTICOLO, NETC_COLORE, NETC_QTATAGLIE1, "
                                        "NETC_QTATAGLIE3, TOTALEQTA, Prezzo_Uni) VALUES "
                                        "('000009', '0001', 'AB12', '000005', '2', '3', '5', "
                                        "12.5)")));
    for (const char *number : {"000009", "000010"})
        QVERIFY_OK(Sql::exec(connection->database(),
                             QStringLiteral("INSERT INTO ORDNETT (NETT_RIFORDINE, ORDNETT_LISTINO, "
                                            "InviaAMirvol, FlagParziale) VALUES (:n, 'L1', 1, 0)"),
                             {{QStringLiteral("n"), QString::fromLatin1(number)}}));
    // Opening an archived order shows its lines for viewing only: there is no new-row line.
    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("000009")));
    s.entry->cmdOrdine_Click();
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    QCOMPARE(model()->rowCount(), 1); // no new-row line
    auto *totals = s.find<QTableWidget>(QStringLiteral("flxTotale"));
    QCOMPARE(totals->item(0, 0)->text(), QStringLiteral("5"));
    QCOMPARE(totals->item(0, 1)->text(), QStringLiteral("12.50"));

    // Every editing key below must leave the lookup requests, the stored ORDNETC line and the row
    // count as they were.
    const qsizetype asked = s.lookup.requests().size();
    grid()->setFocus();
    s.type(QStringLiteral("X"));
    s.press(Qt::Key_F10);
    s.press(Qt::Key_Return);
    grid()->setCurrentIndex(model()->index(0, Col::FirstSize));
    s.type(QStringLiteral("9"));
    s.press(Qt::Key_Delete);
    QCOMPARE(s.lookup.requests().size(), asked);
    QCOMPARE(OrderFixture::column(s.ordini(), QStringLiteral("ORDNETC"),
                                  QStringLiteral("NETC_ARTICOLO || '/' || NETC_QTATAGLIE1")),
             QStringList{QStringLiteral("AB12/2")});
    QCOMPARE(model()->rowCount(), 1);

    // An order without lines is reported as empty.
    s.entry->cmdEsci_Click();
    s.messages.clear();
    QVERIFY(s.entry->showArchivedOrder(QStringLiteral("000010")));
    s.entry->cmdOrdine_Click();
    // An order without lines is not shown: the message appears and the header panel stays visible.
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Ordine vuoto")});
    QCOMPARE(s.host->visiblePanel(), QStringLiteral("frmOrdineTestata"));
}

// QTEST_MAIN supplies main(); the .moc include after it is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestOrderLines)
#include "tst_orderlines.moc"
