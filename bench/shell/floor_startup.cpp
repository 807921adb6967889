// The floor of the start-up comparison: the plainest Qt program that shows
// what guidebook shows on its way to work, written with Qt's own widgets and
// nothing of this code base. First the user-number dialog (the same texts,
// fonts, sizes, colours and layout), then a main window with guidebook's
// menus, its main button bar and page 1 (its texts, fonts and colours, and
// the example picture).
//
// What it leaves out is what the programs add beyond the look: fonts are
// asked for by the installed family names (no substitution), the buttons
// share one style sheet, the pointer over them is Qt's own pointing hand
// (no cursor file), and there is no lock, no data folder, no content.
//
// Like the programs under ZEL_STARTUP_PROBE it types the number once the
// dialog has painted and quits once the main window has painted, printing
// "startup probe: dialog painted <ms>" and "startup probe: main window
// painted <ms>" (the steady clock) for startup_compare.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Installed family names, asked for directly with no substitution table.
const QString kMincho = QStringLiteral("IPAPMincho");
const QString kGothic = QStringLiteral("IPAPGothic");

// Converts twips to pixels at a fixed 15 twips per pixel, rounding to nearest: px(555) = 562 / 15
// = 37 and px(9520) = 635.
constexpr int px(int twips)
{
    return (twips + 7) / 15;
}

// Bold unless told otherwise; sizes may be fractional points such as 11.25.
QFont faceOf(const QString &family, double points, bool bold = true)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Both roles are set because labels draw with WindowText and line edits with Text.
void setTextColour(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

// Runs `then` after the first paint of `window` has been handled, printing
// the moment.
class FirstPaint : public QObject
{
public:
    // Parented to the watched window, so it is deleted with it; only the window itself is
    // filtered, not its children.
    FirstPaint(QWidget *window, const char *what, std::function<void()> then)
        : QObject(window), m_what(what), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first paint counts: the filter removes itself at once, so later paints pass
        // untouched.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Deferring through a zero timer lets the paint finish and the event loop return
            // before the time is taken and the callback runs, so accept() or exit() never happen
            // inside paint handling. If this object dies first, the queued call is dropped.
            QTimer::singleShot(0, this, [this] {
                // Measured from the steady clock's own epoch, not from process start, so the
                // number only compares with other steady-clock readings on this machine.
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("startup probe: %s painted %.3f\n", m_what,
                            std::chrono::duration<double, std::milli>(now).count());
                std::fflush(stdout);
                m_then();
            });
        }
        // Returning false lets every event, the first paint included, reach the window as usual.
        return false;
    }

private:
    // Kept as a raw pointer, so the text must outlive the object; both callers pass literals.
    const char *m_what;
    std::function<void()> m_then;
};

// --- the user-number dialog -------------------------------------------------

class NumberDialog : public QDialog
{
public:
    NumberDialog()
    {
        setWindowTitle(QStringLiteral("   ユーザ名"));
        auto *label1 = new QLabel(
                QStringLiteral(
                        "あなたを特定するための番号（生徒番号など何でもよい）を入れてください"),
                this);
        // Wrapped so the long prompt fits the 392-pixel dialog.
        label1->setWordWrap(true);
        label1->setFont(faceOf(kMincho, 11.25, false));
        setTextColour(label1, QColor(0, 0, 255));
        field = new QLineEdit(this);
        field->setMaxLength(50);
        field->setFont(faceOf(kGothic, 14.25));
        auto *label3 = new QLabel(
                QStringLiteral("注意：２度目以降は、同じ番号を使い続けてください。"), this);
        label3->setWordWrap(true);
        label3->setFont(faceOf(kMincho, 11.25, false));
        setTextColour(label3, QColor(255, 0, 0));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setFont(faceOf(kMincho, 14.25));
        // Neither button is auto-default, so focus on one does not make it the button Enter
        // presses.
        ok->setAutoDefault(false);
        auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
        cancel->setFont(faceOf(kMincho, 12));
        cancel->setAutoDefault(false);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label1);
        layout->addWidget(field);
        layout->addWidget(label3);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        resize(392, 180);
    }

    // Public so main's first-paint callback can type the number into it.
    QLineEdit *field = nullptr;

protected:
    // Each show centres the dialog in the primary screen's available area by its frame, decoration
    // included, then focuses the field. A 1920 by 1040 area and a 400 by 210 frame give (760,
    // 415); without a screen the dialog stays where it was placed.
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        if (const QScreen *s = QGuiApplication::primaryScreen()) {
            const QRect a = s->availableGeometry();
            move(a.left() + (a.width() - frameGeometry().width()) / 2,
                 a.top() + (a.height() - frameGeometry().height()) / 2);
        }
        field->setFocus();
    }
};

