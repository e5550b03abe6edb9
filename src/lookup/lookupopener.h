#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// The lists the lookup window can show.
enum class LookupKind {
    Ditta,
    Agente,
    Stagione,
    Clienti,
    InvioMerce,
    Listino,
    Consegna,
    Articolo,
    Colore
};

// What the user chose: the code of the row, and the value and description the window hands
// over (for the code kinds the value is the name, for the others the code itself).
struct LookupChoice {
    LookupKind kind;
    QString code;
    QString value;
    QString description;
};

// How a caller opens the lookup window.
struct LookupRequest {
    QString heading;         // Italian heading; the list kind is read from it ("  Agente")
    QString headingEnglish;  // shown instead when the language is English
    QSize sizeTwips;         // 15 twips are one pixel
    bool browseOnly = false; // consultation: nothing is chosen or handed over
    QString customer;        // the customer whose recipients are listed
    QString article;         // the article whose colours are listed
    QString sizeLabel;       // extra line under the list, shown when not empty
    // The caller's hand-over; false keeps the window open (an article without sizes).
    std::function<bool(const LookupChoice &)> accept;
};

// Opens the lookup window modally. Windows use this interface so their tests can answer
// lookups without a modal dialog.
class LookupOpener {
public:
    virtual ~LookupOpener() = default;
    virtual std::optional<LookupChoice> open(const LookupRequest &request) = 0;
};
