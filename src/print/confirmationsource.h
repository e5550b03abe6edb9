#pragma once

#include "confirmationdata.h"
#include "messagetext.h"

#include <QList>
#include <QString>
#include <expected>

// A stored order's confirmation data, and what the agent should be told about it.
struct LoadedConfirmation {
    ConfirmationData data;
    QList<MessageText> warnings; // each one once, however many lines it concerns
};

// Reads what the confirmation prints from the order database and the master data: the
// stored header, lines and notes of the order, its customer, price list, agent and season
// names and the size set of every article. The order's own enterprise, agent and season
// are used, so an order of another season prints as it was taken.
class ConfirmationSource final {
public:
    ConfirmationSource(QString ordiniPath, QString anagraficaPath);

    // An error when the order does not exist, or the order database or the master data
    // cannot be read.
    std::expected<LoadedConfirmation, MessageText> load(const QString &number) const;

private:
    QString m_ordiniPath;
    QString m_anagraficaPath;
};
