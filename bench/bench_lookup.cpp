// Times the lookup window on a big master-data file as the agent uses it: opening the
// customer list, searches typed key by key into the search box (each key filters the list
// again), sorting by a column's header, paging down. Each median stands beside its goal
// (opening at most 10 ms; a typed key, a sort and the paging at most 100 ms, the time in which
// an answer still feels immediate). Run by hand:
//   bench_lookup [--customers N] [--others N] [--runs N] [--screenshots DIR]
// It builds its own Anagrafica.mdb in a temporary folder.

#include "benchgoal.h"
#include "dbconnection.h"
#include "globali.h"
#include "lookupwindow.h"
#include "masterschema.h"
#include "printedmessages.h"
#include "sql.h"
#include "theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

namespace {

// Every name list is sampled by pick with the seeded generator from fill, so the same arguments
// always build the same file.
const QStringList surnames{
    "Rossi",     "Russo",   "Ferrari",    "Esposito",   "Bianchi",    "Romano",     "Colombo",
    "Ricci",     "Marino",  "Greco",      "Bruno",      "Gallo",      "Conti",      "De Luca",
    "Mancini",   "Costa",   "Giordano",   "Rizzo",      "Lombardi",   "Moretti",    "Barbieri",
    "Fontana",   "Santoro", "Mariani",    "Rinaldi",    "Caruso",     "Ferrara",    "Galli",
    "Martini",   "Leone",   "Longo",      "Gentile",    "Martinelli", "Vitale",     "Lombardo",
    "Serra",     "Coppola", "De Santis",  "D'Angelo",   "Marchetti",  "Parisi",     "Villa",
    "Conte",     "Ferraro", "Ferri",      "Fabbri",     "Bianco",     "Marini",     "Grasso",
    "Valentini", "Messina", "Sala",       "De Angelis", "Gatti",      "Pellegrini", "Palumbo",
    "Sanna",     "Farina",  "Rizzi",      "Monti",      "Cattaneo",   "Morelli",    "Amato",
    "Silvestri", "Mazza",   "Testa",      "Grassi",     "Pellegrino", "Carbone",    "Giuliani",
    "Benedetti", "Barone",  "Dell'Acqua", "Orlando",    "Damico",     "Bellini",    "Basile",
    "Riva",      "Donati",  "Piras"};
const QStringList firstNames{"Mario",   "Luca",   "Giulia",  "Anna",  "Marco",   "Francesca",
                             "Paolo",   "Chiara", "Andrea",  "Sara",  "Giorgio", "Elena",
                             "Niccolò", "Lucia",  "Stefano", "Marta", "Davide",  "Silvia"};
const QStringList trades{"Abbigliamento", "Moda",     "Tessuti",     "Boutique",  "Confezioni",
                         "Sport",         "Outlet",   "Calzature",   "Maglieria", "Intimo",
                         "Jeans Store",   "Sartoria", "Pelletteria", "Bimbi",     "Uomo Donna"};
// The empty entry gives a name without a legal form, and its trailing space is trimmed by the
// callers. Only the "di %1 & C." entry is filled with a name.
const QStringList forms{"S.r.l.", "S.p.A.", "S.n.c.", "S.a.s.", "", "& Figli", "di %1 & C."};
const QStringList streets{"Via Roma",
                          "Via Garibaldi",
                          "Corso Vittorio Emanuele",
                          "Via Mazzini",
                          "Via Dante",
                          "Via Verdi",
                          "Viale Cavour",
                          "Via Matteotti",
                          "Via XX Settembre",
                          "Piazza della Repubblica",
                          "Via Marconi",
                          "Corso Italia",
                          "Via San Francesco",
                          "Via dei Mille",
                          "Largo Augusto"};
// A row's city, province and nation. Names can carry accents ("Forlì", "München"), so main reads
// name as UTF-8 and the two codes as Latin-1.
struct City {
    const char *name;
    const char *province;
    const char *nation;
};
// The 30 cities are drawn uniformly, one per inserted row.
const City cities[] = {
    {"Milano", "MI", "IT"},  {"Torino", "TO", "IT"},   {"Genova", "GE", "IT"},
    {"Bologna", "BO", "IT"}, {"Firenze", "FI", "IT"},  {"Roma", "RM", "IT"},
    {"Napoli", "NA", "IT"},  {"Bari", "BA", "IT"},     {"Palermo", "PA", "IT"},
    {"Verona", "VR", "IT"},  {"Padova", "PD", "IT"},   {"Brescia", "BS", "IT"},
    {"Bergamo", "BG", "IT"}, {"Como", "CO", "IT"},     {"Prato", "PO", "IT"},
    {"Forlì", "FC", "IT"},   {"Cantù", "CO", "IT"},    {"Sant'Elpidio a Mare", "FM", "IT"},
    {"Carpi", "MO", "IT"},   {"Biella", "BI", "IT"},   {"Treviso", "TV", "IT"},
    {"Lecce", "LE", "IT"},   {"Cagliari", "CA", "IT"}, {"Trento", "TN", "IT"},
    {"München", "BY", "DE"}, {"Lyon", "RH", "FR"},     {"Wien", "W", "AT"},
    {"Lugano", "TI", "CH"},  {"Barcelona", "B", "ES"}, {"Nice", "AM", "FR"}};

// Draws a uniform index in [0, size); every list it is given here is non-empty.
QString pick(QRandomGenerator &random, const QStringList &list)
{
    return list.at(int(random.bounded(quint32(list.size()))));
}

// A legal form, "di %1 & C." naming the owner.
QString legalForm(QRandomGenerator &random, const QString &owner)
{
    const QString form = pick(random, forms);
    // Only the "di %1 & C." entry contains %1: an owner "Rossi" yields "di Rossi & C.".
    return form.contains(u"%1") ? form.arg(owner) : form;
}

QString customerName(QRandomGenerator &random)
{
    const QString surname = pick(random, surnames);
    // Each of the four name shapes is equally likely.
    switch (random.bounded(4)) {
    case 0: // "Rossi Mario Abbigliamento"
        return surname + u' ' + pick(random, firstNames) + u' ' + pick(random, trades);
    case 1: { // "Moda Ferrari S.r.l."
        const QString form = legalForm(random, surname);
        // trimmed drops the trailing space left by an empty form: "Moda Ferrari " becomes "Moda
        // Ferrari".
        return QString(pick(random, trades) + u' ' + surname + u' ' + form).trimmed();
    }
    case 2: // "Boutique Chiara di Colombo"
        return pick(random, trades) + u' ' + pick(random, firstNames) + u" di " + surname;
    default: { // "Fratelli Greco & Figli"
        const QString form = legalForm(random, pick(random, firstNames));
        return QString(u"Fratelli " + surname + u' ' + form).trimmed();
    }
    }
}

// Fills clienti with `customers` rows for TL/A01 and `others` for TL/A02, in one transaction
// through one prepared statement; codes are six digits, inserted in shuffled order.
bool fill(const QString &path, int customers, int others)
{
    // The file is created new, then the master tables are built in it before any insert.
    auto db = DbConnection::create(path);
    if (!db)
        return false;
    if (auto created = createTables(db->database(), MasterSchema::all()); !created) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(created.error().message));
        return false;
    }
    auto transaction = Transaction::begin(db->database());
    if (!transaction)
        return false;
    QSqlQuery insert(db->database());
    insert.prepare(QStringLiteral(
        "INSERT INTO clienti (ditta, agente, conto, ragionesociale, indirizzo, \"località\", cap, "
        "provincia, nazione) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // One fixed-seed generator drives the shuffle and every pick, in call order. Adding or moving
    // a single draw changes every row after it.
    QRandomGenerator random(20240601);
    const int total = customers + others;
    // Codes 0..total-1 are shuffled, so the rows are stored in an order unrelated to their codes.
    QList<int> codes(total);
    std::iota(codes.begin(), codes.end(), 0);
    std::shuffle(codes.begin(), codes.end(), random);
    for (int i = 0; i < total; ++i) {
        const City &city = cities[random.bounded(int(std::size(cities)))];
        insert.addBindValue(QStringLiteral("TL"));
        // The first `customers` rows belong to A01, the agent main opens the window for; the rest
        // belong to A02.
        insert.addBindValue(i < customers ? QStringLiteral("A01") : QStringLiteral("A02"));
        // Computed as 100000 + (code * 7 % 900000): code 3 gives 100021. Because 7 shares no
        // factor with 900000, codes below 900000 map to distinct six-digit numbers in
        // 100000..999999.
        insert.addBindValue(QString::number(100000 + codes.at(i) * 7 % 900000));
        insert.addBindValue(customerName(random));
        insert.addBindValue(
            QString(pick(random, streets) + u' ' + QString::number(random.bounded(1, 200))));
        insert.addBindValue(QString::fromUtf8(city.name));
        // A five-digit postal code from 10000 to 99998.
        insert.addBindValue(QString::number(random.bounded(10000, 99999)));
        insert.addBindValue(QString::fromLatin1(city.province));
        insert.addBindValue(QString::fromLatin1(city.nation));
        // Nine values are bound per row, in the column order of the INSERT.
        if (!insert.exec())
            return false;
    }
    // The prepared statement is released before the transaction commits.
    insert.finish();
    // The fill succeeds only if the commit does.
    return transaction->commit().has_value();
}

// Median milliseconds of the step, each run after its preparation.
double timed(int runs, const std::function<void()> &before, const std::function<void()> &step)
{
    // Runs before() outside the timer on each run and returns the median of the step's times only.
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        before();
        QElapsedTimer timer;
        timer.start();
        step();
        times << double(timer.nsecsElapsed()) / 1e6;
    }
    return median(times);
}

