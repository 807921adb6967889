/*
 * Drives the answer editor without real widgets, through a fixture that records drawing operations
 * and scripts the answers of message boxes. The tests check box geometry and the cell table built
 * by keyboard codes and keypad keys. They also check the strokes laid out for fractions, exponents
 * and roots, and the deletion and placeholder rules. Further tests cover caret navigation across
 * boxes, capacity limits, rebuilding derived state after restoring stored cells, keypad
 * indicators, caret blinking and the tutorial variant. Most tests are data-driven: a key script
 * runs, then the cell encoding, the shown message texts or the recorded strokes are compared with
 * the row.
 */
#include "answer/keypad_keys.h"
#include "fixture.h"

#include <QTest>

namespace {
// Shown when an arrow key is refused while a blank waits to be filled.
const QString kPending = QStringLiteral("今消した部分に、何か数・文字などを、入力してください。");
// Shown when deleting is refused while a blank waits to be filled.
const QString kDeletePending =
        QStringLiteral("いま消した部分に、何か数・文字などを、先に入力してください。\r\n\r\nまたは"
                       "、「全消し」で全体を消して下さい。");
// The question clear-all asks when more than one cell would go.
const QString kAsk = QStringLiteral("今の解答を消してもよろしいですか？");
// Shown when another box is chosen while a blank waits; the pupil is sent back to the blank's box.
const QString kPlaceholderElsewhere =
        QStringLiteral("今消した部分は、元の解答欄にあります。その解答欄に戻ります。\r\n\r\n"
                       "今消した部分に、何か数・文字などを、入力してください。\r\nまたは、「全消し"
                       "」で全体を消して下さい。");

// Message texts in the order they were shown, so an empty string means no message appeared.
QString shownTexts(const ScriptedMessageBoxes &m)
{
    return m.texts().join(QLatin1Char('|'));
}
} // namespace

class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void boxGeometry_data();
    void boxGeometry();
    void freshBox();
    void keyboard_data();
    void keyboard();
    void sequences_data();
    void sequences();
    void fractionLevelsCentred_data();
    void fractionLevelsCentred();
    void refusalIcons_data();
    void refusalIcons();
    void drawing_data();
    void drawing();
    void rootShapes_data();
    void rootShapes();
    void deletion_data();
    void deletion();
    void navigation_data();
    void navigation();
    void limits_data();
    void limits();
    void markTallRoots();
    void restoreAndRead();
    void rootCountAfterRestore_data();
    void rootCountAfterRestore();
    void placeholderAndOtherBoxes_data();
    void placeholderAndOtherBoxes();
    void placeholderGoneWithItsContent_data();
    void placeholderGoneWithItsContent();
    void indicators();
    void blinking();
    void fractionKeysFollowTheBox();
    void tutorial_data();
    void tutorial();
    void tutorialKeys();
};

void TestEditor::boxGeometry_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("unitWidth");
    QTest::addColumn<int>("unitHeight");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("startX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<bool>("fractions");
    // Each row gives the box size in twips and the geometry derived from it. unitTop is minus the
    // height times 70 / 855, so 555 twips gives -45.44, and unitHeight is twice that value
    // rounded, 91. The last two rows show that 770 twips allows fractions while 769 does not.
    QTest::newRow("low box") << 2175 << 555 << 231 << 91 << -45.44 << 17 << -19 << false;
    QTest::newRow("fraction box") << 1455 << 855 << 155 << 140 << -70.0 << 15 << -24 << true;
    QTest::newRow("just too low") << 1455 << 769 << 155 << 126 << -62.96 << 15 << -27 << false;
    QTest::newRow("just tall enough") << 1455 << 770 << 155 << 126 << -63.04 << 15 << -21 << true;
}

void TestEditor::boxGeometry()
{
    QFETCH(int, w);
    QFETCH(int, h);
    ScriptedMessageBoxes m;
    AnswerEditor ed(EditorVariant::drillbook(), m);
    ed.initBox(1, 3, w, h);
    const AnswerBox &b = ed.box(1, 3);
    QTEST(b.unitWidth, "unitWidth");
    QTEST(b.unitHeight, "unitHeight");
    QFETCH(double, top);
    // unitTop is fractional, so it is compared within 0.01.
    QVERIFY(qAbs(b.unitTop - top) < 0.01);
    QTEST(b.startX, "startX");
    QTEST(b.baseY, "baseY");
    QTEST(b.fractionsAllowed, "fractions");
}

void TestEditor::freshBox()
{
    EditorFixture f;
    const AnswerBox &b = f.bx();
    // A fresh box has no cells and the cursor at index 0. Its first record is on the normal line,
    // neither raised nor under a root.
    QCOMPARE(b.length, 0);
    QCOMPARE(b.cursor, 0);
    QCOMPARE(b.cells[0].level, CellLevel::Normal);
    QVERIFY(!b.cells[0].exponent && !b.cells[0].inRoot);
    QCOMPARE(b.caretX[0], 15);
    QCOMPARE(b.caretY[0], -24);
    QCOMPARE(b.caretHeight[0], 50);
    // only the caret is drawn
    QCOMPARE(f.surf().texts(), QStringList());
    // The caret is a vertical line at x 15 from caretY -24 to -24 + 50 = 26.
    QCOMPARE(f.surf().lines(kColourBlue), QStringList{QStringLiteral("15,-24-15,26")});
}

void TestEditor::keyboard_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("commits");
    // Codes act as typed characters: capitals are lowered, 42 and 47 become times and divide, and
    // 44 is stored as a bar.
    QTest::newRow("capital typed as lower case") << QList<int>{65, 90} << "af zf" << 0;
    QTest::newRow("star is times") << QList<int>{42} << "×f" << 0;
    QTest::newRow("slash is divide") << QList<int>{47} << "÷f" << 0;
    QTest::newRow("comma stored as bar") << QList<int>{44} << "|f" << 0;
    // Space, Escape, Tab and codes below 9 add nothing.
    QTest::newRow("space ignored") << QList<int>{32} << "" << 0;
    QTest::newRow("escape ignored") << QList<int>{27} << "" << 0;
    QTest::newRow("tab ignored") << QList<int>{9} << "" << 0;
    QTest::newRow("below 9 ignored") << QList<int>{1, 8} << "" << 0;
    // Negative codes and 200 add nothing, while 128 goes in as that character.
    QTest::newRow("double-byte dropped") << QList<int>{-32096, 200} << "" << 0;
    QTest::newRow("punctuation as typed") << QList<int>{33, 63, 37} << "!f ?f %f" << 0;
    QTest::newRow("code 128 inserted") << QList<int>{128} << QString(QChar(128)) + "f" << 0;
    // Enter commits and adds no cell.
    QTest::newRow("enter commits only") << QList<int>{50, 13} << "2f" << 1;
}

