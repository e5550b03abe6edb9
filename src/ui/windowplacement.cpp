#include "windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace WindowPlacement {
namespace {

// The size a placement shrank a window from, and the size it gave it: while the window still
// has the size it was given, the next placement starts from the size it wanted.
const char *const wantedSizeProperty = "lorvaneWantedSize";
const char *const givenSizeProperty = "lorvaneGivenSize";
const QString frameCheckName = QStringLiteral("lorvaneFrameCheck");

// A common window manager's title bar and border, until a framed window has shown its own.
QMargins lastSeenFrame(1, 24, 1, 1);

QSize decoration(const QMargins &frame)
{
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

QRect movedInside(const QRect &area, QRect outer)
{
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer;
}

QRect freeAreaAt(const QWidget *window, const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    return (screen ? screen : window->screen())->availableGeometry();
}

// The layout's minimum counts only once the window is shown: before, it still counts the
// widgets the window hides when it opens (the archive's other faces, for one).
QSize minimumOf(const QWidget *window)
{
    return window->isVisible() ? window->minimumSize().expandedTo(window->minimumSizeHint())
                               : window->minimumSize();
}

QSize wantedSizeOf(const QWidget *window)
{
    const QSize wanted = window->property(wantedSizeProperty).toSize();
    return wanted.isValid() && window->size() == window->property(givenSizeProperty).toSize()
               ? wanted
               : window->size();
}

void giveSize(QWidget *window, const QSize &given, const QSize &wanted)
{
    window->setProperty(wantedSizeProperty, given == wanted ? QVariant() : QVariant(wanted));
    window->setProperty(givenSizeProperty, given);
    window->resize(given);
}

// The window's contents go where outer leaves room for its frame: move() places the frame's
// corner, resize() the contents.
void applyFrame(QWidget *window, const QRect &outer, const QSize &wanted, const QMargins &frame)
{
    giveSize(window, outer.size() - decoration(frame), wanted);
    window->move(outer.topLeft());
}

void placeAround(QWidget *window, const QRect &area, const QPoint &centre);

// The frame the window manager has drawn, none while it has not framed the window yet. At a
// fractional scale its size in logical pixels is rounded, and may be a pixel short: a pixel
// more on each side keeps the whole frame inside the area.
QMargins drawnFrame(const QWidget *window)
{
    if (!window->isVisible() || !window->windowHandle())
        return {};
    const QMargins drawn = window->windowHandle()->frameMargins();
    const qreal ratio = window->devicePixelRatioF();
    return drawn.isNull() || ratio == std::floor(ratio) ? drawn : drawn + QMargins(1, 1, 1, 1);
}

// A framed window placed before the window manager framed it was placed with a guessed frame.
// Once framed, it is placed again with its real frame.
class FrameCheck final : public QObject {
public:
    FrameCheck(QWidget *window, const QRect &area, const QPoint &centre)
        : QObject(window)
        , m_window(window)
        , m_area(area)
        , m_centre(centre)
    {
        setObjectName(frameCheckName);
        window->installEventFilter(this);
        watchNativeWindow();
    }

    // The native window is exposed once the window manager has framed and mapped it; a window
    // it framed where it stood gets no move event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            watchNativeWindow();
        const bool framedNow = event->type() == QEvent::Expose || event->type() == QEvent::Move;
        if (!framedNow)
            return false;
        if (drawnFrame(m_window).isNull())
            return false;
        m_window->removeEventFilter(this);
        if (m_native)
            m_native->removeEventFilter(this);
        // Placed again even when the guess was right: a window already shown when it was
        // placed was put there without its frame.
        QTimer::singleShot(0, m_window, [window = m_window, area = m_area, centre = m_centre] {
            placeAround(window, area, centre);
        });
        deleteLater();
        return false;
    }

private:
    void watchNativeWindow()
    {
        if (!m_native && m_window->windowHandle()) {
            m_native = m_window->windowHandle();
            m_native->installEventFilter(this);
        }
    }

    QWidget *m_window;
    QPointer<QWindow> m_native;
    QRect m_area;
    QPoint m_centre;
};

void placeAround(QWidget *window, const QRect &area, const QPoint &centre)
{
    const QMargins frame = frameOf(window);
    const QSize wanted = wantedSizeOf(window);
    applyFrame(window, fittedFrame(area, wanted, minimumOf(window), frame, centre), wanted, frame);
    delete window->findChild<QObject *>(frameCheckName, Qt::FindDirectChildrenOnly);
    if (!(window->windowFlags() & Qt::FramelessWindowHint) && drawnFrame(window).isNull())
        new FrameCheck(window, area, centre);
}

} // namespace

QRect fittedFrame(const QRect &area, const QSize &wanted, const QSize &minimum,
                  const QMargins &frame, const QPoint &centre)
{
    const QSize contents = wanted.boundedTo(area.size() - decoration(frame)).expandedTo(minimum);
    QRect outer(QPoint(), contents + decoration(frame));
    outer.moveCenter(centre);
    return movedInside(area, outer);
}

QMargins frameOf(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QMargins drawn = drawnFrame(window);
    if (!drawn.isNull())
        lastSeenFrame = drawn;
    return lastSeenFrame;
}

void setPreferredSize(QWidget *window, const QSize &preferred)
{
    const QRect area = window->screen()->availableGeometry();
    const QMargins frame = frameOf(window);
    const QRect outer = fittedFrame(area, preferred, minimumOf(window), frame, area.center());
    giveSize(window, outer.size() - decoration(frame), preferred);
}

void centreOnScreen(QWidget *window, const QScreen *screen)
{
    const QRect area = screen->availableGeometry();
    placeAround(window, area, area.center());
}

void centreOn(QWidget *window, const QWidget *owner)
{
    const QPoint centre = owner->frameGeometry().center();
    placeAround(window, freeAreaAt(owner, centre), centre);
}

void keepOnScreen(QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect area = freeAreaAt(window, outer.center());
    const QMargins frame = frameOf(window);
    const QSize wanted = wantedSizeOf(window);
    const QRect fitted = fittedFrame(area, wanted, minimumOf(window), frame, outer.center());
    // Where it is, not centred: only what crosses an edge moves.
    applyFrame(window, movedInside(area, QRect(outer.topLeft(), fitted.size())), wanted, frame);
}

} // namespace WindowPlacement
