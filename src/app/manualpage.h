#pragma once

#include <QString>

class CommandLine;

// The manual page lorvane(1) in roff, set from the very help texts that `lorvane --help` and
// `lorvane JOB --help` print, so the page and the help can never tell different things. The
// build writes it with `lorvane --manpage`.
class ManualPage final {
public:
    static QString render(const CommandLine &commandLine, const QString &version);
};