void TestEditor::keyboard()
{
    QFETCH(QList<int>, codes);
    EditorFixture f;
    for (int c : codes)
        f.ed->keyPress(c);
    QTEST(f.cells(), "cells");
    QTEST(f.commits, "commits");
    QCOMPARE(f.msgs.shown.size(), 0);
}

void TestEditor::sequences_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("messages");
    const QString none;
    // Scripts hold keypad key names, typed text after "t:" and key-up codes after "k:". "ctrl" and
    // "noctrl" hold and release Ctrl. Each cell reads symbol, level letter, ^ when raised and r
    // under a root.
    QTest::newRow("fraction then plus") << 0 << "分母 3 分子 2 普通 +"
                                        << "3d 2n +f" << none;
    // With Ctrl held, key-up 40 enters the denominator, 38 the numerator and 37 returns to the
    // normal line, matching the three keypad keys in the row above.
    QTest::newRow("fraction from the keyboard") << 0 << "ctrl k:40 t:3 k:38 t:2 k:37 noctrl t:+"
                                                << "3d 2n +f" << none;
    // A numerator needs a denominator first; the refusal leaves the cells unchanged.
    QTest::newRow("numerator in empty box") << 0 << "分子"
                                            << ""
                                            << "注意！　分母から先に書いて下さい。";
    QTest::newRow("numerator after normal") << 0 << "x 分子"
                                            << "xf"
                                            << "注意！　分母から先に書いて下さい。";
    // The normal line is refused until the fraction has a numerator, so 4 joins the denominator.
    QTest::newRow("normal before numerator") << 0 << "分母 3 普通 4"
                                             << "3d 4d"
                                             << "分数を先に書き上げて下さい。";
    // Going back from numerator to denominator is refused, so 4 joins the numerator.
    QTest::newRow("denominator after numerator")
            << 0 << "分母 3 分子 2 分母 4"
            << "3d 2n 4n"
            << "分子から分母への移動は出来ません。書き直して下さい。";
    QTest::newRow("exponent on and off") << 0 << "2 指数 3 指数 4"
                                         << "2f 3f^ 4f" << none;
    // An answer cannot start raised: the exponent key is refused, and 2 goes on the line.
    QTest::newRow("exponent first") << 0 << "指数 2"
                                    << "2f"
                                    << "注意！　指数から書き始める事は出来ません。";
    QTest::newRow("exponent in denominator") << 0 << "分母 x 指数 2 分子 3"
                                             << "xd 2d^ 3n" << none;
    // With the caret moved back inside the denominator, 3 is inserted between 1 and 2 on the same
    // level.
    QTest::newRow("insert in denominator") << 0 << "分母 1 2 ← 3"
                                           << "1d 3d 2d" << none;
    QTest::newRow("insert as exponent inside") << 0 << "a b ← 指数 2"
                                               << "af 2f^ bf" << none;
    // Three lefts and one right put the caret between x and its exponent on the normal line, so y
    // is inserted there unraised.
    QTest::newRow("insert normal inside exponent run") << 0 << "x 指数 2 ← ← ← → 普通 y"
                                                       << "xf yf 2f^" << none;
    // The √ sign is a cell of its own and carries the root mark, as do the cells under it. The
    // second √ closes the root, so + falls outside it.
    QTest::newRow("root closed by its key") << 0 << "√ 2 √ +"
                                            << "√fr 2fr +f" << none;
    // A root closed straight after opening is removed, unless it is the only cell.
    QTest::newRow("empty root removed") << 0 << "x √ √"
                                        << "xf" << none;
    QTest::newRow("lone root stays") << 0 << "√ √"
                                     << "√fr" << none;
    QTest::newRow("root off opens a root") << 0 << "√off 2"
                                           << "√fr 2fr" << none;
    QTest::newRow("root off closes") << 0 << "√ 2 √off 3"
                                     << "√fr 2fr 3f" << none;
    QTest::newRow("root ended by the denominator") << 0 << "分母 √ 5 分子 2"
                                                   << "√dr 5dr 2n" << none;
    QTest::newRow("root opened in numerator ends with it") << 0 << "分母 2 分子 √ 3 普通 +"
                                                           << "2d √nr 3nr +f" << none;
    // A root opened on the normal line stays open through the fraction and past it.
    QTest::newRow("root on the normal line stays open across a fraction")
            << 0 << "√ 分母 3 分子 2 普通 +"
            << "√fr 3dr 2nr +fr" << none;
    // Closing a root with the caret inside it is refused with a message.
    QTest::newRow("root not closed inside")
            << 0 << "√ 2 3 ← √"
            << "√fr 2fr 3fr"
            << "途中では√ははずせません。いったん、削除してください。";
    // The second √ pressed while raised does not close the root, so 4 is still raised and under
    // the root.
    QTest::newRow("root not closed on another level") << 0 << "√ 2 指数 3 √ 4"
                                                      << "√fr 2fr 3f^r 4f^r" << none;
    QTest::newRow("exponent put back under a closed root") << 0 << "x √ 2 √ 指数 2"
                                                           << "xf √fr 2fr 2f^r" << none;
    // A root inserted between cells covers only the next symbol, 3.
    QTest::newRow("root inserted inside covers one symbol") << 0 << "2 3 ← √"
                                                            << "2f √f 3fr" << none;
    // the chapter's answers
    QTest::newRow("√33") << 0 << "√ 3 3"
                         << "√fr 3fr 3fr" << none;
    QTest::newRow("8√2") << 0 << "8 √ 2"
                         << "8f √fr 2fr" << none;
    QTest::newRow("3√7 over 2") << 0 << "分母 2 分子 3 √ 7"
                                << "2d 3n √nr 7nr" << none;
    QTest::newRow("2√61") << 0 << "t:2 √ t:61"
                          << "2f √fr 6fr 1fr" << none;
    // Box 1 allows no fractions, and these rows use it for plain lines.
    QTest::newRow("cn") << 1 << "t:cn"
                        << "cf nf" << none;
    QTest::newRow("c(m+n)") << 1 << "c ( m + n )"
                            << "cf (f mf +f nf )f" << none;
    QTest::newRow("c(m+n) typed") << 1 << "t:c(m+n)"
                                  << "cf (f mf +f nf )f" << none;
    // modifiers and function keys
    QTest::newRow("ctrl up without fractions") << 1 << "t:2 ctrl k:38 k:40 noctrl t:3"
                                               << "2f 3f" << none;
    // Key-up 117 is F6. Insert, key-up 45, toggles the exponent only with Ctrl.
    QTest::newRow("F6 toggles exponent") << 0 << "t:2 k:117 t:3"
                                         << "2f 3f^" << none;
    QTest::newRow("insert alone does nothing") << 0 << "t:2 k:45 t:3"
                                               << "2f 3f" << none;
    QTest::newRow("ctrl insert toggles exponent") << 0 << "t:2 ctrl k:45 noctrl t:3"
                                                  << "2f 3f^" << none;
    // Key-up 8 is Backspace and deletes the last cell.
    QTest::newRow("backspace deletes") << 0 << "t:23 k:8"
                                       << "2f" << none;
    // The blank key repeats the last capital; before any symbol it adds nothing.
    QTest::newRow("capital keys") << 0 << "A blank"
                                  << "Af Af" << none;
    QTest::newRow("blank key before any symbol") << 0 << "blank"
                                                 << "" << none;
    // With the caret in front of the first cell, Ctrl+Up does nothing, so 2 goes in at the start
    // on the denominator level.
    QTest::newRow("numerator before first cell does nothing")
            << 0 << "分母 3 分子 1 普通 + ← ← ← ← ← ctrl k:38 noctrl 2"
            << "2d 3d 1n +f" << none;
    // Pressing the numerator key after the numerator's exponent continues the numerator.
    QTest::newRow("numerator regained after its exponent") << 0 << "分母 3 分子 x 指数 2 分子 y"
                                                           << "3d xn 2n^ yn" << none;
    // With the caret inside the numerator, Ctrl+Up keeps it there, so 2 follows 1.
    QTest::newRow("numerator continued from inside")
            << 0 << "分母 3 分子 1 普通 + ← ← ctrl k:38 noctrl 2"
            << "3d 1n 2n +f" << none;
    // The write key adds no cell.
    QTest::newRow("write key commits nothing else") << 0 << "2 書き込み"
                                                    << "2f" << none;
}

