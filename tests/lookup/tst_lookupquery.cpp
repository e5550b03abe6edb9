/*
 * Runs each lookup kind's generated statement against a master-data file and checks five things:
 * which kind a caller's heading selects, the columns with their Italian and English titles and
 * widths, the rows returned, the prefix search with the sort, and the limit an agent's row puts on
 * price lists. Qt runs initTestCase once before every other slot; it builds the file in m_dir and
 * keeps the open connection in m_db, which the later slots reuse. If initTestCase fails, Qt runs
 * none of the other slots. run() asks a LookupQuery for its statement, executes it and flattens
 * each row into one pipe-joined string, so whole result lists can be compared at once. The last
 * slot writes a second file of its own whose rows have empty codes.
 */
#include "dbconnection.h"
#include "lookupfixture.h"
#include "lookupquery.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QTemporaryDir>
#include <QTest>

// The SQL of each list, run against a small master-data file: which rows, which columns,
// the search on the start of a column, the sort, and the agent's price lists.
class TestLookupQuery final : public QObject {
    Q_OBJECT

private slots:
    // Creates the shared fixture file and opens it once for the whole run.
    void initTestCase();
    void kindFromHeading_data();
    void kindFromHeading();
    void rowsAndColumnsPerKind_data();
    void rowsAndColumnsPerKind();
    void searchAndSort_data();
    void searchAndSort();
    void priceListsOfTheAgent_data();
    void priceListsOfTheAgent();
    void unsetCodesListTheRowsWithEmptyCodes();

private:
    // The codes every list is scoped by unless a test overrides one of them.
    LookupContext context() const;
    // A negative columns reads every column the query declares; a non-negative value reads only
    // that many from the left.
    QStringList run(const LookupQuery &query, int sortColumn, bool ascending, const QString &filter,
                    int columns = -1);

    // Owns the directory holding the fixture file, so the file stays in place for every slot.
    QTemporaryDir m_dir;
    // Stays empty until initTestCase opens the file, because the connection only exists once
    // DbConnection::open has succeeded.
    std::optional<DbConnection> m_db;
};

void TestLookupQuery::initTestCase()
{
    const QString path = m_dir.filePath(QStringLiteral("Anagrafica.mdb"));
    // The fixture writes the enterprises, agents, seasons, customers, recipients, price lists,
    // articles and colours that the data rows below expect.
    QVERIFY_OK(LookupFixture::create(path));
    auto db = DbConnection::open(path);
    QVERIFY_OK(db);
    // The opened connection is moved out of open()'s result into the optional that the other slots
    // read through m_db.
    m_db.emplace(std::move(*db));
}

LookupContext TestLookupQuery::context() const
{
    // Uses the fixture's enterprise, agent and season, customer C101 and article ART1.
    // std::nullopt leaves the price lists unrestricted; in priceListsOfTheAgent, an agent without
    // a row produces this same nullopt and every list of the season shows.
    return {LookupFixture::enterprise, LookupFixture::agent,   LookupFixture::season,
            QStringLiteral("C101"),    QStringLiteral("ART1"), std::nullopt};
}

// The rows as "field|field|...", in the order the statement gives them.
QStringList TestLookupQuery::run(const LookupQuery &query, int sortColumn, bool ascending,
                                 const QString &filter, int columns)
{
    // The statement carries its SQL text and its bound values separately, and both are passed to
    // Sql::exec unchanged.
    const LookupStatement statement = query.statement(sortColumn, ascending, filter);
    auto rows = Sql::exec(m_db->database(), statement.sql, statement.params);
    if (!rows) {
        // Records the database's own message as the failure, then returns an empty list so the
        // caller's comparison still has something to compare.
        QTest::qFail(qPrintable(rows.error().message), __FILE__, __LINE__);
        return {};
    }
    // By default every declared column is read. For a customer this gives six fields, so a row
    // becomes "C100|Rossi Abbigliamento|Via Roma 1|Milano|MI|IT"; searchAndSort passes 1 so that
    // only the codes are compared.
    const int count = columns < 0 ? int(query.columns().size()) : columns;
    QStringList result;
    while (rows->next()) {
        QStringList fields;
        for (int i = 0; i < count; ++i)
            fields << rows->value(i).toString();
        result << fields.join(u'|');
    }
    return result;
}

