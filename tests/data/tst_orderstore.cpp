/*
 * Tests OrderStore and OrderStateChanges against a real order database, prepared by DataFolder in
 * a new temporary folder for each test. Tests write rows straight into the tables through helpers
 * that bind every value as text, then call the store and read tables back as maps from column name
 * to text. Save moves the grid lines of the working table Temp_ordnetc, with the header and notes,
 * into ORDNETT, ORDNETC and ORDNETN. Reopen, duplicate, delete and state changes then act on those
 * tables by NETT_RIFORDINE. Refused or failing calls are checked against a snapshot of the three
 * tables, which must not change.
 */
#include "datafolder.h"
#include "dbconnection.h"
#include "orderstatechanges.h"
#include "orderstore.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using Row = QMap<QString, QString>;

Q_DECLARE_METATYPE(OrderStoreError::Kind)
Q_DECLARE_METATYPE(QList<OrderState>)
Q_DECLARE_METATYPE(OrderState)
Q_DECLARE_METATYPE(std::optional<OrderState>)
Q_DECLARE_METATYPE(SaveMode)

namespace {

// Marks NULL in both directions: rows() returns it for a NULL column, and insert() binds NULL for
// it. This tells a NULL field apart from an empty string in every comparison.
const QString nullText = QStringLiteral("<null>");
const QString crlf = QStringLiteral("\r\n");

// Stored forms of the dates the tests use (days from 31/12/1799).
const QString march1 = QStringLiteral("00081875");    // 01/03/2024
// Each value is the store's eight-digit form of a date. For example, april15 minus march1 is 45,
// the days from 1 March to 15 April 2024.
const QString april15 = QStringLiteral("00081920");   // 15/04/2024
const QString may2 = QStringLiteral("00081937");      // 02/05/2024
const QString january10 = QStringLiteral("00081459"); // 10/01/2023

// Names the n-th of the twenty NETC_QTATAGLIE columns, for n from 1 to 20. It is read back as
// sizes[n - 1] of an OrderLine.
QString size(int n)
{
    return QStringLiteral("NETC_QTATAGLIE%1").arg(n);
}

// A full line row: the header copy, then the given fields over empty sizes.
Row lineRow(const Row &copy, const Row &fields)
{
    Row row = copy;
    // The twenty size columns start as empty strings and fields are laid on after them, so a size
    // given in fields overwrites its default. The header copy goes in first, so fields can
    // override it too.
    for (int n = 1; n <= 20; ++n)
        row.insert(size(n), QString());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Takes row by value and lays changes over it, so the caller's map is untouched and a change
// replaces a column it names.
Row with(Row row, const Row &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

} // namespace

// init gives each test a new folder, connection and store, and cleanup destroys them in reverse
// order. No test sees rows left by another, and the data-driven tests get new tables for every
// row.
class TestOrderStore final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveWritesEveryField();
    void saveNumbersLinesInGridOrder();
    void saveReplacesAlreadySavedOrder();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void failedSaveLeavesOrderAsItWas_data();
    void failedSaveLeavesOrderAsItWas();
    void reopenRenumbersStoredLines();
    void workingTableHousekeeping();
    void archiveListFiltersByState_data();
    void archiveListFiltersByState();
    void archiveRowFields();
    void archiveListReportsDatabaseFailure();
    void stateChangeDecidedOnStoredState_data();
    void stateChangeDecidedOnStoredState();
    void deleteRemovesWholeOrder_data();
    void deleteRemovesWholeOrder();
    void failedDeleteKeepsOrder();
    void readsHeaderAndNotes();
    void missingOrderIsReported();
    void duplicateCopiesOrder();
    void duplicateOfOrderWithoutLinesOrNote();
    void refusedDuplicateWritesNothing_data();
    void refusedDuplicateWritesNothing();
    void orderBeyondTheStoredWidthIsRefused_data();
    void orderBeyondTheStoredWidthIsRefused();
    void numbersPastTheirWidthReadInNumericOrder();

private:
    // The test's own connection to the file the store opens by path. Rows written through it are
    // what the store reads.
    QSqlDatabase db() const { return m_db->database(); }
    void exec(const QString &statement, const QVariantMap &params = {});
    void insert(const QString &table, const Row &fields);
    // Temp_ordnetc is the working table that save and workingLines read, and that reopen fills.
    void addWorkingLine(const Row &fields) { insert(QStringLiteral("Temp_ordnetc"), fields); }
    // Writes an ORDNETT row with the number, march1 as order date, a customer of "C" plus the
    // number, and the two state flags as "1" or "0". fields can override any of these or add more.
    void storeHeader(const QString &number, bool invia, bool parziale, const Row &fields = {});
    // The default condition "1" is always true in SQL, so rows() with no condition reads the whole
    // table.
    QList<Row> rows(const QString &table, const QString &where = QStringLiteral("1"));
    QList<Row> orderRows(const QString &table, const QString &number);
    QStringList snapshot();
    void compareRows(const QList<Row> &actual, const QList<Row> &expected);
    OrderHeader sampleHeader() const;
    // Builds a new OrderStateChanges on the orders path at each call.
    OrderStateChanges changes() const { return OrderStateChanges(m_ordiniPath); }

    // Held in optionals so init can build them and cleanup can destroy them in a chosen order,
    // once per test.
    std::optional<QTemporaryDir> m_dir;
    std::optional<DbConnection> m_db;
    std::optional<OrderStore> m_store;
    QString m_ordiniPath;
};

void TestOrderStore::init()
{
    // emplace replaces any earlier folder, so each test gets a new, empty one.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    const DataFolder folder(m_dir->path());
    // The folder must be prepared before the database is opened. A failure stops init, and the
    // test does not run.
    QVERIFY_OK(folder.prepare());
    auto connection = DbConnection::open(folder.ordiniPath());
    QVERIFY_OK(connection);
    m_db.emplace(std::move(*connection));
    // The store gets only the file path and opens its own connection, so it and the test share
    // data only through the file.
    m_store.emplace(folder.ordiniPath());
    m_ordiniPath = folder.ordiniPath();
}

void TestOrderStore::cleanup()
{
    // The store goes first, then the connection, then the folder, so both users of the file are
    // gone before the temporary folder is deleted.
    m_store.reset();
    m_db.reset();
    m_dir.reset();
}

void TestOrderStore::exec(const QString &statement, const QVariantMap &params)
{
    // A failing statement fails the test. The QVERIFY macros return only from this helper, so the
    // calling test goes on to its next step.
    QVERIFY_OK(Sql::exec(db(), statement, params));
}

void TestOrderStore::insert(const QString &table, const Row &fields)
{
    QStringList names;
    QStringList placeholders;
    QVariantMap params;
    int i = 0;
    // Row is a QMap, so columns come in sorted name order. Each one gets a numbered placeholder,
    // :v0, :v1 and so on, matching its position.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it, ++i) {
        names << it.key();
        placeholders << QStringLiteral(":v%1").arg(i);
        // A default QString would bind as NULL; only nullText stands for a null field.
        params.insert(QStringLiteral("v%1").arg(i), it.value() == nullText ? QVariant()
                                                    : it.value().isNull()
                                                        ? QVariant(QStringLiteral(""))
                                                        : QVariant(it.value()));
    }
    // Table and column names are formatted into the statement text; only the values are bound as
    // parameters.
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(table, names.join(u','), placeholders.join(u',')),
         params);
}

void TestOrderStore::storeHeader(const QString &number, bool invia, bool parziale,
                                 const Row &fields)
{
    insert(
        QStringLiteral("ORDNETT"),
        with({{QStringLiteral("NETT_RIFORDINE"), number},
              {QStringLiteral("NETT_DATARIFORDINE"), march1},
              {QStringLiteral("ORDNETT_CLIENTE"), QStringLiteral("C") + number},
              {QStringLiteral("InviaAMirvol"), invia ? QStringLiteral("1") : QStringLiteral("0")},
              {QStringLiteral("FlagParziale"),
               parziale ? QStringLiteral("1") : QStringLiteral("0")}},
             fields));
}

