/*
 * Builds the problem page's fixed widgets from a PageDescription: labels for texts,
 * PagePictureWidgets whose draw callbacks call drawFigure or drawFormula, a boxed title label, and
 * the HotSpots that turn hover, clicks and keys into signals carrying their index. AnswerMark is
 * the red circle beside a box; it sizes itself lazily the first time it is shown or its place is
 * asked for. PagePreview builds the same content and then recovers each part's rectangle and
 * source position by walking its children in creation order. A screen-reader factory, installed
 * once, gives pictures and hot spots their accessible roles.
 */
#include "grading/ui/page_widgets.h"

#include "platform/app_setup_ui.h"
#include "grading/ui/page_shapes.h"
#include "platform/colour_ui.h"
#include "platform/twips.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>

#include <utility>

namespace {

// A screen reader meets a figure as a picture and a hot spot as a link
// (it opens its explanation), each named by the page file's words.
QAccessibleInterface *pageWidgetAccessible(const QString &className, QObject *object)
{
    // Returning null for every other class name lets Qt fall back to its own interfaces for those
    // widgets.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (className == QLatin1String("PagePictureWidget"))
        return new QAccessibleWidget(w, QAccessible::Graphic);
    if (className == QLatin1String("HotSpot"))
        return new QAccessibleWidget(w, QAccessible::Link);
    return nullptr;
}

void installPageAccessibility()
{
    // A function-local static runs its initialiser once, so the factory is installed on the first
    // page widget and never again.
    static const bool installed = [] {
        QAccessible::installFactory(pageWidgetAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

PagePictureWidget::PagePictureWidget(Draw draw, QWidget *parent)
    : QWidget(parent), m_draw(std::move(draw))
{
    installPageAccessibility();
    // Mouse events pass through the picture to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PagePictureWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The callback paints into the whole widget with the widget's font, which it takes from the
    // page it sits on unless one is set.
    if (m_draw)
        m_draw(p, QRectF(rect()), font());
}

HotSpot::HotSpot(int index, QWidget *parent) : QWidget(parent), m_index(index)
{
    installPageAccessibility();
    // Tracking makes mouseMoveEvent arrive without a pressed button, so hovering alone emits
    // hovered.
    setMouseTracking(true);
    // No background is painted, so the page shows through wherever no border or focus frame is
    // drawn.
    setAttribute(Qt::WA_NoSystemBackground);
    // Tab only: a click leaves the focus with the answer
    setFocusPolicy(Qt::TabFocus);
}

void HotSpot::setBorder(bool on)
{
    // ProblemPage::hotSpotHovered calls this on every hot spot for each move, so an unchanged
    // state skips the repaint.
    if (m_border == on)
        return;
    m_border = on;
    update();
}

void HotSpot::paintEvent(QPaintEvent *)
{
    const bool focused = hasFocus();
    // With neither border nor focus nothing is painted, and the hot spot stays fully transparent.
    if (!m_border && !focused)
        return;
    QPainter p(this);
    if (m_border) {
        p.setPen(QPen(Qt::black, 1));
        // Shrinking the rectangle by one pixel keeps the 1 px right and bottom lines inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (focused) {
        p.setPen(QPen(QColor(0, 0, 255), 2, Qt::DotLine));
        // The focus frame sits 2 px inside the edge, within the hover border when both show.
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
        // These keys act as a completed click: ProblemPage opens the hot spot's explanation.
        emit released(m_index);
        return;
    case Qt::Key_Escape:
        event->accept();
        emit backToAnswerRequested();
        return;
    default:
        // Other keys, Tab among them, go to QWidget's handler, which lets them travel on to the
        // parent.
        QWidget::keyPressEvent(event);
    }
}

void HotSpot::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaints so the dotted focus frame appears.
    update();
}

void HotSpot::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Repaints so the dotted focus frame goes.
    update();
}

void HotSpot::mouseMoveEvent(QMouseEvent *event)
{
    // Every move repeats hovered, so the border comes back after ProblemPage's own mouse move has
    // cleared all borders.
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
    // The hot spot's rectangle in global screen coordinates at the time of the press.
    m_pressedPlace = QRect(mapToGlobal(QPoint(0, 0)), size());
}

void HotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Taking the place also clears it, so the next release without its own press falls back to the
    // local test.
    const QRect place = std::exchange(m_pressedPlace, QRect());
    // After a press, the release counts when the pointer is inside the rectangle remembered on
    // screen, even if the page has moved since. Without a recorded press, the widget's current
    // local rectangle decides.
    const bool over = place.isEmpty() ? rect().contains(event->position().toPoint())
                                      : place.contains(event->globalPosition().toPoint());
    if (over)
        emit released(m_index);
}

namespace {
// The smallest point size a wrapping text is shrunk to.
constexpr double kSmallestTextPoints = 9;
// The title label "ドリルブック   n" in the page's upper right corner.
constexpr TwipRect kTitlePlace = {5400, 240, 2640, 255};
constexpr double kTitlePoints = 9.75;
} // namespace

// Each field is converted on its own, so the right edge may differ by a pixel from converting left
// + width.
QRect pixelRect(const TwipRect &r)
{
    return {twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width),
            twipsToPixels(r.height)};
}

