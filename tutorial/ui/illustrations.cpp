/*
 * Draws the tutorial's pictures with QPainter at fixed offsets inside a given rectangle, and for
 * the two pictures that carry callouts returns named anchor points where connectors end or turn.
 * Small helpers draw a window frame, a key, grey text lines and a run of text, and each reports
 * the box it painted to keepClear. keepClear appends to the list held in the file-level
 * keepClearList pointer, which drawExplanationWindow and drawProblemPage set at their start and
 * reset to null at their end, so the same helpers record nothing when the other drawings call
 * them. The five page pictures save and restore the painter state around their work.
 */
#include "tutorial/ui/illustrations.h"
#include "tutorial/ui/widgets.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The QColor arguments are red, green, blue, while the trailing comments give the same colours in
// &HBBGGRR order, so the bytes read reversed: &H404000 is blue 0x40, green 0x40, red 0x00, which
// is QColor(0, 64, 64).
const QColor kBar(0, 64, 64);     // &H404000
const QColor kKey(192, 192, 192); // &HC0C0C0
const QColor kLit(255, 255, 192); // &HC0FFFF
const QColor kTerm(128, 0, 0);    // dark-red term colour

// Where the drawing of a problem page collects the rectangles to keep clear.
QList<QRect> *keepClearList = nullptr;

// Only records while a collecting drawing runs; with keepClearList null the call does nothing,
// which lets the non-collecting drawings share the helpers.
void keepClear(const QRect &r)
{
    if (keepClearList)
        keepClearList->append(r);
}

// Draws a white window with an 18-pixel dark-blue title bar and a grey close box at its right end.
// Only the caption's painted box, as drawText reports it through `drawn`, is kept clear, not the
// whole title bar, so a connector may cross the title bar beside the caption.
void windowFrame(QPainter &p, const QRect &r, const QString &caption)
{
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    // The rectangle is shrunk by one pixel on the right and bottom because a 1-pixel outline is
    // painted one pixel beyond the rectangle's width and height; this keeps the frame inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QRect title(r.left(), r.top(), r.width(), 18);
    p.fillRect(title.adjusted(1, 1, -1, 0), QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.setFont(pageFont(8, true));
    QRect drawn;
    p.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption, &drawn);
    keepClear(drawn);
    // close box
    const QRect x(title.right() - 16, title.top() + 3, 13, 12);
    p.fillRect(x, kKey);
    p.setPen(Qt::black);
    p.drawText(x, Qt::AlignCenter, QStringLiteral("×"));
}

// Draws a raised key: black outline, fill, a white highlight one pixel inside the top edge and the
// caption centred in bold. Only the caption's painted box, clipped to the key, is kept clear, and
// an empty caption adds nothing, so a connector may end on a blank key. Returns r unchanged so
// callers can take anchor points from it.
QRect key(QPainter &p, const QRect &r, const QString &caption, const QColor &fill = kKey,
          double points = 7.5)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.setPen(Qt::black);
    p.setFont(pageFont(points, true));
    QRect drawn;
    p.drawText(r, Qt::AlignCenter, caption, &drawn);
    if (!caption.isEmpty())
        keepClear(drawn.intersected(r));
    return r;
}

// Draws `lines` grey strokes `step` pixels apart; every third stroke (i % 3 == 2) is two thirds as
// long, so width 300 with 4 lines gives 300, 300, 200, 300. Each stroke's 3-pixel band is kept
// clear.
void textLines(QPainter &p, int x, int y, int width, int lines, int step = 12)
{
    p.setPen(QPen(QColor(90, 90, 90), 2));
    for (int i = 0; i < lines; ++i) {
        const int w = (i % 3 == 2) ? width * 2 / 3 : width;
        p.drawLine(x, y + i * step, x + w, y + i * step);
        keepClear(QRect(x, y + i * step - 1, w + 1, 3));
    }
}

// A line of text at a baseline; its box is kept clear of connectors.
int textAt(QPainter &p, int x, int baseline, const QString &text)
{
    p.drawText(x, baseline, text);
    const QFontMetrics fm = p.fontMetrics();
    const int w = fm.horizontalAdvance(text);
    // The kept box runs from ascent above to descent below the baseline, the full line height of
    // the current font; the advance is returned so the caller can continue the line right after
    // this run.
    keepClear(QRect(x, baseline - fm.ascent(), w, fm.ascent() + fm.descent()));
    return w;
}

} // namespace

