/*
 * Checks that the order and master schemas built by createTables have the columns, positions,
 * defaults and case rules the program relies on. init creates two fresh database files in the
 * temporary folder, one from OrderSchema::all() and one from MasterSchema::all(), and moves their
 * connections into optionals. cleanup closes both connections and then deletes the files, so each
 * test starts from empty tables. Each _data method declares the columns and rows that its test of
 * the same name fetches.
 */
#include "dbconnection.h"
#include "masterschema.h"
#include "orderschema.h"
#include "sql.h"
#include "sqlfunctions.h"
#include "sqltestutil.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

class TestSchema final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lineTablesHaveSizesAtTenToTwentyNine_data();
    void lineTablesHaveSizesAtTenToTwentyNine();
    void settingsRowComesOutEmptyNotNull();
    void codesCompareWithoutCase_data();
    void codesCompareWithoutCase();
    void masterColumnsReadByPosition();
    void valReadsLeadingNumber_data();
    void valReadsLeadingNumber();

private:
    // One temporary folder lasts for the whole test object, so cleanup removes only the two files
    // between tests.
    QTemporaryDir m_dir;
    // Held in optionals because the connection comes out of a factory result and is moved in only
    // after creation succeeded.
    std::optional<DbConnection> m_orders;
    std::optional<DbConnection> m_master;
};

void TestSchema::init()
{
    auto orders = DbConnection::create(m_dir.filePath(QStringLiteral("Ordini.mdb")));
    QVERIFY_OK(orders);
    QVERIFY_OK(createTables(orders->database(), OrderSchema::all()));
    m_orders.emplace(std::move(*orders));
    auto master = DbConnection::create(m_dir.filePath(QStringLiteral("Anagrafica.mdb")));
    QVERIFY_OK(master);
    QVERIFY_OK(createTables(master->database(), MasterSchema::all()));
    m_master.emplace(std::move(*master));
}

void TestSchema::cleanup()
{
    // The connections are closed first so the files are no longer held open when they are removed.
    m_orders.reset();
    m_master.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("Ordini.mdb")));
    QFile::remove(m_dir.filePath(QStringLiteral("Anagrafica.mdb")));
}

void TestSchema::lineTablesHaveSizesAtTenToTwentyNine_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("working table") << QStringLiteral("Temp_ordnetc");
    QTest::newRow("stored lines") << QStringLiteral("ORDNETC");
}

// The twenty size quantities must sit at fixed positions. Size 1 is at index 10 and size 20 is at
// 9 + 20 = 29. The other fields are only checked for presence, not position.
void TestSchema::lineTablesHaveSizesAtTenToTwentyNine()
{
    QFETCH(QString, table);
    const QSqlRecord record = m_orders->database().record(table);
    for (int size = 1; size <= 20; ++size)
        QCOMPARE(record.fieldName(9 + size), QStringLiteral("NETC_QTATAGLIE%1").arg(size));
    for (const char *field :
         {"Ditta", "NETT_CLIENTE", "NETT_STAGIONE", "NETT_RIFORDINE", "NETT_DATARIFORDINE",
          "NETT_INVIOMERCE", "NETC_PROGRESSIVO", "NETC_ARTICOLO", "NETC_COLORE",
          "NETC_DATACONSEGNA", "TOTALEQTA", "Prezzo_Uni", "NETC_PREZZO", "DESC_ART", "DESC_Col"})
        QVERIFY2(record.contains(QString::fromLatin1(field)), field);
}

void TestSchema::settingsRowComesOutEmptyNotNull()
{
    // The first run writes only the agent; everything else must read back as empty text.
    const QSqlDatabase db = m_orders->database();
    // Only Agente is given a value. Every text column checked below must then come back as a
    // non-null empty string, so the schema has to supply empty-text defaults.
    QVERIFY_OK(Sql::exec(db, QStringLiteral("INSERT INTO settaggi (Agente) VALUES (:agent)"),
                         {{QStringLiteral("agent"), QStringLiteral("A01")}}));
    auto row = Sql::exec(db, QStringLiteral("SELECT * FROM settaggi"));
    QVERIFY_OK(row);
    QVERIFY(row->next());
    for (const char *field :
         {"Ditta", "Stagione", "num_primo_ordine", "tipoaggiornamento", "Lingua"}) {
        const QVariant value = row->value(QString::fromLatin1(field));
        QVERIFY2(!value.isNull(), field);
        QCOMPARE(value.toString(), QString());
    }
    // The flag column must read as 0 when nothing was written to it.
    QCOMPARE(row->value(QStringLiteral("chkCompattaAnagrafica")).toInt(), 0);
}

