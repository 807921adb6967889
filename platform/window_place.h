#pragma once
// Where a window's frame goes on the screen (QtCore only).
#include <QRect>

// The frame (title bar and border included) wanted at `wanted`, moved and,
// where it is larger than the screen's free area `screen`, shrunk so that it
// lies wholly inside it: a pupil never has to reach a title bar or a button
// that stands off the screen.
QRect frameInsideScreen(const QRect &wanted, const QRect &screen);
