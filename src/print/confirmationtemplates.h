#pragma once

#include "messagetext.h"
#include "orderconfirmation.h"

#include <QList>
#include <QString>
#include <expected>

struct LoadedTemplates {
    OrderConfirmation::Templates templates;
    QList<MessageText> warnings; // one per picture of a template left out
};

// The letterhead (ditta.rtf) and the conditions of sale (condizioni.rtf) of the data folder.
// A template that is missing, unreadable or no RTF at all stops the print with a message
// naming it: the confirmation's footer asks the customer to approve conditions that must be
// printed on it. A damaged one gives what can be read of it; a picture that cannot be shown
// is left out with a warning naming its template.
namespace ConfirmationTemplates {

inline const QString letterheadFile = QStringLiteral("ditta.rtf");
inline const QString conditionsFile = QStringLiteral("condizioni.rtf");

std::expected<LoadedTemplates, MessageText> load(const QString &folder);

} // namespace ConfirmationTemplates
