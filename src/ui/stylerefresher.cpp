/*
 * An event filter that re-polishes any widget whose read-only state changes, so readOnly style
 * rules apply anew; events always pass on.
 */
#include "stylerefresher.h"

#include <QEvent>
#include <QStyle>
#include <QWidget>

bool StyleRefresher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
    return QObject::eventFilter(watched, event);
}
