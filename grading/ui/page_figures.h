#pragma once
// The figures and formula pictures of the problem page, drawn with QPainter
// into the rectangle the page gives them.
#include "grading/ui/page_layout.h"

class QPainter;
class QRectF;
class QFont;

// Draws picture `which` into `area` (logical pixels). Labels use the family of
// `pageFont`.
void drawPagePicture(QPainter &p, PagePicture which, const QRectF &area, const QFont &pageFont);
