/*
 * Tests AgentInstall::keepOnlyAgent against a master-data file that is built fresh for each test.
 * init creates Anagrafica.mdb with the master schema and four agent rows across two enterprises:
 * one code with blanks and lower case, and one row with no code. agents() reopens the file and
 * lists what is left as "enterprise:agent". Together the cases show three things: the match
 * ignores case and surrounding blanks on both sides, it spans every enterprise, and its boolean
 * result tells whether anything matched.
 */
#include "agentinstall.h"
#include "dbconnection.h"
#include "masterschema.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QTemporaryDir>
#include <QTest>

class TestAgentInstall final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void keepsOnlyTheChosenAgent_data();
    void keepsOnlyTheChosenAgent();
    void unknownAgentDeletesNothing();

private:
    QStringList agents() const;

    // init recreates this before every test, so each test starts from the same four rows;
    // replacing the pointer deletes the previous temporary folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestAgentInstall::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Anagrafica.mdb"));
    auto db = DbConnection::create(m_path);
    QVERIFY_OK(db);
    QVERIFY_OK(createTables(db->database(), MasterSchema::all()));
    QVERIFY_OK(Sql::exec(db->database(),
                         QStringLiteral("INSERT INTO Agenti VALUES ('TL', ' a01 ', 'Rossi'), "
                                        "('MV', 'A01', 'Rossi'), ('TL', 'A02', 'Bianchi'), "
                                        "('TL', NULL, 'Senza codice')")));
}

QStringList TestAgentInstall::agents() const
{
    QStringList result;
    auto db = DbConnection::open(m_path);
    if (!db)
        return result;
    auto rows = Sql::exec(db->database(),
                          QStringLiteral("SELECT Ditta || ':' || Agente FROM Agenti ORDER BY 1"));
    // ORDER BY 1 makes the result independent of storage order: "MV:A01" sorts before "TL: a01 ".
    while (rows && rows->next())
        result << rows->value(0).toString();
    return result;
}

void TestAgentInstall::keepsOnlyTheChosenAgent_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("as stored") << QStringLiteral("A01");
    QTest::newRow("other case, blanks") << QStringLiteral("  a01");
}

void TestAgentInstall::keepsOnlyTheChosenAgent()
{
    QFETCH(QString, chosen);
    const auto kept = AgentInstall::keepOnlyAgent(m_path, chosen);
    QVERIFY_OK(kept);
    QVERIFY(*kept);
    // Both stored spellings of A01 survive, in both enterprises, while A02 and the row with no
    // code are deleted.
    QCOMPARE(agents(), (QStringList{QStringLiteral("MV:A01"), QStringLiteral("TL: a01 ")}));
}

void TestAgentInstall::unknownAgentDeletesNothing()
{
    const QStringList before = agents();
    const auto kept = AgentInstall::keepOnlyAgent(m_path, QStringLiteral("Z99"));
    QVERIFY_OK(kept);
    // false means no row matched; the unchanged list shows that nothing was deleted in that case.
    QVERIFY(!*kept);
    QCOMPARE(agents(), before);
}

QTEST_GUILESS_MAIN(TestAgentInstall)
#include "tst_agentinstall.moc"