void TestEditor::sequences()
{
    QFETCH(int, box);
    QFETCH(QString, keys);
    EditorFixture f;
    f.ed->selectBox(box);
    f.run(keys);
    QTEST(f.cells(), "cells");
    QTEST(shownTexts(f.msgs), "messages");
}

// The narrower level of a fraction stands centred over (or under) the wider
// one, each level's cells side by side; every fraction of a box on its own.
void TestEditor::fractionLevelsCentred_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("xs");
    // Cells are 24 units wide from x 15. Here the denominator spans 15 to 63, so the single
    // numerator cell goes to 15 + (48 - 24) / 2 = 27.
    QTest::newRow("numerator narrower") << "分母 1 2 分子 3"
                                        << "15 39 27";
    // Three numerator cells span 72 units, so the single denominator cell goes to 15 + (72 - 48) /
    // 2 = 27? No: it goes to 15 + (72 - 24) / 2 = 39.
    QTest::newRow("numerator wider") << "分母 3 分子 1 2 3"
                                     << "39 15 39 63";
    // The raised 2 is 16 wide, so the denominator spans 40 units and the numerator cell goes to 15
    // + (40 - 24) / 2 = 23.
    QTest::newRow("exponent in the denominator") << "分母 x 指数 2 分子 3"
                                                 << "15 39 23";
    // The first fraction ends at 87, and the + after it stands 8 units later at 95. The second
    // fraction starts at 119. Its numerator spans 72 units, so its 48-wide denominator begins 12
    // units in, at 131.
    QTest::newRow("two fractions") << "2 + 分母 3 分子 1 普通 + 分母 4 5 分子 6 7 8"
                                   << "15 39 63 63 95 131 155 119 143 167";
}

void TestEditor::fractionLevelsCentred()
{
    QFETCH(QString, keys);
    EditorFixture f;
    f.run(keys);
    QStringList xs;
    for (int i = 0; i < f.bx().length; ++i)
        xs << QString::number(f.bx().cells[i].x);
    QTEST(xs.join(QLatin1Char(' ')), "xs");
}

void TestEditor::refusalIcons_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("icon");
    // Only the two refusals of a wrong first key carry the exclamation icon. The others show no
    // icon, and every message has only an OK button.
    QTest::newRow("numerator first") << "分子" << int(MsgIcon::Exclamation);
    QTest::newRow("exponent first") << "指数" << int(MsgIcon::Exclamation);
    QTest::newRow("unfinished fraction") << "分母 3 普通" << int(MsgIcon::None);
    QTest::newRow("numerator to denominator") << "分母 3 分子 2 分母" << int(MsgIcon::None);
    QTest::newRow("pending placeholder") << "x 指数 2 ← １字消し 分母" << int(MsgIcon::None);
}

void TestEditor::refusalIcons()
{
    QFETCH(QString, keys);
    EditorFixture f;
    f.run(keys);
    QCOMPARE(f.msgs.shown.size(), 1);
    QFETCH(int, icon);
    QCOMPARE(int(f.msgs.shown[0].icon), icon);
    QCOMPARE(f.msgs.shown[0].buttons, MsgButtons::Ok);
}

