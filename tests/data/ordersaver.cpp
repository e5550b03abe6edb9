// Saves the order in the working table again and again under new numbers, replacing each
// once, until it is killed: the victim of the crash test. Usage: ordersaver ORDINI FIRST
#include "orderstore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    const OrderStore store(args.at(1));
    OrderHeader header;
    header.enterprise = QStringLiteral("D1");
    header.customer = QStringLiteral("C00001");
    header.season = QStringLiteral("S24");
    header.orderDate = QDate(2024, 3, 1);
    header.deliveryDate = QDate(2024, 4, 15);
    header.agent = QStringLiteral("A07");
    const QString notes = QStringLiteral("consegna al piano terra\r\n") + QString(130, u'n');

    std::puts("saving");
    std::fflush(stdout);
    for (int number = args.at(2).toInt();; ++number) {
        header.number = QString::number(number);
        for (const SaveMode mode : {SaveMode::NewOrder, SaveMode::ReplaceSaved}) {
            if (const auto saved = store.save(header, notes, mode); !saved) {
                std::fprintf(stderr, "%s\n", qUtf8Printable(saved.error().message));
                return 1;
            }
        }
    }
}