PageContent buildPageContent(QWidget *page, const PageDescription &description)
{
    PageContent out;
    for (const PageText &t : description.texts) {
        auto *label = new QLabel(t.text, page);
        // Object names carry the text's position in twips, such as "text_120_480".
        label->setObjectName(QStringLiteral("text_%1_%2").arg(t.left).arg(t.top));
        // A point size of zero or less keeps the page's font.
        if (t.pointSize > 0) {
            QFont lf = page->font();
            lf.setPointSizeF(t.pointSize);
            label->setFont(lf);
        }
        QPalette lp = label->palette();
        // The text's colour is stored in BGR order and converted here.
        lp.setColor(QPalette::WindowText, colourFromBgr(t.colour));
        label->setPalette(lp);
        // Labels pass mouse events on to the page under them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (t.width > 0) {
            // a wrapping text keeps to its room above the next text: when its
            // lines do not fit there, its type is made a little smaller
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            const int w = twipsToPixels(t.width);
            // Without a given height, the room is the height the label needs at its current size,
            // so the loop below never shrinks it.
            const int room = t.height > 0 ? twipsToPixels(t.height) : label->heightForWidth(w);
            QFont lf = label->font();
            // Steps of 0.25 pt: a 12 pt text needing more room tries 11.75, then 11.5, and so on.
            // It stops once the text fits or reaches 9 pt; a text already at 9 pt or less is left
            // as it is.
            while (label->heightForWidth(w) > room && lf.pointSizeF() > kSmallestTextPoints) {
                lf.setPointSizeF(lf.pointSizeF() - 0.25);
                label->setFont(lf);
            }
            label->setGeometry(twipsToPixels(t.left), twipsToPixels(t.top), w, room);
        } else {
            label->adjustSize();
            label->move(twipsToPixels(t.left), twipsToPixels(t.top));
        }
    }
    // One counter runs over figures and then formulas: two figures and one formula give picture_0
    // and picture_1 for the figures and picture_2 for the formula.
    int n = 0;
    for (const PageFigure &f : description.figures) {
        // The lambda captures the figure by value, so the widget keeps its own copy after the
        // description goes.
        auto *pic = new PagePictureWidget([f](QPainter &p, const QRectF &area,
                                              const QFont &font) { drawFigure(p, f, area, font); },
                                          page);
        pic->setObjectName(QStringLiteral("picture_%1").arg(n++));
        pic->setGeometry(pixelRect(f.place));
        pic->setAccessibleName(f.description);
    }
    for (const PageFormula &f : description.formulas) {
        auto *pic = new PagePictureWidget([f](QPainter &p, const QRectF &area,
                                              const QFont &font) { drawFormula(p, f, area, font); },
                                          page);
        pic->setObjectName(QStringLiteral("picture_%1").arg(n++));
        pic->setGeometry(pixelRect(f.place));
        pic->setAccessibleName(f.description);
    }

    // The title is created after the pictures and before the hot spots. PagePreview's walk over
    // the children relies on this creation order.
    out.labTitle = new QLabel(page);
    out.labTitle->setObjectName("labTitle");
    out.labTitle->setFrameShape(QFrame::Box);
    out.labTitle->setLineWidth(1);
    out.labTitle->setAlignment(Qt::AlignCenter);
    QFont tf = page->font();
    tf.setPointSizeF(kTitlePoints);
    out.labTitle->setFont(tf);
    out.labTitle->setGeometry(pixelRect(kTitlePlace));

    // Hot spots are created last, so they stack above the texts and pictures.
    for (size_t i = 0; i < description.hotSpots.size(); ++i) {
        const PageHotSpot &h = description.hotSpots[i];
        auto *hs = new HotSpot(int(i), page);
        hs->setObjectName(QStringLiteral("Label26_%1").arg(i));
        hs->setGeometry(pixelRect(h.place));
        // a screen reader names the hot spot by the title of the explanation
        // it opens
        if (!h.description.isEmpty()) {
            hs->setAccessibleName(h.description);
            hs->setAccessibleDescription(QStringLiteral("説明を開きます"));
        }
        out.hotSpots.push_back(hs);
    }
    return out;
}

