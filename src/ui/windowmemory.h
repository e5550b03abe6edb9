#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Remembers where windows were, per screen, in an ini file of the data folder: each time a
// watched window is hidden (closed included) its size, place and maximised state are kept
// for the screen it was on. A window comes back there only while that screen still shows
// the whole of it: a laptop undocked from a large monitor never opens a window off-screen.
class WindowMemory final : public QObject {
    Q_OBJECT
public:
    explicit WindowMemory(QString iniPath);

    // What comes back: a main window's size, place and maximised state; a child window's
    // size only, since it opens centred on the window it was opened from.
    enum class Part { SizeAndPlace, Size };

    // Gives the window, not yet shown, what it had on the screen it was last on, else on
    // another connected screen; false, the window untouched, when no screen shows the whole
    // of it.
    bool restore(QWidget *window, Part part = Part::SizeAndPlace) const;

    // Remembers the window's size and place each time it is hidden.
    void watch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void remember(const QWidget *window) const;

    QString m_iniPath;
};
