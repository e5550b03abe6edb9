/*
 * Records the server certificate while libcurl's OpenSSL handshake checks it. watch clears the
 * notes and registers onContext with the handle. libcurl calls onContext for each new TLS context,
 * which stores the notes' address there and installs onVerify. OpenSSL then calls onVerify for
 * each certificate, which fills the notes and leaves the verdict unchanged.
 */
#include "peercertificate.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace {

// Where a TLS context keeps the notes it fills.
int notesIndex()
{
    // The ex-data slot is allocated once per process and shared by every context.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

QString nameText(const X509_NAME *name)
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    // Clearing ASN1_STRFLGS_ESC_MSB keeps non-ASCII characters as UTF-8 instead of escaping them.
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char *data = nullptr;
    // The memory BIO's data has no terminating NUL, so its length is passed along with it.
    const long size = BIO_get_mem_data(bio, &data);
    QString text = QString::fromUtf8(data, qsizetype(size));
    BIO_free(bio);
    return text;
}

QDateTime timeOf(const ASN1_TIME *time)
{
    tm fields{};
    if (!time || ASN1_TIME_to_tm(time, &fields) != 1)
        return {};
    // tm counts years from 1900 and months from 0.
    return QDateTime(QDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday),
                     QTime(fields.tm_hour, fields.tm_min, fields.tm_sec), Qt::UTC);
}

// Called by OpenSSL for every certificate of the chain; the verdict stays OpenSSL's.
int onVerify(int preverifyOk, X509_STORE_CTX *store)
{
    const auto *ssl = static_cast<const SSL *>(
        X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto *notes = ssl ? static_cast<ServerCertificate *>(
                            SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), notesIndex()))
                      : nullptr;
    if (!notes)
        return preverifyOk;
    // Only the first verification error is kept.
    if (!preverifyOk && notes->verifyError == 0)
        notes->verifyError = X509_STORE_CTX_get_error(store);
    // get0_cert gives the certificate being verified, not the current chain element, so the leaf's
    // fields are filled while seen() is false.
    if (const X509 *leaf = X509_STORE_CTX_get0_cert(store); leaf && !notes->seen()) {
        notes->subject = nameText(X509_get_subject_name(leaf));
        notes->issuer = nameText(X509_get_issuer_name(leaf));
        notes->validFrom = timeOf(X509_get0_notBefore(leaf));
        notes->validUntil = timeOf(X509_get0_notAfter(leaf));
    }
    return preverifyOk;
}

// libcurl hands over each new TLS context once it has set it up (verification mode,
// authorities): only the callback is added.
CURLcode onContext(CURL *, void *context, void *notes)
{
    auto *ctx = static_cast<SSL_CTX *>(context);
    SSL_CTX_set_ex_data(ctx, notesIndex(), notes);
    // Keeping the current verify mode leaves libcurl's peer check as libcurl set it.
    SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), &onVerify);
    return CURLE_OK;
}

} // namespace

void PeerCertificate::watch(void *curl)
{
    m_notes = ServerCertificate();
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &onContext);
    // The context data is the address of m_notes, so this object must not move while the handle
    // runs requests.
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &m_notes);
}
