#pragma once

#include "messages.h"

#include <cstdio>

// Messages would stop a benchmark run; a bench only prints them.
class PrintedMessages final : public Messages {
protected:
    Answer show(Kind, const QString &text, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
        return Answer::Ok;
    }
};
