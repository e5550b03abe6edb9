#pragma once

#include <QString>

// A message in both languages; the window that shows it picks one.
struct MessageText {
    QString italian;
    QString english;

    bool operator==(const MessageText &) const = default;
};
