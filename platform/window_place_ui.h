#pragma once
// Placing top-level windows by their frame, wholly on the screen.
#include <QRect>

class QWidget;

// Puts the window's frame (title bar and border included) at `frame`
// (pixels of the desktop), kept inside the free area of the window's screen.
// The inner area gets the frame's size less the window system's frame; a
// window of fixed size is only moved. Once shown, the window is placed again
// as soon as the window system tells the size of its frame.
void placeFrame(QWidget *window, const QRect &frame);

// Keeps a window wherever it is placed (by move() or placeFrame), but wholly
// on the screen, also after it is shown.
void keepFrameOnScreen(QWidget *window);

// Puts the window in the middle of the free area of its screen.
void centreOnScreen(QWidget *window);
