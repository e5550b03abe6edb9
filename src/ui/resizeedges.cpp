/*
 * Makes a frameless window resizable by watching its native window's mouse events. The constructor
 * filters the widget only to catch its Show, when the native window exists; from then on moves set
 * the resize cursor from edgesAt, and a left press on an edge asks the window manager for a system
 * resize.
 */
#include "resizeedges.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

ResizeEdges::ResizeEdges(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The native window exists from the first showing; its events come before any child
    // widget's, so the edges work whatever lies under them.
    window->installEventFilter(this);
}

Qt::Edges ResizeEdges::edgesAt(const QPoint &point, const QSize &size)
{
    Qt::Edges edges;
    // With grip 6 on a 400×300 window, (2, 297) lies on Left and Bottom, and (200, 150) on none;
    // left and top win when the window is narrower or lower than twice the grip.
    if (point.x() < grip)
        edges |= Qt::LeftEdge;
    else if (point.x() >= size.width() - grip)
        edges |= Qt::RightEdge;
    if (point.y() < grip)
        edges |= Qt::TopEdge;
    else if (point.y() >= size.height() - grip)
        edges |= Qt::BottomEdge;
    return edges;
}

bool ResizeEdges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        return false;
    }
    if (watched != m_window->windowHandle())
        return false;
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseMove)
        return false;
    if (m_window->isMaximized()) {
        showCursorFor({});
        return false;
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const Qt::Edges edges = edgesAt(mouse->position().toPoint(), m_window->size());
    if (!press) {
        // Only while no button is held, so the cursor stays put during a drag.
        if (mouse->buttons() == Qt::NoButton)
            showCursorFor(edges);
        return false;
    }
    // The press is swallowed only when the window manager took the resize; otherwise it reaches
    // the contents as usual.
    return mouse->button() == Qt::LeftButton && edges &&
           m_window->windowHandle()->startSystemResize(edges);
}

void ResizeEdges::showCursorFor(Qt::Edges edges)
{
    if (!edges) {
        // Only a cursor this class set is cleared.
        if (m_cursorShown)
            m_window->unsetCursor();
        m_cursorShown = false;
        return;
    }
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    const bool falling =
        edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
    m_window->setCursor(horizontal && vertical
                            ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                        : horizontal ? Qt::SizeHorCursor
                                     : Qt::SizeVerCursor);
    m_cursorShown = true;
}