QList<Row> TestOrderStore::rows(const QString &table, const QString &where)
{
    QList<Row> result;
    // ORDER BY rowid returns rows in the order they were inserted, so expected lists are written
    // in insertion order.
    auto query = Sql::exec(
        db(), QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid").arg(table, where));
    // A failed query logs a warning and yields an empty list, so the test then fails on the row
    // count it compares.
    if (!query)
        qWarning("%s", qPrintable(query.error().message));
    while (query && query->next()) {
        const QSqlRecord record = query->record();
        Row row;
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = record.value(i);
            // Every value is turned into text, and NULL into nullText, so rows from any table
            // compare as plain string maps.
            row.insert(record.fieldName(i), value.isNull() ? nullText : value.toString());
        }
        result << row;
    }
    return result;
}

QList<Row> TestOrderStore::orderRows(const QString &table, const QString &number)
{
    // The number is quoted into the SQL text, so callers must pass the six-digit form exactly as
    // stored, such as 000042.
    return rows(table, QStringLiteral("NETT_RIFORDINE = '%1'").arg(number));
}

QStringList TestOrderStore::snapshot()
{
    QStringList all;
    // Each row becomes one string: the table name, a colon, then its values joined by "|" in
    // column-name order. Two snapshots are equal only if no row in the three order tables was
    // added, removed or changed. Temp_ordnetc is not included.
    for (const char *table : {"ORDNETT", "ORDNETC", "ORDNETN"}) {
        for (const Row &row : rows(QString::fromLatin1(table)))
            all << QString::fromLatin1(table) + u':' + row.values().join(u'|');
    }
    return all;
}

void TestOrderStore::compareRows(const QList<Row> &actual, const QList<Row> &expected)
{
    // A differing row count fails at once, before any field is compared.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // Checks the union of both rows' column names. A column present on one side only shows as
        // "<missing>", so an extra or absent column fails like a wrong value, and the message
        // names the row and the column.
        QStringList fields = actual.at(i).keys() + expected.at(i).keys();
        fields.removeDuplicates();
        for (const QString &field : std::as_const(fields)) {
            const QString got = actual.at(i).value(field, QStringLiteral("<missing>"));
            const QString want = expected.at(i).value(field, QStringLiteral("<missing>"));
            QVERIFY2(got == want,
                     qPrintable(QStringLiteral("row %1, %2: got \"%3\", expected \"%4\"")
                                    .arg(i)
                                    .arg(field, got, want)));
        }
    }
}

OrderHeader TestOrderStore::sampleHeader() const
{
    // The number is typed as "42" and stored as 000042. The order date becomes march1 and the
    // delivery date april15. deliveryTerms has blanks around it that save trims.
    OrderHeader header;
    header.enterprise = QStringLiteral("D1");
    header.customer = QStringLiteral("C00001");
    header.season = QStringLiteral("S24");
    header.number = QStringLiteral("42");
    header.orderDate = QDate(2024, 3, 1);
    header.recipient = QStringLiteral("R01");
    header.agent = QStringLiteral("A07");
    header.payment = QStringLiteral("P30");
    header.priceList = QStringLiteral("L1");
    header.customerName = QStringLiteral("Rossi Tessuti");
    header.deliveryTerms = QStringLiteral("  Pronta consegna  ");
    header.deliveryDate = QDate(2024, 4, 15);
    return header;
}

