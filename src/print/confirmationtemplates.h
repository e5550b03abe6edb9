#pragma once

#include "messagetext.h"
#include "orderconfirmation.h"

#include <QList>
#include <QString>

struct LoadedTemplates {
    OrderConfirmation::Templates templates;
    QList<MessageText> warnings; // one per template left out
};

// The letterhead (ditta.rtf) and the conditions of sale (condizioni.rtf) of the data folder.
// A template that is missing, unreadable or no RTF at all is left out with a message; a
// damaged one gives what can be read of it.
namespace ConfirmationTemplates {

inline const QString letterheadFile = QStringLiteral("ditta.rtf");
inline const QString conditionsFile = QStringLiteral("condizioni.rtf");

LoadedTemplates load(const QString &folder);

} // namespace ConfirmationTemplates
