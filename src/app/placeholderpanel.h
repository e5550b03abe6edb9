#pragma once

#include <QGroupBox>

// A work panel whose content arrives with a later piece of work: it says so and leads
// back to the navigation panel.
class PlaceholderPanel final : public QGroupBox {
    Q_OBJECT
public:
    PlaceholderPanel(const QString &name, const QString &caption, int tag,
                     QWidget *parent = nullptr);

signals:
    void closeRequested();
};
