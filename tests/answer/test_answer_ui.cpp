/*
 * Exercises the Qt widget layer over the answer editor. It covers the mappings from key text and
 * Qt key codes to the editor's codes, and the twips-to-pixel geometry of AnswerBoxWidget. It also
 * sends real key, mouse and focus events into the widgets and checks the Keypad buttons that
 * follow the editor's state. The Page fixture builds one editor with two boxes on page 1 inside a
 * shown window. cellsOf turns a box's stored cells into short text, so most checks compare a
 * single string.
 */
#include "answer/keypad_keys.h"
#include "answer/ui/answer_box_widget.h"
#include "answer/ui/keypad.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// "3d 2n +f 2f^": symbol, then f normal line, d denominator, n numerator
// (? for anything else), ^ for an exponent.
QString cellsOf(const AnswerEditor &ed, int page, int box)
{
    // Reads the stored cells of one box. The codes are joined by single spaces, and an empty box
    // gives an empty string.
    QStringList out;
    for (const StoredCell &c : ed.answerCells(page, box)) {
        const QString pos = c.level == CellLevel::Normal        ? QStringLiteral("f")
                            : c.level == CellLevel::Denominator ? QStringLiteral("d")
                            : c.level == CellLevel::Numerator   ? QStringLiteral("n")
                                                                : QStringLiteral("?");
        out << c.symbol + pos + (c.exponent ? "^" : "");
    }
    return out.join(' ');
}

// Any pixel that is not pure white counts as ink; a cleared box image is entirely white.
bool hasInk(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

struct Page
{
    // Must stay before the editor, which is constructed with a reference to it. The constructor's
    // initializer replaces the default one on ed, so a variant passed in takes effect.
    ScriptedMessageBoxes msgs;
    AnswerEditor ed{EditorVariant::drillbook(), msgs};
    QWidget window;
    // Created with the window as parent, so the window owns and deletes them.
    AnswerBoxWidget *boxes[2];
    int commits = 0;
    explicit Page(const EditorVariant &v = EditorVariant::drillbook()) : ed(v, msgs)
    {
        ed.setCurrentPage(1);
        // Counts calls of the editor's commit hook; in these tests, Return is the key that raises
        // it.
        ed.hooks.commit = [this] { ++commits; };
        for (int b = 0; b < 2; ++b) {
            boxes[b] = new AnswerBoxWidget(&window);
            // Box 0 is 1455 x 855 twips, tall enough for fractions. Box 1 is 2175 x 555 twips,
            // which allows none. Each widget and its editor box get the same size.
            const int w = b == 0 ? 1455 : 2175, h = b == 0 ? 855 : 555;
            boxes[b]->setBoxSizeTwips(w, h);
            // Box 0 is 57 pixels high, so placing box 1 at y 70 keeps the two boxes apart.
            boxes[b]->move(0, b * 70);
            boxes[b]->attach(&ed, 1, b);
            ed.initBox(1, b, w, h);
        }
        ed.setLastBox(1, 1);
        ed.startPage(1);
        window.show();
        ed.selectBox(0);
    }
};

} // namespace

class TestAnswerUi : public QObject
{
    Q_OBJECT
private slots:
    void keyPressCodes_data();
    void keyPressCodes();
    void keyUpCodes_data();
    void keyUpCodes();
    void boxUnits();
    void typing_data();
    void typing();
    void drawingKeepsInk();
    void clickSelects();
    void clickWhilePlaceholderWaits();
    void keypadKeys();
    void keypadIndicators();
    void tutorialKeypad();
    void keypadBuiltAfterIndicators();
    void keyColourShown();
    void fractionKeysOnFocus_data();
    void fractionKeysOnFocus();
    void comparisonKeyFont_data();
    void comparisonKeyFont();
};

void TestAnswerUi::keyPressCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // Printable ASCII maps to its own code, and Enter maps to 13. Empty text gives 0, while
    // full-width, kana and other non-ASCII characters give -1.
    QTest::newRow("letter") << "a" << 97;
    QTest::newRow("capital") << "A" << 65;
    QTest::newRow("enter") << "\r" << 13;
    QTest::newRow("none") << "" << 0;
    QTest::newRow("full-width digit") << "１" << -1;
    QTest::newRow("kana") << "あ" << -1;
    QTest::newRow("latin-1") << "é" << -1;
}

