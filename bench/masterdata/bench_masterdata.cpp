// Times the master-data questions of order entry on a big data folder and prints each
// beside the same queries run straight through the SQLite C API, as a ratio:
//   - the whole-order check of a 100-line order (six questions a line: article, variant,
//     colour, size set, size restriction, price; and the working table), goal at most 20 ms;
//   - choosing a customer (LeggiCliente), once per choice as the order header asks it, goal
//     at most twice the raw query;
//   - saving the 100-line order as a new order, goal at most 1.2 times the same statements.
// Run by hand on a folder made by the demo generator, for example
//   lorvane-demo --data-dir /tmp/big --customers 100000 --order-lines 1000000
//   bench_masterdata --data-dir /tmp/big [--lines 100] [--runs 20]
// The order check works on a new Ordini.mdb in a temporary folder; the data folder is only
// read.

#include "benchgoal.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "globali.h"
#include "masterdataqueries.h"
#include "ordercheck.h"
#include "orderstore.h"
#include "sql.h"
#include "storeddate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>

namespace {

// The median milliseconds of one step, done our way and straight through the C API.
struct Figures {
    double ours = 0; // median milliseconds
    double raw = 0;
};

// Medians of interleaved runs of our work and the raw one, after one run of each to warm
// the page cache.
Figures measure(int runs, const std::function<void()> &ours, const std::function<void()> &raw)
{
    // One untimed run of each warms the caches and is not recorded.
    ours();
    raw();
    QList<double> oursMs;
    QList<double> rawMs;
    for (int run = 0; run < runs; ++run) {
        // The two jobs alternate within every run, so a slowdown during the bench falls on both
        // alike. Each pair holds a pointer to the job and to its list of times.
        for (auto [work, ms] : {std::pair{&ours, &oursMs}, std::pair{&raw, &rawMs}}) {
            QElapsedTimer clock;
            clock.start();
            (*work)();
            *ms << double(clock.nsecsElapsed()) / 1e6;
        }
    }
    return {median(oursMs), median(rawMs)};
}

// The printed figure always shows both medians and their ratio. The value compared with the limit
// is passed apart, so the goal can be absolute milliseconds or a ratio.
void report(const char *what, const Figures &figures, const char *goal, double value, double limit)
{
    const QByteArray figure = QStringLiteral("%1 ms, raw %2 ms (%3x)")
                                  .arg(figures.ours, 0, 'f', 3)
                                  .arg(figures.raw, 0, 'f', 3)
                                  .arg(figures.ours / figures.raw, 0, 'f', 2)
                                  .toUtf8();
    printGoal(what, figure.constData(), value, goal, limit);
}

// Prints the reason and ends the process at once with status 1.
[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "bench_masterdata: %s\n", qUtf8Printable(why));
    std::exit(1);
}

// One prepared raw statement.
class RawStatement {
public:
    // Compiled once; -1 tells SQLite to read the text up to its NUL. A statement that does not
    // compile ends the bench.
    RawStatement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // Finalizing here matters because sqlite3_close refuses to close a connection whose statements
    // are still unfinalized. That is why the callers keep their statements in an inner block that
    // ends before the close.
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    // Binds the texts in order, reads the first row's columns (or runs a write once), resets.
    int firstRow(const QList<QByteArray> &values)
    {
        // Parameters are numbered from 1. SQLITE_STATIC makes SQLite use the bytes without copying
        // them, which holds because values outlives the step below.
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(m_statement, i + 1, values[i].constData(), int(values[i].size()),
                              SQLITE_STATIC);
        int columns = 0;
        // Steps once: a query yields its first row, and a write runs to completion.
        const int stepped = sqlite3_step(m_statement);
        if (stepped == SQLITE_ROW) {
            columns = sqlite3_column_count(m_statement);
            // Each column is fetched as text, so the raw path pays for reading the row as the
            // application does; the results are discarded.
            for (int c = 0; c < columns; ++c)
                sqlite3_column_text(m_statement, c);
        } else if (stepped != SQLITE_DONE) {
            die(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))));
        }
        // The reset lets the same statement run again with new bindings.
        sqlite3_reset(m_statement);
        // The column count, 0 when there is no row, serves the callers as a "found" test.
        return columns;
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

sqlite3 *openRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    // The file is opened read-write without SQLITE_OPEN_CREATE, so a wrong path fails instead of
    // creating an empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        die(QStringLiteral("cannot open ") + path);
    return db;
}

