/*
 * Exercises the statistics face of the archive window through its controls, found by object name.
 * Each test gets a fresh temporary data folder holding the statistics fixture and a new
 * ArchiveWindow on it, with a message recorder and a fixed clock, already switched to the
 * statistics face. A run is asynchronous, so tests that start one poll `computing()` until it ends
 * before they read the grid, the chart or the totals boxes. One test calls SalesStatistics and
 * StatisticsGridModel directly to follow how names are read. Cleanup destroys the window before
 * the folder and the directory it depends on.
 */
#include "archivewindow.h"
#include "captiontable.h"
#include "datafolder.h"
#include "fixedclock.h"
#include "globali.h"
#include "printpanel.h"
#include "recordingmessages.h"
#include "salesstatistics.h"
#include "statisticsface.h"
#include "statisticsfixture.h"
#include "statisticsgridmodel.h"
#include "statisticsnames.h"
#include "storeddate.h"

#include <QAbstractButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using Setup = std::function<void()>;
// Registers the callable type with the meta-type system, so failedCheckShowsItsMessage_data can
// hold a setup step in a data column and QFETCH can read it back.
Q_DECLARE_METATYPE(Setup)

// Drives the statistics face of the archive by its controls over a small order archive:
// the filter pairs and input rules, the checks' messages, a ranking in the grid and the
// chart, the column sort, cancelling, the report preview and the CSV.
class TestStatisticsFace final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithItsInitialValues();
    void periodStartsOnTheFirstOfJuly_data();
    void periodStartsOnTheFirstOfJuly();
    void pairsBehaveAsRadioButtons_data();
    void pairsBehaveAsRadioButtons();
    void boxesTakeOnlyTheirCharacters();
    void failedCheckShowsItsMessage_data();
    void failedCheckShowsItsMessage();
    void runFillsGridChartAndTotals();
    void topTenKeepsItsRows();
    void gridNamesRowsAsTheyAreShown();
    void columnClickTogglesTheSort();
    void newRunOrLeavingCancelsTheOldOne();
    void reportPreviewTakesTheButtonsPlace();
    void exportsTheRankingAsCsv();
    void speaksEnglish();