void TestAnswerUi::keyPressCodes()
{
    QFETCH(QString, text);
    QTEST(answerKeyPressCode(text), "code");
}

void TestAnswerUi::keyUpCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    // Only the arrows, Insert, Backspace and F6 get codes; every other key, Delete included,
    // yields 0.
    QTest::newRow("left") << int(Qt::Key_Left) << 37;
    QTest::newRow("up") << int(Qt::Key_Up) << 38;
    QTest::newRow("right") << int(Qt::Key_Right) << 39;
    QTest::newRow("down") << int(Qt::Key_Down) << 40;
    QTest::newRow("insert") << int(Qt::Key_Insert) << 45;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 8;
    QTest::newRow("F6") << int(Qt::Key_F6) << 117;
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0;
    QTest::newRow("letter") << int(Qt::Key_A) << 0;
}

void TestAnswerUi::keyUpCodes()
{
    QFETCH(int, key);
    QTEST(int(answerKeyUpCode(key)), "code");
}

void TestAnswerUi::boxUnits()
{
    AnswerBoxWidget w;
    w.setBoxSizeTwips(1455, 855);
    // Pixel sizes are twips divided by 15: 1455 / 15 = 97 and 855 / 15 = 57.
    QCOMPARE(w.size(), QSize(97, 57));
    // Box units run from unitTop at the top edge to -unitTop at the bottom. For this box, unitTop
    // is -70 and unitWidth is 155, so (0, -70) is the top left corner and (155, 70) the bottom
    // right.
    QCOMPARE(w.toPixels(0, -70), QPointF(0, 0));
    QCOMPARE(w.toPixels(155, 70), QPointF(97, 57));
    // Unit y 0 falls halfway down: 57 / 2 = 28.5.
    QCOMPARE(w.toPixels(0, 0).y(), 28.5);
    w.setBoxSizeTwips(2175, 555);
    QCOMPARE(w.size(), QSize(145, 37));
    // For this box, unitWidth is 231 and unitTop is -45.44, so this point lands on the top right
    // corner within rounding.
    const QPointF top = w.toPixels(231, -45.44);
    QVERIFY(qAbs(top.x() - 145) < 1e-6 && qAbs(top.y()) < 0.01);
    // Colours are stored with red in the low byte. So 0xFF0000 is pure blue, and 0xC0FFFF becomes
    // red 255, green 255, blue 192.
    QCOMPARE(AnswerBoxWidget::colourFromBgr(0xFF0000), QColor(0, 0, 255));
    QCOMPARE(AnswerBoxWidget::colourFromBgr(0xC0FFFF), QColor(255, 255, 192));
}

void TestAnswerUi::typing_data()
{
    QTest::addColumn<QString>("text");
    // Values are read two at a time: the key, then its modifier flags as an int.
    QTest::addColumn<QList<int>>("releases"); // key, modifier pairs
    QTest::addColumn<QString>("after");       // typed after the releases
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("commits");
    using L = QList<int>;
    // Star and slash become times and divide, capitals are lowered, and the comma is stored as a
    // bar.
    QTest::newRow("characters") << "2*x/A," << L{} << ""
                                << "2f ×f xf ÷f af |f" << 0;
    QTest::newRow("space and tab ignored") << " \t" << L{} << ""
                                           << "" << 0;
    // Ctrl or Shift with Down moves to the denominator, so the digits typed next land there.
    QTest::newRow("ctrl down then digits")
            << "" << L{Qt::Key_Down, int(Qt::ControlModifier)} << "34"
            << "3d 4d" << 0;
    QTest::newRow("shift down then digits") << "" << L{Qt::Key_Down, int(Qt::ShiftModifier)} << "3"
                                            << "3d" << 0;
    QTest::newRow("backspace") << "23" << L{Qt::Key_Backspace, 0} << "4"
                               << "2f 4f" << 0;
    QTest::newRow("F6 exponent") << "2" << L{Qt::Key_F6, 0} << "3"
                                 << "2f 3f^" << 0;
    // F6 toggles the exponent, so two presses leave the caret back on the line.
    QTest::newRow("F6 twice back to the line") << "2" << L{Qt::Key_F6, 0, Qt::Key_F6, 0} << "3"
                                               << "2f 3f" << 0;
}

