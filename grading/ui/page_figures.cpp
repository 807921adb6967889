/*
 * Draws the problem page's figures and formula pictures with QPainter. drawPagePicture sets one
 * pen and antialiasing, then dispatches to one routine per picture. Each figure routine fits its
 * model coordinates into the area with a Mapper, maps the vertices to pixels, and draws the edges,
 * right-angle marks and labels through helpers that place text relative to points or edges.
 * Formula pictures shrink their font until the text fits the rectangle. The painter state is saved
 * and restored around the whole drawing.
 */
#include "grading/ui/page_figures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Maps figure coordinates (y upwards) into the picture's rectangle with one
// scale for both axes, centred inside the margins.
struct Mapper
{
    // The area less the margins; the figure is fitted and centred in here.
    QRectF inner;
    double minX = 0, minY = 0, scale = 1;
    double offX = 0, offY = 0;

    Mapper(const QRectF &area, double left, double top, double right, double bottom, double x0,
           double y0, double x1, double y1)
    {
        inner = area.adjusted(left, top, -right, -bottom);
        minX = x0;
        minY = y0;
        // Width and height are floored so that a flat extent cannot divide by zero.
        const double w = std::max(x1 - x0, 1e-6);
        const double h = std::max(y1 - y0, 1e-6);
        // The smaller ratio makes both axes fit. For example, inner 100 × 50 with an extent of 10
        // × 4.8 gives min(10, 10.42) = 10.
        scale = std::min(inner.width() / w, inner.height() / h);
        offX = inner.left() + (inner.width() - w * scale) / 2;
        // h * scale is added because model y points upwards. With an inner top of 0, a height of
        // 50 and h * scale = 48, offY is 49: minY maps to pixel 49 and minY + 4.8 maps to pixel 1.
        offY = inner.top() + (inner.height() - h * scale) / 2 + h * scale;
    }
    QPointF operator()(double x, double y) const
    {
        return {offX + (x - minX) * scale, offY - (y - minY) * scale};
    }
};

QFont labelFont(const QFont &pageFont, double pointSize, bool italic = false)
{
    // A copy of the page font, so labels keep its family; every label is bold.
    QFont f(pageFont);
    f.setPointSizeF(pointSize);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

// Text centred on `at`.
void label(QPainter &p, QPointF at, const QString &text, const QFont &font)
{
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    p.drawText(QRectF(at.x() - w / 2 - 1, at.y() - h / 2, w + 2, h), Qt::AlignCenter, text);
}

// Text centred on the point `dist` pixels away from the middle of a-b
// (or from the point at fraction t along it), on the side given by `side`
// (+1: left of the direction a->b on screen, -1: right).
void sideLabel(QPainter &p, QPointF a, QPointF b, double t, double dist, int side,
               const QString &text, const QFont &font)
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // A zero-length edge has no direction, so no label is drawn.
    if (len <= 0)
        return;
    // n is the edge direction turned a quarter turn. With screen y pointing down, an edge running
    // right (1, 0) with side +1 gives n = (0, -1), which is above the edge.
    const QPointF n(d.y() / len * side, -d.x() / len * side);
    label(p, a + d * t + n * dist, text, font);
}

// Small square in the corner at v between the directions to a and b.
void rightAngle(QPainter &p, QPointF v, QPointF a, QPointF b, double size)
{
    auto unit = [](QPointF d) {
        const double l = std::hypot(d.x(), d.y());
        return l > 0 ? d / l : QPointF();
    };
    // Both legs of the mark run `size` pixels along the two edges. The path draws only the two
    // inner sides of the square, because the other two lie on the figure's lines.
    const QPointF ua = unit(a - v) * size;
    const QPointF ub = unit(b - v) * size;
    QPainterPath path;
    path.moveTo(v + ua);
    path.lineTo(v + ua + ub);
    path.lineTo(v + ub);
    p.drawPath(path);
}