void TestEditor::drawing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("bars");
    // Texts read symbol@x,y, followed by /b for blue and :n for a smaller size. Denominator cells
    // sit at y 12, numerator cells at -57 and the line at -24. Each fraction cell draws a two-row
    // bar at y 0 and 1 over its own width, so levels of equal span give the same bar twice.
    QTest::newRow("one half then plus")
            << "分母 2 分子 1 普通 +" << QStringList{"2@15,12", "1@15,-57", "+@47,-24/b"}
            << QStringList{"15,0-39,0", "15,1-39,1", "15,0-39,0", "15,1-39,1"};
    // The denominator cell is centred at 27 under the two-cell numerator, and its bar segment
    // moves with it.
    QTest::newRow("two-cell numerator centres the denominator")
            << "分母 3 分子 1 2" << QStringList{"3@27,12", "1@15,-57", "2@39,-57"}
            << QStringList{"27,0-51,0", "27,1-51,1", "15,0-39,0",
                           "15,1-39,1", "39,0-63,0", "39,1-63,1"};
    QTest::newRow("one-cell numerator over two-cell denominator")
            << "分母 1 2 分子 3" << QStringList{"1@15,12", "2@39,12", "3@27,-57"}
            << QStringList{"15,0-39,0", "15,1-39,1", "39,0-63,0",
                           "39,1-63,1", "27,0-51,0", "27,1-51,1"};
    // Times, divide, brace and π are drawn 8 units left of their cell: times sits at 31 for the
    // cell at 39. Times and divide use size 14.
    QTest::newRow("wide symbols shifted, times smaller")
            << "1 × 2 ÷ { π" << QStringList{"1@15,-24",      "×@31,-24/b:14", "2@63,-24",
                                            "÷@79,-24/b:14", "{@103,-24/b",   "π@127,-24/b"}
            << QStringList{};
    QTest::newRow("more shifted symbols")
            << "} ± ≦ ≧ ∠"
            << QStringList{"}@7,-24/b", "±@31,-24/b", "≦@55,-24/b", "≧@79,-24/b", "∠@103,-24/b"}
            << QStringList{};
    // The comma is drawn at its cell's own x.
    QTest::newRow("comma drawn unshifted and blue")
            << "1 comma 2" << QStringList{"1@15,-24", ",@39,-24/b", "2@63,-24"} << QStringList{};
    QTest::newRow("letters black, others blue")
            << "a = ( . :"
            << QStringList{"a@15,-24", "=@39,-24/b", "(@63,-24/b", ".@87,-24/b", ":@111,-24/b"}
            << QStringList{};
    // Raised cells sit at y -29 in size 10 and are 16 units wide. The 3 is at 39, and the raised
    // times cell at 55 is drawn shifted to 47. The + returns to the line at 71.
    QTest::newRow("exponent raised and small")
            << "2 指数 3 × 指数 +"
            << QStringList{"2@15,-24", "3@39,-29:10", "×@47,-29/b:10", "+@71,-24/b"}
            << QStringList{};
    // The denominator ends at 87, so x starts 8 units later at 95, whatever the narrower
    // numerator's width.
    QTest::newRow("gap after fraction clears the widest part")
            << "分母 1 2 3 分子 4 普通 x"
            << QStringList{"1@15,12", "2@39,12", "3@63,12", "4@39,-57", "x@95,-24"}
            << QStringList{"15,0-39,0", "15,1-39,1", "39,0-63,0", "39,1-63,1",
                           "63,0-87,0", "63,1-87,1", "39,0-63,0", "39,1-63,1"};
}

void TestEditor::drawing()
{
    QFETCH(QString, keys);
    EditorFixture f;
    f.run(keys);
    QTEST(f.surf().texts(), "texts");
    QTEST(f.surf().lines(kColourBlack), "bars");
}

void TestEditor::rootShapes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("blue");
    // Lines read x1,y1-x2,y2. The root sign is drawn as strokes up to its top bar, which runs over
    // the covered cell; the last line is the caret at the end.
    QTest::newRow("plain root and overbar")
            << "√ 2" << QStringList{"19,1-23,-4",      "23,-4-25.4,31", "26.4,31-29.4,-29",
                                    "29.4,-29-39,-29", "39,-29-63,-29", "63,-24-63,26"};
    // Over a fraction, the root's long stroke reaches down to 48.5 and its top rises to -61.75.
    // The bar is drawn per covered cell, so the shared span appears twice.
    QTest::newRow("tall root over a fraction")
            << "√ 分母 3 分子 2"
            << QStringList{"19,1-23,-4",          "23,-4-25,48.5",       "26,48.5-31,-61.75",
                           "31,-61.75-39,-61.75", "39,-61.75-63,-61.75", "39,-61.75-63,-61.75",
                           "63,-57-63,-7"};
    QTest::newRow("root in an exponent") << "2 指数 √ 3" << QStringList{"41.67,-13", "DUMMY"};
}

void TestEditor::rootShapes()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, blue);
    EditorFixture f;
    f.run(keys);
    if (blue.size() == 2 && blue[1] == QLatin1String("DUMMY")) {
        // √ at x 39, y -29, 16 x 32: P1 (41.67, -13), P2 (44.33, -16.2),
        // P3 (45.93, 6.2), P4 (48.6, -29); top stroke to x 55.
        const QStringList got = f.surf().lines(kColourBlue);
        QCOMPARE(got.mid(0, 4), (QStringList{"41.67,-13-44.33,-16.2", "44.33,-16.2-45.93,6.2",
                                             "46.93,6.2-48.6,-29", "48.6,-29-55,-29"}));
        QCOMPARE(got.value(4), QStringLiteral("55,-29-71,-29"));
        return;
    }
    QCOMPARE(f.surf().lines(kColourBlue), blue);
}

void TestEditor::deletion_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("messages");
    const QList<MsgResult> no;
    // A blank cell is encoded with a space as its symbol, for example " f". Deleting the first
    // cell x, in front of its exponent, leaves such a blank, and the box then waits for a symbol.
    QTest::newRow("base of exponent blanked")
            << "x 指数 2 ← １字消し" << no << " f 2f^" << true << "";
    QTest::newRow("blank filled by next symbol")
            << "x 指数 2 ← １字消し y" << no << "yf 2f^" << false << "";
    // While the blank waits, arrows and deleting are refused with their messages, and the blank
    // stays.
    QTest::newRow("arrow refused while blank")
            << "x 指数 2 ← １字消し →" << no << " f 2f^" << true << kPending;
    QTest::newRow("delete refused while blank")
            << "x 指数 2 ← １字消し １字消し" << no << " f 2f^" << true << kDeletePending;
    // Clear-all, answered Yes, empties the box and ends the wait.
    QTest::newRow("clear ends the blank")
            << "x 指数 2 ← １字消し 全消し" << QList<MsgResult>{MsgResult::Yes} << "" << false
            << kAsk;
    // A one-cell denominator is blanked rather than removed, which keeps the fraction.
    QTest::newRow("one-cell denominator blanked")
            << "分母 3 分子 1 ← １字消し" << no << " d 1n" << true << "";
    QTest::newRow("inner one-cell denominator blanked")
            << "x 分母 3 分子 1 ← １字消し" << no << "xf  d 1n" << true << "";
    QTest::newRow("inner exponent base blanked")
            << "x 分母 y 指数 2 ← １字消し" << no << "xf  d 2d^" << true << "";
    // In this row, y has other cells before it on the normal line, so it is removed outright and
    // no blank is left.
    QTest::newRow("normal-line exponent base inside is deleted")
            << "x + y 指数 2 ← １字消し" << no << "xf +f 2f^" << false << "";
    // With the caret at the end, the raised 2 is the cell deleted, so no blank appears.
    QTest::newRow("last cell never blank") << "x 指数 2 １字消し" << no << "xf" << false << "";
    // Deleting the √ takes the root off 3. The 4 typed next stands in front of 3, outside any
    // root.
    QTest::newRow("root removed from following cells")
            << "2 √ 3 ← １字消し 4" << no << "2f 4f 3f" << false << "";
    QTest::newRow("one cell cleared without question") << "x １字消し" << no << "" << false << "";
    QTest::newRow("clear one cell without question") << "x 全消し" << no << "" << false << "";
    // Two or more cells make clear-all ask; with no scripted answer, the cells are kept.
    QTest::newRow("clear two cells asks, no keeps")
            << "x y 全消し" << no << "xf yf" << false << kAsk;
    QTest::newRow("clear two cells asks, yes clears")
            << "x y 全消し" << QList<MsgResult>{MsgResult::Yes} << "" << false << kAsk;
    // Deleting with the caret in front of the first cell does nothing.
    QTest::newRow("delete before first cell does nothing")
            << "x y ← ← １字消し" << no << "xf yf" << false << "";
    QTest::newRow("delete inside") << "x y z ← １字消し" << no << "xf zf" << false << "";
}

