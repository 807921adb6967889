// guidebook's main window on the offscreen platform: pages, bars, practice,
// exit question. Screenshots of the pages go to ZEL_SHOTS when it is set.
#include "answer/keypad_keys.h"
#include "answer/ui/answer_box_widget.h"
#include "answer/ui/keypad.h"
#include "explain/ui/explanations.h"
#include "explain/ui/document_windows.h"
#include "explain/ui/index_window.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "core/session.h"
#include "explain/explanation_table.h"
#include "shell/storage.h"
#include "tutorial/ui/intro_pages.h"
#include "tutorial/ui/main_window.h"
#include "tutorial/ui/practice_page_ui.h"
#include "grading/ui/value_note.h"
#include "grading/value_check.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The connector `index` starts at its callout, keeps clear of `blocked` and
// of the other callouts, and crosses no other connector. `straightOnly`:
// every piece runs across or down, never aslant.
void verifyConnectorRunsClear(const QList<QPolygon> &routes, const QList<ClickLabel *> &callouts,
                              QList<QRectF> blocked, int index, bool straightOnly)
{
    const QPolygon route = routes[index];
    QVERIFY(route.size() >= 2);
    for (int c = 0; c < callouts.size(); ++c)
        if (c != index)
            blocked << QRectF(callouts[c]->geometry()).adjusted(-1, -1, 1, 1);
    QVERIFY(callouts[index]->geometry().adjusted(-1, -1, 1, 1).contains(route.first()));
    for (int i = 0; i + 1 < route.size(); ++i) {
        const QLineF piece(route[i], route[i + 1]);
        if (straightOnly)
            QVERIFY(piece.dx() == 0 || piece.dy() == 0);
        const int steps = qMax(1, int(piece.length() * 2));
        for (int k = 0; k <= steps; ++k) {
            const QPointF at = piece.pointAt(double(k) / steps);
            for (const QRectF &b : blocked)
                QVERIFY2(!b.contains(at), qPrintable(QStringLiteral("(%1,%2) in %3,%4 %5x%6")
                                                             .arg(at.x())
                                                             .arg(at.y())
                                                             .arg(b.x())
                                                             .arg(b.y())
                                                             .arg(b.width())
                                                             .arg(b.height())));
        }
        for (int o = 0; o < routes.size(); ++o) {
            if (o == index)
                continue;
            for (int j = 0; j + 1 < routes[o].size(); ++j) {
                const QLineF other(routes[o][j], routes[o][j + 1]);
                QVERIFY2(piece.intersects(other) != QLineF::BoundedIntersection,
                         qPrintable(callouts[o]->objectName()));
            }
        }
    }
}
struct Rig
{
    QTemporaryDir tmp;
    Session session;
    ScriptedMessageBoxes boxes;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    Platform platform{boxes, volumes, busy};
    std::unique_ptr<TutorialMainWindow> w;
    explicit Rig(int screenHeightTwips = 14400)
    {
        const QString bin = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        session.mediaMode = MediaMode::Installed; // installed content, data on the hard disk
        session.paths.programDir = bin;
        session.paths.contentRoot = bin + "/CDROM";
        session.paths.dataRoot = tmp.path();
        session.paths.tempDir = tmp.path() + "/ZELTemp";
        session.paths.sessionRecordDir = tmp.path() + "/kaitou";
        // the pupil's own folder, where practice records go
        session.paths.userDataDir = tmp.path() + "/d1";
        QDir().mkpath(session.paths.userDataDir);
        LoadExplanationTable(session, platform);
        w = std::make_unique<TutorialMainWindow>(session, platform, screenHeightTwips);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ZEL_SHOTS");
        if (!dir.isEmpty())
            w->grab().save(dir + "/" + name + ".png");
    }
};
} // namespace

