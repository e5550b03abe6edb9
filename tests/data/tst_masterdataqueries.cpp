/*
 * Checks MasterDataQueries against a real database file in a temporary directory. init builds
 * every master table and seeds rows for enterprise D1, plus rows for a second enterprise D2 that
 * share the same codes, so a lookup that ignores the enterprise would return the wrong row. Each
 * test builds its MasterDataQueries through queries() from the file path and the shared Globali
 * state, so any state a test changes before that call applies to the lookup. The tests cover code
 * descriptions, customer and recipient details, prices, size sets, print labels, bilingual error
 * texts and the kept-connection handle. cleanup deletes the file so the next test starts from the
 * same seeded data.
 */
#include "dbconnection.h"
#include "globali.h"
#include "masterdataconnection.h"
#include "masterdataqueries.h"
#include "masterfixture.h"
#include "masterschema.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Failures show both texts of a message.
char *toString(const MessageText &message)
{
    // QCOMPARE uses this overload to print MessageText values when they differ, joining the
    // Italian and English texts with " | ".
    return QTest::toString(message.italian + u" | " + message.english);
}

namespace {

// A Taglie row: enterprise, set code, up to 20 labels (the rest null), description.
QVariantList sizeSet(const QString &enterprise, const QString &code, const QVariantList &labels)
{
    // A row holds the enterprise, the set code, twenty label columns and a description, 23 values
    // in all, which is the column order the Taglie inserts expect.
    QVariantList row = {enterprise, code};
    // Positions past the given labels become null QVariants, so a five-label set such as T5 fills
    // columns one to five and leaves fifteen nulls.
    for (int size = 0; size < 20; ++size)
        row << (size < labels.size() ? labels.at(size) : QVariant());
    // The description comes from the code, so T5 gets "T5 set"; no test reads it back.
    return row << QVariant(code + u" set");
}

// An ArticoliTaglie row allowing the given sizes (1-based).
QVariantList restriction(const QString &enterprise, const QString &article,
                         const QList<int> &allowed)
{
    // The row holds the enterprise, the article and twenty 1/0 flags for sizes 1 to 20.
    QVariantList row = {enterprise, article};
    // Only sizes 1 to 20 are looked up, so {2, 4, 7} sets flags two, four and seven and leaves the
    // other seventeen at zero. Numbers outside that range have no effect.
    for (int size = 1; size <= 20; ++size)
        row << (allowed.contains(size) ? 1 : 0);
    return row;
}

// Builds twenty even-numbered labels from "36" upward: 36 + 2 × 0 = 36 and 36 + 2 × 19 = 74. The
// T20 set and several expected strings use this list.
QStringList twentyLabels()
{
    QStringList labels;
    for (int size = 0; size < 20; ++size)
        labels << QString::number(36 + 2 * size);
    return labels;
}

// Turns an ArticleSizes into the labels of its available places, joined by single spaces, so a
// result can be compared with one string such as "S L". It returns an empty string when no place
// is available.
QString availableLabels(const ArticleSizes &sizes)
{
    QStringList shown;
    for (int size = 0; size < ArticleSizes::count; ++size) {
        if (sizes.available[size])
            shown << sizes.labels[size];
    }
    return shown.join(u' ');
}

} // namespace

// QTest runs each private slot as one test, with init before it and cleanup after it. Functions
// ending in _data supply the table rows for the slot of the same name.
class TestMasterDataQueries final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void describesEveryKind_data();
    void describesEveryKind();
    void customerDetails();
    void customerWithNullFieldsComesOutEmpty();
    void recipientDetails();
    void unsetCodesFindTheRowsWithEmptyCodes();
    void prices_data();
    void prices();
    void sizesOfAnArticle_data();
    void sizesOfAnArticle();
    void restrictedArticleKeepsTheSetsLabels();
    void sizeListText_data();
    void sizeListText();
    void printLabelsOnlyForANewSizeSet();
    void databaseErrorsGiveTheOperationsMessage_data();
    void databaseErrorsGiveTheOperationsMessage();
    void keptConnectionServesEveryCallUntilDropped();
    void choosingCustomerAndColourUsesAnIndex();

private:
    // Each call makes a new MasterDataQueries from the current path and state. A test that sets
    // m_state.enterprise first therefore gets lookups for that enterprise. Tests that need one
    // object across several calls, such as those using a kept connection, store the result.
    MasterDataQueries queries() const { return MasterDataQueries(m_path, m_state); }

    // The directory lasts as long as the test object, so every test uses the same folder while
    // init recreates the database inside it.
    QTemporaryDir m_dir;
    QString m_path;
    // Holds the enterprise, agent and season that the queries filter by. init resets it before
    // every test.
    Globali m_state;
};

