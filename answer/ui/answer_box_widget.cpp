#include "answer/ui/answer_box_widget.h"

#include "platform/app_setup_ui.h"
#include "platform/accessible_text_ui.h"
#include "platform/colour_ui.h"
#include "platform/twips.h"
#include "answer/reading.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Font sizes are points on the screen (96 logical dots per inch).
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Lines (fraction bars, root signs, the caret) are as thick as the strokes of
// the text: one pixel at the usual answer font size, more when the font or
// the screen's scale is larger.
constexpr double kFontPixelsPerLineWidth = 16.0;
// More strokes than any box can show (50 cells of at most seven strokes and
// the caret's erasers); further ones are dropped.
constexpr std::size_t kMaxStrokes = 4096;
// The most a character's ink can reach from its place, in em: more than any
// glyph of the box's fonts (full-width characters are one em).
constexpr qreal kBoundEmsPerCharacter = 1.5;

bool isRasterDevice(const QPaintDevice *device)
{
    const int type = device ? device->devType() : 0;
    return type == QInternal::Widget || type == QInternal::Image || type == QInternal::Pixmap;
}
// What screen readers get of a box: an editable text named "解答欄 ３"
// (set by attach()), whose text is the answer read aloud.
class AnswerBoxAccessible : public QAccessibleWidget, public AccessibleTextQueries
{
public:
    explicit AnswerBoxAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::EditableText) { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return reading();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.focusable = true;
        return s;
    }

    // QAccessibleTextInterface: the reading, without selections.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return int(reading().size()); }
    void setCursorPosition(int) override { }
    using AccessibleTextQueries::text;
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }

protected:
    QString accessibleText() const override { return reading(); }

private:
    QString reading() const
    {
        const auto *box = static_cast<const AnswerBoxWidget *>(widget());
        return box->answerText();
    }
};

QAccessibleInterface *answerBoxAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<AnswerBoxWidget *>(object))
        return new AnswerBoxAccessible(box);
    return nullptr;
}

QString fullWidthNumber(int n)
{
    QString out;
    for (QChar c : QString::number(n))
        out += QChar(c.unicode() - u'0' + u'０');
    return out;
}
} // namespace

AnswerBoxWidget::AnswerBoxWidget(QWidget *parent) : QWidget(parent)
{
    static const bool accessibleFactory = [] {
        QAccessible::installFactory(answerBoxAccessible);
        return true;
    }();
    Q_UNUSED(accessibleFactory);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBoxSizeTwips(m_widthTwips, m_heightTwips);
    m_font = QFont(installedFamily(QStringLiteral("ＭＳ 明朝")));
    m_font.setBold(true);
}

void AnswerBoxWidget::setBoxSizeTwips(int widthTwips, int heightTwips)
{
    m_widthTwips = qMax(15, widthTwips);
    m_heightTwips = qMax(15, heightTwips);
    setFixedSize(qMax(1, twipsToPixels(m_widthTwips)), qMax(1, twipsToPixels(m_heightTwips)));
    update();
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
    setAccessibleName(QStringLiteral("解答欄 ") + fullWidthNumber(box + 1));
    setAccessibleDescription(QStringLiteral("答えを書き込む欄です。F7で√記入を開始、F8で√記入を終了"
                                            "、エンターキーで書き込みます。"));
}

