#include "answer/ui/answer_box_widget.h"

#include "platform/colour_ui.h"
#include "platform/twips.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
// Font sizes are points on the screen (96 logical dots per inch).
constexpr double kPixelsPerPoint = 96.0 / 72.0;
} // namespace

AnswerBoxWidget::AnswerBoxWidget(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBoxSizeTwips(m_widthTwips, m_heightTwips);
    m_font = QFont(QStringLiteral("ＭＳ 明朝"));
    m_font.setBold(true);
}

void AnswerBoxWidget::setBoxSizeTwips(int widthTwips, int heightTwips)
{
    m_widthTwips = qMax(15, widthTwips);
    m_heightTwips = qMax(15, heightTwips);
    setFixedSize(qMax(1, twipsToPixels(m_widthTwips)), qMax(1, twipsToPixels(m_heightTwips)));
    ensureImage();
}

void AnswerBoxWidget::attach(AnswerEditor *editor, int page, int box)
{
    if (m_editor)
        m_editor->setSurface(m_page, m_box, nullptr);
    m_editor = editor;
    m_page = page;
    m_box = box;
    if (m_editor)
        m_editor->setSurface(page, box, this);
}

QPointF AnswerBoxWidget::toPixels(double x, double y) const
{
    const float xScale = float(m_widthTwips) / 3012.0f;
    const float yScale = float(m_heightTwips) / 855.0f;
    const double unitWidth = qMax(1.0, std::nearbyint(320.0f * xScale));
    const double unitHeight = qMax(1.0, std::nearbyint(140.0f * yScale));
    const double top = -70.0f * yScale;
    return {x * width() / unitWidth, (y - top) * height() / unitHeight};
}

QColor AnswerBoxWidget::colourFromBgr(quint32 bgr)
{
    return ::colourFromBgr(bgr);
}

QPainter &AnswerBoxWidget::painter()
{
    ensureImage();
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::TextAntialiasing);
    }
    return *m_painter;
}

void AnswerBoxWidget::endPainting() const
{
    m_painter.reset();
}

const QImage &AnswerBoxWidget::image() const
{
    endPainting();
    return m_image;
}

void AnswerBoxWidget::ensureImage()
{
    const qreal dpr = devicePixelRatioF();
    const QSize px = (QSizeF(size()) * dpr).toSize();
    if (m_image.size() == px && !m_image.isNull())
        return;
    endPainting();
    QImage img(px.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    if (!m_image.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, m_image);
    }
    m_image = img;
}

void AnswerBoxWidget::clear()
{
    ensureImage();
    endPainting();
    m_image.fill(Qt::white);
    update();
}

void AnswerBoxWidget::setFont(const QString &name, bool bold, int points)
{
    const QString key = name + QLatin1Char(bold ? 'b' : 'r') + QString::number(points);
    auto it = m_fonts.constFind(key);
    if (it == m_fonts.constEnd()) {
        QFont f(name);
        f.setBold(bold);
        f.setPixelSize(qMax(1, int(std::lround(points * kPixelsPerPoint))));
        it = m_fonts.insert(key, {f, QFontMetricsF(f).ascent()});
    }
    m_font = it->first;
    m_ascent = it->second;
}

void AnswerBoxWidget::setDrawColour(quint32 bgr)
{
    m_colour = colourFromBgr(bgr);
}

void AnswerBoxWidget::drawText(double x, double y, const QString &text)
{
    QPainter &p = painter();
    p.setFont(m_font);
    p.setPen(m_colour);
    // placed by the top-left corner of the character cell: Qt draws at the baseline
    const QPointF at = toPixels(x, y);
    p.drawText(QPointF(at.x(), at.y() + m_ascent), text);
    update();
}

void AnswerBoxWidget::drawLine(double x1, double y1, double x2, double y2, quint32 bgr)
{
    QPainter &p = painter();
    QPen pen(colourFromBgr(bgr));
    pen.setWidth(1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawLine(toPixels(x1, y1), toPixels(x2, y2));
    update();
}

bool AnswerBoxWidget::isVisible() const
{
    return QWidget::isVisible();
}

void AnswerBoxWidget::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void AnswerBoxWidget::paintEvent(QPaintEvent *)
{
    ensureImage();
    endPainting();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_image);
}

void AnswerBoxWidget::resizeEvent(QResizeEvent *)
{
    ensureImage();
}

void AnswerBoxWidget::keyPressEvent(QKeyEvent *event)
{
    if (!m_editor)
        return;
    m_editor->keyModifiers(event->modifiers() & Qt::ControlModifier,
                           event->modifiers() & Qt::ShiftModifier);
    int code = answerKeyPressCode(event->text());
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (event->key() == Qt::Key_Delete)
        code = 0; // the Delete key types no character
    if (code != 0) {
        m_editor->state.currentPage = m_page;
        m_editor->keyPress(code);
    }
    event->accept();
}

void AnswerBoxWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_editor)
        return;
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers m = event->modifiers();
    m_editor->keyModifiers((m & Qt::ControlModifier) && event->key() != Qt::Key_Control,
                           (m & Qt::ShiftModifier) && event->key() != Qt::Key_Shift);
    if (const int vk = answerKeyUpCode(event->key())) {
        m_editor->state.currentPage = m_page;
        m_editor->keyUp(vk);
    }
    event->accept();
}

void AnswerBoxWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_editor && event->button() == Qt::LeftButton) {
        m_editor->state.currentPage = m_page;
        m_editor->selectBox(m_box);
    }
    emit clicked(m_box);
}

// The fraction keys are offered only while a box that allows fractions has
// the focus, however the focus arrived (click, page focus, closing a window).
void AnswerBoxWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_editor && m_editor->keypad)
        m_editor->keypad->setFractionKeysVisible(m_editor->box(m_page, m_box).fractionsAllowed);
}

bool AnswerBoxWidget::focusNextPrevChild(bool)
{
    return false; // Tab reaches the box as a character and is ignored there
}

bool AnswerBoxWidget::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

int answerKeyPressCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const char16_t u = text.at(0).unicode();
    if (text.size() == 1 && u < 128)
        return u;
    return -1; // outside the single-byte range: dropped by the editor
}

int answerKeyUpCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_F6: return 117;
    default: return 0;
    }
}