void TestMasterDataQueries::init()
{
    // The file name stays the same from test to test, and cleanup removes the file at this path.
    m_path = m_dir.filePath(QStringLiteral("Anagrafica.mdb"));
    // The state is reset first so that a value changed by an earlier test, such as enterprise D2,
    // does not carry over. The three codes are then set to D1, A01 and E24.
    m_state = Globali{};
    m_state.enterprise = QStringLiteral("D1");
    m_state.agent = QStringLiteral("A01");
    m_state.season = QStringLiteral("E24");

    // create is used because cleanup removed the previous file;
    // unsetCodesFindTheRowsWithEmptyCodes later uses open on the file made here.
    auto connection = DbConnection::create(m_path);
    QVERIFY_OK(connection);
    const QSqlDatabase db = connection->database();
    // The tables have to exist before the rows below are inserted into them.
    QVERIFY_OK(createTables(db, MasterSchema::all()));

    // Rows of the other enterprise go in first, so a query that forgets the enterprise
    // meets them before the current enterprise's rows.
    const QList<std::pair<QString, QVariantList>> rows = {
        {QStringLiteral("Stagione"), {"D2", "E24", "Summer of the other enterprise"}},
        {QStringLiteral("Stagione"), {"D1", "E24", "Estate 2024"}},
        {QStringLiteral("Stagione"), {"D1", "E23", "Estate 2023"}},

        {QStringLiteral("clienti"), {"D1",          "A01",     "C001",      "Rossi Tessuti",
                                     "Via Roma 1",  "Biella",  "13900",     "Nord",
                                     "BI",          "IT",      "P30",       "30 gg d.f.",
                                     "01234567890", "Franco",  "Bartolini", "Banca Sella",
                                     "015 123",     "015 456", "03268",     "22300",
                                     "RSSMRA"}},
        {QStringLiteral("clienti"),
         {"D1",       "A01",      "C002",     QVariant(), QVariant(), QVariant(), QVariant(),
          QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
          QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}},
        {QStringLiteral("clienti"), {"D1", "A02", "C003", "Cliente di un altro agente",
                                     "",   "",    "",     "",
                                     "",   "",    "",     "",
                                     "",   "",    "",     "",
                                     "",   "",    "",     "",
                                     ""}},
        {QStringLiteral("Inviomerce"),
         {"D1", "C001", "01", "Magazzino Nord", "Via Po 2", "Cossato", "BI", "IT"}},

        {QStringLiteral("Listini"), {"D2", "L1", "Other list", "E24", "ART1", 99.0}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino base", "E24", "ART1", 12.5}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino base", "E23", "ART1", 11.0}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino base", "E24", "L'A1", 20.0}},
        {QStringLiteral("Listini"), {"D1", "L2", "Listino outlet", "E24", "ART2", 8.0}},

        {QStringLiteral("Articoli"), {"D2", "E24", "ART1", "Camicia (D2)", "F", "T5"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "ART1", "Camicia", "F", "T20"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "ART2", "Gonna", "F", "T5"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "ART3", "Giacca", "F", "T5"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "ART4", "Pantalone", "F", "NOSET"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "ART5", "Sciarpa", "F", "BLANK"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "L'A1", "Maglia", "F", "T5"}},

        {QStringLiteral("Taglie"), sizeSet("D2", "T5", {"6", "8", "10", "12", "14"})},
        {QStringLiteral("Taglie"), sizeSet("D1", "T5", {" XS ", "S", "M", "L", "XL"})},
        {QStringLiteral("Taglie"), sizeSet("D1", "BLANK", {"", "  "})},
        {QStringLiteral("ArticoliTaglie"), restriction("D2", "ART2", {1, 2, 3, 4, 5})},
        // Size 7 is allowed but the set has no size 7.
        {QStringLiteral("ArticoliTaglie"), restriction("D1", "ART2", {2, 4, 7})},
        {QStringLiteral("ArticoliTaglie"), restriction("D1", "ART3", {})},

        {QStringLiteral("VariantiTessuti"), {"D1", "ART1", "R01", "E23"}},
        {QStringLiteral("VariantiTessuti"), {"D2", "ART1", "R01", "E24"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "ART1", "R01", "E24"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "ART1", "B02", "E23"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "L'A1", "N'1", "E24"}},
        {QStringLiteral("Colori"), {"D2", "ART1", "R01", "Red of the other enterprise"}},
        {QStringLiteral("Colori"), {"D1", "ART1", "R01", "Rosso"}},
        {QStringLiteral("Colori"), {"D1", "ART1", "B02", "Blu"}},
        {QStringLiteral("Colori"), {"D1", "L'A1", "N'1", "Nero"}},

        {QStringLiteral("consegna"), {"C1", "Immediata", "15/03/2024"}},
    };
    // The seeded rows each serve a particular case. C002 has null fields. C003 is filed under
    // agent A02. ART4 names the set NOSET, which has no Taglie row. ART5 uses the blank-labelled
    // set BLANK. ART3 is restricted to no size at all. Variant B02 exists only for season E23. The
    // T5 labels carry stray spaces.
    auto transaction = Transaction::begin(db);
    QVERIFY_OK(transaction);
    // Every insert runs inside the single transaction opened above. The rows only become visible
    // to a later connection once the commit below succeeds.
    for (const auto &[table, values] : rows)
        QVERIFY_OK(insertRow(db, table, values));

    // The T20 labels are written with a space on each side, for example " 36 ". The "twenty sizes,
    // trimmed" case then expects the plain labels back.
    QVariantList twenty;
    for (const QString &label : twentyLabels())
        twenty << QVariant(u' ' + label + u' ');
    // This row comes after the loop because its labels are built at run time; it still goes in
    // before the commit.
    QVERIFY_OK(insertRow(db, QStringLiteral("Taglie"), sizeSet("D1", "T20", twenty)));
    QVERIFY_OK(transaction->commit());
}