void TestAnswerUi::typing()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, releases);
    Page p;
    AnswerBoxWidget *w = p.boxes[0];
    QTest::keyClicks(w, text);
    // The bound i + 1 < size stops at the last whole pair.
    for (int i = 0; i + 1 < releases.size(); i += 2)
        QTest::keyClick(w, Qt::Key(releases[i]), Qt::KeyboardModifiers(releases[i + 1]));
    QFETCH(QString, after);
    QTest::keyClicks(w, after);
    QTEST(cellsOf(p.ed, 1, 0), "cells");
    QTEST(p.commits, "commits");
}

void TestAnswerUi::drawingKeepsInk()
{
    Page p;
    AnswerBoxWidget *w = p.boxes[0];
    QTest::keyClicks(w, "2");
    QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier); // denominator
    QTest::keyClicks(w, "3");
    QTest::keyClick(w, Qt::Key_Up, Qt::ShiftModifier); // numerator
    QTest::keyClicks(w, "4");
    // Return commits once without adding a cell.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(cellsOf(p.ed, 1, 0), QStringLiteral("2f 3d 4n"));
    QCOMPARE(p.commits, 1);
    QVERIFY(hasInk(w->image()));
    // Wipes only the widget's kept image; the editor's cells remain.
    w->clear();
    QVERIFY(!hasInk(w->image()));
    // a repaint shows the kept picture
    p.ed.layoutAndDraw(1, 0);
    const QImage shot = w->grab().toImage();
    QVERIFY(hasInk(shot));
}

void TestAnswerUi::clickSelects()
{
    Page p;
    // A left click on box 1 makes it the editor's current box.
    QTest::mouseClick(p.boxes[1], Qt::LeftButton);
    QCOMPARE(p.ed.currentBox(1), 1);
    QTest::keyClicks(p.boxes[1], "cn");
    QCOMPARE(cellsOf(p.ed, 1, 1), QStringLiteral("cf nf"));
    // Ctrl+Down in a box without fractions does nothing
    QTest::keyClick(p.boxes[1], Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClicks(p.boxes[1], "2");
    QCOMPARE(cellsOf(p.ed, 1, 1), QStringLiteral("cf nf 2f"));
}

void TestAnswerUi::clickWhilePlaceholderWaits()
{
    Page p;
    AnswerBoxWidget *w = p.boxes[0];
    QTest::keyClicks(w, "x");
    // After x, raising 2 and moving left, Backspace deletes the base x in front of its exponent.
    // This leaves a blank cell waiting to be filled.
    QTest::keyClick(w, Qt::Key_F6);
    QTest::keyClicks(w, "2");
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Backspace);
    QVERIFY(p.ed.editorState().replacePending);
    // While the blank waits, a click on another box is refused with one message, and box 0 stays
    // current.
    QTest::mouseClick(p.boxes[1], Qt::LeftButton);
    QCOMPARE(p.ed.currentBox(1), 0);
    QCOMPARE(p.msgs.shown.size(), 1);
    QVERIFY(p.msgs.shown[0].text.startsWith(
            QStringLiteral("今消した部分は、元の解答欄にあります。")));
    // what is typed next fills the blank, wherever the keyboard focus is
    QTest::keyClicks(p.boxes[1], "y");
    QCOMPARE(cellsOf(p.ed, 1, 0), QStringLiteral("yf 2f^"));
    QCOMPARE(cellsOf(p.ed, 1, 1), QString());
    QVERIFY(!p.ed.editorState().replacePending);
}