void TestEditor::deletion()
{
    QFETCH(QString, keys);
    EditorFixture f;
    QFETCH(QList<MsgResult>, answers);
    // Scripted answers are given to the message boxes in the order they appear.
    f.msgs.script = answers;
    f.run(keys);
    QTEST(f.cells(), "cells");
    QTEST(f.ed->editorState().replacePending, "pending");
    QTEST(shownTexts(f.msgs), "messages");
}

void TestEditor::navigation_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("endBox");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("caretX");
    QTest::addColumn<int>("caretY");
    // Left and Right in an empty box, and Up or Down outside a fraction, move to the previous or
    // next box. The caret ends at that box's start, here x 17, y -19.
    QTest::newRow("left in empty box") << 2 << "←" << 1 << 0 << 17 << -19;
    QTest::newRow("right in empty box") << 2 << "→" << 3 << 0 << 17 << -19;
    QTest::newRow("up outside denominator") << 2 << "x ↑" << 1 << 0 << 17 << -19;
    QTest::newRow("down outside numerator") << 2 << "x ↓" << 3 << 0 << 17 << -19;
    // Box 0 has no box before it and box 7 none after it, so these arrows leave the caret where it
    // is.
    QTest::newRow("left in first box stays") << 0 << "←" << 0 << 0 << 15 << -24;
    QTest::newRow("right in last box stays") << 7 << "→" << 7 << 0 << 17 << -19;
    QTest::newRow("left within answer") << 2 << "x ←" << 2 << 0 << 15 << -24;
    // After the denominator key, the first Left only brings the caret back to the normal line
    // after 2, at index 1, x 39. A second Left then passes the cell.
    QTest::newRow("half step at a level change") << 0 << "2 分母 ←" << 0 << 1 << 39 << -24;
    QTest::newRow("second left passes the cell") << 0 << "2 分母 ← ←" << 0 << 0 << 15 << -24;
    QTest::newRow("right after half step back to the level")
            << 0 << "2 分母 ← →" << 0 << 1 << 39 << 12;
    // Index 1 lies between x and the raised 2 at x 39, at y -24 on the line or -29 raised. Right
    // steps between these two positions before moving on to index 2 at 55.
    QTest::newRow("right after left half step") << 0 << "x 指数 2 ← ← →" << 0 << 1 << 39 << -29;
    QTest::newRow("right onto the next index") << 0 << "x 指数 2 ← ← → →" << 0 << 2 << 55 << -29;
    QTest::newRow("right half step behind the base")
            << 0 << "x 指数 2 ← ← ← →" << 0 << 1 << 39 << -24;
    QTest::newRow("right half step then onto exponent")
            << 0 << "x 指数 2 ← ← ← → →" << 0 << 1 << 39 << -29;
    QTest::newRow("down from numerator to denominator")
            << 0 << "分母 3 分子 1 ↓" << 0 << 0 << 15 << 12;
    // Down goes to the start of the denominator, and Up from there goes to the end of the
    // numerator at 39, -57.
    QTest::newRow("up from denominator start") << 0 << "分母 3 分子 1 ↓ ↑" << 0 << 2 << 39 << -57;
    QTest::newRow("up before first cell of first box goes to raised cell")
            << 0 << "2 指数 3 ← ← ← ↑" << 0 << 1 << 39 << -29;
    // With no raised cell, Up jumps to the end of the answer.
    QTest::newRow("up with no raised cell goes to the end")
            << 0 << "2 3 ← ← ↑" << 0 << 2 << 63 << -24;
    // the end record stands where the last cell ends, on its level
    QTest::newRow("down at the end on a normal-line exponent in the last box")
            << 7 << "5 指数 2 ↓" << 7 << 2 << 57 << -24;
    QTest::newRow("down at the end on the exponent of the numerator")
            << 0 << "分母 3 分子 1 指数 2 ↓" << 0 << 0 << 23 << 12;
}

void TestEditor::navigation()
{
    QFETCH(int, box);
    QFETCH(QString, keys);
    EditorFixture f;
    f.ed->selectBox(box);
    f.run(keys);
    QTEST(f.ed->currentBox(), "endBox");
    const AnswerBox &b = f.bx();
    QTEST(b.cursor, "cursor");
    QTEST(b.caretX[b.cursor], "caretX");
    QTEST(b.caretY[b.cursor], "caretY");
    QCOMPARE(f.msgs.shown.size(), 0);
    // the drawn caret follows
    QCOMPARE(f.ed->editorState().drawnCaretX, b.caretX[b.cursor]);
    QCOMPARE(f.ed->editorState().drawnCaretY, b.caretY[b.cursor]);
}

void TestEditor::limits_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    // Fifty 1s fill the box. Each row then tries one more cell, typed, as a root or inserted
    // inside, and only the message appears.
    const QString fifty = QStringLiteral("t:") + QString(50, QLatin1Char('1'));
    QTest::newRow("51st cell") << fifty + " t:2" << 50 << AnswerEditor::tooManyCellsMessage()
                               << int(MsgIcon::Exclamation);
    QTest::newRow("51st cell by root") << fifty + " √" << 50 << AnswerEditor::tooManyCellsMessage()
                                       << int(MsgIcon::Exclamation);
    QTest::newRow("51st cell inside")
            << fifty + " ← ← 2" << 50 << AnswerEditor::tooManyCellsMessage()
            << int(MsgIcon::Exclamation);
    // Each fraction with its + takes three cells, so 16 of them take 48. The 17th fraction is
    // refused and the length stays at 48.
    QString fractions;
    for (int i = 0; i < 16; ++i)
        fractions += QStringLiteral(" 分母 1 分子 1 普通 +");
    QTest::newRow("17th fraction")
            << fractions + " 分母 1" << 48 << AnswerEditor::tooManyFractionsMessage()
            << int(MsgIcon::Exclamation);
    // Five roots of two cells each leave ten cells and a root count of 5; a sixth √ is refused.
    QString roots;
    for (int i = 0; i < 5; ++i)
        roots += QStringLiteral(" √ 1 √");
    QTest::newRow("sixth root") << roots + " √" << 10 << AnswerEditor::tooManyRootsMessage()
                                << int(MsgIcon::Exclamation);
}

