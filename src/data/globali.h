#pragma once

#include <QString>

// The state every window shares: the codes of the settings, the language, the codes chosen
// for the order on screen, the order flags and what the lookup window hands over.
// One instance lives as long as the program; windows hold a reference to it.
struct Globali {
    // From the settings row.
    QString enterprise;
    QString agent;
    QString season;
    QString language = QStringLiteral("IT"); // "IN" English, anything else Italian
    bool firstRun = false;                   // no settings row was found at start

    // Codes chosen in the order header.
    QString customer;
    QString customerPayment;
    QString priceList;
    QString recipient;
    QString deliveryTerms;

    // Order flags.
    bool linesOpened = false;
    bool openedFromArchive = false;
    bool alreadySaved = false;
    bool copySaved = false;

    // Lookup window hand-over.
    QString chosenValue;
    QString chosenDescription;
    bool sortAscending = false; // the next sort goes descending while false
    bool highlight = false;
    QString highlightCode;
    QString currentArticle; // the article whose colours the colour list shows

    bool english() const { return language == u"IN"; }
};
