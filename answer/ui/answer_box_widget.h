#pragma once
// An answer box on screen: a white surface that keeps what the editor drew on
// it (a backing image, repainted on expose), in the box units of its size.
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

class AnswerBoxWidget : public QWidget, public AnswerSurface {
    Q_OBJECT
public:
    explicit AnswerBoxWidget(QWidget *parent = nullptr);

    void setBoxSizeTwips(int widthTwips, int heightTwips);
    void attach(AnswerEditor *editor, int page, int box);
    int boxIndex() const { return m_box; }

    // AnswerSurface
    void clear() override;
    void setFont(const QString &name, bool bold, int points) override;
    void setDrawColour(quint32 bgr) override;
    void drawText(double x, double y, const QString &text) override;
    void drawLine(double x1, double y1, double x2, double y2, quint32 bgr) override;
    bool isVisible() const override;
    void takeFocus() override;

    // Box units -> widget pixels.
    QPointF toPixels(double x, double y) const;
    const QImage &image() const;

    static QColor colourFromBgr(quint32 bgr);

signals:
    void clicked(int box);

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
    void ensureImage();
    QPainter &painter();
    void endPainting() const;
    AnswerEditor *m_editor = nullptr;
    int m_page = 0;
    int m_box = 0;
    int m_widthTwips = 1455;
    int m_heightTwips = 855;
    QImage m_image;
    QFont m_font;
    qreal m_ascent = 0;
    QHash<QString, QPair<QFont, qreal>> m_fonts; // by name, weight and size
    QColor m_colour = Qt::black;
    // Open while the editor draws; closed before the picture is shown.
    mutable std::unique_ptr<QPainter> m_painter;
};

// Key code mapping used by the widget (exposed for tests).
int answerKeyPressCode(const QString &text);   // character code, negative for double-byte
int answerKeyUpCode(int qtKey);                // Windows key code or 0
