#pragma once

#include "messages.h"

#include <QPointer>

class QWidget;

// The real message boxes. Each box belongs to the window the user is working in, so it
// stays above it and closing it never looks like the last window closing.
class MessageBoxes final : public Messages {
public:
    static inline const QString applicationTitle = QStringLiteral("Lorvane");

protected:
    Answer show(Kind kind, const QString &text, const QString &title) override;

private:
    QWidget *parentWindow();

    // The window the last box belonged to: right after a box closes no window is active.
    QPointer<QWidget> m_lastParent;
};
