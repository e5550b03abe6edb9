/*
 * Tests SettingsPanel on its own, built in init over a fresh temporary folder whose master data
 * holds two enterprises, with a reset Globali, message recorder and scripted lookup. A typical
 * test stores a settings row through SettingsStore, loads it with LeggiSettaggi into the shared
 * state and the panel's boxes, opens the panel with flbSettaggi_Click, then unlocks it with
 * cmdModificaSettaggi. Lookup answers are scripted callbacks that also write m_state, because the
 * panel's checks read the choice from there. The tests then check what cmdSalvaSettaggi and
 * cmdAnnullaSettaggi leave in the state, the boxes, the stored row and the closeRequested signal.
 */
#include "captiontable.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "masterfixture.h"
#include "recordingmessages.h"
#include "scriptedlookup.h"
#include "settingspanel.h"
#include "settingsstore.h"
#include "sqltestutil.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The settings panel driven through its buttons, with lookups answered from a script.
class TestSettingsPanel final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void loadsTheRowIntoStateAndPanel();
    void missingRowOrAgentMeansFirstRun();
    void opensReadOnlyAndModifyNeedsAnEnterprise();
    void newEnterpriseClearsAgentAndSeason();
    void seasonLookupNeedsEnterpriseAndAgent();
    void saveChecksThenStoresAndAsksForRestart();
    void cancelRestoresWhatWasThere();
    void cancelAfterSaveKeepsWhatWasSaved_data();
    void cancelAfterSaveKeepsWhatWasSaved();
    void firstRunCannotLeaveWithoutSaving();
    void everyCaptionFitsAtTheSmallestSize_data();
    void everyCaptionFitsAtTheSmallestSize();

private:
    // Finds a child of the panel by object name and type and aborts the run with qFatal when none
    // matches.
    template <typename T> T *widget(const char *name) const
    {
        auto *found = m_panel->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    // Buttons in this panel are FlatButton, so a button of any other type would stop the run in
    // widget.
    void click(const char *button)
    {
        QTest::mouseClick(widget<FlatButton>(button), Qt::LeftButton);
    }
    void saveRow(const Settings &settings)
    {
        QVERIFY_OK(SettingsStore::save(m_folder->ordiniPath(), settings));
    }
    // Stores the row, opens the panel on it, presses Modifica and picks enterprise MV.
    void editThenChooseMaglificioValle(const Settings &settings)
    {
        // Loading before opening matters: the panel's boxes and the restore point for cancel come
        // from the loaded row.
        saveRow(settings);
        m_panel->LeggiSettaggi(QStringLiteral("settaggi"));
        m_panel->flbSettaggi_Click();
        click("cmdModificaSettaggi");
        // The callback sets m_state.enterprise itself as well as returning the choice for MV.
        m_lookup.answerNext([this](const LookupRequest &) {
            m_state.enterprise = QStringLiteral("MV");
            return std::optional<LookupChoice>(LookupChoice{
                LookupKind::Ditta, QStringLiteral("MV"), QStringLiteral("Maglificio Valle"), {}});
        });
        click("cmdDitta");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataFolder> m_folder;
    Globali m_state;
    RecordingMessages m_messages;
    ScriptedLookup m_lookup;
    // Declared last so it is destroyed before the objects it holds references to.
    std::unique_ptr<SettingsPanel> m_panel;
};

void TestSettingsPanel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<DataFolder>(m_dir->path());
    QVERIFY_OK(m_folder->prepare());
    // Enterprises TL and MV, one agent each (A01 and B01), and a season only for TL.
    QVERIFY_OK(writeMasterData(
        m_folder->anagraficaPath(),
        {QStringLiteral("INSERT INTO ditte VALUES ('TL', 'Tessiture Lariane'), "
                        "('MV', 'Maglificio Valle')"),
         QStringLiteral("INSERT INTO Agenti VALUES ('TL', 'A01', 'Rossi Mario'), "
                        "('MV', 'B01', 'Verdi Anna')"),
         QStringLiteral("INSERT INTO Stagione VALUES ('TL', 'PE27', 'Primavera Estate 2027')")}));
    // Reset by assignment, which keeps the addresses the new panel is given and drops anything
    // left over from the last test.
    m_state = Globali();
    m_messages = RecordingMessages();
    m_lookup = ScriptedLookup();
    m_panel = std::make_unique<SettingsPanel>(*m_folder, m_state, m_messages, m_lookup);
    m_panel->show();
}