void polygon(QPainter &p, std::initializer_list<QPointF> pts)
{
    QPolygonF poly;
    for (const QPointF &q : pts)
        poly << q;
    p.drawPolygon(poly);
}

// "k√r" with the radicand under a drawn root sign, centred on `at`.
void rootNumber(QPainter &p, QPointF at, const QString &coeff, const QString &radicand,
                const QFont &font)
{
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double cw = fm.horizontalAdvance(coeff);
    const double rw = fm.horizontalAdvance(radicand);
    const double h = fm.ascent();
    // The root sign is 0.55 of the ascent wide. The whole group (coefficient, sign, radicand and 1
    // px) is centred on at.x.
    const double signW = h * 0.55;
    const double total = cw + signW + rw + 1;
    const double x0 = at.x() - total / 2;
    const double base = at.y() + h / 2 - fm.descent() / 2;
    p.drawText(QPointF(x0, base), coeff);
    const double sx = x0 + cw;
    const double top = base - h + 1;
    QPainterPath sign;
    sign.moveTo(sx, base - h * 0.4);
    sign.lineTo(sx + signW * 0.3, base - h * 0.5);
    sign.lineTo(sx + signW * 0.55, base);
    // The stroke rises from the tick to the top and then runs over the radicand as its bar.
    sign.lineTo(sx + signW, top);
    sign.lineTo(sx + signW + rw + 1, top);
    p.drawPath(sign);
    p.drawText(QPointF(sx + signW + 0.5, base), radicand);
}

void angleArc(QPainter &p, QPointF v, double radius, double fromDeg, double spanDeg)
{
    const QRectF r(v.x() - radius, v.y() - radius, 2 * radius, 2 * radius);
    // drawArc takes sixteenths of a degree, counter-clockwise from 3 o'clock, so 45° becomes 720.
    p.drawArc(r, int(fromDeg * 16), int(spanDeg * 16));
}

// ---------------------------------------------------------------------------

// Right triangle ABC (right angle at C) with the foot H of the
// perpendicular from C on AB, its two right-angle marks and the four letters.
void rightTriangleWithFoot(QPainter &p, QPointF A, QPointF B, QPointF C, QPointF H,
                           const QFont &letters)
{
    polygon(p, {A, B, C});
    p.drawLine(C, H);
    rightAngle(p, C, A, B, 6);
    rightAngle(p, H, C, B, 5);
    label(p, A + QPointF(-8, 2), "A", letters);
    label(p, B + QPointF(8, 2), "B", letters);
    label(p, C + QPointF(0, -8), "C", letters);
    label(p, H + QPointF(0, 9), "H", letters);
}

void drawProof(QPainter &p, const QRectF &area, const QFont &pf)
{
    // AB = c = 10, AH = m = 6.4, HB = n = 3.6, CH = 4.8
    const Mapper m(area, 12, 14, 12, 34, 0, 0, 10, 4.8);
    // With b = 8 and c = 10: AH = b²/c = 6.4, HB = 3.6, and CH = √(6.4 × 3.6) = 4.8, so AC comes
    // out at 8.
    const QPointF A = m(0, 0), B = m(10, 0), H = m(6.4, 0), C = m(6.4, 4.8);
    const QFont big = labelFont(pf, 10.5), var = labelFont(pf, 10.5, true);
    rightTriangleWithFoot(p, A, B, C, H, big);
    sideLabel(p, A, C, 0.5, 9, 1, "b", var);
    sideLabel(p, C, B, 0.5, 9, 1, "a", var);
    label(p, (A + H) / 2 + QPointF(0, 9), "m", var);
    label(p, (H + B) / 2 + QPointF(0, 9), "n", var);
    // c as a measure line under AB
    const double y = A.y() + 20;
    p.drawLine(QPointF(A.x(), y), QPointF(B.x(), y));
    p.drawLine(QPointF(A.x(), y - 3), QPointF(A.x(), y + 3));
    p.drawLine(QPointF(B.x(), y - 3), QPointF(B.x(), y + 3));
    const QFontMetricsF fm(var);
    const double w = fm.horizontalAdvance("c") + 6;
    const QPointF mid((A.x() + B.x()) / 2, y);
    // White is filled under the letter so it breaks the measure line instead of being crossed by
    // it.
    p.fillRect(QRectF(mid.x() - w / 2, y - 2, w, 4), Qt::white);
    label(p, mid, "c", var);
}