// One closed path scaled from a 16-unit design: s = size / 16, so size 30 gives s = 1.875 and the
// left edge reaches 13 × 1.875 ≈ 24 pixels below the tip. The path starts at `tip`, so that is
// where the arrow points. Pen and brush are left changed.
void drawArrowPointer(QPainter &p, QPoint tip, int size)
{
    QPainterPath path;
    const double s = size / 16.0;
    const QPointF t(tip);
    path.moveTo(t);
    path.lineTo(t + QPointF(0, 13 * s));
    path.lineTo(t + QPointF(3.5 * s, 10 * s));
    path.lineTo(t + QPointF(6 * s, 15 * s));
    path.lineTo(t + QPointF(8 * s, 14 * s));
    path.lineTo(t + QPointF(5.5 * s, 9 * s));
    path.lineTo(t + QPointF(10 * s, 9 * s));
    path.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// Uses the same 16-unit scaling with the fingertip at `tip`: the outline runs from the fingertip
// down the finger's right side, around the fist and back up its left side; the two short vertical
// lines are drawn inside the fist after the outline.
void drawHandPointer(QPainter &p, QPoint tip, int size)
{
    const double s = size / 16.0;
    const QPointF t(tip);
    QPainterPath path;
    // pointing finger, then the fist below it
    path.moveTo(t + QPointF(-1.5 * s, 1 * s));
    path.quadTo(t + QPointF(0, -1 * s), t + QPointF(1.5 * s, 1 * s));
    path.lineTo(t + QPointF(1.5 * s, 7 * s));
    path.lineTo(t + QPointF(7 * s, 7.5 * s));
    path.quadTo(t + QPointF(8.5 * s, 8 * s), t + QPointF(8 * s, 11 * s));
    path.lineTo(t + QPointF(6.5 * s, 16 * s));
    path.lineTo(t + QPointF(-2 * s, 16 * s));
    path.lineTo(t + QPointF(-5 * s, 10 * s));
    path.quadTo(t + QPointF(-5.5 * s, 8 * s), t + QPointF(-3.5 * s, 8.5 * s));
    path.lineTo(t + QPointF(-1.5 * s, 10 * s));
    path.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(t + QPointF(1.5 * s, 11 * s), t + QPointF(1.5 * s, 8 * s));
    p.drawLine(t + QPointF(4.5 * s, 11 * s), t + QPointF(4.5 * s, 8 * s));
}

// Two-point form of the route overload below.
void drawConnector(QPainter &p, QPoint from, QPoint to)
{
    drawConnector(p, QPolygon({from, to}));
}

// A route of fewer than two points draws nothing. The brush is cleared before the polyline so the
// route is not filled as a shape, then set red for the dot; pen and brush stay red afterwards
// because nothing is saved here.
void drawConnector(QPainter &p, const QPolygon &route)
{
    if (route.size() < 2)
        return;
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(route);
    p.setBrush(Qt::red);
    p.drawEllipse(QPointF(route.last()), 2.5, 2.5);
}

// Paints a small explanation window with a 30-pixel button bar, a heading, a sentence with one
// underlined term, grey text lines and a right triangle in the bottom right corner. It returns no
// anchors, and because keepClearList is null here the helpers record nothing.
void drawExampleExplanation(QPainter &p, const QRect &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    windowFrame(p, r, QStringLiteral(" 説明"));
    const QRect bar(r.left() + 1, r.top() + 18, r.width() - 2, 30);
    p.fillRect(bar, kBar);
    key(p, QRect(bar.left() + 6, bar.top() + 4, 70, 22), QStringLiteral("印刷"));
    key(p, QRect(bar.left() + 82, bar.top() + 4, 70, 22), QStringLiteral("もどる"));
    p.fillRect(QRect(bar.right() - 46, bar.top() + 4, 40, 22), QColor(128, 0, 0));
    int y = bar.bottom() + 18;
    p.setFont(pageFont(10, true));
    p.setPen(QColor(0, 0, 160));
    p.drawText(r.left() + 14, y, QStringLiteral("直角三角形の辺の長さ"));
    y += 22;
    p.setFont(pageFont(9, false));
    p.setPen(Qt::black);
    const QString before = QStringLiteral("直角三角形では、");
    p.drawText(r.left() + 14, y, before);
    // The term starts where the first run's advance ends, so both runs share one baseline; its
    // underline lies 2 pixels below the baseline across the term's advance, and the hand is placed
    // on the term's middle.
    const int tx = r.left() + 14 + p.fontMetrics().horizontalAdvance(before);
    const QString term = QStringLiteral("斜辺");
    p.setPen(kTerm);
    p.drawText(tx, y, term);
    const int tw = p.fontMetrics().horizontalAdvance(term);
    p.drawLine(tx, y + 2, tx + tw, y + 2);
    p.setPen(Qt::black);
    p.drawText(tx + tw, y, QStringLiteral("の長さを、ほかの２辺から求めることができます。"));
    textLines(p, r.left() + 14, y + 16, r.width() - 120, 5);
    // a right triangle
    const QPoint a(r.right() - 90, r.bottom() - 16), b(r.right() - 20, r.bottom() - 16),
            c(r.right() - 90, r.bottom() - 80);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygon({a, b, c}));
    // An 8-pixel square sitting on the corner a marks the right angle.
    p.drawRect(a.x(), a.y() - 8, 8, 8);
    drawHandPointer(p, QPoint(tx + tw / 2, y + 4), 20);
    p.restore();
}

