#pragma once

#include "ftperror.h"

#include <QTest>

// What a failed FTP operation said, for test failure messages.
inline QString describeFtpError(const FtpError &error)
{
    return QStringLiteral("code %1, reply %2 \"%3\", %4")
        .arg(error.code)
        .arg(error.replyCode)
        .arg(error.replyText, error.detail);
}

// Fails the test with the FTP layer's own error, so a failure says why.
#define QVERIFY_FTP(expr)                                                                          \
    do {                                                                                           \
        const auto &lorvaneFtpResult_ = (expr);                                                    \
        QVERIFY2(lorvaneFtpResult_.has_value(),                                                    \
                 qPrintable(lorvaneFtpResult_.has_value()                                          \
                                ? QString()                                                        \
                                : describeFtpError(lorvaneFtpResult_.error())));                   \
    } while (false)
