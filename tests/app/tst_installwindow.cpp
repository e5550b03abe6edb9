/*
 * Tests the first-run window on its own. A scripted lookup stands in for the real one, and a
 * LanguageSwitch knows the window as frmInstall. init writes three agents: A01 and A02 with an
 * empty enterprise code, and a01 under TL. chooseAgent scripts the next lookup answer and clicks
 * cmdAgente. agentRows counts what is left in Agenti, so each test can see which agents were
 * removed on continuing. The tests cover continuing with no agent, with a known agent and with an
 * unknown one, the English switch, a missing master data file, and closing the window.
 */
#include "captiontable.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "flatbutton.h"
#include "globali.h"
#include "installwindow.h"
#include "languageswitch.h"
#include "masterfixture.h"
#include "recordingmessages.h"
#include "scriptedlookup.h"
#include "settingsstore.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The first-run window: the agent is chosen, the other agents leave the master data, and the
// settings row records him.
class TestInstallWindow final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void continueWithoutAgentChangesNothing();
    void chosenAgentIsKeptAndRecorded();
    void agentMissingFromMasterDataIsRefused();
    void englishButtonSwitchesThisWindow();
    void missingMasterDataIsExplained_data();
    void missingMasterDataIsExplained();
    void closingTheWindowEndsTheProgram();

private:
    void chooseAgent(const QString &code, const QString &name);
    // Clicks the FlatButton with that object name under the window.
    void click(const char *name)
    {
        QTest::mouseClick(m_window->findChild<FlatButton *>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
    int agentRows() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataFolder> m_folder;
    Globali m_state;
    RecordingMessages m_messages;
    ScriptedLookup m_lookup;
    std::unique_ptr<LanguageSwitch> m_languages;
    std::unique_ptr<InstallWindow> m_window;
};

void TestInstallWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<DataFolder>(m_dir->path());
    QVERIFY_OK(m_folder->prepare());
    QVERIFY_OK(writeMasterData(m_folder->anagraficaPath(),
                               {QStringLiteral("INSERT INTO Agenti VALUES ('', 'A01', 'Rossi'), "
                                               "('', 'A02', 'Bianchi'), ('TL', 'a01', 'Rossi')")}));
    // These are plain members, so each test resets them by assignment; the window built next is
    // given these same objects.
    m_state = Globali();
    m_messages = RecordingMessages();
    m_lookup = ScriptedLookup();
    m_languages = std::make_unique<LanguageSwitch>();
    m_window =
        std::make_unique<InstallWindow>(*m_folder, m_state, m_messages, m_lookup, *m_languages);
    // The switch reaches the window through this function under the name frmInstall, so it always
    // gets the window built by the current test.
    m_languages->registerWindow(QStringLiteral("frmInstall"), [this] { return m_window.get(); });
    m_window->show();
}

void TestInstallWindow::chooseAgent(const QString &code, const QString &name)
{
    // The answer sets the agent in the state the way the real lookup would, and returns an Agente
    // choice with the given code and name.
    m_lookup.answerNext([this, code, name](const LookupRequest &) {
        m_state.agent = code;
        return std::optional<LookupChoice>(LookupChoice{LookupKind::Agente, code, name, {}});
    });
    click("cmdAgente");
}

int TestInstallWindow::agentRows() const
{
    // Gives -1 when the master file cannot be opened, and 0 when the count query fails.
    auto db = DbConnection::open(m_folder->anagraficaPath());
    return db ? Sql::scalar(db->database(), QStringLiteral("SELECT count(*) FROM Agenti"))
                    .value_or(QVariant())
                    .toInt()
              : -1;
}

void TestInstallWindow::continueWithoutAgentChangesNothing()
{
    QSignalSpy installed(m_window.get(), &InstallWindow::installed);
    click("cmdContinua");
    QCOMPARE(m_messages.texts(),
             QStringList{QStringLiteral("Selezionare un agente prima di procedere")});
    QCOMPARE(installed.count(), 0);
    // All three agents are still there: nothing is removed until a continue succeeds.
    QCOMPARE(agentRows(), 3);
    // The read itself succeeds but finds no settings row.
    QVERIFY(!(*SettingsStore::read(m_folder->ordiniPath(), QString())).has_value());
}

void TestInstallWindow::chosenAgentIsKeptAndRecorded()
{
    chooseAgent(QStringLiteral("A01"), QStringLiteral("Rossi"));
    // The heading passed to the lookup keeps its two leading spaces.
    QCOMPARE(m_lookup.requests().last().heading, QStringLiteral("  Agente"));
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("txtAgente"))->text(),
             QStringLiteral("Rossi"));
    // Enter goes on: the focus waits on Continua.
    QCOMPARE(m_window->focusWidget(),
             m_window->findChild<FlatButton *>(QStringLiteral("cmdContinua")));
    QSignalSpy installed(m_window.get(), &InstallWindow::installed);
    click("cmdContinua");
    QCOMPARE(installed.count(), 1);
    QVERIFY(m_messages.shown().isEmpty());
    // A02 is gone; a01 under TL stays alongside A01, so matching ignores letter case.
    QCOMPARE(agentRows(), 2); // A01 of both enterprises, whatever the letter case
    const auto settings = SettingsStore::read(m_folder->ordiniPath(), QString());
    QVERIFY_OK(settings);
    QCOMPARE((*settings)->agent, QStringLiteral("A01"));
    // The enterprise stays empty in the row written at install.
    QCOMPARE((*settings)->enterprise, QString());
    // Without a switch the language recorded is IT.
    QCOMPARE((*settings)->language, QStringLiteral("IT"));
}

