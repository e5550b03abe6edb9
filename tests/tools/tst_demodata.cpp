/*
 * Tests the demo data generator. One fixture run fills a temporary folder with master data and
 * orders. Data-driven SQL checks then count the rows that break rules the rest of the program
 * relies on, and further tests check size sets, letter case, price lists, the settings row, the
 * layout of order lines and notes, seeded repeatability, and when an existing folder is refused
 * without force. Every query goes through select, which can attach the master data as ana so that
 * order checks can join both files. Most tests read the shared files; sameSeedSameFiles and
 * refusesWithoutForce make folders of their own.
 */
#include "datafolder.h"
#include "dbconnection.h"
#include "demodatagenerator.h"
#include "masterschema.h"
#include "orderschema.h"
#include "orderwriter.h"
#include "sql.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Note pieces that close a typed line end in CR LF; storedOrders tells the two kinds of piece
// apart by this ending.
const QString lineEnd = QStringLiteral("\r\n");

// All rows of a query; the master-data file can be attached as "ana" for checks that
// cross the two databases.
std::expected<QList<QVariantList>, DbError> select(const QString &path, const QString &statement,
                                                   const QString &attached = {})
{
    // Each call opens its own connection to the given file.
    auto connection = DbConnection::open(path);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    if (!attached.isEmpty()) {
        // The file name is bound as a parameter. Once attached, the statement can name master
        // tables as ana.clienti, ana.Listini and so on.
        if (auto done = Sql::exec(db, QStringLiteral("ATTACH DATABASE :file AS ana"),
                                  {{QStringLiteral("file"), attached}});
            !done)
            return std::unexpected(done.error());
    }
    auto query = Sql::exec(db, statement);
    if (!query)
        return std::unexpected(query.error());
    QList<QVariantList> rows;
    // Every column of every row is kept as a QVariant, so NULL stays distinct from empty text,
    // which storedOrders checks for the quantity columns.
    while (query->next()) {
        QVariantList row;
        for (int i = 0; i < query->record().count(); ++i)
            row << query->value(i);
        rows << row;
    }
    return rows;
}

// force and seed default to false and the standard seed; sameSeedSameFiles passes seed 7 to get
// different files, and refusesWithoutForce passes force.
std::expected<DemoDataSummary, DbError> generate(const QString &dir, int customers,
                                                 qint64 orderLines, bool force = false,
                                                 quint32 seed = DemoDataOptions::defaultSeed)
{
    DemoDataOptions options;
    options.dataDir = dir;
    options.customers = customers;
    options.orderLines = orderLines;
    options.force = force;
    options.seed = seed;
    return DemoDataGenerator(options).run();
}

// An unreadable file reads as empty, which sameSeedSameFiles rejects before it compares.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both parts are upper-cased so lookups ignore letter case, because some tables spell enterprise
// codes in another case; for example, ab and x1 give AB/X1.
QString key(const QVariant &enterprise, const QVariant &code)
{
    return enterprise.toString().toUpper() + u'/' + code.toString().toUpper();
}

} // namespace

// Fails the test with the SQL error when the query cannot run.
#define SELECT(rows, path, statement, ...)                                                         \
    const auto rows##Result = select(path, statement __VA_OPT__(, ) __VA_ARGS__);                  \
    QVERIFY2(rows##Result, qPrintable(rows##Result.error().message));                              \
    const QList<QVariantList> &rows = *rows##Result

class DemoDataTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void invariants_data();
    void invariants();
    void sizeSets();
    void quotingAndLetterCase();
    void agentPriceLists();
    void settingsRow();
    void storedOrders();
    void sameSeedSameFiles();
    void refusesWithoutForce_data();
    void refusesWithoutForce();

private:
    // Both paths come from the one temporary folder that initTestCase fills.
    QString anagrafica() const { return DataFolder(m_dir.path()).anagraficaPath(); }
    QString ordini() const { return DataFolder(m_dir.path()).ordiniPath(); }

    QTemporaryDir m_dir;
    // Sizes of the shared data set; initTestCase checks that the files hold exactly this many demo
    // customers and order lines.
    static constexpr int customers = 120;
    static constexpr qint64 orderLines = 600;
};

