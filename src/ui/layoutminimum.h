#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a window's minimum size at what its layout needs now: the face it shows, and the
// lines its wrapped texts take at its present width; never below a floor of its own. Left
// to Qt, an explicit minimum ignores the layout, and a layout's minimum ignores wrapping, so
// a window could shrink until its buttons overlap or its texts are cut.
class LayoutMinimum final : public QObject {
    Q_OBJECT
public:
    // Watches window (which must have a layout) for as long as it lives.
    static void follow(QWidget *window, QSize floor = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LayoutMinimum(QWidget *window, QSize floor);
    void update();

    QWidget *m_window;
    QSize m_floor;
};