void TestLookupQuery::kindFromHeading_data()
{
    // The headings keep the leading spaces that callers pass.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("kind"); // empty: no list

    QTest::newRow("enterprise") << "  Ditta"
                                << "ditta";
    QTest::newRow("agent") << "  Agente"
                           << "agente";
    // The plural "Agenti" maps to the same kind as "Agente".
    QTest::newRow("agents") << "Agenti"
                            << "agente";
    QTest::newRow("season") << "  Stagione"
                            << "stagione";
    QTest::newRow("customers") << "   Clienti"
                               << "clienti";
    QTest::newRow("recipients") << "  InvioMerce"
                                << "inviomerce";
    QTest::newRow("price lists") << "   Listino"
                                 << "listino";
    QTest::newRow("delivery") << "  Consegna"
                              << "consegna";
    QTest::newRow("articles") << "  Articoli"
                              << "articolo";
    QTest::newRow("colours") << "   Colori"
                             << "colore";
    // A heading outside the known set selects no list, and so does an empty one.
    QTest::newRow("unknown") << "  Ordini"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLookupQuery::kindFromHeading()
{
    QFETCH(QString, heading);
    QFETCH(QString, kind);
    const auto found = lookupKindFromHeading(heading);
    // An absent kind is compared as an empty name, which is exactly what the "unknown" and "empty"
    // rows expect.
    QCOMPARE(found ? lookupKindName(*found) : QString(), kind);
}

// Checks, for each kind, the column titles in both languages, the width shares in percent and the
// rows the query returns with no search.
void TestLookupQuery::rowsAndColumnsPerKind_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("italian");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QStringList>("rows"); // sorted by the code, ascending

    const QStringList addressIt{"Codice", "Ragione Sociale", "Indirizzo", "Località", "Prov",
                                "Stato"};
    const QStringList addressEn{"Code", "Description", "Address", "Loc", "Region", "Nation"};
    // The six width shares add up to 98; each two-column list splits 25 and 75.
    const QList<int> addressWidths{8, 35, 30, 15, 5, 5};

    QTest::newRow("enterprises") << "  Ditta"
                                 << "" << QStringList{"Codice", "Ragione Sociale"}
                                 << QStringList{"Code", "Description"} << QList<int>{25, 75}
                                 << QStringList{"MV|Maglificio Valle", "TL|Tessile Lorvane"};
    QTest::newRow("agents of the enterprise")
        << "  Agente"
        << "" << QStringList{"Codice", "Ragione Sociale"} << QStringList{"Code", "Description"}
        << QList<int>{25, 75} << QStringList{"A01|Rossi Mario", "A02|Bianchi Luca"};
    QTest::newRow("seasons of the agent")
        << "  Stagione"
        << "" << QStringList{"Codice", "Descrizione"} << QStringList{"Code", "Description"}
        << QList<int>{25, 75} << QStringList{"S24|Estate 2024", "W24|Inverno 2024"};
    QTest::newRow("customers of the agent")
        << "   Clienti"
        << "" << addressIt << addressEn << addressWidths
        << QStringList{"C100|Rossi Abbigliamento|Via Roma 1|Milano|MI|IT",
                       "C101|D'Amico Moda|Corso Italia 5|Napoli|NA|IT",
                       "C102|Sconto 50% Outlet|Via Po 3|Torino|TO|IT",
                       "C103|Bianchi_Tessuti|Via Dante 7|Bergamo|BG|IT",
                       "C104|Bianchini Sport|Piazza Duomo 2|Firenze|FI|IT",
                       "D200|Müller Textil|Hauptstraße 3|München|BY|DE"};
    // The customer is given with spaces around it and still finds C101's two recipients, so the
    // code is matched without those spaces.
    QTest::newRow("recipients of the customer")
        << "  InvioMerce"
        << " C101 " << addressIt << addressEn << addressWidths
        << QStringList{"001|D'Amico Magazzino|Via Porto 1|Napoli|NA|IT",
                       "002|D'Amico Negozio|Via Toledo 9|Napoli|NA|IT"};
    // An apostrophe inside the customer code still returns that customer's row.
    QTest::newRow("recipients of a code with an apostrophe")
        << "  InvioMerce"
        << "O'NE" << addressIt << addressEn << addressWidths
        << QStringList{"001|O'Neil Store|Main St 1|Dublin|D|IE"};
    // Listini rows repeat a list code once per article, as the insert in the last slot shows, yet
    // each list must appear once in the result.
    QTest::newRow("price lists of the season, each once")
        << "   Listino"
        << "" << QStringList{"Codice", "Descrizione"} << QStringList{"Code", "Description"}
        << QList<int>{25, 75}
        << QStringList{"L01|Listino Italia", "L02|Listino Export", "L03|Listino Outlet"};
    QTest::newRow("articles of the season")
        << "  Articoli"
        << "" << QStringList{"Codice", "Descrizione", "Famiglia"}
        << QStringList{"Code", "Description", "Family"} << QList<int>{15, 45, 40}
        << QStringList{"ART1|Giacca lana|Capispalla", "ART2|Pantalone cotone|Pantaloni"};
    // Colours are scoped by the context's article ART1 as well as by the season and the
    // enterprise.
    QTest::newRow("colours of the article in the season and enterprise")
        << "   Colori"
        << "" << QStringList{"Codice", "Descrizione"} << QStringList{"Code", "Description"}
        << QList<int>{25, 75} << QStringList{"001|Blu", "002|Rosso"};
}

