#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The main window's own title bar: it has no system title bar, so the title label is the
// drag handle, a double click maximises the window or gives it back its size, and a "-"
// button minimises.
class TitleBar final : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget *window);

    QLabel *agentLabel() const { return m_agent; }
    QLabel *seasonLabel() const { return m_season; }

signals:
    void minimiseRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QLabel *m_dragHandle;
    QLabel *m_agent;
    QLabel *m_season;
};
