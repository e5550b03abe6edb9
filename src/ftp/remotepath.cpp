#include "remotepath.h"

#include <QStringList>
#include <QUrl>

namespace RemotePath {

QString resolve(const QString &currentDir, const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (!p.startsWith(u'/'))
        p = currentDir + u'/' + p;

    QStringList parts;
    for (const QString &part : p.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // ".." at the root is dropped: resolve("/", "../x") gives "/x".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return u'/' + parts.join(u'/');
}

QString join(const QString &dir, const QString &name)
{
    if (dir.endsWith(u'/'))
        return dir + name;
    return dir + u'/' + name;
}

bool isSafe(const QString &path)
{
    return !path.contains(u'\r') && !path.contains(u'\n') && !path.contains(QChar(0));
}

QByteArray urlPath(const QString &absolutePath, bool asFolder)
{
    QByteArray out = "/";
    for (const QString &part : absolutePath.split(u'/', Qt::SkipEmptyParts))
        out += '/' + QUrl::toPercentEncoding(part);
    if (asFolder || out == "/")
        out += '/';
    return out;
}

} // namespace RemotePath