QString AnswerBoxWidget::answerText() const
{
    return m_editor ? answerReading(m_editor->answerCells(m_page, m_box)) : QString();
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

void AnswerBoxWidget::addStroke(Stroke stroke)
{
    if (!stroke.isText && stroke.colour == Qt::white) {
        // An eraser: takes back the line it covers exactly (the caret).
        bool erased = false;
        for (auto it = m_strokes.begin(); it != m_strokes.end();) {
            const bool same = !it->isText && it->x1 == stroke.x1 && it->y1 == stroke.y1 &&
                              it->x2 == stroke.x2 && it->y2 == stroke.y2;
            if (same && it->colour != Qt::white) {
                it = m_strokes.erase(it);
                erased = true;
            } else if (same) {
                return; // the same eraser is there already
            } else {
                ++it;
            }
        }
        if (erased)
            return;
    }
    if (m_strokes.size() < kMaxStrokes)
        m_strokes.push_back(std::move(stroke));
}

bool operator==(const AnswerBoxWidget::Stroke &a, const AnswerBoxWidget::Stroke &b)
{
    return a.isText == b.isText && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.text == b.text && a.ascent == b.ascent && a.lineWidth == b.lineWidth &&
           a.colour == b.colour && a.cellLeft == b.cellLeft && a.cellWidth == b.cellWidth &&
           a.font == b.font;
}

QRectF AnswerBoxWidget::strokeBounds(const Stroke &s) const
{
    if (!s.isText) {
        const qreal pad = s.lineWidth + 2;
        return QRectF(toPixels(s.x1, s.y1), toPixels(s.x2, s.y2))
                .normalized()
                .adjusted(-pad, -pad, pad, pad);
    }
    // at most one and a half em per character from its place (or its cell),
    // with room for overhanging ink and the descent
    const qreal em = qMax(1, s.font.pixelSize() > 0 ? s.font.pixelSize() : s.font.pointSize());
    const qreal pad = 2 + em / 2;
    const QPointF at = toPixels(s.x1, s.y1);
    qreal left = at.x();
    qreal right = at.x() + em * kBoundEmsPerCharacter * qMax<qsizetype>(1, s.text.size());
    if (s.cellWidth > 0) {
        left = qMin(left, toPixels(s.cellLeft, s.y1).x());
        right = qMax(right, toPixels(s.cellLeft + s.cellWidth, s.y1).x());
    }
    return QRectF(left - pad, at.y() - pad, right - left + 2 * pad,
                  s.ascent + em * kBoundEmsPerCharacter + 2 * pad);
}

void AnswerBoxWidget::strokesChanged()
{
    if (m_paintRequestPending)
        return;
    m_paintRequestPending = true;
    QMetaObject::invokeMethod(this, &AnswerBoxWidget::requestChangedPaint, Qt::QueuedConnection);
}

void AnswerBoxWidget::requestChangedPaint()
{
    m_paintRequestPending = false;
    // The editor draws a box from its first cell on: strokes before the
    // first difference are where they were.
    std::size_t same = 0;
    while (same < m_shown.size() && same < m_strokes.size() && m_shown[same] == m_strokes[same])
        ++same;
    QRectF changed;
    for (std::size_t i = same; i < m_shown.size(); ++i)
        changed |= strokeBounds(m_shown[i]);
    for (std::size_t i = same; i < m_strokes.size(); ++i)
        changed |= strokeBounds(m_strokes[i]);
    m_shown = m_strokes;
    // painted now: this runs in the event loop's turn after the keystroke,
    // and a paint merely asked for would wait for the turn after
    if (!changed.isEmpty())
        repaint(changed.toAlignedRect());
}

void AnswerBoxWidget::paintStrokes(QPainter &p, const QRectF &only) const
{
    const QPaintDevice *device = p.device();
    const bool raster = isRasterDevice(device);
    const qreal dpr = raster ? device->devicePixelRatioF() : 1.0;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    // Sloping root strokes are smoothed where pixels are small enough not to
    // blur the straight ones; one-pixel lines on a plain screen stay sharp.
    p.setRenderHint(QPainter::Antialiasing, !raster || dpr > 1.25);
    for (const Stroke &s : m_strokes) {
        if (only.isValid() && !only.intersects(strokeBounds(s)))
            continue;
        if (s.isText) {
            p.setFont(s.font);
            p.setPen(s.colour);
            // placed by the top-left corner of the character cell: Qt draws at the baseline
            const QPointF at = toPixels(s.x1, s.y1);
            if (s.cellWidth > 0) {
                drawInCell(p, s, at);
                continue;
            }
            p.drawText(QPointF(at.x(), at.y() + s.ascent), s.text);
            continue;
        }
        // On a screen the width is whole device pixels, at least one.
        const qreal width =
                raster ? qMax<qreal>(1.0, std::round(s.lineWidth * dpr)) / dpr : s.lineWidth;
        p.setPen(QPen(s.colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(toPixels(s.x1, s.y1), toPixels(s.x2, s.y2));
    }
    p.restore();
}

void AnswerBoxWidget::drawInCell(QPainter &p, const Stroke &s, QPointF at) const
{
    const qreal left = toPixels(s.cellLeft, s.y1).x();
    const qreal room = toPixels(s.cellLeft + s.cellWidth, s.y1).x() - left;
    // measured in widget pixels, as the places are (a printer scales both alike)
    const qreal advance = QFontMetricsF(s.font).horizontalAdvance(s.text);
    const qreal baseline = at.y() + s.ascent;
    if (advance <= room || advance <= 0) {
        p.drawText(QPointF(std::clamp(at.x(), left, left + room - advance), baseline), s.text);
        return;
    }
    p.save();
    p.translate(left, baseline);
    p.scale(room / advance, 1.0);
    p.drawText(QPointF(0, 0), s.text);
    p.restore();
}

QImage AnswerBoxWidget::renderImage(qreal devicePixelRatio) const
{
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage img((QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    QPainter p(&img);
    paintStrokes(p);
    return img;
}

QImage AnswerBoxWidget::image() const
{
    return renderImage(devicePixelRatioF());
}

void AnswerBoxWidget::clear()
{
    m_strokes.clear();
    strokesChanged();
    tellReadingChange();
    emit drawingStarted(m_box);
}

// Screen readers hear the answer as it is written: the part of the reading
// that went and the part that came (between the common start and end of the
// old and the new reading), then the caret at the reading's end.
void AnswerBoxWidget::tellReadingChange()
{
    if (!QAccessible::isActive())
        return;
    const QString now = answerText();
    if (now == m_toldReading)
        return;
    const QString before = std::exchange(m_toldReading, now);
    const qsizetype shorter = qMin(before.size(), now.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == now.at(start))
        ++start;
    qsizetype tail = 0;
    while (tail < shorter - start &&
           before.at(before.size() - 1 - tail) == now.at(now.size() - 1 - tail))
        ++tail;
    const QString removed = before.mid(start, before.size() - tail - start);
    const QString inserted = now.mid(start, now.size() - tail - start);
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, int(start), removed);
        QAccessible::updateAccessibility(&event);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(this, int(start), inserted);
        QAccessible::updateAccessibility(&event);
    }
    QAccessibleTextCursorEvent caret(this, int(now.size()));
    QAccessible::updateAccessibility(&caret);
}

void AnswerBoxWidget::setFont(const QString &name, bool bold, int points)
{
    const QString key = name + QLatin1Char(bold ? 'b' : 'r') + QString::number(points);
    auto it = m_fonts.constFind(key);
    if (it == m_fonts.constEnd()) {
        QFont f(installedFamily(name));
        f.setBold(bold);
        f.setPixelSize(qMax(1, int(std::lround(points * kPixelsPerPoint))));
        it = m_fonts.insert(key, {f, QFontMetricsF(f).ascent()});
    }
    m_font = it->first;
    m_ascent = it->second;
    m_lineWidth = qMax(1.0, m_font.pixelSize() / kFontPixelsPerLineWidth);
}

void AnswerBoxWidget::setDrawColour(quint32 bgr)
{
    m_colour = colourFromBgr(bgr);
}

void AnswerBoxWidget::drawText(double x, double y, const QString &text)
{
    drawTextInCell(x, y, text, x, 0); // no cell: drawn where it is placed
}

void AnswerBoxWidget::drawTextInCell(double x, double y, const QString &text, double cellLeft,
                                     double cellWidth)
{
    tellReadingChange();
    Stroke s;
    s.isText = true;
    s.x1 = x;
    s.y1 = y;
    s.text = text;
    s.font = m_font;
    s.ascent = m_ascent;
    s.colour = m_colour;
    s.cellLeft = cellLeft;
    s.cellWidth = qMax(0.0, cellWidth);
    addStroke(std::move(s));
    strokesChanged();
}

void AnswerBoxWidget::drawLine(double x1, double y1, double x2, double y2, quint32 bgr)
{
    Stroke s;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.lineWidth = m_lineWidth;
    s.colour = colourFromBgr(bgr);
    addStroke(std::move(s));
    strokesChanged();
}

bool AnswerBoxWidget::isVisible() const
{
    return QWidget::isVisible();
}

void AnswerBoxWidget::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void AnswerBoxWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    paintStrokes(p, QRectF(event->rect()));
}

void AnswerBoxWidget::resizeEvent(QResizeEvent *)
{
    update();
}

void AnswerBoxWidget::keyPressEvent(QKeyEvent *event)
{
    if (!m_editor)
        return;
    m_editor->keyModifiers(event->modifiers() & Qt::ControlModifier,
                           event->modifiers() & Qt::ShiftModifier);
    if (const EditorCommand command = answerFunctionKey(event->key());
        command != EditorCommand::None && m_editor->variant.rootEntry) {
        m_editor->setCurrentPage(m_page);
        m_editor->run(command);
        event->accept();
        return;
    }
    int code = answerKeyPressCode(event->text());
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (event->key() == Qt::Key_Delete)
        code = 0; // the Delete key types no character
    if (code != 0) {
        m_editor->setCurrentPage(m_page);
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
    if (const EditorKey key = answerKeyUpCode(event->key()); key != EditorKey::None) {
        m_editor->setCurrentPage(m_page);
        m_editor->keyUp(key);
    }
    event->accept();
}

void AnswerBoxWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_editor && event->button() == Qt::LeftButton) {
        m_editor->setCurrentPage(m_page);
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

EditorKey answerKeyUpCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left:
        return EditorKey::Left;
    case Qt::Key_Up:
        return EditorKey::Up;
    case Qt::Key_Right:
        return EditorKey::Right;
    case Qt::Key_Down:
        return EditorKey::Down;
    case Qt::Key_Insert:
        return EditorKey::Insert;
    case Qt::Key_Backspace:
        return EditorKey::Backspace;
    case Qt::Key_F6:
        return EditorKey::F6;
    default:
        return EditorKey::None;
    }
}

EditorCommand answerFunctionKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F7:
        return EditorCommand::Root;
    case Qt::Key_F8:
        return EditorCommand::RootOff;
    default:
        return EditorCommand::None;
    }
}
