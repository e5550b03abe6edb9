#pragma once

#include <QObject>

// Style sheet rules that depend on a box being read-only are applied when the box is
// polished, not when the property changes later: this filter polishes a box again whenever
// it is locked or unlocked, so it always looks as typable as it is.
class StyleRefresher final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