void TestAnswerUi::keypadKeys()
{
    Page p;
    Keypad kp(p.ed);
    p.ed.keypad = &kp;
    // All three bars are built so that symbol, letter and capital buttons can all be looked up by
    // name.
    QWidget *bar = kp.symbolBar();
    kp.letterBar();
    kp.capitalBar();
    QVERIFY(bar);
    for (const char *n :
         {"{",        "}", "≦", "≧",    ":",    "∠", "±",      "π",      "comma",    "←",
          "↑",        "→", "↓", "普通", "指数", "√", "√off",   "全消し", "書き込み", "(",
          ")",        "<", ">", "=",    "+",    "-", "×",      "÷",      "分母",     "分子",
          "１字消し", "a", "z", "0",    "9",    ".", "spacer", "A",      "Z",        "blank"})
        QVERIFY2(kp.button(QString::fromUtf8(n)), n);
    QCOMPARE(kp.button("√")->toolTip(), QStringLiteral("√記入を開始"));
    QCOMPARE(kp.button("comma")->toolTip(), QStringLiteral("コンマ　「，」"));
    QCOMPARE(kp.button("１字消し")->toolTip(), QStringLiteral("一文字消して、一文字戻ります。"));
    // Names that have a button are clicked; any name without one is sent through pressKeypadKey
    // instead.
    for (const char *n : {"分母", "3", "分子", "2", "普通", "+", "√", "7"})
        kp.button(QString::fromUtf8(n)) ? kp.button(QString::fromUtf8(n))->click()
                                        : (void)pressKeypadKey(p.ed, QString::fromUtf8(n));
    QCOMPARE(cellsOf(p.ed, 1, 0), QStringLiteral("3d 2n +f √f 7f"));
    // After C, the blank key adds the same capital once more.
    kp.button("C")->click();
    kp.button("blank")->click();
    QCOMPARE(cellsOf(p.ed, 1, 0), QStringLiteral("3d 2n +f √f 7f Cf Cf"));
    // fraction keys follow the box
    p.ed.selectBox(1);
    QVERIFY(kp.button("分母")->isHidden() && kp.button("分子")->isHidden());
    p.ed.selectBox(0);
    QVERIFY(!kp.button("分母")->isHidden());
}

void TestAnswerUi::keypadIndicators()
{
    Page p;
    Keypad kp(p.ed);
    p.ed.keypad = &kp;
    kp.symbolBar();
    QTimer timer;
    // The keypad is given the blink timer; typing restarts the caret without stopping that timer.
    kp.setBlinkTimer(&timer);
    p.ed.keypadAttached(); // the keypad arrived after the first blink
    pressKeypadKey(p.ed, "2");
    QVERIFY(timer.isActive()); // the caret restart leaves the timer on
    // Blink steps are half a second apart.
    QCOMPARE(timer.interval(), 500);
    // The normal-line key is lit while typing on the normal line.
    QCOMPARE(kp.button("普通")->property("bgr").toUInt(), kColourKeyLit);
    pressKeypadKey(p.ed, "指数");
    p.ed.blinkCaret();
    QCOMPARE(kp.button("指数")->property("picture").toString(), QStringLiteral("sisuu2.bmp"));
    pressKeypadKey(p.ed, "√");
    QCOMPARE(kp.button("√")->property("bgr").toUInt(), kColourKeyLit);
    // With cells written, clicking clear-all shows its question once, and the key ends at its rest
    // colour.
    kp.button("全消し")->click();
    QCOMPARE(kp.button("全消し")->property("bgr").toUInt(), kColourKeyRest);
    QCOMPARE(p.msgs.texts(), QStringList{QStringLiteral("今の解答を消してもよろしいですか？")});
}

void TestAnswerUi::keypadBuiltAfterIndicators()
{
    Page p;
    Keypad kp(p.ed);
    // Indicator state is set before any bar exists; building the bars afterwards must apply it.
    kp.setKeyColour(KeypadKey::Normal, kColourKeyLit);
    kp.setKeyColour(KeypadKey::LetterA, kColourKeyRunning);
    kp.setFractionKeysVisible(false);
    kp.setExponentPicture(p.ed.programDir + QStringLiteral("/sisuu2.bmp"));
    kp.symbolBar();
    kp.letterBar();
    QCOMPARE(kp.button("普通")->property("bgr").toUInt(), kColourKeyLit);
    // The numerator key was never set, so it shows the rest colour.
    QCOMPARE(kp.button("分子")->property("bgr").toUInt(), kColourKeyRest);
    QCOMPARE(kp.button("a")->property("bgr").toUInt(), kColourKeyRunning);
    QVERIFY(kp.button("分母")->isHidden() && kp.button("分子")->isHidden());
    QCOMPARE(kp.button("指数")->property("picture").toString(), QStringLiteral("sisuu2.bmp"));
}

