#include "titlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
    , m_window(window)
    , m_dragHandle(new QLabel(QStringLiteral("Lorvane"), this))
    , m_agent(new QLabel(this))
    , m_season(new QLabel(this))
{
    setObjectName(QStringLiteral("titleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(44);

    m_dragHandle->setObjectName(QStringLiteral("Label2"));
    m_dragHandle->installEventFilter(this);
    m_agent->setObjectName(QStringLiteral("lblDescAgente"));
    m_season->setObjectName(QStringLiteral("lblStagione"));

    auto *minimise = new QPushButton(QStringLiteral("-"), this);
    minimise->setObjectName(QStringLiteral("Command1"));
    minimise->setFocusPolicy(Qt::NoFocus);
    connect(minimise, &QPushButton::clicked, this, &TitleBar::minimiseRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(m_dragHandle, 1);
    layout->addWidget(m_agent);
    layout->addWidget(m_season);
    layout->addSpacing(24);
    layout->addWidget(minimise);
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dragHandle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragging = mouse->button() == Qt::LeftButton;
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_pressWindow = m_window->pos();
        return m_dragging;
    }
    case QEvent::MouseMove: {
        // Only the left button drags; any other button leaves the window where it is.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        m_window->move(m_pressWindow + mouse->globalPosition().toPoint() - m_pressGlobal);
        m_dragHandle->unsetCursor();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}
