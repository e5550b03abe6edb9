#pragma once

#include <QObject>

class QWidget;

// Lets a window without a system frame be resized from its edges and corners, as a framed
// one is: near an edge the mouse shows the resize cursor, and a press hands the resizing to
// the window manager. A maximised window keeps its size.
class ResizeEdges final : public QObject {
    Q_OBJECT
public:
    explicit ResizeEdges(QWidget *window);

    // How near an edge, in logical pixels, the mouse resizes rather than reaches the contents.
    static constexpr int grip = 6;

    // The edges a point of the window (its own coordinates) lies on: none away from them.
    static Qt::Edges edgesAt(const QPoint &point, const QSize &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCursorFor(Qt::Edges edges);

    QWidget *m_window;
    bool m_cursorShown = false;
};
