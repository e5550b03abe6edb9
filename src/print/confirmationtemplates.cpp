#include "confirmationtemplates.h"

#include "rtfreader.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace ConfirmationTemplates {

namespace {

// Templates are a page or two; anything far larger is not one.
constexpr qint64 largestTemplate = 16 * 1024 * 1024;

std::shared_ptr<const QTextDocument> read(const QString &path, const MessageText &leftOut,
                                          QList<MessageText> &warnings)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly) && file.size() <= largestTemplate)
        bytes = file.readAll();
    if (!RtfReader::looksLikeRtf(bytes)) {
        warnings << leftOut;
        return nullptr;
    }
    return RtfReader::read(bytes);
}

} // namespace

LoadedTemplates load(const QString &folder)
{
    LoadedTemplates loaded;
    const QString letterhead = QDir(folder).filePath(letterheadFile);
    const QString conditions = QDir(folder).filePath(conditionsFile);
    loaded.templates.letterhead =
        read(letterhead,
             {QStringLiteral("Il file %1 manca o non è leggibile: la conferma d'ordine è stampata "
                             "senza l'intestazione della ditta.")
                  .arg(QDir::toNativeSeparators(letterhead)),
              QStringLiteral("The file %1 is missing or cannot be read: the order confirmation is "
                             "printed without the company letterhead.")
                  .arg(QDir::toNativeSeparators(letterhead))},
             loaded.warnings);
    loaded.templates.conditions =
        read(conditions,
             {QStringLiteral("Il file %1 manca o non è leggibile: la conferma d'ordine è stampata "
                             "senza le condizioni generali di vendita.")
                  .arg(QDir::toNativeSeparators(conditions)),
              QStringLiteral("The file %1 is missing or cannot be read: the order confirmation is "
                             "printed without the general sales conditions.")
                  .arg(QDir::toNativeSeparators(conditions))},
             loaded.warnings);
    return loaded;
}

} // namespace ConfirmationTemplates
