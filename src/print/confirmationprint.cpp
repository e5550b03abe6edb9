/*
 * Builds a stored order's confirmation from the order database, the master data and the templates
 * of one data folder, and writes it as a PDF. prepare comes first: its layout is what savePdf
 * renders and its number titles the document. Each failing step returns at once, so no partial
 * layout is built.
 */
#include "confirmationprint.h"

#include "confirmationsource.h"
#include "confirmationtemplates.h"
#include "datafolder.h"
#include "orderconfirmation.h"
#include "publishedfile.h"
#include "reportrenderer.h"

#include <QDir>

namespace ConfirmationPrint {

std::expected<PreparedConfirmation, MessageText> prepare(const QString &dataFolder,
                                                         const QString &number, bool english)
{
    const DataFolder folder(dataFolder);
    // The order data is read before the templates, so a missing order is reported even when the
    // templates are missing too.
    auto loaded = ConfirmationSource(folder.ordiniPath(), folder.anagraficaPath()).load(number);
    if (!loaded)
        return std::unexpected(loaded.error());
    auto templates = ConfirmationTemplates::load(folder.path());
    if (!templates)
        return std::unexpected(templates.error());

    PreparedConfirmation prepared;
    prepared.number = loaded->data.number;
    // Warnings of both sources are kept, those of the order data first.
    prepared.warnings = loaded->warnings + templates->warnings;
    prepared.layout =
        ReportLayout::lay(OrderConfirmation::build(loaded->data, templates->templates, english));
    return prepared;
}

std::expected<void, MessageText> savePdf(const PreparedConfirmation &confirmation,
                                         const QString &path)
{
    const QString title = QStringLiteral("Order %1").arg(confirmation.number);
    const auto written = PublishedFile::write(path, [&](QIODevice &file) {
        return ReportRenderer::writePdf(confirmation.layout, file, title);
    });
    if (!written) {
        // The message shows the path with native separators, in Italian and English, with the
        // writer's reason appended.
        const QString shown = QDir::toNativeSeparators(path);
        return std::unexpected(MessageText{
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(shown, written.error()),
            QStringLiteral("Cannot write the file %1: %2").arg(shown, written.error())});
    }
    return {};
}

QString suggestedFileName(const QString &number, bool english)
{
    return (english ? QStringLiteral("Order confirmation %1.pdf")
                    : QStringLiteral("Conferma ordine %1.pdf"))
        .arg(number);
}

} // namespace ConfirmationPrint
