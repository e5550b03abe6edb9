#pragma once

#include "messages.h"

class QWidget;

// The real message boxes, parented to the active window.
class MessageBoxes final : public Messages {
public:
    static inline const QString applicationTitle = QStringLiteral("Lorvane");

protected:
    Answer show(Kind kind, const QString &text, const QString &title) override;
};