// Generates the shared data once and checks the summary against the files: the header, line and
// note counts in the orders file, the demo agent's customers, and a row count for each master
// table that is non-zero and matches the summary.
void DemoDataTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const auto summary = generate(m_dir.path(), customers, orderLines);
    QVERIFY2(summary, qPrintable(summary.error().message));
    QCOMPARE(summary->orderLines, orderLines);
    // A fresh folder has no orders to keep, so the generator must report none kept.
    QVERIFY(!summary->ordersKept);

    // Three scalar subqueries give one row: headers, lines and note rows, in that order.
    SELECT(counts, ordini(),
           QStringLiteral("SELECT (SELECT count(*) FROM ORDNETT), (SELECT count(*) FROM ORDNETC), "
                          "(SELECT count(*) FROM ORDNETN)"));
    QCOMPARE(counts.at(0).at(0).toLongLong(), summary->orders);
    QCOMPARE(counts.at(0).at(1).toLongLong(), orderLines);
    QCOMPARE(counts.at(0).at(2).toLongLong(), summary->noteRows);
    QVERIFY(summary->noteRows > 0);

    SELECT(demoCustomers, anagrafica(),
           QStringLiteral("SELECT count(*) FROM clienti WHERE ditta = '%1' AND agente = '%2'")
               .arg(summary->enterprise, summary->agent));
    QCOMPARE(demoCustomers.at(0).at(0).toInt(), customers);

    // An empty master table would let the invariant checks below pass with nothing to check.
    for (const TableDef &table : MasterSchema::all()) {
        SELECT(rows, anagrafica(), u"SELECT count(*) FROM \"" + table.name + u'"');
        QVERIFY2(rows.at(0).at(0).toInt() > 0, qPrintable(table.name + u" is empty"));
        QCOMPARE(rows.at(0).at(0).toLongLong(), summary->rows(table.name));
    }
}

