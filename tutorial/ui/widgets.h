#pragma once
// Small pieces the tutorial's pages are built from.
#include "platform/twips.h"

#include <QColor>
#include <QLabel>

QColor bgrColour(quint32 bgr);
// Style of a transparent label with text in the given colour (and a border).
QString labelStyle(quint32 textBgr, bool border = false);
// "ＭＳ Ｐ明朝" at the given size.
QFont pageFont(double points, bool bold = true);

// A label that reports clicks, can show a single-line border while the mouse
// is over it, and carries the hand pointer when one is given.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);
    void setBordered(bool on); // stores and repaints
    bool bordered() const { return m_bordered; }
signals:
    void clicked();
    void hovered();

protected:
    // Tab reaches it (a dotted frame shows the focus); Enter, Return and
    // Space act as a click.
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    // The hover border goes when the pointer leaves, wherever it goes (the
    // menu bar, another window), so that no stale frame is shown or printed.
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_bordered = false;
};

// A plain text label at a place of the page (twips), in a colour (&HBBGGRR).
QLabel *pageText(QWidget *page, const QString &text, int leftTw, int topTw, quint32 bgr = 0,
                 double points = 14.25, bool bold = true);
// A callout: light cyan background, single border, hand pointer and tip.
// Its lines break at the "\n" in `text` only (the caption is the text
// without them); it is widthTw wide or as wide as its longest line.
ClickLabel *callout(QWidget *page, const QString &text, int leftTw, int topTw, int widthTw,
                    const QString &tip);