private:
    // Looked up again on each call; unlike find it stops nothing on a miss, and the callers use
    // the pointer directly.
    StatisticsFace *face() const { return m_window->findChild<StatisticsFace *>("frmStatistiche"); }
    // Every control is reached by object name, and a missing one stops the whole run with a
    // message naming it. The default type QWidget is enough for visibility and enabled checks.
    template <typename Widget = QWidget> Widget *find(const char *name) const
    {
        auto *widget = m_window->findChild<Widget *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    QCheckBox *check(const char *name) const { return find<QCheckBox>(name); }
    QTableView *grid() const { return find<QTableView>("flxStatistiche"); }
    // Goes through find, so a misspelt name stops the run instead of clicking nothing.
    void click(const char *name) { click(find<QAbstractButton>(name)); }
    // On its box: a check box stretched by its column takes clicks on its box and text only.
    static void click(QAbstractButton *button)
    {
        // A real press and release makes the box emit its click signals as a user's click would,
        // which setChecked alone does not; the pair and focus behaviour depends on those signals.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // No key events are sent, so a box's per-key filtering is not exercised. This is how inputs
    // that typing would refuse reach the checks.
    void setText(const char *name, const QString &text) { edit(name)->setText(text); }
    QString cell(int row, int column) const
    {
        // Reads the model's display text, so rows outside the view are read as well.
        return grid()->model()->index(row, column).data().toString();
    }
    QStringList headings() const;
    QStringList column(int column) const;
    // Ticks every state and widens the period to the fixture's year.
    void wholeYear();
    // Spins the event loop for up to ten seconds while polling, which lets the run deliver its
    // result. The test fails if the face is still computing after that.
    void waitForRun() { QTRY_VERIFY_WITH_TIMEOUT(!face()->computing(), 10000); }

    // Kept in optionals so init can build a fresh directory and folder for each test and cleanup
    // can destroy them in order.
    std::optional<QTemporaryDir> m_dir;
    std::optional<DataFolder> m_folder;
    Globali m_state;
    RecordingMessages m_messages;
    // Fixed on the last day of June, so the default period opens on the first of July of the year
    // before and ends on that day.
    FixedClock m_clock{QDateTime(QDate(2027, 6, 30), QTime(10, 30))};
    // The window holds the folder, state, messages and clock it was built with, so it is declared
    // last and destroyed before them.
    std::unique_ptr<ArchiveWindow> m_window;
};

void TestStatisticsFace::initTestCase()
{
    // Totals and values follow the locale; the tests read them in Italian.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

void TestStatisticsFace::init()
{
    // A new unique directory for each test, so no test sees another's files.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_folder.emplace(m_dir->path());
    // Reset before the fixture fills it, since an earlier test may have changed it.
    m_state = Globali();
    // The fixture supplies the numbers the tests expect, such as 10 orders and 43 pieces over the
    // year.
    writeStatisticsFixture(*m_folder, m_state);
    m_messages.clear();
    // Messages start in Italian; tests that want English set "IN" themselves.
    m_messages.setLanguage(QStringLiteral("IT"));
    m_window = std::make_unique<ArchiveWindow>(*m_folder, m_state, m_messages, m_clock);
    m_window->resize(1180, 760);
    // Opens the statistics face, which also sets the period from the clock.
    m_window->flbStatistiche_Click();
    // Waits for the window to become active, so clicks reach it and the focus check in
    // pairsBehaveAsRadioButtons can pass.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestStatisticsFace::cleanup()
{
    // Window first, since it refers to the folder, and the folder before the directory its files
    // live in.
    m_window.reset();
    m_folder.reset();
    m_dir.reset();
}

void TestStatisticsFace::periodStartsOnTheFirstOfJuly_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    // Today lies before the first of July, so the period starts in July of the year before.
    QTest::newRow("last day before July") << QDate(2027, 6, 30) << QStringLiteral("01/07/2026");
    // On the first of July the period starts that same day.
    QTest::newRow("first of July") << QDate(2027, 7, 1) << QStringLiteral("01/07/2027");
    // A January day still belongs to the period that began the July before.
    QTest::newRow("new year's day") << QDate(2028, 1, 1) << QStringLiteral("01/07/2027");
}

void TestStatisticsFace::periodStartsOnTheFirstOfJuly()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    // The face sets its period when it opens, so it is reopened under the new date. The clock is
    // then put back so nothing later sees it moved.
    const QDateTime now = m_clock.now();
    m_clock.set(QDateTime(today, QTime(9, 0)));
    m_window->flbStatistiche_Click();
    m_clock.set(now);
    QCOMPARE(edit("txtDataInizio")->text(), start);
    // The period always ends today, in the shown dd/mm/yyyy form.
    QCOMPARE(edit("txtDataFine")->text(), StoredDate::formatShown(today));
}

QStringList TestStatisticsFace::headings() const
{
    QStringList texts;
    const QAbstractItemModel *model = grid()->model();
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    return texts;
}

QStringList TestStatisticsFace::column(int column) const
{
    QStringList texts;
    for (int row = 0; row < grid()->model()->rowCount(); ++row)
        texts << cell(row, column);
    return texts;
}

void TestStatisticsFace::wholeYear()
{
    setText("txtDataInizio", QStringLiteral("01/01/2027"));
    setText("txtDataFine", QStringLiteral("31/12/2027"));
    // Check7 is already ticked when the face opens, so these two leave all three order-state boxes
    // ticked.
    check("Check8")->setChecked(true);
    check("Check9")->setChecked(true);
}

void TestStatisticsFace::opensWithItsInitialValues()
{
    QCOMPARE(edit("Text1")->text(), QStringLiteral("PE27"));
    QCOMPARE(edit("txtDataInizio")->text(), QStringLiteral("01/07/2026"));
    QCOMPARE(edit("txtDataFine")->text(), QStringLiteral("30/06/2027"));
    // Text9, Text10 and Text11 are the totals a run fills (orders, pieces and value in
    // runFillsGridChartAndTotals), so they start at zero and take no typing.
    for (const char *result : {"Text9", "Text10", "Text11"}) {
        QCOMPARE(edit(result)->text(), QStringLiteral("0"));
        QVERIFY(edit(result)->isReadOnly());
    }
    // Before any run the grid carries the article headings.
    QCOMPARE(headings(), (QStringList{"N°", "Articolo", "Descrizione", "Media Qta", "Qta", "€"}));
    // Every heading is whole, even on a window narrower than the grid's shares assume.
    m_window->resize(m_window->minimumSize());
    // Lets the layout apply the new size before the widths are read.
    QCoreApplication::processEvents();
    for (int column = 0; column < grid()->model()->columnCount(); ++column)
        QVERIFY2(grid()->columnWidth(column) >= grid()->horizontalHeader()->sectionSizeHint(column),
                 qPrintable(headings().at(column)));
    QCOMPARE(grid()->model()->rowCount(), 0);
    // Opening ticks one order state and the "all" side of each pair (Check3, Check11, Check5), and
    // Check2 for the ranking.
    for (const char *ticked : {"Check7", "Check2", "Check3", "Check11", "Check5"})
        QVERIFY2(check(ticked)->isChecked(), ticked);
    for (const char *unticked : {"Check9", "Check8", "Check1", "Check4", "Check10", "Check6"})
        QVERIFY2(!check(unticked)->isChecked(), unticked);
    // Option3 is the choice captioned "All" in English; Option2 and Option1 limit the rows in
    // later tests.
    QVERIFY(find<QRadioButton>("Option3")->isChecked());
    // Each code box stays disabled while its "all" box is ticked.
    for (const char *code : {"Text7", "Text12", "Text8"})
        QVERIFY2(!edit(code)->isEnabled(), code);
    for (const char *shown : {"cmdStat_Art", "cmdStat_Cli", "cmdStat_Stampa", "cmdEsci"})
        QVERIFY2(find(shown)->isVisible(), shown);
    for (const char *hidden : {"cmdCancella", "cmdSospendi", "cmdInvia", "cmdDettagli",
                               "cmdDuplicaOrdine", "FlatButton1", "flxOrdini", "lblWait"})
        QVERIFY2(!find(hidden)->isVisible(), hidden);
    // Nothing to export before a ranking exists.
    QVERIFY(!find("cmdEsportaCsv")->isEnabled());

    // The order list comes back whole after the statistics.
    m_window->flbMostra_Click();
    QVERIFY(!face()->isVisible());
    for (const char *shown : {"flxOrdini", "frmOpzioni", "cmdCancella", "cmdDuplicaOrdine"})
        QVERIFY2(find(shown)->isVisible(), shown);
    for (const char *hidden : {"cmdStat_Art", "cmdStat_Cli", "cmdStat_Stampa", "FlatButton1"})
        QVERIFY2(!find(hidden)->isVisible(), hidden);
}

void TestStatisticsFace::pairsBehaveAsRadioButtons_data()
{
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("only");
    QTest::addColumn<QString>("code");
    // Each row names the "all" box, the "only" box and the code box enabled by "only".
    QTest::newRow("articles") << "Check3"
                              << "Check4"
                              << "Text7";
    QTest::newRow("colours") << "Check11"
                             << "Check10"
                             << "Text12";
    QTest::newRow("customers") << "Check5"
                               << "Check6"
                               << "Text8";
    // The ranking pair (quantity or price) has no code box, so its code is empty and codeBox stays
    // null.
    QTest::newRow("ranking") << "Check2"
                             << "Check1" << QString();
}

void TestStatisticsFace::pairsBehaveAsRadioButtons()
{
    QFETCH(QString, all);
    QFETCH(QString, only);
    QFETCH(QString, code);
    // Names come from the data table as QString and are turned into Latin-1 for find.
    auto *allBox = find<QCheckBox>(all.toLatin1().constData());
    auto *onlyBox = find<QCheckBox>(only.toLatin1().constData());
    QLineEdit *codeBox = code.isEmpty() ? nullptr : edit(code.toLatin1().constData());

    // Ticking "only" unticks "all", enables the code box and gives it focus.
    click(onlyBox);
    QVERIFY(onlyBox->isChecked());
    QVERIFY(!allBox->isChecked());
    if (codeBox) {
        QVERIFY(codeBox->isEnabled());
        QCOMPARE(QApplication::focusWidget(), codeBox);
    }
    // Unticking one ticks the other.
    click(onlyBox);
    QVERIFY(!onlyBox->isChecked());
    QVERIFY(allBox->isChecked());
    if (codeBox)
        QVERIFY(!codeBox->isEnabled());
    // Clicking the ticked "all" box unticks it and ticks "only": a pair never has both or neither
    // ticked.
    click(allBox);
    QVERIFY(onlyBox->isChecked());
    QVERIFY(!allBox->isChecked());
}

void TestStatisticsFace::boxesTakeOnlyTheirCharacters()
{
    // Cleared first, since the box opens holding the season code.
    edit("Text1")->clear();
    // Season codes hold letters and digits.
    QTest::keyClicks(edit("Text1"), QStringLiteral("pe/-2 74"));
    QCOMPARE(edit("Text1")->text(), QStringLiteral("PE27"));
    edit("txtDataInizio")->clear();
    // Only digits and slashes are kept: the "a" and the dash are dropped.
    QTest::keyClicks(edit("txtDataInizio"), QStringLiteral("01a/02-/2027"));
    QCOMPARE(edit("txtDataInizio")->text(), QStringLiteral("01/02/2027"));
    // Backspace takes off one character and nothing is filled back in.
    QTest::keyClick(edit("txtDataInizio"), Qt::Key_Backspace);
    QCOMPARE(edit("txtDataInizio")->text(), QStringLiteral("01/02/202"));

    // Codes are normalised when the box is left.
    click("Check6");
    // The space and the letter are refused in a customer code.
    QTest::keyClicks(edit("Text8"), QStringLiteral(" 12x3"));
    QCOMPARE(edit("Text8")->text(), QStringLiteral("123"));
    // Clicking Check4 moves the focus away, and the customer code is padded with zeros to six
    // digits: 123 becomes 000123.
    click("Check4");
    QCOMPARE(edit("Text8")->text(), QStringLiteral("000123"));
    QTest::keyClicks(edit("Text7"), QStringLiteral("  ab1 "));
    // Leaving the article box trims the spaces and uppercases the code.
    click("Check10");
    QCOMPARE(edit("Text7")->text(), QStringLiteral("AB1"));
}

void TestStatisticsFace::failedCheckShowsItsMessage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");
    // The season message stays Italian even with English chosen, while the state and date-order
    // messages follow the language. Each row expects exactly one message, so only the first
    // failing check speaks.
    QTest::newRow("no season, Italian even in English")
        << "IN" << Setup([this] { setText("Text1", QStringLiteral("  ")); })
        << "Inserire stagione valida!";
    QTest::newRow("short start date")
        << "IT" << Setup([this] { setText("txtDataInizio", QStringLiteral("1/1/2027")); })
        << "Inserire Data inizio periodo valida ! (dd/mm/yyyy)";
    QTest::newRow("no state") << "IN" << Setup([this] {
        wholeYear();
        // Unticks all three order-state boxes.
        for (const char *state : {"Check7", "Check8", "Check9"})
            check(state)->setChecked(false);
    }) << "Please select at least one order state";
    QTest::newRow("only an empty article") << "IT" << Setup([this] {
        wholeYear();
        // Ticks "only article" and leaves its code box empty.
        click("Check4");
    }) << "Inserire un Articolo valido!";
    QTest::newRow("start after end") << "IN" << Setup([this] {
        // A start one day after the end.
        setText("txtDataInizio", QStringLiteral("01/07/2027"));
        setText("txtDataFine", QStringLiteral("30/06/2027"));
    }) << "The starting period date is after the finishing period date!";
}