void TestInstallWindow::agentMissingFromMasterDataIsRefused()
{
    chooseAgent(QStringLiteral("Z99"), QStringLiteral("Nessuno"));
    click("cmdContinua");
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral(
                                     "Errore nella ricerca dei dati agente (Fase di install)!")});
    // An agent absent from Agenti removes no rows and writes no settings.
    QCOMPARE(agentRows(), 3);
    QVERIFY(!(*SettingsStore::read(m_folder->ordiniPath(), QString())).has_value());
}

void TestInstallWindow::englishButtonSwitchesThisWindow()
{
    auto *language = m_window->findChild<FlatButton *>(QStringLiteral("cmdLingua"));
    QVERIFY(language->isEnabled());
    click("cmdLingua");
    // The switch stores IN in the shared state as the English code.
    QCOMPARE(m_state.language, QStringLiteral("IN"));
    // Every tagged control shows its English caption; the language button keeps its name, so
    // there is one "Next", and is greyed (the switch is one-way).
    const QList<QWidget *> controls = m_window->findChildren<QWidget *>();
    int tagged = 0;
    for (QWidget *control : controls) {
        // A tag is a number into the caption table, kept in the tagProperty property; untagged
        // controls are skipped.
        const QString tag = control->property(tagProperty).toString();
        if (tag.isEmpty())
            continue;
        ++tagged;
        const QString expected = CaptionTable::english().text(tag.toInt());
        // Every tagged control here is a label or a FlatButton, so the cast to FlatButton serves
        // for all the rest.
        if (auto *text = qobject_cast<QLabel *>(control))
            QCOMPARE(text->text(), expected);
        else
            QCOMPARE(qobject_cast<FlatButton *>(control)->text(), expected);
    }
    // The window has six tagged controls.
    QCOMPARE(tagged, 6);
    QCOMPARE(language->text(), QStringLiteral("English"));
    QVERIFY(!language->isEnabled());
    QVERIFY(m_window->findChild<FlatButton *>(QStringLiteral("cmdContinua"))->isEnabled());
    QCOMPARE(m_window->findChild<FlatButton *>(QStringLiteral("cmdContinua"))->text(),
             QStringLiteral("Next"));
    QCOMPARE(m_window->findChild<FlatButton *>(QStringLiteral("cmdEsci"))->text(),
             QStringLiteral("Esc"));
    click("cmdContinua");
    // The English message keeps its trailing space, so the comparison is exact.
    QCOMPARE(m_messages.texts(),
             QStringList{QStringLiteral("Please select an agent to continue ")});
}

void TestInstallWindow::missingMasterDataIsExplained_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("start"); // of the notice and of the message alike
    QTest::newRow("Italian") << false << "Manca il file dei dati anagrafici Anagrafica.mdb";
    QTest::newRow("English") << true << "The master data file Anagrafica.mdb";
}

void TestInstallWindow::missingMasterDataIsExplained()
{
    QFETCH(bool, english);
    QFETCH(QString, start);
    auto *notice = m_window->findChild<QLabel *>(QStringLiteral("lblAnagraficaMancante"));
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    // Hiding and showing the window again makes it look for the file anew.
    QVERIFY(QFile::remove(m_folder->anagraficaPath()));
    m_window->hide();
    m_window->show();
    if (english)
        click("cmdLingua");
    QVERIFY(notice->isVisible());
    // Where to put the file, and how to make demo data instead.
    for (const QString &part : {start, m_dir->path(), QStringLiteral("lorvane demo --data-dir")})
        QVERIFY2(notice->text().contains(part), qPrintable(part));

    click("cmdAgente");
    // With the file missing the lookup is never asked; one message explains instead.
    QVERIFY(m_lookup.requests().isEmpty());
    QCOMPARE(m_messages.shown().size(), 1);
    QVERIFY(m_messages.lastText().startsWith(start));
    QVERIFY(m_messages.lastText().contains(m_dir->path()));

    // The file copied in while the window is open: the agents can be listed now.
    QVERIFY_OK(writeMasterData(m_folder->anagraficaPath(), {}));
    chooseAgent(QStringLiteral("A01"), QStringLiteral("Rossi"));
    QCOMPARE(m_lookup.requests().size(), 1);
    // Once an agent is chosen from the restored file, the notice is hidden again.
    QVERIFY(!notice->isVisible());
}

void TestInstallWindow::closingTheWindowEndsTheProgram()
{
    QSignalSpy quit(m_window.get(), &InstallWindow::quitRequested);
    // Closing is accepted and asks for the program to quit exactly once.
    QVERIFY(m_window->close());
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(TestInstallWindow)
#include "tst_installwindow.moc"
