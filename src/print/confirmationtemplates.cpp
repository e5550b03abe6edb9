#include "confirmationtemplates.h"

#include "rtfreader.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace ConfirmationTemplates {

namespace {

// Templates are a page or two; anything far larger is not one.
constexpr qint64 largestTemplate = 16 * 1024 * 1024;

std::expected<std::shared_ptr<QTextDocument>, MessageText> read(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly) && file.size() <= largestTemplate)
        bytes = file.readAll();
    if (!RtfReader::looksLikeRtf(bytes)) {
        // The program copies a missing template from its installation when it starts.
        const QString shown = QDir::toNativeSeparators(path);
        return std::unexpected(MessageText{
            QStringLiteral("Il file %1 manca o non è leggibile: senza di esso la conferma "
                           "d'ordine non può essere stampata. Cancellarlo, se c'è, e riavviare "
                           "il programma, che lo ripristina dall'installazione.")
                .arg(shown),
            QStringLiteral("The file %1 is missing or cannot be read: the order confirmation "
                           "cannot be printed without it. Delete it, if it is there, and start "
                           "the program again, which restores it from the installation.")
                .arg(shown)});
    }
    return RtfReader::read(bytes);
}

} // namespace

std::expected<OrderConfirmation::Templates, MessageText> load(const QString &folder)
{
    auto letterhead = read(QDir(folder).filePath(letterheadFile));
    if (!letterhead)
        return std::unexpected(letterhead.error());
    auto conditions = read(QDir(folder).filePath(conditionsFile));
    if (!conditions)
        return std::unexpected(conditions.error());
    OrderConfirmation::Templates templates;
    templates.letterhead = std::move(*letterhead);
    templates.conditions = std::move(*conditions);
    return templates;
}

} // namespace ConfirmationTemplates
