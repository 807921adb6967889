// Term scans over text with per-character colours, the pixel probe of the
// link pointer, and the explanation placement and path rules.
#include <QtTest>

#include "explain/explanation_path.h"
#include "explain/term_links.h"
#include "platform/messagebox.h"
#include "core/session.h"

// Fixture text: characters between [ and ] are in the link colour, "|" is
// the caret (a second "|" ends a selection). Everything else is black.
struct Fixture
{
    // TextWindow carries the text, one colour per character and an offset; parse fills text and
    // colours in step, so index i of each describes the same character.
    TextWindow window;
    // -1 means the marked string had no caret; positions count only real characters, so markers
    // take no index.
    int caret = -1;
    int selectionEnd = -1;
};

// Markers are dropped from the text: "a[b|c]" gives the text "abc", with b and c in kLinkColour, a
// in 0, and the caret at 2. The first "|" sets caret; the second and any later one set
// selectionEnd.
static Fixture parse(const QString &marked)
{
    Fixture f;
    bool red = false;
    for (QChar c : marked) {
        if (c == QLatin1Char('[')) {
            red = true;
        } else if (c == QLatin1Char(']')) {
            red = false;
        } else if (c == QLatin1Char('|')) {
            (f.caret < 0 ? f.caret : f.selectionEnd) = int(f.window.text.size());
        } else {
            f.window.text.append(c);
            f.window.colours.append(red ? kLinkColour : 0);
        }
    }
    return f;
}

// What a click yields: "-" when the colour test fails, else the term.
static QString click(const QString &marked, bool explanationWindow)
{
    // The colour test runs on an empty selection at the caret, as a single click leaves it. The
    // scan runs only when the test reports exactly kLinkColour.
    const Fixture f = parse(marked);
    if (selectionColour([&](int p) { return f.window.colourAt(p); }, f.caret, f.caret) !=
        kLinkColour)
        return QStringLiteral("-");
    // An empty string here means the scan found no term, which differs from the "-" of a failed
    // colour test.
    return scanTerm(f.window, f.caret, explanationWindow).term;
}

class TestExplainLinks : public QObject
{
    Q_OBJECT
private slots:
    // The cases fix the scan's rules. The caret may sit inside or right after a red run, but a
    // caret just before the run fails the colour test. A leading red space is not part of the
    // term. A run of 19 characters comes back whole, while 20 gives an empty term in both windows.
    void termClick_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<bool>("explanationWindow");
        QTest::addColumn<QString>("term");

        // nineteen has 19 characters and twenty one more, the two lengths on either side of the
        // limit.
        const QString nineteen = QString::fromUtf8("一二三四五六七八九十一二三四五六七八九");
        const QString twenty = nineteen + QString::fromUtf8("十");

