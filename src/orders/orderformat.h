#pragma once

#include <QString>

// How order amounts are shown, in the system's number format.
namespace OrderFormat {

// Unit prices: two decimals, no thousands separator ("12.50", "0.00").
QString unitPrice(double price);
// Amounts: thousands separator and two decimals ("1,234.50").
QString amount(double amount);
// A quantity cell as a number: "" and text that is no number count as 0.
qint64 quantity(const QString &text);

} // namespace OrderFormat
