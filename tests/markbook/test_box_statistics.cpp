// Statistics per box: right at the very first attempt (an earlier round's
// first record when a reset set one aside), the attempts pupils needed, the
// wrong answers with who gave them, the boxes by how many lack the mark, and
// the chart's bars.
#include "fixture.h"
#include "markbook/box_statistics.h"
#include "markbook/class_reader.h"
#include "markbook/content.h"

class TestBoxStatistics : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoadedContent> m_content;

private slots:
    void initTestCase() { m_content = std::make_unique<LoadedContent>(); }

    void classStatistics()
    {
        QTemporaryDir root;
        // box 0 accepts "c n" or "n c"; box 2 "x^2"
        const PupilFiles a{root.path() + "/d1"}; // right at once
        a.counter({{0, 1}, {2, 2}});
        a.status({true, false, true});
        a.record(0, 1, "c n");
        a.record(2, 1, "x 2");
        a.record(2, 2, "x 2:e");
        const PupilFiles b{root.path() + "/d2"}; // wrong twice, then right
        b.counter({{0, 3}});
        b.status({true, false, false});
        b.record(0, 1, "c");
        b.record(0, 2, "c");
        b.record(0, 3, "n c");
        const PupilFiles c{root.path() + "/d3"}; // right before a reset, wrong after it
        c.counter({{0, 1}});
        c.record(0, 1, "c");
        c.earlier("20261213-101500_1", 0, 1, "c n");
        const PupilFiles d{root.path() + "/d4"}; // five attempts, one empty, one garbled
        d.counter({{0, 5}});
        d.record(0, 1, "");
        d.record(0, 2, "m");
        d.record(0, 3, "c");
        d.record(0, 4, "m");
        QVERIFY(writeBytes(d.recordPath(0, 5), "\xff\xff,futuu,False,False\r\n"));
        QDir().mkpath(root.path() + "/d5/kaitou"); // has answered nothing

        const QList<BoxStatistics> s =
                boxStatistics(readClass(QStringList{root.path()}, m_content->loaded));
        QCOMPARE(s.size(), 3);
        const BoxStatistics &s0 = s[0];
        QCOMPARE(s0.classSize, 5);
        QCOMPARE(s0.answered, 4);
        QCOMPARE(s0.firstRight, 2); // pupil 1, and pupil 3 in the round before the reset
        QCOMPARE(s0.withMark, 2);
        QCOMPARE(s0.lackingMark(), 3);
        QCOMPARE(s0.attemptBands, (std::array<int, kAttemptBands>{1, 1, 1, 1}));
        QCOMPARE(s0.wrong.size(), 2);
        QCOMPARE(s0.wrong[0].answer, QStringLiteral("c"));
        QCOMPARE(s0.wrong[0].count, 4);
        QCOMPARE(s0.wrong[0].pupils, (QStringList{"2", "3", "4"}));
        QCOMPARE(s0.wrong[1].answer, QStringLiteral("m"));
        QCOMPARE(s0.wrong[1].count, 2);
        QCOMPARE(s0.wrong[1].pupils, QStringList{"4"});
        QCOMPARE(s[2].firstRight, 0);
        QCOMPARE(s[2].attemptBands, (std::array<int, kAttemptBands>{0, 1, 0, 0}));
        // box 1: nobody has the mark; box 0: two have it; box 2: one has it
        QCOMPARE(boxesByLackingMark(s), (QList<int>{1, 2, 0}));
        QCOMPARE(percentText(s0.firstRight, s0.answered), QStringLiteral("50%"));
        QCOMPARE(percentText(0, 0), QStringLiteral("—"));
    }

    void chartBars_data()
    {
        QTest::addColumn<int>("classSize");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("withMark");
        QTest::addColumn<QList<int>>("bar"); // correct, attempted, not attempted
        QTest::newRow("plain") << 30 << 20 << 12 << QList<int>{12, 8, 10};
        QTest::newRow("all right") << 5 << 5 << 5 << QList<int>{5, 0, 0};
        QTest::newRow("empty class") << 0 << 0 << 0 << QList<int>{0, 0, 0};
        // a saved mark without a counter file: the bar still adds up
        QTest::newRow("mark without answers") << 4 << 1 << 2 << QList<int>{2, 0, 2};
    }
    void chartBars()
    {
        QFETCH(int, classSize);
        QFETCH(int, answered);
        QFETCH(int, withMark);
        QFETCH(QList<int>, bar);
        BoxStatistics s;
        s.classSize = classSize;
        s.answered = answered;
        s.withMark = withMark;
        const ChartBar b = chartBar(s);
        QCOMPARE((QList<int>{b.correct, b.attempted, b.notAttempted}), bar);
    }
};

QTEST_GUILESS_MAIN(TestBoxStatistics)
#include "test_box_statistics.moc"
