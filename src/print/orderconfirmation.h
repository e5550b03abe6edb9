#pragma once

#include "confirmationdata.h"
#include "reportdocument.h"

#include <QLocale>
#include <memory>

class QTextDocument;

// The order confirmation the customer stamps and signs: the letterhead, the order's header
// and customer, the lines with their quantities per size under the labels of their size
// set, the totals and notes, and the conditions of sale on the back page. Every page but
// the back carries the approval clauses in its footer; every page is numbered.
namespace OrderConfirmation {

struct Templates {
    std::shared_ptr<QTextDocument> letterhead; // ditta.rtf; null: left out
    std::shared_ptr<QTextDocument> conditions; // condizioni.rtf; null: no back page
};

// Numbers follow the locale: prices "###,##0.0#", quantities "###,##0", amounts
// "###,##0.#0".
ReportDocument build(const ConfirmationData &data, const Templates &templates, bool english,
                     const QLocale &locale = QLocale());

// The footer of the front pages: acceptance, the approval clauses in both languages, the
// pointer to the conditions and the signature line. The same in both languages.
QString footerText();

QString formatPrice(double price, const QLocale &locale);
QString formatQuantity(qint64 quantity, const QLocale &locale);
QString formatAmount(double amount, const QLocale &locale);

} // namespace OrderConfirmation