void drawFigure1(QPainter &p, const QRectF &area, const QFont &pf)
{
    // right angle at C, BC = 4, AB = 7, AC = x (√33)
    const double ac = std::sqrt(33.0);
    // AC = √(7² − 4²) = √33 ≈ 5.74, so the triangle is taller than it is wide.
    const Mapper m(area, 18, 14, 12, 18, 0, 0, 4, ac);
    const QPointF C = m(0, 0), B = m(4, 0), A = m(0, ac);
    const QFont big = labelFont(pf, 10.5), var = labelFont(pf, 10.5, true);
    polygon(p, {A, B, C});
    rightAngle(p, C, A, B, 7);
    label(p, A + QPointF(0, -8), "A", big);
    label(p, B + QPointF(8, 3), "B", big);
    label(p, C + QPointF(-8, 4), "C", big);
    sideLabel(p, C, B, 0.5, -9, 1, "4", big);
    sideLabel(p, A, B, 0.5, -9, 1, "7", big);
    sideLabel(p, C, A, 0.5, -9, -1, "x", var);
}

void drawFigure2(QPainter &p, const QRectF &area, const QFont &pf)
{
    // right angle at C, ∠A = 45°, AC = BC = 8, D on AC with DC = 6, BD = 10
    const Mapper m(area, 12, 14, 14, 22, 0, 0, 8, 8);
    // D = (2, 0) makes DC = 6 and BD = √(6² + 8²) = 10.
    const QPointF A = m(0, 0), C = m(8, 0), B = m(8, 8), D = m(2, 0);
    const QFont big = labelFont(pf, 10.5), var = labelFont(pf, 10.5, true);
    const QFont small = labelFont(pf, 9);
    polygon(p, {A, C, B});
    p.drawLine(B, D);
    rightAngle(p, C, A, B, 7);
    // The arc runs from AC (0°) to AB (45°) counter-clockwise, which is upwards on screen.
    angleArc(p, A, 16, 0, 45);
    label(p, A + QPointF(-8, 3), "A", big);
    label(p, B + QPointF(7, -6), "B", big);
    label(p, C + QPointF(8, 4), "C", big);
    label(p, D + QPointF(0, 10), "D", big);
    label(p, A + QPointF(30, -7), "45°", small);
    label(p, (D + C) / 2 + QPointF(0, 10), "6", big);
    sideLabel(p, D, B, 0.45, 9, -1, "10", big);
    sideLabel(p, A, B, 0.5, 9, 1, "x", var);
}

void drawFigure3(QPainter &p, const QRectF &area, const QFont &pf)
{
    // right angle at C, AC = 6, AB = 8, AH = 4.5, CH = x (3√7 / 2)
    const double ch = 3.0 * std::sqrt(7.0) / 2.0;
    const Mapper m(area, 12, 14, 12, 30, 0, 0, 8, ch);
    const QPointF A = m(0, 0), B = m(8, 0), H = m(4.5, 0), C = m(4.5, ch);
    const QFont big = labelFont(pf, 10.5), var = labelFont(pf, 10.5, true);
    rightTriangleWithFoot(p, A, B, C, H, big);
    sideLabel(p, A, C, 0.5, 9, 1, "6", big);
    label(p, (C + H) / 2 + QPointF(-7, 0), "x", var);
    const double y = A.y() + 19;
    p.drawLine(QPointF(A.x(), y), QPointF(B.x(), y));
    p.drawLine(QPointF(A.x(), y - 3), QPointF(A.x(), y + 3));
    p.drawLine(QPointF(B.x(), y - 3), QPointF(B.x(), y + 3));
    const QPointF mid((A.x() + B.x()) / 2, y);
    p.fillRect(QRectF(mid.x() - 6, y - 2, 12, 4), Qt::white);
    label(p, mid, "8", big);
}