void TestEditor::limits()
{
    QFETCH(QString, keys);
    EditorFixture f;
    f.run(keys);
    QTEST(f.bx().length, "length");
    // The root count never goes past five.
    QVERIFY(f.bx().rootCount <= 5);
    QCOMPARE(f.msgs.shown.size(), 1);
    QTEST(f.msgs.shown[0].text, "message");
    QFETCH(int, icon);
    QCOMPARE(int(f.msgs.shown[0].icon), icon);
    // the end record stays untouched by a refused root
    QVERIFY(f.bx().length < 50 || !f.bx().cells[50].inRoot);
}

void TestEditor::markTallRoots()
{
    EditorFixture f;
    f.ed->restoreCells(1, 0,
                       {{"√", CellLevel::Normal, false, true},
                        {"2", CellLevel::Denominator, false, true},
                        {"3", CellLevel::Numerator, false, true},
                        {"x", CellLevel::Normal, false, false}});
    // The root spans a fraction, so its cells get the tall mark, shown as t in the long encoding.
    // The x outside the root is not marked.
    f.ed->markTallRoots(1, 0);
    QCOMPARE(f.cells(true), QStringLiteral("√frt 2drt 3nrt xf"));
    // drawn tall
    f.ed->layoutAndDraw(1, 0);
    // The second blue line is the tall root's long stroke, with the same values as in the
    // tall-root row of rootShapes.
    QCOMPARE(f.surf().lines(kColourBlue).value(1), QStringLiteral("23,-4-25,48.5"));
}

void TestEditor::restoreAndRead()
{
    EditorFixture f;
    f.run("√ 分母 3 分子 2"); // leaves tallRoot set
    QList<StoredCell> many;
    // Sixty cells are offered but only fifty are kept. The cursor goes to the end, every tall mark
    // is cleared, and the record after the last cell stays empty.
    for (int i = 0; i < 60; ++i)
        many.append({QString::number(i % 10), CellLevel::Normal, false, false});
    f.ed->restoreCells(1, 0, many);
    QCOMPARE(f.bx().length, 50);
    QCOMPARE(f.bx().cursor, 50);
    for (int i = 0; i < kCellRecords; ++i)
        QVERIFY(!f.bx().cells[i].tallRoot);
    QCOMPARE(f.bx().cells[50].symbol, QString());
    f.ed->layoutAndDraw(1, 0);
    const QList<StoredCell> back = f.ed->answerCells(1, 0);
    QCOMPARE(back.size(), 50);
    QCOMPARE(back[49].symbol, QStringLiteral("9"));

    // untrusted content: unknown levels and 17+ fractions never crash
    QList<StoredCell> garbage;
    // Levels cycle through denominator, numerator, and then normal for odd indices or None for
    // even ones. Every fourth cell is raised, and every fifth is under a root.
    for (int i = 0; i < 50; ++i)
        garbage.append({"1",
                        i % 3 == 0   ? CellLevel::Denominator
                        : i % 3 == 1 ? CellLevel::Numerator
                                     : (i % 2 ? CellLevel::Normal : CellLevel::None),
                        i % 4 == 0, i % 5 == 0});
    f.ed->restoreCells(1, 0, garbage);
    f.ed->markTallRoots(1, 0);
    f.ed->layoutAndDraw(1, 0);
    // Every kind of key then runs on the restored content; only the cell limit is checked
    // afterwards.
    f.run("← ↑ ↓ → 指数 分子 分母 普通 １字消し 2");
    QVERIFY(f.bx().length <= 50);
}

void TestEditor::rootCountAfterRestore_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<StoredCell>>("restored");
    QTest::addColumn<int>("rootCount");
    const QList<StoredCell> oneCell{{"x", CellLevel::Normal, false, false}};
    const QList<StoredCell> twoRoots{{"√", CellLevel::Normal, false, true},
                                     {"2", CellLevel::Normal, false, true},
                                     {"+", CellLevel::Normal, false, false},
                                     {"√", CellLevel::Normal, false, true},
                                     {"3", CellLevel::Normal, false, true}};
    QTest::newRow("restoreCells, one cell") << "restoreCells" << oneCell << 0;
    QTest::newRow("restoreCells, two roots") << "restoreCells" << twoRoots << 2;
    // "経過" and the page load write the table and derive with markTallRoots
    QTest::newRow("page's table, one cell") << "table" << oneCell << 0;
    QTest::newRow("page's table, two roots") << "table" << twoRoots << 2;
    QTest::newRow("box set up again") << "initBox" << QList<StoredCell>{} << 0;
}

void TestEditor::rootCountAfterRestore()
{
    QFETCH(QString, how);
    QFETCH(QList<StoredCell>, restored);
    EditorFixture f;
    QString roots;
    // Five roots fill the count first, so a count kept from before the restore would refuse the √
    // typed at the end.
    for (int i = 0; i < 5; ++i)
        roots += QStringLiteral(" √ 1 √");
    f.run(roots);
    QCOMPARE(f.bx().rootCount, 5);
    if (how == QLatin1String("restoreCells")) {
        f.ed->restoreCells(1, 0, restored);
    } else if (how == QLatin1String("table")) {
        // Starts from the box's own table and overwrites each record with the restored cell or an
        // empty normal one. The table is then written back with length and cursor both set to the
        // restored size.
        std::array<AnswerCell, kCellRecords> table = f.ed->box(1, 0).cells;
        for (int i = 0; i < kCellRecords; ++i) {
            AnswerCell &c = table[i];
            const StoredCell s = i < restored.size()
                                         ? restored[i]
                                         : StoredCell{"", CellLevel::Normal, false, false};
            c.symbol = s.symbol;
            c.level = s.level;
            c.exponent = s.exponent;
            c.inRoot = s.inRoot;
        }
        f.ed->writeCellTable(1, 0, table, int(restored.size()), int(restored.size()));
    } else {
        f.ed->initBox(1, 0, 1455, 855);
    }
    f.ed->markTallRoots(1, 0);
    f.ed->layoutAndDraw(1, 0);
    QTEST(f.bx().rootCount, "rootCount");
    // A new root must now be accepted without a message and land at the end.
    f.run("√ 5");
    QCOMPARE(shownTexts(f.msgs), QString());
    QVERIFY(f.cells().endsWith(QStringLiteral("√fr 5fr")));
}

