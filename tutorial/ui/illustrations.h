#pragma once
// The pictures of the tutorial pages, drawn anew with QPainter: an example
// explanation, an explanation window with its buttons, the pointer shapes,
// stacked term windows and a problem page with its button bars. Each drawing
// fills the given rectangle and answers the points its callouts connect to.
#include <QHash>
#include <QList>
#include <QPolygon>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

using Anchors = QHash<QString, QPoint>;

void drawExampleExplanation(QPainter &p, const QRect &r);
// Anchors: "prev", "next", "exit", "usage", "record", "settings", "hand",
// "usageKey" (the top left of the empty key), and for each key "<name>Bend",
// the point its connector turns at on the way in. `keepClear` receives the
// rectangles no connector may cross: key captions, the window caption, the
// heading, the body text, the formula and the text lines.
Anchors drawExplanationWindow(QPainter &p, const QRect &r, QList<QRect> *keepClear = nullptr);
void drawPointerShapes(QPainter &p, const QRect &r);
void drawTermStack(QPainter &p, const QRect &r);
// Anchors: "page", "letters", "symbols", "fraction", "root", "menu", "delete",
// "write", "circle", "arrows", and the bend points "pageBend", "symbolsBend"
// (in the margin left of the picture) and "menuBend". `keepClear` receives
// the rectangles no connector may cross: key captions, the window caption,
// the problem text and the answer box with its circle.
Anchors drawProblemPage(QPainter &p, const QRect &r, QList<QRect> *keepClear = nullptr);
void drawArrowPointer(QPainter &p, QPoint tip, int size);
void drawHandPointer(QPainter &p, QPoint tip, int size);
// A red connector line, 2 pixels wide.
void drawConnector(QPainter &p, QPoint from, QPoint to);
// The same along a route of straight pieces, the dot at its last point.
void drawConnector(QPainter &p, const QPolygon &route);
