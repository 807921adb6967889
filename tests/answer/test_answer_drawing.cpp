// Answer boxes and key pictures drawn at the resolution of what shows them:
// a screen at twice the scale gets a finer drawing, not the plain one made
// larger, and a printed page gets the strokes as vector paths.
#include "answer/keypad_keys.h"
#include "answer/ui/answer_box_widget.h"
#include "answer/ui/keypad.h"
#include "shell/printing/page_printing.h"

#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// One problem box holding 3 over 2 followed by +√7, the caret hidden.
struct OneBox
{
    // Declared before the editor because the editor is built with a reference to it, and members
    // are constructed in declaration order.
    ScriptedMessageBoxes msgs;
    AnswerEditor ed{EditorVariant::drillbook(), msgs};
    QWidget page;
    AnswerBoxWidget *box = nullptr;
    // Sizes the widget in twips first, then sets up box 1, 0 in the editor with the same twips
    // size, starts page 1 and selects box 0. The keys pressed below therefore land in that box.
    OneBox()
    {
        page.resize(300, 120);
        // The label sits below the box: the box starts at y 10 and the label at y 90. This gives
        // the page content of its own beside the answer.
        auto *label = new QLabel(QStringLiteral("PAGETEXT"), &page);
        label->move(10, 90);
        box = new AnswerBoxWidget(&page);
        box->setBoxSizeTwips(3012, 855);
        box->move(10, 10);
        box->attach(&ed, 1, 0);
        ed.setCurrentPage(1);
        ed.initBox(1, 0, 3012, 855);
        ed.setLastBox(1, 0);
        ed.startPage(1);
        ed.selectBox(0);
        for (const char *k : {"分母", "3", "分子", "2", "普通", "+", "√", "7", "√off"})
            pressKeypadKey(ed, QString::fromUtf8(k));
        // One blink step toggles the caret, so this leaves it hidden. The pictures taken in the
        // tests then do not depend on where the blink cycle stands.
        if (!ed.editorState().caretHidden)
            ed.blinkCaret();
    }
};

// A pixel is ink when it is mostly opaque and darker than mid grey (qGray runs 0 to 255), so pale
// antialiased edges and low-alpha pixels are not counted.
bool dark(QRgb c)
{
    return qAlpha(c) > 128 && qGray(c) < 160;
}

// 2 x 2 pixel blocks (on the even grid) whose pixels are not all alike: none
// in a picture that is a smaller one made twice as large.
int mixedBlocks(const QImage &img)
{
    // Only blocks that start on even coordinates are tested. With an odd width or height, the last
    // row or column has no partner and is skipped. Scaling up by two with plain pixel copying
    // fills each such block with one colour, so it scores zero.
    int mixed = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb a = img.pixel(x, y);
            if (img.pixel(x + 1, y) != a || img.pixel(x, y + 1) != a ||
                img.pixel(x + 1, y + 1) != a)
                ++mixed;
        }
    return mixed;
}

int inkPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += dark(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Rows of ink in one column.
int thicknessAt(const QImage &img, int x)
{
    // Used on the middle column to measure how many rows a horizontal stroke covers.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += dark(img.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class TestAnswerDrawing : public QObject
{
    Q_OBJECT
private slots:
    void boxIsDrawnAgainAtTwiceTheScale();
    void linesFollowTheTextAndTheScale_data();
    void linesFollowTheTextAndTheScale();
    void caretLeavesNoTrace();
    void screenShowsEveryChange_data();
    void screenShowsEveryChange();
    void keyPicturesAreDrawnAtTheScale();
    void printedAnswerIsVectorPaths();
    void wideSymbolsStayInTheirCell_data();
    void wideSymbolsStayInTheirCell();
};

void TestAnswerDrawing::wideSymbolsStayInTheirCell_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("≦") << QStringLiteral("≦") << 1.0;
    QTest::newRow("≧") << QStringLiteral("≧") << 1.0;
    QTest::newRow("±") << QStringLiteral("±") << 1.0;
    QTest::newRow("≦, twice the scale") << QStringLiteral("≦") << 2.0;
}

// "x ≦ 1": the symbol (blue) is drawn inside its own cell, never over the
// cells beside it; the cells keep their places
void TestAnswerDrawing::wideSymbolsStayInTheirCell()
{
    QFETCH(QString, symbol);
    QFETCH(qreal, dpr);
    ScriptedMessageBoxes msgs;
    AnswerEditor ed{EditorVariant::drillbook(), msgs};
    AnswerBoxWidget box;
    // In the editor's geometry this box size allows no fraction levels, so all three keys stay on
    // the normal line.
    box.setBoxSizeTwips(2175, 555);
    box.attach(&ed, 1, 0);
    ed.setCurrentPage(1);
    ed.initBox(1, 0, 2175, 555);
    ed.setLastBox(1, 0);
    ed.startPage(1);
    ed.selectBox(0);
    for (const QString &k : {QStringLiteral("x"), symbol, QStringLiteral("1")})
        pressKeypadKey(ed, k);
    // The caret is drawn in blue as well, and it would be counted as the symbol's ink below.
    if (!ed.editorState().caretHidden)
        ed.blinkCaret();
    const AnswerBox &b = ed.box(1, 0);
    QCOMPARE(b.length, 3);
    QCOMPARE(b.cells[1].symbol, symbol);
    const QImage img = box.renderImage(dpr);
    // toPixels gives widget coordinates at scale 1, and multiplying by dpr gives image pixels. For
    // example, a cell edge at 40.5 widget pixels lies at 81 in the image rendered at 2.0.
    const qreal left = box.toPixels(b.cells[1].x, 0).x() * dpr;
    const qreal right = box.toPixels(b.cells[1].x + b.cells[1].width, 0).x() * dpr;
    // The range starts empty, with the left end past the image and the right end at -1, so the
    // first blue pixel sets both ends. If no blue pixel is found, the next check fails.
    int inkLeft = img.width(), inkRight = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Letters and digits are drawn in black, so only the symbol matches this test for
            // strong blue with little red and green.
            if (c.blue() > 128 && c.red() < 128 && c.green() < 128) { // the symbol's blue
                inkLeft = qMin(inkLeft, x);
                inkRight = qMax(inkRight, x);
            }
        }
    QVERIFY(inkRight >= 0);
    // floor and ceil widen the cell to whole pixels, so antialiased ink in a partly covered edge
    // pixel still passes.
    QVERIFY2(inkLeft >= std::floor(left) && inkRight <= std::ceil(right),
             qPrintable(QStringLiteral("ink %1..%2, cell %3..%4")
                                .arg(inkLeft)
                                .arg(inkRight)
                                .arg(left)
                                .arg(right)));
}

