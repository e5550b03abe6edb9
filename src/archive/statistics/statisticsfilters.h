#pragma once

#include "messagetext.h"
#include "orderrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <expected>
#include <optional>

// The filter controls of the statistics face as the agent left them.
struct StatisticsInput {
    QString season;           // Text1
    QString from;             // txtDataInizio, dd/mm/yyyy
    QString to;               // txtDataFine
    bool toSend = false;      // Check9
    bool sent = true;         // Check7
    bool suspended = false;   // Check8
    bool byValue = false;     // Check1
    bool byQuantity = true;   // Check2
    bool allArticles = true;  // Check3
    bool oneArticle = false;  // Check4
    QString article;          // Text7
    bool allColours = true;   // Check11
    bool oneColour = false;   // Check10
    QString colour;           // Text12
    bool allCustomers = true; // Check5
    bool oneCustomer = false; // Check6
    QString customer;         // Text8
    int top = 0;              // 5, 10, or 0 for all
};

// The filters once checked, in the forms the order tables store.
struct StatisticsFilter {
    QString season;
    QDate from;
    QDate to;
    QList<OrderState> states; // in the order Sent, Suspended, ToSend
    bool byValue = false;
    std::optional<QString> article;
    std::optional<QString> colour;
    std::optional<QString> customer;
    int top = 0;
};

namespace StatisticsFilters {

// The eleven checks of the face, in their order, and one more: a period that ends before it
// starts. The first failure's message, or the filter. The season, colour and customer boxes
// are rewritten in their stored forms as the checks pass them ("12" becomes "0012").
std::expected<StatisticsFilter, MessageText> ControllaFiltri(StatisticsInput &input);

// Where the period opens unless the agent says otherwise: the 1st of July, the start of the
// sales year; before July that is last year's, or the period would start after today.
QDate periodStart(const QDate &today);

// Codes typed as digits are padded with zeros to the width ("123" → "000123"); other text is
// left as it is, and an empty box stays empty.
QString padded(const QString &typed, int width);

} // namespace StatisticsFilters