// Installs `keep` as the collecting list for the whole drawing; with `keep` null nothing is
// collected. Anchors are computed from the same geometry that is painted, so callers can paint
// into a scratch image only to measure them.
Anchors drawExplanationWindow(QPainter &p, const QRect &r, QList<QRect> *keep)
{
    Anchors a;
    keepClearList = keep;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    windowFrame(p, r, QStringLiteral(" 説明"));
    const QRect bar(r.left() + 1, r.top() + 18, r.width() - 2, 34);
    p.fillRect(bar, kBar);
    // names and captions are parallel lists by key position 0 to 5: the anchors take their names
    // from names, the keys show captions, and the third key's caption is empty, so nothing of it
    // is kept clear.
    const QStringList names{"prev", "next", "usage", "record", "settings", "exit"};
    const QStringList captions{QStringLiteral("◀ 前"), QStringLiteral("次 ▶"),
                               QStringLiteral(""),     QStringLiteral("成績表"),
                               QStringLiteral("設定"), QStringLiteral("終了")};
    // Connectors reach a key at an edge that faces free space, never across
    // its caption: the keys of the left half and "終了" from above, through
    // the title bar, after a turn at a level just above the window; "成績表"
    // and "設定" from below, along the free band between the bar and the
    // body text (the higher band for the key further right, so the two
    // lines do not meet).
    const int above = r.top() - 18;
    // Six slots share the bar's width less 14 pixels; keys are w - 2 wide with one extra pixel
    // between slots. For a 420-pixel window the bar is 418 wide, w = 67, and the keys are 65 wide
    // at offsets 4, 72, 140 and so on.
    const int w = (bar.width() - 14) / 6;
    for (int i = 0; i < 6; ++i) {
        const QRect k(bar.left() + 4 + i * (w + 1), bar.top() + 5, w - 2, 24);
        key(p, k, captions[i], i == 2 ? kLit : kKey, 8);
        const int cx = k.center().x();
        // Keys 3 and 4 anchor at their bottom middle and turn below the bar, key 4 at 8 pixels and
        // key 3 at 26 pixels below it; every other key anchors at its top middle and turns at
        // `above`, 18 pixels above the window.
        if (i == 3 || i == 4) {
            a.insert(names[i], QPoint(cx, k.bottom()));
            a.insert(names[i] + QStringLiteral("Bend"),
                     QPoint(cx, bar.bottom() + (i == 4 ? 8 : 26)));
        } else {
            a.insert(names[i], QPoint(cx, k.top()));
            a.insert(names[i] + QStringLiteral("Bend"), QPoint(cx, above));
        }
        // The empty key's top-left corner, so a caption widget can be laid over it.
        if (i == 2)
            a.insert(QStringLiteral("usageKey"), k.topLeft());
    }
    int y = bar.bottom() + 24;
    p.setFont(pageFont(11, true));
    p.setPen(QColor(0, 0, 160));
    textAt(p, r.left() + 16, y, QStringLiteral("三平方の定理"));
    y += 24;
    p.setFont(pageFont(9, false));
    p.setPen(Qt::black);
    // textAt returns the advance of the first run, so tx is where the term begins on the same
    // baseline.
    const int tx = r.left() + 16 +
                   textAt(p, r.left() + 16, y, QStringLiteral("直角をはさむ２辺を a, b、"));
    p.setPen(kTerm);
    const int tw = textAt(p, tx, y, QStringLiteral("斜辺"));
    p.drawLine(tx, y + 2, tx + tw, y + 2);
    p.setPen(Qt::black);
    textAt(p, tx + tw, y, QStringLiteral("を c とすると、"));
    p.setFont(pageFont(12, true));
    textAt(p, r.left() + 60, y + 30, QStringLiteral("a² ＋ b² ＝ c²"));
    textLines(p, r.left() + 16, y + 54, r.width() - 40, 8);
    drawHandPointer(p, QPoint(tx + tw / 2, y + 4), 22);
    // The hand is reached from the right, through the free space between
    // the formula row and the text lines.
    a.insert(QStringLiteral("hand"), QPoint(tx + tw / 2 + 8, y + 20));
    // scroll bar
    const QRect sb(r.right() - 14, bar.bottom() + 2, 12, r.bottom() - bar.bottom() - 4);
    // A 12-pixel scroll strip from 2 pixels under the bar to 2 pixels above the bottom, with a
    // 40-pixel thumb 14 pixels down; it is not added to the keep-clear list.
    p.fillRect(sb, QColor(230, 230, 230));
    p.fillRect(QRect(sb.left() + 1, sb.top() + 14, sb.width() - 2, 40), kKey);
    p.restore();
    // Reset so that later helper calls from non-collecting drawings do not append to this caller's
    // list.
    keepClearList = nullptr;
    return a;
}

