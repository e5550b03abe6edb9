#include "draghandle.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

DragHandle::DragHandle(QWidget *handle, QWidget *window)
    : QObject(handle)
    , m_handle(handle)
    , m_window(window)
{
    handle->installEventFilter(this);
}

bool DragHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragging = mouse->button() == Qt::LeftButton;
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_pressWindow = m_window->pos();
        return m_dragging;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Started on the first move, not on the press, so a double click still reaches the
        // title bar. The window manager takes the mouse until the button is released.
        if (m_window->windowHandle() && m_window->windowHandle()->startSystemMove())
            m_dragging = false;
        else
            m_window->move(m_pressWindow + mouse->globalPosition().toPoint() - m_pressGlobal);
        m_handle->unsetCursor();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}
