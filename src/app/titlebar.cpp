/*
 * Builds the window's own title bar and reacts to a double click on it. The title label is handed
 * to a DragHandle together with the window. The agent and season labels stay empty here and are
 * reached through the header's accessors. The "-" button only emits minimiseRequested, so
 * minimising is left to whoever connects to it.
 */
#include "titlebar.h"

#include "draghandle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
    , m_dragHandle(new QLabel(QStringLiteral("Lorvane"), this))
    , m_agent(new QLabel(this))
    , m_season(new QLabel(this))
{
    setObjectName(QStringLiteral("titleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(44);

    m_dragHandle->setObjectName(QStringLiteral("Label2"));
    // The DragHandle is not kept in a member; nothing in this class refers to it again.
    new DragHandle(m_dragHandle, window);
    m_agent->setObjectName(QStringLiteral("lblDescAgente"));
    m_season->setObjectName(QStringLiteral("lblStagione"));

    auto *minimise = new QPushButton(QStringLiteral("-"), this);
    minimise->setObjectName(QStringLiteral("Command1"));
    // With no focus policy, clicking "-" leaves keyboard focus where it was in the window.
    minimise->setFocusPolicy(Qt::NoFocus);
    connect(minimise, &QPushButton::clicked, this, &TitleBar::minimiseRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(0);
    // Stretch factor 1 gives the title label all the spare width, which pushes the other widgets
    // to the right edge.
    layout->addWidget(m_dragHandle, 1);
    layout->addWidget(m_agent);
    layout->addWidget(m_season);
    layout->addSpacing(24);
    layout->addWidget(minimise);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Any button other than the left one gets Qt's default handling.
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // window() is the bar's top-level ancestor, so the toggle acts on the whole window: maximised
    // goes back to normal, and any other state is maximised.
    QWidget *shown = window();
    if (shown->isMaximized())
        shown->showNormal();
    else
        shown->showMaximized();
}