void TestMasterDataQueries::cleanup()
{
    // Only the database file is removed; m_dir itself stays until the test object is destroyed.
    QFile::remove(m_path);
}

void TestMasterDataQueries::describesEveryKind_data()
{
    // The kind and the code are passed to DescrizioneCodice. found separates a row that exists
    // with empty text from a code that matches no row.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    QTest::newRow("season of the current enterprise") << "stagione"
                                                      << "E24"
                                                      << "Estate 2024" << true;
    // Kind and code are both matched without regard to case: "STAGIONE" with "e23" finds the D1
    // season E23.
    QTest::newRow("kind in capitals") << "STAGIONE"
                                      << "e23"
                                      << "Estate 2023" << true;
    QTest::newRow("unknown season") << "stagione"
                                    << "E99"
                                    << "" << false;
    QTest::newRow("customer") << "cliente"
                              << "C001"
                              << "Rossi Tessuti" << true;
    // The plural kind "clienti" works like "cliente", and the lowercase "c001" still finds the
    // customer.
    QTest::newRow("customers") << "clienti"
                               << "c001"
                               << "Rossi Tessuti" << true;
    // C003 belongs to enterprise D1 but is filed under agent A02. A description lookup with agent
    // A01 must not find it, whereas LeggiCliente in customerDetails does.
    QTest::newRow("customer of another agent") << "cliente"
                                               << "C003"
                                               << "" << false;
    // C002 exists with a null name, so the result is found with empty text rather than not found.
    QTest::newRow("customer without a name") << "cliente"
                                             << "C002"
                                             << "" << true;
    QTest::newRow("price list") << "listino"
                                << "L2"
                                << "Listino outlet" << true;
    QTest::newRow("article of the current enterprise") << "articolo"
                                                       << "ART1"
                                                       << "Camicia" << true;
    QTest::newRow("article with an apostrophe") << "articolo"
                                                << "L'A1"
                                                << "Maglia" << true;
    // The quotes in the code have to be matched as ordinary characters. The code then matches no
    // article instead of turning the condition always true.
    QTest::newRow("apostrophe cannot widen the query") << "articolo"
                                                       << "X' OR '1'='1"
                                                       << "" << false;
    // A colour code is "article,colour": ART1 with R01 gives the D1 colour name, not the D2 one.
    QTest::newRow("colour") << "colore"
                            << "ART1,R01"
                            << "Rosso" << true;
    QTest::newRow("colours") << "colori"
                             << "ART1,R01"
                             << "Rosso" << true;
    // Colours are only described when a variant exists in the current season. B02 has a variant
    // only in E23, and the season is E24.
    QTest::newRow("colour of another season") << "colore"
                                              << "ART1,B02"
                                              << "" << false;
    QTest::newRow("colour with apostrophes") << "colore"
                                             << "L'A1,N'1"
                                             << "Nero" << true;
    // A colour code without a comma cannot be split into article and colour, so nothing is found.
    QTest::newRow("colour without a comma") << "colore"
                                            << "ART1"
                                            << "" << false;
    // Variant codes give the colour first and the article second, the reverse of colour codes. The
    // text returned is the variant's season.
    QTest::newRow("variant gives its season") << "varianti"
                                              << "B02,ART1"
                                              << "E23" << true;
    QTest::newRow("variant of the current season") << "varianti"
                                                   << "R01,ART1"
                                                   << "E24" << true;
    QTest::newRow("variant with apostrophes") << "varianti"
                                              << "N'1,L'A1"
                                              << "E24" << true;
    // A delivery is looked up by its description, and the text returned is its date column. The
    // consegna row has no enterprise column.
    QTest::newRow("delivery gives its date") << "consegna"
                                             << "Immediata"
                                             << "15/03/2024" << true;
    // A kind that is not handled gives not found rather than an error.
    QTest::newRow("unknown kind") << "nazione"
                                  << "IT"
                                  << "" << false;
}

