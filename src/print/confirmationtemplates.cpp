#include "confirmationtemplates.h"

#include "rtfreader.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace ConfirmationTemplates {

namespace {

// Templates are a page or two; anything far larger is not one.
constexpr qint64 largestTemplate = 16 * 1024 * 1024;

MessageText pictureLeftOut(const QString &path, const RtfPicture::Skipped &picture)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (picture.problem) {
    case RtfPicture::Problem::UnsupportedFormat:
        if (picture.format.isEmpty())
            return {QStringLiteral("Un'immagine di %1 non è stampata: il suo formato non è "
                                   "riconosciuto (salvarla come PNG o JPEG).")
                        .arg(file),
                    QStringLiteral("A picture in %1 is not printed: its format is not recognised "
                                   "(save it as PNG or JPEG).")
                        .arg(file)};
        return {QStringLiteral("Un'immagine di %1 non è stampata: il formato %2 non è supportato "
                               "(salvarla come PNG o JPEG).")
                    .arg(file, picture.format),
                QStringLiteral("A picture in %1 is not printed: the %2 format is not supported "
                               "(save it as PNG or JPEG).")
                    .arg(file, picture.format)};
    case RtfPicture::Problem::TooLarge:
        return {QStringLiteral("Un'immagine di %1 non è stampata: è troppo grande.").arg(file),
                QStringLiteral("A picture in %1 is not printed: it is too large.").arg(file)};
    case RtfPicture::Problem::Undecodable:
        break;
    }
    return {
        QStringLiteral("Un'immagine di %1 non è stampata: i suoi dati sono danneggiati.").arg(file),
        QStringLiteral("A picture in %1 is not printed: its data is damaged.").arg(file)};
}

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
    QList<RtfPicture::Skipped> skipped;
    auto document = RtfReader::read(bytes, &skipped);
    for (const RtfPicture::Skipped &picture : std::as_const(skipped))
        warnings << pictureLeftOut(path, picture);
    return document;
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