class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsOnPageOne();
    void pagesAndScreenshots();
    void practiceRound();
    void practiceNoteOfTheRightValue();
    void nextQuestionFromTheKeyboard_data();
    void nextQuestionFromTheKeyboard();
    void noAtExitReturnsToPageOne_data();
    void noAtExitReturnsToPageOne();
    void supplementOncePerDataRoot();
    void printsOnlyPagesOneToThree();
    void calloutsOpenTheirExplanations();
    void readingPageConnectorsRunClear_data();
    void readingPageConnectorsRunClear();
    void answeringPageConnectorsRunClear_data();
    void answeringPageConnectorsRunClear();
    void searchOpensTheIndex();
    void barsToggleFromTheMenu();
    void hotSpotBorderFollowsTheMouse_data();
    void hotSpotBorderFollowsTheMouse();
    void hotSpotBorderDoesNotOutstayThePointer_data();
    void hotSpotBorderDoesNotOutstayThePointer();
    void nextQuestionLabelKeepsItsWordsWhole();
    void modelBoxStandsOnTheWindowColour();
    void practicePagePassesItsFocusToTheAnswerBox_data();
    void practicePagePassesItsFocusToTheAnswerBox();
    void laterPagesAreBuiltWhenFirstShown();
    void missingPracticeStatusIsToldOnceAtStart();
    void pageLinksShowTheirPageAtTheTop_data();
    void pageLinksShowTheirPageAtTheTop();
    void indexBuildChecksTheDisc();
    void focusReturnsWithTheIndexShown();
    void practicePageLayout();
    void calloutsFitAndWrapWhole_data();
    void calloutsFitAndWrapWhole();
};

void TestWindow::startsOnPageOne()
{
    Rig rig;
    QCOMPARE(rig.w->windowTitle(), QStringLiteral("ベクス１ノド 使用法"));
    QVERIFY(rig.w->page(1)->isVisible());
    for (int n = 2; n <= 4; ++n)
        QVERIFY(!rig.w->page(n)->isVisible());
    QVERIFY(rig.w->bar(BarMain)->isVisible());
    QVERIFY(!rig.w->bar(BarLetters)->isVisible());
    QVERIFY(!rig.w->bar(BarSymbols)->isVisible());
    QCOMPARE(rig.w->page(4)->labTitle->text(), QStringLiteral("ガイドブック   4"));
    rig.shot("page1");
}

void TestWindow::pagesAndScreenshots()
{
    Rig rig;
    rig.w->button(BtnReading)->click();
    QVERIFY(rig.w->page(2)->isVisible() && !rig.w->page(1)->isVisible());
    rig.shot("page2");
    rig.w->button(BtnAnswering)->click();
    QVERIFY(rig.w->page(3)->isVisible());
    rig.shot("page3");
    // Page 1's hot spot jumps to page 2 without touching the search colour.
    rig.w->button(BtnIntro)->click();
    rig.w->shell().buttonColour[BtnSearch] = kLitColour;
    emit rig.w->introPage()->pageLinks[1]->clicked();
    QVERIFY(rig.w->page(2)->isVisible());
    QCOMPARE(rig.w->shell().buttonColour[BtnSearch], kLitColour);
}

void TestWindow::nextQuestionFromTheKeyboard_data()
{
    QTest::addColumn<bool>("byShortcut"); // else Enter on the focused "次の問題"
    QTest::newRow("the page's key") << true;
    QTest::newRow("Enter on the label") << false;
}

// "次の問題" answers the keyboard: its key anywhere on the page, and Enter
// when it has the focus (Tab reaches it, a dotted frame shows it)
void TestWindow::nextQuestionFromTheKeyboard()
{
    QFETCH(bool, byShortcut);
    Rig rig;
    rig.w->button(BtnPractice)->click();
    PracticePage *f = rig.w->practicePage();
    AnswerEditor &ed = rig.w->editor();
    pressKeypadKey(ed, "7"); // question 1 is "7"
    pressKeypadKey(ed, "書き込み");
    QVERIFY(f->nextQuestionLink->isVisible());
    if (byShortcut) {
        QShortcut *key = nullptr;
        for (QShortcut *sc : f->findChildren<QShortcut *>())
            if (sc->key() == QKeySequence(Qt::CTRL | Qt::Key_N))
                key = sc;
        QVERIFY(key);
        QVERIFY(f->nextQuestionLink->toolTip().contains(QStringLiteral("Ctrl+N")));
        emit key->activated();
    } else {
        QCOMPARE(f->nextQuestionLink->focusPolicy(), Qt::TabFocus);
        f->nextQuestionLink->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f->nextQuestionLink->hasFocus());
        QTest::keyClick(f->nextQuestionLink, Qt::Key_Return);
    }
    QCOMPARE(f->captionLabel->text(), QStringLiteral("第 2 問"));
}