void TestMasterDataQueries::describesEveryKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, found);
    // A value is expected in every case. A code that matches nothing still gives a value with
    // found false, and the error side is kept for database failures.
    const auto description = queries().DescrizioneCodice(code, kind);
    QVERIFY(description.has_value());
    QCOMPARE(description->text, text);
    QCOMPARE(description->found, found);
}

void TestMasterDataQueries::customerDetails()
{
    const auto customer = queries().LeggiCliente(QStringLiteral("C001"));
    QVERIFY(customer.has_value());
    QVERIFY(customer->has_value());
    // The outer layer carries a database error and the inner optional says whether the row exists.
    // Both were checked above, so the double dereference is valid.
    const CustomerDetails &details = **customer;
    QCOMPARE(details.code, QStringLiteral("C001"));
    QCOMPARE(details.businessName, QStringLiteral("Rossi Tessuti"));
    QCOMPARE(details.address, QStringLiteral("Via Roma 1"));
    QCOMPARE(details.locality, QStringLiteral("Biella"));
    QCOMPARE(details.paymentCode, QStringLiteral("P30"));
    QCOMPARE(details.payment, QStringLiteral("30 gg d.f."));
    QCOMPARE(details.shipper, QStringLiteral("Bartolini"));
    QCOMPARE(details.abi, QStringLiteral("03268"));
    QCOMPARE(details.cab, QStringLiteral("22300"));
    QCOMPARE(details.fiscalCode, QStringLiteral("RSSMRA"));

    // Customers of the enterprise are found whichever agent they are filed under.
    const auto otherAgents = queries().LeggiCliente(QStringLiteral("C003"));
    // Here C003 is found even though it is filed under agent A02: customer details ignore the
    // agent.
    QVERIFY(otherAgents.has_value() && otherAgents->has_value());

    // The enterprise is changed before queries() is called, so the new object looks in D2. C001
    // exists only in D1.
    m_state.enterprise = QStringLiteral("D2");
    const auto elsewhere = queries().LeggiCliente(QStringLiteral("C001"));
    QVERIFY(elsewhere.has_value());
    // An unknown customer is an empty optional inside a successful result, not an error.
    QVERIFY(!elsewhere->has_value());
}

void TestMasterDataQueries::customerWithNullFieldsComesOutEmpty()
{
    const auto customer = queries().LeggiCliente(QStringLiteral("C002"));
    QVERIFY(customer.has_value() && customer->has_value());
    // C002 was inserted with nulls in every field after its code.
    const CustomerDetails &details = **customer;
    // QString equality does not tell a null string from an empty one, so comparing with QString()
    // accepts either.
    for (const QString *value :
         {&details.address, &details.locality, &details.postcode, &details.zone, &details.province,
          &details.country, &details.paymentCode, &details.payment, &details.vatNumber,
          &details.port, &details.shipper, &details.bank, &details.telephone, &details.fax,
          &details.abi, &details.cab, &details.fiscalCode, &details.businessName})
        QCOMPARE(*value, QString());
}

void TestMasterDataQueries::recipientDetails()
{
    // The lowercase customer code "c001" still finds the recipient filed under C001 with code
    // "01".
    const auto recipient = queries().LeggiInvioMerce(QStringLiteral("c001"), QStringLiteral("01"));
    QVERIFY(recipient.has_value() && recipient->has_value());
    QCOMPARE((*recipient)->code, QStringLiteral("01"));
    QCOMPARE((*recipient)->name, QStringLiteral("Magazzino Nord"));
    QCOMPARE((*recipient)->address, QStringLiteral("Via Po 2"));
    QCOMPARE((*recipient)->locality, QStringLiteral("Cossato"));
    QCOMPARE((*recipient)->province, QStringLiteral("BI"));

    // C002 has no Inviomerce row, so the lookup succeeds and holds no recipient.
    const auto otherCustomer =
        queries().LeggiInvioMerce(QStringLiteral("C002"), QStringLiteral("01"));
    QVERIFY(otherCustomer.has_value());
    QVERIFY(!otherCustomer->has_value());
}