        QTest::newRow("middle of a red term") << QString::fromUtf8("これは[三平|方の定理]です。")
                                              << true << QString::fromUtf8("三平方の定理");
        QTest::newRow("end of a red term")
                << QString::fromUtf8("これは[斜辺|]です。") << false << QString::fromUtf8("斜辺");
        QTest::newRow("just left of a term")
                << QString::fromUtf8("これは|[斜辺]です。") << true << QStringLiteral("-");
        QTest::newRow("black text")
                << QString::fromUtf8("これは斜|辺です。") << true << QStringLiteral("-");
        QTest::newRow("red ASCII space before") << QString::fromUtf8("これは[ 直角|三角形]") << true
                                                << QString::fromUtf8("直角三角形");
        QTest::newRow("red ideographic space before") << QString::fromUtf8("これは[　直角|三角形]")
                                                      << false << QString::fromUtf8("直角三角形");
        QTest::newRow("19 characters open") << QString::fromUtf8("あ[") + nineteen.left(5) + "|" +
                                                       nineteen.mid(5) + QString::fromUtf8("]い")
                                            << false << nineteen;
        QTest::newRow("20 characters give nothing")
                << QString::fromUtf8("あ[") + twenty.left(5) + "|" + twenty.mid(5) +
                           QString::fromUtf8("]い")
                << false << QString();
        QTest::newRow("20 characters, explanation window")
                << QString::fromUtf8("あ[") + twenty.left(5) + "|" + twenty.mid(5) +
                           QString::fromUtf8("]い")
                << true << QString();
        QTest::newRow("term at index 0 loses its first character")
                << QString::fromUtf8("[相似|な図形]です") << true << QString::fromUtf8("似な図形");
        QTest::newRow("term at index 1 is whole") << QString::fromUtf8("は[相似|な図形]です")
                                                  << true << QString::fromUtf8("相似な図形");
        // The expected terms show that the scan reaches forward over a red space but stops at one
        // going back: a click in "abc" gives "abc def", a click in "def" gives "def".
        QTest::newRow("two red words, click in the first")
                << QStringLiteral("see [ab|c def] here") << false << QStringLiteral("abc def");
        QTest::newRow("two red words, click in the second")
                << QStringLiteral("see [abc de|f] here") << false << QStringLiteral("def");
        // A one-character red term at index 0: the scan starts on the black
        // character after it. The term window finds nothing there; the
        // explanation window goes on to the next black character.
        QTest::newRow("index 0, term window") << QStringLiteral("[a|]bc d") << false << QString();
        QTest::newRow("index 0, explanation window")
                << QStringLiteral("[a|]bc d") << true << QStringLiteral("b");
        // With the caret at 0 there is no character to its left, yet the case expects the colour
        // test to pass and the whole "ab" to be found.
        QTest::newRow("caret at the very start")
                << QStringLiteral("|[ab]c") << true << QStringLiteral("ab");
        QTest::newRow("term at the end of the text")
                << QString::fromUtf8("終わりの[接|線]") << false << QString::fromUtf8("接線");
    }
    void termClick()
    {
        QFETCH(QString, marked);
        QFETCH(bool, explanationWindow);
        QFETCH(QString, term);
        QCOMPARE(click(marked, explanationWindow), term);
    }

    // The caret is at 6 in "この三平方の定理" and the red run begins at 2, so start moves back to 2 and
    // length covers the six red characters.
    void scanStartMovesCaret()
    {
        const Fixture f = parse(QString::fromUtf8("この[三平方の|定理]"));
        const TermScan s = scanTerm(f.window, f.caret, false);
        QCOMPARE(s.start, 2);
        QCOMPARE(s.length, 6);
    }

    void windowOffset()
    {
        // A window that begins later in a long document reads the same.
        Fixture f = parse(QString::fromUtf8("..[半|径]."));
        // With offset 1000, positions are document positions: the caret at text index 3 is passed
        // as 1003, and the term at text index 2 is reported at 1002.
        f.window.offset = 1000;
        const TermScan s = scanTerm(f.window, f.caret + 1000, false);
        QCOMPARE(s.term, QString::fromUtf8("半径"));
        QCOMPARE(s.start, 1002);
    }

    void probe_data()
    {
        // The mouse is at (100, 100); the listed pixels are red, all others white.
        QTest::addColumn<QList<QPoint>>("redPixels");
        QTest::addColumn<qint64>("reference");
        QTest::addColumn<bool>("hit");
        // A hit needs a red pixel on the pointer's row within 20 pixels left or right, and one in
        // its column from the pointer down to 20 pixels below. The pixel under the pointer counts
        // for both, so {100, 100} alone is enough.
        QTest::newRow("red text with underline below")
                << QList<QPoint>{{95, 100}, {100, 112}} << qint64(128) << true;
        QTest::newRow("red under the pointer itself")
                << QList<QPoint>{{100, 100}} << qint64(128) << true;
        QTest::newRow("red beside, nothing below")
                << QList<QPoint>{{110, 100}} << qint64(128) << false;
        QTest::newRow("underline only") << QList<QPoint>{{100, 112}} << qint64(128) << false;
        QTest::newRow("20 right and 20 below")
                << QList<QPoint>{{120, 100}, {100, 120}} << qint64(128) << true;
        QTest::newRow("20 left") << QList<QPoint>{{80, 100}, {100, 101}} << qint64(128) << true;
        QTest::newRow("21 right") << QList<QPoint>{{121, 100}, {100, 120}} << qint64(128) << false;
        QTest::newRow("21 below") << QList<QPoint>{{90, 100}, {100, 121}} << qint64(128) << false;
        QTest::newRow("above does not count")
                << QList<QPoint>{{90, 100}, {100, 99}} << qint64(128) << false;
        // The reference is compared with the red pixels' value: 9 away misses and 8 away still
        // matches, the same 8 as packColour(136, 0, 0) against 128 below.
        QTest::newRow("reference 9 away") << QList<QPoint>{{100, 100}} << qint64(128 + 9) << false;
        QTest::newRow("reference 8 away") << QList<QPoint>{{100, 100}} << qint64(128 - 8) << true;
    }
    void probe()
    {
        QFETCH(QList<QPoint>, redPixels);
        QFETCH(qint64, reference);
        QFETCH(bool, hit);
        // Every pixel outside redPixels reads as packed white.
        auto pixelAt = [&](int x, int y) -> qint64 {
            return redPixels.contains(QPoint(x, y)) ? kLinkColour : packColour(255, 255, 255);
        };
        QCOMPARE(probeLinkPixels(pixelAt, 100, 100, reference), hit);
    }

    void pixelComparisonIsOnPackedValues()
    {
        // A plain integer comparison: blue 1 is 65536 above red 128.
        QVERIFY(!pixelMatchesReference(packColour(128, 0, 1), 128));
        QVERIFY(pixelMatchesReference(packColour(136, 0, 0), 128));
        // -1 is refused even against a reference of 0, only 1 away, so a negative pixel reading
        // never matches.
        QVERIFY(!pixelMatchesReference(-1, 0));
    }

    // Only a selection wholly in the link colour opens a term.
    void selection_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<bool>("link");
        QTest::newRow("inside a term") << QString::fromUtf8("これは[三|平方|の定理]です。") << true;
        QTest::newRow("the whole term")
                << QString::fromUtf8("これは[|三平方の定理|]です。") << true;
        QTest::newRow("reaching into black")
                << QString::fromUtf8("これは[三平方の|定理]で|す。") << false;
        QTest::newRow("from black into a term")
                << QString::fromUtf8("これ|は[三|平方の定理]です。") << false;
        QTest::newRow("black only") << QString::fromUtf8("こ|れ|は[三平方の定理]です。") << false;
    }
    void selection()
    {
        QFETCH(QString, marked);
        QFETCH(bool, link);
        const Fixture f = parse(marked);
        auto colourAt = [&](int p) { return f.window.colourAt(p); };
        // The selection runs from caret to selectionEnd, and only an exact kLinkColour result
        // counts as a link.
        QCOMPARE(selectionColour(colourAt, f.caret, f.selectionEnd) == kLinkColour, link);
    }

    void placement()
    {
        // For a 19200 by 14400 twip screen the explanation window stands 9100 twips from the right
        // edge (left 10100), 200 down, 9000 wide and 13800 high.
        const TwipsRect e = explanationWindowPlacement(19200, 14400);
        QCOMPARE(e.left, 19200 - 9100);
        QCOMPARE(e.top, 200);
        QCOMPARE(e.width, 9000);
        QCOMPARE(e.height, 14400 - 600);
        // The term window sits at 50, 400 and is 1000 twips shorter than the screen: 14400 - 1000
        // = 13400.
        const TwipsRect t = termWindowPlacement(19200, 14400);
        QCOMPARE(t.left, 50);
        QCOMPARE(t.top, 400);
        QCOMPARE(t.height, 13400);
        // A window at 12000 that is 9000 wide would end at 21000, past 19200, so it moves to 19200
        // - 9000 = 10200. One at 100 already fits and stays.
        QCOMPARE(keepInsideScreenLeft(12000, 9000, 19200), 10200);
        QCOMPARE(keepInsideScreenLeft(100, 9000, 19200), 100);
        // Half to even.
        QCOMPARE(twipsToPixels(22.5, 15), 2);
        // 22.5 / 15 = 1.5 above gives 2, and 37.5 / 15 = 2.5 here also gives 2, not 3.
        QCOMPARE(twipsToPixels(37.5, 15), 2);
        // Values off the half round as usual: 250 / 15 = 16.67 gives 17, and 170 / 15 = 11.33
        // gives 11.
        QCOMPARE(twipsToPixels(250, 15), 17);
        QCOMPARE(twipsToPixels(170, 15), 11);
    }
};

// These tests use no widgets, so the runner creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestExplainLinks)
#include "test_explain_links.moc"
