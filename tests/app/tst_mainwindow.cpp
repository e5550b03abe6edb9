/*
 * Drives the main window through simulated clicks, with a RecordingMessages object that records
 * every message and hands out queued answers, a ScriptedLookup and a FixedClock passed in as its
 * dialogs, lookups and time. Each test gets a fresh temporary data folder and a shown, exposed
 * main window from init, and cleanup destroys that window after an optional screenshot. Tests that
 * depend on whether the program quits run the real event loop through exitCodeAround and compare
 * its exit code. Other tests first write master data, settings or orders into the folder and then
 * reload or navigate, so the window reads them back from disk.
 */
#include "archivewindow.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "fixedclock.h"
#include "globali.h"
#include "instanceguard.h"
#include "languageswitch.h"
#include "mainwindow.h"
#include "masterfixture.h"
#include "messageboxes.h"
#include "mnemonics.h"
#include "orderstatechanges.h"
#include "orderstore.h"
#include "recordingmessages.h"
#include "scriptedlookup.h"
#include "settingsstore.h"
#include "sql.h"
#include "sqltestutil.h"
#include "startup.h"
#include "theme.h"
#include "transferwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Any value other than 0 works here: it lets a test tell the timer's own exit apart from a quit
// caused by the action.
constexpr int stillRunning = 7;

// Runs the program's event loop around action, as main does: stillRunning when the program
// was still running a moment after action, 0 when something made it quit.
int exitCodeAround(const std::function<void()> &action)
{
    // Single shot, and started only after action has returned, so the 100 ms grace period is
    // counted from the end of action; a quit with code 0 during that time ends exec first.
    QTimer alive;
    alive.setSingleShot(true);
    QObject::connect(&alive, &QTimer::timeout, [] { QCoreApplication::exit(stillRunning); });
    // The zero-delay shot postpones action until exec below has started the loop, so action and
    // anything it triggers run inside a live event loop, as they do in the program.
    QTimer::singleShot(0, &alive, [&] {
        action();
        alive.start(100);
    });
    // Returns the code of whichever exit reached the loop first: 0 from the program quitting, or
    // stillRunning from the timer.
    return QApplication::exec();
}

} // namespace

// Drives the main window as a user would: the navigation buttons, the title bar, quitting,
// the compaction button, and the refusal of a second copy.
class TestMainWindow final : public QObject {
    Q_OBJECT

private slots:
    // Applied once to the whole application before any test, so every window built in init uses
    // the same theme.
    void initTestCase() { Theme::apply(*qApp); }
    void init();
    void cleanup();
    void startsOnTheNavigationPanel();
    void everyButtonLeadsSomewhere_data();
    void everyButtonLeadsSomewhere();
    void minimiseShowsTheNameThenRestoresNoTitle();
    void onlyTheLeftButtonDrags();
    void compactionTellsStartAndEnd();
    void englishSwitchesTaggedCaptions();
    void secondCopyIsRefused_data();
    void secondCopyIsRefused();
    void unusableLockFolderIsNotTakenForASecondCopy();
    void closingAsksLikeEsciWithAnOrderOpen_data();
    void closingAsksLikeEsciWithAnOrderOpen();
    void archiveClosedByTheFrameBringsTheMainWindowBack();
    void realMessageBoxesKeepTheProgramAlive();
    void archiveTakesTurnsWithTheMainWindow();
    void detailsShowTheOrderInTheMainWindow();
    void detailsOfAVanishedOrderKeepTheArchiveOpen();
    void windowsStayOnTheScreen();
    void titleBarDoubleClickMaximisesAndRestores();
    void loadWithoutSettingsAsksForTheFirstRun();
    void loadShowsAgentAndSeasonAndSwitchesLanguage();
    void restoreBringsBackTheBackedUpSettings();
    void proposedFirstNumberShowsInTheSettings();

private:
    // Looks a button up by object name in the main window and aborts the whole run with qFatal
    // when it is missing, so a renamed button stops the run instead of leading to a null
    // dereference.
    QAbstractButton *button(const QString &name) const;
    // A stored order of customer C0001 to be sent.
    void storeOrder(const QString &number);