void TestOrderStore::saveWritesEveryField()
{
    // A working row typed into the grid: its own header copy, number, delivery date and
    // NETC_PREZZO are stale and must not reach the stored line.
    addWorkingLine(lineRow({{QStringLiteral("Ditta"), QStringLiteral("OLD")},
                            {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000001")},
                            {QStringLiteral("NETC_DATACONSEGNA"), QStringLiteral("00000001")}},
                           {{QStringLiteral("NETC_PROGRESSIVO"), QString()},
                            {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART1")},
                            {QStringLiteral("NETC_COLORE"), QStringLiteral("C01")},
                            {size(1), QStringLiteral("2")},
                            {size(3), QStringLiteral("5")},
                            {size(20), nullText},
                            {QStringLiteral("TOTALEQTA"), QStringLiteral("7")},
                            {QStringLiteral("Prezzo_Uni"), QStringLiteral("12.5")},
                            {QStringLiteral("NETC_PREZZO"), QStringLiteral("99")},
                            {QStringLiteral("DESC_ART"), QStringLiteral("Camicia")},
                            {QStringLiteral("DESC_Col"), QStringLiteral("Blu")}}));
    // The second working row has no header copy at all, as a row typed fresh into the grid would
    // have.
    addWorkingLine(lineRow({}, {{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART2")},
                                {QStringLiteral("NETC_COLORE"), QStringLiteral("C02")},
                                {size(2), QStringLiteral("1")},
                                {QStringLiteral("TOTALEQTA"), QStringLiteral("1")},
                                {QStringLiteral("Prezzo_Uni"), QStringLiteral("8")},
                                {QStringLiteral("DESC_ART"), QStringLiteral("Gonna")},
                                {QStringLiteral("DESC_Col"), QStringLiteral("Rosso")}}));
    // 61 characters: a note line that save must cut into a row of 60 and a row holding the last
    // "n".
    const QString longLine = QString(61, u'n');

    QVERIFY_OK(
        m_store->save(sampleHeader(), longLine + QStringLiteral("\r\nfine"), SaveMode::NewOrder));

    // The six header-copy columns every stored line and note carries, taken from the header given
    // to save.
    const Row copy = {{QStringLiteral("Ditta"), QStringLiteral("D1")},
                      {QStringLiteral("NETT_CLIENTE"), QStringLiteral("C00001")},
                      {QStringLiteral("NETT_STAGIONE"), QStringLiteral("S24")},
                      {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000042")},
                      {QStringLiteral("NETT_DATARIFORDINE"), march1},
                      {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("R01")}};
    // ORDNETT_DATAINS is the order date, march1. The flags are stored as "1" and "0", which is
    // ToSend, so a new order starts as ToSend. Consegna is stored trimmed.
    compareRows(orderRows(QStringLiteral("ORDNETT"), QStringLiteral("000042")),
                {with(copy, {{QStringLiteral("ORDNETT_CLIENTE"), QStringLiteral("C00001")},
                             {QStringLiteral("ORDNETT_STAGIONE"), QStringLiteral("S24")},
                             {QStringLiteral("ORDNETT_INVIOMERCE"), QStringLiteral("R01")},
                             {QStringLiteral("ORDNETT_AGENTE"), QStringLiteral("A07")},
                             {QStringLiteral("ORDNETT_PAGAMENTO"), QStringLiteral("P30")},
                             {QStringLiteral("ORDNETT_LISTINO"), QStringLiteral("L1")},
                             {QStringLiteral("ORDNETT_DATAINS"), march1},
                             {QStringLiteral("InviaAMirvol"), QStringLiteral("1")},
                             {QStringLiteral("FlagParziale"), QStringLiteral("0")},
                             {QStringLiteral("Desc_Cliente"), QStringLiteral("Rossi Tessuti")},
                             {QStringLiteral("Consegna"), QStringLiteral("Pronta consegna")}})});
    // Lines get numbers 0001 and 0002 in grid order. The header copy replaces OLD and 000001, and
    // the delivery date comes from the header. NETC_PREZZO is set to Prezzo_Uni, 12.5 instead of
    // 99. The NULL in size 20 is stored as an empty string.
    compareRows(orderRows(QStringLiteral("ORDNETC"), QStringLiteral("000042")),
                {lineRow(copy, {{QStringLiteral("NETC_PROGRESSIVO"), QStringLiteral("0001")},
                                {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART1")},
                                {QStringLiteral("NETC_COLORE"), QStringLiteral("C01")},
                                {QStringLiteral("NETC_DATACONSEGNA"), april15},
                                {size(1), QStringLiteral("2")},
                                {size(3), QStringLiteral("5")},
                                {QStringLiteral("TOTALEQTA"), QStringLiteral("7")},
                                {QStringLiteral("Prezzo_Uni"), QStringLiteral("12.5")},
                                {QStringLiteral("NETC_PREZZO"), QStringLiteral("12.5")},
                                {QStringLiteral("DESC_ART"), QStringLiteral("Camicia")},
                                {QStringLiteral("DESC_Col"), QStringLiteral("Blu")}}),
                 lineRow(copy, {{QStringLiteral("NETC_PROGRESSIVO"), QStringLiteral("0002")},
                                {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART2")},
                                {QStringLiteral("NETC_COLORE"), QStringLiteral("C02")},
                                {QStringLiteral("NETC_DATACONSEGNA"), april15},
                                {size(2), QStringLiteral("1")},
                                {QStringLiteral("TOTALEQTA"), QStringLiteral("1")},
                                {QStringLiteral("Prezzo_Uni"), QStringLiteral("8")},
                                {QStringLiteral("NETC_PREZZO"), QStringLiteral("8")},
                                {QStringLiteral("DESC_ART"), QStringLiteral("Gonna")},
                                {QStringLiteral("DESC_Col"), QStringLiteral("Rosso")}})});
    // The notes become three rows: 60 n's without a break, then "n" ending the long line, then
    // "fine" with the final CR LF added.
    compareRows(orderRows(QStringLiteral("ORDNETN"), QStringLiteral("000042")),
                {with(copy, {{QStringLiteral("NETN_PROGRESSIVO"), QStringLiteral("001")},
                             {QStringLiteral("NETN_NOTE"), QString(60, u'n')}}),
                 with(copy, {{QStringLiteral("NETN_PROGRESSIVO"), QStringLiteral("002")},
                             {QStringLiteral("NETN_NOTE"), QStringLiteral("n") + crlf}}),
                 with(copy, {{QStringLiteral("NETN_PROGRESSIVO"), QStringLiteral("003")},
                             {QStringLiteral("NETN_NOTE"), QStringLiteral("fine") + crlf}})});

    // Read back as lines, the same values land in their own fields.
    const auto lines = m_store->storedLines(QStringLiteral("42"));
    QVERIFY_OK(lines);
    QCOMPARE(lines->size(), 2);
    const OrderLine &line = lines->first();
    QCOMPARE(QStringList({line.lineNumber, line.article, line.colour, line.sizes[0], line.sizes[1],
                          line.sizes[2], line.sizes[19], line.total, line.articleDescription,
                          line.colourDescription}),
             QStringList({QStringLiteral("0001"), QStringLiteral("ART1"), QStringLiteral("C01"),
                          QStringLiteral("2"), QString(), QStringLiteral("5"), QString(),
                          QStringLiteral("7"), QStringLiteral("Camicia"), QStringLiteral("Blu")}));
    // The stored date and prices are read back as a QDate and as optional doubles.
    QCOMPARE(line.deliveryDate, QDate(2024, 4, 15));
    QCOMPARE(line.unitPrice, std::optional(12.5));
    QCOMPARE(line.price, std::optional(12.5));
    QCOMPARE(lines->at(1).article, QStringLiteral("ART2"));
}

void TestOrderStore::saveNumbersLinesInGridOrder()
{
    // Rows copied in from a stored order carry numbers; rows typed into the grid carry
    // none (empty or null) and follow in the order they were added.
    const auto line = [](const QString &number, const QString &article) {
        return Row{{QStringLiteral("NETC_PROGRESSIVO"), number},
                   {QStringLiteral("NETC_ARTICOLO"), article}};
    };
    addWorkingLine(line(QString(), QStringLiteral("TYPED1")));
    addWorkingLine(line(QStringLiteral("0002"), QStringLiteral("COPIED2")));
    addWorkingLine(line(nullText, QStringLiteral("TYPED2")));
    addWorkingLine(line(QStringLiteral("0001"), QStringLiteral("COPIED1")));
    // Rows with a number come first, sorted by it, then rows without one in the order they were
    // added.
    const QStringList gridOrder = {QStringLiteral("COPIED1"), QStringLiteral("COPIED2"),
                                   QStringLiteral("TYPED1"), QStringLiteral("TYPED2")};

    // workingLines returns the rows in the order the grid shows them, the same order save will
    // number.
    auto working = m_store->workingLines();
    QVERIFY_OK(working);
    QStringList shown;
    for (const OrderLine &workingLine : *working)
        shown << workingLine.article;
    QCOMPARE(shown, gridOrder);

    QVERIFY_OK(m_store->save(sampleHeader(), QString(), SaveMode::NewOrder));
    QStringList saved;
    for (const Row &row : orderRows(QStringLiteral("ORDNETC"), QStringLiteral("000042")))
        saved << row.value(QStringLiteral("NETC_PROGRESSIVO")) + u' ' +
                     row.value(QStringLiteral("NETC_ARTICOLO"));
    // Save renumbers every line from 0001 in grid order. A copied row keeps its place in that
    // order, not its old number.
    QCOMPARE(saved, (QStringList{QStringLiteral("0001 COPIED1"), QStringLiteral("0002 COPIED2"),
                                 QStringLiteral("0003 TYPED1"), QStringLiteral("0004 TYPED2")}));
    // An empty notes box is stored as one row holding only CR LF.
    const QList<Row> notes = orderRows(QStringLiteral("ORDNETN"), QStringLiteral("000042"));
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().value(QStringLiteral("NETN_NOTE")), crlf);
}

void TestOrderStore::saveReplacesAlreadySavedOrder()
{
    storeHeader(QStringLiteral("000043"), true, false);
    insert(QStringLiteral("ORDNETC"),
           {{QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000043")}});
    insert(QStringLiteral("ORDNETN"),
           {{QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000043")}});
    // The snapshot holds only order 000043, the neighbour that replacing 000042 must not touch.
    const QStringList otherOrder = snapshot();

    for (const char *article : {"V1A", "V1B", "V1C"})
        addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QString::fromLatin1(article)}});
    // The first version has three lines and two note rows.
    QVERIFY_OK(
        m_store->save(sampleHeader(), QStringLiteral("prima\r\nversione"), SaveMode::NewOrder));
    // Moves the saved order from ToSend to Suspended, so the replace below starts from a changed
    // state.
    QVERIFY_OK(
        changes().setState(QStringLiteral("000042"), OrderState::ToSend, OrderState::Suspended));

    // The working table is cleared, then filled with one new line for the second version.
    QVERIFY_OK(m_store->clearWorkingTable());
    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("V2")}});
    OrderHeader second = sampleHeader();
    second.customerName = QStringLiteral("Seconda versione");
    // ReplaceSaved overwrites 000042, which a NewOrder save would refuse as a number already
    // taken.
    QVERIFY_OK(m_store->save(second, QStringLiteral("due"), SaveMode::ReplaceSaved));

    const QList<Row> headers = orderRows(QStringLiteral("ORDNETT"), QStringLiteral("000042"));
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first().value(QStringLiteral("Desc_Cliente")),
             QStringLiteral("Seconda versione"));
    // After replacing, the flags are back to "1" and "0", so the order is ToSend again and not
    // Suspended.
    QCOMPARE(headers.first().value(QStringLiteral("InviaAMirvol")), QStringLiteral("1"));
    QCOMPARE(headers.first().value(QStringLiteral("FlagParziale")), QStringLiteral("0"));
    const QList<Row> lines = orderRows(QStringLiteral("ORDNETC"), QStringLiteral("000042"));
    // The three old lines are gone, and numbering restarts at 0001 for the one new line.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value(QStringLiteral("NETC_ARTICOLO")), QStringLiteral("V2"));
    QCOMPARE(lines.first().value(QStringLiteral("NETC_PROGRESSIVO")), QStringLiteral("0001"));
    auto notes = m_store->notes(QStringLiteral("42"));
    QVERIFY_OK(notes);
    // Notes read back as the typed text, with the final CR LF that storage adds.
    QCOMPARE(*notes, QStringLiteral("due") + crlf);

    // The other order's rows are untouched.
    for (const char *table : {"ORDNETT", "ORDNETC", "ORDNETN"}) {
        // Each row that is not 000042 must be one of the rows in the snapshot taken before 000042
        // existed.
        for (const Row &row :
             rows(QString::fromLatin1(table), QStringLiteral("NETT_RIFORDINE <> '000042'")))
            QVERIFY(
                otherOrder.contains(QString::fromLatin1(table) + u':' + row.values().join(u'|')));
    }
}

void TestOrderStore::refusedSaveWritesNothing_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QDate>("orderDate");
    QTest::addColumn<QDate>("deliveryDate");
    QTest::addColumn<OrderStoreError::Kind>("kind");
    const QDate day(2024, 3, 1);
    // "42" becomes 000042, which the first save in this test has already taken.
    QTest::newRow("new order under a taken number")
        << QStringLiteral("42") << day << day << OrderStoreError::Kind::NumberTaken;
    // The quote makes the text not a number, so no stored form exists for it.
    QTest::newRow("number that is not one")
        << QStringLiteral("4'2") << day << day << OrderStoreError::Kind::InvalidInput;
    QTest::newRow("no order date")
        << QStringLiteral("50") << QDate() << day << OrderStoreError::Kind::InvalidInput;
    QTest::newRow("no delivery date")
        << QStringLiteral("50") << day << QDate() << OrderStoreError::Kind::InvalidInput;
}

void TestOrderStore::refusedSaveWritesNothing()
{
    QFETCH(QString, number);
    QFETCH(QDate, orderDate);
    QFETCH(QDate, deliveryDate);
    QFETCH(OrderStoreError::Kind, kind);

    // Saves 000042 first, so the snapshot holds a real order that the refused save must leave
    // intact.
    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("FIRST")}});
    QVERIFY_OK(m_store->save(sampleHeader(), QStringLiteral("prima"), SaveMode::NewOrder));
    const QStringList before = snapshot();

    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("SECOND")}});
    OrderHeader header = sampleHeader();
    header.number = number;
    header.orderDate = orderDate;
    header.deliveryDate = deliveryDate;
    // A different customer, so a header that slipped through would show in the snapshot.
    header.customer = QStringLiteral("OTHER");
    const auto saved = m_store->save(header, QStringLiteral("seconda"), SaveMode::NewOrder);

    QVERIFY(!saved);
    QCOMPARE(saved.error().kind, kind);
    // The snapshot is unchanged, so the refusal came before any table was written.
    QCOMPARE(snapshot(), before);
    // A NumberTaken refusal names the number in its six-digit form, in both its Italian and
    // English texts.
    if (kind == OrderStoreError::Kind::NumberTaken) {
        QVERIFY(saved.error().text.italian.contains(QStringLiteral("000042")));
        QVERIFY(saved.error().text.english.contains(QStringLiteral("000042")));
    }
}

