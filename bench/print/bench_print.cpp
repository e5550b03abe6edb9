// Times the order confirmation of a 200-line order on demo data: reading the order and the
// master data, laying it out, and writing the PDF. Prints min and median milliseconds of
// the whole job and of its parts, with the installed letterhead and, in interleaved runs,
// with a word processor's letterhead carrying its logo (goal: at most 100 ms more).

#include "confirmationprint.h"
#include "datafolder.h"
#include "dbconnection.h"
#include "demodatagenerator.h"
#include "orderstore.h"
#include "sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Number of order lines copied into the benchmark order, used both in the SQL LIMIT and in the
// printed summary.
constexpr int lineCount = 200;
// With 9 runs, the median is the fifth of the sorted times.
constexpr int runs = 9;
// The big order is saved under this number, and every timed run prepares the confirmation for it.
const QString number = QStringLiteral("900000");

// A new order of 200 lines taken from the demo orders, saved as the window saves one.
bool storeBigOrder(const DataFolder &folder)
{
    const OrderStore store(folder.ordiniPath());
    // The header of the first archived order in any of these three states supplies the customer,
    // agent, payment and other master-data references.
    auto first = store.archiveList({OrderState::ToSend, OrderState::Suspended, OrderState::Sent});
    if (!first || first->isEmpty())
        return false;
    auto stored = store.header(first->first().number);
    if (!stored || !*stored)
        return false;
    {
        auto connection = DbConnection::open(folder.ordiniPath());
        if (!connection)
            return false;
        // Empties the working table, then fills it with the first 200 stored lines ordered by
        // order reference and position, so the lines may come from several demo orders.
        if (!Sql::exec(connection->database(), QStringLiteral("DELETE FROM Temp_ordnetc")) ||
            !Sql::exec(connection->database(),
                       QStringLiteral("INSERT INTO Temp_ordnetc SELECT * FROM ORDNETC "
                                      "ORDER BY NETT_RIFORDINE, NETC_PROGRESSIVO LIMIT %1")
                           .arg(lineCount)))
            return false;
    }
    // Only the shown fields are copied; the new order gets its own number and a delivery date 60
    // days after the source's order date.
    const StoredOrderHeader &source = **stored;
    OrderHeader header;
    header.enterprise = source.enterprise;
    header.customer = source.customer;
    header.season = source.season;
    header.number = number;
    header.orderDate = source.orderDate;
    header.recipient = source.recipient;
    header.agent = source.agent;
    header.payment = source.payment;
    header.priceList = source.priceList;
    header.customerName = source.customerName;
    header.deliveryTerms = source.deliveryTerms;
    header.deliveryDate = source.orderDate.addDays(60);
    // Both the save and the clearing of the working table must succeed for the order to count as
    // stored.
    return store.save(header, QStringLiteral("Consegna unica\r\n"), SaveMode::NewOrder) &&
           store.clearWorkingTable();
}

struct Figures {
    QList<double> whole;
    QList<double> prepare;
    QList<double> pdf;
};

// Takes a copy and sorts it, then returns the element at size/2: index 4 of 9 values, and the
// upper of the two middle values for an even count. Callers pass non-empty lists.
double median(QList<double> times)
{
    std::ranges::sort(times);
    return times.at(times.size() / 2);
}

void report(const char *what, QList<double> times)
{
    std::ranges::sort(times);
    // The list is sorted here so that first() is the minimum.
    std::printf("%-44s min %7.1f ms   median %7.1f ms\n", what, times.first(), median(times));
}

// One confirmation read, laid out and written; false when it failed.
bool timeOnce(const DataFolder &folder, Figures &figures, int &pages)
{
    QElapsedTimer timer;
    timer.start();
    // One timer spans both phases: prepare time is read at the split and PDF time is the
    // difference, e.g. whole 55 ms minus prepare 40 ms gives 15 ms.
    auto prepared = ConfirmationPrint::prepare(folder.path(), number, false);
    const double prepareMs = timer.nsecsElapsed() / 1e6;
    // A layout with no pages counts as a failed preparation.
    if (!prepared || prepared->layout.pageCount() == 0) {
        std::fprintf(stderr, "the order could not be prepared\n");
        return false;
    }
    if (!ConfirmationPrint::savePdf(*prepared, QDir(folder.path()).filePath(u"order.pdf"_s))) {
        std::fprintf(stderr, "the PDF could not be written\n");
        return false;
    }
    const double wholeMs = timer.nsecsElapsed() / 1e6;
    figures.whole << wholeMs;
    figures.prepare << prepareMs;
    figures.pdf << wholeMs - prepareMs;
    // Overwritten on every run, so the summary shows the page count of the last run.
    pages = prepared->layout.pageCount();
    return true;
}

bool useLetterhead(const DataFolder &folder, const QString &source)
{
    const QString target = QDir(folder.path()).filePath(u"ditta.rtf"_s);
    // QFile::copy does not overwrite an existing file, so the old letterhead is removed first.
    QFile::remove(target);
    return QFile::copy(source, target);
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets the layout and PDF code run without a display; it must be set
    // before the QGuiApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTemporaryDir dir;
    const DataFolder folder(dir.path());
    if (!folder.prepare()) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(dir.path()));
        return 1;
    }
    DemoDataOptions options;
    options.dataDir = dir.path();
    if (!DemoDataGenerator(options).run() || !storeBigOrder(folder)) {
        std::fprintf(stderr, "cannot write the demo order\n");
        return 1;
    }

    // useLetterhead replaces ditta.rtf, so the installed letterhead is kept under another name so
    // it can be restored before each plain run.
    const QString installed = dir.filePath(u"installed-ditta.rtf"_s);
    if (!QFile::copy(dir.filePath(u"ditta.rtf"_s), installed)) {
        std::fprintf(stderr, "cannot keep the installed letterhead\n");
        return 1;
    }
    Figures plain;
    Figures withLogo;
    int pages = 0;
    // Each run times the plain letterhead and then the logo letterhead, so any drift over the runs
    // affects both series alike. Any failure ends the program with 1.
    for (int run = 0; run < runs; ++run) {
        if (!useLetterhead(folder, installed) || !timeOnce(folder, plain, pages) ||
            !useLetterhead(folder, QStringLiteral(LORVANE_LOGO_LETTERHEAD)) ||
            !timeOnce(folder, withLogo, pages))
            return 1;
    }
    std::printf("%d-line order, %d pages, %d interleaved runs each\n", lineCount, pages, runs);
    report("read, lay out and write the PDF", plain.whole);
    report("  read and lay out", plain.prepare);
    report("  write the PDF", plain.pdf);
    report("the same with a 250 KB letterhead and logo", withLogo.whole);
    // Difference of the medians, e.g. 250 ms with the logo minus 180 ms plain gives +70 ms, which
    // meets the goal.
    const double added = median(withLogo.whole) - median(plain.whole);
    std::printf("%-44s %+7.1f ms (goal: at most +100 ms) %s\n", "logo letterhead adds", added,
                added <= 100 ? "met" : "NOT MET");
    return 0;
}