void TestAnswerDrawing::boxIsDrawnAgainAtTwiceTheScale()
{
    OneBox b;
    const QImage one = b.box->renderImage(1.0);
    const QImage two = b.box->renderImage(2.0);
    QCOMPARE(two.size(), one.size() * 2);
    QVERIFY(inkPixels(one) > 50);
    // This confirms the measure works: the default fast scaling copies each pixel into a 2 x 2
    // block, which leaves no mixed block.
    QCOMPARE(mixedBlocks(one.scaled(one.size() * 2)), 0); // what a blown-up picture looks like
    // A real redraw at twice the scale puts antialiased edges inside blocks. Requiring more mixed
    // blocks than a quarter of the plain ink count rules out a blown-up copy.
    QVERIFY2(mixedBlocks(two) > inkPixels(one) / 4,
             qPrintable(QString("%1 mixed blocks").arg(mixedBlocks(two))));
    // about as much ink, in four times as many pixels
    const double ratio = double(inkPixels(two)) / inkPixels(one);
    // The bounds 2.5 and 6 leave room for antialiasing around the expected 4. For example, 200 ink
    // pixels at 1.0 and 800 at 2.0 give a ratio of 4.
    QVERIFY2(ratio > 2.5 && ratio < 6, qPrintable(QString::number(ratio)));
}

void TestAnswerDrawing::linesFollowTheTextAndTheScale_data()
{
    // Each row gives a font size, a scale and the allowed number of rows a horizontal line may
    // cover. At 10 or 16 points on a plain screen the line covers exactly 1 row. It covers more at
    // twice the scale, and more again with a 36-point font.
    QTest::addColumn<int>("points");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("minRows");
    QTest::addColumn<int>("maxRows");
    QTest::newRow("small font, plain screen") << 10 << 1.0 << 1 << 1;
    QTest::newRow("answer font, plain screen") << 16 << 1.0 << 1 << 1;
    QTest::newRow("answer font, twice the scale") << 16 << 2.0 << 2 << 4;
    QTest::newRow("large font, twice the scale") << 36 << 2.0 << 5 << 8;
}

void TestAnswerDrawing::linesFollowTheTextAndTheScale()
{
    QFETCH(int, points);
    QFETCH(qreal, dpr);
    AnswerBoxWidget box;
    box.setBoxSizeTwips(3012, 855);
    box.setFont(QStringLiteral("ＭＳ 明朝"), true, points);
    box.drawLine(10, 0, 300, 0, kColourBlack);
    const QImage img = box.renderImage(dpr);
    // Counting dark rows in one column that crosses the line gives the drawn thickness in device
    // pixels.
    const int rows = thicknessAt(img, img.width() / 2);
    QFETCH(int, minRows);
    QFETCH(int, maxRows);
    QVERIFY2(rows >= minRows && rows <= maxRows, qPrintable(QString("%1 rows").arg(rows)));
}

void TestAnswerDrawing::caretLeavesNoTrace()
{
    // Blinking the caret for a long time keeps the drawing as it was.
    OneBox b;
    const int strokes = b.box->strokeCount();
    const QImage before = b.box->renderImage(1.0);
    // Each blink step toggles the caret. If steps added strokes instead of replacing them, the
    // count would grow with every step.
    for (int i = 0; i < 1000; ++i)
        b.ed.blinkCaret();
    // Between steps, the caret's own stroke may be present, which is at most one more than at the
    // start.
    QVERIFY(b.box->strokeCount() <= strokes + 1);
    if (!b.ed.editorState().caretHidden)
        b.ed.blinkCaret();
    QCOMPARE(b.box->strokeCount(), strokes);
    QCOMPARE(b.box->renderImage(1.0), before);
}