    // Replaced in each init, so every test starts on an empty folder; m_folder wraps that folder's
    // path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataFolder> m_folder;
    // Shared by reference with the window and not reset by init, so it lives for the whole run.
    Globali m_state;
    RecordingMessages m_messages;
    ScriptedLookup m_lookup;
    // A fixed time makes anything the window derives from the clock the same on every run.
    FixedClock m_clock{QDateTime(QDate(2027, 3, 15), QTime(10, 0))};
    // Declared last so it is destroyed first, before the folder, state, messages, lookup and clock
    // it was built on.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::init()
{
    // Assigning the new directory destroys the previous QTemporaryDir, which removes the last
    // test's files.
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<DataFolder>(m_dir->path());
    // A failure here fails init, and QtTest then skips the test function.
    QVERIFY_OK(m_folder->prepare());
    // Resetting in place keeps the object's address, and it clears recorded texts and any unused
    // queued answers from the last test.
    m_messages = RecordingMessages();
    m_window = std::make_unique<MainWindow>(*m_folder, m_state, m_messages, m_lookup, m_clock);
    m_window->show();
    // Clicks and visibility checks need the window actually mapped; waiting for exposure gives
    // them that.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    // When the variable names a folder, the window is saved there as "<test function>.png"; grab
    // must run before the reset below.
    if (const QString folder = qEnvironmentVariable("LORVANE_SCREENSHOTS"); !folder.isEmpty())
        m_window->grab().save(folder + u'/' + QString::fromLatin1(QTest::currentTestFunction()) +
                              u".png");
    // The window goes before the next init replaces the folder it works in.
    m_window.reset();
}

QAbstractButton *TestMainWindow::button(const QString &name) const
{
    auto *found = m_window->findChild<QAbstractButton *>(name);
    if (!found)
        qFatal("no button %s", qPrintable(name));
    return found;
}

void TestMainWindow::storeOrder(const QString &number)
{
    // Only the fields set below are filled; the number is passed short and comes back zero-padded,
    // so "7" is later addressed as "000007" and "42" shows as "000042".
    OrderHeader header;
    header.enterprise = QStringLiteral("TL");
    header.customer = QStringLiteral("C0001");
    header.season = QStringLiteral("PE27");
    header.number = number;
    header.orderDate = QDate(2027, 3, 1);
    header.deliveryDate = QDate(2027, 4, 30);
    header.customerName = QStringLiteral("Boutique Alba");
    const auto saved =
        OrderStore(m_folder->ordiniPath()).save(header, QString(), SaveMode::NewOrder);
    // The error text is built only when the save failed; a failure marks the test failed and
    // returns from storeOrder only, not from the calling test.
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.error().message));
}

void TestMainWindow::startsOnTheNavigationPanel()
{
    // visiblePanel reports the object name of the panel currently shown; the window opens
    // frameless and with an empty title.
    QCOMPARE(m_window->visiblePanel(), QStringLiteral("frmMostraMenu"));
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(m_window->windowTitle(), QString());
    const QStringList texts = {QStringLiteral("Nuovo Ordine"), QStringLiteral("Mostra Ordine"),
                               QStringLiteral("Statistiche"),  QStringLiteral("Consulta"),
                               QStringLiteral("Aggiorna"),     QStringLiteral("Backup"),
                               QStringLiteral("Settaggi"),     QStringLiteral("Esci")};
    const QStringList names = {QStringLiteral("flbNuovo"),       QStringLiteral("flbMostra"),
                               QStringLiteral("flbStatistiche"), QStringLiteral("flbConsulta"),
                               QStringLiteral("flbAggiorna"),    QStringLiteral("flbBackup"),
                               QStringLiteral("flbSettaggi"),    QStringLiteral("flbEsci")};
    // names and texts are paired by index; Mnemonics::plain drops the shortcut markers, so "&New
    // Order" style captions compare as plain words.
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(Mnemonics::plain(button(names[i])->text()), texts[i]);
        QVERIFY(button(names[i])->isVisible());
    }
}

void TestMainWindow::everyButtonLeadsSomewhere_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("window");
    // Each row gives the button, the panel expected afterwards, and the separate top-level window
    // expected to replace the main window, or an empty string when there is none.
    QTest::newRow("new order") << "flbNuovo"
                               << "frmOrdineTestata" << QString();
    // The archive hides the main window without changing its panel, so the panel stays
    // frmMostraMenu; the transfer and backup rows below behave the same way and share the window
    // frmAggiorna.
    QTest::newRow("statistics") << "flbStatistiche"
                                << "frmMostraMenu"
                                << "frmVisualizzaOrd";
    QTest::newRow("consult") << "flbConsulta"
                             << "frmConsulta" << QString();
    QTest::newRow("transfer") << "flbAggiorna"
                              << "frmMostraMenu"
                              << "frmAggiorna";
    QTest::newRow("backup") << "flbBackup"
                            << "frmMostraMenu"
                            << "frmAggiorna";
    QTest::newRow("settings") << "flbSettaggi"
                              << "frmSettaggi" << QString();
}