// A new installation has no enterprise, agent or season yet: every question then means the
// rows whose codes are empty, as head office writes them for such an installation.
void TestMasterDataQueries::unsetCodesFindTheRowsWithEmptyCodes()
{
    {
        // open is used because the file already exists from init. The inner block ends the
        // connection before the queries run.
        auto connection = DbConnection::open(m_path);
        QVERIFY_OK(connection);
        const QSqlDatabase db = connection->database();
        // The row is padded with empty strings to 21 values, the same width as the clienti rows
        // inserted in init.
        QVariantList customer = {"", "", "C900", "Cliente senza ditta"};
        while (customer.size() < 21)
            customer << "";
        const QList<std::pair<QString, QVariantList>> rows = {
            {QStringLiteral("clienti"), customer},
            {QStringLiteral("Inviomerce"), {"", "C900", "01", "Magazzino", "", "", "", ""}},
            {QStringLiteral("Listini"), {"", "L9", "Listino senza ditta", "", "ART9", 7.5}},
            {QStringLiteral("Articoli"), {"", "", "ART9", "Maglia senza ditta", "F", "T9"}},
            {QStringLiteral("Taglie"), sizeSet("", "T9", {"U"})},
            {QStringLiteral("VariantiTessuti"), {"", "ART9", "V9", ""}},
            {QStringLiteral("Colori"), {"", "ART9", "V9", "Verde"}},
        };
        for (const auto &[table, values] : rows)
            QVERIFY_OK(insertRow(db, table, values));
    }
    // A default Globali leaves the enterprise, agent and season null, which the next line checks.
    // Every lookup below must then match the rows stored with empty codes.
    m_state = Globali{};
    QVERIFY(m_state.enterprise.isNull() && m_state.agent.isNull() && m_state.season.isNull());

    const QList<std::pair<QString, QString>> described = {
        {QStringLiteral("cliente"), QStringLiteral("C900")},
        {QStringLiteral("listino"), QStringLiteral("L9")},
        {QStringLiteral("articolo"), QStringLiteral("ART9")},
        {QStringLiteral("colore"), QStringLiteral("ART9,V9")},
    };
    for (const auto &[kind, code] : described) {
        const auto description = queries().DescrizioneCodice(code, kind);
        QVERIFY(description.has_value());
        QVERIFY2(description->found, qPrintable(kind));
    }
    const auto customerRow = queries().LeggiCliente(QStringLiteral("C900"));
    QVERIFY(customerRow.has_value() && customerRow->has_value());
    const auto recipient = queries().LeggiInvioMerce(QStringLiteral("C900"), QStringLiteral("01"));
    QVERIFY(recipient.has_value() && recipient->has_value());
    // The price lookup takes its enterprise and season as null arguments, not from the state. It
    // must still find the 7.5 row, whose codes are empty.
    QCOMPARE(
        queries()
            .LeggiPrezzo(QString(), QStringLiteral("ART9"), QStringLiteral("L9"), QString(), 1.0)
            .price,
        7.5);
    const auto sizes = queries().CaricaTaglie(QStringLiteral("ART9"));
    QVERIFY(sizes.has_value());
    QCOMPARE(availableLabels(*sizes), QStringLiteral("U"));
    // The size text starts with two spaces, "Taglie:", two more spaces and the labels: the one
    // label "U" gives "  Taglie:  U".
    QCOMPARE(queries().DescrizioneTaglie(QStringLiteral("ART9")).italian,
             QStringLiteral("  Taglie:  U"));
    QCOMPARE(queries().sizeSetOf(QStringLiteral("ART9")), QStringLiteral("T9"));
    // A null previous set counts as a new set, so the print labels are returned.
    const auto printLabels = queries().LeggiTipoTaglia(QStringLiteral("ART9"), QString());
    QVERIFY(printLabels.has_value() && printLabels->has_value());
}

void TestMasterDataQueries::prices_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("season");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("price");

    // The enterprise and season are arguments here, so each row can ask for a different enterprise
    // without touching m_state.
    QTest::newRow("found") << "D1"
                           << "ART1"
                           << "L1"
                           << "E24" << 1.0 << 12.5;
    // The stored price is multiplied by the factor: 12.5 × 2.0 = 25.0.
    QTest::newRow("times the factor") << "D1"
                                      << "ART1"
                                      << "L1"
                                      << "E24" << 2.0 << 25.0;
    QTest::newRow("other season") << "D1"
                                  << "ART1"
                                  << "L1"
                                  << "E23" << 1.0 << 11.0;
    // With enterprise D2, the lowercase codes match the D2 row priced 99.0, not the D1 row.
    QTest::newRow("other enterprise") << "D2"
                                      << "art1"
                                      << "l1"
                                      << "e24" << 1.0 << 99.0;
    // L2 lists only ART2, so ART1 gets price 0.0; the test also expects no error in that case.
    QTest::newRow("list without the article") << "D1"
                                              << "ART1"
                                              << "L2"
                                              << "E24" << 1.0 << 0.0;
    QTest::newRow("article with an apostrophe") << "D1"
                                                << "L'A1"
                                                << "L1"
                                                << "E24" << 1.0 << 20.0;
    // No row exists for season E99, so the price is 0.0 with no error.
    QTest::newRow("season nobody sells") << "D1"
                                         << "ART1"
                                         << "L1"
                                         << "E99" << 1.0 << 0.0;
}

