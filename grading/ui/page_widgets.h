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
// is over it; reports the release of a mouse button.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_index;
    bool m_border = false;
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