void TestMainWindow::everyButtonLeadsSomewhere()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, panel);
    QFETCH(QString, window);
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    QCOMPARE(m_window->visiblePanel(), panel);
    // The transfer window and the archive take the main window's place.
    if (!window.isEmpty()) {
        // The cast gives both branches of the conditional one type, since the archive and the
        // transfer window are different classes.
        QWidget *shown = window == u"frmVisualizzaOrd" ? static_cast<QWidget *>(m_window->archive())
                                                       : m_window->transfer();
        QCOMPARE(shown->objectName(), window);
        QVERIFY(shown->isVisible());
        QVERIFY(!m_window->isVisible());
        return;
    }
    QVERIFY(m_window->panel(panel)->isVisible());
    // The menu panel must be hidden unless it is itself the expected panel.
    QVERIFY(!m_window->panel(QStringLiteral("frmMostraMenu"))->isVisible() ||
            panel == u"frmMostraMenu");
    QVERIFY(m_messages.shown().isEmpty());
}

void TestMainWindow::minimiseShowsTheNameThenRestoresNoTitle()
{
    // After the click the title holds the program name; once the window is shown normally again it
    // must go back to empty, and QTRY polls because that change follows the window state change.
    QTest::mouseClick(button(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lorvane"));
    m_window->showNormal();
    QTRY_COMPARE(m_window->windowTitle(), QString());
}

void TestMainWindow::onlyTheLeftButtonDrags()
{
    auto *handle = m_window->findChild<QLabel *>(QStringLiteral("Label2"));
    QVERIFY(handle);
    const QPoint start = m_window->pos();

    // The right button is pressed, moved and released with its button state set on the move event;
    // the position must not change.
    QTest::mousePress(handle, Qt::RightButton, {}, QPoint(20, 10));
    QMouseEvent rightMove(QEvent::MouseMove, QPointF(80, 50), handle->mapToGlobal(QPointF(80, 50)),
                          Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(handle, &rightMove);
    QTest::mouseRelease(handle, Qt::RightButton, {}, QPoint(80, 50));
    QCOMPARE(m_window->pos(), start);

    // A left press at (20, 10) then a move to (80, 50) drags by (60, 40), so the window moves by
    // exactly that offset.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 10));
    QMouseEvent leftMove(QEvent::MouseMove, QPointF(80, 50), handle->mapToGlobal(QPointF(80, 50)),
                         Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &leftMove);
    QCOMPARE(m_window->pos(), start + QPoint(60, 40));
}

void TestMainWindow::compactionTellsStartAndEnd()
{
    {
        // The braces end this connection before the panel's button is clicked; the single inserted
        // row is counted again at the end to show that two compactions kept it.
        auto db = DbConnection::open(m_folder->ordiniPath());
        QVERIFY_OK(db);
        QVERIFY_OK(
            Sql::exec(db->database(),
                      QStringLiteral("INSERT INTO ORDNETT (NETT_RIFORDINE) VALUES ('000001')")));
    }
    QTest::mouseClick(button(QStringLiteral("flbSettaggi")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(m_messages.texts(), (QStringList{QStringLiteral("Premere OK per avvio operazioni"),
                                              QStringLiteral("Operazione terminata!")}));
    m_messages.clear();
    // Switching the recorder's language between the two runs shows that the start and end texts
    // follow the language in force when the button is pressed.
    m_messages.setLanguage(QStringLiteral("IN"));
    QTest::mouseClick(button(QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(m_messages.texts(), (QStringList{QStringLiteral("Press OK to start"),
                                              QStringLiteral("Operation completed!")}));
    auto db = DbConnection::open(m_folder->ordiniPath());
    QVERIFY_OK(db);
    auto count = Sql::scalar(db->database(), QStringLiteral("SELECT count(*) FROM ORDNETT"));
    QVERIFY_OK(count);
    QCOMPARE(count->toInt(), 1);
}

void TestMainWindow::englishSwitchesTaggedCaptions()
{
    // Only windows registered with the switch have their tagged captions rewritten when a language
    // is applied through it.
    LanguageSwitch languages;
    m_window->registerWindows(languages);
    languages.ImpostaLingua(QStringLiteral("tutti"));
    QCOMPARE(button(QStringLiteral("flbNuovo"))->text(), QStringLiteral("&New Order"));
    QCOMPARE(button(QStringLiteral("flbEsci"))->text(), QStringLiteral("&Esc"));
    QCOMPARE(button(QStringLiteral("Command2"))->text(), QStringLiteral("Compact &Database"));
    // The drag handle carries no tag and keeps its text.
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("Lorvane"));
}

void TestMainWindow::secondCopyIsRefused_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("Italian") << "IT"
                             << "Un'altra copia dell'applicazione e' atttualmente in esecuzione."
                             << "Attenzione.";
    QTest::newRow("English") << "IN"
                             << "Another copy of the application is already running."
                             << "Attention.";
}

void TestMainWindow::secondCopyIsRefused()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, title);
    m_messages.setLanguage(language);
    // The first guard takes the folder without any message; it stays alive in this scope so the
    // second guard, on the same path, finds the folder taken.
    InstanceGuard first(m_dir->path());
    QVERIFY(Startup::ensureSingleInstance(first, m_messages));
    QVERIFY(m_messages.shown().isEmpty());

    InstanceGuard second(m_dir->path());
    QVERIFY(!Startup::ensureSingleInstance(second, m_messages));
    // Exactly one message, in the language set on the recorder for this row.
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().first().text, text);
    QCOMPARE(m_messages.shown().first().title, title);
}

void TestMainWindow::closingAsksLikeEsciWithAnOrderOpen_data()
{
    QTest::addColumn<bool>("orderOpen");
    QTest::addColumn<Messages::Answer>("answer");
    QTest::addColumn<int>("exitCode");
    // Without an open order nothing is asked and the loop ends with 0; with an order opened by
    // flbNuovo the answer decides: No keeps the program running on the order panel, Yes ends it.
    QTest::newRow("no order: the program ends") << false << Messages::Answer::Yes << 0;
    QTest::newRow("order kept open") << true << Messages::Answer::No << stillRunning;
    QTest::newRow("order left: the program ends") << true << Messages::Answer::Yes << 0;
}

void TestMainWindow::closingAsksLikeEsciWithAnOrderOpen()
{
    QFETCH(bool, orderOpen);
    QFETCH(Messages::Answer, answer);
    QFETCH(int, exitCode);
    if (orderOpen)
        QTest::mouseClick(button(QStringLiteral("flbNuovo")), Qt::LeftButton);
    m_messages.clear();
    // Queued for the next question; in the row without an order it is never consumed.
    m_messages.answerNext(answer);

    // What the window manager's close button and Alt+F4 do.
    QCOMPARE(exitCodeAround([this] { m_window->close(); }), exitCode);
    const QStringList asked =
        orderOpen ? QStringList{QStringLiteral("Le modifiche non saranno registrate! Uscire?")}
                  : QStringList{};
    QCOMPARE(m_messages.texts(), asked);
    // The window must be visible exactly when the loop was still running.
    QCOMPARE(m_window->isVisible(), exitCode == stillRunning);
    if (exitCode == stillRunning)
        QCOMPARE(m_window->visiblePanel(), QStringLiteral("frmOrdineTestata"));
}

void TestMainWindow::archiveClosedByTheFrameBringsTheMainWindowBack()
{
    // With the main window hidden the archive is the only visible window, so this checks that
    // closing it from the frame neither ends the loop nor leaves the program with no window.
    QTest::mouseClick(button(QStringLiteral("flbMostra")), Qt::LeftButton);
    QWidget *archive = m_window->archive();
    QCOMPARE(exitCodeAround([archive] { archive->close(); }), stillRunning);
    QVERIFY(!archive->isVisible());
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::realMessageBoxesKeepTheProgramAlive()
{
    // A sent order: deleting it is asked, then refused, while the main window is hidden.
    storeOrder(QStringLiteral("7"));
    // The order is moved from ToSend to Sent, which makes the deletion below refused after the
    // confirmation.
    QVERIFY(OrderStateChanges(m_folder->ordiniPath())
                .setState(QStringLiteral("000007"), OrderState::ToSend, OrderState::Sent));

    // Real message boxes replace the recorder; the window is rebuilt on them, and assigning the
    // new one destroys the window from init.
    MessageBoxes boxes;
    m_window = std::make_unique<MainWindow>(*m_folder, m_state, boxes, m_lookup, m_clock);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::mouseClick(button(QStringLiteral("flbMostra")), Qt::LeftButton);
    ArchiveWindow *archive = m_window->archive();
    QVERIFY(!m_window->isVisible());

    // Answers each box as the user would, noting what it showed and whom it belonged to.
    struct Seen {
        QString text;
        QWidget *parent;
        QString defaultButton;
    };
    QList<Seen> seen;
    QTimer user;
    // Every 20 ms the visible message boxes among the top-level widgets are recorded and answered
    // with Yes, or with Ok when there is no Yes; the timer keeps firing inside each modal box's
    // own event loop.
    QObject::connect(&user, &QTimer::timeout, [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            seen.append({box->text(), box->parentWidget(),
                         box->defaultButton() ? box->defaultButton()->text() : QString()});
            QAbstractButton *answer = box->button(QMessageBox::Yes);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
        }
    });
    user.start(20);

    // The deletion asks first, with No as the default button, then refuses because the order was
    // sent: two boxes, both parented to the archive, which stays shown while the program keeps
    // running.
    QCOMPARE(exitCodeAround([archive] { archive->cmdCancella_Click(); }), stillRunning);
    // Stopped before the checks so no late tick clicks anything further.
    user.stop();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0).text, QStringLiteral("Procedere con la cancellazione dell'ordine N° "
                                             "000007 !!"));
    QCOMPARE(seen.at(0).defaultButton, QStringLiteral("No"));
    QCOMPARE(seen.at(1).text, QStringLiteral("Operazione non consentita su un Ordine già inviato"));
    for (const Seen &box : std::as_const(seen))
        QCOMPARE(box.parent, archive);
    QVERIFY(archive->isVisible());
}

