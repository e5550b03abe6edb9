#pragma once

#include "messagetext.h"
#include "reportlayout.h"

#include <QList>
#include <QString>
#include <expected>

// A stored order's confirmation, laid out and ready for the preview, a printer or a PDF.
struct PreparedConfirmation {
    QString number;
    ReportLayout layout;
    QList<MessageText> warnings; // articles without a size set
};

// The confirmation job that the print frame and the command line share: the same data,
// templates and layout, so both give the same pages.
namespace ConfirmationPrint {

// An error when the order cannot be printed whole: a missing order, an unreadable order
// database or master data, a missing or unreadable template.
std::expected<PreparedConfirmation, MessageText> prepare(const QString &dataFolder,
                                                         const QString &number, bool english);

// Writes the PDF in full or not at all: an existing file is replaced only on success.
std::expected<void, MessageText> savePdf(const PreparedConfirmation &confirmation,
                                         const QString &path);

// "Conferma ordine 000042.pdf" / "Order confirmation 000042.pdf".
QString suggestedFileName(const QString &number, bool english);

} // namespace ConfirmationPrint