void TestStatisticsFace::failedCheckShowsItsMessage()
{
    QFETCH(QString, language);
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    // Set before the setup so the message follows this row's language.
    m_messages.setLanguage(language);
    setup();
    // Starting the customer ranking runs the checks first.
    click("cmdStat_Cli");
    QCOMPARE(m_messages.texts(), QStringList{message});
    // A failed check starts no run and leaves the grid empty and the totals at zero.
    QVERIFY(!face()->computing());
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(edit("Text9")->text(), QStringLiteral("0"));
}

void TestStatisticsFace::runFillsGridChartAndTotals()
{
    wholeYear();
    setText("Text1", QStringLiteral("PE27"));
    click("cmdStat_Cli");
    // The grid gives way to the waiting label until the ranking is in.
    QVERIFY(find("lblWait")->isVisible());
    QVERIFY(!grid()->isVisible());
    waitForRun();
    QVERIFY(!find("lblWait")->isVisible());
    QVERIFY(grid()->isVisible());
    QVERIFY(m_messages.shown().isEmpty());

    // Customer rankings carry a seventh column with an empty heading.
    QCOMPARE(headings(),
             (QStringList{"N°", "Codice", "Ragione Sociale", "Media Qta", "Qta", "€", ""}));
    // Ranked by quantity with "All" chosen, all nine customers appear.
    QCOMPARE(column(1), (QStringList{"C1", "C3", "C2", "C4", "C5", "C6", "C7", "C8", "C9"}));
    QCOMPARE(column(0).first(), QStringLiteral("1"));
    QCOMPARE(cell(0, 2), QStringLiteral("Alfa Moda"));
    QCOMPARE(cell(0, 3), QStringLiteral("2,00")); // 20 pieces over the 10 orders
    QCOMPARE(cell(0, 4), QStringLiteral("20"));
    QCOMPARE(cell(0, 5), QStringLiteral("250,00"));
    // The totals cover every matching order: 10 orders, 43 pieces, 297,00.
    QCOMPARE(edit("Text9")->text(), QStringLiteral("10"));
    QCOMPARE(edit("Text10")->text(), QStringLiteral("43"));
    QCOMPARE(edit("Text11")->text(), QStringLiteral("297,00"));

    // The chart has a bar per ranked row, the first of the ranking at the top.
    QChart *chart = find<QChartView>("chrStatistiche")->chart();
    QCOMPARE(chart->series().size(), 1);
    auto *series = qobject_cast<QHorizontalBarSeries *>(chart->series().first());
    QVERIFY(series);
    QBarSet *bars = series->barSets().first();
    // Bars are stored bottom-up, so the last bar holds the top row's 20 pieces and the first holds
    // the ninth row's single piece.
    QCOMPARE(bars->count(), 9);
    QCOMPARE(bars->at(8), 20.0);
    QCOMPARE(bars->at(0), 1.0);

    // Ranked by value the chart shows the values.
    click("Check1");
    click("cmdStat_Cli");
    waitForRun();
    QCOMPARE(column(1).mid(0, 3), (QStringList{"C1", "C2", "C3"}));
    // Fetched again because the new run replaces the chart's series.
    bars = qobject_cast<QHorizontalBarSeries *>(chart->series().first())->barSets().first();
    QCOMPARE(bars->at(bars->count() - 1), 250.0);
}