// --- page 1 -------------------------------------------------------------------

// The example explanation window drawn on page 1.
void drawExample(QPainter &p, const QRect &r)
{
    // save and restore leave the painter's state as the caller had it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    // Shrunk by one pixel so the one-pixel pen stays inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 17), QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.setFont(faceOf(kMincho, 8));
    p.drawText(QRect(r.left() + 4, r.top(), r.width() - 8, 18), Qt::AlignVCenter,
               QStringLiteral(" 説明"));
    const QRect bar(r.left() + 1, r.top() + 18, r.width() - 2, 30);
    p.fillRect(bar, QColor(0, 64, 64));
    p.setFont(faceOf(kMincho, 9));
    const char *keys[] = {"印刷", "もどる"};
    for (int i = 0; i < 2; ++i) {
        // Two keys 70 pixels wide and 76 apart, with left edges 6 and 82 pixels into the bar.
        const QRect k(bar.left() + 6 + 76 * i, bar.top() + 4, 70, 22);
        p.setPen(QColor(96, 96, 96));
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(k.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(k, Qt::AlignCenter, QString::fromUtf8(keys[i]));
    }
    p.fillRect(QRect(bar.right() - 46, bar.top() + 4, 40, 22), QColor(128, 0, 0));
    int y = bar.bottom() + 18;
    p.setFont(faceOf(kMincho, 10));
    p.setPen(QColor(0, 0, 160));
    p.drawText(r.left() + 14, y, QStringLiteral("直角三角形の辺の長さ"));
    y += 22;
    p.setFont(faceOf(kMincho, 9, false));
    p.setPen(Qt::black);
    const QString before = QStringLiteral("直角三角形では、");
    p.drawText(r.left() + 14, y, before);
    // The term starts where the measured lead-in text ends, and its underline uses the term's own
    // measured width, so both follow the font actually chosen.
    const int tx = r.left() + 14 + p.fontMetrics().horizontalAdvance(before);
    const QString term = QStringLiteral("斜辺");
    p.setPen(QColor(128, 0, 0));
    p.drawText(tx, y, term);
    const int tw = p.fontMetrics().horizontalAdvance(term);
    p.drawLine(tx, y + 2, tx + tw, y + 2);
    p.setPen(Qt::black);
    p.drawText(tx + tw, y, QStringLiteral("の長さを、ほかの２辺から求めることができます。"));
    p.setPen(QColor(160, 160, 160));
    for (int i = 0; i < 5; ++i)
        p.drawLine(r.left() + 14, y + 16 + 12 * i, r.left() + 14 + r.width() - 120 - 20 * (i % 3),
                   y + 16 + 12 * i);
    // a and c share x while a and b share y, so the right angle is at a, where the small square is
    // drawn.
    const QPoint a(r.right() - 90, r.bottom() - 16), b(r.right() - 20, r.bottom() - 16),
            c(r.right() - 90, r.bottom() - 80);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygon({a, b, c}));
    p.drawRect(a.x(), a.y() - 8, 8, 8);
    QPainterPath hand;
    // The pointer is two rounded rectangles below the middle of the underlined term, overlapping
    // by 2 pixels; simplified merges them into one outline.
    const QPointF tip(tx + tw / 2, y + 4);
    hand.addRoundedRect(QRectF(tip.x() - 3, tip.y(), 6, 10), 3, 3);
    hand.addRoundedRect(QRectF(tip.x() - 7, tip.y() + 8, 14, 12), 4, 4);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand.simplified());
    p.restore();
}