// Each statement counts the rows that break a rule later code relies on.
void DemoDataTest::invariants_data()
{
    QTest::addColumn<bool>("orders");
    QTest::addColumn<QString>("statement");

    const QList<TableDef> tables = MasterSchema::all();
    // Returns a table's size columns by position, sizeCount of them from firstSizeColumn on; a
    // table name not in the schema gives an empty list.
    const auto columns = [&tables](const QString &name) {
        for (const TableDef &table : tables) {
            if (table.name == name)
                return table.columnNames().mid(MasterSchema::firstSizeColumn,
                                               MasterSchema::sizeCount);
        }
        return QStringList();
    };
    const QStringList labels = columns(QStringLiteral("Taglie"));
    const QStringList flags = columns(QStringLiteral("ArticoliTaglie"));
    QStringList flagWithoutLabel;
    QStringList flagSum;
    // For each size position this builds one condition, flag set while the size set has no label
    // there, and one term of the flag sum. If the flag column were F1 and the label column T1, the
    // condition would read (r.F1 = 1 AND t.T1 IS NULL).
    for (int p = 0; p < MasterSchema::sizeCount; ++p) {
        flagWithoutLabel
            << QStringLiteral("(r.%1 = 1 AND t.%2 IS NULL)").arg(flags.at(p), labels.at(p));
        flagSum << u"r." + flags.at(p);
    }
    QTest::newRow("article without its size set")
        << false
        << "SELECT count(*) FROM Articoli a WHERE NOT EXISTS (SELECT 1 FROM Taglie t "
           "WHERE t.DITTA = a.Ditta AND t.TIPOTAG = a.TipoTaglia)";
    QTest::newRow("article of a season its enterprise lacks")
        << false
        << "SELECT count(*) FROM Articoli a WHERE NOT EXISTS (SELECT 1 FROM Stagione s "
           "WHERE s.CodDitta = a.Ditta AND s.CodStag = a.Stagione)";
    QTest::newRow("variant without a colour")
        << false
        << "SELECT count(*) FROM VariantiTessuti v WHERE NOT EXISTS (SELECT 1 FROM Colori c "
           "WHERE c.Ditta = v.IdDitta AND c.Articolo = v.IdArticolo AND c.Colore = v.IdVariante)";
    QTest::newRow("variant of an article not sold in that season")
        << false
        << "SELECT count(*) FROM VariantiTessuti v WHERE NOT EXISTS (SELECT 1 FROM Articoli a "
           "WHERE a.Ditta = v.IdDitta AND a.Articolo = v.IdArticolo AND a.Stagione = v.IdStagione)";
    // Six digits and nothing else, and the colour must have a description.
    QTest::newRow("colour code not six digits")
        << false
        << "SELECT count(*) FROM Colori WHERE Colore NOT GLOB '[0-9][0-9][0-9][0-9][0-9][0-9]' "
           "OR Desc IS NULL OR Desc = ''";
    QTest::newRow("restriction flags a size the set lacks")
        << false
        << QString("SELECT count(*) FROM ArticoliTaglie r JOIN Articoli a ON a.Ditta = r.DITTA AND "
                   "a.Articolo = r.ARTICOLO JOIN Taglie t ON t.DITTA = a.Ditta AND t.TIPOTAG = "
                   "a.TipoTaglia WHERE " +
                   flagWithoutLabel.join(u" OR "));
    // A restriction whose flags add up to 0 offers no size at all.
    QTest::newRow("restriction without any size")
        << false
        << QString("SELECT count(*) FROM ArticoliTaglie r WHERE " + flagSum.join(u" + ") + " = 0");
    QTest::newRow("agent season unknown")
        << false
        << "SELECT count(*) FROM AgentiStagioni g WHERE NOT EXISTS (SELECT 1 FROM Stagione s "
           "WHERE s.CodDitta = g.Ditta AND s.CodStag = g.CodStag)";
    QTest::newRow("customer of an unknown agent")
        << false
        << "SELECT count(*) FROM clienti c WHERE NOT EXISTS (SELECT 1 FROM Agenti a "
           "WHERE a.Ditta = c.ditta AND a.Agente = c.agente)";
    // Each group with more than one row is one code used twice, so any such group makes the count
    // non-zero.
    QTest::newRow("customer code used twice in an enterprise")
        << false
        << "SELECT count(*) FROM (SELECT 1 FROM clienti GROUP BY ditta, conto HAVING count(*) > 1)";
    QTest::newRow("recipient of an unknown customer")
        << false
        << "SELECT count(*) FROM Inviomerce i WHERE NOT EXISTS (SELECT 1 FROM clienti c "
           "WHERE c.ditta = i.ditta AND c.conto = i.conto) OR secondario NOT GLOB "
           "'[0-9][0-9][0-9]'";
    // The VAT number has eleven digits, the province two capital letters, and the postal code, ABI
    // and CAB five digits each. The fiscal code either equals the VAT number or follows the
    // sixteen-character pattern of letters and digits. Name and payment fields must be present.
    QTest::newRow("customer codes badly formed")
        << false
        << "SELECT count(*) FROM clienti WHERE piva NOT GLOB '[0-9][0-9][0-9][0-9][0-9][0-9]"
           "[0-9][0-9][0-9][0-9][0-9]' OR provincia NOT GLOB '[A-Z][A-Z]' OR cap NOT GLOB "
           "'[0-9][0-9][0-9][0-9][0-9]' OR abi NOT GLOB '[0-9][0-9][0-9][0-9][0-9]' OR cab NOT "
           "GLOB '[0-9][0-9][0-9][0-9][0-9]' OR (CodiceFiscale <> piva AND CodiceFiscale NOT GLOB "
           "'[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][0-9][0-9][A-Z][0-9][0-9][A-Z][0-9][0-9][0-9][A-Z]') "
           "OR ragionesociale IS NULL OR CodPagamento IS NULL OR DescPagamento IS NULL";
    // Head office's account codes have six characters, digits but for the one hand-made code
    // with an apostrophe.
    QTest::newRow("customer code not of six digits")
        << false
        << "SELECT count(*) FROM clienti WHERE length(conto) <> 6 OR (instr(conto, '''') = 0 "
           "AND conto NOT GLOB '[0-9][0-9][0-9][0-9][0-9][0-9]')";
    QTest::newRow("price outside 5 to 250 euro")
        << false << "SELECT count(*) FROM Listini WHERE NOT (PrezzoEuro BETWEEN 5 AND 250)";
    QTest::newRow("price of an article not sold in that season")
        << false
        << "SELECT count(*) FROM Listini l WHERE NOT EXISTS (SELECT 1 FROM Articoli a "
           "WHERE a.Ditta = l.Ditta AND a.Articolo = l.Articolo AND a.Stagione = l.Stagione)";
    // GLOB only checks the shape. date() on the rebuilt yyyy-mm-dd text returns NULL for a day of
    // 39 or a month of 19, which the pattern alone lets through.
    QTest::newRow("delivery reference date not dd/mm/yyyy")
        << false
        << "SELECT count(*) FROM consegna WHERE dataRif NOT GLOB "
           "'[0-3][0-9]/[01][0-9]/[12][0-9][0-9][0-9]' OR date(substr(dataRif, 7, 4) || '-' || "
           "substr(dataRif, 4, 2) || '-' || substr(dataRif, 1, 2)) IS NULL";

    // Besides the six-digit number and the eight-digit date, each ORDNETT_ field must equal its
    // NETT_ twin in the same header.
    QTest::newRow("order number or date badly formed")
        << true
        << "SELECT count(*) FROM ORDNETT WHERE NETT_RIFORDINE NOT GLOB "
           "'[0-9][0-9][0-9][0-9][0-9][0-9]' OR NETT_DATARIFORDINE NOT GLOB "
           "'[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]' OR ORDNETT_DATAINS <> NETT_DATARIFORDINE "
           "OR ORDNETT_CLIENTE <> NETT_CLIENTE OR ORDNETT_STAGIONE <> NETT_STAGIONE OR "
           "ORDNETT_INVIOMERCE <> NETT_INVIOMERCE";
    // Gives one row that is 0 only when the numbers are distinct, the highest equals the count and
    // the lowest is 000001, so the numbers run from 000001 up without a gap. With 000001, 000002
    // and 000004, the count 3 differs from the maximum 4 and the result is 1.
    QTest::newRow("order number used twice or with a gap")
        << true
        << "SELECT count(*) <> count(DISTINCT NETT_RIFORDINE) OR count(*) <> "
           "max(CAST(NETT_RIFORDINE AS INTEGER)) OR min(NETT_RIFORDINE) <> '000001' FROM ORDNETT";
    // Each order is in at most one state: to be sent or suspended, never both.
    QTest::newRow("order both to be sent and suspended")
        << true << "SELECT count(*) FROM ORDNETT WHERE InviaAMirvol = 1 AND FlagParziale = 1";
    // IS NOT treats NULL as a value, so NULL on one side and text on the other counts as a
    // difference, where a plain <> would give NULL and skip the row.
    QTest::newRow("line whose header copy differs from its order")
        << true
        << "SELECT count(*) FROM ORDNETC c LEFT JOIN ORDNETT t ON t.NETT_RIFORDINE = "
           "c.NETT_RIFORDINE WHERE t.Ditta IS NOT c.Ditta OR t.NETT_CLIENTE IS NOT c.NETT_CLIENTE "
           "OR t.NETT_STAGIONE IS NOT c.NETT_STAGIONE OR t.NETT_DATARIFORDINE IS NOT "
           "c.NETT_DATARIFORDINE OR t.NETT_INVIOMERCE IS NOT c.NETT_INVIOMERCE";
    QTest::newRow("note whose header copy differs from its order")
        << true
        << "SELECT count(*) FROM ORDNETN n LEFT JOIN ORDNETT t ON t.NETT_RIFORDINE = "
           "n.NETT_RIFORDINE WHERE t.Ditta IS NOT n.Ditta OR t.NETT_CLIENTE IS NOT n.NETT_CLIENTE "
           "OR t.NETT_STAGIONE IS NOT n.NETT_STAGIONE OR t.NETT_DATARIFORDINE IS NOT "
           "n.NETT_DATARIFORDINE OR t.NETT_INVIOMERCE IS NOT n.NETT_INVIOMERCE";
    // The customer must belong to the order's agent, and the order must carry the customer's name
    // and payment code.
    QTest::newRow("order of a customer that is not the agent's")
        << true
        << "SELECT count(*) FROM ORDNETT t WHERE NOT EXISTS (SELECT 1 FROM ana.clienti c WHERE "
           "c.ditta = t.Ditta AND c.agente = t.ORDNETT_AGENTE AND c.conto = t.NETT_CLIENTE AND "
           "c.ragionesociale = t.Desc_Cliente AND c.CodPagamento = t.ORDNETT_PAGAMENTO)";
    // An empty recipient means no separate recipient and is allowed; any other value must be one
    // of the customer's recipients.
    QTest::newRow("order to an unknown recipient")
        << true
        << "SELECT count(*) FROM ORDNETT t WHERE t.NETT_INVIOMERCE <> '' AND NOT EXISTS "
           "(SELECT 1 FROM ana.Inviomerce i WHERE i.ditta = t.Ditta AND i.conto = t.NETT_CLIENTE "
           "AND i.secondario = t.NETT_INVIOMERCE)";
    // Both price columns of a line must agree, and the order's price list must hold that exact
    // price for the article in the order's season.
    QTest::newRow("line priced otherwise than its price list")
        << true
        << "SELECT count(*) FROM ORDNETC c JOIN ORDNETT t ON t.NETT_RIFORDINE = c.NETT_RIFORDINE "
           "WHERE c.Prezzo_Uni IS NOT c.NETC_PREZZO OR NOT EXISTS (SELECT 1 FROM ana.Listini l "
           "WHERE l.Ditta = t.Ditta AND l.Listino = t.ORDNETT_LISTINO AND l.Stagione = "
           "t.NETT_STAGIONE AND l.Articolo = c.NETC_ARTICOLO AND l.PrezzoEuro = c.NETC_PREZZO)";
    // The article's description and the colour's description must be copied as they are in the
    // master data, and the colour must be a variant of that article in that season.
    QTest::newRow("line article or colour not as in the master data")
        << true
        << "SELECT count(*) FROM ORDNETC c WHERE NOT EXISTS (SELECT 1 FROM ana.Articoli a WHERE "
           "a.Ditta = c.Ditta AND a.Stagione = c.NETT_STAGIONE AND a.Articolo = c.NETC_ARTICOLO "
           "AND a.Descrizione = c.DESC_ART) OR NOT EXISTS (SELECT 1 FROM ana.VariantiTessuti v "
           "JOIN ana.Colori k ON k.Ditta = v.IdDitta AND k.Articolo = v.IdArticolo AND k.Colore "
           "= v.IdVariante WHERE v.IdDitta = c.Ditta AND v.IdArticolo = c.NETC_ARTICOLO AND "
           "v.IdVariante = c.NETC_COLORE AND v.IdStagione = c.NETT_STAGIONE AND k.Desc = "
           "c.DESC_Col)";
    // The day count from 31/12/1799 read back as a date must give the term's reference date.
    QTest::newRow("line delivery date not the delivery term's")
        << true
        << "SELECT count(*) FROM ORDNETC c JOIN ORDNETT t ON t.NETT_RIFORDINE = c.NETT_RIFORDINE "
           "WHERE c.NETC_DATACONSEGNA NOT GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]' OR NOT "
           "EXISTS (SELECT 1 FROM ana.consegna k WHERE k.Descrizione = t.Consegna AND "
           "date(julianday('1799-12-31') + CAST(c.NETC_DATACONSEGNA AS INTEGER)) = "
           "substr(k.dataRif, 7, 4) || '-' || substr(k.dataRif, 4, 2) || '-' || "
           "substr(k.dataRif, 1, 2))";
}

