#include "updaterequest.h"

#include <QUrl>
#include <QUrlQuery>
#include <curl/curl.h>

namespace {

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

std::expected<void, QString> sendUpdateRequest(const QString &host, quint16 port,
                                               const QString &password, const QString &agent)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/lorvane/Update.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Password"), password);
    query.addQueryItem(QStringLiteral("verbose"), QStringLiteral("True"));
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("compress"));
    query.addQueryItem(QStringLiteral("object"), agent);
    url.setQuery(query);
    const QByteArray address = url.toEncoded();

    CURL *curl = curl_easy_init();
    if (!curl)
        return std::unexpected(QStringLiteral("no libcurl handle"));
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        return std::unexpected(QString::fromUtf8(curl_easy_strerror(code)));
    return {};
}