void TestWindow::practiceRound()
{
    Rig rig;
    rig.w->button(BtnPractice)->click();
    PracticePage *f = rig.w->practicePage();
    QVERIFY(f->isVisible());
    QVERIFY(rig.w->bar(BarLetters)->isVisible() && rig.w->bar(BarSymbols)->isVisible());
    QVERIFY(f->answerBox->isVisible() && f->modelBox->isVisible());
    QCOMPARE(f->captionLabel->text(), QStringLiteral("第１問"));
    QVERIFY(!f->nextQuestionLink->isVisible());
    AnswerEditor &ed = rig.w->editor();
    QCOMPARE(ed.editorState().currentPage, 4);
    pressKeypadKey(ed, "7"); // question 1 is "7"
    pressKeypadKey(ed, "書き込み");
    QVERIFY(f->rightMark->isVisible());
    QVERIFY(!f->wrongMark->isVisible());
    QVERIFY(f->nextQuestionLink->isVisible());
    rig.shot("page4-correct");
    emit f->nextQuestionLink->clicked();
    QCOMPARE(f->captionLabel->text(), QStringLiteral("第 2 問"));
    QVERIFY(!f->rightMark->isVisible() && !f->wrongMark->isVisible());
    pressKeypadKey(ed, "1");
    ed.keyPress(13);
    QVERIFY(f->wrongMark->isVisible());
    rig.shot("page4-wrong");
    // Leaving and coming back starts again at question 1 with an empty box.
    rig.w->button(BtnIntro)->click();
    QVERIFY(!rig.w->bar(BarLetters)->isVisible());
    rig.w->button(BtnPractice)->click();
    QCOMPARE(f->captionLabel->text(), QStringLiteral("第１問"));
    QCOMPARE(ed.box(4, 0).length, 0);
    QVERIFY(!f->rightMark->isVisible() && !f->wrongMark->isVisible());
    QVERIFY(rig.boxes.shown.isEmpty());
}

// Question 1 is "7": "14÷2" is not accepted, but has its value; the note
// stands beside the answer box until the box changes.
void TestWindow::practiceNoteOfTheRightValue()
{
    Rig rig;
    rig.w->button(BtnPractice)->click();
    PracticePage *f = rig.w->practicePage();
    AnswerEditor &ed = rig.w->editor();
    const QString ownDescription = f->answerBox->accessibleDescription();
    for (const char *k : {"1", "4", "÷", "2", "書き込み"})
        pressKeypadKey(ed, QString::fromUtf8(k));
    QVERIFY(f->wrongMark->isVisible());
    QVERIFY(f->valueNote->isVisible());
    QCOMPARE(f->answerBox->accessibleDescription(),
             ownDescription + QLatin1Char(' ') + QString::fromUtf8(kSameValueNote));
    QVERIFY(!f->valueNote->geometry().intersects(f->answerBox->geometry()));
    QVERIFY(!f->valueNote->geometry().intersects(f->modelBox->geometry()));
    pressKeypadKey(ed, "１字消し");
    QVERIFY(!f->valueNote->isVisible());
    QCOMPARE(f->answerBox->accessibleDescription(), ownDescription);
    pressKeypadKey(ed, "2");
    pressKeypadKey(ed, "書き込み");
    QVERIFY(f->valueNote->isVisible());
    emit f->nextQuestionLink->clicked();
    QVERIFY(!f->valueNote->isVisible());
    QVERIFY(rig.boxes.shown.isEmpty());
}

void TestWindow::noAtExitReturnsToPageOne_data()
{
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("close box") << false;
    QTest::newRow("終了 button") << true;
}

