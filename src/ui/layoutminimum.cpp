#include "layoutminimum.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <algorithm>

LayoutMinimum::LayoutMinimum(QWidget *window, QSize floor)
    : QObject(window)
    , m_window(window)
    , m_floor(floor)
{
    window->installEventFilter(this);
    update();
}

void LayoutMinimum::follow(QWidget *window, QSize floor)
{
    new LayoutMinimum(window, floor);
}

bool LayoutMinimum::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request follows every change of what the window shows; a resize changes
    // how many lines a wrapped text takes.
    if (watched == m_window &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        update();
    return false;
}

void LayoutMinimum::update()
{
    const QLayout *layout = m_window->layout();
    QSize needed = layout->totalMinimumSize();
    if (layout->hasHeightForWidth())
        needed.setHeight(
            std::max(needed.height(), layout->totalMinimumHeightForWidth(m_window->width())));
    m_window->setMinimumSize(needed.expandedTo(m_floor));
}