void TestMainWindow::unusableLockFolderIsNotTakenForASecondCopy()
{
    // A data folder path that runs through a plain file: the lock can never be made there.
    QFile blocker(m_dir->filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InstanceGuard guard(blocker.fileName() + QStringLiteral("/data"));
    QVERIFY(!Startup::ensureSingleInstance(guard, m_messages));
    QCOMPARE(m_messages.shown().size(), 1);
    // The single message names the lock file and must not be the second-copy text, so a lock that
    // cannot be made is not reported as another running copy.
    QVERIFY2(m_messages.shown().first().text.contains(u"lorvane.lock"),
             qPrintable(m_messages.shown().first().text));
    QVERIFY(!m_messages.shown().first().text.contains(u"Un'altra copia"));
}

void TestMainWindow::loadWithoutSettingsAsksForTheFirstRun()
{
    LanguageSwitch languages;
    // With no settings row in the folder the load returns false and marks the first run.
    QVERIFY(!m_window->Form_Load(languages));
    QVERIFY(m_state.firstRun);
}

void TestMainWindow::loadShowsAgentAndSeasonAndSwitchesLanguage()
{
    // One enterprise, agent and season, matching the settings row saved below with language IN.
    QVERIFY_OK(writeMasterData(
        m_folder->anagraficaPath(),
        {QStringLiteral("INSERT INTO ditte VALUES ('TL', 'Tessiture Lariane')"),
         QStringLiteral("INSERT INTO Agenti VALUES ('TL', 'A01', 'Rossi Mario')"),
         QStringLiteral("INSERT INTO Stagione VALUES ('TL', 'PE27', 'Primavera Estate 2027')")}));
    Settings settings;
    settings.enterprise = QStringLiteral("TL");
    settings.agent = QStringLiteral("A01");
    settings.season = QStringLiteral("PE27");
    settings.language = QStringLiteral("IN");
    QVERIFY_OK(SettingsStore::save(m_folder->ordiniPath(), settings));

    LanguageSwitch languages;
    m_window->registerWindows(languages);
    // Because the window was registered, the load switches its captions to English as well as
    // filling the agent and season labels; the agent label carries a trailing "   -  ".
    QVERIFY(m_window->Form_Load(languages));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblDescAgente"))->text(),
             QStringLiteral("Rossi Mario   -  "));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblStagione"))->text(),
             QStringLiteral("Primavera Estate 2027"));
    QCOMPARE(button(QStringLiteral("flbNuovo"))->text(), QStringLiteral("&New Order"));
    // The date boxes hint at the date in the language's own order of letters.
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("txtDataConsegna"))->placeholderText(),
             QStringLiteral("dd/mm/yyyy"));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestMainWindow::restoreBringsBackTheBackedUpSettings()
{
    // Two seasons, so the label can show which one is in force before and after the restore.
    QVERIFY_OK(writeMasterData(
        m_folder->anagraficaPath(),
        {QStringLiteral("INSERT INTO ditte VALUES ('TL', 'Tessiture Lariane')"),
         QStringLiteral("INSERT INTO Agenti VALUES ('TL', 'A01', 'Rossi Mario')"),
         QStringLiteral("INSERT INTO Stagione VALUES ('TL', 'PE27', 'Primavera Estate 2027')"),
         QStringLiteral("INSERT INTO Stagione VALUES ('TL', 'AI27', 'Autunno Inverno 2027')")}));
    // Temporary folder used as the backup destination; it is removed when the test ends.
    QTemporaryDir stick;
    Settings settings;
    settings.enterprise = QStringLiteral("TL");
    settings.agent = QStringLiteral("A01");
    settings.season = QStringLiteral("PE27");
    settings.backupFolder = stick.path();
    QVERIFY_OK(SettingsStore::save(m_folder->ordiniPath(), settings));
    // The transfer window is a child of the main window; its backup mode is chosen, then
    // cmdEsporta writes the backup into the temporary folder.
    auto *transfer = m_window->findChild<TransferWindow *>();
    transfer->flbBackup_Click();
    QTest::mouseClick(transfer->findChild<QAbstractButton *>(QStringLiteral("cmdEsporta")),
                      Qt::LeftButton);

    // The season changes after the backup; the restore brings back the backed-up one.
    settings.season = QStringLiteral("AI27");
    QVERIFY_OK(SettingsStore::save(m_folder->ordiniPath(), settings));
    LanguageSwitch languages;
    // Reloading picks up the changed season, so the label shows the second season before the
    // restore.
    QVERIFY(m_window->Form_Load(languages));
    const auto season = [this] {
        return m_window->findChild<QLabel *>(QStringLiteral("lblStagione"))->text();
    };
    QCOMPARE(season(), QStringLiteral("Autunno Inverno 2027"));
    // cmdImporta brings the backed-up settings into m_state and the label back to the first
    // season.
    QTest::mouseClick(transfer->findChild<QAbstractButton *>(QStringLiteral("cmdImporta")),
                      Qt::LeftButton);
    QCOMPARE(m_state.season, QStringLiteral("PE27"));
    QCOMPARE(season(), QStringLiteral("Primavera Estate 2027"));
}

