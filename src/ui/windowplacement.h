#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where the program's windows go on the screen: wholly inside the screen's free area (the
// taskbar and panels left out), as large as they would like where that area allows, and
// never with the title bar above the screen, whatever the size and the scale of the screen.
namespace WindowPlacement {

// The outer rectangle (frame included) of a window that would like to be wanted large and
// cannot be smaller than minimum, centred on centre inside area: shrunk to the area as far as
// its minimum allows, then moved inside it. A window whose minimum is larger than the area
// keeps its top left corner, the title bar and its buttons, on the screen.
QRect fittedFrame(const QRect &area, const QSize &wanted, const QSize &minimum,
                  const QMargins &frame, const QPoint &centre);

// The frame the window manager draws around the window: none for a frameless window; until
// the window manager has framed a window, the frame the last framed window had.
QMargins frameOf(const QWidget *window);

// The designed size of a window not yet shown: preferred, as far as the free area of the
// screen it opens on allows. A later placement on a larger screen grows it back.
void setPreferredSize(QWidget *window, const QSize &preferred);

// Centres the window on the free area of the screen.
void centreOnScreen(QWidget *window, const QScreen *screen);

// Centres a child window on its owner (the window it was opened from), inside the free area
// of the owner's screen.
void centreOn(QWidget *window, const QWidget *owner);

// Keeps the window where it is, shrunk and brought back inside the free area of its screen.
void keepOnScreen(QWidget *window);

} // namespace WindowPlacement