void TestLookupQuery::rowsAndColumnsPerKind()
{
    QFETCH(QString, heading);
    QFETCH(QString, customer);
    QFETCH(QStringList, italian);
    QFETCH(QStringList, english);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, rows);

    LookupContext codes = context();
    // An empty customer in the data keeps context()'s C101; any other value replaces it.
    if (!customer.isEmpty())
        codes.customer = customer;
    // Dereferencing is sound only because every heading in these rows maps to a kind, which
    // kindFromHeading also checks.
    const LookupQuery query(*lookupKindFromHeading(heading), codes);
    QStringList gotItalian, gotEnglish;
    QList<int> gotWidths;
    for (const LookupColumn &column : query.columns()) {
        gotItalian << column.italian;
        gotEnglish << column.english;
        gotWidths << column.widthPercent;
    }
    QCOMPARE(gotItalian, italian);
    QCOMPARE(gotEnglish, english);
    QCOMPARE(gotWidths, widths);
    // Sorting by column 0 ascending with no filter matches the code-ascending order of the
    // expected rows.
    QCOMPARE(run(query, 0, true, QString()), rows);
}

// Each row gives a kind, a sort column (-1 for none), a direction and a search text, and lists the
// expected codes in result order.
void TestLookupQuery::searchAndSort_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("codes");

    const QString customers = QStringLiteral("   Clienti");
    QTest::newRow("codes descending")
        << customers << 0 << false << ""
        << QStringList{"D200", "C104", "C103", "C102", "C101", "C100"};
    // "c10" matches C100 to C104 whatever their case, but not D200.
    QTest::newRow("start of the code")
        << customers << 0 << false << "c10" << QStringList{"C104", "C103", "C102", "C101", "C100"};
    // "10" occurs inside every C code, yet nothing matches, because the search only looks at the
    // start of the value.
    QTest::newRow("start only, not inside") << customers << 0 << true << "10" << QStringList{};
    // Sorting on column 1 also searches column 1: "bianchi" is the start of both "Bianchi_Tessuti"
    // and "Bianchini Sport".
    QTest::newRow("start of the name, ascending")
        << customers << 1 << true << "bianchi" << QStringList{"C103", "C104"};
    // With the underscore taken literally, "Bianchini" no longer matches, because its eighth
    // letter is "n".
    QTest::newRow("underscore is a letter")
        << customers << 1 << true << "bianchi_" << QStringList{"C103"};
    QTest::newRow("percent is a letter")
        << customers << 1 << true << "sconto 50%" << QStringList{"C102"};
    // A lone "%" matches nothing, so it is not working as a wildcard.
    QTest::newRow("lone percent matches nothing") << customers << 1 << true << "%" << QStringList{};
    QTest::newRow("apostrophe") << customers << 1 << true << "d'a" << QStringList{"C101"};
    // A text built from quotes and an always-true comparison returns no rows at all.
    QTest::newRow("quote cannot change the query")
        << customers << 1 << true << "x' or '1'='1" << QStringList{};
    QTest::newRow("backslash") << customers << 1 << true << "\\" << QStringList{};
    // Column 3 holds the place names: "m" is the start of Milano and München, and the descending
    // order puts München (D200) first.
    QTest::newRow("accented column, descending")
        << customers << 3 << false << "m" << QStringList{"D200", "C100"};
    // With no sort column the search goes to the code: "d" would also be the start of "D'Amico
    // Moda" in column 1, but only D200 comes back.
    QTest::newRow("unsorted search goes by the code")
        << customers << -1 << false << "d" << QStringList{"D200"};
    QTest::newRow("article family") << "  Articoli" << 2 << true << "pant" << QStringList{"ART2"};
    QTest::newRow("colours by description")
        << "   Colori" << 1 << false << "" << QStringList{"002", "001"};
    QTest::newRow("price lists by description")
        << "   Listino" << 1 << true << "listino e" << QStringList{"L02"};
    // The search text "zz" is ignored for enterprises, and both codes return in descending order.
    QTest::newRow("enterprises ignore the search")
        << "  Ditta" << 0 << false << "zz" << QStringList{"TL", "MV"};
    QTest::newRow("seasons sort by their code")
        << "  Stagione" << 0 << false << "" << QStringList{"W24", "S24"};
    // An ascending sort still gives the file's order C2, C1, and "g" is the start of neither code,
    // so the search is ignored here too.
    QTest::newRow("delivery terms are never sorted")
        << "  Consegna" << 0 << true << "g" << QStringList{"C2", "C1"};
}

