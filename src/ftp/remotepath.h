#pragma once

#include <QByteArray>
#include <QString>

// Paths on the FTP server. The layer keeps the current folder itself and sends only
// absolute paths, so what a request touches never depends on earlier requests.
namespace RemotePath {

// An absolute, clean path for path as seen from the folder currentDir: backslashes count
// as slashes, "." and ".." are folded, no trailing slash except for the root.
QString resolve(const QString &currentDir, const QString &path);

// dir, then "/" unless dir already ends with one, then name.
QString join(const QString &dir, const QString &name);

// False for text that would break out of an FTP command line (CR, LF or NUL in it).
bool isSafe(const QString &path);

// An absolute path written for an ftp:// URL: every segment percent-encoded, and an extra
// leading slash so the server reads it from its root, not from the login folder.
QByteArray urlPath(const QString &absolutePath, bool asFolder);

} // namespace RemotePath