// A placeholder binds the pupil to its box: a click on another box says so
// and leaves the pupil there; nothing is written into the other box.
void TestEditor::placeholderAndOtherBoxes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QString>("box0");
    QTest::addColumn<QString>("box2");
    QTest::addColumn<int>("endBox");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("messages");
    const QList<MsgResult> no;
    // Leaves a blank where x was in box 0, in front of the raised 2. "sel:" selects a box as a
    // click would.
    const QString blank = QStringLiteral("x 指数 2 ← １字消し");
    // The chosen box gets nothing; y typed afterwards fills the blank in box 0.
    QTest::newRow("click on an empty box, then type") << blank + " sel:2 t:y" << no << "yf 2f^"
                                                      << "" << 0 << false << kPlaceholderElsewhere;
    QTest::newRow("click on a written box, then type")
            << "sel:2 a b sel:0 " + blank + " sel:2 t:y" << no << "yf 2f^"
            << "af bf" << 0 << false << kPlaceholderElsewhere;
    // After the refusal the blank still waits, so the arrow is refused as well.
    QTest::newRow("click on a box, then arrow")
            << blank + " sel:2 →" << no << " f 2f^"
            << "" << 0 << true << kPlaceholderElsewhere + "|" + kPending;
    // Two answers are scripted: OK for the notice, then Yes for the clear question.
    QTest::newRow("click on a box, then clear all")
            << blank + " sel:3 全消し" << QList<MsgResult>{MsgResult::Ok, MsgResult::Yes} << ""
            << "" << 0 << false << kPlaceholderElsewhere + "|" + kAsk;
    // Once clear-all has run, the wait is over and box 2 can be selected freely.
    QTest::newRow("after the clear other boxes are free")
            << blank + " 全消し sel:2 t:y" << QList<MsgResult>{MsgResult::Yes} << ""
            << "yf" << 2 << false << kAsk;
    // Selecting the blank's own box is not refused.
    QTest::newRow("click on its own box keeps the blank") << blank + " sel:0 t:y" << no << "yf 2f^"
                                                          << "" << 0 << false << "";
    QTest::newRow("filled, then another box") << blank + " t:y sel:2 t:z" << no << "yf 2f^"
                                              << "zf" << 2 << false << "";
}

void TestEditor::placeholderAndOtherBoxes()
{
    QFETCH(QString, keys);
    QFETCH(QList<MsgResult>, answers);
    EditorFixture f;
    f.msgs.script = answers;
    f.run(keys);
    QTEST(f.ed->currentBox(), "endBox");
    QTEST(EditorFixture::encode(f.ed->box(1, 0)), "box0");
    QTEST(EditorFixture::encode(f.ed->box(1, 2)), "box2");
    QTEST(f.ed->editorState().replacePending, "pending");
    QTEST(shownTexts(f.msgs), "messages");
    // The notice about a blank elsewhere carries no icon.
    for (const ScriptedMessageBoxes::Shown &m : f.msgs.shown)
        if (m.text == kPlaceholderElsewhere)
            QCOMPARE(int(m.icon), int(MsgIcon::None));
    // the focus went back to the placeholder's box
    QVERIFY(f.surfaces[f.ed->currentBox()].focusTaken > 0);
}

// When the box's cells are replaced (a stored answer shown with "経過", the
// page loaded again, the page reset), the placeholder is gone with them.
void TestEditor::placeholderGoneWithItsContent_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cells");
    // Each row replaces the cells in a different way and then types y. A restore gives a and then
    // y. A page load keeps the blank and the raised 2 and appends y raised. A reset empties the
    // box.
    QTest::newRow("stored answer restored") << "restoreCells"
                                            << "af yf";
    QTest::newRow("page's table restored") << "table"
                                           << "af yf";
    QTest::newRow("page load") << "startPage"
                               << " f 2f^ yf^";
    QTest::newRow("page reset") << "resetBox"
                                << "yf";
}

void TestEditor::placeholderGoneWithItsContent()
{
    QFETCH(QString, how);
    EditorFixture f;
    f.run("x 指数 2 ← １字消し");
    QVERIFY(f.ed->editorState().replacePending);
    const QList<StoredCell> stored{{"a", CellLevel::Normal, false, false}};
    if (how == QLatin1String("restoreCells")) {
        f.ed->restoreCells(1, 0, stored);
        f.ed->markTallRoots(1, 0);
    } else if (how == QLatin1String("table")) {
        std::array<AnswerCell, kCellRecords> table = f.ed->box(1, 0).cells;
        table[0].symbol = QStringLiteral("a");
        table[0].level = CellLevel::Normal;
        table[0].exponent = false;
        table[1].symbol.clear();
        table[1].exponent = false;
        f.ed->writeCellTable(1, 0, table, 1, 1);
        f.ed->markTallRoots(1, 0);
    } else if (how == QLatin1String("startPage")) {
        // Puts the cursor at the end before the page is started again, so y is appended after the
        // raised 2.
        f.ed->setLengthAndCursor(1, 0, f.ed->box(1, 0).length, f.ed->box(1, 0).length);
        f.ed->startPage(1);
    } else {
        f.ed->resetBox(1, 0);
    }
    QVERIFY(!f.ed->editorState().replacePending);
    f.ed->layoutAndDraw(1, 0);
    f.run("t:y");
    QTEST(f.cells(), "cells");
    QCOMPARE(shownTexts(f.msgs), QString());
}

void TestEditor::indicators()
{
    EditorFixture f;
    auto &c = f.keypad.colours;
    // At the start, the normal-line key is lit, the denominator key is at rest, and the exponent
    // key shows its first picture.
    QCOMPARE(c.value(KeypadKey::Normal), kColourKeyLit);
    QCOMPARE(c.value(KeypadKey::Denominator), kColourKeyRest);
    QCOMPARE(f.keypad.pictures, QStringList{"/prog/sisuu.bmp"});
    f.run("分母 3");
    QCOMPARE(c.value(KeypadKey::Denominator), kColourKeyLit);
    QCOMPARE(c.value(KeypadKey::Normal), kColourKeyRest);
    f.run("分子 2");
    QCOMPARE(c.value(KeypadKey::Numerator), kColourKeyLit);
    QCOMPARE(c.value(KeypadKey::Denominator), kColourKeyRest);
    f.run("指数 3");
    // Switching the exponent on changes the picture, and switching it off brings the first picture
    // back.
    QCOMPARE(f.keypad.pictures.last(), QStringLiteral("/prog/sisuu2.bmp"));
    QCOMPARE(c.value(KeypadKey::Numerator), kColourKeyLit); // -62 is still the numerator
    f.run("指数 4");
    QCOMPARE(f.keypad.pictures,
             (QStringList{"/prog/sisuu.bmp", "/prog/sisuu2.bmp", "/prog/sisuu.bmp"}));
    QCOMPARE(c.value(KeypadKey::Root), kColourKeyRest);
    f.run("普通 √");
    QCOMPARE(c.value(KeypadKey::Root), kColourKeyLit);
    f.run("2 √");
    QCOMPARE(c.value(KeypadKey::Root), kColourKeyLit); // shown at the next blink step
    f.ed->blinkCaret();
    QCOMPARE(c.value(KeypadKey::Root), kColourKeyRest);
    // Set by hand so the check below shows that clear-all returns the key to rest.
    f.keypad.colours[KeypadKey::ClearAll] = kColourKeyRunning;
    f.run("全消し");
    QCOMPARE(c.value(KeypadKey::ClearAll), kColourKeyRest);
}