QFont pageFont(const PageDescription &description)
{
    QFont f(installedFamily(description.font));
    f.setPointSizeF(description.fontSize);
    // The page's font is always bold, whatever the file says.
    f.setBold(true);
    return f;
}

QFont markFont(const QFont &pageFont)
{
    QFont f = pageFont;
    // The mark's size is a fixed 26.25 pt, whatever the page's size; only the family follows the
    // page.
    f.setPointSizeF(26.25);
    f.setBold(true);
    return f;
}

AnswerMark::AnswerMark(const QFont &pageFont, QPoint topLeft, QWidget *parent)
    : QLabel(QStringLiteral("○"), parent)
{
    setFont(markFont(pageFont));
    QPalette mp = palette();
    mp.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(mp);
    // Only the red glyph is painted, so what lies under the mark stays visible.
    setAttribute(Qt::WA_TranslucentBackground);
    move(topLeft);
}

void AnswerMark::setVisible(bool visible)
{
    // The mark is sized before it first becomes visible; hiding it never triggers sizing.
    if (visible)
        fitSize();
    QLabel::setVisible(visible);
}

QRect AnswerMark::place()
{
    // Sizes the mark without showing it, so its rectangle is real even while it is hidden.
    fitSize();
    return geometry();
}

void AnswerMark::fitSize()
{
    // m_sized makes adjustSize run only once; later calls keep the first size.
    if (m_sized)
        return;
    m_sized = true;
    adjustSize();
}

PagePreview::PagePreview(const PageDescription &description, QWidget *parent) : QWidget(parent)
{
    // The preview carries the page's font, which buildPageContent's labels and pictures inherit.
    setFont(pageFont(description));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    resize(twipsToPixels(description.width), twipsToPixels(description.height));
    const PageContent content = buildPageContent(this, description);
    // The same title text as pageTitleText, with the page number taken from the file.
    content.labTitle->setText(QStringLiteral("ドリルブック   %1").arg(description.number));
    // the parts in the order buildPageContent made them
    const QList<QWidget *> made = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    int text = 0;
    int picture = 0;
    // Hot spots carry their own index. Pictures count figures first and formulas after, and any
    // other label counts as the next text.
    for (QWidget *w : made) {
        if (w == content.labTitle)
            continue;
        if (auto *hs = qobject_cast<HotSpot *>(w)) {
            const PageHotSpot &h = description.hotSpots[size_t(hs->index())];
            m_parts.push_back(
                    {QStringLiteral("hotspot"), hs->index(), w->geometry(), h.line, h.column});
        } else if (qobject_cast<PagePictureWidget *>(w)) {
            // With two figures, the third picture (picture = 2) is recorded as formula 0.
            const size_t figures = description.figures.size();
            if (size_t(picture) < figures)
                m_parts.push_back({QStringLiteral("figure"), picture, w->geometry(),
                                   description.figures[size_t(picture)].line,
                                   description.figures[size_t(picture)].column});
            else
                m_parts.push_back({QStringLiteral("formula"), int(picture - figures), w->geometry(),
                                   description.formulas[size_t(picture) - figures].line,
                                   description.formulas[size_t(picture) - figures].column});
            ++picture;
        } else if (size_t(text) < description.texts.size()) {
            const PageText &t = description.texts[size_t(text)];
            m_parts.push_back({QStringLiteral("text"), text, w->geometry(), t.line, t.column});
            ++text;
        }
    }
    // Boxes are not widgets here: each is recorded from its place in the file. Its mark is created
    // after the walk, so the walk never meets it.
    for (size_t b = 0; b < description.boxes.size(); ++b) {
        const PageBox &box = description.boxes[b];
        m_parts.push_back(
                {QStringLiteral("box"), int(b), pixelRect(box.place), box.line, box.column});
        auto *mark = new AnswerMark(
                font(), QPoint(twipsToPixels(box.markLeft), twipsToPixels(box.markTop)), this);
        // place() sizes the mark, so the recorded rectangle has the mark's real size.
        m_parts.push_back({QStringLiteral("mark"), int(b), mark->place(), box.line, box.column});
    }
}

void PagePreview::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    // Box frames are drawn one pixel outside each box's top and left, as ProblemPage::paintEvent
    // draws them.
    for (const Part &part : m_parts)
        if (part.what == QLatin1String("box"))
            p.drawRect(part.rect.adjusted(-1, -1, 0, 0));
}