void TestStatisticsFace::topTenKeepsItsRows()
{
    wholeYear();
    // Option2 keeps ten rows.
    find<QRadioButton>("Option2")->setChecked(true);
    click("cmdStat_Art");
    waitForRun();
    QCOMPARE(headings().mid(0, 3), (QStringList{"N°", "Articolo", "Descrizione"}));
    // Four ranked rows (A1 at two prices), then the empty rows of the top 10.
    QCOMPARE(column(1), (QStringList{"A3", "A1", "A2", "A1", "", "", "", "", "", ""}));
    // Quantities fall down the ranking: 18, 11, 10, 4.
    QCOMPARE(column(4).mid(0, 4), (QStringList{"18", "11", "10", "4"}));
    QCOMPARE(cell(2, 2), QStringLiteral("Cappotto"));
    // The totals still count every matching order, not only the ranked rows.
    QCOMPARE(edit("Text10")->text(), QStringLiteral("43"));
    auto *chart = find<QChartView>("chrStatistiche")->chart();
    // The chart gets bars only for the four ranked rows, not for the empty filler rows.
    QCOMPARE(
        qobject_cast<QHorizontalBarSeries *>(chart->series().first())->barSets().first()->count(),
        4);
}

// A ranking of every customer is shown before its names are read: the grid reads them as
// its rows come into view, and master data gone meanwhile leaves them empty.
void TestStatisticsFace::gridNamesRowsAsTheyAreShown()
{
    StatisticsFilter filter;
    filter.season = QStringLiteral("PE27");
    filter.from = QDate(2027, 1, 1);
    filter.to = QDate(2027, 12, 31);
    // Only sent orders count in this ranking.
    filter.states = {OrderState::Sent};
    SalesStatistics statistics(m_folder->ordiniPath(), m_folder->anagraficaPath(), m_state);
    // Only the first row gets its name during the calculation; the others are left for the grid to
    // read.
    statistics.nameOnlyFirst(1);
    const auto result = statistics.CalcolaStatistiche(StatisticsKind::Customers, filter);
    QVERIFY(result);
    QCOMPARE(result->rows.at(0).description, QStringLiteral("Alfa Moda"));
    // The second row comes back without a name.
    QVERIFY(!result->rows.at(1).named);

    const StatisticsNames names(m_folder->anagraficaPath(), StatisticsKind::Customers, m_state);
    StatisticsGridModel model;
    model.setHeadings({"N°", "Cliente", "Ragione Sociale", "Media Qta", "Qta", "€"});
    // The grid model reads missing names from the master data only when a cell asks for them.
    model.setResult(*result, 0, names);
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("Beta Boutique"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Alfa Moda"));
    QCOMPARE(model.index(2, 2).data().toString(), QString()); // not in the master data

    // Setting the result again drops the names read so far. Once the master data file is removed,
    // row 1's name reads empty while its code still comes from the result.
    model.setResult(*result, 0, names);
    QVERIFY(QFile::remove(m_folder->anagraficaPath()));
    QCOMPARE(model.index(1, 2).data().toString(), QString());
    QCOMPARE(model.index(1, 1).data().toString(), result->rows.at(1).code);
}

void TestStatisticsFace::columnClickTogglesTheSort()
{
    wholeYear();
    // Ending the period early in March leaves three customers.
    setText("txtDataFine", QStringLiteral("01/03/2027"));
    click("cmdStat_Cli");
    waitForRun();
    QCOMPARE(column(1), (QStringList{"C1", "C3", "C2"}));
    QHeaderView *header = grid()->horizontalHeader();
    // Clicks four pixels inside the left edge of a heading, near the top of the header.
    const auto clickHeading = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 4, 4));
    };
    // Each sort starts a new run: the first click sorts the codes ascending, the second
    // descending.
    clickHeading(1);
    waitForRun();
    QCOMPARE(column(1), (QStringList{"C1", "C2", "C3"}));
    clickHeading(1);
    waitForRun();
    QCOMPARE(column(1), (QStringList{"C3", "C2", "C1"}));
    // The average column does not sort.
    clickHeading(3);
    // No run was started by that click.
    QVERIFY(!face()->computing());
    // A click in a cell sorts by its column too; the order flips whatever the column.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(0, 4)).center());
    waitForRun();
    // The last sort was descending, so this one is ascending by quantity: 5, 12, 20.
    QCOMPARE(column(4), (QStringList{"5", "12", "20"}));
    // A button run starts the toggle again: the next click sorts ascending.
    click("cmdStat_Cli");
    waitForRun();
    clickHeading(5);
    waitForRun();
    // Ascending by value puts C3, the customer with the least value, first.
    QCOMPARE(column(1), (QStringList{"C3", "C2", "C1"}));
}