void TestEditor::blinking()
{
    EditorFixture f;
    f.run("2");
    RecordingSurface &s = f.surf();
    // After typing 2, the caret stands at x 39.
    QCOMPARE(s.lines(kColourBlue).last(), QStringLiteral("39,-24-39,26"));
    QVERIFY(!f.ed->editorState().caretHidden);
    f.ed->blinkCaret();
    // Hiding the caret draws the same line in white.
    QCOMPARE(s.lines(kColourWhite).last(), QStringLiteral("39,-24-39,26"));
    QVERIFY(f.ed->editorState().caretHidden);
    f.ed->blinkCaret();
    // The next step draws the caret in blue again.
    QCOMPARE(s.lines(kColourBlue).size(), 2);
    // the timer off: a step only erases
    f.keypad.timer = false;
    f.ed->blinkCaret();
    f.ed->blinkCaret();
    QCOMPARE(s.lines(kColourBlue).size(), 2);
    // inactive editor: nothing at all
    f.keypad.timer = true;
    // An inactive editor records no drawing at all on a blink step.
    f.ed->deactivate();
    const qsizetype n = s.ops.size();
    f.ed->blinkCaret();
    QCOMPARE(s.ops.size(), n);
    // hidden page: no drawing
    f.ed->activate();
    bool visible = false;
    // Visibility is read through the given function; while it returns false, nothing is drawn.
    f.ed->setPageVisibility(1, [&] { return visible; });
    f.ed->blinkCaret();
    f.run("3 分母");
    QCOMPARE(s.ops.size(), n);
    QCOMPARE(f.cells(), QStringLiteral("2f 3f")); // insertion still runs, commands do not
    // switching boxes erases the caret in the old box
    visible = true;
    f.ed->selectBox(2);
    // (where it was last drawn: the hidden page drew nothing since)
    QCOMPARE(f.surfaces[0].lines(kColourWhite).last(), QStringLiteral("39,-24-39,26"));
}

void TestEditor::fractionKeysFollowTheBox()
{
    EditorFixture f;
    // Boxes 0 and 2 allow fractions and box 1 does not; the keypad follows each selection.
    QVERIFY(f.keypad.fractionKeys);
    f.ed->selectBox(1);
    QVERIFY(!f.keypad.fractionKeys);
    f.ed->selectBox(2);
    QVERIFY(f.keypad.fractionKeys);
}

void TestEditor::tutorial_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("caretX");
    // Tutorial cells are 26 units wide: 15, 41, 67.
    QTest::newRow("wider cells") << "1 2"
                                 << "1f 2f" << QStringList{"1@15,-24", "2@41,-24"} << 67;
    // A typed comma stays a comma. The colon key gives the full-width colon, and a typed colon
    // gives the half-width one.
    QTest::newRow("comma stays comma") << "t:,"
                                       << ",f" << QStringList{",@15,-24/b"} << 41;
    QTest::newRow("colon key full width") << ":"
                                          << "：f" << QStringList{"：@15,-24/b"} << 41;
    QTest::newRow("colon typed half width") << "t::"
                                            << ":f" << QStringList{":@15,-24/b"} << 41;
    // Times is not shifted left here: it sits at its cell's x, 41.
    QTest::newRow("times not shifted") << "2 ×"
                                       << "2f ×f" << QStringList{"2@15,-24", "×@41,-24/b:14"} << 67;
    // These keys add nothing in the tutorial, and the caret stays at 15.
    QTest::newRow("inert keys") << "p q spacer comma √ √off"
                                << "" << QStringList{} << 15;
    QTest::newRow("fraction bar 26 wide") << "分母 3 分子 1"
                                          << "3d 1n" << QStringList{"3@15,12", "1@15,-57"} << 41;
    // Clear-all empties three cells without asking.
    QTest::newRow("clear without question") << "1 2 3 全消し"
                                            << "" << QStringList{} << 15;
    // After a fraction, + starts 8 units past the fraction's 26-wide end: 15 + 26 + 8 = 49.
    QTest::newRow("gap after fraction")
            << "分母 3 分子 1 普通 +"
            << "3d 1n +f" << QStringList{"3@15,12", "1@15,-57", "+@49,-24/b"} << 75;
}

void TestEditor::tutorial()
{
    QFETCH(QString, keys);
    EditorFixture f(EditorVariant::tutorial(), 4);
    f.run(keys);
    QTEST(f.cells(), "cells");
    QTEST(f.surf().texts(), "texts");
    QTEST(f.bx().caretX[f.bx().cursor], "caretX");
    QCOMPARE(f.msgs.shown.size(), 0);
}

void TestEditor::tutorialKeys()
{
    EditorFixture f(EditorVariant::tutorial(), 4);
    // The tutorial has no capital A key and no root indicator.
    QVERIFY(!pressKeypadKey(*f.ed, "A"));
    QVERIFY(!f.keypad.colours.contains(KeypadKey::Root));
    f.run("a");
    QCOMPARE(f.cells(), QStringLiteral("af"));
    QCOMPARE(f.keypad.colours.value(KeypadKey::LetterA), kColourKeyRunning);
    // A letter key lights in the running colour with a 300 ms timer; the timeout returns it to
    // rest and clears the timer.
    QCOMPARE(f.keypad.lightTimerMs, 300);
    f.ed->keyLightTimeout();
    QCOMPARE(f.keypad.colours.value(KeypadKey::LetterA), kColourKeyRest);
    QCOMPARE(f.keypad.lightTimerMs, 0);
    // pages 5 and above are outside the tutorial's tables
    f.ed->setCurrentPage(6);
    f.run("1 分母 2 ←");
    f.ed->setCurrentPage(4);
    // Keys pressed on page 6 changed nothing on page 4, and the root indicator is still absent.
    QCOMPARE(f.cells(), QStringLiteral("af"));
    QVERIFY(!f.keypad.colours.contains(KeypadKey::Root));
}

// Runs without a GUI application; drawing goes to the fixture's recording surfaces.
QTEST_GUILESS_MAIN(TestEditor)
#include "test_editor.moc"