class PageOne : public QWidget
{
public:
    // Positions are given in twips and pass through px; the fixed 635 by 867 size is what the
    // scroll area scrolls over when the window is shorter.
    explicit PageOne(QWidget *parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        setFixedSize(px(9520), px(13000));
        auto *title = new QLabel(QStringLiteral("ガイドブック   1"), this);
        title->setFont(faceOf(kMincho, 9.75, false));
        title->setFrameStyle(QFrame::Box | QFrame::Plain);
        title->setAlignment(Qt::AlignCenter);
        title->setGeometry(px(5940), px(240), px(2640), px(255) + 2);

        auto *welcome = text(QStringLiteral("ようこそ。中学３年数学の学習ソフトへ！"), 600, 720,
                             QColor(0, 0, 255), 18);
        // The style sheet adds a border and padding, so adjustSize runs again to take them in.
        welcome->setStyleSheet(
                QStringLiteral("QLabel { color: #0000ff; border: 2px solid red; padding: 6px; }"));
        welcome->adjustSize();
        text(QStringLiteral("この学習ソフトの使い方を説明します。"), 600, 1560, QColor(255, 0, 0));
        text(QStringLiteral("全体の構成"), 600, 2160, QColor(0, 0, 255), 15.75);
        const char *lines[] = {"①このソフトを起動すると、先ず「目次」が自動的に出ます。",
                               "②各項目をクリックするとその章の説明や、問題が起動します。",
                               "③各章には「説明」、「練習問題」、「問題」があります。",
                               "（１）　各章の「説明」にはその章の基本的な説明があります。",
                               "（２）　「練習問題」と「問題」は皆さんが答える問題です。",
                               "（３）　問題の解答および説明を見ることができます。",
                               "④矢印のマウスポインターが、手の形になったら、そこでクリック",
                               "すると、説明文が出ます。 （下の例を参照してください。）"};
        int top = 2640;
        for (int i = 0; i < 8; ++i) {
            // Items 3, 4, 5 and 7 (counting from 0) are indented to 960 twips and the rest to 720.
            // Lines are 420 twips (28 pixels) apart, so top reaches 6000 after the loop.
            text(QString::fromUtf8(lines[i]), (i >= 3 && i != 6) ? 960 : 720, top, Qt::black, 12);
            top += 420;
        }
        auto *more = text(QStringLiteral("さらに、現れた説明文の中でも、下線付きの赤い文字をクリッ"
                                         "クすると、その用語の説明が出ます。"),
                          720, top, Qt::black, 12);
        more->setWordWrap(true);
        // Fixed at 553 pixels so the sentence wraps, and 780 twips are left for it.
        more->setFixedWidth(px(8300));
        more->adjustSize();
        top += 780;
        text(QStringLiteral("例"), 600, top, QColor(0, 0, 255), 15.75);
        text(QStringLiteral("ここに、説明の例を示します。"), 1080, top, Qt::black, 12);
        // The example box sits 480 twips under its heading: top is 6780 here, so the box starts at
        // px(7260) = 484 and measures 520 by 180 pixels. The next heading follows its 2700 twips
        // plus a 360 gap.
        m_example = QRect(px(1080), px(top + 480), px(7800), px(2700));
        top += 480 + 2700 + 360;
        text(QStringLiteral("２つのポイント。"), 600, top, QColor(0, 0, 255), 15.75);
        top += 480;
        text(QStringLiteral("この教材ソフトを使うには、次の２つのポイントを理解してください。"),
             600, top, QColor(255, 0, 0), 12);
        top += 540;
        text(QStringLiteral("１．　説明の見方"), 960, top, Qt::black, 14.25);
        text(QStringLiteral("←　この部分をクリックしてください。"), 4200, top, Qt::black, 12);
        top += 540;
        text(QStringLiteral("２．　解答の書き方。"), 960, top, Qt::black, 14.25);
        text(QStringLiteral("←　この部分をクリックしてください。"), 4200, top, Qt::black, 12);
    }

protected:
    // Only the example is painted here; the white background comes from auto-fill, and the labels,
    // as children, paint over it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawExample(p, m_example);
    }

private:
    // Places one label at a twips position in Mincho, bold by faceOf's default, sized to its text.
    QLabel *text(const QString &s, int leftTw, int topTw, const QColor &c, double points = 14.25)
    {
        auto *l = new QLabel(s, this);
        l->setFont(faceOf(kMincho, points));
        setTextColour(l, c);
        l->move(px(leftTw), px(topTw));
        l->adjustSize();
        return l;
    }

    // In pixels, set once by the constructor and read by each paintEvent.
    QRect m_example;
};

// --- the main window ----------------------------------------------------------

void addMenus(QMenuBar *mb)
{
    struct Menu
    {
        const char *title;
        std::initializer_list<const char *> items;
    };
    const Menu menus[] = {
            {"目　次(&M)",
             {"はじめに(&1)", "説明の見方(&2)", "解答方法(&3)", "解答練習(&4)", "終了(&X)"}},
            {"表示(&V)", {"主ボタン(&M)", "文字数字ボタン(&L)", "特殊文字類入力(&S)"}},
            {"印刷(&P)", {"プリンターの設定(&S)", "ページ印刷(&P)"}},
            {"検索(&S)", {"説明項目検索(&F)"}},
            {"バージョン情報(&H)", {"バージョン情報(&A)"}},
    };
    for (const Menu &m : menus) {
        QMenu *menu = mb->addMenu(QString::fromUtf8(m.title));
        for (const char *item : m.items) {
            // A separator before every item and one after the last, so each item stands between
            // two.
            menu->addSeparator();
            menu->addAction(QString::fromUtf8(item));
        }
        menu->addSeparator();
        // A disabled, empty action follows each menu on the bar, five in all.
        mb->addAction(QString())->setEnabled(false);
    }
}

