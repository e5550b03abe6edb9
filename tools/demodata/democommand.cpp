/*
 * Connects the command line to DemoDataGenerator. declareDemoOptions registers four options on a
 * parser. After the caller has parsed, runDemo turns their values into DemoDataOptions, runs the
 * generator once and prints either its error or a one-line summary. Numeric options are checked
 * against fixed ranges before anything runs, and the return value tells success, a failed run and
 * bad arguments apart.
 */
#include "democommand.h"

#include "datafolder.h"
#include "demodatagenerator.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <optional>

namespace {

// The same constants name each option when it is declared and when it is read, so a renamed option
// cannot fall out of step.
const QString customersOption = QStringLiteral("customers");
const QString orderLinesOption = QStringLiteral("order-lines");
const QString seedOption = QStringLiteral("seed");
const QString forceOption = QStringLiteral("force");

// A whole number from minimum to maximum, or nothing when the text is not one.
std::optional<qint64> number(const QString &text, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong rejects text that is not a whole number, so '12x' and the empty text both fail;
    // '0' passes only where minimum is 0.
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// The option's number, or nothing after telling its range on err. An option not given
// keeps fallback.
std::optional<qint64> numberOption(const QCommandLineParser &parser, const QString &name,
                                   qint64 fallback, qint64 minimum, qint64 maximum,
                                   QTextStream &err)
{
    // An option that is not given returns fallback without the range check; runDemo passes the
    // DemoDataOptions defaults here.
    if (!parser.isSet(name))
        return fallback;
    const auto value = number(parser.value(name), minimum, maximum);
    if (!value)
        err << "--" << name << " needs a number from " << minimum << " to " << maximum << '\n';
    return value;
}

QString summaryLine(const DemoDataSummary &summary)
{
    QString orders;
    if (summary.ordersKept) {
        orders = QStringLiteral("%1 stored orders kept").arg(summary.orders);
    } else {
        orders = QStringLiteral("%1 orders, %2 order lines, %3 note rows")
                     .arg(summary.orders)
                     .arg(summary.orderLines)
                     .arg(summary.noteRows);
    }
    // The single-value arg calls fill %1 to %7 in turn. The four-string arg then fills the four
    // lowest markers left, %8 to %11, and the last call writes the seconds with one decimal, so
    // 1234 ms becomes 1.2.
    return QStringLiteral("Demo data in %1: %2 enterprises, %3 agents, %4 customers, "
                          "%5 recipients, %6 article rows, %7 prices; %8; settings %9/%10/%11; "
                          "%12 s")
        .arg(summary.dataDir)
        .arg(summary.rows(QStringLiteral("ditte")))
        .arg(summary.rows(QStringLiteral("Agenti")))
        .arg(summary.rows(QStringLiteral("clienti")))
        .arg(summary.rows(QStringLiteral("Inviomerce")))
        .arg(summary.rows(QStringLiteral("Articoli")))
        .arg(summary.rows(QStringLiteral("Listini")))
        .arg(orders, summary.enterprise, summary.agent, summary.season)
        .arg(double(summary.milliseconds) / 1000.0, 0, 'f', 1);
}

} // namespace

void declareDemoOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {customersOption,
         QStringLiteral("Customers of the demo agent (default %1).")
             .arg(DemoDataOptions::defaultCustomers),
         QStringLiteral("N")},
        {orderLinesOption,
         QStringLiteral("Replace the stored orders by orders with N lines in all (default: a "
                        "few dozen orders, written only when there are none)."),
         QStringLiteral("N")},
        {seedOption,
         QStringLiteral("Seed of the generator; the same seed gives the same data (default %1).")
             .arg(DemoDataOptions::defaultSeed),
         QStringLiteral("N")},
        {forceOption, QStringLiteral("Replace an existing Anagrafica.mdb, settings row and, with "
                                     "--order-lines, the stored orders.")},
    });
}

int runDemo(const QCommandLineParser &parser, const QString &dataDir, QTextStream &out,
            QTextStream &err)
{
    DemoDataOptions options;
    options.dataDir = DataFolder::resolve(dataDir);
    options.force = parser.isSet(forceOption);
    // All three options are read before any result is checked, so one run reports every bad
    // option, not only the first.
    const auto customers = numberOption(parser, customersOption, options.customers, 1,
                                        DemoDataOptions::maxCustomers, err);
    const auto orderLines =
        numberOption(parser, orderLinesOption, options.orderLines, 1, 100'000'000, err);
    const auto seed = numberOption(parser, seedOption, options.seed, 0, 0xFFFFFFFFLL, err);
    if (!customers || !orderLines || !seed)
        return 2;
    // The casts keep their values because each range above fits its target: 0..0xFFFFFFFF for
    // quint32, and 1..maxCustomers for int.
    options.customers = int(*customers);
    options.orderLines = *orderLines;
    options.seed = quint32(*seed);

    // The generator makes its own checks as well; any failure from it exits with 1, after its
    // message is written to err.
    const auto summary = DemoDataGenerator(options).run();
    if (!summary) {
        err << summary.error().message << '\n';
        return 1;
    }
    out << summaryLine(*summary) << '\n';
    return 0;
}
