#pragma once

#include "lookupkind.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>

// The row the user chose. For kinds with a program-wide code (enterprise, agent, season,
// customer, price list, delivery terms) value is the name and description is empty; for the
// others (recipient, article, colour) value is the code and description the second column.
// code is always the first column, trimmed.
struct LookupChoice {
    LookupKind kind = LookupKind::Ditta;
    QString code;
    QString value;
    QString description;
};

// A colour ticked in the lookup window during a colour repeat, both texts trimmed.
struct RepeatColour {
    QString code;
    QString description;
};

// What a caller asks of the lookup window.
struct LookupRequest {
    QString heading;         // Italian heading, e.g. "  Ditta"; it also names the list kind
    QString headingEnglish;  // e.g. "Enterprise"
    QSize sizeTwips;         // window size, e.g. 8025 x 5355; 15 twips = 1 pixel
    bool browseOnly = false; // consultation: no choose button, Enter and double click do nothing
    QString customer;        // recipients: the customer whose recipients are listed
    QString article;         // colours: the article whose colours are listed
    QString sizeLabel;       // shown under the list when not empty (consultation colours)
    // The caller's hand-over into its own fields; false keeps the window open (an article
    // without sizes, for instance).
    std::function<bool(const LookupChoice &)> accept;
    // Colour repeat: when set, the window lets the user tick several rows and choose whether
    // the quantities are copied, then hands the ticked colours over in list order instead of
    // a choice. false keeps the window open (the lines could not be written, for instance).
    std::function<bool(const QList<RepeatColour> &colours, bool copyQuantities)> repeatColours;
    // Colour repeat: the model line's colour, marked in the list and never tickable.
    QString highlightCode;
};