// Master-data checks run with nothing attached; order checks attach the master file as ana.
void DemoDataTest::invariants()
{
    QFETCH(bool, orders);
    QFETCH(QString, statement);
    SELECT(rows, orders ? ordini() : anagrafica(), statement, orders ? anagrafica() : QString());
    // Each statement returns one row holding one count, and that count must be zero.
    QCOMPARE(rows.at(0).at(0).toInt(), 0);
}

void DemoDataTest::sizeSets()
{
    SELECT(rows, anagrafica(), QStringLiteral("SELECT * FROM Taglie"));
    // Collects how many sizes each set has: no set may have fewer than 5, and both a 20-size set
    // and a 5-size set must occur.
    QSet<int> sizes;
    for (const QVariantList &row : rows) {
        // Labels fill the first positions; the positions after the last size are null.
        int count = 0;
        for (int p = 0; p < MasterSchema::sizeCount; ++p) {
            const QVariant label = row.at(MasterSchema::firstSizeColumn + p);
            if (label.isNull())
                continue;
            // count falls behind p once a null has been skipped, so a label after a null fails
            // here; labels at positions 0, 1 and 3 fail at p = 3, where count is 2.
            QVERIFY2(p == count, qPrintable(row.at(1).toString() + u": gap before a size"));
            QVERIFY(!label.toString().trimmed().isEmpty());
            ++count;
        }
        QVERIFY2(count >= 5, qPrintable(row.at(1).toString()));
        sizes << count;
    }
    QVERIFY(sizes.contains(20));
    QVERIFY(sizes.contains(5));
}