void TestOrderStore::failedSaveLeavesOrderAsItWas_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<SaveMode>("mode");
    QTest::newRow("new order") << QStringLiteral("000050") << SaveMode::NewOrder;
    QTest::newRow("replaced order") << QStringLiteral("000042") << SaveMode::ReplaceSaved;
}

void TestOrderStore::failedSaveLeavesOrderAsItWas()
{
    QFETCH(QString, number);
    QFETCH(SaveMode, mode);

    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("V1")}});
    QVERIFY_OK(m_store->save(sampleHeader(), QStringLiteral("prima"), SaveMode::NewOrder));
    const QStringList before = snapshot();

    // The notes are written last: header and lines are already in when this fails.
    exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON ORDNETN "
                        "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("V2")}});
    OrderHeader header = sampleHeader();
    header.number = number;
    // For ReplaceSaved on 000042, the old rows are already gone when the notes insert fails. The
    // unchanged snapshot shows that their removal is undone as well.
    const auto saved = m_store->save(header, QStringLiteral("seconda"), mode);

    QVERIFY(!saved);
    // A database failure carries the message raised by the trigger, so the cause reaches the user.
    QCOMPARE(saved.error().kind, OrderStoreError::Kind::Database);
    QVERIFY2(saved.error().message.contains(QStringLiteral("boom")),
             qPrintable(saved.error().message));
    QCOMPARE(snapshot(), before);
}