void TestSettingsPanel::loadsTheRowIntoStateAndPanel()
{
    Settings settings;
    settings.enterprise = QStringLiteral("TL");
    settings.agent = QStringLiteral("A01");
    settings.season = QStringLiteral("PE27");
    settings.firstOrderNumber = QStringLiteral("100");
    settings.keepFilesOnServer = true;
    settings.updateType = QStringLiteral("O");
    settings.language = QStringLiteral("IN");
    saveRow(settings);

    // updateType "O" ticks Option2 and language IN ticks chkLingua_1 and switches the recorder to
    // English.
    QCOMPARE(m_panel->LeggiSettaggi(QStringLiteral("settaggi")), SettingsPanel::LoadResult::Loaded);
    QCOMPARE(m_state.enterprise, QStringLiteral("TL"));
    QCOMPARE(m_state.agent, QStringLiteral("A01"));
    QCOMPARE(m_state.season, QStringLiteral("PE27"));
    QCOMPARE(m_state.language, QStringLiteral("IN"));
    QVERIFY(m_messages.english());
    QCOMPARE(widget<QLineEdit>("txtPrimoNumero")->text(), QStringLiteral("100"));
    QVERIFY(widget<QCheckBox>("chkNonCancellaSuServer")->isChecked());
    QVERIFY(!widget<QCheckBox>("chkCompattaAnagrafica")->isChecked());
    QVERIFY(widget<QRadioButton>("Option2")->isChecked());
    QVERIFY(widget<QCheckBox>("chkLingua_1")->isChecked());
    QVERIFY(!widget<QCheckBox>("chkLingua_0")->isChecked());

    // The enterprise, agent and season descriptions appear only once the panel is opened.
    m_panel->flbSettaggi_Click();
    QCOMPARE(widget<QLineEdit>("txtDitta")->text(), QStringLiteral("Tessiture Lariane"));
    QCOMPARE(widget<QLineEdit>("txtAgente")->text(), QStringLiteral("Rossi Mario"));
    QCOMPARE(widget<QLineEdit>("txtStagione")->text(), QStringLiteral("Primavera Estate 2027"));
    QCOMPARE(m_panel->agentName(), QStringLiteral("Rossi Mario   -  "));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestSettingsPanel::missingRowOrAgentMeansFirstRun()
{
    // With no row, the load reports NoRow, marks the first run and asks once for the settings.
    QCOMPARE(m_panel->LeggiSettaggi(QStringLiteral("settaggi")), SettingsPanel::LoadResult::NoRow);
    QVERIFY(m_state.firstRun);
    QCOMPARE(m_messages.texts(),
             QStringList{QStringLiteral(
                 "E' necessario impostare i settaggi personali prima di procedere.")});

    m_messages.clear();
    // State reset so the second case starts without the first-run flag from the first one.
    m_state = Globali();
    Settings withoutAgent;
    withoutAgent.enterprise = QStringLiteral("TL");
    saveRow(withoutAgent);
    // A row with an enterprise but no agent reports NoAgent silently and does not mark the first
    // run.
    QCOMPARE(m_panel->LeggiSettaggi(QStringLiteral("settaggi")),
             SettingsPanel::LoadResult::NoAgent);
    QVERIFY(!m_state.firstRun);
    QVERIFY(m_messages.shown().isEmpty());
}

void TestSettingsPanel::opensReadOnlyAndModifyNeedsAnEnterprise()
{
    m_panel->flbSettaggi_Click();
    // Opened without modify, every lookup and save button is disabled and the number box is
    // read-only.
    for (const char *name : {"cmdDitta", "cmdAgente", "cmdStagione", "cmdSalvaSettaggi"})
        QVERIFY2(!widget<FlatButton>(name)->isEnabled(), name);
    QVERIFY(widget<QLineEdit>("txtPrimoNumero")->isReadOnly());

    click("cmdModificaSettaggi");
    // After modify only the enterprise lookup is enabled; the agent and season lookups wait for an
    // enterprise, and the language box stays disabled.
    QVERIFY(widget<FlatButton>("cmdDitta")->isEnabled());
    QVERIFY(!widget<FlatButton>("cmdAgente")->isEnabled());
    QVERIFY(!widget<FlatButton>("cmdStagione")->isEnabled());
    QVERIFY(!widget<QCheckBox>("chkLingua_0")->isEnabled());
    QVERIFY(!widget<QLineEdit>("txtPrimoNumero")->isReadOnly());
}

void TestSettingsPanel::newEnterpriseClearsAgentAndSeason()
{
    Settings settings;
    settings.enterprise = QStringLiteral("TL");
    settings.agent = QStringLiteral("A01");
    settings.season = QStringLiteral("PE27");
    saveRow(settings);
    m_panel->LeggiSettaggi(QStringLiteral("settaggi"));
    m_panel->flbSettaggi_Click();
    click("cmdModificaSettaggi");

    m_lookup.answerNext([this](const LookupRequest &) {
        m_state.enterprise = QStringLiteral("MV"); // the window checks the row
        return std::optional<LookupChoice>(LookupChoice{
            LookupKind::Ditta, QStringLiteral("MV"), QStringLiteral("Maglificio Valle"), {}});
    });
    click("cmdDitta");
    // The request records the lookup's heading and its size in twips.
    QCOMPARE(m_lookup.requests().last().heading, QStringLiteral("  Ditta"));
    QCOMPARE(m_lookup.requests().last().sizeTwips, QSize(8025, 5355));
    // Choosing another enterprise clears agent and season both in the boxes and in the state, and
    // enables the agent lookup.
    QCOMPARE(widget<QLineEdit>("txtDitta")->text(), QStringLiteral("Maglificio Valle"));
    QCOMPARE(widget<QLineEdit>("txtAgente")->text(), QString());
    QCOMPARE(widget<QLineEdit>("txtStagione")->text(), QString());
    QCOMPARE(m_state.agent, QString());
    QCOMPARE(m_state.season, QString());
    QVERIFY(widget<FlatButton>("cmdAgente")->isEnabled());
}

void TestSettingsPanel::seasonLookupNeedsEnterpriseAndAgent()
{
    // Called directly, without opening the panel: first with no enterprise, then with an
    // enterprise but no agent; each call shows its message and neither asks the lookup.
    m_panel->cmdStagione_Click();
    m_state.enterprise = QStringLiteral("TL");
    m_panel->cmdStagione_Click();
    QCOMPARE(m_messages.texts(),
             (QStringList{QStringLiteral("Prima di procedere alla selezione della Stagione è "
                                         "necessario selezionare una Ditta valida"),
                          QStringLiteral("Prima di procedere alla selezione della Stagione è "
                                         "necessario selezionare Agente valido")}));
    QVERIFY(m_lookup.requests().isEmpty());
}

void TestSettingsPanel::saveChecksThenStoresAndAsksForRestart()
{
    m_panel->flbSettaggi_Click();
    click("cmdModificaSettaggi");
    const QStringList checks = {
        QStringLiteral("Prima di procedere al salvataggio delle impostazioni è necessario "
                       "selezionare una Ditta valida"),
        QStringLiteral("Prima di procedere al salvataggio delle impostazioni è necessario "
                       "selezionare Agente valido"),
        QStringLiteral("Prima di procedere al salvataggio delle impostazioni è necessario "
                       "selezionare una Stagione valida")};
    // Each save stops at the first missing value, in the order enterprise, agent, season, so three
    // clicks give the three messages in turn.
    click("cmdSalvaSettaggi");
    m_state.enterprise = QStringLiteral("TL");
    click("cmdSalvaSettaggi");
    m_state.agent = QStringLiteral("A01");
    click("cmdSalvaSettaggi");
    QCOMPARE(m_messages.texts(), checks);
    // Nothing was stored: the read succeeds but holds no row.
    QVERIFY(!(*SettingsStore::read(m_folder->ordiniPath(), QString())).has_value());

    m_messages.clear();
    m_state.season = QStringLiteral("PE27");
    widget<QLineEdit>("txtPrimoNumero")->setText(QStringLiteral("250"));
    // Option1 is stored as updateType "A".
    widget<QRadioButton>("Option1")->setChecked(true);
    // Both language boxes unticked store English.
    widget<QCheckBox>("chkLingua_0")->setChecked(false);
    widget<QCheckBox>("chkLingua_1")->setChecked(false);
    QSignalSpy closed(m_panel.get(), &SettingsPanel::closeRequested);
    // A complete save stores the row, shows the restart message and emits closeRequested once.
    click("cmdSalvaSettaggi");
    QCOMPARE(m_messages.texts(),
             QStringList{QStringLiteral("Riavviare Lorvane per rendere effettive le modifiche.")});
    QCOMPARE(closed.count(), 1);

    const auto stored = SettingsStore::read(m_folder->ordiniPath(), QString());
    QVERIFY_OK(stored);
    QCOMPARE((*stored)->enterprise, QStringLiteral("TL"));
    QCOMPARE((*stored)->agent, QStringLiteral("A01"));
    QCOMPARE((*stored)->season, QStringLiteral("PE27"));
    QCOMPARE((*stored)->firstOrderNumber, QStringLiteral("250"));
    QCOMPARE((*stored)->updateType, QStringLiteral("A"));
    QCOMPARE((*stored)->language, QStringLiteral("IN"));

    // Nothing changed: the restart message still comes.
    m_messages.clear();
    click("cmdModificaSettaggi");
    click("cmdSalvaSettaggi");
    QCOMPARE(m_messages.texts().size(), 1);
}

void TestSettingsPanel::cancelRestoresWhatWasThere()
{
    Settings settings;
    settings.enterprise = QStringLiteral("TL");
    settings.agent = QStringLiteral("A01");
    settings.season = QStringLiteral("PE27");
    settings.firstOrderNumber = QStringLiteral("7");
    settings.keepFilesOnServer = true;
    settings.updateType = QStringLiteral("A");
    settings.language = QStringLiteral("IT");
    settings.backupFolder = QStringLiteral("/backup");
    editThenChooseMaglificioValle(settings);
    widget<QLineEdit>("txtPrimoNumero")->setText(QStringLiteral("99"));
    // Every other box of the panel changed too.
    QTest::mouseClick(widget<QCheckBox>("chkNonCancellaSuServer"), Qt::LeftButton);
    QTest::mouseClick(widget<QCheckBox>("chkCompattaAnagrafica"), Qt::LeftButton);
    QTest::mouseClick(widget<QRadioButton>("Option2"), Qt::LeftButton);
    QTest::mouseClick(widget<QCheckBox>("chkLingua_1"), Qt::LeftButton);
    widget<QLineEdit>("txtCartellaBackup")->setText(QStringLiteral("/media/stick"));

    QSignalSpy closed(m_panel.get(), &SettingsPanel::closeRequested);
    // Cancel emits closeRequested once and puts back the loaded values in state and boxes,
    // including Option1 from the stored "A", without any message.
    click("cmdAnnullaSettaggi");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_state.enterprise, QStringLiteral("TL"));
    QCOMPARE(m_state.agent, QStringLiteral("A01"));
    QCOMPARE(m_state.season, QStringLiteral("PE27"));
    QCOMPARE(widget<QLineEdit>("txtDitta")->text(), QStringLiteral("Tessiture Lariane"));
    QCOMPARE(widget<QLineEdit>("txtPrimoNumero")->text(), QStringLiteral("7"));
    QVERIFY(widget<QCheckBox>("chkNonCancellaSuServer")->isChecked());
    QVERIFY(!widget<QCheckBox>("chkCompattaAnagrafica")->isChecked());
    QVERIFY(widget<QRadioButton>("Option1")->isChecked());
    QVERIFY(widget<QCheckBox>("chkLingua_0")->isChecked());
    QVERIFY(!widget<QCheckBox>("chkLingua_1")->isChecked());
    QCOMPARE(widget<QLineEdit>("txtCartellaBackup")->text(), QStringLiteral("/backup"));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestSettingsPanel::cancelAfterSaveKeepsWhatWasSaved_data()
{
    QTest::addColumn<bool>("reopened"); // the panel opened again between save and cancel
    QTest::newRow("cancel on the panel opened again") << true;
    QTest::newRow("cancel right after the save") << false;
}

void TestSettingsPanel::cancelAfterSaveKeepsWhatWasSaved()
{
    QFETCH(bool, reopened);
    Settings settings;
    settings.enterprise = QStringLiteral("TL");
    settings.agent = QStringLiteral("A01");
    settings.season = QStringLiteral("PE27");
    editThenChooseMaglificioValle(settings);
    // Agent and season are written straight into the state, as the lookups would leave them.
    m_state.agent = QStringLiteral("B01");
    m_state.season = QStringLiteral("AI27");
    QTest::mouseClick(widget<QCheckBox>("chkAttendiCreazioneAnagrafica"), Qt::LeftButton);
    click("cmdSalvaSettaggi");
    QVERIFY(m_messages.lastText().startsWith(u"Riavviare"));

    if (reopened)
        m_panel->flbSettaggi_Click();
    // After a save, cancel keeps what was saved, whether it follows the save directly or comes
    // after reopening the panel.
    click("cmdAnnullaSettaggi");
    // New orders must go out under what the stored row says.
    QCOMPARE(m_state.enterprise, QStringLiteral("MV"));
    QCOMPARE(m_state.agent, QStringLiteral("B01"));
    QCOMPARE(m_state.season, QStringLiteral("AI27"));
    QVERIFY(widget<QCheckBox>("chkAttendiCreazioneAnagrafica")->isChecked());
    const auto stored = SettingsStore::read(m_folder->ordiniPath(), QString());
    QVERIFY_OK(stored);
    // The stored row and the state agree on the enterprise.
    QCOMPARE((*stored)->enterprise, m_state.enterprise);
}

void TestSettingsPanel::firstRunCannotLeaveWithoutSaving()
{
    // The stored row carries only an agent and a language, so the loaded enterprise and season are
    // empty.
    QVERIFY_OK(SettingsStore::saveAgent(m_folder->ordiniPath(), QStringLiteral("A01"),
                                        QStringLiteral("IT")));
    m_state.firstRun = true;
    m_panel->LeggiSettaggi(QStringLiteral("settaggi"));
    m_panel->flbSettaggi_Click();
    click("cmdModificaSettaggi");
    QSignalSpy closed(m_panel.get(), &SettingsPanel::closeRequested);

    // On a first run cancel is refused: first because no enterprise is chosen, then, with one
    // chosen, because the settings are not saved; closeRequested is never emitted.
    click("cmdAnnullaSettaggi");
    QCOMPARE(m_messages.lastText(), QStringLiteral("E' necessario selezionare una ditta"));
    m_state.enterprise = QStringLiteral("TL");
    m_state.season = QStringLiteral("PE27");
    click("cmdAnnullaSettaggi");
    QCOMPARE(m_messages.lastText(),
             QStringLiteral("E' necessario salvare le impostazioni per proseguire"));
    QCOMPARE(closed.count(), 0);
}

void TestSettingsPanel::everyCaptionFitsAtTheSmallestSize_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Italian") << false;
    QTest::newRow("English") << true;
}

void TestSettingsPanel::everyCaptionFitsAtTheSmallestSize()
{
    QFETCH(bool, english);
    // The English captions are applied only for the English row; the Italian row keeps the panel's
    // own captions.
    if (english)
        CaptionTable::english().apply(m_panel.get());
    // Resized to its minimum; processing events lets the layout give every child its final width.
    m_panel->resize(m_panel->minimumSizeHint());
    QApplication::processEvents();
    const QList<QWidget *> captions = m_panel->findChildren<QWidget *>();
    // Every label and button must be at least as wide as its size hint; a failure names the
    // widget.
    for (QWidget *caption : captions) {
        if (!qobject_cast<QLabel *>(caption) && !qobject_cast<QAbstractButton *>(caption))
            continue;
        QVERIFY2(caption->width() >= caption->sizeHint().width(),
                 qPrintable(caption->objectName()));
    }
}

// Creates the QApplication and runs the private slots in declaration order, each after init; the
// moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
