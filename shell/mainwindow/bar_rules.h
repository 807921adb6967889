#pragma once
// Rules of the main window's geometry and bars, in twips (QtCore only).

// Left edge of a bar's frame: (panel inner width - frame width) \ 2, the
// operands rounded to whole numbers first, the division truncated.
int frameLeft(double panelInnerWidth, double frameWidth);

struct WindowPlace
{
    int left, top, width, height; // twips
};
// Placement at load: top 0, left centred for the design width 9480, then
// width 9600 and height screen height - 400.
WindowPlace initialWindowPlace(int screenWidthTwips, int screenHeightTwips);

// Background of page button `buttonPage` (1..6) while page `shownPage` is shown:
// &HC0FFFF for the shown page, &HC0C0C0 for the others.
unsigned pageButtonColour(int buttonPage, int shownPage);
