/*
 * Draws a page's figures and formulas with QPainter inside a rectangle given in logical pixels.
 * drawFigure builds a Mapper from the figure's view and margins, maps every model point once, then
 * hands each shape to drawShape, which picks its points by index into that mapped list. Labels go
 * through label(), which draws either plain centred text or a coefficient with a drawn root sign.
 * drawFormula lays its runs on one baseline and shrinks the type until the line fits the
 * rectangle's width. Both save and restore the painter, so the caller's pen, brush and hints are
 * unchanged afterwards.
 */
#include "grading/ui/page_shapes.h"

#include "platform/twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTickTwips = 45;      // half the length of a dimension line's end tick
constexpr double kGapHeightTwips = 60; // the white gap behind a label on a dimension line
constexpr double kGapMarginTwips = 90; // that gap's width beyond the label

// Twips to logical pixels as a fractional value, not rounded, so strokes and offsets keep
// sub-pixel precision.
double px(double twips)
{
    return twips / kTwipsPerPixel;
}

// Maps figure coordinates (y upwards) into the picture's rectangle with one
// scale for both axes, centred inside the margins.
struct Mapper
{
    // The picture's rectangle less the figure's margins; the view is fitted inside it.
    QRectF inner;
    // minX and minY are the view's lower-left corner in model units; scale is pixels per model
    // unit.
    double minX = 0, minY = 0, scale = 1;
    // The pixel position where the model point (minX, minY) lands: the left edge and the bottom
    // edge of the fitted view.
    double offX = 0, offY = 0;

    // margins are left, top, right and bottom in twips (the order adjusted() takes them); view is
    // minX, minY, maxX and maxY in model units.
    Mapper(const QRectF &area, const PageFigure &f)
    {
        inner = area.adjusted(px(f.margins[0]), px(f.margins[1]), -px(f.margins[2]),
                              -px(f.margins[3]));
        minX = f.view[0];
        minY = f.view[1];
        // The 1e-6 floor keeps a flat or inverted view from dividing by zero.
        const double w = std::max(f.view[2] - f.view[0], 1e-6);
        const double h = std::max(f.view[3] - f.view[1], 1e-6);
        // The smaller ratio makes the whole view fit. With an inner area of 200×100 px and a 10×10
        // view, scale is 10 and 100 px are left spare across, which offX splits 50 on each side.
        scale = std::min(inner.width() / w, inner.height() / h);
        offX = inner.left() + (inner.width() - w * scale) / 2;
        // Model y grows upwards, so offY is the bottom of the fitted view: the centred top plus
        // the view's height in pixels.
        offY = inner.top() + (inner.height() - h * scale) / 2 + h * scale;
    }
    QPointF operator()(QPointF model) const
    {
        // Model x maps left to right from offX; model y is subtracted from offY, so minY sits on
        // the bottom edge and larger values rise.
        return {offX + (model.x() - minX) * scale, offY - (model.y() - minY) * scale};
    }
};