void DemoDataTest::quotingAndLetterCase()
{
    // Each of the four counts must be positive: apostrophes occur in customer codes and names, and
    // in article codes and descriptions.
    SELECT(apostrophes, anagrafica(),
           QStringLiteral("SELECT (SELECT count(*) FROM clienti WHERE instr(conto, '''') > 0), "
                          "(SELECT count(*) FROM clienti WHERE instr(ragionesociale, '''') > 0), "
                          "(SELECT count(*) FROM Articoli WHERE instr(Articolo, '''') > 0), "
                          "(SELECT count(*) FROM Articoli WHERE instr(Descrizione, '''') > 0)"));
    for (const QVariant &count : apostrophes.at(0))
        QVERIFY(count.toInt() > 0);

    // Some tables spell enterprise codes in another letter case; every spelling still names
    // an enterprise when compared without case.
    SELECT(spellings, anagrafica(),
           QStringLiteral("SELECT ditta FROM Inviomerce UNION SELECT DITTA FROM Taglie UNION "
                          "SELECT DITTA FROM ArticoliTaglie UNION SELECT Ditta FROM Colori UNION "
                          "SELECT Ditta FROM Listini UNION SELECT Ditta FROM AgentiStagioni"));
    SELECT(enterprises, anagrafica(), QStringLiteral("SELECT ditta FROM ditte"));
    QStringList codes;
    for (const QVariantList &row : enterprises)
        codes << row.at(0).toString();
    // With fewer than two enterprises, the spelling checks below would have little to compare.
    QVERIFY(codes.size() >= 2);
    int otherCase = 0;
    for (const QVariantList &row : spellings) {
        const QString spelling = row.at(0).toString();
        QVERIFY2(codes.contains(spelling, Qt::CaseInsensitive), qPrintable(spelling));
        // contains without a case flag compares exactly, so this counts the spellings that match
        // only when case is ignored; at least one must occur.
        if (!codes.contains(spelling))
            ++otherCase;
    }
    QVERIFY(otherCase > 0);
}

