/*
 * Builds the tutorial's first three pages as fixed-size white widgets laid out in twips: page 1
 * with text, three transparent hot spots and the example picture, and pages 2 and 3 with a picture
 * and clickable callouts joined to it by red connectors. TutorialPageBase sizes each page, adds
 * the title label and provides opener, which turns a click into explanationRequested with a file
 * title. CalloutPage::addCallouts builds callouts from a static table and records each one's
 * anchor and bend names; the routes functions resolve those names in the Anchors the picture
 * functions return, either while painting or by painting into a scratch image only to measure.
 */
#include "tutorial/ui/intro_pages.h"

#include "tutorial/tutorial_shell.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <iterator>

namespace {

// An image to paint a page into only to measure where things land; filled,
// so that no painting ever reads pixels nobody wrote.
QImage measuringImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A function-local static holding one hand cursor for the whole process; it stays empty until
// setTutorialHandCursor is called.
std::optional<QCursor> &handCursor()
{
    static std::optional<QCursor> c;
    return c;
}

// The point of a callout's border nearest to the target: a target beside or
// above/below the callout gets a straight horizontal or vertical line.
QPoint nearestEdgePoint(const QWidget *w, QPoint target)
{
    // Each coordinate is clamped into the callout's geometry: a callout spanning x 400..520, y
    // 100..140 with a target at (300, 120) gives (400, 120) on its left edge; a target at (300,
    // 60) gives the corner (400, 100).
    const QRect g = w->geometry();
    return QPoint(qBound(g.left(), target.x(), g.right()), qBound(g.top(), target.y(), g.bottom()));
}

const char *kClickTip = "手のマークのこの部分をクリックしてください。";
const char *kClickTipShort = "この部分をクリックしてください。";
} // namespace

// Replaces any earlier cursor; labels already given one keep theirs, so this must be called before
// the pages are built.
void setTutorialHandCursor(const QCursor &cursor)
{
    handCursor() = cursor;
}

// With no cursor set the label keeps its default cursor.
void setHandPointer(QWidget *w)
{
    if (handCursor())
        w->setCursor(*handCursor());
}

// Sizes come in twips and are converted once; the fixed size keeps the pixel rectangles the
// subclasses compute in their constructors valid. The title label sits at a fixed twip position
// and is 2 pixels taller than its converted height.
TutorialPageBase::TutorialPageBase(int number, int widthTw, int heightTw, QWidget *parent)
    : QWidget(parent), m_number(number)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(pageFont(14.25));
    setFixedSize(twipsToPixels(widthTw), twipsToPixels(heightTw));
    labTitle = new QLabel(tutorialPageTitle(number), this);
    labTitle->setFont(pageFont(9.75, false));
    labTitle->setFrameStyle(QFrame::Box | QFrame::Plain);
    labTitle->setAlignment(Qt::AlignCenter);
    labTitle->setGeometry(twipsToPixels(5940), twipsToPixels(240), twipsToPixels(2640),
                          twipsToPixels(255) + 2);
}

// The title is captured by value, so each label keeps its own file name; the label is returned for
// chaining.
ClickLabel *TutorialPageBase::opener(ClickLabel *label, const QString &title)
{
    setHandPointer(label);
    connect(label, &ClickLabel::clicked, this, [this, title] { emit explanationRequested(title); });
    return label;
}

// --- page 1 ---------------------------------------------------------------

