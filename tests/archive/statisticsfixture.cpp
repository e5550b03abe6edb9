/*
 * Builds the small order archive that the statistics tests rank. It first prepares the folder and
 * writes master data for two customers and two articles. It then sets the shared state's
 * enterprise, agent and season, and inserts twelve orders into the orders database through
 * addOrder. Each order becomes one ORDNETT header row plus one ORDNETC row per line, all under
 * enterprise D1.
 */
#include "statisticsfixture.h"

#include "datafolder.h"
#include "dbconnection.h"
#include "globali.h"
#include "masterfixture.h"
#include "orderrules.h"
#include "sql.h"
#include "sqltestutil.h"
#include "storeddate.h"

#include <QTest>

namespace {

// An empty customer means the header's customer. The quantity is text so that a value such as
// "12abc" can be stored as typed. The colour is 000005 unless a line names another.
struct Line {
    QString customer;
    QString article;
    QString quantity;
    double price;
    QString colour = QStringLiteral("000005");
};

void addOrder(const QSqlDatabase &db, int number, const QString &customer, OrderState state,
              const QList<Line> &lines, const QString &season = QStringLiteral("PE27"),
              const QDate &date = QDate(2027, 2, 1))
{
    // The order number is padded to six digits, so 1 becomes "000001". The same number and the
    // stored date tie every line row to its header.
    const QString orderNumber = QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
    const QString stored = StoredDate::DataInNumero(date);
    // The state sets two flags: ToSend writes InviaAMirvol 1, Suspended writes FlagParziale 1, and
    // Sent leaves both at 0.
    QVERIFY_OK(Sql::exec(
        db,
        QStringLiteral("INSERT INTO ORDNETT (Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
                       "NETT_DATARIFORDINE, ORDNETT_CLIENTE, InviaAMirvol, FlagParziale, "
                       "Desc_Cliente) VALUES ('D1', :c, :s, :n, :d, :c, :i, :f, :name)"),
        {{"c", customer},
         {"s", season},
         {"n", orderNumber},
         {"d", stored},
         {"i", state == OrderState::ToSend ? 1 : 0},
         {"f", state == OrderState::Suspended ? 1 : 0},
         {"name", QString(u"Cliente " + customer)}}));
    // It is pre-incremented below, so the first line is numbered "0001", the second "0002".
    int progressive = 0;
    for (const Line &line : lines) {
        // A line's own customer, when given, replaces the header's in the line row only, which
        // yields a line that no longer matches its header.
        QVERIFY_OK(Sql::exec(
            db,
            QStringLiteral("INSERT INTO ORDNETC (Ditta, NETT_CLIENTE, NETT_STAGIONE, "
                           "NETT_RIFORDINE, NETT_DATARIFORDINE, NETC_PROGRESSIVO, NETC_ARTICOLO, "
                           "NETC_COLORE, TOTALEQTA, NETC_PREZZO, DESC_ART) VALUES ('D1', :c, :s, "
                           ":n, :d, :p, :a, :col, :q, :price, :desc)"),
            {{"c", line.customer.isEmpty() ? customer : line.customer},
             {"s", season},
             {"n", orderNumber},
             {"d", stored},
             {"p", QStringLiteral("%1").arg(++progressive, 4, 10, QLatin1Char('0'))},
             {"a", line.article},
             {"col", line.colour},
             {"q", line.quantity},
             {"price", line.price},
             {"desc", QString(u"Articolo " + line.article)}}));
    }
}

} // namespace

// The folder is prepared before the master data is written and before the orders database is
// opened.
void writeStatisticsFixture(const DataFolder &folder, Globali &state)
{
    QVERIFY_OK(folder.prepare());
    QVERIFY_OK(
        writeMasterData(folder.anagraficaPath(),
                        {"INSERT INTO clienti (ditta, agente, conto, ragionesociale) VALUES "
                         "('D1', 'A01', 'C1', 'Alfa Moda'), ('D1', 'A01', 'C2', 'Beta Boutique')",
                         "INSERT INTO Articoli (Ditta, Stagione, Articolo, Descrizione) VALUES "
                         "('D1', 'PE27', 'A1', 'Giacca'), ('D1', 'PE27', 'A2', 'Cappotto')"}));
    state.enterprise = QStringLiteral("D1");
    state.agent = QStringLiteral("A01");
    state.season = QStringLiteral("PE27");

    auto connection = DbConnection::open(folder.ordiniPath());
    QVERIFY_OK(connection);
    const QSqlDatabase db = connection->database();
    // The third line names customer C9 under a C1 header.
    addOrder(db, 1, "C1", OrderState::Sent,
             {{"", "A1", "10", 5}, {"", "A2", "3", 20, "000012"}, {"C9", "A1", "99", 5}});
    addOrder(db, 2, "C2", OrderState::Sent, {{"", "A1", "4", 6}, {"", "A1", "1", 5}});
    addOrder(db, 3, "C1", OrderState::Suspended, {{"", "A2", "7", 20, "000012"}});
    addOrder(db, 4, "C3", OrderState::ToSend, {{"", "A3", "12abc", 1}});
    // The season is AI26 instead of the default PE27.
    addOrder(db, 5, "C2", OrderState::Sent, {{"", "A1", "100", 5}}, "AI26");
    // It is dated 15 December 2026, before the 2027 period.
    addOrder(db, 6, "C2", OrderState::Sent, {{"", "A1", "50", 5}}, "PE27", QDate(2026, 12, 15));
    // The order number is 3 + i: i = 4 gives order 7 for customer C4, and i = 9 gives order 12 for
    // C9. Each is dated 1 June 2027.
    for (int i = 4; i <= 9; ++i)
        addOrder(db, 3 + i, QStringLiteral("C%1").arg(i), OrderState::Sent, {{"", "A3", "1", 1}},
                 "PE27", QDate(2027, 6, 1));
}