void TestStatisticsFace::newRunOrLeavingCancelsTheOldOne()
{
    wholeYear();
    // The first run cannot deliver before the second one starts: only the articles come.
    click("cmdStat_Cli");
    // Clicked without waiting, so the customer run is still in progress when the article run
    // replaces it.
    click("cmdStat_Art");
    waitForRun();
    QCOMPARE(headings().at(1), QStringLiteral("Articolo"));
    QCOMPARE(column(1).first(), QStringLiteral("A3"));
    // The dropped run reports nothing.
    QVERIFY(m_messages.shown().isEmpty());

    // Leaving drops the run: nothing arrives afterwards.
    click("cmdStat_Cli");
    QVERIFY(face()->computing());
    click("cmdEsci");
    QVERIFY(!m_window->isVisible());
    QVERIFY(!face()->computing());
    // Leaves time for a late result to show up if one were still coming.
    QTest::qWait(300);
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(edit("Text9")->text(), QStringLiteral("0"));
    QVERIFY(m_messages.shown().isEmpty());

    // Coming back finds the face as it opens, ready for a new run.
    m_window->flbStatistiche_Click();
    QVERIFY(!find("lblWait")->isVisible());
    wholeYear();
    click("cmdStat_Cli");
    waitForRun();
    QCOMPARE(column(1).first(), QStringLiteral("C1"));
}

