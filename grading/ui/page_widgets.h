#pragma once
// Small widgets of the problem page: a figure or formula picture, and the
// transparent hot spots over the problems.
#include "grading/ui/page_layout.h"

#include <QWidget>
#include <array>

class PagePictureWidget : public QWidget
{
    Q_OBJECT
public:
    PagePictureWidget(PagePicture picture, QWidget *parent = nullptr);
    PagePicture picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PagePicture m_picture;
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

class QLabel;

// The fixed part of the problem page: texts, figures, formula pictures, the
// title label and the hot spots, created as children of `page` (whose font is
// the page's font).
struct PageContent
{
    QLabel *labTitle = nullptr;
    std::array<HotSpot *, kPageHotSpotCount> hotSpots{};
};
PageContent buildPageContent(QWidget *page);