IntroPage::IntroPage(int screenHeightTwips, const QString &dataRoot, QWidget *parent)
    : TutorialPageBase(1, 9520, 13000, parent), m_dataRoot(dataRoot)
{
    // Move events then arrive with no button held, which mouseMoveEvent uses to drop the hot
    // spots' frames once the pointer moves over the page outside them.
    setMouseTracking(true);
    auto *welcome = pageText(this, QStringLiteral("ようこそ。中学３年数学の学習ソフトへ！"), 600,
                             720, 0xFF0000, 18);
    welcome->setStyleSheet(
            QStringLiteral("QLabel { color: #0000ff; border: 2px solid red; padding: 6px; }"));
    welcome->adjustSize();
    pageText(this, QStringLiteral("この学習ソフトの使い方を説明します。"), 600, 1560, 0x0000FF);
    pageText(this, QStringLiteral("全体の構成"), 600, 2160, 0xFF0000, 15.75);
    const QStringList lines{
            QStringLiteral("①このソフトを起動すると、先ず「目次」が自動的に出ます。"),
            QStringLiteral("②各項目をクリックするとその章の説明や、問題が起動します。"),
            QStringLiteral("③各章には「説明」、「練習問題」、「問題」があります。"),
            QStringLiteral("（１）　各章の「説明」にはその章の基本的な説明があります。"),
            QStringLiteral("（２）　「練習問題」と「問題」は皆さんが答える問題です。"),
            QStringLiteral("（３）　問題の解答および説明を見ることができます。"),
            QStringLiteral("④矢印のマウスポインターが、手の形になったら、そこでクリック"),
            QStringLiteral("すると、説明文が出ます。 （下の例を参照してください。）")};
    int top = 2640;
    for (int i = 0; i < lines.size(); ++i) {
        const int left = (i >= 3 && i <= 5) ? 960 : (i == 7 ? 960 : 720);
        pageText(this, lines[i], left, top, 0, 12);
        top += 420;
    }
    auto *more = pageText(this,
                          QStringLiteral("さらに、現れた説明文の中でも、下線付きの赤い文字をクリッ"
                                         "クすると、その用語の説明が出ます。"),
                          720, top, 0, 12);
    more->setWordWrap(true);
    more->setFixedWidth(twipsToPixels(8300));
    more->adjustSize();
    // A 780-twip step instead of 420 leaves room for the wrapped paragraph.
    top += 780;
    pageText(this, QStringLiteral("例"), 600, top, 0xFF0000, 15.75);
    auto *example =
            pageText(this, QStringLiteral("ここに、説明の例を示します。"), 1080, top, 0, 12);
    example->setToolTip(QString::fromUtf8(kClickTip));
    // The example picture starts 480 twips below the 例 line and is 7800 × 2700 twips; the next
    // heading follows it after another 360 twips.
    m_exampleImage = QRect(twipsToPixels(1080), twipsToPixels(top + 480), twipsToPixels(7800),
                           twipsToPixels(2700));
    top += 480 + 2700 + 360;
    pageText(this, QStringLiteral("２つのポイント。"), 600, top, 0xFF0000, 15.75);
    top += 480;
    pageText(this,
             QStringLiteral("この教材ソフトを使うには、次の２つのポイントを理解してください。"),
             600, top, 0x0000FF, 12);
    top += 540;
    auto *point1 = pageText(this, QStringLiteral("１．　説明の見方"), 960, top, 0, 14.25);
    pageText(this, QStringLiteral("←　この部分をクリックしてください。"), 4200, top, 0, 12);
    top += 540;
    auto *point2 = pageText(this, QStringLiteral("２．　解答の書き方。"), 960, top, 0, 14.25);
    pageText(this, QStringLiteral("←　この部分をクリックしてください。"), 4200, top, 0, 12);

    // Hot spots: transparent labels without caption over the three lines.
    const QList<QLabel *> under{example, point1, point2};
    // Each hot spot covers its line grown by 4 pixels left and right and 2 above and below, and is
    // raised so it receives the clicks. Hovering one frames it and unframes the other two; i is
    // captured by value.
    for (int i = 0; i < 3; ++i) {
        auto *h = new ClickLabel(QString(), this);
        h->setGeometry(under[i]->geometry().adjusted(-4, -2, 4, 2));
        h->setAttribute(Qt::WA_TranslucentBackground);
        if (i == 0)
            h->setToolTip(QString::fromUtf8(kClickTip));
        setHandPointer(h);
        h->raise();
        connect(h, &ClickLabel::hovered, this, [this, i] {
            for (int k = 0; k < 3; ++k)
                pageLinks[k]->setBordered(k == i);
        });
        // The hover handler reads all three entries, but it runs only on hover, after this loop
        // has filled them.
        pageLinks[i] = h;
    }
    // The first hot spot opens the example explanation; the other two ask for pages 2 and 3.
    opener(pageLinks[0], QStringLiteral("例.rtf"));
    connect(pageLinks[1], &ClickLabel::clicked, this, [this] { emit pageRequested(2); });
    connect(pageLinks[2], &ClickLabel::clicked, this, [this] { emit pageRequested(3); });

    // The flag starts true and turns false only when supplementPending says so; the timer then
    // ticks every 500 ms and timerTick waits for the page to be visible, so the explanation opens
    // when the page is shown rather than during construction.
    supplementShown = true;
    connect(&blinkTimer, &QTimer::timeout, this, &IntroPage::timerTick);
    if (supplementPending(screenHeightTwips, m_dataRoot)) {
        supplementShown = false;
        blinkTimer.start(500);
    }
}