void TestAnswerDrawing::screenShowsEveryChange_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("typing at the end") << QStringList{"5", "x", "-", "1"};
    QTest::newRow("fraction and root")
            << QStringList{"分母", "4", "分子", "9", "普通", "√", "2", "√off"};
    QTest::newRow("deleting") << QStringList{"１字消し", "１字消し", "１字消し", "１字消し"};
    // Moves the caret three cells left, inserts 8, moves right and inserts y, so the changes
    // happen inside the answer rather than at its end.
    QTest::newRow("in the middle") << QStringList{"←", "←", "←", "8", "→", "y"};
    QTest::newRow("caret blinking") << QStringList{"blink", "blink", "blink", "5", "blink"};
}

void TestAnswerDrawing::screenShowsEveryChange()
{
    // The box paints again only what a keystroke changed: after each key,
    // the pixels on the screen are those of the whole drawing made anew.
    QFETCH(QStringList, keys);
    OneBox b;
    // The page must be exposed on screen before grabbing; otherwise the grabbed window may hold no
    // painted pixels.
    b.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.page));
    QCoreApplication::processEvents();
    for (const QString &key : keys) {
        if (key == QLatin1String("blink"))
            b.ed.blinkCaret();
        else
            pressKeypadKey(b.ed, key);
        QCoreApplication::processEvents();
        // The grab covers the whole window. Copying the box's geometry, which is relative to the
        // page, cuts out just the box. Both images are then put into one format before they are
        // compared.
        const QImage screen = b.page.screen()
                                      ->grabWindow(b.page.winId())
                                      .toImage()
                                      .copy(b.box->geometry())
                                      .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = b.box->renderImage(1.0).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(screen == drawn, qPrintable(QStringLiteral("after %1").arg(key)));
    }
    QVERIFY(b.msgs.shown.isEmpty());
}

void TestAnswerDrawing::keyPicturesAreDrawnAtTheScale()
{
    // The picture files are created empty. Only their existence matters here, because the icons
    // checked below must still carry ink at both scales.
    QTemporaryDir dir;
    for (const char *name : {"sisuu.bmp", "sisuu2.bmp", "comma.bmp"}) {
        QFile f(dir.path() + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    OneBox b;
    b.ed.programDir = dir.path();
    Keypad kp(b.ed);
    b.ed.keypad = &kp;
    kp.symbolBar();
    for (const char *name : {"指数", "comma"}) {
        const QIcon icon = kp.button(QString::fromUtf8(name))->icon();
        QVERIFY2(!icon.isNull(), name);
        // The same 40 x 20 logical size is requested at ratio 1 and ratio 2; at ratio 2 the pixmap
        // has 80 x 40 device pixels.
        const QImage one = icon.pixmap(QSize(40, 20), 1.0).toImage();
        const QImage two = icon.pixmap(QSize(40, 20), 2.0).toImage();
        QCOMPARE(two.size(), QSize(80, 40));
        QVERIFY2(inkPixels(one) > 10, name);
        QVERIFY2(mixedBlocks(two) > inkPixels(one) / 4, name);
    }
    // without the picture file the key shows its name
    b.ed.programDir = dir.path() + "/none";
    // The directory does not exist, so the picture cannot be found and the key falls back to its
    // text.
    kp.setExponentPicture(b.ed.programDir + "/sisuu.bmp");
    QCOMPARE(kp.button("指数")->text(), QStringLiteral("指数"));
}

void TestAnswerDrawing::printedAnswerIsVectorPaths()
{
    QTemporaryDir dir;
    OneBox b;
    b.page.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/page.pdf");
    QVERIFY(printPage(&b.page, printer, b.msgs));

    QProcess svg;
    // The PDF is converted to SVG by an external command so its content can be searched as text.
    // The test waits up to 60 seconds for it.
    svg.start("pdftocairo", {"-svg", dir.path() + "/page.pdf", dir.path() + "/page.svg"});
    QVERIFY(svg.waitForFinished(60000));
    QFile f(dir.path() + "/page.svg");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(!text.contains("<image"), "the answer went to the paper as a picture");
    // Stroked paths: the two fraction bars drawn twice, the root sign's four
    // strokes and its bar; none thinner than half a point.
    static const QRegularExpression stroke(R"(<path[^>]*stroke-width:([0-9.]+);[^>]*stroke:rgb)");
    int strokes = 0;
    auto it = stroke.globalMatch(text);
    while (it.hasNext()) {
        const double width = it.next().captured(1).toDouble();
        QVERIFY2(width >= 0.5, qPrintable(QString("stroke %1 pt").arg(width)));
        ++strokes;
    }
    QVERIFY2(strokes >= 7, qPrintable(QString("%1 stroked paths").arg(strokes)));
}

QTEST_MAIN(TestAnswerDrawing)
#include "test_answer_drawing.moc"