void TestStatisticsFace::reportPreviewTakesTheButtonsPlace()
{
    // Nothing to print while the grid has no rows.
    click("cmdStat_Stampa");
    QVERIFY(!find("FlatButton1")->isVisible());
    QVERIFY(find("cmdStat_Stampa")->isVisible());

    wholeYear();
    // Option1 gives the report's "Top 5".
    find<QRadioButton>("Option1")->setChecked(true);
    click("cmdStat_Cli");
    waitForRun();
    click("cmdStat_Stampa");
    // The preview panel takes the place of the face's buttons, and FlatButton1 closes it.
    auto *panel = find<PrintPanel>("VSP_Stat");
    QVERIFY(panel->isVisible());
    QVERIFY(panel->preview()->pageCount() >= 1);
    QVERIFY(find("FlatButton1")->isVisible());
    for (const char *hidden : {"cmdStat_Art", "cmdStat_Cli", "cmdStat_Stampa", "cmdEsci"})
        QVERIFY2(!find(hidden)->isVisible(), hidden);

    // The PDF of the preview is the ranking's report.
    const QString pdf = m_dir->filePath(QStringLiteral("report.pdf"));
    QString suggested;
    // Stands in for the file dialog: it records the suggested file name and saves into the
    // temporary directory.
    panel->setPdfFileChooser([&](const QString &name) {
        suggested = name;
        return pdf;
    });
    QTest::mouseClick(panel->findChild<QAbstractButton *>("cmdPdf"), Qt::LeftButton);
    QVERIFY(suggested.endsWith(QStringLiteral("Report Clienti.pdf")));
    QProcess pdftotext;
    // The -layout option keeps each report line together, so the heading and "Top 5" can be
    // matched with spaces between them; "-" writes the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Report Clienti")), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Articoli +Top 5"))));
    QVERIFY(text.contains(QStringLiteral("Alfa Moda")));
    QVERIFY(!text.contains(QStringLiteral("C6 "))); // sixth of the ranking, beyond the top 5

    // Closing the preview brings back the buttons and the grid.
    click("FlatButton1");
    QVERIFY(!panel->isVisible());
    QVERIFY(!find("FlatButton1")->isVisible());
    for (const char *shown : {"cmdStat_Art", "cmdStat_Cli", "cmdStat_Stampa", "cmdEsci"})
        QVERIFY2(find(shown)->isVisible(), shown);
    QVERIFY(grid()->isVisible());
}