void IntroPage::timerTick()
{
    // Sets the flag and stops the timer before emitting, so one page object requests the
    // supplement at most once even if a tick arrives while the request is handled.
    if (!isVisible() || supplementShown)
        return;
    supplementShown = true;
    blinkTimer.stop();
    emit explanationRequested(QString::fromUtf8(kSupplementTitle));
    writeSupplementMarker(m_dataRoot); // when it fails it shows again next time
}

void IntroPage::clearBorders()
{
    for (ClickLabel *l : pageLinks)
        l->setBordered(false);
}

void IntroPage::mouseMoveEvent(QMouseEvent *)
{
    clearBorders();
}

void IntroPage::hideEvent(QHideEvent *e)
{
    // Coming back to the page (also by No at the exit) shows no old frame.
    clearBorders();
    TutorialPageBase::hideEvent(e);
}

// Only the example picture is painted; all the text on this page is child labels.
void IntroPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawExampleExplanation(p, m_exampleImage);
}

// For each spec the callout is placed at its twip position, with the tip only when withTip is set;
// opener wires its click to the spec's title, and the Connector keeps the label with its anchor
// and bend names, resolved later against the picture's anchors. An empty bend name means no turn
// point.
void CalloutPage::addCallouts(const CalloutSpec *specs, int count, const char *tip)
{
    for (int i = 0; i < count; ++i) {
        const CalloutSpec &s = specs[i];
        ClickLabel *c = callout(this, QString::fromUtf8(s.text), s.left, s.top, s.width,
                                s.withTip ? QString::fromUtf8(tip) : QString());
        c->setObjectName(QString::fromLatin1(s.name));
        opener(c, QString::fromUtf8(s.title));
        callouts << c;
        m_connectors << Connector{c, QString::fromLatin1(s.anchor), QString::fromLatin1(s.bend)};
    }
}

// --- page 2 ---------------------------------------------------------------

