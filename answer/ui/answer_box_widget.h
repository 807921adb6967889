#pragma once
// An answer box on screen: a white surface that keeps what the editor drew on
// it, in the box units of its size. The drawing is kept as strokes (texts and
// lines) and painted at whatever resolution the target has: the screen at its
// device pixel ratio, a printer or PDF as vector graphics. Lines are as thick
// as the text they belong to. Erasing with a white line takes back the stroke
// it covers (the caret), so the kept strokes stay as many as the box shows.
// Key presses and releases and clicks are routed to the AnswerEditor.
//
// Usage:
//     auto *w = new AnswerBoxWidget(parentPage);
//     w->setBoxSizeTwips(1455, 855);          // also resizes the widget (15 twips/pixel)
//     w->attach(&editor, page, boxIndex);     // registers itself as the box's surface
//     editor.initBox(page, boxIndex, 1455, 855);
// A click calls editor.selectBox(boxIndex) after switching currentPage to the
// box's page, then emits clicked(boxIndex).
#include "answer/editor.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <vector>

class AnswerBoxWidget : public QWidget, public AnswerSurface
{
    Q_OBJECT
public:
    explicit AnswerBoxWidget(QWidget *parent = nullptr);

    void setBoxSizeTwips(int widthTwips, int heightTwips);
    void attach(AnswerEditor *editor, int page, int box);
    int boxIndex() const { return m_box; }
    // The box's answer as a screen reader says it (answer/reading.h).
    QString answerText() const;

    // AnswerSurface
    void clear() override;
    void setFont(const QString &name, bool bold, int points) override;
    void setDrawColour(quint32 bgr) override;
    void drawText(double x, double y, const QString &text) override;
    void drawTextInCell(double x, double y, const QString &text, double cellLeft,
                        double cellWidth) override;
    void drawLine(double x1, double y1, double x2, double y2, quint32 bgr) override;
    bool isVisible() const override;
    void takeFocus() override;

    // Box units -> widget pixels.
    QPointF toPixels(double x, double y) const;
    // The drawing as shown, at the widget's device pixel ratio.
    QImage image() const;
    // The drawing at the given device pixel ratio (white background).
    QImage renderImage(qreal devicePixelRatio) const;
    // Paints the strokes with the painter's transformation, (0, 0) being the
    // box's top-left corner in widget pixels; the background is left as is.
    // With `only` valid, the strokes that cannot touch it are left out.
    void paintStrokes(QPainter &p, const QRectF &only = QRectF()) const;
    int strokeCount() const { return int(m_strokes.size()); }

    static QColor colourFromBgr(quint32 bgr);

signals:
    void clicked(int box);
    // The editor starts drawing the box anew: its answer may have changed.
    void drawingStarted(int box);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    void tellReadingChange();
    QString m_toldReading; // the reading screen readers were last told
    // One text or line, in box units.
    struct Stroke
    {
        bool isText = false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        QString text;
        QFont font;
        qreal ascent = 0;
        qreal lineWidth = 1; // widget pixels, before rounding to the device
        QColor colour;
        double cellLeft = 0, cellWidth = 0; // text kept inside its cell; 0 wide: none
    };
    friend bool operator==(const Stroke &a, const Stroke &b);
    void addStroke(Stroke stroke);
    void drawInCell(QPainter &p, const Stroke &s, QPointF at) const;
    // Widget pixels a stroke can colour (a generous bound: no glyph measured).
    QRectF strokeBounds(const Stroke &s) const;
    // The strokes changed: once the editor is done (the next turn of the
    // event loop), only the part of the box that differs is painted again.
    void strokesChanged();
    void requestChangedPaint();
    std::vector<Stroke> m_shown; // the strokes the last requested paint shows
    bool m_paintRequestPending = false;
    AnswerEditor *m_editor = nullptr;
    int m_page = 0;
    int m_box = 0;
    int m_widthTwips = 1455;
    int m_heightTwips = 855;
    std::vector<Stroke> m_strokes;
    QFont m_font;
    qreal m_ascent = 0;
    qreal m_lineWidth = 1;
    QHash<QString, QPair<QFont, qreal>> m_fonts; // by name, weight and size
    QColor m_colour = Qt::black;
};

// Key code mapping used by the widget (exposed for tests).
int answerKeyPressCode(const QString &text); // character code, negative for double-byte
EditorKey answerKeyUpCode(int qtKey);        // the editor's key, or None
EditorCommand answerFunctionKey(int qtKey);  // a function key's command (Root for F7), or None
