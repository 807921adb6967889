#pragma once
// The one renderer of a page's figures and formulas: the shapes of a
// PageFigure and the runs of a PageFormula drawn with QPainter into the
// rectangle the page gives them, as vectors (the screen at any pixel ratio,
// printers and PDF files alike).
#include "grading/page_file.h"

class QPainter;
class QRectF;
class QFont;

// Labels use the family of `pageFont`.
void drawFigure(QPainter &p, const PageFigure &figure, const QRectF &area, const QFont &pageFont);
void drawFormula(QPainter &p, const PageFormula &formula, const QRectF &area,
                 const QFont &pageFont);
