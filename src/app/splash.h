#pragma once

#include <QSplashScreen>

// The start-up picture shown for about two seconds before the main window.
class Splash final : public QSplashScreen {
    Q_OBJECT
public:
    Splash();

    static constexpr int durationMs = 2000;
};
