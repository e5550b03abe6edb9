/*
 * Builds the start-up splash screen from a picture painted in code: a navy field, a thin accent
 * stripe, the title and a bilingual subtitle in white and pale blue.
 */
#include "splash.h"

#include "theme.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace {
// Drawn at the screen's own pixel density, so the picture stays sharp at 125 % and 150 %;
// the painter works in the logical 520 x 300.
QPixmap splashPicture(qreal pixelRatio)
{
    // The backing pixmap is scaled by the ratio: at 1.5 it holds 780 x 450 pixels, while the
    // drawing below still uses 520 x 300 coordinates.
    QPixmap picture(QSize(520, 300) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Theme::navy);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accent);
    // A full-width accent stripe 6 pixels high at y 236, below both texts.
    painter.drawRect(0, 236, 520, 6);

    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(54);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(40, 70, 440, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Lorvane"));

    QFont subtitle(QStringLiteral("Liberation Sans"));
    subtitle.setPixelSize(17);
    painter.setFont(subtitle);
    painter.setPen(QColor(0xc9, 0xd6, 0xe6));
    painter.drawText(QRect(42, 150, 440, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Raccolta ordini  ·  Order entry"));
    return picture;
}
} // namespace

// qGuiApp->devicePixelRatio() gives the application's ratio, which is used for the whole picture.
Splash::Splash()
    : QSplashScreen(splashPicture(qGuiApp->devicePixelRatio()))
{
    setObjectName(QStringLiteral("frmSplash"));
}
