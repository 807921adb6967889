// Column captions as the page numbers its problems, and the texts of a box
// cell: the saved mark ("○ (一度正解)") and the last
// answer's own judgement side by side, so a wrong last answer is never hidden
// behind the mark; earlier rounds and empty records shown apart.
#include "markbook/box_captions.h"
#include "markbook/cell_texts.h"
#include "grading/page_file.h"

#include <QtTest>

class TestCellTexts : public QObject
{
    Q_OBJECT

private slots:
    void boxCell_data()
    {
        QTest::addColumn<bool>("once");      // the saved mark
        QTest::addColumn<QString>("judged"); // per live record: c right, w wrong, e empty
        QTest::addColumn<int>("attempts");   // the counter's number
        QTest::addColumn<int>("earlier");    // records of earlier rounds
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << false << "" << 0 << 0 << "0回";
        QTest::newRow("right at last") << true << "wc" << 2 << 0 << "○ (一度正解)　最後 ○\n2回";
        QTest::newRow("wrong after right") << true << "cw" << 2 << 0 << "○ (一度正解)　最後 ×\n2回";
        QTest::newRow("never right") << false << "ww" << 2 << 0 << "最後 ×\n2回";
        QTest::newRow("last record missing") << true << "c" << 2 << 0 << "○ (一度正解)\n2回";
        QTest::newRow("earlier rounds") << false << "w" << 1 << 3 << "最後 ×\n1回（全 4回）";
        QTest::newRow("empty records")
                << false << "ewe" << 3 << 0 << "最後 ×\n3回（空の書き込み 2）";
        QTest::newRow("both") << true << "ec" << 2 << 1
                              << "○ (一度正解)　最後 ○\n2回（全 3回、空の書き込み 1）";
    }
    void boxCell()
    {
        QFETCH(bool, once);
        QFETCH(QString, judged);
        QFETCH(int, attempts);
        QFETCH(int, earlier);
        QFETCH(QString, text);
        BoxResult box;
        box.correctOnce = once;
        box.attempts = attempts;
        for (int i = 0; i < judged.size(); ++i) {
            AnswerEntry a;
            a.number = i + 1;
            a.readable = true;
            a.cells = judged[i] == QLatin1Char('e') ? 0 : 2;
            a.correct = judged[i] == QLatin1Char('c');
            box.answers.push_back(a);
        }
        if (earlier > 0) {
            box.earlier.push_back({QStringLiteral("20261213-101500_1"), 0, {}, {}});
            box.earlier[0].answers.resize(size_t(earlier));
        }
        QCOMPARE(boxCellText(box), text);
        QVERIFY(!boxCellLine(box).contains(QLatin1Char('\n')));
    }

    // The captions come from the page file, as markbook's content reads them.
    void captions_data()
    {
        QTest::addColumn<bool>("fromPageOne"); // else a page file without captions
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first box") << true << 0 << "(1) a²＝";
        QTest::newRow("between two formulas") << true << 2 << "(1) a²＋b²＝";
        QTest::newRow("figure one") << true << 3 << "(2) ①";
        QTest::newRow("last box") << true << 7 << "(2) ⑤";
        QTest::newRow("box the page lacks") << true << 8 << "問 9";
        QTest::newRow("page without captions") << false << 0 << "問 1";
        QTest::newRow("negative box") << true << -1 << "問 0";
    }
    void captions()
    {
        QFETCH(bool, fromPageOne);
        QFETCH(int, box);
        QFETCH(QString, caption);
        QStringList captions;
        if (fromPageOne) {
            const PageReadResult page = readPageFile(qEnvironmentVariable("ZEL_SOURCE_DIR") +
                                                     "/content/pages/PG361_1.xml");
            QVERIFY(page.ok());
            for (const PageBox &b : page.page.boxes)
                captions << b.caption;
        }
        QCOMPARE(boxCaption(captions, box), caption);
    }
};

QTEST_GUILESS_MAIN(TestCellTexts)
#include "test_cell_texts.moc"