void TestWindow::noAtExitReturnsToPageOne()
{
    QFETCH(bool, byExitButton);
    Rig rig;
    rig.w->button(BtnSearch)->click();
    rig.w->openExplanation(QStringLiteral("例.rtf"));
    QVERIFY(rig.w->explanations().explanationWindow());
    rig.w->button(BtnPractice)->click();
    rig.boxes.script = {MsgResult::No};
    if (byExitButton)
        rig.w->button(BtnExit)->click();
    else
        rig.w->close();
    // No keeps the explanation window (only hidden by the page change); the
    // exit button has put the index away before asking.
    QVERIFY(rig.w->explanations().explanationWindow());
    QVERIFY(!rig.w->explanations().explanationWindow()->isVisible());
    QCOMPARE(rig.w->explanations().indexWindow()->isVisible(), !byExitButton);
    QCOMPARE(rig.w->shell().buttonColour[BtnExit], kRestColour);
    QVERIFY(rig.w->isVisible());
    QCOMPARE(rig.boxes.texts().last(), QStringLiteral("「使用法」を終了してもよろしいですか？"));
    QCOMPARE(rig.boxes.shown.last().icon, MsgIcon::Question);
    QVERIFY(rig.w->page(1)->isVisible());
    QCOMPARE(rig.w->shell().buttonColour[BtnIntro], kLitColour);
    QCOMPARE(rig.w->shell().buttonColour[BtnPractice], kRestColour);
    rig.boxes.script = {MsgResult::Yes};
    rig.w->close();
    QVERIFY(!rig.w->isVisible());
}

void TestWindow::supplementOncePerDataRoot()
{
    QTemporaryDir root;
    int opened = 0;
    for (int run = 0; run < 2; ++run) {
        Rig rig(9000);
        rig.session.paths.dataRoot = root.path();
        // The page reads the data root at load: build it again on this root.
        rig.w.reset();
        rig.w = std::make_unique<TutorialMainWindow>(rig.session, rig.platform, 9000);
        rig.w->show();
        IntroPage *p = rig.w->introPage();
        QObject::connect(p, &TutorialPageBase::explanationRequested, [&](const QString &t) {
            if (t == QStringLiteral("説明補１.rtf"))
                ++opened;
        });
        QTest::qWait(1200);
    }
    QCOMPARE(opened, 1);
    QVERIFY(QFile::exists(root.path() + "/setumei.dat"));
}

void TestWindow::printsOnlyPagesOneToThree()
{
    Rig rig;
    QList<int> printed;
    rig.w->printPageHook = [&](QWidget *pg) {
        for (int n = 1; n <= 4; ++n)
            if (rig.w->page(n) == pg)
                printed << n;
    };
    rig.w->printShownPage();
    rig.w->button(BtnAnswering)->click();
    rig.w->printShownPage();
    rig.w->button(BtnPractice)->click();
    rig.w->printShownPage();
    QCOMPARE(printed, (QList<int>{1, 3}));
}

void TestWindow::calloutsOpenTheirExplanations()
{
    Rig rig;
    // Every callout of pages 2 and 3 and the hot spot of page 1 reaches a
    // delivered document: no "not available" notice.
    rig.w->button(BtnReading)->click();
    auto *p2 = qobject_cast<ReadingPage *>(rig.w->page(2));
    QCOMPARE(p2->callouts.size(), 7);
    for (ClickLabel *c : p2->callouts)
        emit c->clicked();
    rig.w->button(BtnAnswering)->click();
    auto *p3 = qobject_cast<AnsweringPage *>(rig.w->page(3));
    QCOMPARE(p3->callouts.size(), 10);
    for (ClickLabel *c : p3->callouts)
        emit c->clicked();
    QWidget *ew = rig.w->explanations().explanationWindow();
    QVERIFY2(ew && ew->isVisible(), qPrintable(rig.boxes.texts().join(QLatin1Char('|'))));
    if (!qEnvironmentVariable("ZEL_SHOTS").isEmpty())
        ew->grab().save(qEnvironmentVariable("ZEL_SHOTS") + "/explanation.png");
    // A page change hides the explanation window.
    rig.w->button(BtnIntro)->click();
    emit rig.w->introPage()->pageLinks[0]->clicked();
    emit rig.w->practicePage()->calloutLink->clicked();
    QVERIFY2(rig.boxes.shown.isEmpty(), qPrintable(rig.boxes.texts().join('|')));
    rig.w->button(BtnReading)->click();
    QVERIFY(!rig.w->explanations().explanationWindow() ||
            !rig.w->explanations().explanationWindow()->isVisible());
}