// Prints the median with two decimals and the row count the grid shows, and returns whether the
// figure is at most the goal.
bool report(const char *step, double ms, qint64 rows, double goal)
{
    const QByteArray figure =
        QStringLiteral("%1 ms, %2 rows read").arg(ms, 0, 'f', 2).arg(rows).toUtf8();
    const QByteArray goalText = QStringLiteral("<= %1 ms").arg(goal).toUtf8();
    return printGoal(step, figure.constData(), ms, goalText.constData(), goal);
}

// Clicks 10 pixels past the section's left edge in the viewport, at half the header's height. The
// section has to be scrolled into view for the click to land on it.
void clickHeader(QTableView *grid, int section)
{
    QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen is chosen only when neither a platform nor an X display is set, so on a desktop
    // the window really shows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Theme::apply(application);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption customersOption("customers", "Customers of the agent.", "n", "100000");
    const QCommandLineOption othersOption("others", "Customers of another agent.", "n", "3000");
    const QCommandLineOption runsOption("runs", "Runs of each step.", "n", "7");
    const QCommandLineOption screenshotsOption("screenshots", "Save pictures of the window here.",
                                               "dir");
    parser.addOptions({customersOption, othersOption, runsOption, screenshotsOption});
    parser.process(application);
    const int customers = parser.value(customersOption).toInt();
    const int others = parser.value(othersOption).toInt();
    // A missing or non-numeric --runs reads as 0 and is raised to 1.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Anagrafica.mdb"));
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fill(path, customers, others)) {
        std::fprintf(stderr, "could not build %s\n", qUtf8Printable(path));
        return 1;
    }
    // The fill time is printed for reference only and has no goal.
    std::printf("filled %d + %d customers in %lld ms\n\n", customers, others, fillTimer.elapsed());

    Globali state;
    // TL and A01 match the enterprise and agent of the `customers` rows written by fill.
    state.enterprise = QStringLiteral("TL");
    state.agent = QStringLiteral("A01");
    state.season = QStringLiteral("S24");
    PrintedMessages messages;
    LookupRequest request;
    request.heading = QStringLiteral("   Clienti");
    request.headingEnglish = QStringLiteral("Customer");
    request.sizeTwips = QSize(9025, 6000);

    QElapsedTimer firstTimer;
    firstTimer.start();
    // A single cold measurement, not a median: it covers building the window, the first start and
    // a synchronous paint, and it has no goal.
    LookupWindow window(path, state, messages);
    window.start(request);
    window.repaint();
    const qint64 first = firstTimer.elapsed();
    // The grid and the search box are found by object name once the window has started.
    auto *grid = window.findChild<QTableView *>(QStringLiteral("flxGridZoom"));
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("txtCodice"));
    // Each timed step starts from a closed window.
    window.cmdEsciZoom_Click();

    std::printf("first open, window built: %lld ms; medians of %d runs\n", first, runs);
    constexpr double openGoal = 10;
    constexpr double answerGoal = 100;
    // Reads the grid's row count when it is called, that is, after the step's last run.
    const auto rows = [grid] {
        return grid->model()->rowCount();
    };
    // Closes, starts and paints again. The preparations use it so that each timed step begins on a
    // freshly opened and painted list.
    const auto reopen = [&] {
        window.cmdEsciZoom_Click();
        window.start(request);
        window.repaint();
    };
    bool met = true;
    const double open = timed(
        runs, [&] { window.cmdEsciZoom_Click(); },
        [&] {
            window.start(request);
            window.repaint();
        });
    // Goals are combined with &=: one missed goal makes the result fail, while the later steps
    // still run and print.
    met &= report("open the customer list", open, rows(), openGoal);

    // Each key typed filters the list again, as the agent sees it.
    const auto typing = [&](const char *step, int column, const QString &text) {
        // The median time for typing the whole text is divided by its length: 200 ms for "ross"
        // gives 50 ms per key.
        const double perKey = timed(
                                  runs,
                                  [&] {
                                      reopen();
                                      // For any other column, that column's header is clicked
                                      // first, and the check below expects the filtered rows to
                                      // start with the text in that same column.
                                      if (column != 0)
                                          clickHeader(grid, column);
                                      search->clear();
                                  },
                                  [&] {
                                      for (const QChar key : text) {
                                          // toLatin1 is enough here because both typed texts are
                                          // ASCII.
                                          QTest::keyClick(search, key.toLatin1());
                                          // A repaint after every key puts each key's paint inside
                                          // its cost.
                                          window.repaint();
                                      }
                                  }) /
                              double(text.size());
        // A search that did not filter would time nothing.
        const QString first = grid->model()->index(0, column).data().toString();
        if (!first.startsWith(text, Qt::CaseInsensitive)) {
            std::fprintf(stderr, "the list was not filtered by \"%s\": first row \"%s\"\n",
                         qUtf8Printable(text), qUtf8Printable(first));
            // A list that was not filtered fails the bench even when its time is within the goal.
            met = false;
        }
        met &= report(step, perKey, rows(), answerGoal);
    };
    typing("type \"12\" (code column), per key", 0, QStringLiteral("12"));
    typing("type \"ross\" (name column), per key", 1, QStringLiteral("ross"));

    // The sort direction is set in state before the header click is timed, after a reopen, so each
    // run clicks from the same starting state.
    const auto sortBy = [&](const char *step, int column, bool ascending) {
        const double ms = timed(
            runs,
            [&] {
                reopen();
                state.sortAscending = ascending;
            },
            [&] {
                clickHeader(grid, column);
                window.repaint();
            });
        met &= report(step, ms, rows(), answerGoal);
    };
    sortBy("click \"Ragione Sociale\" (descending)", 1, false);
    sortBy("click it again (ascending)", 1, true);
    sortBy("click \"Località\"", 3, true);

    // Forty pages down from the top of a freshly opened list, with one repaint at the end.
    const double scroll = timed(runs, reopen, [&] {
        for (int page = 0; page < 40; ++page)
            QTest::keyClick(grid, Qt::Key_PageDown);
        window.repaint();
    });
    met &= report("40 x PageDown from the top", scroll, rows(), answerGoal);

    // For each of the two languages: descending name order, search "ross" confirmed with Return,
    // two rows down, then a picture of the window.
    if (parser.isSet(screenshotsOption)) {
        const QString folder = parser.value(screenshotsOption);
        for (const QString &language : {QStringLiteral("IT"), QStringLiteral("IN")}) {
            state.language = language;
            state.sortAscending = false;
            window.cmdEsciZoom_Click();
            window.start(request);
            clickHeader(grid, 1);
            search->setText(QStringLiteral("ross"));
            QTest::keyClick(search, Qt::Key_Return);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            // Pending updates are drawn before grab, so the picture shows the selection moved by
            // the two Down keys.
            QCoreApplication::processEvents();
            window.grab().save(folder + u"/lookup_customers_" + language + u".png");
        }
    }
    window.cmdEsciZoom_Click();
    // The exit status is 3 when any goal is missed, 1 when the file could not be built, and 0
    // otherwise.
    return met ? 0 : 3;
}
