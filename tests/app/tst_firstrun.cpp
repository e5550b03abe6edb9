/*
 * Tests a new installation through the real windows that ProgramWindows builds, each test starting
 * from a temporary data folder that init fills with master data. The data-driven test may first
 * write a settings row that holds only a language. It then checks that the install window opens
 * first and speaks that language, picks an agent through the real lookup window, and continues to
 * the main window. It ends by saving the settings, checking the stored language at each step. The
 * other test holds the instance lock with one guard and checks that a second guard's startup shows
 * one message and leaves the settings table untouched.
 */
#include "datafolder.h"
#include "dbconnection.h"
#include "fixedclock.h"
#include "globali.h"
#include "instanceguard.h"
#include "masterfixture.h"
#include "mnemonics.h"
#include "programwindows.h"
#include "recordingmessages.h"
#include "settingsstore.h"
#include "sql.h"
#include "sqltestutil.h"
#include "startup.h"
#include "theme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// A new installation from its first start to its first saved settings, through the real
// windows: the data folder holds only head office's master data, whose agents have an empty
// enterprise code.
class TestFirstRun final : public QObject {
    Q_OBJECT

private slots:
    // Applies the theme once for the whole run, before any window of any test is built.
    void initTestCase() { Theme::apply(*qApp); }
    void init();
    void firstRunListsTheAgentsAndKeepsTheLanguage_data();
    void firstRunListsTheAgentsAndKeepsTheLanguage();
    void secondCopyOpensNoDatabase();

private:
    // Finds a button by object name; a missing one aborts the whole run through qFatal, so callers
    // use the result without a null check.
    QAbstractButton *button(QWidget *window, const char *name) const
    {
        auto *found = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no button %s", name);
        return found;
    }
    QString storedLanguage() const;

    // Rebuilt by init before every test function and data row, so each one starts from its own new
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataFolder> m_folder;
};

void TestFirstRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<DataFolder>(m_dir->path());
    QVERIFY_OK(m_folder->prepare());
    // Only A01 and A02 have an empty enterprise code; the TL row repeats A01, so the lookup must
    // filter on the code to list exactly those two.
    QVERIFY_OK(writeMasterData(
        m_folder->anagraficaPath(),
        {QStringLiteral("INSERT INTO Agenti VALUES ('', 'A01', 'Rossi Mario'), "
                        "('', 'A02', 'Bianchi Luca'), ('TL', 'A01', 'Rossi Mario')"),
         QStringLiteral("INSERT INTO ditte VALUES ('TL', 'Tessiture Lariane')"),
         QStringLiteral("INSERT INTO Stagione VALUES ('TL', 'PE27', 'Primavera Estate 2027')")}));
}

QString TestFirstRun::storedLanguage() const
{
    // The outer check covers a failed read and the inner one a missing row; either gives a marker
    // that never equals IT or IN, so the comparison fails and shows the marker.
    const auto settings = SettingsStore::read(m_folder->ordiniPath(), QString());
    return settings && *settings ? (*settings)->language : QStringLiteral("(no row)");
}

void TestFirstRun::firstRunListsTheAgentsAndKeepsTheLanguage_data()
{
    QTest::addColumn<QString>("storedBefore"); // Lingua of a row without agent; empty: no row
    QTest::addColumn<bool>("pressEnglish");
    QTest::addColumn<QString>("language");

    QTest::newRow("Italian") << "" << false << "IT";
    QTest::newRow("English chosen in the window") << "" << true << "IN";
    // These rows seed a settings row with only Lingua set; the window must take that language up
    // without any click.
    QTest::newRow("unfinished first run in English") << "IN" << false << "IN";
    QTest::newRow("unfinished first run in Italian") << "IT" << false << "IT";
}

