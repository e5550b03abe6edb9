// Times the archive window's list load over 100 000 stored orders: the store's read alone,
// then cmdMostra_Click (read, model reset, last row selected and scrolled into view), then
// the same followed by the repaint it causes. Prints min and median milliseconds.

#include "archivewindow.h"
#include "clock.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "globali.h"
#include "messages.h"
#include "orderstore.h"
#include "storeddate.h"
#include "theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Every stored order must show up in the list: main returns 0 only if the list holds exactly this
// many rows at the end.
constexpr int orderCount = 100'000;
// Seven timed runs after the untimed one; once the seven times are sorted, index 3 is their true
// median.
constexpr int runs = 7;

// Nothing may block: a message would mean the load went wrong, so it is printed.
class PrintedMessages final : public Messages {
protected:
    // Every question is answered No, so any confirmation the window asks for is declined at once
    // and no dialog waits for a user; the kind and title are dropped.
    Answer show(Kind, const QString &text, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return Answer::No;
    }
};

// Inserts orderCount rows into ORDNETT through one prepared statement inside one transaction.
// Returns false if the open, the begin, any insert or the commit fails.
bool fill(const QString &ordiniPath)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection) {
        std::fprintf(stderr, "%s\n", qPrintable(connection.error().message));
        return false;
    }
    QSqlDatabase db = connection->database();
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO ORDNETT (Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
        "NETT_DATARIFORDINE, NETT_INVIOMERCE, ORDNETT_CLIENTE, ORDNETT_STAGIONE, "
        "ORDNETT_INVIOMERCE, ORDNETT_AGENTE, ORDNETT_DATAINS, InviaAMirvol, FlagParziale, "
        "Desc_Cliente, Consegna) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The dates advance one day every 30 orders: n = 1..29 fall on day 0, n = 30 on day 1, and n =
    // 100000 on day 3333.
    const QDate first(2015, 1, 1);
    for (int n = 1; n <= orderCount; ++n) {
        // Customer codes cycle through n % 2500, padded to six digits, so 2500 customers get 40
        // orders each: n = 2501 gives "000001" and n = 2500 gives "000000".
        const QString customer = QStringLiteral("%1").arg(n % 2500, 6, 10, QLatin1Char('0'));
        // The same stored form of the date fills both the order date and the insertion date
        // columns.
        const QString date = StoredDate::DataInNumero(first.addDays(n / 30));
        // Mostly sent, some waiting, a few held back: an agent's archive after years.
        const OrderState state = n % 10 == 0  ? OrderState::Suspended
                                 : n % 5 == 0 ? OrderState::ToSend
                                              : OrderState::Sent;
        // Multiples of 10 are Suspended and the other multiples of 5 are ToSend, so the split is
        // 10% / 10% / 80%. The % 10 test must come first because every multiple of 10 is also a
        // multiple of 5: n = 10 gives Suspended, n = 15 ToSend, n = 7 Sent.
        const OrderRules::StateFlags flags = OrderRules::flagsOf(state);
        // The values follow the column order of the INSERT above. The order number is n padded to
        // six digits, so it is unique for every row.
        const QVariantList values = {QStringLiteral("01"),
                                     customer,
                                     QStringLiteral("2024"),
                                     QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')),
                                     date,
                                     QStringLiteral("000001"),
                                     customer,
                                     QStringLiteral("2024"),
                                     QStringLiteral("000001"),
                                     QStringLiteral("A1"),
                                     date,
                                     flags.inviaAMirvol,
                                     flags.flagParziale,
                                     QStringLiteral("Confezioni Cliente %1 S.r.l.").arg(customer),
                                     QStringLiteral("Franco destino")};
        // Binds by position; the index is cast because bindValue takes an int.
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.bindValue(static_cast<int>(i), values.at(i));
        if (!insert.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(insert.lastError().text()));
            return false;
        }
    }
    // No row becomes visible until this single commit, and the commit's result decides the
    // function's result.
    return db.commit();
}

// Runs the work once untimed, then `runs` times under the timer. It prints the smallest time and
// the element at size / 2 of the sorted times.
void report(const char *what, const std::function<void()> &run)
{
    run(); // one untimed round: the allocator and the file cache settle
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        // Nanoseconds are converted to milliseconds with fractions kept.
        times << static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s min %7.1f ms   median %7.1f ms   (%d runs)\n", what, times.first(),
                times.at(times.size() / 2), runs);
}

} // namespace

int main(int argc, char **argv)
{
    // Without a platform chosen by the caller, Qt renders offscreen, so the bench needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);

    // The temporary folder and the databases in it are removed when dir is destroyed at the end of
    // main.
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    // The checks short-circuit: the folder is prepared only if the temporary directory exists, and
    // it is filled only if prepared.
    if (!dir.isValid() || !folder.prepare() || !fill(folder.ordiniPath()))
        return 1;

    Globali state;
    PrintedMessages messages;
    SystemClock clock;
    ArchiveWindow window(folder, state, messages, clock);
    window.resize(980, 660);
    // The first load happens outside every timing. processEvents then lets queued show and layout
    // events run before the row count is read.
    window.flbMostra_Click(); // opens, reads once and warms the caches
    QCoreApplication::processEvents();
    // The list view is looked up by its object name, "flxOrdini".
    const auto *list = window.findChild<QTableView *>(QStringLiteral("flxOrdini"));
    std::printf("orders listed: %d, selected: %s\n", list->model()->rowCount(),
                qPrintable(window.selectedNumber()));

    // A separate store on the same file times the read alone, with no model or view involved.
    const OrderStore store(folder.ordiniPath());
    // All three states are passed so that archiveList returns every stored row; the lambda below
    // checks the count.
    const QList<OrderState> all = {OrderState::Suspended, OrderState::Sent, OrderState::ToSend};
    report("cmdMostra_Click", [&] { window.cmdMostra_Click(); });
    report("cmdMostra_Click + repaint", [&] {
        window.cmdMostra_Click();
        // repaint paints synchronously; processEvents then drains anything the load queued, such
        // as scrolling the selected row into view.
        window.repaint();
        QCoreApplication::processEvents();
    });
    report("store archiveList (read only)", [&] {
        const auto rows = store.archiveList(all);
        if (!rows || rows->size() != orderCount)
            std::fprintf(stderr, "unexpected read\n");
    });
    // The exit status checks the list after all timed reloads, not after the first load.
    return list->model()->rowCount() == orderCount ? 0 : 1;
}
