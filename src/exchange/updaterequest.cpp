/*
 * Builds the update address from the server settings and the agent, then sends one GET with
 * libcurl and throws the body away. Only libcurl's result code decides success, so an answer with
 * any HTTP status counts as sent. A failure returns curl's text for the code, followed by the
 * error buffer when it holds anything.
 */
#include "updaterequest.h"

#include <QUrl>
#include <QUrlQuery>
#include <curl/curl.h>

namespace {

// Returning the full size tells curl that every byte was taken; any smaller value would end the
// transfer with a write error.
size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

std::expected<void, QString> sendUpdateRequest(const ServerSettings &server, const QString &agent)
{
    const QString scheme = server.httpTls ? QStringLiteral("https") : QStringLiteral("http");
    QUrl url;
    url.setScheme(scheme);
    url.setHost(server.host);
    url.setPort(server.httpPort);
    url.setPath(QStringLiteral("/lorvane/Update.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Password"), server.updatePassword);
    query.addQueryItem(QStringLiteral("verbose"), QStringLiteral("True"));
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("compress"));
    query.addQueryItem(QStringLiteral("object"), agent);
    url.setQuery(query);
    // The password and agent are percent-encoded into the query here.
    const QByteArray address = url.toEncoded();

    CURL *curl = curl_easy_init();
    if (!curl)
        return std::unexpected(QStringLiteral("no libcurl handle"));
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    const QByteArray protocol = scheme.toLatin1();
    // Allows only the URL's own scheme, for example "https" when httpTls is set.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocol.constData());
    server.trust.applyTo(curl);
    // Zeroed, so an empty buffer is recognised by its first byte.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
    // Keeps curl from using signals for its timeouts, which matters when the request runs off the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(curl);
    // The handle is freed before the result is checked, so both paths release it.
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        return std::unexpected(
            QString::fromUtf8(curl_easy_strerror(code)) +
            (errorText[0] ? QStringLiteral(": ") + QString::fromUtf8(errorText) : QString()));
    return {};
}