void TestMasterDataQueries::prices()
{
    QFETCH(QString, enterprise);
    QFETCH(QString, article);
    QFETCH(QString, list);
    QFETCH(QString, season);
    QFETCH(double, factor);
    QFETCH(double, price);
    const PriceLookup lookup = queries().LeggiPrezzo(enterprise, article, list, season, factor);
    QCOMPARE(lookup.price, price);
    // Each row expects no error, including those with price 0.0: a missing price is not a failure.
    QVERIFY(!lookup.error);
}

void TestMasterDataQueries::sizesOfAnArticle_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("italianError");
    QTest::addColumn<QString>("englishError");

    // These are the texts for an article whose set exists but offers no usable size. The cases
    // below show a different text when no set can be found.
    const QString noSize = QStringLiteral("Nessuna taglia per l'articolo selezionato!");
    const QString noSizeEnglish = QStringLiteral("No size for the selected product!");

    // T20 was stored with padded labels, so this expects "36 38 … 74" with the spaces stripped.
    QTest::newRow("twenty sizes, trimmed") << "D1"
                                           << "ART1" << twentyLabels().join(u' ') << ""
                                           << "";
    // Under D2, ART1 uses the D2 set T5, whose labels are 6 to 14 and differ from the D1 labels.
    QTest::newRow("same code, other enterprise") << "D2"
                                                 << "ART1"
                                                 << "6 8 10 12 14"
                                                 << ""
                                                 << "";
    // ART2 allows sizes 2, 4 and 7 on T5. Size 2 is S, size 4 is L, and size 7 has no label in a
    // five-size set, so the result is "S L".
    QTest::newRow("restricted to some sizes") << "D1"
                                              << "ART2"
                                              << "S L"
                                              << ""
                                              << "";
    QTest::newRow("apostrophe in the code") << "D1"
                                            << "L'A1"
                                            << "XS S M L XL"
                                            << ""
                                            << "";
    QTest::newRow("restricted to no size") << "D1"
                                           << "ART3"
                                           << "" << noSize << noSizeEnglish;
    // The BLANK set holds only "" and "  ", so blank labels count as no size.
    QTest::newRow("size set with only blank labels") << "D1"
                                                     << "ART5"
                                                     << "" << noSize << noSizeEnglish;
    // NOSET has no Taglie row, so the text names the article code.
    QTest::newRow("size set that does not exist")
        << "D1"
        << "ART4"
        << ""
        << "Nessuna taglia per l'articolo o articolo non valido (Cod. ART4) !"
        << "No size for the product or invalid product (Code ART4) !";
    // D2 has a restriction row for ART2 but no D2 article ART2. That yields the invalid-product
    // text, not the empty-set one.
    QTest::newRow("article of the other enterprise only")
        << "D2"
        << "ART2"
        << ""
        << "Nessuna taglia per l'articolo o articolo non valido (Cod. ART2) !"
        << "No size for the product or invalid product (Code ART2) !";
}

void TestMasterDataQueries::sizesOfAnArticle()
{
    QFETCH(QString, enterprise);
    QFETCH(QString, article);
    QFETCH(QString, available);
    QFETCH(QString, italianError);
    QFETCH(QString, englishError);
    // The enterprise has to be set before queries() builds the object.
    m_state.enterprise = enterprise;
    const auto sizes = queries().CaricaTaglie(article);
    if (!italianError.isEmpty()) {
        QVERIFY(!sizes.has_value());
        QCOMPARE(sizes.error(), (MessageText{italianError, englishError}));
        return;
    }
    // error() is only read when there is no value, so the failure message can show the Italian
    // text without touching an empty error.
    QVERIFY2(sizes.has_value(), qPrintable(sizes ? QString() : sizes.error().italian));
    QCOMPARE(availableLabels(*sizes), available);
}

void TestMasterDataQueries::restrictedArticleKeepsTheSetsLabels()
{
    const auto sizes = queries().CaricaTaglie(QStringLiteral("ART2"));
    QVERIFY(sizes.has_value());
    QVERIFY(sizes->restricted);
    QCOMPARE(sizes->sizeSet, QStringLiteral("T5"));
    // The first seven places are taken. Places six and seven are empty because T5 has five labels.
    const QStringList labels(sizes->labels.begin(), sizes->labels.begin() + 7);
    QCOMPARE(labels, QStringList({"XS", "S", "M", "L", "XL", "", ""}));
    // Index 0 is size 1 (XS), which the restriction leaves out, while index 1 (S) is allowed.
    QVERIFY(!sizes->available[0]);
    QVERIFY(sizes->available[1]);
    QVERIFY(!sizes->available[6]); // allowed, but the set has no seventh size

    const auto open = queries().CaricaTaglie(QStringLiteral("ART1"));
    QVERIFY(open.has_value());
    // ART1 has no ArticoliTaglie row, so all its sizes are open and the result is not marked
    // restricted.
    QVERIFY(!open->restricted);
}