ReadingPage::ReadingPage(QWidget *parent) : CalloutPage(2, 9520, 13000, parent)
{
    pageText(this, QStringLiteral("説明などの見方"), 600, 480, 0xFF0000, 20.25);
    m_window = QRect(twipsToPixels(600), twipsToPixels(2700), twipsToPixels(6300),
                     twipsToPixels(5100));
    // The callouts above the window reach their keys from above; those in
    // the column right of the window are stacked in the order of the free
    // bands their lines run along.
    static const CalloutSpec items[] = {
            {"Label2", "手のマウス\nポインターの\nところを\nクリックして\nください。", 7200, 4305,
             2250, "hand", "", "マウスポインター.rtf"},
            {"Label3", "表示ページを\n変えます", 360, 1500, 1800, "prev", "", "ページ表示.rtf"},
            {"Label9", "表示ページを\n変えます", 2400, 1500, 1800, "next", "nextBend",
             "ページ表示.rtf"},
            {"Label5", "終了します", 7500, 1500, 1500, "exit", "exitBend", "終了.rtf"},
            {"Label6", "この使用法を\n表示します", 4440, 1500, 2100, "usage", "usageBend",
             "使用法.rtf"},
            {"Label7", "成績表を表示します。", 7200, 3795, 2250, "record", "recordBend",
             "成績表.rtf"},
            {"Label8", "音の設定や、\n新しくフロピー\nデイスクを\n設定するなど。", 7200, 2580, 1800,
             "settings", "settingsBend", "設定.rtf"},
    };
    addCallouts(items, int(std::size(items)), kClickTip);
    m_usage = new QLabel(QStringLiteral("使用法"), this);
    m_usage->setFont(pageFont(8));
    m_usage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pointers = QRect(twipsToPixels(600), twipsToPixels(9600), twipsToPixels(3300),
                       twipsToPixels(1500));
    m_stack = QRect(twipsToPixels(4500), twipsToPixels(9600), twipsToPixels(4200),
                    twipsToPixels(2700));
    // Paints the window once into a scratch image to learn its anchors, then lays the usage label
    // 6 pixels right and 5 pixels down from the empty key's corner so it reads as that key's
    // caption.
    QImage scratch = measuringImage(size());
    QPainter sp(&scratch);
    m_anchors = drawExplanationWindow(sp, m_window);
    m_usage->move(m_anchors.value(QStringLiteral("usageKey")) + QPoint(6, 5));
    m_usage->adjustSize();
}

// Each route runs from the callout to its bend (the anchor itself when no bend is named) and on to
// the anchor. If the bend's height lies within the callout, the route leaves the side facing it at
// that height; otherwise it leaves the top or bottom edge, x kept 8 pixels inside the corners,
// rises or falls to the bend's level, then goes across. A callout at x 480..630, y 200..260 with a
// bend at (300, 100) gives (488, 200), (488, 100), (300, 100).
QList<QPolygon> ReadingPage::routes(const Anchors &a) const
{
    QList<QPolygon> out;
    for (const Connector &c : m_connectors) {
        const QPoint to = a.value(c.anchor);
        const QPoint bend = c.bend.isEmpty() ? to : a.value(c.bend);
        const QRect g = c.callout->geometry();
        QPolygon route;
        if (bend.y() >= g.top() && bend.y() <= g.bottom()) {
            // Out of the side that faces the bend, level with it.
            route << QPoint(bend.x() < g.left() ? g.left() : g.right(), bend.y());
        } else {
            // Out of the top or bottom, straight up or down to the bend's
            // level, keeping off the callout's corners.
            const QPoint start(qBound(g.left() + 8, bend.x(), g.right() - 8),
                               bend.y() > g.bottom() ? g.bottom() : g.top());
            route << start;
            if (start.x() != bend.x())
                route << QPoint(start.x(), bend.y());
        }
        // Leaves out a repeated point when no bend was named.
        if (bend != to)
            route << bend;
        route << to;
        out << route;
    }
    return out;
}

// Uses the anchors measured in the constructor; paintEvent recomputes them while painting, and
// both come from the same drawing into the same rectangle.
QList<QPolygon> ReadingPage::connectorRoutes() const
{
    return routes(m_anchors);
}

// Paints the window again into a scratch image only to collect its kept boxes, then adds the usage
// label because that caption is a separate widget the drawing does not paint.
QList<QRect> ReadingPage::pictureKeepClear() const
{
    QImage scratch = measuringImage(size());
    QPainter sp(&scratch);
    QList<QRect> keep;
    drawExplanationWindow(sp, m_window, &keep);
    keep << m_usage->geometry(); // the caption of the empty key
    return keep;
}

void ReadingPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Anchors a = drawExplanationWindow(p, m_window);
    drawPointerShapes(p, m_pointers);
    drawTermStack(p, m_stack);
    // Connectors are drawn last so they lie over the picture, the pointer shapes and the term
    // stack.
    for (const QPolygon &route : routes(a))
        drawConnector(p, route);
}

// --- page 3 ---------------------------------------------------------------

