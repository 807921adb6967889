/*
 * Rules for the main window's bars and placement, kept in plain numbers with no widgets: centring
 * a bar's frame with rounded operands and truncating division, the window's place at load, and
 * page-button colours.
 */
#include "shell/mainwindow/bar_rules.h"

#include "platform/key_colours.h"

#include <cmath>

int frameLeft(double panelInnerWidth, double frameWidth)
{
    const long long a = std::llround(std::nearbyint(panelInnerWidth));
    const long long b = std::llround(std::nearbyint(frameWidth));
    return int((a - b) / 2);
}

WindowPlace initialWindowPlace(int screenWidthTwips, int screenHeightTwips)
{
    return {(screenWidthTwips - 9480) / 2, 0, 9600, screenHeightTwips - 400};
}

unsigned pageButtonColour(int buttonPage, int shownPage)
{
    return buttonPage == shownPage ? kColourKeyLit : kColourKeyRest;
}