void TestWindow::readingPageConnectorsRunClear_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // One row per callout, in the page's order; the text says which one.
    const char *names[] = {"Label2", "Label3", "Label9", "Label5", "Label6", "Label7", "Label8"};
    const char *texts[] = {"手のマウスポインターのところをクリックしてください。",
                           "表示ページを変えます",
                           "表示ページを変えます",
                           "終了します",
                           "この使用法を表示します",
                           "成績表を表示します。",
                           "音の設定や、新しくフロピーデイスクを設定するなど。"};
    for (int i = 0; i < 7; ++i)
        QTest::newRow(names[i]) << i << QString::fromUtf8(texts[i]);
}

// A connector of the explanation-window picture leaves its callout and
// crosses no key caption, no line of the pictured text, no other callout and
// no other connector.
void TestWindow::readingPageConnectorsRunClear()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    Rig rig;
    rig.w->button(BtnReading)->click();
    auto *p2 = qobject_cast<ReadingPage *>(rig.w->page(2));
    QCOMPARE(p2->callouts[index]->text().remove(QLatin1Char('\n')), text);
    const QList<QPolygon> routes = p2->connectorRoutes();
    QCOMPARE(routes.size(), p2->callouts.size());
    QList<QRectF> blocked;
    for (const QRect &r : p2->pictureKeepClear())
        blocked << QRectF(r).adjusted(-1, -1, 1, 1);
    QVERIFY(blocked.size() > 15); // captions, text and its lines are there
    verifyConnectorRunsClear(routes, p2->callouts, blocked, index, true);
}

void TestWindow::answeringPageConnectorsRunClear_data()
{
    QTest::addColumn<int>("index");
    const char *names[] = {"Label2", "Label3",  "Label4",  "Label5",  "Label6",
                           "Label8", "Label10", "Label11", "Label13", "Label15"};
    for (int i = 0; i < 10; ++i)
        QTest::newRow(names[i]) << i;
}

// A connector of the problem-page picture crosses no key caption, no part of
// the page shown in the picture, no other callout and no other connector.
void TestWindow::answeringPageConnectorsRunClear()
{
    QFETCH(int, index);
    Rig rig;
    rig.w->button(BtnAnswering)->click();
    auto *p3 = qobject_cast<AnsweringPage *>(rig.w->page(3));
    const QList<QPolygon> routes = p3->connectorRoutes();
    QCOMPARE(routes.size(), p3->callouts.size());
    QList<QRectF> blocked;
    for (const QRect &r : p3->pictureKeepClear())
        blocked << QRectF(r).adjusted(-1, -1, 1, 1);
    QVERIFY(blocked.size() > 40); // every key caption is there
    verifyConnectorRunsClear(routes, p3->callouts, blocked, index, false);
}

void TestWindow::searchOpensTheIndex()
{
    Rig rig;
    rig.w->button(BtnSearch)->click();
    QCOMPARE(rig.w->shell().buttonColour[BtnSearch], kLitColour);
    QCOMPARE(rig.w->shell().buttonColour[BtnIntro], kRestColour);
    QWidget *index = rig.w->explanations().indexWindow();
    QVERIFY(index && index->isVisible());
}

void TestWindow::barsToggleFromTheMenu()
{
    Rig rig;
    rig.w->button(BtnPractice)->click();
    const int pagesTop =
            rig.w->practicePage()->parentWidget()->mapTo(rig.w.get(), QPoint(0, 0)).y();
    rig.w->barAction(BarMain)->trigger();
    QVERIFY(!rig.w->bar(BarMain)->isVisible());
    QVERIFY(!rig.w->barAction(BarMain)->isChecked());
    QCOMPARE(rig.w->bar(BarLetters)->y(), 0);
    QVERIFY(rig.w->practicePage()->parentWidget()->mapTo(rig.w.get(), QPoint(0, 0)).y() < pagesTop);
    rig.w->barAction(BarMain)->trigger();
    QCOMPARE(rig.w->bar(BarMain)->y(), 0);
    QCOMPARE(rig.w->bar(BarLetters)->y(), twipsToPixels(555 + 60));
}

void TestWindow::hotSpotBorderFollowsTheMouse_data()
{
    QTest::addColumn<int>("spot");
    QTest::newRow("example line") << 0;
    QTest::newRow("how to read explanations") << 1;
    QTest::newRow("how to write answers") << 2;
}

