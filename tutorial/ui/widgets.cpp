#include "tutorial/ui/widgets.h"

#include "platform/app_setup_ui.h"
#include "platform/colour_ui.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// the dotted frame of a label that has the keyboard's focus
const QColor kFocusFrameColour(0, 0, 255);
} // namespace

QColor bgrColour(quint32 bgr)
{
    return colourFromBgr(bgr);
}

QString labelStyle(quint32 textBgr, bool border)
{
    return QStringLiteral("QLabel { color: %1; background: transparent;%2 }")
            .arg(bgrColour(textBgr).name(),
                 border ? QStringLiteral(" border: 1px solid black; padding: 1px 3px;")
                        : QString());
}

QFont pageFont(double points, bool bold)
{
    QFont f(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

ClickLabel::ClickLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
}

void ClickLabel::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        e->accept();
        emit clicked();
        return;
    default:
        QLabel::keyPressEvent(e);
    }
}

void ClickLabel::focusInEvent(QFocusEvent *e)
{
    QLabel::focusInEvent(e);
    update();
}

void ClickLabel::focusOutEvent(QFocusEvent *e)
{
    QLabel::focusOutEvent(e);
    update();
}

void ClickLabel::setBordered(bool on)
{
    if (m_bordered == on)
        return;
    m_bordered = on;
    update();
}

void ClickLabel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent *e)
{
    // Accepted here: passed on, the move would reach the page underneath,
    // which takes every border away again.
    emit hovered();
    e->accept();
}

void ClickLabel::leaveEvent(QEvent *e)
{
    setBordered(false);
    QLabel::leaveEvent(e);
}

void ClickLabel::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (m_bordered) {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        QPainter p(this);
        p.setPen(QPen(kFocusFrameColour, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

QLabel *pageText(QWidget *page, const QString &text, int leftTw, int topTw, quint32 bgr,
                 double points, bool bold)
{
    auto *l = new QLabel(text, page);
    l->setFont(pageFont(points, bold));
    // The colour by the palette rather than a style sheet: a page holds a
    // few dozen of these, each polished by the style sheet engine otherwise.
    // A label paints no background of its own. On a page in a scroll area
    // its text is drawn in the Text role, elsewhere in WindowText.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, bgrColour(bgr));
    pal.setColor(QPalette::Text, bgrColour(bgr));
    l->setPalette(pal);
    l->move(twipsToPixels(leftTw), twipsToPixels(topTw));
    l->adjustSize();
    return l;
}

ClickLabel *callout(QWidget *page, const QString &text, int leftTw, int topTw, int widthTw,
                    const QString &tip)
{
    auto *l = new ClickLabel(text, page);
    l->setFont(pageFont(10.5));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: black;"
                                    " border: 1px solid black; padding: 2px; }")
                             .arg(bgrColour(0xFFFF80).name()));
    l->setToolTip(tip);
    // Lines break only where the text says ("\n", between words), never
    // where the label happens to end: no word is torn, no one or two
    // characters stand alone on a line. The label is at least widthTw wide.
    l->setWordWrap(false);
    l->adjustSize();
    l->setFixedWidth(qMax(twipsToPixels(widthTw), l->sizeHint().width()));
    l->adjustSize();
    l->move(twipsToPixels(leftTw), twipsToPixels(topTw));
    return l;
}