void TestMainWindow::archiveTakesTurnsWithTheMainWindow()
{
    // With no stored orders the archive still opens, hides the main window and records one
    // message.
    QTest::mouseClick(button(QStringLiteral("flbMostra")), Qt::LeftButton);
    QWidget *archive = m_window->archive();
    QVERIFY(archive->isVisible());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("Nessun ordine trovato")});

    // cmdEsci hides the archive and brings the main window back.
    QTest::mouseClick(archive->findChild<QAbstractButton *>(QStringLiteral("cmdEsci")),
                      Qt::LeftButton);
    QVERIFY(!archive->isVisible());
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::detailsShowTheOrderInTheMainWindow()
{
    // Writes master data with no rows at all.
    QVERIFY_OK(writeMasterData(m_folder->anagraficaPath(), {}));
    storeOrder(QStringLiteral("42"));

    QTest::mouseClick(button(QStringLiteral("flbMostra")), Qt::LeftButton);
    // With one stored order, the details command hides the archive and opens that order in the
    // header panel of the main window, marking it as opened from the archive.
    m_window->archive()->cmdDettagli_Click();
    QVERIFY(!m_window->archive()->isVisible());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->visiblePanel(), QStringLiteral("frmOrdineTestata"));
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("txtNordine"))->text(),
             QStringLiteral("000042"));
    QVERIFY(m_state.openedFromArchive);
}

