#pragma once
// Windows are laid out in twips, as their designs give them; 15 twips make one
// logical pixel. One rounding rule everywhere: the nearest pixel, a half pixel
// to the even one. A whole number of twips is never exactly half a pixel
// away (15 is odd), so for those the rule is plain rounding to the nearest.
#include <cmath>

constexpr int kTwipsPerPixel = 15;

// Whole twips (positions and sizes of the designs); usable in constants.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// Twips that may be fractional, at any scale; 0 when the scale is 0.
inline int twipsToPixels(double twips, double twipsPerPixel)
{
    if (twipsPerPixel == 0)
        return 0;
    return int(std::nearbyint(twips / twipsPerPixel));
}