void TestMasterDataQueries::sizeListText_data()
{
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("italian");
    QTest::addColumn<QString>("english");

    QTest::newRow("restricted") << "ART2"
                                << "  Taglie:  S L"
                                << "  Sizes:  S L";
    QTest::newRow("all sizes") << "L'A1"
                               << "  Taglie:  XS S M L XL"
                               << "  Sizes:  XS S M L XL";
    // An article restricted to no size still gets the heading, followed by nothing.
    QTest::newRow("restricted to none") << "ART3"
                                        << "  Taglie: "
                                        << "  Sizes: ";
    // Without a size set the text changes to a one-space prefix and "Nessuna taglia", with no
    // heading.
    QTest::newRow("no size set") << "ART4"
                                 << " Nessuna taglia"
                                 << " No size";
}

void TestMasterDataQueries::sizeListText()
{
    QFETCH(QString, article);
    QFETCH(QString, italian);
    QFETCH(QString, english);
    QCOMPARE(queries().DescrizioneTaglie(article), (MessageText{italian, english}));
}

void TestMasterDataQueries::printLabelsOnlyForANewSizeSet()
{
    const MasterDataQueries q = queries();

    // An empty previous set means the article's set is new, so labels are returned.
    const auto first = q.LeggiTipoTaglia(QStringLiteral("ART1"), QString());
    QVERIFY(first.has_value() && first->has_value());
    // Thirteen places are returned: the first thirteen of the twenty labels, 36 to 36 + 2 × 12 =
    // 60.
    QCOMPARE(**first, twentyLabels().mid(0, 13));
    QCOMPARE(q.sizeSetOf(QStringLiteral("ART1")).value_or(QString()), QStringLiteral("T20"));

    // The previous set "t20" matches T20 regardless of case, so the result is an empty optional
    // and there is nothing to print again.
    const auto same = q.LeggiTipoTaglia(QStringLiteral("ART1"), QStringLiteral("t20"));
    QVERIFY(same.has_value());
    QVERIFY(!same->has_value());

    // A set with five sizes still gives thirteen places, so each label stays over its column.
    const auto other = q.LeggiTipoTaglia(QStringLiteral("ART2"), QStringLiteral("T20"));
    QVERIFY(other.has_value() && other->has_value());
    QCOMPARE(**other, QStringList({"XS", "S", "M", "L", "XL", "", "", "", "", "", "", "", ""}));

    const MessageText noSize{QStringLiteral("Nessuna taglia per l'articolo selezionato!"),
                             QStringLiteral("No size for the selected product!")};
    // ART4 has no size set, so this is an error. sizeSetOf gives the same text.
    const auto none = q.LeggiTipoTaglia(QStringLiteral("ART4"), QStringLiteral("T20"));
    QVERIFY(!none.has_value());
    QCOMPARE(none.error(), noSize);
    QCOMPARE(q.sizeSetOf(QStringLiteral("ART4")).error(), noSize);
}

void TestMasterDataQueries::databaseErrorsGiveTheOperationsMessage_data()
{
    QTest::addColumn<bool>("missingFile");
    for (const bool missing : {true, false})
        QTest::newRow(missing ? "missing file" : "not a database") << missing;
}

