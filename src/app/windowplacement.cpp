#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace WindowPlacement {
namespace {

QRect freeArea(const QWidget *window, const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    return (screen ? screen : window->screen())->availableGeometry();
}

// The title bar and borders the window manager adds; known once the window has been shown.
QSize decoration(const QWidget *window)
{
    return window->frameGeometry().size() - window->geometry().size();
}

// Shrinks the window to area; the layout keeps it from shrinking below what its contents need.
void shrinkTo(QWidget *window, const QRect &area)
{
    window->resize(window->size().boundedTo(area.size() - decoration(window)));
}

// The window at topLeft (its frame's corner), moved inside area; a window larger than the
// area keeps its top left corner, title bar and close button, on the screen.
void placeInside(QWidget *window, const QRect &area, const QPoint &topLeft)
{
    const QSize outer = window->size() + decoration(window);
    const int x = std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height()));
    window->move(x, y);
}

} // namespace

void centreOn(QWidget *window, const QPoint &centre)
{
    const QRect area = freeArea(window, centre);
    shrinkTo(window, area);
    const QSize outer = window->size() + decoration(window);
    placeInside(window, area, centre - QPoint(outer.width() / 2, outer.height() / 2));
}

void keepOnScreen(QWidget *window)
{
    const QRect area = freeArea(window, window->frameGeometry().center());
    shrinkTo(window, area);
    placeInside(window, area, window->pos());
}

} // namespace WindowPlacement
