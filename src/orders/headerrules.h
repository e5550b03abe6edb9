#pragma once

#include "messagetext.h"

#include <QDate>
#include <QString>
#include <expected>

// What the header holds when "Ordine" checks it: the typed texts and the chosen codes.
struct HeaderInput {
    QString orderDate;
    QString number;
    QString deliveryTerms;
    QString deliveryDate;
    QString customer;
    QString priceList;
    QString recipient;
};

// The first header field that failed, and what to tell the agent.
struct HeaderRefusal {
    enum class Field {
        OrderDate,
        Number,
        DeliveryTerms,
        DeliveryDate,
        Customer,
        PriceList,
        Recipient
    };
    Field field = Field::OrderDate;
    MessageText text;
};

// A header that passed: the values as the boxes show them from now on.
struct CheckedHeader {
    QDate orderDate;
    QString number; // trimmed, as typed
    QDate deliveryDate;
};

// The rules of the order header that need no database.
namespace HeaderRules {

// A typed date: day/month/year, day and month of one or two digits, the year of four or of
// two (00-99 are 2000-2099). Invalid when it is no day of the calendar.
QDate typedDate(const QString &text);

// A delivery term's reference date as the master data holds it: "dd/mm/yyyy" or the
// eight-digit stored day number. Invalid when it is neither.
QDate referenceDate(const QString &stored);

// The checks run before the lines open, in the order the agent fills the header; the first
// that fails is returned. A date the order tables cannot hold is refused here, with the
// date's own message, rather than when the order is saved.
std::expected<CheckedHeader, HeaderRefusal> check(const HeaderInput &input);

// The refusal of a number that another stored order already has.
HeaderRefusal numberTaken(const QString &number);

} // namespace HeaderRules