void TestFirstRun::firstRunListsTheAgentsAndKeepsTheLanguage()
{
    QFETCH(QString, storedBefore);
    QFETCH(bool, pressEnglish);
    QFETCH(QString, language);
    // An empty value writes no row, so the window starts in Italian.
    if (!storedBefore.isEmpty()) {
        auto db = DbConnection::open(m_folder->ordiniPath());
        QVERIFY_OK(db);
        QVERIFY_OK(Sql::exec(db->database(),
                             QStringLiteral("INSERT INTO settaggi (Lingua) VALUES (:language)"),
                             {{QStringLiteral("language"), storedBefore}}));
    }
    // The language expected at the end decides which captions and messages the main window must
    // show.
    const bool english = language == u"IN";

    Globali state;
    RecordingMessages messages;
    // A fixed clock keeps anything the windows derive from the current date the same on every run.
    const FixedClock clock(QDateTime(QDate(2027, 3, 15), QTime(10, 0)));
    ProgramWindows windows(*m_folder, state, messages, clock);
    InstallWindow &install = windows.install();
    // With no agent yet recorded, the program opens the install window first.
    QCOMPARE(windows.firstWindow(), &install);
    install.show();

    // The window speaks the row's language from the start, and its messages with it.
    QCOMPARE(button(&install, "cmdContinua")->text(),
             storedBefore == u"IN" ? QStringLiteral("Next") : QStringLiteral("Continua"));
    // The message sink follows the stored row's language as well.
    QCOMPARE(messages.english(), storedBefore == u"IN");
    if (pressEnglish)
        QTest::mouseClick(button(&install, "cmdLingua"), Qt::LeftButton);
    // One "Next": the language button keeps its own name.
    QCOMPARE(button(&install, "cmdLingua")->text(), QStringLiteral("English"));

    // The agents with an empty enterprise code are listed; Enter takes the first.
    QStringList listed;
    LookupWindow &lookup = windows.lookup();
    // The zero-delay timer fires once the event loop runs inside cmdAgente_Click, so it reads the
    // grid of the open lookup; rejecting an empty list lets the click return instead of waiting.
    QTimer::singleShot(0, &lookup, [&lookup, &listed] {
        auto *grid = lookup.findChild<QTableView *>(QStringLiteral("flxGridZoom"));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            listed << grid->model()->index(row, 0).data().toString();
        if (listed.isEmpty())
            lookup.reject();
        else
            QTest::keyClick(grid, Qt::Key_Return);
    });
    install.cmdAgente_Click();
    QCOMPARE(listed, (QStringList{QStringLiteral("A01"), QStringLiteral("A02")}));

    messages.clear();
    QTest::mouseClick(button(&install, "cmdContinua"), Qt::LeftButton);
    // On failure, the texts of any unexpected messages become the report.
    QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(u'\n')));
    MainWindow &main = windows.main();
    QVERIFY(main.isVisible());
    // Continuing writes the language into the settings row.
    QCOMPARE(storedLanguage(), language);
    QCOMPARE(Mnemonics::plain(button(&main, "flbNuovo")->text()),
             english ? QStringLiteral("New Order") : QStringLiteral("Nuovo Ordine"));
    // chkLingua_0 is checked for Italian and chkLingua_1 for English, never both.
    QCOMPARE(main.findChild<QCheckBox *>(QStringLiteral("chkLingua_0"))->isChecked(), !english);
    QCOMPARE(main.findChild<QCheckBox *>(QStringLiteral("chkLingua_1"))->isChecked(), english);

    // The first save keeps the language, and says so in it.
    QTest::mouseClick(button(&main, "flbSettaggi"), Qt::LeftButton);
    QTest::mouseClick(button(&main, "cmdModificaSettaggi"), Qt::LeftButton);
    // The enterprise and season come from the master data written by init, set straight into the
    // state before the save.
    state.enterprise = QStringLiteral("TL");
    state.season = QStringLiteral("PE27");
    QTest::mouseClick(button(&main, "cmdSalvaSettaggi"), Qt::LeftButton);
    // The restart notice is the last message and uses the chosen language.
    QCOMPARE(messages.lastText(), english
                                      ? QStringLiteral("Please restart Lorvane to activate the "
                                                       "updates .")
                                      : QStringLiteral("Riavviare Lorvane per rendere effettive "
                                                       "le modifiche."));
    QCOMPARE(storedLanguage(), language);
}

void TestFirstRun::secondCopyOpensNoDatabase()
{
    // An order file from before the language setting: reading the settings adds the column.
    {
        // The inner scope closes this connection before the guards and the startup check below.
        auto db = DbConnection::open(m_folder->ordiniPath());
        QVERIFY_OK(db);
        QVERIFY_OK(
            Sql::exec(db->database(), QStringLiteral("ALTER TABLE settaggi DROP COLUMN Lingua")));
    }
    // The first guard takes the lock for the same folder the second one will try.
    InstanceGuard first(m_dir->path());
    QCOMPARE(first.tryAcquire(), InstanceGuard::Outcome::acquired);

    RecordingMessages messages;
    InstanceGuard second(m_dir->path());
    // The second guard cannot take the lock, so startup returns an engaged 0 after showing one
    // message.
    QCOMPARE(Startup::takeDataFolder(second, *m_folder, messages), std::optional<int>(0));
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral(
                 "Un'altra copia dell'applicazione e' atttualmente in esecuzione.")});
    auto db = DbConnection::open(m_folder->ordiniPath());
    QVERIFY_OK(db);
    // Lingua is still missing, so the second copy never read the settings, since reading them
    // would add the column.
    QVERIFY(!db->database().record(QStringLiteral("settaggi")).contains(QStringLiteral("Lingua")));
}

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
