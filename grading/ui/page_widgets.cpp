#include "grading/ui/page_widgets.h"

#include "grading/ui/page_figures.h"
#include "platform/colour_ui.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>

#include <utility>

PagePictureWidget::PagePictureWidget(PagePicture picture, QWidget *parent)
    : QWidget(parent), m_picture(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PagePictureWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawPagePicture(p, m_picture, QRectF(rect()), font());
}

HotSpot::HotSpot(int index, QWidget *parent) : QWidget(parent), m_index(index)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    // Tab only: a click leaves the focus with the answer
    setFocusPolicy(Qt::TabFocus);
}

void HotSpot::setBorder(bool on)
{
    if (m_border == on)
        return;
    m_border = on;
    update();
}

void HotSpot::paintEvent(QPaintEvent *)
{
    const bool focused = hasFocus();
    if (!m_border && !focused)
        return;
    QPainter p(this);
    if (m_border) {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (focused) {
        p.setPen(QPen(QColor(0, 0, 255), 2, Qt::DotLine));
        p.drawRect(rect().adjusted(2, 2, -2, -2));
    }
}

void HotSpot::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit released(m_index);
        return;
    case Qt::Key_Escape:
        event->accept();
        emit backToAnswerRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void HotSpot::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void HotSpot::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void HotSpot::mouseMoveEvent(QMouseEvent *event)
{
    emit hovered(m_index);
    event->accept();
}

void HotSpot::enterEvent(QEnterEvent *)
{
    emit hovered(m_index);
}

// The pointer leaving the hot spot (onto a box, out of the window, into the
// explanation it opened) takes the border with it.
void HotSpot::leaveEvent(QEvent *)
{
    setBorder(false);
}

void HotSpot::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressedPlace = QRect(mapToGlobal(QPoint(0, 0)), size());
}

void HotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QRect place = std::exchange(m_pressedPlace, QRect());
    const bool over = place.isEmpty() ? rect().contains(event->position().toPoint())
                                      : place.contains(event->globalPosition().toPoint());
    if (over)
        emit released(m_index);
}

namespace {
constexpr double kSmallestTextPoints = 9;
QRect pxRect(const TwipRect &r)
{
    return {twipsToPx(r.left), twipsToPx(r.top), twipsToPx(r.width), twipsToPx(r.height)};
}
} // namespace

PageContent buildPageContent(QWidget *page)
{
    PageContent out;
    for (const PageText &t : kPageTexts) {
        auto *label = new QLabel(QString::fromUtf8(t.text), page);
        label->setObjectName(QStringLiteral("text_%1_%2").arg(t.left).arg(t.top));
        if (t.pointSize > 0) {
            QFont lf = page->font();
            lf.setPointSizeF(t.pointSize);
            label->setFont(lf);
        }
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, colourFromBgr(t.colour));
        label->setPalette(lp);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (t.width > 0) {
            // a wrapping text keeps to its room above the next text: when its
            // lines do not fit there, its type is made a little smaller
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            const int w = twipsToPx(t.width);
            const int room = t.height > 0 ? twipsToPx(t.height) : label->heightForWidth(w);
            QFont lf = label->font();
            while (label->heightForWidth(w) > room && lf.pointSizeF() > kSmallestTextPoints) {
                lf.setPointSizeF(lf.pointSizeF() - 0.25);
                label->setFont(lf);
            }
            label->setGeometry(twipsToPx(t.left), twipsToPx(t.top), w, room);
        } else {
            label->adjustSize();
            label->move(twipsToPx(t.left), twipsToPx(t.top));
        }
    }
    for (const PicturePlace &pp : kPicturePlaces) {
        auto *pic = new PagePictureWidget(pp.picture, page);
        pic->setObjectName(QStringLiteral("picture_%1").arg(int(pp.picture)));
        pic->setGeometry(pxRect(pp.place));
    }

    out.labTitle = new QLabel(page);
    out.labTitle->setObjectName("labTitle");
    out.labTitle->setFrameShape(QFrame::Box);
    out.labTitle->setLineWidth(1);
    out.labTitle->setAlignment(Qt::AlignCenter);
    QFont tf = page->font();
    tf.setPointSizeF(9.75);
    out.labTitle->setFont(tf);
    out.labTitle->setGeometry(pxRect(kTitlePlace));

    for (int i = 0; i < kPageHotSpotCount; ++i) {
        auto *hs = new HotSpot(i, page);
        hs->setObjectName(QStringLiteral("Label26_%1").arg(i));
        hs->setGeometry(pxRect(kHotSpotPlaces[i]));
        out.hotSpots[i] = hs;
    }
    return out;
}