// Whatever the screen, the windows that take turns stay on it: the top left corner (the title
// bar, the way to move the window) inside the free area, and the rest too where the window
// can shrink to it.
void TestMainWindow::windowsStayOnTheScreen()
{
    QVERIFY_OK(writeMasterData(m_folder->anagraficaPath(), {}));
    storeOrder(QStringLiteral("42"));
    const QRect area = m_window->screen()->availableGeometry();
    // The top-left corner must lie in the available area; the right and bottom edges may overflow
    // only when the window is already at its minimum width or height.
    const auto onScreen = [&area](const QWidget *window) {
        const QRect frame = window->frameGeometry();
        return area.contains(frame.topLeft()) &&
               (frame.right() <= area.right() || window->width() == window->minimumWidth()) &&
               (frame.bottom() <= area.bottom() || window->height() == window->minimumHeight());
    };
    // Dragged half off the screen.
    m_window->move(area.bottomRight() - QPoint(200, 150));

    // The archive opens from a main window that is mostly off the screen and must still be placed
    // on it; the details command then brings the main window back, which must be on it too.
    QTest::mouseClick(button(QStringLiteral("flbMostra")), Qt::LeftButton);
    QVERIFY2(onScreen(m_window->archive()),
             qPrintable(QDebug::toString(m_window->archive()->frameGeometry())));
    m_window->archive()->cmdDettagli_Click();
    QVERIFY(m_window->isVisible());
    QVERIFY2(onScreen(m_window.get()), qPrintable(QDebug::toString(m_window->frameGeometry())));
}

