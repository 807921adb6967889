#pragma once
// Small rules of the problem page's screen side (QtCore only).
#include <QList>
#include <QRect>
#include <QString>

// Tool tip of an answer box while the mouse moves over it: empty for the
// current box.
QString boxToolTip(int box, int currentBox);
// Program title, three spaces and the page number: "ドリルブック   1".
QString pageTitleText(int page);
// Page width in twips for a screen with `twipsPerPixelX` horizontal twips per pixel.
int pageWidthTwips(int twipsPerPixelX);
// Where a note of `size` goes beside an answer box `box` on a page `page`:
// right of the box, else below, above or left of it, the first place that
// lies inside the page and covers none of `keepClear` (the page's answer
// boxes and marks). When none does, below the box, moved into the page.
QRect notePlace(const QRect &box, const QSize &size, const QRect &page,
                const QList<QRect> &keepClear);
// The "経過" button's own caption, shown while no earlier answer is on
// display (at load, after "Ｐ１" and after "初期化").
inline const char *kProgressDesignCaption = "経過";
