#include "messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QWidget *MessageBoxes::parentWindow()
{
    const auto usable = [](QWidget *window) {
        return window && window->isVisible() && !qobject_cast<QMessageBox *>(window);
    };
    QWidget *parent = QApplication::activeModalWidget();
    if (!usable(parent))
        parent = QApplication::activeWindow();
    if (!usable(parent))
        parent = m_lastParent;
    if (!usable(parent)) {
        parent = nullptr;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (usable(window) && window->isWindow() &&
                (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog)) {
                parent = window;
                break;
            }
        }
    }
    if (parent)
        m_lastParent = parent;
    return parent;
}

Messages::Answer MessageBoxes::show(Kind kind, const QString &text, const QString &title)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(title.isEmpty() ? applicationTitle : title);
    box.setText(text);
    switch (kind) {
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Kind::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Kind::Question:
    case Kind::Offer:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // A question comes before a step that cannot be undone (deleting, discarding typed
        // work, sending again): a hasty Enter must not take it. An offer's Yes keeps the
        // work, so Enter takes that one.
        box.setDefaultButton(kind == Kind::Offer ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        // The buttons speak the language of the message.
        box.button(QMessageBox::Yes)->setText(choose(QStringLiteral("Sì"), QStringLiteral("Yes")));
        box.button(QMessageBox::No)->setText(QStringLiteral("No"));
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    case Kind::Confirm:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        // Going on may replace the orders: a hasty Enter must not.
        box.setDefaultButton(QMessageBox::Cancel);
        // The texts say "premere OK" and "premere Cancel": the buttons keep those words.
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}
