#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// What the stored orders of the demo agent are drawn from: the part of the master data
// that the agent sells in the demo season, as written to the master-data file.

struct DemoColour {
    QString code;
    QString description;
};

struct DemoArticle {
    QString code;
    QString description;
    // Size positions 1..20 that can be ordered: the label exists in the article's size set
    // and no per-article restriction excludes it.
    std::array<bool, 20> sizes{};
    QList<DemoColour> colours;     // the variants of the demo season
    QHash<QString, double> prices; // price-list code -> unit price in the demo season
};

struct DemoCustomer {
    QString code;
    QString name;
    QString paymentCode;
    int recipients = 0; // ship-to codes "001" .. this count
};

struct DemoDelivery {
    QString description;
    QDate date;
};

struct DemoCatalogue {
    QString enterprise;
    QString agent;
    QString season;
    QStringList priceLists; // the non-empty price-list entries of the agent
    QList<DemoArticle> articles;
    QList<DemoCustomer> customers;
    QList<DemoDelivery> deliveries;
};