void TestLookupQuery::searchAndSort()
{
    QFETCH(QString, heading);
    QFETCH(int, sortColumn);
    QFETCH(bool, ascending);
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);

    const LookupQuery query(*lookupKindFromHeading(heading), context());
    // Only the first column is read, so the result holds the codes alone.
    QCOMPARE(run(query, sortColumn, ascending, filter, 1), codes);
}

void TestLookupQuery::priceListsOfTheAgent_data()
{
    QTest::addColumn<QString>("agent");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QStringList>("lists");

    // A01's row names L01 and L03, and its blank entries add nothing.
    QTest::newRow("row names two lists, blanks skipped")
        << "A01" << true << QStringList{"L01|Listino Italia", "L03|Listino Outlet"};
    // A02 has no row, so every list of the season is shown.
    QTest::newRow("no row: every list of the season")
        << "A02" << false
        << QStringList{"L01|Listino Italia", "L02|Listino Export", "L03|Listino Outlet"};
    // A03's row exists but names no list, so the list is empty; this differs from having no row at
    // all.
    QTest::newRow("row naming no list") << "A03" << true << QStringList{};
}

void TestLookupQuery::priceListsOfTheAgent()
{
    QFETCH(QString, agent);
    QFETCH(bool, hasRow);
    QFETCH(QStringList, lists);

    // The outer result reports database errors; the inner optional tells whether the agent has a
    // row at all.
    const auto allowed =
        LookupQuery::agentPriceLists(m_db->database(), LookupFixture::enterprise, agent);
    QVERIFY_OK(allowed);
    // has_value separates "no row" (every list) from "a row naming nothing" (no list).
    QCOMPARE(allowed->has_value(), hasRow);

    LookupContext codes = context();
    codes.agent = agent;
    // The optional is passed on unchanged, so nullopt and an empty list reach the query as two
    // different cases.
    codes.priceLists = *allowed;
    QCOMPARE(run(LookupQuery(LookupKind::Listino, codes), 0, true, QString()), lists);
}