// A copy of the page's font, so the family follows the page; labels are always bold, and italic
// only when the shape asks for it.
QFont labelFont(const QFont &pageFont, double pointSize, bool italic)
{
    QFont f(pageFont);
    f.setPointSizeF(pointSize);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

// Text centred on `at`.
void centredText(QPainter &p, QPointF at, const QString &text, const QFont &font)
{
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    // The box is one pixel wider than the measured advance on each side and exactly one line high,
    // centred on `at`.
    p.drawText(QRectF(at.x() - w / 2 - 1, at.y() - h / 2, w + 2, h), Qt::AlignCenter, text);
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
    // The root sign is 55% of the ascent wide: with an ascent of 20 px it takes 11 px. The whole
    // group is centred horizontally on `at`.
    const double signW = h * 0.55;
    const double total = cw + signW + rw + 1;
    const double x0 = at.x() - total / 2;
    // The baseline sits half an ascent below `at`, raised by half the descent, so the visible
    // glyphs sit roughly centred on the point.
    const double base = at.y() + h / 2 - fm.descent() / 2;
    p.drawText(QPointF(x0, base), coeff);
    const double sx = x0 + cw;
    const double top = base - h + 1;
    QPainterPath sign;
    // The sign runs as a short rising stroke from 40% to 50% of the ascent, then down to the
    // baseline, then up to the top. From there an overbar runs across the radicand plus one pixel.
    sign.moveTo(sx, base - h * 0.4);
    sign.lineTo(sx + signW * 0.3, base - h * 0.5);
    sign.lineTo(sx + signW * 0.55, base);
    sign.lineTo(sx + signW, top);
    sign.lineTo(sx + signW + rw + 1, top);
    p.drawPath(sign);
    // The radicand starts half a pixel after the sign's rising stroke, so it sits under the
    // overbar.
    p.drawText(QPointF(sx + signW + 0.5, base), radicand);
}

// An empty root draws s.text as plain text; otherwise s.text becomes the coefficient in front of a
// root over s.root.
void label(QPainter &p, QPointF at, const FigureShape &s, const QFont &pageFont)
{
    const QFont font = labelFont(pageFont, s.size, s.italic);
    if (s.root.isEmpty())
        centredText(p, at, s.text, font);
    else
        rootNumber(p, at, s.text, s.root, font);
}

// The unit normal of a->b on the given side (+1: left of a->b as seen on the
// page, -1: right); null for a segment without length.
QPointF normal(QPointF a, QPointF b, int side)
{
    // In screen coordinates (y down), rotating d by a quarter turn to (dy, -dx) points left of
    // a->b. For example, a->b = (1, 0) with side +1 gives (0, -1), which is upwards on the page.
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return {};
    return QPointF(d.y() / len * side, -d.x() / len * side);
}

// Small square in the corner at v between the directions to a and b.
void rightAngle(QPainter &p, QPointF v, QPointF a, QPointF b, double size)
{
    // A zero-length direction gives a null vector, so a degenerate corner collapses to a point
    // instead of dividing by zero.
    auto unit = [](QPointF d) {
        const double l = std::hypot(d.x(), d.y());
        return l > 0 ? d / l : QPointF();
    };
    const QPointF ua = unit(a - v) * size;
    const QPointF ub = unit(b - v) * size;
    QPainterPath path;
    // Only the two far sides of the square are drawn; the corner's own legs are the figure's
    // lines.
    path.moveTo(v + ua);
    path.lineTo(v + ua + ub);
    path.lineTo(v + ub);
    p.drawPath(path);
}

// A line beside a-b with a tick at each end and its label on the line (in a
// white gap) or beyond it.
void dimension(QPainter &p, QPointF a, QPointF b, const FigureShape &s, const QFont &pageFont)
{
    const QPointF n = normal(a, b, s.side);
    // The dimension line is a copy of a-b shifted s.distance twips along the normal. A zero-length
    // a-b gives a null normal, so the line and ticks lie on the points themselves.
    const QPointF a2 = a + n * px(s.distance), b2 = b + n * px(s.distance);
    p.drawLine(a2, b2);
    const double tick = px(kTickTwips);
    // Each tick is perpendicular to the line and 2 × kTickTwips long, centred on the line's end.
    p.drawLine(a2 - n * tick, a2 + n * tick);
    p.drawLine(b2 - n * tick, b2 + n * tick);
    const QPointF mid = (a2 + b2) / 2;
    // A label distance of 0 puts the label on the line. A white rectangle first blanks the line
    // behind it, as wide as the text and root strings measured together plus the gap margin.
    if (s.labelDistance == 0) {
        const QFont font = labelFont(pageFont, s.size, s.italic);
        const double w =
                QFontMetricsF(font).horizontalAdvance(s.text + s.root) + px(kGapMarginTwips);
        const double h = px(kGapHeightTwips);
        p.fillRect(QRectF(mid.x() - w / 2, mid.y() - h / 2, w, h), Qt::white);
        label(p, mid, s, pageFont);
    } else {
        // Otherwise the label stands off the line's midpoint by labelDistance twips along the same
        // normal.
        label(p, mid + n * px(s.labelDistance), s, pageFont);
    }
}

// Point i of a shape as a mapped pixel point. A missing entry or an index outside the figure's
// points gives QPointF(), the painter's origin, instead of failing.
QPointF shapePoint(const std::vector<QPointF> &mapped, const FigureShape &s, size_t i)
{
    if (i >= s.points.size())
        return {};
    const int k = s.points[i];
    return k >= 0 && size_t(k) < mapped.size() ? mapped[size_t(k)] : QPointF();
}

void drawShape(QPainter &p, const FigureShape &s, const std::vector<QPointF> &pt, const Mapper &m,
               const QFont &pageFont)
{
    // The first three points are looked up for every kind; kinds that need fewer simply ignore the
    // rest.
    const QPointF a = shapePoint(pt, s, 0), b = shapePoint(pt, s, 1), c = shapePoint(pt, s, 2);
    switch (s.kind) {
    case ShapeKind::Dot:
        p.save();
        // A dot is filled with the pen's colour. save/restore returns the brush to NoBrush for the
        // shapes after it.
        p.setBrush(p.pen().color());
        p.drawEllipse(a, px(s.radius), px(s.radius));
        p.restore();
        break;
    case ShapeKind::Segment:
        p.drawLine(a, b);
        break;
    case ShapeKind::Polygon: {
        QPolygonF poly;
        for (size_t i = 0; i < s.points.size(); ++i)
            poly << shapePoint(pt, s, i);
        p.drawPolygon(poly);
        break;
    }
    case ShapeKind::Circle:
        // A circle's radius is in model units and scales with the figure, unlike Dot and Arc,
        // whose radii are in twips.
        p.drawEllipse(a, s.radius * m.scale, s.radius * m.scale);
        break;
    case ShapeKind::Arc: {
        const double r = px(s.radius);
        // Qt takes angles in sixteenths of a degree, counter-clockwise from three o'clock. from =
        // 90 and span = 45 become 1440 and 720.
        p.drawArc(QRectF(a.x() - r, a.y() - r, 2 * r, 2 * r), int(s.from * 16), int(s.span * 16));
        break;
    }
    case ShapeKind::RightAngle:
        rightAngle(p, a, b, c, px(s.size));
        break;
    case ShapeKind::Label: {
        // With two or more points the label goes at the midpoint of the first two; otherwise at
        // the first point. dx and dy are twips in screen directions, so a positive dy moves it
        // down.
        const QPointF at = s.points.size() > 1 ? (a + b) / 2 : a;
        label(p, at + QPointF(px(s.dx), px(s.dy)), s, pageFont);
        break;
    }
    case ShapeKind::SideLabel:
        // along is the fraction of the way from a to b (0.5 is the midpoint). The label is then
        // pushed s.distance twips off the side given by s.side.
        label(p, a + (b - a) * s.along + normal(a, b, s.side) * px(s.distance), s, pageFont);
        break;
    case ShapeKind::Dimension:
        dimension(p, a, b, s, pageFont);
        break;
    }
}

} // namespace