// A dashed rounded frame with the arrow pointer on the left, a drawn right-pointing arrow at
// mid-height from 64 to 104 pixels in, the hand pointer at 140 pixels in, and a caption in the
// bottom 18 pixels.
void drawPointerShapes(QPainter &p, const QRect &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 6, 6);
    drawArrowPointer(p, QPoint(r.left() + 24, r.top() + 16), 30);
    p.setPen(QPen(Qt::black, 2));
    const int my = r.top() + r.height() / 2;
    p.drawLine(r.left() + 64, my, r.left() + 104, my);
    p.drawLine(r.left() + 96, my - 6, r.left() + 104, my);
    p.drawLine(r.left() + 96, my + 6, r.left() + 104, my);
    drawHandPointer(p, QPoint(r.left() + 140, r.top() + 14), 32);
    p.setFont(pageFont(8, false));
    p.setPen(Qt::black);
    p.drawText(QRect(r.left(), r.bottom() - 18, r.width(), 16), Qt::AlignCenter,
               QStringLiteral("手の形になったらクリック"));
    p.restore();
}

// Three term windows, each 16 pixels right and 14 down from the one before and painted after it,
// so the last covers the others. Each is 34 pixels narrower and 30 lower than r, so the last one,
// starting 32 right and 28 down, still ends inside r.
void drawTermStack(QPainter &p, const QRect &r)
{
    p.save();
    for (int i = 0; i < 3; ++i) {
        const QRect w(r.left() + i * 16, r.top() + i * 14, r.width() - 34, r.height() - 30);
        windowFrame(p, w, QStringLiteral(" 用語"));
        const QRect bar(w.left() + 1, w.top() + 18, w.width() - 2, 20);
        p.fillRect(bar, kBar);
        key(p, QRect(bar.left() + 4, bar.top() + 3, 56, 15), QStringLiteral("一つもどる"), kKey, 6);
        textLines(p, w.left() + 8, bar.bottom() + 12, w.width() - 20, 3, 10);
    }
    p.restore();
}