// A new installation has no enterprise, agent or season yet: every list then shows the rows
// whose codes are empty (the agents the first-run window offers, first of all).
void TestLookupQuery::unsetCodesListTheRowsWithEmptyCodes()
{
    // A second file beside the fixture; it pairs each table's empty-code row with a 'TL' row that
    // must stay out of the results.
    const QString path = m_dir.filePath(QStringLiteral("EmptyCodes.mdb"));
    QVERIFY_OK(writeMasterData(
        path,
        {QStringLiteral("INSERT INTO Agenti VALUES ('', 'A01', 'Rossi'), ('TL', 'A02', 'Bianchi')"),
         QStringLiteral("INSERT INTO Stagione VALUES ('', 'S1', 'Estate'), ('TL', 'S2', 'Altra')"),
         QStringLiteral("INSERT INTO AgentiStagioni VALUES ('', '', 'S1'), ('TL', '', 'S2')"),
         QStringLiteral("INSERT INTO clienti (ditta, agente, conto, ragionesociale) VALUES "
                        "('', '', 'C1', 'Cliente'), ('TL', '', 'C2', 'Altro')"),
         QStringLiteral("INSERT INTO Inviomerce (ditta, conto, secondario, ragionesociale) "
                        "VALUES ('', 'C1', '01', 'Deposito'), ('TL', 'C1', '02', 'Altro')"),
         QStringLiteral("INSERT INTO Listini VALUES ('', 'L1', 'Listino', '', 'ART1', 5), "
                        "('TL', 'L2', 'Altro', '', 'ART1', 6)"),
         QStringLiteral("INSERT INTO Articoli VALUES ('', '', 'ART1', 'Maglia', 'F', 'T'), "
                        "('TL', '', 'ART2', 'Altro', 'F', 'T')"),
         QStringLiteral("INSERT INTO VariantiTessuti VALUES ('', 'ART1', 'V1', ''), "
                        "('TL', 'ART1', 'V2', '')"),
         QStringLiteral("INSERT INTO Colori VALUES ('', 'ART1', 'V1', 'Verde'), "
                        "('TL', 'ART1', 'V2', 'Rosso')"),
         LookupFixture::utentiRow(QString(), QString(), {QStringLiteral("L1")})}));
    auto connection = DbConnection::open(path);
    QVERIFY_OK(connection);
    const QSqlDatabase db = connection->database();

    // Empty enterprise and agent codes find the row that utentiRow wrote with empty codes, and
    // that row names L1.
    const auto lists = LookupQuery::agentPriceLists(db, QString(), QString());
    QVERIFY_OK(lists);
    QCOMPARE(*lists, std::optional<QStringList>(QStringList{QStringLiteral("L1")}));

    // Enterprise, agent and season stay default-constructed; only the customer, the article and
    // the price lists are set.
    LookupContext unset;
    unset.customer = QStringLiteral("C1");
    unset.article = QStringLiteral("ART1");
    unset.priceLists = *lists;
    // One expected code per kind; the enterprise and delivery-term lists are not part of this
    // check.
    const QList<std::pair<LookupKind, QString>> expected = {
        {LookupKind::Agente, QStringLiteral("A01")}, {LookupKind::Stagione, QStringLiteral("S1")},
        {LookupKind::Clienti, QStringLiteral("C1")}, {LookupKind::InvioMerce, QStringLiteral("01")},
        {LookupKind::Listino, QStringLiteral("L1")}, {LookupKind::Articolo, QStringLiteral("ART1")},
        {LookupKind::Colore, QStringLiteral("V1")},
    };
    for (const auto &[kind, code] : expected) {
        // Each statement is sorted by code, ascending, with no search.
        const LookupStatement statement = LookupQuery(kind, unset).statement(0, true, QString());
        auto rows = Sql::exec(db, statement.sql, statement.params);
        QVERIFY_OK(rows);
        QStringList codes;
        while (rows->next())
            codes << rows->value(0).toString();
        // Exactly one code per kind means every 'TL' row was left out.
        QCOMPARE(codes, QStringList{code});
    }
}

QTEST_GUILESS_MAIN(TestLookupQuery)
#include "tst_lookupquery.moc"