void drawFigure4(QPainter &p, const QRectF &area, const QFont &pf)
{
    // circle with centre A and radius AB = 1, touching BC at B;
    // BC = 2√2, AC = 3, D on AC and on the circle, DC = x (= 2)
    const double bc = 2.0 * std::sqrt(2.0);
    // x starts at -1 so the circle of radius 1 around A fits on the left; y runs 0..2 so its top
    // fits.
    const Mapper m(area, 10, 12, 16, 34, -1, 0, bc, 2);
    const QPointF A = m(0, 1), B = m(0, 0), C = m(bc, 0);
    // AC = √(8 + 1) = 3, so a third of the way from A to C lies at distance 1, on the circle.
    const QPointF D = A + (C - A) / 3.0;
    // One model unit maps to `scale` pixels, so the radius 1 becomes `scale` pixels.
    const double r = m.scale;
    const QFont big = labelFont(pf, 10.5), var = labelFont(pf, 10.5, true);
    const QFont small = labelFont(pf, 9);
    p.drawEllipse(A, r, r);
    p.drawLine(m(-0.6, 0), C);
    p.drawLine(A, B);
    p.drawLine(A, C);
    rightAngle(p, B, A, C, 6);
    p.save();
    // Only the centre dot is filled, in the pen colour; save/restore returns to NoBrush for the
    // rest.
    p.setBrush(p.pen().color());
    p.drawEllipse(A, 1.8, 1.8);
    p.restore();
    label(p, A + QPointF(-9, -2), "A", big);
    label(p, B + QPointF(-5, 10), "B", big);
    label(p, B + QPointF(-8, 24), "（接点）", small);
    label(p, C + QPointF(8, -3), "C", big);
    sideLabel(p, A, C, 1.0 / 3.0, 9, -1, "D", big);
    // AC = 3 as a measure line beside AC, outside the triangle
    {
        const QPointF d = C - A;
        const double len = std::hypot(d.x(), d.y());
        const QPointF n(-d.y() / len, d.x() / len); // towards the upper right
        // The line sits 14 px to one side of AC with 3 px ticks at both ends. The label goes 8 px
        // further out on the same side.
        const QPointF off = n * -14.0;
        const QPointF a2 = A + off, c2 = C + off;
        p.drawLine(a2, c2);
        p.drawLine(a2 - n * 3.0, a2 + n * 3.0);
        p.drawLine(c2 - n * 3.0, c2 + n * 3.0);
        label(p, (a2 + c2) / 2 - n * 8.0, "3", big);
    }
    sideLabel(p, D, C, 0.55, 8, 1, "x", var);
    rootNumber(p, (B + C) / 2 + QPointF(6, 11), "2", "2", big);
}

void drawFigure5(QPainter &p, const QRectF &area, const QFont &pf)
{
    // parallelogram ABCD: AB = 13, AD = 5, BD = 12 (∠ADB = 90°), AC = x
    const double dx = 25.0 / 13.0, dy = 60.0 / 13.0;
    const Mapper m(area, 14, 14, 14, 18, 0, 0, 13 + dx, dy);
    const QPointF A = m(0, 0), B = m(13, 0), C = m(13 + dx, dy), D = m(dx, dy);
    const QFont big = labelFont(pf, 10.5), var = labelFont(pf, 10.5, true);
    polygon(p, {A, B, C, D});
    p.drawLine(B, D);
    p.drawLine(A, C);
    rightAngle(p, D, A, B, 6);
    label(p, A + QPointF(-8, 4), "A", big);
    label(p, B + QPointF(7, 5), "B", big);
    label(p, C + QPointF(8, -5), "C", big);
    label(p, D + QPointF(-7, -7), "D", big);
    label(p, (A + B) / 2 + QPointF(0, 10), "13", big);
    sideLabel(p, A, D, 0.5, 8, 1, "5", big);
    sideLabel(p, B, D, 0.28, 9, -1, "12", big);
    sideLabel(p, A, C, 0.28, 9, 1, "x", var);
}

