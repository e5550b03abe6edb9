#include "confirmationprint.h"

#include "confirmationsource.h"
#include "confirmationtemplates.h"
#include "datafolder.h"
#include "orderconfirmation.h"
#include "reportrenderer.h"

#include <QDir>
#include <QSaveFile>

namespace ConfirmationPrint {

std::expected<PreparedConfirmation, MessageText> prepare(const QString &dataFolder,
                                                         const QString &number, bool english)
{
    const DataFolder folder(dataFolder);
    auto loaded = ConfirmationSource(folder.ordiniPath(), folder.anagraficaPath()).load(number);
    if (!loaded)
        return std::unexpected(loaded.error());
    LoadedTemplates templates = ConfirmationTemplates::load(folder.path());

    PreparedConfirmation prepared;
    prepared.number = loaded->data.number;
    prepared.warnings = templates.warnings + loaded->warnings;
    prepared.layout =
        ReportLayout::lay(OrderConfirmation::build(loaded->data, templates.templates, english));
    return prepared;
}

std::expected<void, MessageText> savePdf(const PreparedConfirmation &confirmation,
                                         const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    const auto failed = [&] {
        return std::unexpected(MessageText{
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(shown, file.errorString()),
            QStringLiteral("Cannot write the file %1: %2").arg(shown, file.errorString())});
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    const QString title = QStringLiteral("Order %1").arg(confirmation.number);
    if (!ReportRenderer::writePdf(confirmation.layout, file, title) || !file.commit())
        return failed();
    return {};
}

QString suggestedFileName(const QString &number, bool english)
{
    return (english ? QStringLiteral("Order confirmation %1.pdf")
                    : QStringLiteral("Conferma ordine %1.pdf"))
        .arg(number);
}

} // namespace ConfirmationPrint
