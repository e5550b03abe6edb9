/*
 * Translates the heading a caller gives the lookup window into a LookupKind and answers three
 * per-kind questions: the name used in error messages, whether a checked row's code is written
 * into shared state, and what to tell the user when the chosen value is empty. The functions are
 * independent and keep no state. Each switch lists every enumerator and ends with a fallback
 * return, reached only by a value cast outside the enumeration.
 */
#include "lookupkind.h"

std::optional<LookupKind> lookupKindFromHeading(const QString &heading)
{
    const QString name = heading.trimmed().toLower();
    // Matching is exact after trimming and lower-casing, so inner spaces count: "Invio Merce"
    // becomes "invio merce", which is not "inviomerce", and gives nullopt.
    if (name == u"ditta")
        return LookupKind::Ditta;
    if (name == u"agente" || name == u"agenti")
        return LookupKind::Agente;
    if (name == u"stagione")
        return LookupKind::Stagione;
    if (name == u"clienti" || name == u"cliente")
        return LookupKind::Clienti;
    if (name == u"inviomerce")
        return LookupKind::InvioMerce;
    if (name == u"listino")
        return LookupKind::Listino;
    if (name == u"consegna")
        return LookupKind::Consegna;
    if (name == u"articolo" || name == u"articoli")
        return LookupKind::Articolo;
    if (name == u"colore" || name == u"colori")
        return LookupKind::Colore;
    // On nullopt the window logs the heading and refuses to open.
    return std::nullopt;
}

QString lookupKindName(LookupKind kind)
{
    // Clienti is named in the plural and all the others in the singular; the window puts this name
    // into its database error message.
    switch (kind) {
    case LookupKind::Ditta:
        return QStringLiteral("ditta");
    case LookupKind::Agente:
        return QStringLiteral("agente");
    case LookupKind::Stagione:
        return QStringLiteral("stagione");
    case LookupKind::Clienti:
        return QStringLiteral("clienti");
    case LookupKind::InvioMerce:
        return QStringLiteral("inviomerce");
    case LookupKind::Listino:
        return QStringLiteral("listino");
    case LookupKind::Consegna:
        return QStringLiteral("consegna");
    case LookupKind::Articolo:
        return QStringLiteral("articolo");
    case LookupKind::Colore:
        return QStringLiteral("colore");
    }
    return {};
}

// True exactly for the kinds that writeState stores in a field of their own; the others go only to
// the chosen value and description.
bool lookupKindHasStateCode(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Consegna:
    case LookupKind::Listino:
    case LookupKind::Ditta:
    case LookupKind::Stagione:
    case LookupKind::Agente:
    case LookupKind::Clienti:
        return true;
    case LookupKind::InvioMerce:
    case LookupKind::Articolo:
    case LookupKind::Colore:
        return false;
    }
    return false;
}

std::optional<MessageText> emptyChoiceMessage(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Ditta:
        return MessageText{QStringLiteral("Non è stato selezionato una ditta valida"),
                           QStringLiteral("No valid Enterprise has been choosen")};
    case LookupKind::Agente:
        return MessageText{QStringLiteral("Non è stato selezionato un'Agente valido"),
                           QStringLiteral("No valid Agent has been choosen")};
    case LookupKind::Stagione:
        return MessageText{QStringLiteral("Non è stato selezionato una Stagione valida"),
                           QStringLiteral("No valid Season has been choosen")};
    case LookupKind::Consegna:
        return MessageText{QStringLiteral("Non è stato selezionato una Data Consegna valida"),
                           QStringLiteral("No valid Delivery Date has been choosen")};
    case LookupKind::Listino:
        return MessageText{QStringLiteral("Non è stato selezionato un Listino valido"),
                           QStringLiteral("No valid Price List has been choosen")};
    case LookupKind::InvioMerce:
        return MessageText{QStringLiteral("Non è stato selezionato un Invio Merce valido"),
                           QStringLiteral("No valid Recipient has been choosen")};
    case LookupKind::Clienti:
        return MessageText{QStringLiteral("Non è stato selezionato un Cliente valido"),
                           QStringLiteral("No valid Customer has been choosen")};
    // No message for these: an empty article or colour keeps the window open without a word.
    case LookupKind::Articolo:
    case LookupKind::Colore:
        return std::nullopt;
    }
    return std::nullopt;
}
