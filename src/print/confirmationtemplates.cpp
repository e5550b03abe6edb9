/*
 * Loads the letterhead and conditions RTF templates of a data folder into rich-text documents for
 * the order confirmation. load reads the letterhead first and the conditions second, each through
 * read. read gives up with a bilingual message when the file cannot be opened, is over the size
 * cap, or its bytes do not look like RTF. Otherwise it turns every picture the RTF reader skipped
 * into a warning and appends it to the one list that load passes in. The first failure ends the
 * load, so a bad letterhead hides any problem with the conditions, and warnings gathered so far
 * are dropped with the error.
 */
#include "confirmationtemplates.h"

#include "rtfreader.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace ConfirmationTemplates {

namespace {

// Templates are a page or two; anything far larger is not one.
constexpr qint64 largestTemplate = 16 * 1024 * 1024;

// Builds the Italian and English warning for one skipped picture from the reason the reader gave.
// An unsupported format with an empty name is reported as not recognised; with a name, the name is
// shown. Undecodable leaves the switch and falls through to the damaged-data message, as does any
// other reason value.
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

std::expected<std::shared_ptr<QTextDocument>, MessageText> read(const QString &path,
                                                                QList<MessageText> &warnings)
{
    QFile file(path);
    QByteArray bytes;
    // When opening fails or the file exceeds largestTemplate, bytes stay empty and are judged by
    // looksLikeRtf like any non-RTF content, so a missing, unreadable, oversized or non-RTF file
    // all get the same message.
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
    QList<RtfPicture::Skipped> skipped;
    // The reader fills skipped with the pictures it could not place; the document comes back even
    // when some were left out.
    auto document = RtfReader::read(bytes, &skipped);
    for (const RtfPicture::Skipped &picture : std::as_const(skipped))
        warnings << pictureLeftOut(path, picture);
    return document;
}

} // namespace

std::expected<LoadedTemplates, MessageText> load(const QString &folder)
{
    LoadedTemplates loaded;
    // The letterhead's picture warnings enter loaded.warnings before the conditions', so they are
    // listed in that order.
    auto letterhead = read(QDir(folder).filePath(letterheadFile), loaded.warnings);
    if (!letterhead)
        return std::unexpected(letterhead.error());
    auto conditions = read(QDir(folder).filePath(conditionsFile), loaded.warnings);
    if (!conditions)
        return std::unexpected(conditions.error());
    loaded.templates.letterhead = std::move(*letterhead);
    loaded.templates.conditions = std::move(*conditions);
    return loaded;
}

} // namespace ConfirmationTemplates