// Draws top to bottom: a title bar, a 16-pixel menu strip, three button bars (page keys, letters
// and digits, symbols and editing keys) and the problem with a triangle, an answer box and a red
// circle. Collects kept boxes into `keep` while it runs.
Anchors drawProblemPage(QPainter &p, const QRect &r, QList<QRect> *keep)
{
    Anchors a;
    keepClearList = keep;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    windowFrame(p, r, QStringLiteral("ベクス３ノド"));
    // menu bar
    int y = r.top() + 19;
    p.fillRect(QRect(r.left() + 1, y, r.width() - 2, 16), QColor(236, 236, 236));
    p.setFont(pageFont(7.5, false));
    p.setPen(Qt::black);
    const QStringList menus{QStringLiteral("目　次"), QStringLiteral("表示"),
                            QStringLiteral("印刷"), QStringLiteral("検索"),
                            QStringLiteral("バージョン情報")};
    // Menu words are placed by measured advance plus a 14-pixel gap, so their positions follow the
    // font; only the word 表示 gets anchors.
    int mx = r.left() + 6;
    for (const QString &m : menus) {
        const int w = p.fontMetrics().horizontalAdvance(m);
        p.drawText(mx, y + 12, m);
        // The connector ends on the strip's top edge, above the word.
        if (m == QStringLiteral("表示")) {
            a.insert(QStringLiteral("menu"), QPoint(mx + w / 2, y));
            // Down through the title bar right of its caption, then along
            // the strip's top edge.
            a.insert(QStringLiteral("menuBend"), QPoint(r.left() + 110, y));
        }
        mx += w + 14;
    }
    // Past the 16-pixel menu strip and one pixel below it.
    y += 17;
    // main button bar
    const int inner = r.width() - 2;
    QRect bar(r.left() + 1, y, inner, 26);
    p.fillRect(bar, kBar);
    const double u = inner / 630.0; // the bars' design width in pixels
    // K takes key positions in the 630-unit design width: left and width are scaled by u, top and
    // height stay in pixels, and no key is narrower than 6 pixels. With inner 315, u = 0.5 and the
    // key at 544 wide 81 lands 272 pixels in, 40 pixels wide.
    auto K = [&](int left, int top, int w, int h, const QString &cap, const QColor &fill = kKey) {
        return key(p, QRect(bar.left() + int(left * u), bar.top() + top, qMax(6, int(w * u)), h),
                   cap, fill, 6.5);
    };
    // Connectors reach a key at an edge that faces free space: from the
    // margin left of the picture, from the right edge of the bars, or from
    // below the bars. None runs across a key's caption.
    const int lane = r.left() - 14;
    // The lit Ｐ１ key anchors at its left edge, reached from `lane`, 14 pixels left of the picture,
    // at the key's middle height.
    const QRect p1 = K(4, 4, 73, 18, QStringLiteral("Ｐ１"), kLit);
    a.insert(QStringLiteral("page"), QPoint(p1.left(), p1.center().y()));
    a.insert(QStringLiteral("pageBend"), QPoint(lane, p1.center().y()));
    // Five blank keys follow at 76-unit steps; with no caption none of them is kept clear.
    for (int i = 1; i < 6; ++i)
        K(4 + 76 * i, 4, 73, 18, QString());
    K(460, 4, 81, 18, QStringLiteral("経過"));
    K(544, 4, 81, 18, QStringLiteral("終了"));
    y = bar.bottom() + 1;
    // letters and digits
    bar = QRect(r.left() + 1, y, inner, 26);
    p.fillRect(bar, kBar);
    // 26 entries at 24-unit steps with one empty spacer between letters and digits; the last key
    // starts at 4 + 24 × 25 = 604 and ends at 625, inside the 630-unit width, and is anchored on
    // its right edge.
    const QStringList letters{"a", "b", "c", "d", "e", "f", "g", "m", "n", "p", "q", "x", "y",
                              "z", "",  "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."};
    QRect lastLetter;
    for (int k = 0; k < letters.size(); ++k)
        lastLetter = K(4 + 24 * k, 4, 21, 18, letters[k]);
    a.insert(QStringLiteral("letters"), QPoint(lastLetter.right(), lastLetter.center().y()));
    y = bar.bottom() + 1;
    // symbols, positions, deletion and writing
    bar = QRect(r.left() + 1, y, inner, 48);
    p.fillRect(bar, kBar);
    // Two rows of nine symbol keys 28 units apart; only the bottom key of column 0 gets an anchor,
    // on its left edge, turning in the same lane as the Ｐ１ key.
    const QStringList top{"{", "}", "≦", "≧", ":", "∠", "±", "π", ","};
    const QStringList bottom{"(", ")", "<", ">", "=", "+", "-", "×", "÷"};
    for (int c = 0; c < top.size(); ++c) {
        K(4 + 28 * c, 3, 25, 20, top[c]);
        const QRect k = K(4 + 28 * c, 25, 25, 20, bottom[c]);
        if (c == 0) {
            a.insert(QStringLiteral("symbols"), QPoint(k.left(), k.center().y()));
            a.insert(QStringLiteral("symbolsBend"), QPoint(lane, k.center().y()));
        }
    }
    K(256, 3, 29, 42, QStringLiteral("←"));
    K(288, 3, 29, 20, QStringLiteral("↑"));
    const QRect down = K(288, 25, 29, 20, QStringLiteral("↓"));
    K(320, 3, 29, 42, QStringLiteral("→"));
    // The arrow cluster is anchored below the ↓ key, reached from under the bars.
    a.insert(QStringLiteral("arrows"), QPoint(down.center().x(), down.bottom()));
    K(352, 3, 49, 20, QStringLiteral("普通"));
    const QRect den = K(352, 25, 49, 20, QStringLiteral("分母"));
    K(404, 3, 49, 20, QStringLiteral("指数"));
    K(404, 25, 49, 20, QStringLiteral("分子"));
    // The fraction, root and delete keys are anchored at the bottom middle of their lower key,
    // reached from under the bars.
    a.insert(QStringLiteral("fraction"), QPoint(den.center().x(), den.bottom()));
    K(456, 3, 41, 20, QStringLiteral("√"));
    const QRect rootOff = K(456, 25, 41, 20, QStringLiteral("√off"));
    a.insert(QStringLiteral("root"), QPoint(rootOff.center().x(), rootOff.bottom()));
    K(500, 3, 73, 20, QStringLiteral("全消し"));
    const QRect del = K(500, 25, 73, 20, QStringLiteral("１字消し"));
    a.insert(QStringLiteral("delete"), QPoint(del.center().x(), del.bottom()));
    // The newline makes a two-line caption; this key ends at unit 625, the right end of the bars,
    // so it is anchored on its right edge.
    const QRect write = K(576, 3, 49, 42, QStringLiteral("書き\n込み"));
    a.insert(QStringLiteral("write"), QPoint(write.right(), write.center().y()));
    y = bar.bottom() + 10;
    // The page with a problem, an answer box and its red circle. A free
    // column under the arrow keys stays open for their connector.
    const int x0 = r.left() + 14;
    // The text lines below are split around this x: the left block ends 8 pixels before it and the
    // answer box and right block start 22 pixels after it, leaving a 30-pixel gap.
    const int column = down.center().x();
    p.setFont(pageFont(9, true));
    p.setPen(Qt::black);
    const QString problem = QStringLiteral("問１　斜辺 x を求めよ。");
    p.drawText(x0, y + 14, problem);
    keepClear(QRect(x0, y + 2, p.fontMetrics().horizontalAdvance(problem), 14));
    const QPoint A(x0 + 24, y + 110), B(x0 + 124, y + 110), C(x0 + 24, y + 40);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygon({A, B, C}));
    p.setFont(pageFont(8, false));
    p.drawText(x0 + 8, y + 80, QStringLiteral("3"));
    p.drawText(x0 + 68, y + 126, QStringLiteral("4"));
    p.drawText(x0 + 80, y + 70, QStringLiteral("x"));
    const QRect box(column + 22, y + 126, 100, 40);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    keepClear(box);
    p.setFont(pageFont(14, false));
    p.drawText(box.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("x=5"));
    p.setPen(QPen(Qt::red, 3));
    p.setBrush(Qt::NoBrush);
    // A 36-pixel circle 10 pixels right of the answer box, anchored at its right edge middle.
    const QRect circle(box.right() + 10, box.top() + 2, 36, 36);
    p.drawEllipse(circle);
    keepClear(circle.adjusted(4, 4, -4, -4)); // its inside
    a.insert(QStringLiteral("circle"), QPoint(circle.right(), circle.center().y()));
    textLines(p, x0, y + 178, column - 8 - x0, 4, 14);
    textLines(p, column + 22, y + 178, r.right() - 14 - column - 22, 4, 14);
    p.restore();
    // Reset so later non-collecting drawings do not append to this caller's list.
    keepClearList = nullptr;
    return a;
}