void TestOrderStore::reopenRenumbersStoredLines()
{
    // Every stored line has Ditta "STORED", january10 dates, and prices 5 and 9. After reopen
    // these must be replaced from the header, or reset from Prezzo_Uni.
    const auto stored = [](const QString &number, const QString &lineNumber,
                           const QString &article) {
        return Row{{QStringLiteral("Ditta"), QStringLiteral("STORED")},
                   {QStringLiteral("NETT_RIFORDINE"), number},
                   {QStringLiteral("NETT_DATARIFORDINE"), january10},
                   {QStringLiteral("NETC_PROGRESSIVO"), lineNumber},
                   {QStringLiteral("NETC_ARTICOLO"), article},
                   {QStringLiteral("NETC_DATACONSEGNA"), january10},
                   {QStringLiteral("Prezzo_Uni"), QStringLiteral("5")},
                   {QStringLiteral("NETC_PREZZO"), QStringLiteral("9")}};
    };
    // Lines of 000042 are inserted out of number order: 0010, 0003, then 0007.
    insert(QStringLiteral("ORDNETC"),
           stored(QStringLiteral("000042"), QStringLiteral("0010"), QStringLiteral("ART_C")));
    insert(QStringLiteral("ORDNETC"),
           with(stored(QStringLiteral("000042"), QStringLiteral("0003"), QStringLiteral("ART_A")),
                {{QStringLiteral("NETC_COLORE"), QStringLiteral("C01")},
                 {size(1), QStringLiteral("3")},
                 {size(2), QString()},
                 {QStringLiteral("TOTALEQTA"), QStringLiteral("3")},
                 {QStringLiteral("DESC_ART"), QStringLiteral("Camicia")},
                 {QStringLiteral("DESC_Col"), QStringLiteral("Blu")}}));
    insert(QStringLiteral("ORDNETC"),
           stored(QStringLiteral("000042"), QStringLiteral("0007"), QStringLiteral("ART_B")));
    // A line of order 000043 must not be copied.
    insert(QStringLiteral("ORDNETC"),
           stored(QStringLiteral("000043"), QStringLiteral("0001"), QStringLiteral("OTHER")));
    // A leftover working row; the expected table after reopen shows it removed.
    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("LEFTOVER")}});

    const auto copied = m_store->reopenIntoWorkingTable(sampleHeader());
    QVERIFY_OK(copied);
    // Reopen returns the number of lines it copied: the three of 000042.
    QCOMPARE(*copied, 3);

    // Header-copy values and the delivery date come from sampleHeader. NETC_PREZZO is reset to
    // Prezzo_Uni, 5 instead of 9. Columns left NULL in the stored line stay NULL, not empty.
    const Row copy = {{QStringLiteral("Ditta"), QStringLiteral("D1")},
                      {QStringLiteral("NETT_CLIENTE"), QStringLiteral("C00001")},
                      {QStringLiteral("NETT_STAGIONE"), QStringLiteral("S24")},
                      {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000042")},
                      {QStringLiteral("NETT_DATARIFORDINE"), march1},
                      {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("R01")},
                      {QStringLiteral("NETC_DATACONSEGNA"), april15},
                      {QStringLiteral("Prezzo_Uni"), QStringLiteral("5")},
                      {QStringLiteral("NETC_PREZZO"), QStringLiteral("5")},
                      {QStringLiteral("NETC_COLORE"), nullText},
                      {QStringLiteral("TOTALEQTA"), nullText},
                      {QStringLiteral("DESC_ART"), nullText},
                      {QStringLiteral("DESC_Col"), nullText}};
    Row nullSizes;
    for (int n = 1; n <= 20; ++n)
        nullSizes.insert(size(n), nullText);
    // Lines are renumbered in the order of their stored numbers: 0003 becomes 0001 for ART_A, 0007
    // becomes 0002 and 0010 becomes 0003. ART_A's empty size 2 stays an empty string.
    compareRows(
        rows(QStringLiteral("Temp_ordnetc")),
        {with(with(copy, nullSizes), {{QStringLiteral("NETC_PROGRESSIVO"), QStringLiteral("0001")},
                                      {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART_A")},
                                      {QStringLiteral("NETC_COLORE"), QStringLiteral("C01")},
                                      {size(1), QStringLiteral("3")},
                                      {size(2), QString()},
                                      {QStringLiteral("TOTALEQTA"), QStringLiteral("3")},
                                      {QStringLiteral("DESC_ART"), QStringLiteral("Camicia")},
                                      {QStringLiteral("DESC_Col"), QStringLiteral("Blu")}}),
         with(with(copy, nullSizes), {{QStringLiteral("NETC_PROGRESSIVO"), QStringLiteral("0002")},
                                      {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART_B")}}),
         with(with(copy, nullSizes),
              {{QStringLiteral("NETC_PROGRESSIVO"), QStringLiteral("0003")},
               {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART_C")}})});
    const auto count = m_store->workingLineCount();
    QVERIFY_OK(count);
    QCOMPARE(*count, 3);
}

void TestOrderStore::workingTableHousekeeping()
{
    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("A")}});
    addWorkingLine({{QStringLiteral("NETC_ARTICOLO"), QStringLiteral("B")}});
    QVERIFY_OK(m_store->clearWorkingTable());
    const auto count = m_store->workingLineCount();
    QVERIFY_OK(count);
    QCOMPARE(*count, 0);

    // insert binds QString() as an empty string, so the four rows hold NULL, "", "D1" and NULL in
    // Ditta.
    for (const QString &enterprise : {nullText, QString(), QStringLiteral("D1"), nullText})
        insert(QStringLiteral("ORDNETC"),
               {{QStringLiteral("Ditta"), enterprise},
                {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000001")}});
    const auto deleted = m_store->deleteLinesWithoutEnterprise();
    QVERIFY_OK(deleted);
    // Only the two NULL rows count as having no enterprise; the empty string is kept.
    QCOMPARE(*deleted, 2);
    QStringList left;
    for (const Row &row : rows(QStringLiteral("ORDNETC")))
        left << row.value(QStringLiteral("Ditta"));
    QCOMPARE(left, (QStringList{QString(), QStringLiteral("D1")}));
}

void TestOrderStore::archiveListFiltersByState_data()
{
    QTest::addColumn<QList<OrderState>>("states");
    QTest::addColumn<QStringList>("listed");
    // Sent is flags 0 and 0, ToSend is 1 and 0, and Suspended is 0 and 1, as set by storeHeader
    // below.
    const QString toSend = QStringLiteral("000002 ToSend,000003 ToSend,000099 ToSend");
    QTest::newRow("to send") << QList<OrderState>{OrderState::ToSend} << toSend.split(u',');
    QTest::newRow("suspended") << QList<OrderState>{OrderState::Suspended}
                               << QStringLiteral("000010 Suspended,000100 Suspended").split(u',');
    QTest::newRow("sent") << QList<OrderState>{OrderState::Sent}
                          << QStringLiteral("000001 Sent,000005 Sent").split(u',');
    // Several states give one list sorted by number, whatever the order the states were asked in.
    QTest::newRow("sent and to send")
        << QList<OrderState>{OrderState::Sent, OrderState::ToSend}
        << QStringLiteral("000001 Sent,000002 ToSend,000003 ToSend,000005 Sent,000099 ToSend")
               .split(u',');
    QTest::newRow("suspended and sent")
        << QList<OrderState>{OrderState::Suspended, OrderState::Sent}
        << QStringLiteral("000001 Sent,000005 Sent,000010 Suspended,000100 Suspended").split(u',');
    QTest::newRow("all three")
        << QList<OrderState>{OrderState::Suspended, OrderState::Sent, OrderState::ToSend}
        << QStringLiteral("000001 Sent,000002 ToSend,000003 ToSend,000005 Sent,000010 Suspended,"
                          "000099 ToSend,000100 Suspended")
               .split(u',');
    // An empty state list lists nothing, rather than every order.
    QTest::newRow("none") << QList<OrderState>{} << QStringList();
}

void TestOrderStore::archiveListFiltersByState()
{
    QFETCH(QList<OrderState>, states);
    QFETCH(QStringList, listed);

    // Stored out of order; 000007 has both flags set and is never listed.
    storeHeader(QStringLiteral("000010"), false, true);
    storeHeader(QStringLiteral("000100"), false, true);
    storeHeader(QStringLiteral("000002"), true, false);
    storeHeader(QStringLiteral("000005"), false, false);
    storeHeader(QStringLiteral("000007"), true, true);
    storeHeader(QStringLiteral("000099"), true, false);
    storeHeader(QStringLiteral("000001"), false, false);
    storeHeader(QStringLiteral("000003"), true, false);

    // archiveList takes the states to show and returns rows sorted by number, each with the state
    // read from its flags.
    const auto list = m_store->archiveList(states);
    QVERIFY_OK(list);
    QStringList got;
    for (const ArchiveRow &row : *list) {
        const char *state = row.state == OrderState::ToSend      ? "ToSend"
                            : row.state == OrderState::Suspended ? "Suspended"
                                                                 : "Sent";
        got << row.number + u' ' + QString::fromLatin1(state);
    }
    QCOMPARE(got, listed);
}

void TestOrderStore::archiveRowFields()
{
    // NETT_CLIENTE holds WRONG, so the listed customer must come from ORDNETT_CLIENTE. The date
    // 00081874 is one day before march1.
    storeHeader(QStringLiteral("000004"), true, false,
                {{QStringLiteral("NETT_CLIENTE"), QStringLiteral("WRONG")},
                 {QStringLiteral("ORDNETT_CLIENTE"), QStringLiteral("C00009")},
                 {QStringLiteral("Desc_Cliente"), nullText},
                 {QStringLiteral("NETT_DATARIFORDINE"), QStringLiteral("00081874")}});
    storeHeader(QStringLiteral("000008"), true, false,
                {{QStringLiteral("Desc_Cliente"), QStringLiteral("Bianchi")}});

    const auto list = m_store->archiveList({OrderState::ToSend});
    QVERIFY_OK(list);
    QCOMPARE(list->size(), 2);
    const ArchiveRow &first = list->at(0);
    // One day before 1 March 2024, a leap year, is 29 February.
    QCOMPARE(first.date, QDate(2024, 2, 29));
    QCOMPARE(first.number, QStringLiteral("000004"));
    QCOMPARE(first.customer, QStringLiteral("C00009"));
    // A NULL Desc_Cliente is listed as an empty name.
    QVERIFY(first.customerName.isEmpty());
    QCOMPARE(list->at(1).customerName, QStringLiteral("Bianchi"));
    QCOMPARE(list->at(1).date, QDate(2024, 3, 1));
}

void TestOrderStore::archiveListReportsDatabaseFailure()
{
    // With ORDNETT gone the query cannot run, and the failure must come back as a Database error
    // rather than an empty list.
    exec(QStringLiteral("DROP TABLE ORDNETT"));
    const auto list = m_store->archiveList({OrderState::Sent});
    QVERIFY(!list);
    QCOMPARE(list.error().kind, OrderStoreError::Kind::Database);
    // The database message names the missing table, so the cause is visible.
    QVERIFY2(list.error().message.contains(QStringLiteral("ORDNETT")),
             qPrintable(list.error().message));
}

// A change is decided on the state the list shows; another writer may have changed or
// removed the order since. Every pair of listed and stored state, for every command: the
// change lands only when the two agree, and otherwise nothing at all is written.
enum class Command { Delete, Suspend, Send };

// 3 commands by 3 listed states by 4 stored cases (three states or deleted) make 36 rows.
void TestOrderStore::stateChangeDecidedOnStoredState_data()
{
    QTest::addColumn<OrderState>("listed");
    QTest::addColumn<std::optional<OrderState>>("stored");
    QTest::addColumn<int>("command");
    const std::pair<OrderState, const char *> states[] = {{OrderState::ToSend, "to send"},
                                                          {OrderState::Suspended, "suspended"},
                                                          {OrderState::Sent, "sent"}};
    const std::pair<Command, const char *> commands[] = {
        {Command::Delete, "delete"}, {Command::Suspend, "suspend"}, {Command::Send, "send"}};
    for (const auto &[command, commandName] : commands) {
        for (const auto &[listed, listedName] : states) {
            for (const auto &[stored, storedName] : states)
                QTest::addRow("%s, listed %s, stored %s", commandName, listedName, storedName)
                    << listed << std::optional(stored) << static_cast<int>(command);
            QTest::addRow("%s, listed %s, deleted meanwhile", commandName, listedName)
                << listed << std::optional<OrderState>() << static_cast<int>(command);
        }
    }
}

void TestOrderStore::stateChangeDecidedOnStoredState()
{
    QFETCH(OrderState, listed);
    QFETCH(std::optional<OrderState>, stored);
    QFETCH(int, command);

    // Stores an order with the flags of the given state, one line and one note row, so a delete
    // has something to remove in every table.
    const auto storeIn = [this](const QString &number, OrderState state) {
        const OrderRules::StateFlags flags = OrderRules::flagsOf(state);
        storeHeader(number, flags.inviaAMirvol, flags.flagParziale);
        insert(QStringLiteral("ORDNETC"), {{QStringLiteral("NETT_RIFORDINE"), number}});
        insert(QStringLiteral("ORDNETN"), {{QStringLiteral("NETT_RIFORDINE"), number}});
    };
    // When stored is empty, 000042 is never written, as if another writer had deleted it.
    if (stored)
        storeIn(QStringLiteral("000042"), *stored);
    // A neighbour in the listed state: a change must never reach past its own number.
    storeIn(QStringLiteral("000043"), listed);
    const QStringList before = snapshot();

    // Suspend moves to Suspended and Send moves to ToSend. Delete takes no new state.
    const OrderState newState = static_cast<Command>(command) == Command::Suspend
                                    ? OrderState::Suspended
                                    : OrderState::ToSend;
    const auto written = static_cast<Command>(command) == Command::Delete
                             ? changes().deleteOrder(QStringLiteral("42"), listed)
                             : changes().setState(QStringLiteral("42"), listed, newState);

    // An empty optional never equals a state, so a deleted order always fails. A missing order
    // gives NotFound; a different stored state gives StateChanged. Either way, nothing is written.
    if (stored != listed) {
        QVERIFY(!written);
        QCOMPARE(written.error().kind,
                 stored ? OrderStoreError::Kind::StateChanged : OrderStoreError::Kind::NotFound);
        QVERIFY(written.error().text.italian.contains(QStringLiteral("000042")));
        QCOMPARE(snapshot(), before);
        return;
    }
    QVERIFY_OK(written);
    if (static_cast<Command>(command) == Command::Delete) {
        for (const char *table : {"ORDNETT", "ORDNETC", "ORDNETN"})
            QVERIFY(orderRows(QString::fromLatin1(table), QStringLiteral("000042")).isEmpty());
    } else {
        // After setState the stored flags must read back as the new state.
        const auto header = m_store->header(QStringLiteral("42"));
        QVERIFY_OK(header);
        QCOMPARE((*header)->state, std::optional(newState));
    }
    // The neighbour 000043 keeps its one row in each table, so the change reached only its own
    // number.
    for (const char *table : {"ORDNETT", "ORDNETC", "ORDNETN"})
        QCOMPARE(orderRows(QString::fromLatin1(table), QStringLiteral("000043")).size(), 1);
}

void TestOrderStore::deleteRemovesWholeOrder_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("notes");
    // Delete must succeed and remove the header even when an order has no lines or no notes.
    QTest::newRow("lines and notes") << 2 << 2;
    QTest::newRow("notes and no lines") << 0 << 1;
    QTest::newRow("lines and no notes") << 1 << 0;
}

void TestOrderStore::deleteRemovesWholeOrder()
{
    QFETCH(int, lines);
    QFETCH(int, notes);

    // 000043 gets the same rows as 000042 and must keep every one of them.
    for (const QString &number : {QStringLiteral("000042"), QStringLiteral("000043")}) {
        storeHeader(number, true, false);
        for (int i = 0; i < lines; ++i)
            insert(QStringLiteral("ORDNETC"), {{QStringLiteral("NETT_RIFORDINE"), number}});
        for (int i = 0; i < notes; ++i)
            insert(QStringLiteral("ORDNETN"), {{QStringLiteral("NETT_RIFORDINE"), number}});
    }
    QVERIFY_OK(changes().deleteOrder(QStringLiteral("42"), OrderState::ToSend));

    for (const char *table : {"ORDNETT", "ORDNETC", "ORDNETN"})
        QVERIFY(orderRows(QString::fromLatin1(table), QStringLiteral("000042")).isEmpty());
    QCOMPARE(orderRows(QStringLiteral("ORDNETT"), QStringLiteral("000043")).size(), 1);
    QCOMPARE(orderRows(QStringLiteral("ORDNETC"), QStringLiteral("000043")).size(), lines);
    QCOMPARE(orderRows(QStringLiteral("ORDNETN"), QStringLiteral("000043")).size(), notes);
}

void TestOrderStore::failedDeleteKeepsOrder()
{
    storeHeader(QStringLiteral("000042"), true, false);
    insert(QStringLiteral("ORDNETC"),
           {{QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000042")}});
    insert(QStringLiteral("ORDNETN"),
           {{QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000042")}});
    const QStringList before = snapshot();
    // The notes go last: header and lines are already deleted when this fails.
    exec(QStringLiteral("CREATE TRIGGER boom BEFORE DELETE ON ORDNETN "
                        "BEGIN SELECT RAISE(ABORT, 'boom'); END"));

    // "000042" in its full form is accepted as well as "42".
    const auto deleted = changes().deleteOrder(QStringLiteral("000042"), OrderState::ToSend);
    QVERIFY(!deleted);
    QCOMPARE(deleted.error().kind, OrderStoreError::Kind::Database);
    // The header and lines deleted before the failure are back, so the delete is all or nothing.
    QCOMPARE(snapshot(), before);
}

void TestOrderStore::readsHeaderAndNotes()
{
    // Every field distinct, so a swapped column shows.
    insert(QStringLiteral("ORDNETT"),
           {{QStringLiteral("Ditta"), QStringLiteral("D1")},
            {QStringLiteral("NETT_CLIENTE"), QStringLiteral("NC")},
            {QStringLiteral("NETT_STAGIONE"), QStringLiteral("NS")},
            {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000042")},
            {QStringLiteral("NETT_DATARIFORDINE"), march1},
            {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("NR")},
            {QStringLiteral("ORDNETT_CLIENTE"), QStringLiteral("OC")},
            {QStringLiteral("ORDNETT_STAGIONE"), QStringLiteral("OS")},
            {QStringLiteral("ORDNETT_INVIOMERCE"), QStringLiteral("000000")},
            {QStringLiteral("ORDNETT_AGENTE"), QStringLiteral("AG")},
            {QStringLiteral("ORDNETT_PAGAMENTO"), QStringLiteral("PG")},
            {QStringLiteral("ORDNETT_LISTINO"), QStringLiteral("LI")},
            {QStringLiteral("ORDNETT_DATAINS"), april15},
            {QStringLiteral("InviaAMirvol"), QStringLiteral("0")},
            {QStringLiteral("FlagParziale"), QStringLiteral("1")},
            {QStringLiteral("Desc_Cliente"), nullText},
            {QStringLiteral("Consegna"), QStringLiteral("Pronta")}});
    const auto note = [this](const QString &number, const QString &row, const QString &text) {
        insert(QStringLiteral("ORDNETN"), {{QStringLiteral("NETT_RIFORDINE"), number},
                                           {QStringLiteral("NETN_PROGRESSIVO"), row},
                                           {QStringLiteral("NETN_NOTE"), text}});
    };
    // Notes are inserted out of order, with a row of 000043 among them. notes() must sort by
    // NETN_PROGRESSIVO and keep only 000042.
    note(QStringLiteral("000042"), QStringLiteral("003"), QStringLiteral("riga due\r\n"));
    note(QStringLiteral("000042"), QStringLiteral("001"), QString(60, u'x'));
    note(QStringLiteral("000043"), QStringLiteral("001"), QStringLiteral("altro ordine\r\n"));
    note(QStringLiteral("000042"), QStringLiteral("002"), QStringLiteral("y\r\n"));

    const auto header = m_store->header(QStringLiteral("42"));
    QVERIFY_OK(header);
    QVERIFY(header->has_value());
    const StoredOrderHeader &h = **header;
    // Header columns and their ORDNETT_ copies are read into separate fields. ORDNETT_INVIOMERCE
    // is read as stored, and a NULL Desc_Cliente reads as empty.
    QCOMPARE(QStringList({h.enterprise, h.customer, h.season, h.number, h.recipient,
                          h.headerCustomer, h.headerSeason, h.headerRecipient, h.agent, h.payment,
                          h.priceList, h.customerName, h.deliveryTerms}),
             QStringList({QStringLiteral("D1"), QStringLiteral("NC"), QStringLiteral("NS"),
                          QStringLiteral("000042"), QStringLiteral("NR"), QStringLiteral("OC"),
                          QStringLiteral("OS"), QStringLiteral("000000"), QStringLiteral("AG"),
                          QStringLiteral("PG"), QStringLiteral("LI"), QString(),
                          QStringLiteral("Pronta")}));
    QCOMPARE(h.orderDate, QDate(2024, 3, 1));
    QCOMPARE(h.entryDate, QDate(2024, 4, 15));
    // Flags 0 and 1 read as Suspended.
    QCOMPARE(h.state, std::optional(OrderState::Suspended));

    const auto notes = m_store->notes(QStringLiteral("000042"));
    QVERIFY_OK(notes);
    // notes() joins the stored rows in order as they are, keeping each CR LF. The 60-character row
    // has none, so it runs straight into "y".
    QCOMPARE(*notes, QString(60, u'x') + QStringLiteral("y\r\nriga due\r\n"));
}

void TestOrderStore::missingOrderIsReported()
{
    storeHeader(QStringLiteral("000043"), true, false);
    const QStringList before = snapshot();

    // A missing order is not an error: the result holds an empty optional, and notes() gives empty
    // text.
    const auto header = m_store->header(QStringLiteral("42"));
    QVERIFY_OK(header);
    QVERIFY(!header->has_value());
    const auto notes = m_store->notes(QStringLiteral("42"));
    QVERIFY_OK(notes);
    QVERIFY(notes->isEmpty());
    // Reading a missing order writes nothing.
    QCOMPARE(snapshot(), before);
}

void TestOrderStore::duplicateCopiesOrder()
{
    insert(QStringLiteral("ORDNETT"), {{QStringLiteral("Ditta"), QStringLiteral("D1")},
                                       {QStringLiteral("NETT_CLIENTE"), QStringLiteral("NC")},
                                       {QStringLiteral("NETT_STAGIONE"), QStringLiteral("NS")},
                                       {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000042")},
                                       {QStringLiteral("NETT_DATARIFORDINE"), january10},
                                       {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("NR")},
                                       {QStringLiteral("ORDNETT_CLIENTE"), QStringLiteral("OC")},
                                       {QStringLiteral("ORDNETT_STAGIONE"), QStringLiteral("OS")},
                                       {QStringLiteral("ORDNETT_INVIOMERCE"), QStringLiteral("OR")},
                                       {QStringLiteral("ORDNETT_AGENTE"), QStringLiteral("AG")},
                                       {QStringLiteral("ORDNETT_PAGAMENTO"), QStringLiteral("PG")},
                                       {QStringLiteral("ORDNETT_LISTINO"), QStringLiteral("LI")},
                                       {QStringLiteral("ORDNETT_DATAINS"), january10},
                                       {QStringLiteral("InviaAMirvol"), QStringLiteral("0")},
                                       {QStringLiteral("FlagParziale"), QStringLiteral("0")},
                                       {QStringLiteral("Desc_Cliente"), QStringLiteral("Rossi")},
                                       {QStringLiteral("Consegna"), QStringLiteral("Pronta")}});
    // Line header copies that differ from the header show where each value is taken from.
    const Row sourceCopy = {{QStringLiteral("Ditta"), QStringLiteral("LD")},
                            {QStringLiteral("NETT_CLIENTE"), QStringLiteral("LC")},
                            {QStringLiteral("NETT_STAGIONE"), QStringLiteral("LS")},
                            {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000042")},
                            {QStringLiteral("NETT_DATARIFORDINE"), january10},
                            {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("LR")}};
    // The lines carry numbers 0003 and 0005, a price of 11 against Prezzo_Uni 10, and their own
    // delivery dates. The copy must keep all of these.
    const Row firstLine = {{QStringLiteral("NETC_PROGRESSIVO"), QStringLiteral("0003")},
                           {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART1")},
                           {QStringLiteral("NETC_COLORE"), QStringLiteral("C01")},
                           {QStringLiteral("NETC_DATACONSEGNA"), march1},
                           {size(1), QStringLiteral("4")},
                           {QStringLiteral("TOTALEQTA"), QStringLiteral("4")},
                           {QStringLiteral("Prezzo_Uni"), QStringLiteral("10")},
                           {QStringLiteral("NETC_PREZZO"), QStringLiteral("11")},
                           {QStringLiteral("DESC_ART"), QStringLiteral("Camicia")},
                           {QStringLiteral("DESC_Col"), QStringLiteral("Blu")}};
    Row secondLine = {{QStringLiteral("NETC_PROGRESSIVO"), QStringLiteral("0005")},
                      {QStringLiteral("NETC_ARTICOLO"), QStringLiteral("ART2")},
                      {QStringLiteral("NETC_DATACONSEGNA"), april15},
                      {size(2), QStringLiteral("1")},
                      {QStringLiteral("TOTALEQTA"), QStringLiteral("1")}};
    insert(QStringLiteral("ORDNETC"), lineRow(sourceCopy, firstLine));
    // The second line has NULL in every size but size 2, and no colour, prices or descriptions.
    Row nullSizes = secondLine;
    for (int n = 3; n <= 20; ++n)
        nullSizes.insert(size(n), nullText);
    nullSizes.insert(size(1), nullText);
    insert(QStringLiteral("ORDNETC"), with(sourceCopy, nullSizes));
    insert(QStringLiteral("ORDNETN"),
           with(sourceCopy, {{QStringLiteral("NETN_PROGRESSIVO"), QStringLiteral("001")},
                             {QStringLiteral("NETN_NOTE"), QStringLiteral("vecchia\r\n")}}));
    const QStringList source = snapshot();

    // Copies 42 into 77, dated 2 May 2024, with a new note whose 61-character line must be cut.
    QVERIFY_OK(m_store->duplicate(QStringLiteral("42"), QStringLiteral("77"), QDate(2024, 5, 2),
                                  QString(61, u'z') + QStringLiteral("\r\nok")));

    // The new header copies the source, with number 000077 and both dates may2. ORDNETT_INVIOMERCE
    // becomes "000000" instead of "OR". The flags become 1 and 0, so the copy is ToSend while the
    // source is Sent.
    compareRows(orderRows(QStringLiteral("ORDNETT"), QStringLiteral("000077")),
                {{{QStringLiteral("Ditta"), QStringLiteral("D1")},
                  {QStringLiteral("NETT_CLIENTE"), QStringLiteral("NC")},
                  {QStringLiteral("NETT_STAGIONE"), QStringLiteral("NS")},
                  {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000077")},
                  {QStringLiteral("NETT_DATARIFORDINE"), may2},
                  {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("NR")},
                  {QStringLiteral("ORDNETT_CLIENTE"), QStringLiteral("OC")},
                  {QStringLiteral("ORDNETT_STAGIONE"), QStringLiteral("OS")},
                  {QStringLiteral("ORDNETT_INVIOMERCE"), QStringLiteral("000000")},
                  {QStringLiteral("ORDNETT_AGENTE"), QStringLiteral("AG")},
                  {QStringLiteral("ORDNETT_PAGAMENTO"), QStringLiteral("PG")},
                  {QStringLiteral("ORDNETT_LISTINO"), QStringLiteral("LI")},
                  {QStringLiteral("ORDNETT_DATAINS"), may2},
                  {QStringLiteral("InviaAMirvol"), QStringLiteral("1")},
                  {QStringLiteral("FlagParziale"), QStringLiteral("0")},
                  {QStringLiteral("Desc_Cliente"), QStringLiteral("Rossi")},
                  {QStringLiteral("Consegna"), QStringLiteral("Pronta")}}});
    // Line copies keep the source lines' own header copy (LD, LC, LS, LR); only the number and
    // order date change.
    const Row newCopy =
        with(sourceCopy, {{QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000077")},
                          {QStringLiteral("NETT_DATARIFORDINE"), may2}});
    // Lines keep their numbers, prices and dates, and NULL columns stay NULL.
    compareRows(orderRows(QStringLiteral("ORDNETC"), QStringLiteral("000077")),
                {lineRow(newCopy, firstLine),
                 lineRow(newCopy, with(secondLine, {{QStringLiteral("NETC_COLORE"), nullText},
                                                    {QStringLiteral("Prezzo_Uni"), nullText},
                                                    {QStringLiteral("NETC_PREZZO"), nullText},
                                                    {QStringLiteral("DESC_ART"), nullText},
                                                    {QStringLiteral("DESC_Col"), nullText}}))});
    // The notes are the new note, with the header's copy fields.
    const Row noteCopy = {{QStringLiteral("Ditta"), QStringLiteral("D1")},
                          {QStringLiteral("NETT_CLIENTE"), QStringLiteral("NC")},
                          {QStringLiteral("NETT_STAGIONE"), QStringLiteral("NS")},
                          {QStringLiteral("NETT_RIFORDINE"), QStringLiteral("000077")},
                          {QStringLiteral("NETT_DATARIFORDINE"), may2},
                          {QStringLiteral("NETT_INVIOMERCE"), QStringLiteral("NR")}};
    // The new note is cut exactly as save cuts it: 60 z's, then "z" with CR LF, then "ok" with CR
    // LF.
    compareRows(orderRows(QStringLiteral("ORDNETN"), QStringLiteral("000077")),
                {with(noteCopy, {{QStringLiteral("NETN_PROGRESSIVO"), QStringLiteral("001")},
                                 {QStringLiteral("NETN_NOTE"), QString(60, u'z')}}),
                 with(noteCopy, {{QStringLiteral("NETN_PROGRESSIVO"), QStringLiteral("002")},
                                 {QStringLiteral("NETN_NOTE"), QStringLiteral("z\r\n")}}),
                 with(noteCopy, {{QStringLiteral("NETN_PROGRESSIVO"), QStringLiteral("003")},
                                 {QStringLiteral("NETN_NOTE"), QStringLiteral("ok\r\n")}})});

    // The source keeps its rows and its state.
    QStringList sourceAfter = snapshot();
    // Every row of the copy holds 000077 in NETT_RIFORDINE, so what is left are the source rows
    // and the source state.
    sourceAfter.removeIf([](const QString &row) { return row.contains(QStringLiteral("000077")); });
    QCOMPARE(sourceAfter, source);
}

void TestOrderStore::duplicateOfOrderWithoutLinesOrNote()
{
    storeHeader(QStringLiteral("000042"), true, false);
    // An empty note on a duplicate writes no note rows, while save stores an empty box as one CR
    // LF row.
    QVERIFY_OK(m_store->duplicate(QStringLiteral("42"), QStringLiteral("43"), QDate(2024, 5, 2),
                                  QString()));
    QCOMPARE(orderRows(QStringLiteral("ORDNETT"), QStringLiteral("000043")).size(), 1);
    QVERIFY(orderRows(QStringLiteral("ORDNETC"), QStringLiteral("000043")).isEmpty());
    QVERIFY(orderRows(QStringLiteral("ORDNETN"), QStringLiteral("000043")).isEmpty());
}

void TestOrderStore::refusedDuplicateWritesNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("failingNotes");
    QTest::addColumn<OrderStoreError::Kind>("kind");
    const QDate day(2024, 5, 2);
    // 000043 already exists.
    QTest::newRow("new number taken") << QStringLiteral("42") << QStringLiteral("000043") << day
                                      << false << OrderStoreError::Kind::NumberTaken;
    // Copying an order onto its own number counts as a taken number.
    QTest::newRow("copy onto itself") << QStringLiteral("42") << QStringLiteral("42") << day
                                      << false << OrderStoreError::Kind::NumberTaken;
    // 41 has no header, so there is nothing to copy.
    QTest::newRow("no such source") << QStringLiteral("41") << QStringLiteral("50") << day << false
                                    << OrderStoreError::Kind::NotFound;
    QTest::newRow("no date") << QStringLiteral("42") << QStringLiteral("50") << QDate() << false
                             << OrderStoreError::Kind::InvalidInput;
    // The trigger fails the notes insert after the header and lines are written, and the unchanged
    // snapshot shows these are undone.
    QTest::newRow("notes cannot be written") << QStringLiteral("42") << QStringLiteral("50") << day
                                             << true << OrderStoreError::Kind::Database;
}

void TestOrderStore::refusedDuplicateWritesNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QDate, date);
    QFETCH(bool, failingNotes);
    QFETCH(OrderStoreError::Kind, kind);

    // Orders 000042 and 000043 each have a header and one line, so both the source and a taken
    // target exist.
    for (const QString &number : {QStringLiteral("000042"), QStringLiteral("000043")}) {
        storeHeader(number, true, false);
        insert(QStringLiteral("ORDNETC"), {{QStringLiteral("NETT_RIFORDINE"), number}});
    }
    if (failingNotes)
        exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON ORDNETN "
                            "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    const QStringList before = snapshot();

    const auto copied = m_store->duplicate(source, target, date, QStringLiteral("nota"));
    QVERIFY(!copied);
    QCOMPARE(copied.error().kind, kind);
    QCOMPARE(snapshot(), before);
}

void TestOrderStore::orderBeyondTheStoredWidthIsRefused_data()
{
    QTest::addColumn<int>("noteRows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("accepted");
    // Note row numbers have three digits, so 999 rows fit and 1000 are refused. Line numbers have
    // four, so 9999 fit and 10001 are refused.
    QTest::newRow("999 note rows") << 999 << 1 << true;
    QTest::newRow("1000 note rows") << 1000 << 1 << false;
    QTest::newRow("9999 lines") << 1 << 9999 << true;
    QTest::newRow("10 001 lines") << 1 << 10001 << false;
}

void TestOrderStore::orderBeyondTheStoredWidthIsRefused()
{
    QFETCH(int, noteRows);
    QFETCH(int, lines);
    QFETCH(bool, accepted);
    // A recursive query adds :lines working rows, with articles A1, A2 and so on, in one
    // statement.
    exec(QStringLiteral("INSERT INTO Temp_ordnetc (NETC_ARTICOLO) WITH RECURSIVE n(i) AS "
                        "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :lines) "
                        "SELECT 'A' || i FROM n"),
         {{QStringLiteral("lines"), lines}});
    // "riga" with CR LF repeated gives exactly noteRows note rows.
    const QString notes = QStringLiteral("riga\r\n").repeated(noteRows);
    const QStringList before = snapshot();

    const auto saved = m_store->save(sampleHeader(), notes, SaveMode::NewOrder);
    QCOMPARE(saved.has_value(), accepted);
    if (accepted) {
        QCOMPARE(orderRows(QStringLiteral("ORDNETC"), QStringLiteral("000042")).size(), lines);
        return;
    }
    // Too many rows is refused as InvalidInput before anything is written.
    QCOMPARE(saved.error().kind, OrderStoreError::Kind::InvalidInput);
    QCOMPARE(snapshot(), before);
}

void TestOrderStore::numbersPastTheirWidthReadInNumericOrder()
{
    // Stored by an earlier version: numbers that outgrew their width ("10000", "1000"),
    // written in reverse so that storage order cannot hide a wrong sort.
    storeHeader(QStringLiteral("000042"), true, false);
    // printf('%04d') writes 10000 and 10001 as five digits. As text, "10000" sorts before "1001",
    // so only a numeric sort gives A1 to A10001 in order.
    exec(QStringLiteral("INSERT INTO ORDNETC (NETT_RIFORDINE, NETC_PROGRESSIVO, NETC_ARTICOLO) "
                        "WITH RECURSIVE n(i) AS (SELECT 10001 UNION ALL SELECT i - 1 FROM n "
                        "WHERE i > 1) SELECT '000042', printf('%04d', i), 'A' || i FROM n"));
    // As text, "1000" sorts before "101", so the 1000 note rows come back in order only when
    // sorted by number.
    exec(QStringLiteral("INSERT INTO ORDNETN (NETT_RIFORDINE, NETN_PROGRESSIVO, NETN_NOTE) "
                        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i - 1 FROM n "
                        "WHERE i > 1) SELECT '000042', printf('%03d', i), i || ',' FROM n"));
    QStringList expectedArticles;
    QString expectedNotes;
    for (int i = 1; i <= 10001; ++i)
        expectedArticles << QStringLiteral("A%1").arg(i);
    for (int i = 1; i <= 1000; ++i)
        expectedNotes += QStringLiteral("%1,").arg(i);
    const auto articlesOf = [](const QList<OrderLine> &lines) {
        QStringList articles;
        for (const OrderLine &line : lines)
            articles << line.article;
        return articles;
    };

    auto stored = m_store->storedLines(QStringLiteral("42"));
    QVERIFY_OK(stored);
    QCOMPARE(articlesOf(*stored), expectedArticles);
    auto notes = m_store->notes(QStringLiteral("42"));
    QVERIFY_OK(notes);
    // The joined notes must begin with the 1000 values in numeric order.
    QVERIFY(notes->startsWith(expectedNotes));

    OrderHeader header = sampleHeader();
    // Reopen copies the same lines into the working table, where workingLines must also list them
    // in numeric order.
    QVERIFY_OK(m_store->reopenIntoWorkingTable(header));
    auto working = m_store->workingLines();
    QVERIFY_OK(working);
    QCOMPARE(articlesOf(*working), expectedArticles);

    // The duplicate of these lines must list in the same order when read back.
    QVERIFY_OK(m_store->duplicate(QStringLiteral("42"), QStringLiteral("43"), QDate(2024, 5, 2),
                                  QString()));
    auto copied = m_store->storedLines(QStringLiteral("43"));
    QVERIFY_OK(copied);
    QCOMPARE(articlesOf(*copied), expectedArticles);
}

QTEST_GUILESS_MAIN(TestOrderStore)
#include "tst_orderstore.moc"
