#pragma once

#include <QString>
#include <expected>

// Asks the update server to pack an agent's master data: one HTTP GET whose answer is not
// read (the cabinet appearing on the FTP server is the answer). An error says why the
// request could not be sent.
std::expected<void, QString> sendUpdateRequest(const QString &host, quint16 port,
                                               const QString &password, const QString &agent);
