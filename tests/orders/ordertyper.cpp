// Types a new order through the order session, cell after cell, printing the count of
// committed cells after each one, until it is killed: the victim of the crash test.
// Usage: ordertyper DATA_DIR            types until killed
//        ordertyper DATA_DIR --bench N  types N cells, prints the time per cell and per kept
//                                       header, and leaves the order
#include "datafolder.h"
#include "globali.h"
#include "ordersession.h"
#include "recordingmessages.h"
#include "typedcells.h"
#include "workinglinesmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// The header of the fixture's customer C00001, as the header panel would give it.
OrderHeader typedHeader(const Globali &state)
{
    OrderHeader header;
    header.enterprise = state.enterprise;
    header.customer = QStringLiteral("C00001");
    header.season = state.season;
    header.number = QStringLiteral("777");
    header.orderDate = QDate(2024, 3, 4);
    header.recipient = QStringLiteral("S01");
    header.agent = state.agent;
    header.payment = QStringLiteral("RB30");
    header.priceList = QStringLiteral("L1");
    header.customerName = QStringLiteral("Rossi Abbigliamento");
    header.deliveryTerms = QStringLiteral("Entro fine mese");
    header.deliveryDate = QDate(2024, 3, 31);
    return header;
}

bool typeCell(WorkingLinesModel &lines, int cell)
{
    if (lines.setText(TypedCells::row(cell), TypedCells::column(cell), TypedCells::value(cell)))
        return true;
    std::fprintf(stderr, "cell %d refused\n", cell);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool bench = args.size() == 4 && args.at(2) == u"--bench";
    if (args.size() != 2 && !bench)
        return 2;
    const DataFolder folder(args.at(1));
    Globali state;
    state.enterprise = QStringLiteral("D1");
    state.agent = QStringLiteral("A01");
    state.season = QStringLiteral("E24");
    RecordingMessages messages;
    OrderSession session(folder, state, messages);

    session.startNew();
    const OrderHeader header = typedHeader(state);
    state.customer = header.customer;
    state.priceList = header.priceList;
    state.recipient = header.recipient;
    if (!session.checkHeader({QStringLiteral("04/03/2024"), header.number, header.deliveryTerms,
                              QStringLiteral("31/03/2024"), header.customer, header.priceList,
                              header.recipient})) {
        std::fputs("header refused\n", stderr);
        return 1;
    }
    session.keepHeader(header);
    if (!session.showLines()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(messages.texts().join(u'\n')));
        return 1;
    }
    WorkingLinesModel &lines = *session.lines();

    if (bench) {
        const int cells = args.at(3).toInt();
        QElapsedTimer clock;
        clock.start();
        for (int cell = 0; cell < cells; ++cell) {
            if (!typeCell(lines, cell))
                return 1;
        }
        const double perCell = double(clock.nsecsElapsed()) / 1000.0 / cells;
        clock.restart();
        for (int kept = 0; kept < 20; ++kept)
            session.keepHeader(header);
        const double perHeader = double(clock.nsecsElapsed()) / 1000.0 / 20;
        std::printf("%d cells: %.0f us per cell; %.0f us per kept header\n", cells, perCell,
                    perHeader);
        session.leave();
        return 0;
    }

    std::puts("typing");
    std::fflush(stdout);
    for (int cell = 0;; ++cell) {
        if (!typeCell(lines, cell))
            return 1;
        std::printf("%d\n", cell + 1);
        std::fflush(stdout);
    }
}