void TestSchema::codesCompareWithoutCase_data()
{
    QTest::addColumn<bool>("master");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("select");
    // Each row names the database to use, an insert written in lower or mixed case, and an
    // upper-case select that must count exactly one row.
    QTest::newRow("enterprise code")
        << true << QStringLiteral("INSERT INTO ditte VALUES ('Ab1', 'Tessiture')")
        << QStringLiteral("SELECT count(*) FROM ditte WHERE ditta = 'AB1'");
    // All three key columns of a customer must match regardless of case at the same time.
    QTest::newRow("customer code")
        << true
        << QStringLiteral("INSERT INTO clienti (ditta, agente, conto) VALUES "
                          "('d', 'a', 'c0001x')")
        << QStringLiteral("SELECT count(*) FROM clienti WHERE ditta = 'D' AND agente = 'A' AND "
                          "conto = 'C0001X'");
    QTest::newRow("article in the order lines")
        << false << QStringLiteral("INSERT INTO ORDNETC (NETC_ARTICOLO) VALUES ('cam01')")
        << QStringLiteral("SELECT count(*) FROM ORDNETC WHERE NETC_ARTICOLO = 'CAM01'");
}

void TestSchema::codesCompareWithoutCase()
{
    QFETCH(bool, master);
    QFETCH(QString, insert);
    QFETCH(QString, select);
    // True selects the master database and false the order database.
    const QSqlDatabase db = master ? m_master->database() : m_orders->database();
    QVERIFY_OK(Sql::exec(db, insert));
    auto count = Sql::scalar(db, select);
    QVERIFY_OK(count);
    QCOMPARE(count->toInt(), 1);
}

void TestSchema::masterColumnsReadByPosition()
{
    const QSqlDatabase db = m_master->database();
    // Taglie needs at least 22 columns. Names are upper-cased before comparing, so only the
    // position is fixed, not the case of the declared name.
    QCOMPARE(db.record(QStringLiteral("Taglie")).count() >= 22, true);
    QCOMPARE(db.record(QStringLiteral("Taglie")).fieldName(0).toUpper(), QStringLiteral("DITTA"));
    QCOMPARE(db.record(QStringLiteral("Taglie")).fieldName(1).toUpper(), QStringLiteral("TIPOTAG"));
    QCOMPARE(db.record(QStringLiteral("ArticoliTaglie")).fieldName(1).toUpper(),
             QStringLiteral("ARTICOLO"));
    // Exact column counts pin the widths of tables that are read by position: 22 for
    // ArticoliTaglie and 39 for utenti.
    QCOMPARE(db.record(QStringLiteral("ArticoliTaglie")).count(), 22);
    QCOMPARE(db.record(QStringLiteral("utenti")).count(), 39);
    // The accented name must be stored exactly as written.
    QVERIFY(db.record(QStringLiteral("clienti")).contains(QStringLiteral("località")));
    QVERIFY(db.record(QStringLiteral("Colori")).contains(QStringLiteral("Desc")));
}

// The C++ jetVal and the SQL Val used in queries must agree. Leading blanks are skipped and digits
// are read up to the first character that is not part of a number, so "  12abc" gives 12. Text
// with no leading number gives 0.
void TestSchema::valReadsLeadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << QStringLiteral("000041") << 41.0;
    QTest::newRow("blanks and tail") << QStringLiteral("  12abc") << 12.0;
    QTest::newRow("decimal") << QStringLiteral("3.5") << 3.5;
    QTest::newRow("not a number") << QStringLiteral("abc") << 0.0;
    // A null string bound as the parameter must also yield 0 rather than an error.
    QTest::newRow("empty") << QString() << 0.0;
}

void TestSchema::valReadsLeadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(jetVal(text), value);
    // The same text is bound as a parameter so the SQL function sees exactly what jetVal saw.
    auto fromSql = Sql::scalar(m_orders->database(), QStringLiteral("SELECT Val(:text)"),
                               {{QStringLiteral("text"), text}});
    QVERIFY_OK(fromSql);
    QCOMPARE(fromSql->toDouble(), value);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
