#pragma once

#include <QRect>

/**
 * Where start-up puts the text pane inside the main window, from the window's bounds at that
 * moment: 25 from its left and 88 from its top, 50 narrower and 128 lower than the window, so it
 * lies inside the window. Only the window's size counts: where the window stands on the desktop
 * (beside a dock at the left, on a second screen) does not.
 */
QRect textPaneBounds(const QRect &windowBounds);