void TestWindow::hotSpotBorderFollowsTheMouse()
{
    QFETCH(int, spot);
    Rig rig;
    IntroPage *p = rig.w->introPage();
    ClickLabel *h = p->pageLinks[spot];
    // The move reaches the hot spot through the window, as a real pointer's
    // does; the page underneath must not take the border away again.
    // the window fits the screen: the pupil scrolls to the foot of the page
    rig.w->findChild<QScrollArea *>()->ensureWidgetVisible(h);
    QTest::mouseMove(h, h->rect().center());
    QTRY_VERIFY(h->bordered());
    for (int k = 0; k < 3; ++k)
        QCOMPARE(p->pageLinks[k]->bordered(), k == spot);
    QTest::mouseMove(p, QPoint(5, h->geometry().bottom() + 20)); // page background
    QTRY_VERIFY(!h->bordered());
    for (ClickLabel *l : p->pageLinks)
        QVERIFY(!l->bordered());
}

void TestWindow::hotSpotBorderDoesNotOutstayThePointer_data()
{
    QTest::addColumn<bool>("pageChanged");
    QTest::newRow("pointer goes to the button bar") << false;
    QTest::newRow("page changed and back") << true;
}

void TestWindow::hotSpotBorderDoesNotOutstayThePointer()
{
    // A frame left behind would be shown on return and printed with the page.
    QFETCH(bool, pageChanged);
    Rig rig;
    IntroPage *p = rig.w->introPage();
    ClickLabel *h = p->pageLinks[2];
    rig.w->findChild<QScrollArea *>()->ensureWidgetVisible(h);
    QTest::mouseMove(h, h->rect().center());
    QTRY_VERIFY(h->bordered());
    if (pageChanged) {
        emit h->clicked(); // to page 3 without any further pointer move
        QVERIFY(rig.w->page(3)->isVisible());
        rig.w->button(BtnIntro)->click();
    } else {
        QTest::mouseMove(rig.w->button(BtnReading));
    }
    QVERIFY(p->isVisible());
    QTRY_VERIFY(!h->bordered());
}

void TestWindow::nextQuestionLabelKeepsItsWordsWhole()
{
    // "次の問題" stands in a narrow box: it breaks as "次の" / "問題", never
    // leaving one character alone, and both lines are inside the box.
    Rig rig;
    rig.w->button(BtnPractice)->click();
    QLabel *l = rig.w->practicePage()->nextQuestionLink;
    const QFontMetrics fm(l->font());
    const int inner = l->contentsRect().width();
    QVERIFY2(fm.horizontalAdvance(QStringLiteral("次の")) <= inner,
             qPrintable(QString::number(inner)));
    QVERIFY2(fm.horizontalAdvance(QStringLiteral("次の問")) > inner,
             qPrintable(QString::number(inner)));
    QVERIFY(l->heightForWidth(l->width()) <= l->height());
    QCOMPARE(l->text(), QStringLiteral("次の問題"));
}

void TestWindow::modelBoxStandsOnTheWindowColour()
{
    // A window colour that is not white shows which box follows it.
    const QPalette saved = QApplication::palette();
    QPalette pal = saved;
    const QColor windowColour(250, 240, 200);
    pal.setColor(QPalette::Base, windowColour);
    QApplication::setPalette(pal);
    {
        Rig rig;
        rig.w->button(BtnPractice)->click();
        PracticePage *f = rig.w->practicePage();
        const QImage model = f->modelBox->grab().toImage();
        const QImage answer = f->answerBox->grab().toImage();
        const QPoint corner(model.width() - 3, model.height() - 3);
        QCOMPARE(model.pixelColor(corner), windowColour);
        QCOMPARE(answer.pixelColor(corner), QColor(Qt::white));
        // The model's strokes stay dark on it (question 1 is "7").
        bool dark = false;
        for (int y = 0; y < model.height() && !dark; ++y)
            for (int x = 0; x < model.width() && !dark; ++x)
                dark = model.pixelColor(x, y).lightness() < 80;
        QVERIFY(dark);
    }
    QApplication::setPalette(saved);
}

void TestWindow::practicePagePassesItsFocusToTheAnswerBox_data()
{
    QTest::addColumn<bool>("modelClicked");
    QTest::newRow("answer box current") << false;
    QTest::newRow("model box current") << true;
}

