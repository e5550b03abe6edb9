#include "windowmemory.h"

#include "windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

const QString lastScreenKey = QStringLiteral("lastScreen");
const QString geometryKey = QStringLiteral("geometry");
const QString maximisedKey = QStringLiteral("maximised");

// A screen by its connector and resolution: the same monitor at another resolution, or at
// another scale, offers another area and keeps its own entry. No '/', which would open a
// group in the ini file.
QString screenKey(const QScreen *screen)
{
    const QSize size = screen->geometry().size();
    return QStringLiteral("%1 %2x%3")
        .arg(screen->name(), QString::number(size.width()), QString::number(size.height()))
        .replace(u'/', u'_');
}

} // namespace

WindowMemory::WindowMemory(QString iniPath)
    : m_iniPath(std::move(iniPath))
{}

bool WindowMemory::restore(QWidget *window, Part part) const
{
    QSettings ini(m_iniPath, QSettings::IniFormat);
    ini.beginGroup(window->objectName());
    QList<QScreen *> screens = QGuiApplication::screens();
    const QString last = ini.value(lastScreenKey).toString();
    // The screen it was last on first, then the primary one.
    const auto rank = [&last](const QScreen *screen) {
        return screenKey(screen) == last ? 0 : screen == QGuiApplication::primaryScreen() ? 1 : 2;
    };
    std::stable_sort(screens.begin(), screens.end(),
                     [&rank](const QScreen *a, const QScreen *b) { return rank(a) < rank(b); });
    const QMargins frame = WindowPlacement::frameOf(window);
    for (const QScreen *screen : std::as_const(screens)) {
        ini.beginGroup(screenKey(screen));
        const QRect geometry = ini.value(geometryKey).toRect();
        const bool maximised = ini.value(maximisedKey).toBool();
        ini.endGroup();
        // The layout's own minimum is known only once the window is shown; a larger minimum
        // set since the size was remembered would push the window past the screen's edge.
        const QSize smallest = window->minimumSize();
        const QRect area = screen->availableGeometry();
        const QRect outer = geometry.marginsAdded(frame);
        const bool fits = part == Part::Size ? area.size().boundedTo(outer.size()) == outer.size()
                                             : area.contains(outer);
        if (!geometry.isValid() || geometry.width() < smallest.width() ||
            geometry.height() < smallest.height() || !fits)
            continue;
        if (part == Part::Size) {
            window->resize(geometry.size());
            return true;
        }
        window->setGeometry(geometry);
        window->setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
        return true;
    }
    return false;
}

void WindowMemory::watch(QWidget *window)
{
    window->installEventFilter(this);
}

bool WindowMemory::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType())
        remember(static_cast<QWidget *>(watched));
    return false;
}

// A file that cannot be written costs only the place: the window opens centred next time.
void WindowMemory::remember(const QWidget *window) const
{
    const QScreen *screen = window->screen();
    if (!screen || window->isMinimized())
        return;
    QSettings ini(m_iniPath, QSettings::IniFormat);
    ini.beginGroup(window->objectName());
    ini.setValue(lastScreenKey, screenKey(screen));
    ini.beginGroup(screenKey(screen));
    ini.setValue(geometryKey, window->normalGeometry());
    ini.setValue(maximisedKey, window->isMaximized());
}