// Letters and superscript twos on one line, fitted into the rectangle.
struct Run
{
    // UTF-8 text, converted when it is measured and drawn.
    const char *text;
    bool sup;
    bool italic;
};

void drawFormula(QPainter &p, const QRectF &area, const QFont &pf, std::initializer_list<Run> runs)
{
    // The first attempt uses 95 % of the area height in pixels. Each failed attempt shrinks it by
    // 10 %, and sizes are floored at 6 px (5 px for superscripts).
    double px = area.height() * 0.95;
    QFont base(pf);
    base.setBold(true);
    for (int attempt = 0; attempt < 8; ++attempt) {
        base.setPixelSize(std::max(6, int(px)));
        QFont supFont(base);
        supFont.setPixelSize(std::max(5, int(px * 0.6)));
        double width = 0;
        for (const Run &r : runs) {
            // Each run is measured with the same font and italic it is drawn with, so the measured
            // width matches the drawn one.
            QFont f = r.sup ? supFont : base;
            f.setItalic(r.italic);
            width += QFontMetricsF(f).horizontalAdvance(QString::fromUtf8(r.text));
        }
        // A size of 6 px is drawn even when it overflows. If none of the eight sizes fits and px
        // stays above 6, the loop ends without drawing.
        if (width <= area.width() || px <= 6) {
            const QFontMetricsF fm(base);
            // The baseline centres the ascent–descent box in the area: top + (height + ascent −
            // descent) / 2.
            const double baseline = area.top() + (area.height() + fm.ascent() - fm.descent()) / 2;
            double x = area.left();
            for (const Run &r : runs) {
                QFont f = r.sup ? supFont : base;
                f.setItalic(r.italic);
                p.setFont(f);
                const QString t = QString::fromUtf8(r.text);
                // Superscripts are raised by 0.45 of the base font's ascent.
                p.drawText(QPointF(x, r.sup ? baseline - fm.ascent() * 0.45 : baseline), t);
                x += QFontMetricsF(f).horizontalAdvance(t);
            }
            return;
        }
        px *= 0.9;
    }
}

} // namespace

void drawPagePicture(QPainter &p, PagePicture which, const QRectF &area, const QFont &pageFont)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    // The pen is shared by every picture. With NoBrush, polygons and circles are drawn as outlines
    // only.
    pen.setWidthF(1.2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (which) {
    case PagePicture::FigureProof:
        drawProof(p, area, pageFont);
        break;
    case PagePicture::Figure1:
        drawFigure1(p, area, pageFont);
        break;
    case PagePicture::Figure2:
        drawFigure2(p, area, pageFont);
        break;
    case PagePicture::Figure3:
        drawFigure3(p, area, pageFont);
        break;
    case PagePicture::Figure4:
        drawFigure4(p, area, pageFont);
        break;
    case PagePicture::Figure5:
        drawFigure5(p, area, pageFont);
        break;
    case PagePicture::FormulaA2:
        drawFormula(p, area, pageFont,
                    {{"a", false, true}, {"2", true, false}, {" =", false, false}});
        break;
    case PagePicture::FormulaB2:
        drawFormula(p, area, pageFont,
                    {{"b", false, true}, {"2", true, false}, {" =", false, false}});
        break;
    case PagePicture::FormulaSum:
        drawFormula(p, area, pageFont,
                    {{"a", false, true},
                     {"2", true, false},
                     {" + ", false, false},
                     {"b", false, true},
                     {"2", true, false},
                     {" =", false, false}});
        break;
    case PagePicture::FormulaC2:
        drawFormula(p, area, pageFont,
                    {{"= ", false, false}, {"c", false, true}, {"2", true, false}});
        break;
    }
    // Restores the pen, brush, font and hints the caller had before the call.
    p.restore();
}
