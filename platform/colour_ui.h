#pragma once
// Colours of the designs are written &HBBGGRR (blue in the high byte).
#include <QColor>

inline QColor colourFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