// The colour a key is painted in follows each change, shared or not.
void TestAnswerUi::keyColourShown()
{
    Page p;
    Keypad kp(p.ed);
    QWidget *bar = kp.letterBar();
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar));
    QPushButton *key = kp.button("a");
    // Samples a pixel just inside the button, away from its border.
    auto shown = [key] { return QColor(key->grab().toImage().pixel(4, 4)); };
    // Before any change, the key shows plain grey.
    QCOMPARE(shown(), QColor(192, 192, 192));
    for (quint32 bgr :
         {kColourKeyLit, kColourKeyRunning, 0x00FF00u, kColourKeyRest, 0x0000FFu, kColourKeyLit}) {
        setButtonBackground(key, bgr);
        QCOMPARE(key->property("bgr").toUInt(), bgr);
        // The value is BGR, so the shown colour takes red from the low byte and blue from the high
        // byte.
        QCOMPARE(shown(), QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    }
}

void TestAnswerUi::tutorialKeypad()
{
    Page p(EditorVariant::tutorial());
    Keypad kp(p.ed);
    p.ed.keypad = &kp;
    kp.symbolBar();
    kp.letterBar();
    // The tutorial keypad has no root key and no comma key.
    QVERIFY(!kp.button("√"));
    QVERIFY(!kp.button("comma"));
    kp.button("a")->click();
    // A clicked letter key lights in the running colour, then a timer returns it to rest. The 2
    // seconds are only the waiting limit.
    QCOMPARE(kp.button("a")->property("bgr").toUInt(), kColourKeyRunning);
    QTRY_COMPARE_WITH_TIMEOUT(kp.button("a")->property("bgr").toUInt(), kColourKeyRest, 2000);
    // In the tutorial, the colon key inserts the full-width colon, and p adds nothing.
    kp.button(":")->click();
    kp.button("p")->click();
    QCOMPARE(cellsOf(p.ed, 1, 0), QStringLiteral("af ：f"));
}

void TestAnswerUi::fractionKeysOnFocus_data()
{
    QTest::addColumn<int>("firstFocus");
    QTest::addColumn<int>("thenFocus");
    QTest::addColumn<bool>("visible");
    QTest::newRow("box with fractions") << 1 << 0 << true;
    QTest::newRow("box without fractions") << 0 << 1 << false;
}

void TestAnswerUi::fractionKeysOnFocus()
{
    // the focus reaches a box without a click (page focus, a closed window)
    Page p;
    Keypad kp(p.ed);
    p.ed.keypad = &kp;
    kp.symbolBar();
    QFETCH(int, firstFocus);
    QFETCH(int, thenFocus);
    // Focus events are sent directly, as when the focus arrives without a click. The last box to
    // receive focus decides whether the fraction keys show.
    for (int b : {firstFocus, thenFocus}) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(p.boxes[b], &in);
    }
    QFETCH(bool, visible);
    QCOMPARE(!kp.button("分母")->isHidden(), visible);
    QCOMPARE(!kp.button("分子")->isHidden(), visible);
}

void TestAnswerUi::comparisonKeyFont_data()
{
    QTest::addColumn<bool>("tutorial");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    // The chapter's ≦ and ≧ keys use a 9-point bold font, and the tutorial's use 8.25 points. The
    // other keys use 14.25 points, with the brace bold and the operators regular.
    QTest::newRow("chapter ≦") << false << "≦" << 9.0 << true;
    QTest::newRow("chapter ≧") << false << "≧" << 9.0 << true;
    QTest::newRow("tutorial ≦") << true << "≦" << 8.25 << true;
    QTest::newRow("tutorial ≧") << true << "≧" << 8.25 << true;
    QTest::newRow("brace") << false << "{" << 14.25 << true;
    QTest::newRow("plus-minus regular") << false << "±" << 14.25 << false;
    QTest::newRow("pi regular") << true << "π" << 14.25 << false;
    QTest::newRow("times regular") << false << "×" << 14.25 << false;
    QTest::newRow("divide regular") << true << "÷" << 14.25 << false;
}

void TestAnswerUi::comparisonKeyFont()
{
    QFETCH(bool, tutorial);
    Page p(tutorial ? EditorVariant::tutorial() : EditorVariant::drillbook());
    Keypad kp(p.ed);
    kp.symbolBar();
    QFETCH(QString, key);
    QPushButton *b = kp.button(key);
    QVERIFY(b);
    QTEST(b->font().pointSizeF(), "points");
    QTEST(b->font().bold(), "bold");
}

QTEST_MAIN(TestAnswerUi)
#include "test_answer_ui.moc"
