// The chapter's pages in drillbook's real window: the page buttons the
// content gives, answering on both pages, each page keeping its own boxes,
// marks, current box, reset and notice, and both restored after leaving.
#include "answer/editor.h"
#include "answer/ui/answer_box_widget.h"
#include "answer/ui/keypad.h"
#include "grading/answer_counter.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/ui/notices.h"
#include "grading/ui/page_widgets.h"
#include "grading/ui/problem_page.h"
#include "grading/working_owner.h"
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/mainwindow/drillbook_main_window.h"
#include "startup_driver.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The first accepted answer of a box as installed.
QByteArray acceptedAnswer(int page, int box)
{
    const QDir d(qEnvironmentVariable("ZEL_RUNTIME_DIR") + "/CDROM/data");
    const QString single = QStringLiteral("DA361_%1_%2.dat").arg(page).arg(box + 1);
    return readAll(
            d.exists(single)
                    ? d.filePath(single)
                    : d.filePath(QStringLiteral("DA361_%1_%2_1.dat").arg(page).arg(box + 1)));
}

constexpr int kPage2Boxes = 9;

} // namespace

class TestPageTurns : public QObject, DrillbookWindowFixture
{
    Q_OBJECT

    void openWindow()
    {
        makeWindow();
        showWindow();
    }

    // Leaves with the exit copy, and starts again as pupil 7 (start-up's
    // settling of the working folders and the answer numbers).
    void leaveAndComeBack()
    {
        messages.script = {MsgResult::Yes};
        QVERIFY(w->close());
        delete w;
        w = nullptr;
        QVERIFY(startAgainAsPupilSeven());
        openWindow();
    }

    void pressAll(const QStringList &keys)
    {
        for (const QString &k : keys)
            press(k);
    }
    void goTo(int number)
    {
        w->button(number == 1 ? "Command1" : QStringLiteral("Command%1").arg(number))->click();
        QCOMPARE(page()->pageNumber(), number);
    }
    QString working(const QString &name) const
    {
        return QDir(session->paths.sessionRecordDir).filePath(name);
    }
    QString kaitou(const QString &name) const
    {
        return QDir(session->paths.userDataDir + "/kaitou").filePath(name);
    }

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void init() { setUpPupil(); }
    void cleanup() { closeWindow(); }

    // The content has pages 1 and 2: two buttons with captions, names for
    // screen readers, a menu item each; the other places stay empty.
    void buttonsForThePagesOfTheContent()
    {
        openWindow();
        QCOMPARE(w->contentPages(), (QList<int>{1, 2}));
        const struct
        {
            const char *name;
            const char *caption;
            bool enabled;
        } expected[] = {{"Command1", "Ｐ１", true}, {"Command2", "Ｐ２", true},
                        {"Command3", "", false},    {"Command4", "", false},
                        {"Command64", "", false},   {"Command65", "", false}};
        int n = 1;
        for (const auto &e : expected) {
            QPushButton *b = w->button(e.name);
            QVERIFY(b);
            QCOMPARE(b->text(), QString::fromUtf8(e.caption));
            QCOMPARE(b->isEnabled(), e.enabled);
            QCOMPARE(b->accessibleName(), QStringLiteral("ページ %1").arg(n++));
        }
        QVERIFY(w->menuAction("mondai2"));
        QCOMPARE(w->menuAction("mondai2")->text(), QStringLiteral("Ｐ２(&2)"));
        w->menuAction("mondai2")->trigger();
        QCOMPARE(page()->pageNumber(), 2);
        QCOMPARE(w->button("Command2")->property("bgr").toUInt(), 0xC0FFFFu);
        QCOMPARE(w->button("Command1")->property("bgr").toUInt(), 0xC0C0C0u);
    }

    // Page 2 is built from its own file: its title, its nine boxes, its
    // figures described for screen readers, its hot spots opening its own
    // explanations.
    void secondPageFromItsFile()
    {
        openWindow();
        QStringList titles;
        connect(page(), &ProblemPage::explanationRequested, this,
                [&](const QString &t) { titles << t; });
        goTo(2);
        QCOMPARE(page()->labTitle()->text(), QStringLiteral("ドリルブック   2"));
        QCOMPARE(page()->boxCount(), kPage2Boxes);
        QCOMPARE(page()->hotSpotCount(), 7);
        QCOMPARE(ed().currentPage(), 2);
        for (int b = 0; b < kPage2Boxes; ++b)
            QVERIFY(page()->box(b)->isVisible());
        QCOMPARE(marksShown(), QList<int>());
        page()->hotSpot(4)->setFocus();
        QTest::keyClick(page()->hotSpot(4), Qt::Key_Return);
        QCOMPARE(titles, QStringList{"F361_2_5.rtf"});
        QCOMPARE(page()->hotSpot(4)->accessibleName(), QStringLiteral("（１）⑤　円の弦の長さ"));
    }