void DemoDataTest::agentPriceLists()
{
    // From firstPriceListColumn, each user row names up to priceListCount price lists. Every
    // non-empty name must exist for the user's enterprise, each user needs at least one list, and
    // at least one slot across all users must be empty.
    SELECT(users, anagrafica(), QStringLiteral("SELECT * FROM utenti"));
    SELECT(lists, anagrafica(), QStringLiteral("SELECT DISTINCT Ditta, Listino FROM Listini"));
    QSet<QString> known;
    for (const QVariantList &row : lists)
        known << key(row.at(0), row.at(1));
    int empty = 0;
    for (const QVariantList &user : users) {
        int used = 0;
        for (int p = 0; p < MasterSchema::priceListCount; ++p) {
            const QString list = user.at(MasterSchema::firstPriceListColumn + p).toString();
            if (list.isEmpty()) {
                ++empty;
                continue;
            }
            // key upper-cases both parts, so a list spelled in another case still matches.
            QVERIFY2(known.contains(key(user.at(0), list)), qPrintable(list));
            ++used;
        }
        QVERIFY2(used > 0, qPrintable(user.at(1).toString()));
    }
    QVERIFY(empty > 0);
}

void DemoDataTest::settingsRow()
{
    SELECT(settings, ordini(),
           QStringLiteral("SELECT Ditta, Agente, Stagione, num_primo_ordine, "
                          "chkCompattaAnagrafica, chkAttendiCreazioneAnagrafica, "
                          "chkNonCancellaSuServer, tipoaggiornamento, Lingua FROM settaggi"));
    QCOMPARE(settings.size(), 1);
    const QVariantList &row = settings.at(0);
    // The first order number is the text 1, the three check flags add up to 0, the update type is
    // E and the language IT.
    QCOMPARE(row.at(3).toString(), QStringLiteral("1"));
    QCOMPARE(row.at(4).toInt() + row.at(5).toInt() + row.at(6).toInt(), 0);
    QCOMPARE(row.at(7).toString(), QStringLiteral("E"));
    QCOMPARE(row.at(8).toString(), QStringLiteral("IT"));

    const QVariantMap codes = {{QStringLiteral("ditta"), row.at(0)},
                               {QStringLiteral("agente"), row.at(1)},
                               {QStringLiteral("stagione"), row.at(2)}};
    auto connection = DbConnection::open(anagrafica());
    QVERIFY(connection);
    for (const QString &statement :
         {QStringLiteral("SELECT count(*) FROM ditte WHERE ditta = :ditta"),
          QStringLiteral("SELECT count(*) FROM Agenti WHERE Ditta = :ditta AND Agente = :agente"),
          QStringLiteral("SELECT count(*) FROM Stagione WHERE CodDitta = :ditta AND CodStag = "
                         ":stagione"),
          QStringLiteral("SELECT count(*) FROM AgentiStagioni WHERE Ditta = :ditta AND Agente = "
                         ":agente AND CodStag = :stagione")}) {
        // Only the codes a statement names are bound; the Agenti statement gets ditta and agente
        // but not stagione.
        QVariantMap params;
        for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
            if (statement.contains(u':' + it.key()))
                params.insert(it.key(), it.value());
        }
        const auto found = Sql::scalar(connection->database(), statement, params);
        QVERIFY2(found, qPrintable(found.error().message));
        // Each lookup must find exactly one row, so every code in the settings row names one
        // existing record.
        QVERIFY2(found->toInt() == 1, qPrintable(statement));
    }

    // The stored orders are the demo agent's, and all three states occur.
    SELECT(orders, ordini(),
           QStringLiteral("SELECT DISTINCT Ditta, ORDNETT_AGENTE, NETT_STAGIONE, InviaAMirvol, "
                          "FlagParziale FROM ORDNETT"));
    // The state is InviaAMirvol followed by FlagParziale as text: 10 is to be sent, 01 suspended,
    // 00 neither. Any other pair makes the set comparison below fail.
    QSet<QString> states;
    for (const QVariantList &order : orders) {
        QCOMPARE(order.at(0), row.at(0));
        QCOMPARE(order.at(1), row.at(1));
        QCOMPARE(order.at(2), row.at(2));
        states << order.at(3).toString() + order.at(4).toString();
    }
    QCOMPARE(states,
             (QSet<QString>{QStringLiteral("10"), QStringLiteral("01"), QStringLiteral("00")}));
}