// Builds a dark bar holding a fixed 629 by 37 frame of six buttons, which MainWindow::resizeEvent
// centres; the frame's style sheet reaches every button.
QWidget *buttonBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0, 64, 64));
    bar->setPalette(pal);
    auto *frame = new QWidget(bar);
    frame->setFixedSize(px(9435), px(555));
    frame->setStyleSheet(
            QStringLiteral("QPushButton { background-color: #c0c0c0; color: black;"
                           " border: 1px solid #606060; padding: 0px; }"
                           " QPushButton:pressed { border: 2px inset #404040; }"
                           " QPushButton[lit=\"true\"] { background-color: #ffffc0; }"));
    const struct
    {
        const char *caption;
        int left, width;
    } spec[] = {{"はじめに", 60, 1515},   {"説明見方", 1620, 1515}, {"解答方法", 3180, 1455},
                {"解答練習", 4680, 1515}, {"検索", 6240, 1575},     {"終了", 7860, 1515}};
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(spec[i].caption), frame);
        b->setFont(faceOf(kMincho, 14.25));
        // Buttons sit 4 pixels from the frame's top and are 28 high; left edges and widths convert
        // from the twips in spec.
        b->setGeometry(px(spec[i].left), px(60), px(spec[i].width), px(420));
        // With no focus policy, clicks leave no focus frame and keep focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        // Lights only the first button; the bool property reads as "true" for the lit selector.
        b->setProperty("lit", i == 0);
    }
    return bar;
}

class MainWindow : public QMainWindow
{
public:
    MainWindow()
    {
        setWindowTitle(QStringLiteral("ベクス１ノド 使用法"));
        addMenus(menuBar());
        auto *central = new QWidget(this);
        central->setAutoFillBackground(true);
        setCentralWidget(central);
        // The bar and the scroll area are placed by hand in resizeEvent, not by a layout.
        m_bar = buttonBar(central);
        m_scroll = new QScrollArea(central);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setBackgroundRole(QPalette::Base);
        // setWidget reparents the page, so the scroll area owns it.
        m_scroll->setWidget(new PageOne(nullptr));
        const QScreen *s = QGuiApplication::primaryScreen();
        // Without a screen a 640 by 800 area is assumed.
        const QRect a = s ? s->availableGeometry() : QRect(0, 0, 640, 800);
        // The window is 640 wide with x centred on a 632 width, and its height is the full height
        // less 27 but at least 200: a 1920-wide area gives x = 644.
        setGeometry(a.left() + qMax(0, (a.width() - 632) / 2), a.top(), 640,
                    qMax(200, a.height() - 27));
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QMainWindow::resizeEvent(e);
        const QWidget *central = centralWidget();
        const int w = central->width();
        m_bar->setGeometry(0, 0, w, px(555));
        // The frame is the bar's only direct child widget; centring it in a 640 width gives x = 5.
        if (QWidget *frame = m_bar->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            frame->move(qMax(0, (w - frame->width()) / 2), 0);
        // The scroll area takes the rest below the 37-pixel bar and never gets a negative height.
        m_scroll->setGeometry(0, px(555), w, qMax(0, central->height() - px(555)));
    }

private:
    QWidget *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    {
        // In its own scope so the dialog, with its FirstPaint, is gone before the main window is
        // made.
        NumberDialog dialog;
        // Once the dialog has painted, the callback types the number and accepts, which ends exec.
        new FirstPaint(&dialog, "dialog", [&dialog] {
            dialog.field->setText(QStringLiteral("12"));
            dialog.accept();
        });
        // Any other result, such as closing the dialog, ends the run with 1.
        if (dialog.exec() != QDialog::Accepted)
            return 1;
    }
    MainWindow window;
    window.show();
    // show only queues painting for the event loop, so a filter installed afterwards still sees
    // the first paint; the callback ends exec with 0.
    new FirstPaint(&window, "main window", [] { QCoreApplication::exit(0); });
    return app.exec();
}
