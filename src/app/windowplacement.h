#pragma once

class QPoint;
class QWidget;

// Where the program's windows go on the screen: never larger than the screen's free area
// (the taskbar left out) as far as their contents allow, and never hanging off it, whatever
// the size and the scale of the screen.
namespace WindowPlacement {

// Puts the middle of the window on centre, shrunk to the free area of the screen under
// centre when it is larger, and moved back inside that area where it would cross an edge.
void centreOn(QWidget *window, const QPoint &centre);

// Keeps the window where it is, shrunk and brought back inside the free area of its screen.
void keepOnScreen(QWidget *window);

} // namespace WindowPlacement