    // With ZEL_SHOTS=<folder>: page 2 as the pupil sees it after two
    // answers (one right), at pixel ratio 1 and 2 (docs/drillbook-window.md).
    void screenshotsOfTheSecondPage()
    {
        const QString shots = qEnvironmentVariable("ZEL_SHOTS");
        if (shots.isEmpty())
            QSKIP("ZEL_SHOTS not set");
        openWindow();
        goTo(2);
        pressAll({"2", "√", "1", "3", "書き込み", "1", "9", "書き込み"});
        for (const int ratio : {1, 2}) {
            QPixmap shot(page()->size() * ratio);
            shot.setDevicePixelRatio(ratio);
            shot.fill(Qt::white);
            page()->render(&shot);
            QVERIFY(shot.save(QStringLiteral("%1/drillbook-page2-%2x.png").arg(shots).arg(ratio)));
        }
    }

    // Answer on both pages, leave, come back: both pages as the pupil left
    // them, from the records, statuses and counter the exit copied.
    void bothPagesRestoredAfterLeaving()
    {
        openWindow();
        pressAll({"c", "n", "書き込み"}); // page 1, box 1
        QCOMPARE(marksShown(), QList<int>{0});
        goTo(2);
        QCOMPARE(marksShown(), QList<int>());
        QCOMPARE(ed().currentBox(2), 0);
        pressAll({"2", "√", "1", "3", "書き込み"}); // box 1: 2√13, correct
        pressAll({"1", "9", "書き込み"});           // box 2: 19, wrong
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(ed().currentBox(2), 2);
        QCOMPARE(readAll(working("Yk361_2_1_1.dat")),
                 QByteArray("1,futuu,False,False\r\n9,futuu,False,False\r\n"));
        QVERIFY(QFile::exists(QDir(session->paths.tempDir).filePath("DK361_2.dat")));
        // back to page 1 and again to page 2 by the keyboard
        QVERIFY(fireShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp)));
        QCOMPARE(page()->pageNumber(), 1);
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
        QCOMPARE(ed().currentBox(1), 1);
        QVERIFY(fireShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown)));
        QCOMPARE(page()->pageNumber(), 2);
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(ed().currentBox(2), 2); // where the pupil left it
        // no page beyond the last
        QVERIFY(fireShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown)));
        QCOMPARE(page()->pageNumber(), 2);

        leaveAndComeBack();
        QVERIFY(QFile::exists(kaitou("Yk361_2_0_1.dat")));
        QVERIFY(QFile::exists(kaitou("Yk361_2_1_1.dat")));
        QVERIFY(QFile::exists(session->paths.userDataDir + "/data/DK361_2.dat"));
        const QByteArray counter = readAll(kaitou("YKNo_361.dat"));
        QVERIFY2(counter.contains(" 2  0  1 \r\n") && counter.contains(" 2  1  1 \r\n"),
                 counter.constData());
        QCOMPARE(page()->pageNumber(), 1);
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
        goTo(2);
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(cellsText(ed().box(2, 1)), QStringLiteral("19"));
        QCOMPARE(ed().currentBox(2), 1); // the first box without a correct answer
        // the next answer of box 1 is number 2: nothing is written over
        messages.script = {MsgResult::Yes}; // 全消し asks first
        pressAll({"全消し", "1", "3", "書き込み"});
        QCOMPARE(grading->answerNumber[2][1], 2);
        QCOMPARE(marksShown(), (QList<int>{0, 1}));
        QCOMPARE(readAll(kaitou("Yk361_2_1_1.dat")),
                 QByteArray("1,futuu,False,False\r\n9,futuu,False,False\r\n"));
    }

    // A folder from the one-page version: page 1 as it was, page 2 empty,
    // and nothing of page 1 changes when page 2 is answered.
    void onePageFolderLosesNothing()
    {
        auto numbers = std::make_unique<GradingState>();
        numbers->lastBox[1] = 7;
        for (int b : {0, 3}) {
            QVERIFY(writeAll(kaitou(answerRecordFileName(1, b, 1)), acceptedAnswer(1, b)));
            numbers->answerNumber[1][b] = 1;
        }
        QVERIFY(writeAll(kaitou(answerCounterFileName()), formatAnswerCounterFile(*numbers)));
        const QByteArray counterBefore = readAll(kaitou(answerCounterFileName()));
        openWindow();
        QCOMPARE(marksShown(), (QList<int>{0, 3}));
        goTo(2);
        QCOMPARE(marksShown(), QList<int>());
        for (int b = 0; b < kPage2Boxes; ++b)
            QCOMPARE(ed().box(2, b).length, 0);
        pressAll({"2", "√", "1", "3", "書き込み"});
        QCOMPARE(marksShown(), QList<int>{0});
        leaveAndComeBack();
        QCOMPARE(readAll(kaitou("Yk361_1_0_1.dat")), acceptedAnswer(1, 0));
        QCOMPARE(readAll(kaitou("Yk361_1_3_1.dat")), acceptedAnswer(1, 3));
        const QByteArray counter = readAll(kaitou(answerCounterFileName()));
        const qsizetype page2Lines = counterBefore.indexOf("\r\n 2 ") + 2;
        QVERIFY(page2Lines > 2);
        QVERIFY2(counter.startsWith(counterBefore.left(page2Lines)), counter.constData());
        QVERIFY(counter.contains(" 2  0  1 \r\n"));
        QCOMPARE(marksShown(), (QList<int>{0, 3}));
        goTo(2);
        QCOMPARE(marksShown(), QList<int>{0});
    }

    // What a box holds when the page is turned stays with its page, written
    // or not; "Ｐ１" on its own page still reads the written answers again.
    void typingStaysWithItsPage()
    {
        openWindow();
        pressAll({"c", "n", "書き込み"}); // box 1 written, right
        ed().selectBox(0);
        pressAll({"m"}); // box 1 now "cnm", not written: the mark is the written answer's
        ed().selectBox(4);
        pressAll({"1", "2"}); // box 5 "12", not written
        QCOMPARE(marksShown(), QList<int>{0});
        goTo(2);
        pressAll({"4"}); // page 2 box 1, not written
        goTo(1);
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cnm"));
        QCOMPARE(cellsText(ed().box(1, 4)), QStringLiteral("12"));
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(ed().currentBox(1), 4);
        goTo(2);
        QCOMPARE(cellsText(ed().box(2, 0)), QStringLiteral("4"));
        goTo(1);
        w->button("Command1")->click(); // the shown page's button: written answers only
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
        QCOMPARE(ed().box(1, 4).length, 0);
        QCOMPARE(marksShown(), QList<int>{0});
    }

    // "初期化" resets the page on screen only; the other page keeps its
    // answers and marks.
    void resetTouchesOnlyThePageOnScreen()
    {
        openWindow();
        pressAll({"c", "n", "書き込み"});
        goTo(2);
        pressAll({"2", "√", "1", "3", "書き込み"});
        QCOMPARE(marksShown(), QList<int>{0});
        messages.script = {MsgResult::Yes};
        w->menuAction("syokika")->trigger();
        QCOMPARE(marksShown(), QList<int>());
        QCOMPARE(ed().box(2, 0).length, 0);
        QCOMPARE(grading->answerNumber[2][0], 0);
        goTo(1);
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(grading->answerNumber[1][0], 1);
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
    }

    // "経過" steps through the answers of the page on screen.
    void progressOnTheSecondPage()
    {
        openWindow();
        goTo(2);
        pressAll({"1", "0", "書き込み"});
        ed().selectBox(0);
        messages.script = {MsgResult::Yes}; // 全消し asks first
        pressAll({"全消し", "2", "√", "1", "3", "書き込み"});
        QVERIFY(!page()->mark(0)->isHidden());
        ed().selectBox(0);
        w->button("Command5")->click();
        QCOMPARE(w->button("Command5")->text(), QStringLiteral("経過 1"));
        QCOMPARE(cellsText(ed().box(2, 0)), QStringLiteral("10"));
        QVERIFY(page()->mark(0)->isHidden());
        w->button("Command5")->click();
        QCOMPARE(w->button("Command5")->text(), QStringLiteral("経過 2"));
        QVERIFY(!page()->mark(0)->isHidden());
    }

    // Every box of page 2 answered before: its all-correct notice comes
    // when the page is first opened.
    void allCorrectNoticeOfTheSecondPage()
    {
        auto numbers = std::make_unique<GradingState>();
        for (int b = 0; b < kPage2Boxes; ++b) {
            QVERIFY(writeAll(kaitou(answerRecordFileName(2, b, 1)), acceptedAnswer(2, b)));
            numbers->answerNumber[2][b] = 1;
        }
        numbers->lastBox[2] = kPage2Boxes - 1;
        QVERIFY(writeAll(kaitou(answerCounterFileName()), formatAnswerCounterFile(*numbers)));
        openWindow();
        int notices = 0;
        connect(page(), &ProblemPage::allCorrectNoticeRequested, this, [&] { ++notices; });
        QCOMPARE(marksShown(), QList<int>());
        goTo(2);
        QCOMPARE(marksShown().size(), kPage2Boxes);
        QCOMPARE(notices, 1);
        goTo(1);
        goTo(2);
        QCOMPARE(notices, 1); // once a run, as page 1's at start
    }
};

QTEST_MAIN(TestPageTurns)
#include "test_page_turns.moc"
