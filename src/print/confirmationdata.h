#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

// A size set as the confirmation heads its quantities: label n names size n.
struct PrintSizeSet {
    static constexpr int count = 20;
    QString code;                      // TIPOTAG
    std::array<QString, count> labels; // trimmed, blank where the set has no size
};

struct ConfirmationLine {
    QString article;
    QString articleDescription;
    QString colour;
    QString colourDescription;
    std::array<qint64, PrintSizeSet::count> quantities{}; // 0: nothing ordered in that size
    qint64 total = 0;                                     // TOTALEQTA
    double price = 0;                                     // NETC_PREZZO
    std::optional<PrintSizeSet> sizeSet;                  // nullopt: the article has none
};

// Everything the order confirmation prints of one order, texts as the header shows them.
struct ConfirmationData {
    QString seasonDescription;
    QString orderDate; // dd/mm/yyyy
    QString number;
    QString agentName;
    QString deliveryDescription;
    QString priceList;

    QString customerCode;
    QString customerName;
    QString address;
    QString locality;
    QString postcode;
    QString telephone;
    QString vatNumber;
    QString fiscalCode;
    QString payment;

    QString notes; // lines separated by CR LF or LF
    QList<ConfirmationLine> lines;
};
