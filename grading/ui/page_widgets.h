#pragma once
// Small widgets of the problem page: a figure or formula picture, and the
// transparent hot spots over the problems.
#include "grading/page_file.h"

#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;
class QFont;

// A picture drawn as vectors whenever the widget is painted (on the screen
// at its pixel ratio, into a printer as paths and texts).
class PagePictureWidget : public QWidget
{
    Q_OBJECT
public:
    using Draw = std::function<void(QPainter &p, const QRectF &area, const QFont &pageFont)>;
    PagePictureWidget(Draw draw, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Draw m_draw;
};

// A transparent area without caption; a single-line border while the mouse
// is over it; reports the release of a mouse button over the place where it
// was pressed (on the screen: the page may have moved in between). It takes
// the focus by Tab (a dotted frame shows it) and then opens on Enter or
// Space like a click; Escape asks to go back to the answer.
class HotSpot : public QWidget
{
    Q_OBJECT
public:
    HotSpot(int index, QWidget *parent = nullptr);
    int index() const { return m_index; }
    bool hasBorder() const { return m_border; }
    void setBorder(bool on);

signals:
    void hovered(int index);
    void released(int index);
    void backToAnswerRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_index;
    bool m_border = false;
    QRect m_pressedPlace; // on the screen; empty without a press
};

// The fixed part of the problem page: texts, figures, formula pictures, the
// title label and the hot spots of `description`, created as children of
// `page` (whose font is the page's font).
struct PageContent
{
    QLabel *labTitle = nullptr;
    std::vector<HotSpot *> hotSpots;
};
PageContent buildPageContent(QWidget *page, const PageDescription &description);

// Twips to the nearest logical pixel.
QRect pixelRect(const TwipRect &r);

// The page's font: its family and size from the file, bold.
QFont pageFont(const PageDescription &description);

// The size of a correct mark "○" beside a box, in the font of `page`.
QFont markFont(const QFont &pageFont);

// The red circle "○" of a correct answer, its top left corner at `topLeft`.
// Its size comes from its large type, which is loaded only when the mark is
// first shown or its place is asked for: most starts show no mark at all.
class AnswerMark : public QLabel
{
    Q_OBJECT
public:
    AnswerMark(const QFont &pageFont, QPoint topLeft, QWidget *parent = nullptr);
    void setVisible(bool visible) override;
    // The mark's rectangle on its page, at its size.
    QRect place();

private:
    void fitSize();
    bool m_sized = false;
};

// The page as an author checks it: its fixed part, the answer boxes as
// framed rectangles and every mark shown, in a widget of the page's size
// (for rendering to pictures; not shown on the screen).
class PagePreview : public QWidget
{
    Q_OBJECT
public:
    explicit PagePreview(const PageDescription &description, QWidget *parent = nullptr);
    // Every part's rectangle in pixels with the file line of what placed it.
    struct Part
    {
        QString what; // "text", "figure", "formula", "box", "mark", "hotspot"
        int index = 0;
        QRect rect;
        int line = 0, column = 0;
    };
    const std::vector<Part> &parts() const { return m_parts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Part> m_parts;
};