// Quantities only in sizes the article offers, totals, line and note numbering.
void DemoDataTest::storedOrders()
{
    SELECT(sets, anagrafica(), QStringLiteral("SELECT * FROM Taglie"));
    SELECT(restrictions, anagrafica(), QStringLiteral("SELECT * FROM ArticoliTaglie"));
    SELECT(articles, anagrafica(),
           QStringLiteral("SELECT Ditta, Stagione, Articolo, TipoTaglia FROM Articoli"));
    // Size sets are keyed by enterprise and set code, restrictions by enterprise and article, and
    // each article's size set by enterprise plus season/article, all through key so letter case
    // does not matter.
    QHash<QString, QVariantList> setRows;
    for (const QVariantList &row : sets)
        setRows.insert(key(row.at(0), row.at(1)), row);
    QHash<QString, QVariantList> restrictionRows;
    for (const QVariantList &row : restrictions)
        restrictionRows.insert(key(row.at(0), row.at(1)), row);
    QHash<QString, QString> sizeSetOf;
    for (const QVariantList &row : articles)
        sizeSetOf.insert(
            key(row.at(0), QString(row.at(1).toString() + u'/' + row.at(2).toString())),
            row.at(3).toString());

    QStringList columns = {QStringLiteral("Ditta"),          QStringLiteral("NETT_STAGIONE"),
                           QStringLiteral("NETT_RIFORDINE"), QStringLiteral("NETC_PROGRESSIVO"),
                           QStringLiteral("NETC_ARTICOLO"),  QStringLiteral("TOTALEQTA")};
    // Columns from position 6 on are the sizeCount quantity columns, in size order.
    for (int size = 1; size <= OrderSchema::sizeCount; ++size)
        columns << QStringLiteral("NETC_QTATAGLIE%1").arg(size);
    SELECT(lines, ordini(),
           u"SELECT " + columns.join(u", ") +
               u" FROM ORDNETC ORDER BY NETT_RIFORDINE, NETC_PROGRESSIVO");
    QString order;
    int expectedLine = 0;
    for (const QVariantList &line : lines) {
        const QString where = line.at(2).toString() + u'/' + line.at(3).toString();
        // Lines are sorted by order and then by number, so numbering restarts at 0001 with each
        // new order and rises by one; the third line of an order must read 0003.
        expectedLine = line.at(2).toString() == order ? expectedLine + 1 : 1;
        order = line.at(2).toString();
        QCOMPARE(line.at(3).toString(), QStringLiteral("%1").arg(expectedLine, 4, 10, QChar(u'0')));

        const QString article = line.at(4).toString();
        const QString sizeSet =
            sizeSetOf.value(key(line.at(0), QString(line.at(1).toString() + u'/' + article)));
        QVERIFY2(!sizeSet.isEmpty(), qPrintable(where));
        const QVariantList labels = setRows.value(key(line.at(0), sizeSet));
        const QVariantList flags = restrictionRows.value(key(line.at(0), article));
        int total = 0;
        for (int p = 0; p < OrderSchema::sizeCount; ++p) {
            const QVariant quantity = line.at(6 + p);
            QVERIFY2(!quantity.isNull(), qPrintable(where)); // empty text, not null
            if (quantity.toString().isEmpty())
                continue;
            // A size is offered when the article's set has a label at that position and, if the
            // article has a restriction row, its flag there is 1. An article without a restriction
            // row is limited by its set alone.
            const bool offered =
                !labels.at(MasterSchema::firstSizeColumn + p).isNull() &&
                (flags.isEmpty() || flags.at(MasterSchema::firstSizeColumn + p).toInt() == 1);
            QVERIFY2(offered, qPrintable(where + QStringLiteral(": size %1").arg(p + 1)));
            bool ok = false;
            const int value = quantity.toString().toInt(&ok);
            QVERIFY2(ok && value > 0, qPrintable(where));
            total += value;
        }
        // Every line orders something, and TOTALEQTA holds the sum as text; quantities 2, 3 and 1
        // need 6.
        QVERIFY2(total > 0, qPrintable(where));
        QCOMPARE(line.at(5).toString(), QString::number(total));
    }

    SELECT(notes, ordini(),
           QStringLiteral("SELECT NETT_RIFORDINE, NETN_PROGRESSIVO, NETN_NOTE FROM ORDNETN "
                          "ORDER BY NETT_RIFORDINE, NETN_PROGRESSIVO"));
    // Pieces are joined per order, in row order, so each order's whole note text can be checked at
    // the end.
    QHash<QString, QString> noteText;
    order.clear();
    int expectedRow = 0;
    for (const QVariantList &note : notes) {
        expectedRow = note.at(0).toString() == order ? expectedRow + 1 : 1;
        order = note.at(0).toString();
        // Note rows are numbered the same way as lines but with three digits, so the first row
        // reads 001.
        QCOMPARE(note.at(1).toString(), QStringLiteral("%1").arg(expectedRow, 3, 10, QChar(u'0')));
        // A piece holds at most 60 typed characters; only the last piece of a typed line
        // ends in CR LF, so a piece without it is a full 60.
        const QString piece = note.at(2).toString();
        const QString typed = piece.endsWith(lineEnd) ? piece.chopped(2) : piece;
        QVERIFY2(typed.size() <= 60 && !typed.contains(u'\r') && !typed.contains(u'\n'),
                 qPrintable(piece));
        if (!piece.endsWith(lineEnd))
            QCOMPARE(typed.size(), 60);
        noteText[order] += piece;
    }
    // Each order's joined note must end in CR LF, so its last piece closes a typed line.
    QVERIFY(!noteText.isEmpty());
    for (const QString &text : noteText)
        QVERIFY(text.endsWith(lineEnd));
}

