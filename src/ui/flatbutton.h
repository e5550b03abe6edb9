#pragma once

#include <QPushButton>

// A flat command button that lights up under the pointer. The look comes from the
// application style sheet (selector "FlatButton").
class FlatButton final : public QPushButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString &text, QWidget *parent = nullptr);

protected:
    // Enter presses a focused button, as Space does.
    void keyPressEvent(QKeyEvent *event) override;
};