void TestStatisticsFace::exportsTheRankingAsCsv()
{
    wholeYear();
    find<QRadioButton>("Option1")->setChecked(true);
    click("cmdStat_Art");
    waitForRun();
    const QString path = m_dir->filePath(QStringLiteral("ranking.csv"));
    // Stands in for the save dialog with a fixed path in the temporary directory.
    face()->setCsvFileChooser([&](const QString &) { return path; });
    click("cmdEsportaCsv");
    QVERIFY(m_messages.shown().isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines end with CR LF.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Header, the four ranked rows, and the empty piece after the last line's end.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.first(),
             QStringLiteral("posizione,codice,descrizione,quantità media,quantità,valore"));
    // Numbers with a full stop whatever the locale.
    QCOMPARE(lines.at(3), QStringLiteral("3,A2,Cappotto,1.00,10,200.00"));

    // A file that cannot be written is told, not taken for done.
    face()->setCsvFileChooser(
        [&](const QString &) { return m_dir->filePath(QStringLiteral("missing/ranking.csv")); });
    click("cmdEsportaCsv");
    QCOMPARE(m_messages.shown().size(), 1);
    QVERIFY(m_messages.lastText().startsWith(QStringLiteral("Impossibile scrivere il file")));
}

void TestStatisticsFace::speaksEnglish()
{
    m_messages.setLanguage(QStringLiteral("IN"));
    // English captions are applied to the whole window, and the face is reopened to take them.
    CaptionTable::english().apply(m_window.get());
    m_window->flbStatistiche_Click();
    QCOMPARE(face()->title(), QStringLiteral("Statistics"));
    QCOMPARE(check("Check7")->text(), QStringLiteral("Sent"));
    QCOMPARE(check("Check8")->text(), QStringLiteral("Suspend"));
    QCOMPARE(check("Check1")->text(), QStringLiteral("Price"));
    QCOMPARE(find<QRadioButton>("Option3")->text(), QStringLiteral("All"));
    QCOMPARE(find<QLabel>("lblWait")->text(), QStringLiteral("Waiting...data searching"));
    QCOMPARE(find<QAbstractButton>("cmdStat_Art")->text(), QStringLiteral("&Products"));
    QCOMPARE(find<QAbstractButton>("cmdEsportaCsv")->text(), QStringLiteral("Export CSV"));
    QCOMPARE(find<QAbstractButton>("FlatButton1")->text(), QStringLiteral("Esc"));
    // Before a run the headings are the article ones; the customer run below gives its own.
    QCOMPARE(headings().mid(1, 2), (QStringList{"Product", "Description"}));

    wholeYear();
    click("cmdStat_Cli");
    waitForRun();
    QCOMPARE(headings().mid(1, 2), (QStringList{"Code", "Description"}));
    // The preview, made on first use, speaks the same language.
    click("cmdStat_Stampa");
    // The preview panel is created on first use and takes its captions at that point.
    QCOMPARE(find<PrintPanel>("VSP_Stat")->findChild<QAbstractButton *>("cmdPaginaIntera")->text(),
             QStringLiteral("Whole page"));
    click("FlatButton1");
    // A season that matches no order ends the run with a message and an empty grid.
    setText("Text1", QStringLiteral("9999"));
    click("cmdStat_Cli");
    waitForRun();
    QCOMPARE(m_messages.texts(), QStringList{"No order match the filter criteria!"});
    QCOMPARE(grid()->model()->rowCount(), 0);
}

// Creates the application object needed by widget tests and runs every private slot in turn.
QTEST_MAIN(TestStatisticsFace)
#include "tst_statisticsface.moc"
