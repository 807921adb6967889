#pragma once
// Small rules of the problem page's screen side (QtCore only).
#include <QString>

// "F361_" + page + "_" + (hot spot + 1) + ".rtf"
QString hotSpotTitle(int page, int hotSpot);
// Tool tip of an answer box while the mouse moves over it: empty for the
// current box.
QString boxToolTip(int box, int currentBox);
// Program title, three spaces and the page number: "ドリルブック   1".
QString pageTitleText(int page);
// Page width in twips for a screen with `twipsPerPixelX` horizontal twips per pixel.
int pageWidthTwips(int twipsPerPixelX);
// The "経過" button's own caption, shown while no earlier answer is on
// display (at load, after "Ｐ１" and after "初期化").
inline const char *kProgressDesignCaption = "経過";