void TestWindow::practicePagePassesItsFocusToTheAnswerBox()
{
    QFETCH(bool, modelClicked);
    Rig rig;
    rig.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.w.get()));
    rig.w->button(BtnPractice)->click();
    PracticePage *f = rig.w->practicePage();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->answerBox));
    AnswerBoxWidget *current = f->answerBox;
    if (modelClicked) {
        QTest::mouseClick(f->modelBox, Qt::LeftButton);
        current = f->modelBox;
    }
    // A click on the page itself, away from the boxes, hands the focus on.
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(5, f->height() - 5));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(current));
    // So does the page getting the focus in any other way.
    rig.w->button(BtnIntro)->click();
    rig.w->button(BtnPractice)->click();
    f->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->answerBox));
    // Typing goes straight into the answer box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(rig.w->editor().box(4, 0).length, 1);
}

void TestWindow::pageLinksShowTheirPageAtTheTop_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<int>("page");
    QTest::newRow("１．　説明の見方") << 1 << 2;
    QTest::newRow("２．　解答の書き方。") << 2 << 3;
}

// The links of page 1 sit at its foot: the page they open is shown from
// its top left corner, as the page buttons show theirs.
void TestWindow::pageLinksShowTheirPageAtTheTop()
{
    QFETCH(int, link);
    QFETCH(int, page);
    Rig rig;
    auto *area = rig.w->findChild<QScrollArea *>();
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    emit rig.w->introPage()->pageLinks[link]->clicked();
    QVERIFY(rig.w->page(page)->isVisible());
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    QCOMPARE(rig.w->page(page)->pos(), QPoint(0, 0));
}

// Building the index re-checks the content disc: another disc's label ends
// the program with the question about the right disc.
void TestWindow::indexBuildChecksTheDisc()
{
    Rig rig;
    rig.session.mediaMode = MediaMode::DiscOnly;
    rig.volumes.list = {Volume{rig.tmp.path(), true, false, true, QStringLiteral("OTHERDISC")}};
    int ended = 0;
    QObject::connect(&rig.w->explanations(), &Explanations::endProcessRequested, rig.w.get(),
                     [&] { ++ended; });
    rig.w->button(BtnSearch)->click();
    QCOMPARE(ended, 1);
    QCOMPARE(rig.boxes.texts(), QStringList{QStringLiteral("正しい CD-ROM が入っていますか？")});
    QVERIFY(!rig.w->explanations().indexWindow());
}

// guidebook gives the focus back to the answer box when the explanation
// window closes, whether or not the index window is shown.
void TestWindow::focusReturnsWithTheIndexShown()
{
    Rig rig;
    rig.w->button(BtnPractice)->click();
    PracticePage *f = rig.w->practicePage();
    rig.w->button(BtnSearch)->click();
    QVERIFY(rig.w->explanations().indexWindow()->isVisible());
    rig.w->openExplanation(QStringLiteral("分数指数入力.rtf"));
    QVERIFY(rig.w->explanations().explanationWindow());
    rig.w->centralWidget()->setFocus();
    QVERIFY(rig.w->focusWidget() != f->answerBox);
    rig.w->explanations().explanationWindow()->pressClose();
    QCOMPARE(rig.w->focusWidget(), static_cast<QWidget *>(f->answerBox));
}

// The practice page: the last instruction line and the callout with its
// words stand in their places, no line runs into another or out of the
// page, and the set-up makes the page 640 pixels' worth of twips less 410.
void TestWindow::practicePageLayout()
{
    Rig rig;
    rig.w->button(BtnPractice)->click();
    PracticePage *f = rig.w->practicePage();
    QCOMPARE(f->width(), twipsToPixels(640 * 15 - 410));
    QVERIFY(f->instructions.size() == 9);
    QLabel *last = f->instructions.last();
    QCOMPARE(last->text(), QStringLiteral("分母ボタン、分子ボタンを押すと、書けます。"));
    QCOMPARE(last->y(), twipsToPixels(8820));
    QCOMPARE(f->calloutLink->pos(), QPoint(twipsToPixels(1680), twipsToPixels(9360)));
    QCOMPARE(f->calloutTail->pos(), QPoint(twipsToPixels(4860), twipsToPixels(9420)));
    QList<QWidget *> column;
    for (QLabel *l : f->instructions)
        if (l->text() != QStringLiteral("注")) // it stands beside (4)
            column << l;
    column << f->calloutLink;
    for (int i = 0; i < column.size(); ++i) {
        QWidget *w = column[i];
        QVERIFY2(w->geometry().right() < f->width(), qPrintable(w->property("text").toString()));
        if (i > 0)
            QVERIFY2(column[i - 1]->geometry().bottom() < w->y(),
                     qPrintable(QStringLiteral("%1 at %2 below %3")
                                        .arg(w->property("text").toString())
                                        .arg(w->y())
                                        .arg(column[i - 1]->geometry().bottom())));
    }
    QVERIFY(f->calloutLink->geometry().right() < f->calloutTail->x());
}

