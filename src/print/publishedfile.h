#pragma once

#include <QString>
#include <expected>
#include <functional>

class QIODevice;

// A file written in full or not at all: the data goes to a temporary file beside the target,
// which takes the target's place only once every byte has been written. On failure an
// existing file stays as it was and the reason comes back.
namespace PublishedFile {

// writeTo puts the content into the device and says whether it could.
using Writer = std::function<bool(QIODevice &)>;

std::expected<void, QString> write(const QString &path, const Writer &writeTo);

} // namespace PublishedFile
