/*
 * Tests SettingsStore reading and writing the settings row in the orders file. init gives every
 * test a new temporary folder laid out by DataFolder::prepare() and remembers the orders file
 * path. read yields a result that holds an optional: it fails on error, holds no value when there
 * is no row, and otherwise holds the settings. Its second argument is the language that a file
 * lacking one ends up with. save writes a full Settings, and saveAgent writes the first-run row
 * with just an agent and a language.
 */
#include "datafolder.h"
#include "dbconnection.h"
#include "settingsstore.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsStore final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void noRowReadsAsNone();
    void saveThenReadRoundTrips();
    void saveReplacesTheFirstRow();
    void firstRunRowHasAnAgentAndEmptyFields();
    void oldFileGainsLanguage_data();
    void oldFileGainsLanguage();

private:
    // Kept behind a pointer so init can replace the folder for each test; the previous folder is
    // deleted when replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const DataFolder folder(m_dir->path());
    QVERIFY_OK(folder.prepare());
    m_path = folder.ordiniPath();
}

void TestSettingsStore::noRowReadsAsNone()
{
    // A freshly prepared file has no settings row, so read succeeds but holds no value.
    const auto settings = SettingsStore::read(m_path, QString());
    QVERIFY_OK(settings);
    QVERIFY(!settings->has_value());
}

void TestSettingsStore::saveThenReadRoundTrips()
{
    // compactMasterData is left at its default and must read back false; keepFilesOnServer is not
    // compared.
    Settings saved;
    saved.enterprise = QStringLiteral("TL");
    saved.agent = QStringLiteral("A01");
    saved.season = QStringLiteral("PE27");
    saved.firstOrderNumber = QStringLiteral("100");
    saved.waitForMasterData = true;
    saved.updateType = QStringLiteral("O");
    saved.language = QStringLiteral("IN");
    saved.backupFolder = QStringLiteral("/media/usb");
    QVERIFY_OK(SettingsStore::save(m_path, saved));

    const auto read = SettingsStore::read(m_path, QString());
    QVERIFY_OK(read);
    QVERIFY(read->has_value());
    const Settings &settings = **read;
    QCOMPARE(settings.enterprise, saved.enterprise);
    QCOMPARE(settings.agent, saved.agent);
    QCOMPARE(settings.season, saved.season);
    QCOMPARE(settings.firstOrderNumber, saved.firstOrderNumber);
    QCOMPARE(settings.compactMasterData, false);
    QCOMPARE(settings.waitForMasterData, true);
    QCOMPARE(settings.updateType, saved.updateType);
    QCOMPARE(settings.language, saved.language);
    QCOMPARE(settings.backupFolder, saved.backupFolder);
}

void TestSettingsStore::saveReplacesTheFirstRow()
{
    Settings settings;
    settings.agent = QStringLiteral("A01");
    // Two saves must leave a single row, and the second agent must win.
    QVERIFY_OK(SettingsStore::save(m_path, settings));
    settings.agent = QStringLiteral("A02");
    QVERIFY_OK(SettingsStore::save(m_path, settings));
    auto db = DbConnection::open(m_path);
    QVERIFY_OK(db);
    auto count = Sql::scalar(db->database(), QStringLiteral("SELECT count(*) FROM settaggi"));
    QVERIFY_OK(count);
    QCOMPARE(count->toInt(), 1);
    QCOMPARE((*SettingsStore::read(m_path, QString()))->agent, QStringLiteral("A02"));
}

void TestSettingsStore::firstRunRowHasAnAgentAndEmptyFields()
{
    // The third argument is the language stored alongside the agent.
    QVERIFY_OK(SettingsStore::saveAgent(m_path, QStringLiteral("A07"), QStringLiteral("IN")));
    const auto read = SettingsStore::read(m_path, QString());
    QVERIFY_OK(read);
    QCOMPARE((*read)->agent, QStringLiteral("A07"));
    QCOMPARE((*read)->language, QStringLiteral("IN"));
    QCOMPARE((*read)->enterprise, QString());
    QCOMPARE((*read)->season, QString());
    QCOMPARE((*read)->firstOrderNumber, QString());
}

void TestSettingsStore::oldFileGainsLanguage_data()
{
    // current is the language passed to read; stored is what the file must hold afterwards. An
    // empty current gives "IT", while "IN" is kept.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no language yet") << QString() << QStringLiteral("IT");
    QTest::newRow("english in memory") << QStringLiteral("IN") << QStringLiteral("IN");
}

void TestSettingsStore::oldFileGainsLanguage()
{
    QFETCH(QString, current);
    QFETCH(QString, stored);
    // A separate file in the same folder, not the one prepared by init.
    const QString oldPath = m_dir->filePath(QStringLiteral("old.mdb"));
    {
        // The inner scope closes this connection before read opens the file.
        auto db = DbConnection::create(oldPath);
        QVERIFY_OK(db);
        // This table has no Lingua column and no backup folder column.
        QVERIFY_OK(Sql::exec(db->database(),
                             QStringLiteral("CREATE TABLE settaggi (Ditta TEXT, Agente TEXT, "
                                            "Stagione TEXT, num_primo_ordine TEXT, "
                                            "chkCompattaAnagrafica INTEGER, "
                                            "chkAttendiCreazioneAnagrafica INTEGER, "
                                            "chkNonCancellaSuServer INTEGER, "
                                            "tipoaggiornamento TEXT)")));
        // The eight values follow the eight declared columns in order.
        QVERIFY_OK(
            Sql::exec(db->database(), QStringLiteral("INSERT INTO settaggi VALUES "
                                                     "('TL', 'A01', 'PE27', '5', 1, 0, 0, 'E')")));
    }
    const auto read = SettingsStore::read(oldPath, current);
    QVERIFY_OK(read);
    QCOMPARE((*read)->language, stored);
    QCOMPARE((*read)->enterprise, QStringLiteral("TL"));
    auto db = DbConnection::open(oldPath);
    QVERIFY_OK(db);
    // read has added the Lingua column to the old file itself, not just filled in the returned
    // value.
    QVERIFY(db->database().record(QStringLiteral("settaggi")).contains(QStringLiteral("Lingua")));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