void TestWindow::calloutsFitAndWrapWhole_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("how to read explanations") << 2;
    QTest::newRow("how to write answers") << 3;
}

// The page fits the window beside a vertical scroll bar (so no horizontal
// one appears, on 1280 x 1024 or smaller), every callout lies wholly on the
// page and apart from the others, and its text breaks only between words:
// no line of one or two characters.
void TestWindow::calloutsFitAndWrapWhole()
{
    QFETCH(int, page);
    Rig rig;
    rig.w->button(page == 2 ? BtnReading : BtnAnswering)->click();
    QWidget *pg = rig.w->page(page);
    const QList<ClickLabel *> callouts = page == 2 ? qobject_cast<ReadingPage *>(pg)->callouts
                                                   : qobject_cast<AnsweringPage *>(pg)->callouts;
    auto *area = rig.w->findChild<QScrollArea *>();
    QApplication::processEvents();
    if (page == 3) {
        QVERIFY(area->verticalScrollBar()->isVisible()); // the narrower case
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(pg->width() <= area->viewport()->width());
    }
    for (int i = 0; i < callouts.size(); ++i) {
        ClickLabel *c = callouts[i];
        const QString name = c->text();
        QVERIFY2(pg->rect().contains(c->geometry()), qPrintable(name));
        for (const QString &line : c->text().split(QLatin1Char('\n')))
            QVERIFY2(line.size() >= 3, qPrintable(name));
        // the label shows its lines as given: none breaks again
        QVERIFY2(!c->wordWrap(), qPrintable(name));
        QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(name));
        for (int j = i + 1; j < callouts.size(); ++j)
            QVERIFY2(!c->geometry().intersects(callouts[j]->geometry()),
                     qPrintable(name + QStringLiteral(" / ") + callouts[j]->text()));
    }
}

QTEST_MAIN(TestWindow)
void TestWindow::laterPagesAreBuiltWhenFirstShown()
{
    Rig rig;
    auto built = [&] {
        QList<int> out;
        for (TutorialPageBase *pg : rig.w->findChildren<TutorialPageBase *>())
            out << pg->number();
        std::sort(out.begin(), out.end());
        return out;
    };
    QCOMPARE(built(), QList<int>{1});
    rig.w->button(BtnAnswering)->click();
    QCOMPARE(built(), (QList<int>{1, 3}));
    QVERIFY(rig.w->page(3)->isVisible());
    rig.w->button(BtnPractice)->click();
    QCOMPARE(built(), (QList<int>{1, 3, 4}));
    QVERIFY(rig.w->practicePage()->isVisible());
    QVERIFY(!rig.w->page(2)->isVisible());
}

void TestWindow::missingPracticeStatusIsToldOnceAtStart()
{
    Rig rig;
    QTemporaryDir empty;
    rig.w.reset();
    rig.session.paths.programDir = empty.path();
    rig.session.paths.contentRoot = empty.path();
    rig.boxes.shown.clear();
    rig.w = std::make_unique<TutorialMainWindow>(rig.session, rig.platform, 14400);
    QCOMPARE(rig.boxes.texts(), QStringList{QString::fromUtf8(kPracticeStatusMissing)});
    // The practice page, built later, shows the outcome of that load.
    QVERIFY(rig.w->practicePage());
    QCOMPARE(rig.boxes.shown.size(), 1);
    QCOMPARE(rig.w->practicePage()->captionLabel->text(), QString::fromUtf8(kPracticeFirstCaption));
}

#include "test_window.moc"
