#include "messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

Messages::Answer MessageBoxes::show(Kind kind, const QString &text, const QString &title)
{
    QMessageBox box(QApplication::activeWindow());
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
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Every question comes before discarding work: Enter keeps the work.
        box.setDefaultButton(QMessageBox::No);
        // The buttons speak the language of the message.
        box.button(QMessageBox::Yes)->setText(choose(QStringLiteral("Sì"), QStringLiteral("Yes")));
        box.button(QMessageBox::No)->setText(QStringLiteral("No"));
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}