// Two runs with the default seed must give byte-identical files for both databases, and a run with
// seed 7 must give different bytes for each.
void DemoDataTest::sameSeedSameFiles()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QTemporaryDir otherSeed;
    // Both folders get the same counts and the default seed, so only the generator's own
    // determinism can make them differ.
    for (QTemporaryDir *dir : {&first, &second}) {
        const auto summary = generate(dir->path(), 40, 300);
        QVERIFY2(summary, qPrintable(summary.error().message));
    }
    const auto other = generate(otherSeed.path(), 40, 300, false, 7);
    QVERIFY2(other, qPrintable(other.error().message));

    for (const QString &file : {DataFolder::anagraficaFile, DataFolder::ordiniFile}) {
        const QByteArray bytes = fileBytes(DataFolder(first.path()).filePath(file));
        QVERIFY(!bytes.isEmpty());
        QVERIFY2(bytes == fileBytes(DataFolder(second.path()).filePath(file)), qPrintable(file));
        QVERIFY2(bytes != fileBytes(DataFolder(otherSeed.path()).filePath(file)), qPrintable(file));
    }
}

// Each row starts from a folder generated without order lines. It may delete the master file or
// empty settaggi, then runs again with the given force and number of order lines; succeeds says
// whether that second run may go ahead.
void DemoDataTest::refusesWithoutForce_data()
{
    QTest::addColumn<bool>("removeMasterData");
    QTest::addColumn<bool>("removeSettings");
    QTest::addColumn<bool>("force");
    QTest::addColumn<qint64>("orderLines");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("master data exists") << false << false << false << qint64(0) << false;
    QTest::newRow("settings row exists") << true << false << false << qint64(0) << false;
    // This row and the next differ only in whether order lines are asked for: asking for them is
    // refused, while asking for none goes ahead.
    QTest::newRow("orders exist and orders asked") << true << true << false << qint64(100) << false;
    QTest::newRow("only orders exist") << true << true << false << qint64(0) << true;
    QTest::newRow("forced keeps the orders") << false << false << true << qint64(0) << true;
    QTest::newRow("forced with orders replaces them")
        << false << false << true << qint64(100) << true;
}

void DemoDataTest::refusesWithoutForce()
{
    QFETCH(bool, removeMasterData);
    QFETCH(bool, removeSettings);
    QFETCH(bool, force);
    QFETCH(qint64, orderLines);
    QFETCH(bool, succeeds);

    // Each row gets its own folder, so no row sees what another left behind.
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    const auto first = generate(dir.path(), 30, 0);
    QVERIFY2(first, qPrintable(first.error().message));
    if (removeMasterData)
        QVERIFY(QFile::remove(folder.anagraficaPath()));
    if (removeSettings) {
        auto connection = DbConnection::open(folder.ordiniPath());
        QVERIFY(connection);
        QVERIFY(Sql::exec(connection->database(), QStringLiteral("DELETE FROM settaggi")));
    }
    // Snapshots taken before the second run, compared afterwards to show that a refusal changed
    // nothing.
    const QByteArray masterBefore = fileBytes(folder.anagraficaPath());
    const QString dumpOrders = QStringLiteral("SELECT * FROM ORDNETT ORDER BY NETT_RIFORDINE");
    SELECT(ordersBefore, folder.ordiniPath(), dumpOrders);
    SELECT(settingsBefore, folder.ordiniPath(), QStringLiteral("SELECT * FROM settaggi"));

    const auto second = generate(dir.path(), 30, orderLines, force);
    QCOMPARE(bool(second), succeeds);
    // Neither outcome may leave a master-data file with a .new suffix behind.
    QVERIFY(!QFile::exists(folder.anagraficaPath() + QStringLiteral(".new")));

    SELECT(ordersAfter, folder.ordiniPath(), dumpOrders);
    SELECT(settingsAfter, folder.ordiniPath(), QStringLiteral("SELECT * FROM settaggi"));
    // A refusal must point to --force in its message and leave the master file's bytes, the orders
    // and the settings as they were.
    if (!succeeds) {
        QVERIFY(second.error().message.contains(QStringLiteral("--force")));
        QCOMPARE(fileBytes(folder.anagraficaPath()), masterBefore);
        QCOMPARE(ordersAfter, ordersBefore);
        QCOMPARE(settingsAfter, settingsBefore);
        return;
    }
    QVERIFY(QFile::exists(folder.anagraficaPath()));
    QCOMPARE(settingsAfter.size(), 1);
    // Orders are kept exactly when none were asked for; otherwise ORDNETC must hold exactly the
    // 100 lines asked for.
    QCOMPARE(second->ordersKept, orderLines == 0);
    if (orderLines == 0) {
        QCOMPARE(ordersAfter, ordersBefore);
    } else {
        SELECT(lines, folder.ordiniPath(), QStringLiteral("SELECT count(*) FROM ORDNETC"));
        QCOMPARE(lines.at(0).at(0).toLongLong(), orderLines);
    }
}

QTEST_GUILESS_MAIN(DemoDataTest)
#include "tst_demodata.moc"
