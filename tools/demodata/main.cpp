#include "datafolder.h"
#include "demodatagenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

// A whole number of at least minimum, or nothing when the text is not one.
std::optional<qint64> number(const QString &text, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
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

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The same name as the program's, so both find the same per-user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Lorvane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes demo master data, a demo agent's settings and stored orders into "
                       "a data folder."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Data folder (default: $LORVANE_DATA_DIR, else the user's data folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption customers(QStringLiteral("customers"),
                                       QStringLiteral("Customers of the demo agent (default %1).")
                                           .arg(DemoDataOptions::defaultCustomers),
                                       QStringLiteral("N"));
    const QCommandLineOption orderLines(
        QStringLiteral("order-lines"),
        QStringLiteral("Replace the stored orders by orders with N lines in all (default: a few "
                       "dozen orders, written only when there are none)."),
        QStringLiteral("N"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the generator; the same seed gives the same data (default %1).")
            .arg(DemoDataOptions::defaultSeed),
        QStringLiteral("N"));
    const QCommandLineOption force(
        QStringLiteral("force"),
        QStringLiteral("Replace an existing Anagrafica.mdb, settings row and, with "
                       "--order-lines, the stored orders."));
    parser.addOptions({dataDir, customers, orderLines, seed, force});
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    DemoDataOptions options;
    options.dataDir = DataFolder::resolve(parser.value(dataDir));
    options.force = parser.isSet(force);
    if (parser.isSet(customers)) {
        const auto value = number(parser.value(customers), 1, 10'000'000);
        if (!value) {
            err << "lorvane-demo: --customers needs a number from 1 to 10000000\n";
            return 2;
        }
        options.customers = int(*value);
    }
    if (parser.isSet(orderLines)) {
        const auto value = number(parser.value(orderLines), 1, 100'000'000);
        if (!value) {
            err << "lorvane-demo: --order-lines needs a number from 1 to 100000000\n";
            return 2;
        }
        options.orderLines = *value;
    }
    if (parser.isSet(seed)) {
        const auto value = number(parser.value(seed), 0, 0xFFFFFFFFLL);
        if (!value) {
            err << "lorvane-demo: --seed needs a number from 0 to 4294967295\n";
            return 2;
        }
        options.seed = quint32(*value);
    }

    const auto summary = DemoDataGenerator(options).run();
    if (!summary) {
        err << "lorvane-demo: " << summary.error().message << '\n';
        return 1;
    }
    out << summaryLine(*summary) << '\n';
    return 0;
}
