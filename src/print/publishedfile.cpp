#include "publishedfile.h"

#include <QSaveFile>

namespace PublishedFile {

std::expected<void, QString> write(const QString &path, const Writer &writeTo)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString());
    // The last buffered bytes are written and checked here: QSaveFile::commit does not
    // report a final write that fails (a full disk) and would publish a cut file.
    if (!writeTo(file) || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return std::unexpected(reason);
    }
    if (!file.commit())
        return std::unexpected(file.errorString());
    return {};
}

} // namespace PublishedFile