// The frameless window behaves as a framed one: a double click on its title bar maximises it
// and a second one gives it back its size and place.
void TestMainWindow::titleBarDoubleClickMaximisesAndRestores()
{
    auto *title = m_window->findChild<QLabel *>(QStringLiteral("Label2"));
    const QRect before = m_window->geometry();
    QTest::mouseDClick(title, Qt::LeftButton);
    // QTRY polls because the window manager applies the maximised state and the restored geometry
    // asynchronously.
    QTRY_VERIFY(m_window->isMaximized());
    QTest::mouseDClick(title, Qt::LeftButton);
    QTRY_VERIFY(!m_window->isMaximized());
    QTRY_COMPARE(m_window->geometry(), before);
}

void TestMainWindow::detailsOfAVanishedOrderKeepTheArchiveOpen()
{
    // The order is stored before the archive opens, so the archive lists it; it is then deleted
    // directly in the database.
    storeOrder(QStringLiteral("42"));
    QTest::mouseClick(button(QStringLiteral("flbMostra")), Qt::LeftButton);
    // Deleted behind the archive's back, by another window or a transfer.
    QVERIFY_OK(OrderStateChanges(m_folder->ordiniPath())
                   .deleteOrder(QStringLiteral("000042"), OrderState::ToSend));
    ArchiveWindow *archive = m_window->archive();
    // Details on an order that no longer exists leaves the archive shown and the main window
    // hidden; QTRY polls for the archive's visibility.
    archive->cmdDettagli_Click();
    QTRY_VERIFY(archive->isVisible());
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::proposedFirstNumberShowsInTheSettings()
{
    // The settings row has no first order number, so the new order proposes 000001.
    Settings settings;
    settings.enterprise = QStringLiteral("TL");
    settings.agent = QStringLiteral("A01");
    settings.season = QStringLiteral("PE27");
    QVERIFY_OK(SettingsStore::save(m_folder->ordiniPath(), settings));
    LanguageSwitch languages;
    QVERIFY(m_window->Form_Load(languages));
    m_messages.clear();

    QTest::mouseClick(button(QStringLiteral("flbNuovo")), Qt::LeftButton);
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("txtNordine"))->text(),
             QStringLiteral("000001"));
    // Yes answers the question asked when leaving the order, so cmdEsci returns to the navigation
    // panel.
    m_messages.answerNext(Messages::Answer::Yes);
    QTest::mouseClick(button(QStringLiteral("cmdEsci")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("flbSettaggi")), Qt::LeftButton);
    // The settings panel shows the proposed first number unpadded: "1", not "000001".
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("txtPrimoNumero"))->text(),
             QStringLiteral("1"));
}

// Creates the QApplication and runs the private slots in declaration order, each test function
// between init and cleanup; the moc include is needed because the Q_OBJECT class is declared in
// this file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
