// Small rules of the problem page and the main window.
#include "grading/page_rules.h"
#include "shell/mainwindow/bar_rules.h"

#include <QtTest>

class TestRules : public QObject
{
    Q_OBJECT
private slots:
    void boxTips()
    {
        // Equal arguments give no tip; the same second argument with a smaller first one gives the
        // prompt to click.
        QCOMPARE(boxToolTip(3, 3), QString());
        QCOMPARE(boxToolTip(2, 3),
                 QStringLiteral("この問題を選ぶなら、ここをクリックしてください。"));
    }

    void pageSize()
    {
        QCOMPARE(pageTitleText(1), QStringLiteral("ドリルブック   1"));
        // Going from 12 to 15 adds 1920 to the width, which is 640 for each step of the argument.
        QCOMPARE(pageWidthTwips(15), 9190);
        QCOMPARE(pageWidthTwips(12), 7270);
    }

    void frameCentring_data()
    {
        QTest::addColumn<double>("panel");
        QTest::addColumn<double>("frame");
        QTest::addColumn<int>("left");
        // Worked: 9600 − 9435 = 165, halved to 82.5 and truncated to 82; the narrower row gives
        // −35 / 2 = −17.5, truncated to −17; the rounded row uses 9601 − 9435 = 166, so 83; 9600.5
        // rounds to even as 9600, giving 82 again.
        QTest::newRow("wider panel") << 9600.0 << 9435.0 << 82;
        QTest::newRow("equal") << 9435.0 << 9435.0 << 0;
        QTest::newRow("narrower panel truncates towards zero") << 9400.0 << 9435.0 << -17;
        QTest::newRow("operands rounded first") << 9600.6 << 9435.4 << 83;
        QTest::newRow("half rounds to even") << 9600.5 << 9435.0 << 82;
    }
    void frameCentring()
    {
        QFETCH(double, panel);
        QFETCH(double, frame);
        QFETCH(int, left);
        QCOMPARE(frameLeft(panel, frame), left);
    }

    void windowPlace_data()
    {
        QTest::addColumn<int>("sw");
        QTest::addColumn<int>("sh");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("height");
        // Every row fits left = (sw − 9480) / 2 truncated and height = sh − 400: 15360 gives 5880
        // / 2 = 2940, 9481 gives 1 / 2 = 0, and 9000 gives −240. Top stays 0 and width 9600
        // throughout.
        QTest::newRow("1024 x 768") << 15360 << 11520 << 2940 << 11120;
        QTest::newRow("odd difference truncates") << 9481 << 9000 << 0 << 8600;
        QTest::newRow("screen narrower than the design") << 9000 << 9000 << -240 << 8600;
    }
    void windowPlace()
    {
        QFETCH(int, sw);
        QFETCH(int, sh);
        QFETCH(int, left);
        QFETCH(int, height);
        const WindowPlace p = initialWindowPlace(sw, sh);
        QCOMPARE(p.left, left);
        QCOMPARE(p.top, 0);
        QCOMPARE(p.width, 9600);
        QCOMPARE(p.height, height);
    }

    // A note goes right of its box, else below, above, left, clear of the
    // other boxes and inside the page; with no room anywhere, below, moved in.
    void notePlaces_data()
    {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QList<QRect>>("keepClear");
        QTest::addColumn<QRect>("place");
        const QRect box(100, 100, 100, 40);
        const QSize note(80, 30);
        // Every place keeps a gap of 4 from the box: right at 200 + 4 = 204, below at 140 + 4 =
        // 144, above at 100 − 30 − 4 = 66, left at 300 − 80 − 4 = 216. In the last row the note
        // below would start at 404, so it moves up to 400 − 30 = 370.
        QTest::newRow("right") << box << QList<QRect>{box} << QRect(QPoint(204, 100), note);
        QTest::newRow("below: a box on the right")
                << box << QList<QRect>{box, QRect(210, 90, 50, 50)}
                << QRect(QPoint(100, 144), note);
        QTest::newRow("above: boxes right and below")
                << box << QList<QRect>{box, QRect(210, 90, 50, 50), QRect(100, 150, 50, 50)}
                << QRect(QPoint(100, 66), note);
        QTest::newRow("left: right at the page's edge, below and above taken")
                << QRect(300, 100, 90, 40)
                << QList<QRect>{QRect(300, 150, 50, 50), QRect(300, 50, 50, 40)}
                << QRect(QPoint(216, 100), note);
        QTest::newRow("nowhere: below, moved into the page")
                << QRect(320, 360, 80, 40) << QList<QRect>{QRect(0, 0, 400, 400)}
                << QRect(QPoint(320, 370), note);
    }
    void notePlaces()
    {
        QFETCH(QRect, box);
        QFETCH(QList<QRect>, keepClear);
        QFETCH(QRect, place);
        QCOMPARE(notePlace(box, QSize(80, 30), QRect(0, 0, 400, 400), keepClear), place);
    }

    void barsAndButtons()
    {
        // 0xC0FFFF is the value the page-turn test expects on the button of the page on screen,
        // and 0xC0C0C0 is the value it expects on the other page's button.
        QCOMPARE(pageButtonColour(1, 1), 0xC0FFFFu);
        QCOMPARE(pageButtonColour(2, 1), 0xC0C0C0u);
    }
};

// The rules need no windows, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