void TestMasterDataQueries::databaseErrorsGiveTheOperationsMessage()
{
    QFETCH(bool, missingFile);
    // The file that init created is removed first. The "not a database" case then writes a
    // replacement.
    QVERIFY(QFile::remove(m_path));
    if (!missingFile) {
        QFile garbage(m_path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Writing 4096 'x' bytes leaves a file at the path that cannot be read as a database.
        garbage.write(QByteArray(4096, 'x'));
    }
    const MasterDataQueries q = queries();
    // Each operation also leaves the database's own words in the warning output.
    for (const char *operation :
         {"DescrizioneCodice", "LeggiCliente", "LeggiInvioMerce", "LeggiPrezzo", "CaricaTaglie",
          "DescrizioneTaglie", "LeggiTipoTaglia"})
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u'^' + QLatin1String(operation) + u": .+"));

    const auto description =
        q.DescrizioneCodice(QStringLiteral("ART1"), QStringLiteral("Articolo"));
    QVERIFY(!description.has_value());
    QCOMPARE(description.error(),
             (MessageText{"Errore connessione database nel recupero informazioni Articolo !",
                          "Database connection error in retrieving data Articolo !"}));

    const auto customer = q.LeggiCliente(QStringLiteral("C001"));
    QVERIFY(!customer.has_value());
    QCOMPARE(customer.error(),
             (MessageText{"Errore connessione database Settaggi (Operazione: lettura dati "
                          "anagrafica cliente)",
                          "Database connection error (Operation: customer data reading)"}));

    const auto recipient = q.LeggiInvioMerce(QStringLiteral("C001"), QStringLiteral("01"));
    QVERIFY(!recipient.has_value());
    QCOMPARE(recipient.error(),
             (MessageText{"Errore connessione database Settaggi (Operazione: lettura dati "
                          "anagrafica invio merce)",
                          "Database connection error (Operation: recipient data reading)"}));

    // LeggiPrezzo reports failure in its error field and returns price 0.0, not an empty result.
    const PriceLookup price = q.LeggiPrezzo(QStringLiteral("D1"), QStringLiteral("ART1"),
                                            QStringLiteral("L1"), QStringLiteral("E24"), 1.0);
    QCOMPARE(price.price, 0.0);
    QVERIFY(price.error.has_value());
    QCOMPARE(*price.error,
             (MessageText{"Errore connessione database Anagrafica (Operazione: lettura dati "
                          "prezzo articolo)",
                          "Database connection error (Operation: product price reading from "
                          "database Anagrafica)"}));

    // The three size operations share one message, which ends with a space.
    const MessageText sizes{"Errore connessione database ", "Connection database error "};
    QCOMPARE(q.CaricaTaglie(QStringLiteral("ART1")).error(), sizes);
    QCOMPARE(q.DescrizioneTaglie(QStringLiteral("ART1")), sizes);
    QCOMPARE(q.LeggiTipoTaglia(QStringLiteral("ART1"), QString()).error(), sizes);

    // A lookup never leaves an empty database behind in place of the missing one.
    QCOMPARE(QFile::exists(m_path), !missingFile);
}

void TestMasterDataQueries::keptConnectionServesEveryCallUntilDropped()
{
    const MasterDataQueries q = queries();
    // The test expects every call made while this handle lives, from q or from a copy of it, to
    // use the same open connection.
    MasterDataQueries::KeptConnection kept = q.keepConnection();
    QVERIFY(kept);
    // The file goes away: only a kept connection can still answer.
    const QString moved = m_path + QStringLiteral(".moved");
    // Once the file is renamed, a lookup that opened the path again would fail.
    QVERIFY(QFile::rename(m_path, moved));

    // The same prepared statement, run again with other values, answers for those values,
    // found or not, and never repeats an earlier row.
    const struct {
        const char *code;
        const char *text;
        bool found;
    } articles[] = {{"ART1", "Camicia", true}, {"NONE", "", false}, {"ART2", "Gonna", true}};
    // The article that matches nothing sits between two that match. A statement that kept the ART1
    // row would give the wrong answer for NONE or ART2.
    for (const auto &article : articles) {
        const auto description =
            q.DescrizioneCodice(QString::fromLatin1(article.code), QStringLiteral("articolo"));
        QVERIFY(description.has_value());
        QCOMPARE(description->found, article.found);
        QCOMPARE(description->text, QString::fromLatin1(article.text));
    }
    // The copy answers with the D1 price 12.5 even though the file is gone, so it shares the kept
    // connection.
    const MasterDataQueries copy = q;
    QCOMPARE(copy.LeggiPrezzo(QStringLiteral("D1"), QStringLiteral("ART1"), QStringLiteral("L1"),
                              QStringLiteral("E24"), 1.0)
                 .price,
             12.5);
    QVERIFY(q.CaricaTaglie(QStringLiteral("ART2")).has_value());

    // Once the handle goes, each call opens the file again and finds it missing.
    kept.reset();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LeggiCliente: .+")));
    QVERIFY(!q.LeggiCliente(QStringLiteral("C001")).has_value());
}

void TestMasterDataQueries::choosingCustomerAndColourUsesAnIndex()
{
    const MasterDataQueries q = queries();
    const MasterDataQueries::KeptConnection kept = q.keepConnection();
    QVERIFY(kept);
    QCOMPARE(q.LeggiCliente(QStringLiteral("C001"))->value().businessName,
             QStringLiteral("Rossi Tessuti"));
    QCOMPARE(q.DescrizioneCodice(QStringLiteral("ART1,R01"), QStringLiteral("colore"))->text,
             QStringLiteral("Rosso"));
    QCOMPARE(q.DescrizioneCodice(QStringLiteral("R01,ART1"), QStringLiteral("varianti"))->text,
             QStringLiteral("E24"));
    // The kept handle counts full-scan steps across the customer, colour and variant lookups
    // above, and the test requires that count to be zero.
    QCOMPARE(kept->fullScanSteps(), 0);
}

// The test runs without a GUI application. The .moc include supplies the meta-object code for the
// Q_OBJECT class declared in this source.
QTEST_GUILESS_MAIN(TestMasterDataQueries)
#include "tst_masterdataqueries.moc"