void drawFigure(QPainter &p, const PageFigure &figure, const QRectF &area, const QFont &pageFont)
{
    // The painter's state is restored at the end, so the pen, brush and render hints set here do
    // not reach the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    // lineWidth is in twips, like the other lengths of the figure.
    pen.setWidthF(px(figure.lineWidth));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const Mapper m(area, figure);
    // Points are mapped once, so shapes that share a vertex meet at exactly the same pixel point.
    std::vector<QPointF> mapped;
    mapped.reserve(figure.points.size());
    for (const QPointF &q : figure.points)
        mapped.push_back(m(q));
    for (const FigureShape &s : figure.shapes)
        drawShape(p, s, mapped, m, pageFont);
    p.restore();
}

// Runs of text on one line, as large as the rectangle's height allows and
// made smaller until they fit its width.
void drawFormula(QPainter &p, const PageFormula &formula, const QRectF &area, const QFont &pageFont)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::black);
    // The first try uses 95% of the rectangle's height as a pixel size; each failed try shrinks it
    // by 10%. A height of 40 px gives 38, then 34.2, then 30.78, and so on, for at most 8 tries.
    double size = area.height() * 0.95;
    QFont base(pageFont);
    base.setBold(true);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Pixel sizes never drop below 6 (5 for superscripts). Superscripts use 60% of the base
        // size.
        base.setPixelSize(std::max(6, int(size)));
        QFont supFont(base);
        supFont.setPixelSize(std::max(5, int(size * 0.6)));
        auto runFont = [&](const FormulaRun &r) {
            QFont f = r.sup ? supFont : base;
            f.setItalic(r.italic);
            return f;
        };
        double width = 0;
        for (const FormulaRun &r : formula.runs)
            width += QFontMetricsF(runFont(r)).horizontalAdvance(r.text);
        // Once the size is down to 6 the line is drawn even if it is still wider than the
        // rectangle.
        if (width <= area.width() || size <= 6) {
            const QFontMetricsF fm(base);
            // The baseline centres the base font's ascent-to-descent band vertically in the
            // rectangle, whatever size was chosen.
            const double baseline = area.top() + (area.height() + fm.ascent() - fm.descent()) / 2;
            double x = area.left();
            for (const FormulaRun &r : formula.runs) {
                const QFont f = runFont(r);
                p.setFont(f);
                // Superscripts are raised by 45% of the base ascent. x advances by each run's
                // width in its own font, the same measure used to test the fit.
                p.drawText(QPointF(x, r.sup ? baseline - fm.ascent() * 0.45 : baseline), r.text);
                x += QFontMetricsF(f).horizontalAdvance(r.text);
            }
            break;
        }
        size *= 0.9;
    }
    p.restore();
}
