#pragma once

#include "dberror.h"

#include <QTest>
#include <expected>

// Fails the test with the database's own error text, so a failure says why.
#define QVERIFY_OK(expr)                                                                           \
    do {                                                                                           \
        const auto &lorvaneResult_ = (expr);                                                       \
        QVERIFY2(                                                                                  \
            lorvaneResult_.has_value(),                                                            \
            qPrintable(lorvaneResult_.has_value() ? QString() : lorvaneResult_.error().message));  \
    } while (false)
