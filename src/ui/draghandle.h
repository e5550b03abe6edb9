#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Makes a widget (a title label) move its window while the left button is held on it, for
// windows that have no system title bar. The window manager moves the window where it can,
// so it snaps and stays inside the screen as a framed window does; elsewhere the window
// follows the mouse. Other buttons leave the window where it is.
class DragHandle final : public QObject {
    Q_OBJECT
public:
    DragHandle(QWidget *handle, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_handle;
    QWidget *m_window;
    QPoint m_pressGlobal;
    QPoint m_pressWindow;
    bool m_dragging = false;
};