// Page 3 is as wide as the practice page (640 pixels' worth of twips less
// 410), so that it fits the main window beside a vertical scroll bar; the
// picture is narrowed to leave the callouts their column.
AnsweringPage::AnsweringPage(QWidget *parent) : CalloutPage(3, 9190, 12000, parent)
{
    pageText(this, QStringLiteral("問題の解答の書き方１"), 480, 360, 0xFF0000, 21.75);
    m_picture = QRect(twipsToPixels(720), twipsToPixels(2400), twipsToPixels(5580),
                      twipsToPixels(5700));
    // Callouts beside the bars' right end face their keys; those below the
    // bars are stacked so that their lines never cross one another.
    static const CalloutSpec items[] = {
            {"Label2", "問題の\nページを選ぶ", 120, 1320, 1500, "page", "pageBend",
             "ページ表示.rtf"},
            {"Label3", "数字・文字を書きます。", 6540, 3360, 1500, "letters", "", "文字入力.rtf"},
            {"Label4", "記号入力", 120, 8700, 1200, "symbols", "symbolsBend", "記号入力.rtf"},
            {"Label5", "分母、分子，指数記入。", 6540, 5970, 1500, "fraction", "",
             "分数指数入力.rtf"},
            {"Label6", "根号の記入", 6540, 5580, 1500, "root", "", "根号の記入.rtf", false},
            {"Label8", "数字入力や、記号入力の\nボタン表示をオン，オフします。", 2100, 1200, 3300,
             "menu", "menuBend", "表示.rtf"},
            {"Label10", "書いた文字を消す。", 6540, 5190, 1500, "delete", "", "文字消し.rtf"},
            {"Label11",
             "答を解答らんに\n書いた後、\n書き込みます。\nリターンキーまたは、\nエンターキと同じで"
             "す",
             6540, 3780, 1500, "write", "", "書き込み.rtf"},
            {"Label13", "正解のとき赤丸。", 6540, 6600, 1500, "circle", "", "正解表示.rtf"},
            {"Label15", "記入位置を\n移動させます。", 2400, 8700, 1500, "arrows", "",
             "記入位置移動.rtf"},
    };
    addCallouts(items, int(std::size(items)), kClickTipShort);
    pageText(this, QStringLiteral("以上"), 8400, 9900, 0, 14.25);
}

// Each route starts at the callout's edge point nearest the bend, or nearest the anchor when no
// bend is named. With a bend, a diagonal first piece gets a corner at the bend's x and the start's
// y: an edge point (400, 120) and bend (300, 60) become (400, 120), (300, 120), (300, 60), then
// the anchor.
QList<QPolygon> AnsweringPage::routes(const Anchors &a) const
{
    QList<QPolygon> out;
    for (const Connector &c : m_connectors) {
        const QPoint to = a.value(c.anchor);
        QPolygon route;
        if (!c.bend.isEmpty()) {
            const QPoint bend = a.value(c.bend);
            route << nearestEdgePoint(c.callout, bend) << bend;
        } else {
            route << nearestEdgePoint(c.callout, to);
        }
        // The first piece runs straight out of the callout.
        if (route.size() == 2 && route[0].x() != route[1].x() && route[0].y() != route[1].y())
            route.insert(1, QPoint(route[1].x(), route[0].y()));
        route << to;
        out << route;
    }
    return out;
}

// Unlike page 2 this page keeps no anchors, so each call paints the picture into a scratch image
// to measure them afresh.
QList<QPolygon> AnsweringPage::connectorRoutes() const
{
    QImage scratch = measuringImage(size());
    QPainter sp(&scratch);
    return routes(drawProblemPage(sp, m_picture));
}

QList<QRect> AnsweringPage::pictureKeepClear() const
{
    QImage scratch = measuringImage(size());
    QPainter sp(&scratch);
    QList<QRect> keep;
    drawProblemPage(sp, m_picture, &keep);
    return keep;
}

void AnsweringPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Anchors come from this very painting, so connectors always match the picture as drawn.
    const Anchors a = drawProblemPage(p, m_picture);
    for (const QPolygon &route : routes(a))
        drawConnector(p, route);
}
