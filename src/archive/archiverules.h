#pragma once

#include "messagetext.h"
#include "orderrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The decisions of the order archive that need no window: which states the ticked boxes
// list, what each order command asks, refuses or writes, and how the copy's typed values
// read.
namespace ArchiveRules {

// The messages of the archive window that do not depend on an order.
namespace Texts {
inline const MessageText noStateTicked{QStringLiteral("Selezionare almeno uno stato ordine!"),
                                       QStringLiteral("Please select at least one order state")};
inline const MessageText noOrderFound{QStringLiteral("Nessun ordine trovato"),
                                      QStringLiteral("No order found")};
inline const MessageText noOrderSelected{QStringLiteral("Errore recupero dati"),
                                         QStringLiteral("Error in retrieving data")};
inline const MessageText badCopyDate{
    QStringLiteral("Inserire Data Inserimento Copia Ordine correttamente"),
    QStringLiteral("Please correctly insert Order Copy Inserting Date")};
inline const MessageText badOrderNumber{QStringLiteral("Inserire Numero ordine correttamente"),
                                        QStringLiteral("Please correctly insert an order number")};
inline const MessageText duplicationDone{QStringLiteral("Duplicazione ordine terminata!"),
                                         QStringLiteral("Order duplication completed!")};
} // namespace Texts

// The states listed for the ticked boxes. The boxes are one array on screen: index 0
// "Sospesi", index 1 "Inviati", index 2 "Da inviare". No box ticked, no state.
QList<OrderState> statesToShow(bool suspended, bool sent, bool toSend);

// The commands that change or remove the selected order.
enum class Command { Delete, Suspend, Send };

// What a command does to an order in a given state, step by step: the question comes
// first (No ends the command), then the refusal (the order stays as it is), then the write.
struct CommandPlan {
    std::optional<MessageText> question;
    std::optional<MessageText> refusal;
    bool deletes = false;
    std::optional<OrderState> newState; // written when nothing above stopped the command
};

// A sent order is head office's business: it cannot be deleted or suspended until it has
// been released with Send, and releasing it is asked first.
CommandPlan planFor(Command command, OrderState state, const QString &number);

// The date of the copy as typed: day/month/year with one or two digits for day and month
// and four for the year. An invalid QDate when the text is no such date or the date cannot
// be stored (before 31/12/1799, day 0 of the stored dates).
QDate parseCopyDate(const QString &typed);

// The copy's note box holds at most this many characters.
inline constexpr int noteLimit = 80;

// The note as the order tables store it: lines end with CR LF.
QString noteToStore(const QString &typed);

} // namespace ArchiveRules
