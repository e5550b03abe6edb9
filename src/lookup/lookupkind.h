#pragma once

#include "messagetext.h"

#include <QString>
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

// The kind named by a list heading: the heading lower-cased and trimmed, singular and plural
// both accepted ("  Agente", "   Clienti", "  Articoli", "   Colori"). nullopt for a heading
// that names no list.
std::optional<LookupKind> lookupKindFromHeading(const QString &heading);

// The kind's name as messages show it ("clienti", "articolo", ...).
QString lookupKindName(LookupKind kind);

// Kinds whose code the window keeps in the shared state as soon as a row is checked; for
// them the chosen value is the name (column 1), for the others the code (column 0).
bool lookupKindHasStateCode(LookupKind kind);

// What the user is told when the row checked has no value; nullopt for kinds without a
// message of their own.
std::optional<MessageText> emptyChoiceMessage(LookupKind kind);
