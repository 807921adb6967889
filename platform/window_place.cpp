/*
 * Fits a wanted frame into the screen area by first shrinking each side to the screen's size, then
 * clamping the corner so that the whole frame lies inside.
 */
#include "platform/window_place.h"

#include <algorithm>

QRect frameInsideScreen(const QRect &wanted, const QRect &screen)
{
    if (!screen.isValid())
        return wanted;
    const int width = std::min(wanted.width(), screen.width());
    const int height = std::min(wanted.height(), screen.height());
    // For a screen 1000 wide and a frame 300 wide at 900, the upper bound is 700, so left becomes
    // 700.
    const int left =
            std::clamp(wanted.left(), screen.left(), screen.left() + screen.width() - width);
    const int top = std::clamp(wanted.top(), screen.top(), screen.top() + screen.height() - height);
    return QRect(left, top, width, height);
}