// Codes are kept as UTF-8 bytes, ready to bind to the raw statements.
struct Line {
    QByteArray article;
    QByteArray colour;
    // 1-based, matching the NETC_QTATAGLIE<n> column numbers.
    int size = 1; // the first size the article is sold in, which receives the quantity
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Data folder made by lorvane-demo."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption linesOption(QStringLiteral("lines"),
                                         QStringLiteral("Lines of the checked order."),
                                         QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs."),
                                        QStringLiteral("N"), QStringLiteral("20"));
    parser.addOptions({dataDir, linesOption, runsOption});
    parser.process(application);
    if (!parser.isSet(dataDir))
        die(QStringLiteral("--data-dir is required"));
    const DataFolder big(parser.value(dataDir));
    const int lineCount = parser.value(linesOption).toInt();
    const int runs = parser.value(runsOption).toInt();

    // The agent, enterprise and season of the demo folder, and a price list of theirs.
    Globali state;
    {
        auto orders = DbConnection::open(big.ordiniPath());
        if (!orders)
            die(orders.error().message);
        // Only the first settings row is read.
        auto settings = Sql::exec(orders->database(),
                                  QStringLiteral("SELECT Ditta, Agente, Stagione FROM settaggi"));
        if (!settings || !settings->next())
            die(QStringLiteral("no settings row in ") + big.ordiniPath());
        state.enterprise = settings->value(0).toString();
        state.agent = settings->value(1).toString();
        state.season = settings->value(2).toString();
    }
    QList<Line> lines;
    QList<QByteArray> customers;
    {
        auto master = DbConnection::open(big.anagraficaPath());
        if (!master)
            die(master.error().message);
        const QVariantMap who = {{QStringLiteral("ditta"), state.enterprise},
                                 {QStringLiteral("agente"), state.agent},
                                 {QStringLiteral("stagione"), state.season}};
        // The first price list found for the enterprise and season; the price query on each line
        // uses it.
        state.priceList = Sql::scalar(master->database(),
                                      QStringLiteral("SELECT Listino FROM Listini WHERE Ditta = "
                                                     ":ditta AND Stagione = :stagione LIMIT 1"),
                                      who)
                              ->toString();
        // random() makes every invocation pick different article and colour pairs; nothing here is
        // seeded.
        auto pairs = Sql::exec(master->database(),
                               QStringLiteral("SELECT IdArticolo, IdVariante FROM VariantiTessuti "
                                              "WHERE IdDitta = :ditta AND IdStagione = :stagione "
                                              "ORDER BY random()"),
                               who);
        while (pairs && pairs->next())
            lines << Line{pairs->value(0).toString().toUtf8(), pairs->value(1).toString().toUtf8()};
        // Up to 200 of the agent's customers, in random order.
        auto codes = Sql::exec(master->database(),
                               QStringLiteral("SELECT conto FROM clienti WHERE ditta = :ditta AND "
                                              "agente = :agente ORDER BY random() LIMIT 200"),
                               who);
        while (codes && codes->next())
            customers << codes->value(0).toString().toUtf8();
    }
    const MasterDataQueries queries(big.anagraficaPath(), state);
    // Lines of articles sold in at least one size, the quantity in the first of them: an
    // order the check accepts.
    QList<Line> sold;
    // Each Line is copied, so size is set on the copy. An article whose sizes cannot be read, or
    // that has no available size, is skipped. Stops once lineCount lines are collected.
    for (Line line : std::as_const(lines)) {
        if (sold.size() == lineCount)
            break;
        const auto sizes = queries.CaricaTaglie(QString::fromUtf8(line.article));
        if (!sizes)
            continue;
        const auto first = std::ranges::find(sizes->available, true);
        if (first == sizes->available.end())
            continue;
        // The index of the first available size plus one: {false, false, true, …} gives size 3.
        line.size = int(first - sizes->available.begin()) + 1;
        sold << line;
    }
    lines = sold;
    // Fewer usable lines than asked for, or no customers, ends the bench.
    if (lines.size() < lineCount || customers.isEmpty())
        die(QStringLiteral("the data folder has too few articles or customers"));

    QTemporaryDir work;
    const DataFolder scratch(work.path());
    // The order check and both saves write only into this new folder's Ordini.mdb. The data folder
    // is opened for reading.
    if (auto prepared = scratch.prepare(); !prepared)
        die(prepared.error().message);
    {
        // A valid order: descriptions as the master data has them, a quantity on each line.
        auto orders = DbConnection::open(scratch.ordiniPath());
        if (!orders)
            die(orders.error().message);
        // One working row per line: quantity '3' in its size column and '3' as the total. The
        // descriptions are read from the master data, so the check finds them matching; a colour
        // is looked up as "article,colour".
        for (const Line &line : std::as_const(lines)) {
            const QString article = QString::fromUtf8(line.article);
            const QString colour = QString::fromUtf8(line.colour);
            const auto articleText = queries.DescrizioneCodice(article, QStringLiteral("articolo"));
            const auto colourText =
                queries.DescrizioneCodice(article + u',' + colour, QStringLiteral("colore"));
            // The size becomes part of the column name: size 3 writes NETC_QTATAGLIE3.
            auto inserted = Sql::exec(
                orders->database(),
                QStringLiteral("INSERT INTO Temp_ordnetc (NETC_ARTICOLO, NETC_COLORE, "
                               "NETC_QTATAGLIE%1, TOTALEQTA, DESC_ART, DESC_Col) VALUES (:a, :c, "
                               "'3', '3', :da, :dc)")
                    .arg(line.size),
                {{QStringLiteral("a"), article},
                 {QStringLiteral("c"), colour},
                 {QStringLiteral("da"), articleText ? articleText->text : QString()},
                 {QStringLiteral("dc"), colourText ? colourText->text : QString()}});
            if (!inserted)
                die(inserted.error().message);
        }
    }

    // The order check.
    const OrderCheck check(scratch.ordiniPath(), queries, state);
    // Every run must pass the check. Otherwise the bench stops with the check's English message or
    // its error.
    const auto ours = [&] {
        const auto result = check.run();
        if (!result || !result->valid)
            die(QStringLiteral("the order did not pass its check: ") +
                (result ? result->message.english : result.error()));
    };
    sqlite3 *rawMaster = nullptr;
    sqlite3 *rawOrders = nullptr;
    const QByteArray enterprise = state.enterprise.toUtf8();
    const QByteArray season = state.season.toUtf8();
    const QByteArray priceList = state.priceList.toUtf8();
    // Every raw run opens both files and prepares its statements again, so that cost is inside the
    // raw timing. The block finalizes the statements before the two closes.
    const auto raw = [&] {
        rawMaster = openRaw(big.anagraficaPath());
        rawOrders = openRaw(scratch.ordiniPath());
        {
            // The expression ifnull(...) = '' is 0 for numbered rows, so these sort first by their
            // integer value, then the unnumbered ones by rowid: '2', '10', then the blanks. The
            // CAST puts '10' after '2'.
            RawStatement read(rawOrders, "SELECT rowid, * FROM Temp_ordnetc ORDER BY "
                                         "ifnull(NETC_PROGRESSIVO, '') = '', "
                                         "CAST(ifnull(NETC_PROGRESSIVO, '') AS INTEGER), rowid");
            RawStatement article(rawMaster, "SELECT Descrizione FROM Articoli WHERE Ditta = ? AND "
                                            "Stagione = ? AND Articolo = ? LIMIT 1");
            // Prefers a row of the same enterprise, then of the same season, but still matches a
            // variant of any enterprise or season.
            RawStatement variant(rawMaster, "SELECT IdStagione FROM VariantiTessuti WHERE "
                                            "IdVariante = ? AND IdArticolo = ? ORDER BY IdDitta "
                                            "= ? DESC, IdStagione = ? DESC LIMIT 1");
            RawStatement colour(rawMaster,
                                "SELECT Colori.\"Desc\" FROM VariantiTessuti INNER JOIN Colori "
                                "ON VariantiTessuti.IdVariante = Colori.Colore AND "
                                "VariantiTessuti.IdArticolo = Colori.Articolo AND "
                                "VariantiTessuti.IdDitta = Colori.Ditta WHERE "
                                "VariantiTessuti.IdArticolo = ? AND VariantiTessuti.IdStagione "
                                "= ? AND VariantiTessuti.IdVariante = ? ORDER BY "
                                "VariantiTessuti.IdDitta = ? DESC LIMIT 1");
            RawStatement sizeSet(rawMaster,
                                 "SELECT Taglie.* FROM Taglie INNER JOIN Articoli ON "
                                 "Taglie.TIPOTAG = Articoli.TipoTaglia AND Taglie.DITTA = "
                                 "Articoli.Ditta WHERE Articoli.Articolo = ? AND Articoli.Ditta = "
                                 "? ORDER BY Articoli.Stagione = ? DESC LIMIT 1");
            RawStatement restriction(rawMaster, "SELECT * FROM ArticoliTaglie WHERE ARTICOLO = ? "
                                                "AND DITTA = ? LIMIT 1");
            RawStatement price(rawMaster, "SELECT PrezzoEuro FROM Listini WHERE Ditta = ? AND "
                                          "Listino = ? AND Articolo = ? AND Stagione = ? LIMIT 1");
            // Only the first working row is stepped.
            read.firstRow({});
            // The lines' lookups run between BEGIN and COMMIT on the orders connection.
            sqlite3_exec(rawOrders, "BEGIN", nullptr, nullptr, nullptr);
            for (const Line &line : std::as_const(lines)) {
                // Each list follows its statement's placeholders: the variant takes colour,
                // article, enterprise, season.
                article.firstRow({enterprise, season, line.article});
                variant.firstRow({line.colour, line.article, enterprise, season});
                colour.firstRow({line.article, season, line.colour, enterprise});
                sizeSet.firstRow({line.article, enterprise, season});
                restriction.firstRow({line.article, enterprise});
                price.firstRow({enterprise, priceList, line.article, season});
            }
            sqlite3_exec(rawOrders, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(rawOrders);
        sqlite3_close(rawMaster);
    };
    // A wrong price list or a missing article shows up as a failed check in ours, which ends the
    // bench before any figure is printed.
    const Figures check100 = measure(runs, ours, raw);
    const QByteArray title = QStringLiteral("order check, %1 lines").arg(lineCount).toUtf8();
    // The goal is absolute, on our median alone.
    report(title.constData(), check100, "<= 20 ms", check100.ours, 20);

    // Choosing a customer: one LeggiCliente per choice, its own connection each time.
    qsizetype next = 0;
    // Both jobs share the next counter, so they look up customers in turn and wrap around: with
    // 200 customers, the 201st lookup reads index 0 again.
    const auto customerOurs = [&] {
        const QString code = QString::fromUtf8(customers.at(next++ % customers.size()));
        const auto details = queries.LeggiCliente(code);
        // The answer must succeed and must also hold a customer.
        if (!details || !*details)
            die(QStringLiteral("customer not found: ") + code);
    };
    const auto customerRaw = [&] {
        sqlite3 *db = openRaw(big.anagraficaPath());
        {
            // Among rows with the same enterprise and code, the agent's own row is preferred.
            RawStatement customer(db, "SELECT * FROM clienti WHERE ditta = ? AND conto = ? "
                                      "ORDER BY agente = ? DESC LIMIT 1");
            if (customer.firstRow({enterprise, customers.at(next++ % customers.size()),
                                   state.agent.toUtf8()}) == 0)
                die(QStringLiteral("customer not found"));
        }
        sqlite3_close(db);
    };
    const Figures choice = measure(runs, customerOurs, customerRaw);
    // The goal is on the ratio: ours may take at most twice the raw time.
    report("customer choice (LeggiCliente)", choice, "<= 2x raw", choice.ours / choice.raw, 2);

    // Saving the order as the window does (its lines from the working table) beside the same
    // statements through the C API, each a new order in one transaction of its own: the
    // number checked, the header, the lines copied and numbered, a note.
    const OrderStore store(scratch.ordiniPath());
    // Every save uses the same header; only the order number changes.
    OrderHeader header;
    header.enterprise = state.enterprise;
    header.customer = QString::fromUtf8(customers.first());
    header.season = state.season;
    header.orderDate = QDate(2026, 12, 13);
    header.deliveryDate = QDate(2027, 2, 1);
    header.agent = state.agent;
    header.priceList = state.priceList;
    header.customerName = QStringLiteral("Cliente di prova");
    const QString note = QStringLiteral("Consegna unica");
    // Both saves advance one shared counter. Ours numbers from 100000 and raw from 500000, so the
    // saves get 100000, 500001, 100002, …: no number repeats while there are fewer than 400000
    // saves.
    int savedOrders = 0;
    const auto saveOurs = [&] {
        header.number = QString::number(100000 + savedOrders++);
        if (auto saved = store.save(header, note, SaveMode::NewOrder); !saved)
            die(saved.error().message);
    };
    QString sizes;
    QString sizeValues;
    // Builds ", NETC_QTATAGLIE1 … NETC_QTATAGLIE20" and the matching values, where coalesce turns
    // an empty size into ''.
    for (int size = 1; size <= 20; ++size) {
        sizes += QStringLiteral(", NETC_QTATAGLIE%1").arg(size);
        sizeValues += QStringLiteral(", coalesce(NETC_QTATAGLIE%1, '')").arg(size);
    }
    const QByteArray copyColumns =
        "Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, NETT_DATARIFORDINE, NETT_INVIOMERCE";
    // The numbered parameters are reused: ?2, the customer, fills both customer columns, and ?5,
    // the order date, also fills ORDNETT_DATAINS. The call binds exactly eight values.
    const QByteArray insertHeader =
        "INSERT INTO ORDNETT (" + copyColumns +
        ", ORDNETT_CLIENTE, ORDNETT_STAGIONE, ORDNETT_INVIOMERCE, ORDNETT_AGENTE, "
        "ORDNETT_PAGAMENTO, ORDNETT_LISTINO, ORDNETT_DATAINS, InviaAMirvol, FlagParziale, "
        "Desc_Cliente, Consegna) VALUES (?1, ?2, ?3, ?4, ?5, '', ?2, ?3, '', ?6, '', ?7, ?5, 0, "
        "0, ?8, '')";
    // One INSERT…SELECT copies every working row. row_number over rowid, formatted with %04d,
    // numbers the lines '0001' to '0100' for 100 lines, and the unit price fills both price
    // columns.
    const QByteArray insertLines =
        "INSERT INTO ORDNETC (" + copyColumns + ", NETC_PROGRESSIVO, NETC_ARTICOLO, " +
        "NETC_COLORE, NETC_DATACONSEGNA" + sizes.toUtf8() +
        ", TOTALEQTA, Prezzo_Uni, NETC_PREZZO, DESC_ART, DESC_Col) SELECT ?1, ?2, ?3, ?4, ?5, "
        "'', printf('%04d', row_number() OVER (ORDER BY rowid)), NETC_ARTICOLO, NETC_COLORE, ?6" +
        sizeValues.toUtf8() +
        ", TOTALEQTA, Prezzo_Uni, Prezzo_Uni, DESC_ART, DESC_Col FROM Temp_ordnetc ORDER BY rowid";
    // The note gets the fixed progressive '001'.
    const QByteArray insertNote = "INSERT INTO ORDNETN (" + copyColumns +
                                  ", NETN_PROGRESSIVO, NETN_NOTE) VALUES (?1, ?2, ?3, ?4, ?5, "
                                  "'', '001', ?6)";
    const QByteArray customer = customers.first();
    // The dates are stored in the same form the store uses.
    const QByteArray orderDate = StoredDate::DataInNumero(header.orderDate).toUtf8();
    const QByteArray deliveryDate = StoredDate::DataInNumero(header.deliveryDate).toUtf8();
    const auto saveRaw = [&] {
        const QByteArray number = QByteArray::number(500000 + savedOrders++);
        sqlite3 *db = openRaw(scratch.ordiniPath());
        // synchronous is set per connection, so it is set after every open. BEGIN IMMEDIATE takes
        // the write lock before the first statement.
        sqlite3_exec(db, "PRAGMA synchronous = FULL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        {
            // Any returned column means the number is already taken.
            RawStatement taken(db, "SELECT 1 FROM ORDNETT WHERE NETT_RIFORDINE = ?");
            if (taken.firstRow({number}) != 0)
                die(QStringLiteral("order number taken"));
            // firstRow runs an INSERT once.
            RawStatement(db, insertHeader.constData())
                .firstRow({enterprise, customer, season, number, orderDate, state.agent.toUtf8(),
                           priceList, "Cliente di prova"});
            // Each temporary statement is finalized at the end of its full expression, before the
            // next one starts.
            RawStatement(db, insertLines.constData())
                .firstRow({enterprise, customer, season, number, orderDate, deliveryDate});
            RawStatement(db, insertNote.constData())
                .firstRow({enterprise, customer, season, number, orderDate, note.toUtf8()});
        }
        // A failed commit ends the bench instead of timing a save that did not happen.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
    };
    const Figures save = measure(runs, saveOurs, saveRaw);
    const QByteArray saveTitle = QStringLiteral("save, %1 lines").arg(lineCount).toUtf8();
    // The goal is on the ratio: our save may take at most 1.2 times the raw statements.
    report(saveTitle.constData(), save, "<= 1.2x raw", save.ours / save.raw, 1.2);
    // The goals only print met or NOT MET; the exit status is 0 once every step has run.
    return 0;
}
