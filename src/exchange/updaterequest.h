#pragma once

#include "serversettings.h"

#include <QString>
#include <expected>

// Asks the update server to pack an agent's master data: one HTTP GET whose answer is not
// read (the cabinet appearing on the FTP server is the answer). With http_tls it goes as
// HTTPS under the server's trust rules; otherwise its password travels in plain. An error
// says why the request could not be sent.
std::expected<void, QString> sendUpdateRequest(const ServerSettings &server, const QString &agent);
