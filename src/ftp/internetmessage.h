#pragma once

#include <QString>

// One message box the FTP layer wants shown. The layer never shows it itself.
struct InternetMessage {
    enum class Icon { Information, Warning, Critical };

    QString text;
    QString title; // empty: the application's title
    Icon icon = Icon::Warning;

    friend bool operator==(const InternetMessage &, const InternetMessage &) = default;
};
