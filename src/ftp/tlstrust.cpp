/*
 * Applies TlsTrust to a libcurl handle and checks the text of a pinned-key list.
 */
#include "tlstrust.h"

#include <QStringList>
#include <curl/curl.h>

void TlsTrust::applyTo(void *curl) const
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // Level 2 requires the certificate to match the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // CAINFO adds to the system's store: the default CAPATH stays in use.
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.toLocal8Bit().constData());
    if (!pinnedKey.isEmpty())
        curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, pinnedKey.toLatin1().constData());
}

bool TlsTrust::isPinnedKeyList(const QString &text)
{
    static const QString prefix = QStringLiteral("sha256//");
    // An empty text splits into one empty part, which fails the prefix test and gives false. A
    // trailing ';' fails the same way.
    const QStringList keys = text.split(u';');
    for (const QString &key : keys) {
        if (!key.startsWith(prefix))
            return false;
        const auto decoded = QByteArray::fromBase64Encoding(
            key.mid(prefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // 32 bytes is the length of a SHA-256 digest.
        if (!decoded || decoded.decoded.size() != 32)
            return false;
    }
    return !keys.isEmpty();
}
