// drillbook's main window and problem page, driven offscreen with the
// chapter's content: bars, menus, the page fill, typing, writing and checking,
// progress, reset, the notice and the hot spots.
#include "../common/file_bytes.h"
#include "answer/editor.h"
#include "answer/ui/answer_box_widget.h"
#include "answer/ui/keypad.h"
#include "grading/answer_counter.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/ui/problem_page.h"
#include "grading/working_owner.h"
#include "grading/ui/notices.h"
#include "grading/ui/page_widgets.h"
#include "grading/ui/value_note.h"
#include "grading/value_check.h"
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/mainwindow/drillbook_main_window.h"
#include "shell/ui/version_dialog.h"
#include "core/session.h"
#include "startup_driver.h"
#include "window_fixture.h"
#include "shell/storage.h"
#include "shell/ui/splash.h"

#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QSet>
#include <QShortcut>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Reads ZEL_RUNTIME_DIR on each call. An unset variable gives an empty string, so every path built
// from it becomes root-relative and the content check in initTestCase fails before any window test
// runs.
QString runtimeDir()
{
    return qEnvironmentVariable("ZEL_RUNTIME_DIR");
}

// Path of the first accepted answer record of a 0-based box in the installed content. Box 0 maps
// to DA361_1_1.dat, or to DA361_1_1_1.dat when the single-file name is absent. Every test that
// stores these bytes as a box's latest answer expects that box to get its circle.
QString firstAlternative(int box)
{
    QDir d(runtimeDir() + "/CDROM/data");
    const QString single = QStringLiteral("DA361_1_%1.dat").arg(box + 1);
    // The suffix counts from one while `box` counts from zero, so box 7 looks for DA361_1_8.dat
    // and then DA361_1_8_1.dat.
    return d.exists(single) ? d.filePath(single)
                            : d.filePath(QStringLiteral("DA361_1_%1_1.dat").arg(box + 1));
}

// A two-cell answer record, one CRLF-ended line per cell. The boxes show it as "nn" and no box of
// this content accepts it, so storing it as a box's latest answer leaves that box without a
// circle.
const QByteArray kWrong = "n,futuu,False,False\r\nn,futuu,False,False\r\n";

} // namespace

// Each test builds its own pupil in init and closes its window in cleanup, so files and windows of
// one test do not reach the next. A test with a _data twin runs once per row, with the same init
// and cleanup around each row.
class TestDrillbookWindow : public QObject, DrillbookWindowFixture
{
    Q_OBJECT

    QStringList requestedTitles;

    // Answers the pupil stored in an earlier run: records in the user's
    // kaitou folder and the counter file naming the latest of each box.
    void storeInUserFolder(const QList<QList<QByteArray>> &perBox)
    {
        // A fresh GradingState, so only the counts set below reach the counter file. lastBox of
        // page 1 is set to 7 whatever the boxes given.
        auto numbers = std::make_unique<GradingState>();
        numbers->lastBox[1] = 7;
        // Records go straight into the pupil's own kaitou folder, the place an earlier run leaves
        // them, not into the working folder the page writes during a run.
        const QString kaitou = session->paths.userDataDir + "/kaitou";
        // Box b gets one record per stored answer, numbered from 1. With perBox {{x, y}}, box 0
        // gets answers 1 and 2 and the counter names 2 as its latest, so the page shows y. An
        // empty inner list writes no record and a count of 0 for that box.
        for (int b = 0; b < perBox.size(); ++b) {
            for (int n = 1; n <= perBox[b].size(); ++n)
                QVERIFY(writeBytes(QDir(kaitou).filePath(answerRecordFileName(1, b, n)),
                                   perBox[b][n - 1]));
            // The count equals the number of records just written, so the counter never names a
            // record that is not in the folder.
            numbers->answerNumber[1][b] = int(perBox[b].size());
        }
        // The counter is written after all records, from the same GradingState that holds every
        // box's count.
        QVERIFY(writeBytes(QDir(kaitou).filePath(answerCounterFileName()),
                           formatAnswerCounterFile(*numbers)));
    }

    // The window as start-up opens it, with its page filled.
    void openWindow(bool waitForFill = true)
    {
        // The explanation signal is connected between making and showing the window, so requests
        // made from the first show on land in requestedTitles.
        makeWindow();
        connect(w, &DrillbookMainWindow::explanationRequested, this,
                [this](const QString &t) { requestedTitles << t; });
        // Tests that pass false either look only at bars and menus, or wait for firstLoadDone
        // themselves, as the first-load tests do.
        showWindow(waitForFill);
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests. The existence check stops the whole run early when the
        // content of box 0 is not installed under ZEL_RUNTIME_DIR.
        installFontSubstitutions();
        QVERIFY(QFile::exists(firstAlternative(0)));
    }

    void init()
    {
        // A new pupil for every test. The comparison confirms that start-up found the data
        // medium's mark "ZEL", which the media cases further down rely on.
        setUpPupil();
        QCOMPARE(session->paths.dataMediumMark, QStringLiteral("ZEL"));
        // Cleared so each test compares only the explanation requests made during its own run.
        requestedTitles.clear();
    }

    // QtTest calls cleanup after every test function, also after a failed check, so a window left
    // open by a failure does not survive into the next test.
    void cleanup() { closeWindow(); }

    // ---- main window ------------------------------------------------------

    void mainWindowLook()
    {
        // The page's first load is not awaited: only bars, buttons and colours are looked at here.
        openWindow(false);
        QCOMPARE(w->windowTitle(), QStringLiteral("ベクス３ノド"));
        // Bar 5 stays hidden while bars 1 to 3 show. The heights are in pixels.
        QVERIFY(w->bar(5)->isHidden());
        for (int p : {1, 2, 3})
            QVERIFY(w->bar(p)->isVisible());
        QCOMPARE(w->bar(1)->height(), 37);
        QCOMPARE(w->bar(2)->height(), 36);
        QCOMPARE(w->bar(3)->height(), 64);
        // the frames sit in the middle of their panels
        for (int p : {1, 2, 3}) {
            QWidget *frame = w->bar(p)->frame();
            QCOMPARE(frame->width(), 629);
            // One pixel of slack for centring. Twice the left margin plus 629 may differ from the
            // bar's width by at most 1. With an even bar width the two margins cannot be equal and
            // differ by exactly one pixel.
            QVERIFY(qAbs(frame->x() * 2 + frame->width() - w->bar(p)->width()) <= 1);
        }

        QPushButton *p1 = w->button("Command1");
        QCOMPARE(p1->text(), QStringLiteral("Ｐ１"));
        // Pixels from mainBarButtons' twips (60, 60, 1095, 420) at 15 twips a pixel, rounded: 60
        // gives 4, 1095 gives 73, 420 gives 28.
        QCOMPARE(p1->geometry(), QRect(4, 4, 73, 28));
        QVERIFY(p1->isEnabled());
        QVERIFY(p1->font().bold());
        QCOMPARE(p1->font().pointSizeF(), 14.25);
        // a button for each page of the content (pages 1 and 2)
        QCOMPARE(w->button("Command2")->text(), QStringLiteral("Ｐ２"));
        QVERIFY(w->button("Command2")->isEnabled());
        // Only pages 1 and 2 have content. The buttons for pages 3 to 6, of which Command64 and
        // Command65 are pages 5 and 6, are blank and disabled.
        for (const char *n : {"Command3", "Command4", "Command64", "Command65"}) {
            QPushButton *b = w->button(n);
            QVERIFY2(b && !b->isEnabled() && b->text().isEmpty(), n);
        }
        // 29 rather than 28 because the buttons for pages 5 and 6 are 435 twips high: (435 + 7) /
        // 15 = 29.
        QCOMPARE(w->button("Command64")->height(), 29);
        QCOMPARE(w->button("Command5")->text(), QStringLiteral("経過"));
        QCOMPARE(w->button("Command5")->toolTip(),
                 QStringLiteral("今までの解答の経過を表示します。（Ctrl+K）"));
        // 6900 and 1215 twips give 460 and 81 pixels by the same rounding.
        QCOMPARE(w->button("Command5")->geometry(), QRect(460, 4, 81, 28));
        QCOMPARE(w->button("Command6")->text(), QStringLiteral("終了"));
        // the page button of the shown page is lit, the others rest
        auto colour = [this](const char *n) { return w->button(n)->property("bgr").toUInt(); };
        QCOMPARE(colour("Command1"), 0xC0FFFFu);
        for (const char *n :
             {"Command2", "Command3", "Command4", "Command64", "Command65", "Command5", "Command6"})
            QCOMPARE(colour(n), 0xC0C0C0u);
        // Clicking the button of the page already shown keeps it lit and leaves page 2's button at
        // rest.
        p1->click();
        QCOMPARE(colour("Command1"), 0xC0FFFFu);
        QCOMPARE(colour("Command2"), 0xC0C0C0u);
    }

    // the 主ボタン bar, button by button (places in twips inside the frame)
    void mainBarButtons_data()
    {
        // `twips` is the place inside bar 1's frame. `tip` is the tooltip without the shortcut
        // text that only Command5 adds.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        QTest::newRow("P1") << "Command1"
                            << "Ｐ１" << QRect(60, 60, 1095, 420) << true << "";
        QTest::newRow("page 2") << "Command2"
                                << "Ｐ２" << QRect(1200, 60, 1095, 420) << true << "";
        QTest::newRow("page 3") << "Command3"
                                << "" << QRect(2340, 60, 1095, 420) << false << "";
        QTest::newRow("page 4") << "Command4"
                                << "" << QRect(3480, 60, 1095, 420) << false << "";
        QTest::newRow("page 5") << "Command64"
                                << "" << QRect(4620, 60, 1095, 435) << false << "";
        QTest::newRow("page 6") << "Command65"
                                << "" << QRect(5760, 60, 1095, 435) << false << "";
        QTest::newRow("progress") << "Command5"
                                  << "経過" << QRect(6900, 60, 1215, 420) << true
                                  << "今までの解答の経過を表示します。";
        QTest::newRow("exit") << "Command6"
                              << "終了" << QRect(8160, 60, 1215, 420) << true << "";
    }

    void mainBarButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        QFETCH(bool, enabled);
        QFETCH(QString, tip);
        openWindow(false);
        // Twips to pixels at 15 twips a pixel, rounded to the nearest: (t + 7) / 15 turns 1200
        // into 80 and 8160 into 544.
        auto px = [](int t) { return (t + 7) / 15; };
        QPushButton *b = w->button(name);
        QVERIFY(b);
        // Every main-bar button sits directly in bar 1's frame, so its geometry is relative to the
        // frame and not to the window.
        QCOMPARE(b->parentWidget(), w->bar(1)->frame());
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->geometry(),
                 QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
        QCOMPARE(b->isEnabled(), enabled);
        // Only "経過" carries its key in the tooltip: "（Ctrl+K）" is appended to the data's text. All
        // other buttons must match the data exactly.
        QCOMPARE(b->toolTip(), name == "Command5" ? tip + QStringLiteral("（Ctrl+K）") : tip);
        QVERIFY(!b->accessibleName().isEmpty());
        // QFontInfo gives the family actually used. The check holds where the named font is
        // absent, as long as the button's font and a bare QFont of that name resolve to the same
        // substitute.
        QCOMPARE(QFontInfo(b->font()).family(),
                 QFontInfo(QFont(QStringLiteral("ＭＳ Ｐ明朝"))).family());
        QCOMPARE(b->font().pointSizeF(), 14.25);
        QVERIFY(b->font().bold());
        // Only Command1 is lit, because page 1 is the page shown when the window opens.
        QCOMPARE(b->property("bgr").toUInt(), name == "Command1" ? 0xC0FFFFu : 0xC0C0C0u);
    }

    void menus()
    {
        openWindow(false);
        // Top-level entries in menu-bar order, each as objectName:text. The space entries have
        // empty text.
        QStringList top;
        for (QAction *a : w->menuBar()->actions())
            top << a->objectName() + ":" + a->text();
        QCOMPARE(top, (QStringList{"File:目　次(&M)", "space1:", "hyouji0:表示(&V)",
                                   "space2:", "pri0:印刷(&P)", "space3:", "kensaku1:検索(&S)",
                                   "space4:", "ver01:バージョン情報(&H)"}));
        // nothing the keyboard or a screen reader meets on the bar is unnamed
        for (QAction *a : w->menuBar()->actions())
            QVERIFY2(!a->isVisible() || !a->text().isEmpty(), qPrintable(a->objectName()));
        // Entries of one menu, found by object name, with separators as "—". The expected lists
        // therefore pin down where each separator sits, leading and trailing ones included.
        auto items = [this](const char *menu) {
            QStringList out;
            for (QAction *a : w->menuBar()->findChild<QMenu *>(menu)->actions())
                out << (a->isSeparator() ? QStringLiteral("—") : a->objectName() + ":" + a->text());
            return out;
        };
        QCOMPARE(items("File"),
                 (QStringList{"mondai1:Ｐ１(&1)", "mondai2:Ｐ２(&2)", "—", "keika_1:経過(&K)", "—",
                              "kakikomi_1:書き込み(&W)", "—", "syokika:初期化(&R)", "—",
                              "owari:終了(&X)", "—"}));
        QCOMPARE(items("hyouji0"),
                 (QStringList{"—", "aruph3:主ボタン(&M)", "—", "arupha:文字数字ボタン(&L)", "—",
                              "graph4:特殊文字類入力(&S)", "—"}));
        QCOMPARE(items("pri0"), (QStringList{"—", "setPrinter:プリンターの設定(&S)", "—",
                                             "pri1:ページ印刷(&P)", "—"}));
        QCOMPARE(items("kensaku1"), (QStringList{"—", "kensaku2:項目の検索(&F)", "—"}));
        QCOMPARE(items("ver01"), (QStringList{"—", "ver11:バージョン情報(&A)", "—"}));
        // The three bar items start checked, in step with bars 1 to 3 showing in mainWindowLook.
        for (const char *n : {"aruph3", "arupha", "graph4"})
            QVERIFY2(w->menuAction(n)->isCheckable() && w->menuAction(n)->isChecked(), n);
    }

    // Everything from the keyboard, with names for screen readers.
    void keyboardAndScreenReaders()
    {
        // The first fill is awaited because the test types into box 0 and reads the cells back.
        openWindow();
        // The window's keys (Qt's shortcut map dispatches them; the offscreen
        // test platform does not, so they are fired here): F10 opens the
        // first menu
        QVERIFY(fireShortcut(QKeySequence(Qt::Key_F10)));
        // QTRY because the menu bar sets its active action once the event loop has run.
        QTRY_VERIFY(w->menuBar()->activeAction());
        QCOMPARE(w->menuBar()->activeAction()->objectName(), QStringLiteral("File"));
        // The popup is closed and the active action cleared, so the key clicks below reach the
        // answer box and not the open menu.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        w->menuBar()->setActiveAction(nullptr);
        // F7 and F8 write the root keys in a box, Tab does nothing there
        AnswerBoxWidget *box = page()->box(0);
        // Box 0 is the current box after an empty fill, so the cells checked below are those of
        // box 0 of page 1.
        box->setFocus();
        QTest::keyClicks(box, "2");
        QTest::keyClick(box, Qt::Key_F7);
        QTest::keyClicks(box, "7");
        QTest::keyClick(box, Qt::Key_F8);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::keyClicks(box, "c");
        // From an empty box the sequence gives the cells 2√7c: one √ for the F7 and F8 presses
        // around the 7, and no cell for Tab.
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("2√7c"));
        QCOMPARE(box->accessibleName(), QStringLiteral("解答欄 １"));
        // The answer text spells √ as ルート for speech. The six characters are 2, ル, ー, ト, 7 and c,
        // which gives the count 6, text(1, 4) as ルート and offset 5 as c.
        QCOMPARE(box->answerText(), QStringLiteral("2ルート7c"));
        QAccessibleInterface *boxInfo = QAccessible::queryAccessibleInterface(box);
        QVERIFY(boxInfo);
        QCOMPARE(boxInfo->text(QAccessible::Value), QStringLiteral("2ルート7c"));
        QCOMPARE(boxInfo->role(), QAccessible::EditableText);
        QAccessibleTextInterface *boxText = boxInfo->textInterface();
        QVERIFY(boxText);
        QCOMPARE(boxText->characterCount(), 6);
        QCOMPARE(boxText->text(1, 4), QStringLiteral("ルート"));
        int start = -1, end = -1;
        QCOMPARE(boxText->textAtOffset(5, QAccessible::CharBoundary, &start, &end),
                 QStringLiteral("c"));
        QCOMPARE(start, 5);
        // Box names count from one in full-width digits: box 0 is "解答欄 １" and box 7 is "解答欄 ８".
        QCOMPARE(page()->box(7)->accessibleName(), QStringLiteral("解答欄 ８"));
        // Ctrl+Delete is "１字消し", Ctrl+Return "書き込み"; the tips say so
        QVERIFY(fireShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete)));
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("2√7"));
        QVERIFY(w->keypad().button("１字消し")->toolTip().endsWith(QStringLiteral("（Ctrl+Del）")));
        QVERIFY(w->keypad()
                        .button("書き込み")
                        ->toolTip()
                        .endsWith(QStringLiteral("（Ctrl+Return）")));
        QVERIFY(w->keypad().button("全消し")->toolTip().endsWith(
                QStringLiteral("（Ctrl+Shift+Del）")));
        QCOMPARE(w->menuAction("syokika")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        // every push button of the window has a name, no two keys the same
        QSet<QString> keyNames;
        // Every push button needs a spoken name or a caption. Keypad buttons, recognised as those
        // that keypad().button finds under their own objectName, must also have accessible names
        // that differ pairwise, collected in keyNames.
        for (QPushButton *b : w->findChildren<QPushButton *>()) {
            QVERIFY2(!b->accessibleName().isEmpty() || !b->text().isEmpty(),
                     qPrintable(b->objectName()));
            if (b->parentWidget() && b->parentWidget()->parentWidget() &&
                w->keypad().button(b->objectName()) == b) {
                QVERIFY2(!keyNames.contains(b->accessibleName()), qPrintable(b->accessibleName()));
                keyNames << b->accessibleName();
            }
        }
        QCOMPARE(w->keypad().button("√")->accessibleName(), QStringLiteral("平方根"));
        QCOMPARE(w->keypad().button("分母")->accessibleName(), QStringLiteral("分数の分母へ"));
        // The circle beside box 0 has a spoken name of its own. It is hidden on an empty fill, but
        // it is queried directly.
        QCOMPARE(page()->mark(0)->accessibleName(), QStringLiteral("正解"));
    }

    // what a screen reader says of the page: each box names its problem (the
    // figure's numbers in words) before how to write, each hot spot the
    // explanation it opens
    void pageSpeaksToScreenReaders()
    {
        openWindow();
        // boxAsks[b] is the text that box b's description must contain. Every description must
        // also mention the Enter key (エンターキー).
        const QStringList boxAsks = {"ａの２乗＝",
                                     "ｂの２乗＝",
                                     "ａの２乗＋ｂの２乗＝",
                                     "ＢＣ＝４、ＡＢ＝７",
                                     "角Ａ＝４５度、ＢＤ＝１０、ＤＣ＝６",
                                     "ＡＣ＝６、ＡＢ＝８",
                                     "ＡＣ＝３",
                                     "ＡＢ＝１３、ＡＤ＝５、ＢＤ＝１２"};
        // The counts are compared first, so the loop cannot index past the expected list.
        QCOMPARE(page()->boxCount(), int(boxAsks.size()));
        for (int b = 0; b < page()->boxCount(); ++b) {
            const QString d = page()->box(b)->accessibleDescription();
            QVERIFY2(d.contains(boxAsks[b]), qPrintable(d));
            QVERIFY2(d.contains(QStringLiteral("エンターキー")), qPrintable(d));
        }
        // each hot spot is a link named by its explanation's title
        const QStringList titles = {"（１）三平方の定理の証明", "（２）①　ｘ を求める",
                                    "（２）②　ｘ を求める",     "（２）③　ｘ を求める",
                                    "（２）④　ｘ を求める",     "（２）⑤　ｘ を求める"};
        QCOMPARE(page()->hotSpotCount(), int(titles.size()));
        for (int i = 0; i < page()->hotSpotCount(); ++i) {
            // Each hot spot must expose the Link role, so a screen reader offers it as something
            // to activate rather than as plain text.
            QAccessibleInterface *info = QAccessible::queryAccessibleInterface(page()->hotSpot(i));
            QVERIFY(info);
            QCOMPARE(info->role(), QAccessible::Link);
            QCOMPARE(info->text(QAccessible::Name), titles[i]);
        }
        // each figure and formula is a picture named by its words, the
        // figures with every number they show
        const QStringList pictures = {
                "図：直角三角形ＡＢＣ、角Ｃ＝９０度、ＣＨはＡＢへの垂線、ＡＢ＝ｃ、ＡＣ＝ｂ、"
                "ＢＣ＝ａ、ＡＨ＝ｍ、ＢＨ＝ｎ",
                "図①：直角三角形ＡＢＣ、角Ｃ＝９０度、ＢＣ＝４、ＡＢ＝７、ｘ＝ＡＣ",
                "図②：直角三角形ＡＢＣ、角Ｃ＝９０度、角Ａ＝４５度、ＤはＡＣ上の点、ＢＤ＝１０、"
                "ＤＣ＝６、ｘ＝ＡＢ",
                "図③：直角三角形ＡＢＣ、角Ｃ＝９０度、ＡＣ＝６、ＡＢ＝８、ＣＨはＡＢへの垂線、"
                "ｘ＝ＣＨ",
                "図④：中心Ａの円、直線ＢＣはＢで円に接する、ＡＣ＝３、ＢＣ＝２ルート２、"
                "ＤはＡＣと円の交点、ｘ＝ＤＣ",
                "図⑤：平行四辺形ＡＢＣＤ、ＡＢ＝１３、ＡＤ＝５、ＢＤ＝１２、角ＡＤＢ＝９０度、"
                "ｘ＝対角線ＡＣ",
                "ａの２乗＝",
                "ｂの２乗＝",
                "ａの２乗＋ｂの２乗＝",
                "＝ｃの２乗"};
        // Pictures are found by objectName picture_0 to picture_9, in list order: the six figure
        // texts first, then the four formula images.
        for (int i = 0; i < int(pictures.size()); ++i) {
            auto *picture = page()->findChild<QWidget *>(QStringLiteral("picture_%1").arg(i));
            QVERIFY(picture);
            QAccessibleInterface *info = QAccessible::queryAccessibleInterface(picture);
            QVERIFY(info);
            QCOMPARE(info->role(), QAccessible::Graphic);
            QCOMPARE(info->text(QAccessible::Name), pictures[i]);
        }
    }

    void barToggles()
    {
        openWindow(false);
        BarPanel *mainBar = w->bar(1);
        BarPanel *letters = w->bar(2);
        BarPanel *symbols = w->bar(3);
        // At the start the letters bar sits directly under the main bar.
        QCOMPARE(letters->y(), mainBar->height());

        // Each trigger flips both its item's check and its bar's visibility.
        w->menuAction("arupha")->trigger();
        QVERIFY(!w->menuAction("arupha")->isChecked());
        QVERIFY(letters->isHidden());
        w->menuAction("arupha")->trigger();
        QVERIFY(letters->isVisible());
        // QTRY because the bar's place is settled by layout after the show, not at once.
        QTRY_COMPARE(letters->y(), mainBar->height());

        // With the main bar hidden, sending the letters bar away and back moves it to the top, at
        // y 0.
        w->menuAction("aruph3")->trigger();
        QVERIFY(mainBar->isHidden());
        w->menuAction("arupha")->trigger();
        w->menuAction("arupha")->trigger();
        QTRY_COMPARE(letters->y(), 0);
        // Hiding and showing the other bars never reveals bar 5.
        QVERIFY(w->bar(5)->isHidden());

        w->menuAction("graph4")->trigger();
        QVERIFY(symbols->isHidden());
        QVERIFY(!w->menuAction("graph4")->isChecked());
        w->menuAction("graph4")->trigger();
        QVERIFY(symbols->isVisible());
        // The symbols bar returns just below the letters bar, whatever the letters bar's place at
        // that moment.
        QTRY_COMPARE(symbols->y(), letters->y() + letters->height());
    }

    void searchAndVersionMenus()
    {
        openWindow(false);
        int indexOpened = 0;
        int depthSeen = -1;
        // The handler runs while indexRequested is emitted, so depthSeen captures the busy depth
        // at that moment.
        connect(w, &DrillbookMainWindow::indexRequested, w, [&] {
            ++indexOpened;
            depthSeen = busy.depth;
        });
        w->menuAction("kensaku2")->trigger();
        QCOMPARE(indexOpened, 1);
        // Depth 1 inside the signal and 0 after trigger returns: the busy pointer is taken before
        // the signal and released after it.
        QCOMPARE(depthSeen, 1); // hourglass while the index opens
        QCOMPARE(busy.depth, 0);
        w->menuAction("ver11")->trigger();
        VersionDialog *about = nullptr;
        // The version dialog is looked up among the visible top-level widgets. Because trigger has
        // already returned and the dialog is still shown, it was opened modeless, which the
        // isModal check confirms.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<VersionDialog *>(t); a && a->isVisible())
                about = a;
        QVERIFY(about);
        QVERIFY(!about->isModal());
        unloadAbout();
    }

    void maximizeReturnsToNormal()
    {
        openWindow(false);
        w->showMaximized();
        // QTRY waits until the maximized bit is cleared again: the window does not stay maximized.
        QTRY_VERIFY(!(w->windowState() & Qt::WindowMaximized));
    }

    void exitDeclinedKeepsEverything()
    {
        // One accepted answer for box 0, so the page opens with its circle and the cells "cn".
        storeInUserFolder({{readBytes(firstAlternative(0))}});
        openWindow();
        QCOMPARE(marksShown(), QList<int>{0});
        // The scripted answer No goes to the exit question. close then returns false, and the
        // window, circle and cells all stay as they were.
        messages.script = {MsgResult::No};
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(messages.texts().contains(QStringLiteral("「問題」を終了してもよろしいですか？")));
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
    }

    void exitCopiesTheRunsAnswers()
    {
        openWindow();
        // c, n and the commit in box 0 make answer 1 of box 0 in the working folder.
        press("c");
        press("n");
        press("書き込み");
        messages.script = {MsgResult::Yes};
        // With Yes to the exit question, the run's record goes to the pupil's kaitou folder under
        // the same name.
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        const QString kaitou = session->paths.userDataDir + "/kaitou";
        QCOMPARE(readBytes(kaitou + "/Yk361_1_0_1.dat"),
                 QByteArray("c,futuu,False,False\r\nn,futuu,False,False\r\n"));
        // the counter file names answer 1 of box 0 of page 1
        const QByteArray counter = readBytes(kaitou + "/YKNo_361.dat");
        // Each counter line names page, box and answer number. " 1  0  1 " is answer 1 of box 0,
        // and " 1  1  0 " shows box 1 with no answer.
        QVERIFY2(counter.startsWith(" 1  0  1 \r\n"), counter.constData());
        QVERIFY(counter.contains(" 1  1  0 \r\n"));
        // After the exit, no .dat file is left in the working folder.
        QVERIFY(QDir(session->paths.sessionRecordDir).entryList({"*.dat"}, QDir::Files).isEmpty());
    }

    // ---- page ---------------------------------------------------------------

    void pageLook()
    {
        openWindow();
        // The title label carries the page number.
        QCOMPARE(page()->labTitle()->text(), QStringLiteral("ドリルブック   1"));
        QCOMPARE(page()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(page()->size(), QSize(613, 920));
        // Pixel places of box 3 and the wider box 6. pageOpensAtItsTop reads box 3's bottom row,
        // 648, from this geometry.
        QCOMPARE(page()->box(3)->geometry(), QRect(120, 592, 97, 57));
        QCOMPARE(page()->box(6)->geometry(), QRect(124, 836, 193, 57));
        QCOMPARE(page()->mark(0)->text(), QStringLiteral("○"));
        QCOMPARE(page()->mark(0)->pos(), QPoint(344, 236));
        QCOMPARE(page()->mark(0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        for (int b = 0; b < 8; ++b)
            QVERIFY(page()->box(b)->isVisible());
        // The first-load timer has run out once showWindow has awaited the fill.
        QCOMPARE(page()->firstLoadTimer()->isActive(), false);
        QCOMPARE(w->blinkTimer()->interval(), 500);
        QVERIFY(w->blinkTimer()->isActive());
        // An optional screenshot when ZEL_SCREENSHOT names a file. Nothing is checked from it.
        if (qEnvironmentVariableIsSet("ZEL_SCREENSHOT"))
            w->grab().save(qEnvironmentVariable("ZEL_SCREENSHOT"));
    }

    // every fixed text at its place, in its colour and size; a wrapping text
    // shows all its lines and ends above the text that follows it
    void pageTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("twips");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("wrapWidth"); // twips, 0: one line
        QTest::addColumn<int>("nextTop");   // twips of the text below, 0: none checked
        const QColor black(0, 0, 0), blue(0, 0, 255), red(255, 0, 0);
        // Each row gives a label's exact text, its top-left in twips, its colour and its size.
        // Only the three long sentences wrap and carry the top of the text below them.
        QTest::newRow("heading") << "[１] 次の問いに答えなさい。" << QPoint(240, 300) << blue
                                 << 12.0 << 0 << 0;
        QTest::newRow("(1)") << "（１）　" << QPoint(300, 780) << black << 12.0 << 0 << 0;
        // At (900, 780) the label's top-left is pixel (60, 52). A wrap width of 5175 is 345
        // pixels, and the next text at 1560 twips starts at pixel 104, so the label's bottom row
        // may be at most 103.
        QTest::newRow("statement") << "右の図のように、∠Ｃ＝９０゜の直角三角形ＡＢＣの、頂点Ｃから"
                                      "辺ＡＢに垂線を下し、その交点をＨとする。"
                                   << QPoint(900, 780) << black << 12.0 << 5175 << 1560;
        QTest::newRow("task") << "この図を使って、三平方の定理（ピタゴラスの定理）を、次のように証"
                                 "明した。　つぎの空らんをうめなさい。"
                              << QPoint(900, 1560) << black << 12.0 << 5115 << 2340;
        QTest::newRow("names") << "なお、ＡＢ＝ｃ、ＡＣ＝ｂ、ＢＣ＝ａ、ＡＨ＝ｍ，ＢＨ＝ｎ　として、"
                                  "解答は、ａ，ｂ，ｃ、ｍ、ｎを使いなさい。"
                               << QPoint(900, 2340) << black << 12.0 << 6600 << 3000;
        QTest::newRow("proof") << "証明" << QPoint(420, 3000) << red << 12.0 << 0 << 0;
        // the two triangles share the angle at B (the right angles are at C and H)
        QTest::newRow("common angle")
                << "ΔＡＢＣとΔＣＢＨは直角三角形であり、∠Ｂが共通で等しいので、"
                << QPoint(1080, 3000) << black << 12.0 << 0 << 0;
        QTest::newRow("similar") << "ΔＡＢＣ∽ΔＣＢＨ" << QPoint(1080, 3360) << black << 12.0 << 0
                                 << 0;
        QTest::newRow("ratios") << "対応する辺の比は等しいことから、" << QPoint(1080, 3720) << black
                                << 12.0 << 0 << 0;
        QTest::newRow("likewise") << "同様に、ΔＡＢＣ∽ΔＡＣＨ　であるから、" << QPoint(1080, 4320)
                                  << black << 12.0 << 0 << 0;
        QTest::newRow("therefore")
                << "したがって、　" << QPoint(1080, 4980) << black << 12.0 << 0 << 0;
        QTest::newRow("is") << "である。" << QPoint(7020, 4920) << black << 12.0 << 0 << 0;
        QTest::newRow("(2)") << "（２）" << QPoint(300, 5460) << black << 12.0 << 0 << 0;
        QTest::newRow("find x") << "次の図の ｘ を求めなさい。" << QPoint(960, 5460) << black
                                << 12.0 << 0 << 0;
        // The only text below 12 points, at 11.25, and blue like the heading.
        QTest::newRow("rationalise") << "解答が、無理数である場合は、分母を有理化してください。"
                                     << QPoint(960, 5760) << blue << 11.25 << 0 << 0;
        QTest::newRow("figure 1") << "①" << QPoint(1260, 6180) << black << 12.0 << 0 << 0;
        QTest::newRow("figure 2") << "②" << QPoint(3480, 6180) << black << 12.0 << 0 << 0;
        QTest::newRow("figure 3") << "③" << QPoint(6480, 6420) << black << 12.0 << 0 << 0;
        QTest::newRow("figure 4") << "④" << QPoint(1320, 10020) << black << 12.0 << 0 << 0;
        QTest::newRow("x of 1") << "①　ｘ＝" << QPoint(900, 9240) << black << 12.0 << 0 << 0;
        QTest::newRow("x of 2") << "②　ｘ＝" << QPoint(3480, 9240) << black << 12.0 << 0 << 0;
        QTest::newRow("x of 3") << "③　ｘ＝" << QPoint(6360, 9240) << black << 12.0 << 0 << 0;
        QTest::newRow("figure 5") << "⑤　平行四辺形ＡＢＣＤ" << QPoint(4920, 10320) << black << 12.0
                                  << 0 << 0;
        QTest::newRow("x of 4") << "④　ｘ＝" << QPoint(960, 12840) << black << 12.0 << 0 << 0;
        QTest::newRow("x of 5") << "⑤　ｘ＝" << QPoint(5220, 12840) << black << 12.0 << 0 << 0;
    }

    void pageTexts()
    {
        QFETCH(QString, text);
        QFETCH(QPoint, twips);
        QFETCH(QColor, colour);
        QFETCH(double, points);
        QFETCH(int, wrapWidth);
        QFETCH(int, nextTop);
        openWindow(false);
        QLabel *label = nullptr;
        // Labels are matched by their exact text. If two matched, the last one found would be the
        // one checked.
        for (QLabel *l : page()->findChildren<QLabel *>())
            if (l->text() == text)
                label = l;
        QVERIFY(label);
        auto px = [](int t) { return (t + 7) / 15; };
        QCOMPARE(label->pos(), QPoint(px(twips.x()), px(twips.y())));
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        // Every fixed text is bold, in the same resolved family as the buttons.
        QVERIFY(label->font().bold());
        QCOMPARE(QFontInfo(label->font()).family(),
                 QFontInfo(QFont(QStringLiteral("ＭＳ Ｐ明朝"))).family());
        // A single-line text keeps exactly its size. A wrapping text may be drawn smaller but
        // never larger, so a long sentence can shrink to fit its width.
        if (wrapWidth == 0) {
            QCOMPARE(label->font().pointSizeF(), points);
            return;
        }
        QCOMPARE(label->width(), px(wrapWidth));
        QVERIFY(label->wordWrap());
        QVERIFY(label->font().pointSizeF() <= points);
        // all of it shows, from the top, and it ends above the next text
        QVERIFY(label->alignment() & Qt::AlignTop);
        // heightForWidth at the label's own width is the height all its lines need. A smaller
        // actual height would cut lines off.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QString::number(label->heightForWidth(label->width()))));
        // QRect::bottom is the last row inside the label, so "less than px(nextTop)" leaves no
        // overlap with the text that follows.
        QVERIFY2(label->geometry().bottom() < px(nextTop),
                 qPrintable(QString::number(label->geometry().bottom())));
    }

    // the hot spots: their rectangles and the explanation each one asks for
    void hotSpotPlaces_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("title");
        // Spot 0 covers the statement of (1). Spots 1 to 5 cover figures 1 to 5, and each asks for
        // its own rtf, numbered from 1 to 6 in spot order.
        QTest::newRow("statement of (1)") << 0 << QRect(780, 720, 5355, 1575) << "F361_1_1.rtf";
        QTest::newRow("figure 1") << 1 << QRect(1260, 6540, 1995, 2295) << "F361_1_2.rtf";
        QTest::newRow("figure 2") << 2 << QRect(3300, 6060, 2775, 2715) << "F361_1_3.rtf";
        QTest::newRow("figure 3") << 3 << QRect(6360, 6720, 2535, 1815) << "F361_1_4.rtf";
        QTest::newRow("figure 4") << 4 << QRect(1260, 9840, 2955, 2595) << "F361_1_5.rtf";
        QTest::newRow("figure 5") << 5 << QRect(4860, 10200, 3975, 2235) << "F361_1_6.rtf";
    }

    void hotSpotPlaces()
    {
        QFETCH(int, index);
        QFETCH(QRect, twips);
        QFETCH(QString, title);
        openWindow();
        auto px = [](int t) { return (t + 7) / 15; };
        HotSpot *h = page()->hotSpot(index);
        QCOMPARE(h->geometry(),
                 QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
        // No border while the pointer is not over the spot.
        QVERIFY(!h->hasBorder());
        // a press released elsewhere opens nothing; a release over it does
        QTest::mousePress(h, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(requestedTitles, QStringList());
        // A click 3 pixels in from the lower right corner still asks, so the whole rectangle
        // answers and not only its top-left.
        QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 3, h->height() - 3));
        QCOMPARE(requestedTitles, QStringList{title});
    }

    // the all-correct notice as it shows
    void noticeLook()
    {
        // Built on its own, without the main window, so its look can be checked apart from any
        // grading.
        AllCorrectNotice notice;
        auto px = [](int t) { return (t + 7) / 15; };
        QCOMPARE(notice.windowTitle(), QStringLiteral("  全問正解"));
        // 5520 by 4560 twips is 368 by 304 pixels.
        QCOMPARE(notice.size(), QSize(px(5520), px(4560)));
        QCOMPARE(notice.palette().color(QPalette::Window), QColor(192, 255, 255));
        // The notice offers neither a minimize nor a maximize button.
        QVERIFY(!(notice.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(notice.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(notice.message()->text(), QStringLiteral("全問正解です！ おめでとう。"));
        QCOMPARE(notice.message()->pos(), QPoint(px(780), px(420)));
        QCOMPARE(notice.message()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(notice.message()->font().pointSizeF(), 15.75);
        QVERIFY(notice.message()->font().bold());
        QCOMPARE(notice.okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(notice.okButton()->geometry(), QRect(px(1680), px(3540), px(1935), px(495)));
        QCOMPARE(QFontInfo(notice.okButton()->font()).family(),
                 QFontInfo(QFont(QStringLiteral("ＭＳ Ｐゴシック"))).family());
        QCOMPARE(notice.okButton()->font().pointSizeF(), 12.0);
        QVERIFY(notice.okButton()->font().bold());
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        // the button's face in the notice's colour
        const QImage face = notice.okButton()->grab().toImage();
        QCOMPARE(face.pixelColor(face.width() / 2, 4), QColor(192, 255, 255));
        // OK hides the notice.
        notice.okButton()->click();
        QVERIFY(!notice.isVisible());
    }

    void fillFromStoredAnswers_data()
    {
        QTest::addColumn<QList<QList<QByteArray>>>("stored");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<int>("focus");
        // In every row the focus goes to the first box without a circle. With nothing stored that
        // is box 0, and with circles on 0 and 1 it is box 2.
        QTest::newRow("nothing stored") << QList<QList<QByteArray>>() << QList<int>() << 0;
        QTest::newRow("0 and 1 right, 2 wrong")
                << QList<QList<QByteArray>>{{readBytes(firstAlternative(0))},
                                            {readBytes(firstAlternative(1))},
                                            {kWrong}}
                << QList<int>{0, 1} << 2;
        // Box 0 holds an accepted answer followed by kWrong. Only the latest answer counts, so box
        // 0 has no circle and keeps the focus.
        QTest::newRow("latest answer counts")
                << QList<QList<QByteArray>>{{readBytes(firstAlternative(0)), kWrong}}
                << QList<int>() << 0;
    }

    void fillFromStoredAnswers()
    {
        QFETCH(QList<QList<QByteArray>>, stored);
        QFETCH(QList<int>, marks);
        QFETCH(int, focus);
        storeInUserFolder(stored);
        openWindow();
        QCOMPARE(marksShown(), marks);
        QCOMPARE(ed().currentBox(1), focus);
        // QTRY because the focus moves once the event loop runs after the fill.
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget *>(page()->box(focus)));
        QVERIFY(ed().editorState().editorActive);
        // Restoring answers shows no message box.
        QCOMPARE(messages.texts(), QStringList());
    }

    void savedCorrectOnceWithoutRecordKeepsMark()
    {
        // the pupil's saved statuses: box 3 answered correctly once; its
        // record is gone; box 0 has a wrong latest answer
        QByteArray status = readBytes(runtimeDir() + "/CDROM/data/DK361_1.dat");
        // Split on LF, so each line keeps its CR. The replacement lines end in \r to match, and
        // join puts the LF back.
        QList<QByteArray> lines = status.split('\n');
        lines[3] = "A4, 0 , 0 , 0 , 1 ,True,True,False\r";
        lines[0] = "A1, 0 , 0 , 0 , 2 ,True,True,False\r";
        // Written to the pupil's data folder, where the saved statuses sit; only page 1's status
        // file is replaced.
        QVERIFY(writeBytes(session->paths.userDataDir + "/data/DK361_1.dat", lines.join('\n')));
        // Box 0's only record is wrong, and box 3 has no record at all.
        storeInUserFolder({{kWrong}});
        openWindow();
        // Box 3's circle comes from the status alone, and box 0, without a circle, is current.
        QCOMPARE(marksShown(), QList<int>{3});
        QCOMPARE(ed().currentBox(1), 0);
        // Rereading page 1 with "Ｐ１" keeps box 3's circle.
        w->button("Command1")->click();
        QCOMPARE(marksShown(), QList<int>{3});
    }

    void allCorrectNoticeTwoSecondsAfterStart()
    {
        QList<QList<QByteArray>> all;
        for (int b = 0; b < 8; ++b)
            all << QList<QByteArray>{readBytes(firstAlternative(b))};
        storeInUserFolder(all);

        QElapsedTimer clock;
        clock.start();
        qint64 seenAt = -1;
        QString caption, text;
        QTimer poll;
        // Every 50 ms, any visible notice has its time, title and text recorded and its OK
        // clicked, so the notice does not stay open past the test.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *t : QApplication::topLevelWidgets()) {
                auto *notice = qobject_cast<AllCorrectNotice *>(t);
                if (notice && notice->isVisible()) {
                    seenAt = clock.elapsed();
                    caption = notice->windowTitle();
                    text = notice->message()->text();
                    notice->okButton()->click();
                }
            }
        });
        poll.start(50);
        timings = PageTimings{}; // the program's: the notice two real seconds after the start
        // Opened with the fill awaited. The notice is expected later, from the start-check timer.
        openWindow();
        QCOMPARE(marksShown(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(ed().currentBox(1), 0);
        if (qEnvironmentVariableIsSet("ZEL_SCREENSHOT"))
            page()->grab().save(qEnvironmentVariable("ZEL_SCREENSHOT") + ".page.png");
        // Up to 6 seconds for the notice. The clock started before openWindow, so 1900 is a lower
        // bound 100 ms under the 2000 ms wait of the check.
        QTRY_VERIFY_WITH_TIMEOUT(seenAt >= 0, 6000);
        QVERIFY2(seenAt >= 1900, qPrintable(QString::number(seenAt)));
        QCOMPARE(caption, QStringLiteral("  全問正解"));
        QCOMPARE(text, QStringLiteral("全問正解です！ おめでとう。"));
    }

    // Timer2 coming due before the marks are set (inside the first load or
    // ahead of it) still brings the notice, once the first load has ended.
    void startCheckWaitsForTheFirstLoad()
    {
        QList<QList<QByteArray>> all;
        for (int b = 0; b < 8; ++b)
            all << QList<QByteArray>{readBytes(firstAlternative(b))};
        // Every box answered correctly, so the check finds all of them right once the marks are
        // set.
        storeInUserFolder(all);
        int notices = 0;
        bool marksSetWhenShown = false;
        // Opened without waiting, so the check can be forced to come due before or during the
        // first fill.
        openWindow(false);
        // The handler records whether all 8 circles were already up when the notice was asked for.
        connect(page(), &ProblemPage::allCorrectNoticeRequested, w, [&] {
            ++notices;
            marksSetWhenShown = marksShown().size() == 8;
        });
        // An interval of 0 makes the check due at the next turn of the event loop, ahead of the
        // first fill's end.
        page()->startCheckTimer()->start(0);
        QTRY_VERIFY_WITH_TIMEOUT(page()->firstLoadDone(), 5000);
        QTRY_COMPARE(notices, 1);
        QVERIFY(marksSetWhenShown);
        // The check timer does not restart after the notice.
        QVERIFY(!page()->startCheckTimer()->isActive());
        // 100 ms more with no second request: the check asked once.
        QTest::qWait(100);
        QCOMPARE(notices, 1);
    }

    // When an explanation window closes the focus goes back to the current
    // answer box, unless the index window is shown (drillbook's own rule).
    void focusBackUnlessTheIndexIsShown_data()
    {
        QTest::addColumn<bool>("indexShown");
        QTest::newRow("index hidden") << false;
        QTest::newRow("index shown") << true;
    }
    void focusBackUnlessTheIndexIsShown()
    {
        QFETCH(bool, indexShown);
        openWindow();
        // The index query is replaced by a fixed answer, so no index window has to exist.
        w->setIndexVisibleQuery([indexShown] { return indexShown; });
        // The focus is first moved off the box, so restoreAnswerFocus has something to undo.
        w->pageArea()->setFocus();
        page()->restoreAnswerFocus();
        // The focus is on the current box exactly when the index is not shown.
        QCOMPARE(w->focusWidget() == page()->box(page()->currentBox()), !indexShown);
    }

    // The times the page, the blink and the splash keep are kept exactly;
    // the program's page waits 1000 ms for its first fill and 2000 ms for
    // the all-correct check.
    void timersArePrecise()
    {
        // The program's timings are set before the window is made. With waitForFill false, both
        // page timers are seen still running below.
        timings = PageTimings{};
        openWindow(false);
        QVERIFY(page()->firstLoadTimer()->isActive());
        QCOMPARE(page()->firstLoadTimer()->interval(), 1000);
        QVERIFY(page()->startCheckTimer()->isActive());
        QCOMPARE(page()->startCheckTimer()->interval(), 2000);
        QCOMPARE(page()->firstLoadTimer()->timerType(), Qt::PreciseTimer);
        QCOMPARE(page()->startCheckTimer()->timerType(), Qt::PreciseTimer);
        QCOMPARE(w->blinkTimer()->timerType(), Qt::PreciseTimer);
        QCOMPARE(w->blinkTimer()->interval(), 500);
        // A splash built here only to read its load timer's type.
        SplashWindow splash(QStringLiteral("ドリルブック"));
        QCOMPARE(splash.loadTimer()->timerType(), Qt::PreciseTimer);
    }

    void firstLoadWithoutMedia_data()
    {
        QTest::addColumn<MediaMode>("mode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("ended");
        // Per the row names, DiscOnly leaves the content disc missing. The exit question that
        // follows is answered No, so the window stays.
        QTest::newRow("content disc missing: exit question, declined")
                << MediaMode::DiscOnly
                << QStringList{"正しい　CD-ROM が入っていますか・？",
                               "「問題」を終了してもよろしいですか？"}
                << false;
        // MediumOnly leaves the data stick missing. Only its message appears, and the program asks
        // to end.
        QTest::newRow("data stick missing: the program ends")
                << MediaMode::MediumOnly
                << QStringList{"正しい　フロッピ-デイスク が入っていますか・？"} << true;
    }

    void firstLoadWithoutMedia()
    {
        QFETCH(MediaMode, mode);
        QFETCH(QStringList, texts);
        QFETCH(bool, ended);
        // The media mode is changed after start-up but before the window, so the first load finds
        // a medium missing.
        session->mediaMode = mode;
        bool endedNow = false;
        makeWindow();
        // endProgramRequested is only recorded here. Nothing else listens, so the window object
        // stays until cleanup.
        connect(w, &DrillbookMainWindow::endProgramRequested, w, [&] { endedNow = true; });
        // One scripted answer, No, for every row. The data-stick row shows no exit question to
        // answer.
        messages.script = {MsgResult::No};
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(page()->firstLoadDone(), 5000);
        QCOMPARE(messages.texts(), texts);
        QCOMPARE(endedNow, ended);
        // After a failed first load no box shows.
        for (int b = 0; b < 8; ++b)
            QVERIFY(page()->box(b)->isHidden());
        // The status file is not copied into the temporary folder.
        QVERIFY(!QFile::exists(session->paths.tempDir + "/DK361_1.dat"));
        if (!ended)
            QVERIFY(w->isVisible());
    }

    // Pupil 5's run ended without its shutdown, its answers still in the
    // working folders. Pupil 7 starts (the real start-up, then the counters as
    // the splash window reads them) and leaves before the page's first load,
    // or the content disc is gone at the first load, or "Ｐ１" opens the page
    // after a declined exit. Pupil 7's folder keeps "z" and gets nothing of
    // pupil 5; pupil 5's answers reach pupil 5's folder.
    void leavingBeforeTheFirstLoadMixesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("leaves at once") << "at once";
        QTest::newRow("content disc gone at the first load") << "disc";
        QTest::newRow("P1 after a declined exit, then an answer") << "P1";
    }

    void leavingBeforeTheFirstLoadMixesNothing()
    {
        QFETCH(QString, path);
        const QString kaitou = session->paths.userDataDir + "/kaitou";
        // Pupil 7's own state: one answer "z" for box 0, with its counter.
        QVERIFY(writeBytes(kaitou + "/Yk361_1_0_1.dat", "z,futuu,False,False\r\n"));
        QVERIFY(writeBytes(kaitou + "/YKNo_361.dat", " 1  0  1 \r\n"));
        // Pupil 5's folder d5 under the data root, with empty data and kaitou folders.
        const QString five = session->paths.dataRoot + "/d5";
        for (const char *sub : {"/data", "/kaitou"})
            QDir().mkpath(five + sub);
        // Pupil 5's leftover records in the working folder: box 0 "cn", box 1 "q", and a counter
        // naming both.
        const QString work = session->paths.sessionRecordDir;
        QVERIFY(writeBytes(work + "/Yk361_1_0_1.dat",
                           "c,futuu,False,False\r\nn,futuu,False,False\r\n"));
        QVERIFY(writeBytes(work + "/Yk361_1_1_1.dat", "q,futuu,False,False\r\n"));
        QVERIFY(writeBytes(work + "/YKNo_361.dat", " 1  0  1 \r\n 1  1  1 \r\n"));
        const QByteArray fiveStatus = "A1, 0 , 0 , 0 , 1 ,True,True,True\r\n";
        // Pupil 5's status in the temporary folder, with its archive bit set as written files
        // carry it.
        QVERIFY(writeBytes(session->paths.tempDir + "/DK361_1.dat", fiveStatus));
        QVERIFY(setArchiveBit(session->paths.tempDir + "/DK361_1.dat", true));
        // A Session with only a number and a folder, written as the owner of both the temporary
        // and the working folder.
        Session owner;
        owner.userNumber = "5";
        owner.paths.userDataDir = five;
        QVERIFY(writeWorkingOwner(session->paths.tempDir, owner));
        QVERIFY(writeWorkingOwner(work, owner));

        // Start-up runs again as pupil 7 with all of pupil 5's leftovers in place.
        QVERIFY(startAgainAsPupilSeven());

        makeWindow();
        // "at once": Yes to the exit question before any first load. firstLoadDone stays false, so
        // the exit came first.
        if (path == "at once") {
            messages.script = {MsgResult::Yes};
            w->show();
            QVERIFY(w->close());
            QVERIFY(!page()->firstLoadDone());
        } else {
            session->mediaMode = MediaMode::DiscOnly; // the disc found at the start is gone
            // Two scripted answers: Ok to the missing-disc message, then No for the P1 row or Yes
            // for the disc row at the exit question.
            messages.script = {MsgResult::Ok, path == "P1" ? MsgResult::No : MsgResult::Yes};
            w->show();
            QTRY_VERIFY_WITH_TIMEOUT(page()->firstLoadDone(), 5000);
            if (path == "P1") {
                QVERIFY(w->isVisible());
                w->button("Command1")->click();
                // Page 1 shows pupil 7's "z" and nothing of pupil 5's "q".
                QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("z"));
                QCOMPARE(cellsText(ed().box(1, 1)), QString());
                // Box 0 gets "c" after "z", committed as its second answer before the exit.
                ed().selectBox(0);
                press("c");
                press("書き込み");
                messages.script = {MsgResult::Yes};
                QVERIFY(w->close());
            }
        }
        // QTRY because the window may close from within the first load's message flow.
        QTRY_VERIFY(!w->isVisible());

        // Pupil 7's first record is untouched, pupil 7 has no record for box 1, and pupil 5's
        // status does not become pupil 7's.
        QCOMPARE(readBytes(kaitou + "/Yk361_1_0_1.dat"), QByteArray("z,futuu,False,False\r\n"));
        QVERIFY(!QFile::exists(kaitou + "/Yk361_1_1_1.dat"));
        QVERIFY(readBytes(session->paths.userDataDir + "/data/DK361_1.dat") != fiveStatus);
        QCOMPARE(readBytes(five + "/data/DK361_1.dat"), fiveStatus);
        if (path == "P1") {
            // In the P1 row the second record of box 0 holds z and then c, and the counter names
            // answer 2.
            const QByteArray second = readBytes(kaitou + "/Yk361_1_0_2.dat");
            QVERIFY2(second.startsWith("z,futuu") && second.contains("c,futuu"),
                     second.constData());
            QVERIFY(readBytes(kaitou + "/YKNo_361.dat").startsWith(" 1  0  2 \r\n"));
        }
        // Pupil 5's working records land in pupil 5's kaitou folder unchanged.
        QCOMPARE(readBytes(five + "/kaitou/Yk361_1_0_1.dat"),
                 QByteArray("c,futuu,False,False\r\nn,futuu,False,False\r\n"));
        QCOMPARE(readBytes(five + "/kaitou/Yk361_1_1_1.dat"),
                 QByteArray("q,futuu,False,False\r\n"));
    }

    void pageButtonRereadsAndDiscardsEdits()
    {
        storeInUserFolder({{readBytes(firstAlternative(0))}});
        openWindow();
        // The stored accepted answer shows as "cn".
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
        ed().selectBox(0);
        press("x");
        ed().selectBox(4);
        press("7");
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cnx"));
        QCOMPARE(cellsText(ed().box(1, 4)), QStringLiteral("7"));
        // "Ｐ１" rereads the page. The x and the 7 are dropped without a question, box 0's circle
        // stays, and box 1, the first without a circle, becomes current.
        w->button("Command1")->click();
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
        QCOMPARE(ed().box(1, 4).length, 0);
        QCOMPARE(marksShown(), QList<int>{0});
        QCOMPARE(ed().currentBox(1), 1);
        // the menu item does what the button does
        ed().selectBox(0);
        press("y");
        // The mondai1 item does the same as the button, and bar 5 stays hidden.
        w->menuAction("mondai1")->trigger();
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
        QVERIFY(w->bar(5)->isHidden());
    }

    void keypadAndKeyboardReachTheEditor()
    {
        openWindow();
        QCOMPARE(ed().currentBox(1), 0);
        press("c");
        press("n");
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));
        // The commit writes Yk361_1_0_1.dat into the working folder, gives box 0 its circle and
        // makes box 1 current.
        press("書き込み");
        QCOMPARE(marksShown(), QList<int>{0});
        QVERIFY(QFile::exists(QDir(session->paths.sessionRecordDir).filePath("Yk361_1_0_1.dat")));
        QCOMPARE(ed().currentBox(1), 1);
        // typing into the focused box, Enter writes
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget *>(page()->box(1)));
        // Letters typed in upper case are stored in lower case: "MC" gives the cells "mc".
        QTest::keyClicks(page()->box(1), "MC");
        QCOMPARE(cellsText(ed().box(1, 1)), QStringLiteral("mc"));
        // Return commits just as "書き込み" does.
        QTest::keyClick(page()->box(1), Qt::Key_Return);
        QCOMPARE(marksShown(), (QList<int>{0, 1}));
        // the menu item presses the button
        QCOMPARE(ed().currentBox(1), 2);
        // "n" in box 2 is wrong. The commit adds no circle, but the record is still written.
        press("n");
        w->menuAction("kakikomi_1")->trigger();
        QCOMPARE(marksShown(), (QList<int>{0, 1}));
        QVERIFY(QFile::exists(QDir(session->paths.sessionRecordDir).filePath("Yk361_1_2_1.dat")));
    }

    void writtenAnswersGetTheirCircle_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("box 2 c(m+n)") << 2 << QStringList{"c", "(", "m", "+", "n", ")"};
        QTest::newRow("box 3 root 33") << 3 << QStringList{"√", "3", "3"};
        QTest::newRow("box 4 8 root 2") << 4 << QStringList{"8", "√", "2"};
        // Two keyings of three √7 over 2. In the second, "普通" comes before the root. Both must be
        // accepted.
        QTest::newRow("box 5 3 root 7 over 2")
                << 5 << QStringList{"分母", "2", "分子", "3", "√", "7"};
        QTest::newRow("box 5 3 over 2 root 7")
                << 5 << QStringList{"分母", "2", "分子", "3", "普通", "√", "7"};
        QTest::newRow("box 6 2") << 6 << QStringList{"2"};
        QTest::newRow("box 7 2 root 61") << 7 << QStringList{"2", "√", "6", "1"};
    }

    void writtenAnswersGetTheirCircle()
    {
        QFETCH(int, box);
        QFETCH(QStringList, keys);
        openWindow();
        // A click makes the box current, which the next line confirms before typing.
        QTest::mouseClick(page()->box(box), Qt::LeftButton);
        QCOMPARE(ed().currentBox(1), box);
        for (const QString &k : keys)
            press(k);
        QVERIFY(page()->mark(box)->isHidden());
        press("書き込み");
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY2(!page()->mark(box)->isHidden(), qPrintable(cellsText(ed().box(1, box))));
        // The commit counts as answer 1 of the box.
        QCOMPARE(grading->answerNumber[1][box], 1);
    }

    // √128 in the box of 8√2: no circle, a note beside the box (no message
    // box) that screen readers get too; it goes when the box changes.
    void rightValueOtherFormGetsTheNote()
    {
        openWindow();
        ValueNote *note = page()->valueNote();
        const QString ownDescription = page()->box(4)->accessibleDescription();
        QTest::mouseClick(page()->box(4), Qt::LeftButton);
        // √128 equals 8√2, since 128 = 64 × 2, but it is not the accepted form.
        for (const char *k : {"√", "1", "2", "8"})
            press(k);
        press("書き込み");
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(page()->mark(4)->isHidden());
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QString::fromUtf8(kSameValueNote));
        // The note is tied to box 4, the box just written.
        QCOMPARE(note->notedBox(), page()->box(4));
        QVERIFY(page()->box(4)->accessibleDescription().endsWith(
                QString::fromUtf8(kSameValueNote)));
        QVERIFY(page()->box(4)->accessibleDescription().startsWith(ownDescription));
        // The note covers no box and no circle, and lies within the page.
        for (int b = 0; b < 8; ++b) {
            QVERIFY(!note->geometry().intersects(page()->box(b)->geometry()));
            QVERIFY(!note->geometry().intersects(page()->mark(b)->geometry()));
        }
        QVERIFY(page()->rect().contains(note->geometry()));
        // The commit still counts as answer 1, but it does not set correctOnce.
        QCOMPARE(grading->answerNumber[1][4], 1);
        QVERIFY(!grading->boxStatus[1][4].correctOnce);

        // writing in another box leaves it; a change of its own box takes it away
        press("2");
        // The commit made another box current, so the 2 went there and the note on box 4 stays.
        QVERIFY(note->isVisible());
        // Back in box 4, removing one cell changes it: the note hides and the description is back
        // to its own.
        QTest::mouseClick(page()->box(4), Qt::LeftButton);
        press("１字消し");
        QVERIFY(note->isHidden());
        QCOMPARE(page()->box(4)->accessibleDescription(), ownDescription);

        // a wrong value gets no note, the accepted form its circle and none
        press("7");
        // Box 4 now reads √127, a different value, so no note appears.
        press("書き込み");
        QVERIFY(note->isHidden());
        QTest::mouseClick(page()->box(4), Qt::LeftButton);
        // Four deletions empty √127, and 8√2 then gets the circle without any note.
        for (int i = 0; i < 4; ++i)
            press("１字消し");
        for (const char *k : {"8", "√", "2"})
            press(k);
        press("書き込み");
        QVERIFY2(!page()->mark(4)->isHidden(),
                 qPrintable(cellsText(ed().box(1, 4)) + messages.texts().join('|')));
        QVERIFY(note->isHidden());
    }

    // The circle is said as it appears: the box's description, as a screen
    // reader reads it, ends with "正解" (Qt tells the change as a description
    // change event); it goes with the circle.
    void correctMarkIsAnnounced()
    {
        openWindow();
        QAccessibleInterface *info = QAccessible::queryAccessibleInterface(page()->box(4));
        QVERIFY(info);
        const QString ownDescription = info->text(QAccessible::Description);
        QTest::mouseClick(page()->box(4), Qt::LeftButton);
        for (const char *k : {"8", "√", "2"})
            press(k);
        press("書き込み");
        QVERIFY(!page()->mark(4)->isHidden());
        // The description gains " 正解", with a leading space, as soon as the circle shows.
        QCOMPARE(info->text(QAccessible::Description), ownDescription + QStringLiteral(" 正解"));
        QTest::mouseClick(page()->box(4), Qt::LeftButton);
        messages.script = {MsgResult::Yes}; // "全消し" asks first
        press("全消し");
        QVERIFY(page()->mark(4)->isHidden());
        // Clearing the box removes the circle and the suffix together.
        QCOMPARE(info->text(QAccessible::Description), ownDescription);
    }

    void focusedBoxIsScrolledIntoView_data()
    {
        QTest::addColumn<int>("box"); // box whose write moves the focus on
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("box 5 written, box 6 below the view")
                << 5 << QStringList{"分母", "2", "分子", "3", "√", "7"};
        QTest::newRow("box 6 written, box 7 below the view") << 6 << QStringList{"2"};
    }

    // a window lower than the page: the box that takes the focus after a
    // write is scrolled into view, and the page back up for the first box
    void focusedBoxIsScrolledIntoView()
    {
        QFETCH(int, box);
        QFETCH(QStringList, keys);
        openWindow();
        // 500 pixels high, which puts the viewport under half of the 920-pixel page, so the lower
        // boxes are out of view.
        w->resize(w->width(), 500);
        QTRY_VERIFY(w->pageArea()->viewport()->height() < page()->height() / 2);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A box counts as seen when its rectangle, mapped into viewport coordinates, lies wholly
        // inside the viewport.
        auto seen = [this](int b) {
            QWidget *vp = w->pageArea()->viewport();
            const QRect r(page()->box(b)->mapTo(vp, QPoint(0, 0)), page()->box(b)->size());
            return vp->rect().contains(r);
        };
        QVERIFY(seen(0));
        QVERIFY(!seen(box + 1));
        page()->box(box)->setFocus();
        QTest::mouseClick(page()->box(box), Qt::LeftButton);
        QCOMPARE(ed().currentBox(1), box);
        for (const QString &k : keys)
            press(k);
        press("書き込み");
        // The commit makes the next box current. The focus follows, and the scroll brings that box
        // into view.
        QCOMPARE(ed().currentBox(1), box + 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page()->box(box + 1)));
        QVERIFY(seen(box + 1));
        // Focusing box 0 scrolls the page back up.
        page()->box(0)->setFocus();
        QTRY_VERIFY(seen(0));
    }

    void progressSteps()
    {
        // Box 2 holds three answers: wrong, accepted, wrong. The latest is wrong, so box 2 starts
        // without a circle and box 0 is current.
        storeInUserFolder({{}, {}, {kWrong, readBytes(firstAlternative(2)), kWrong}});
        openWindow();
        QCOMPARE(ed().currentBox(1), 0);
        QPushButton *keika = w->button("Command5");
        // box 2 became current only through a click now
        QTest::mouseClick(page()->box(2), Qt::LeftButton);
        // Selecting box 2 by a click starts its view at 0.
        QCOMPARE(keika->text(), QStringLiteral("経過 0"));
        // Each press shows the next stored answer, starting from the first. Answer 2, the accepted
        // one, brings the circle. Past the last, answer 3, the caption stays at 3.
        const QStringList captions = {"経過 1", "経過 2", "経過 3", "経過 3"};
        const QList<bool> marks = {false, true, false, false};
        for (int i = 0; i < captions.size(); ++i) {
            keika->click();
            QCOMPARE(keika->text(), captions[i]);
            QCOMPARE(!page()->mark(2)->isHidden(), marks[i]);
        }
        // The box shows answer 3, kWrong, as "nn".
        QCOMPARE(cellsText(ed().box(1, 2)), QStringLiteral("nn"));
        // the menu item presses the button; a new selection starts over
        QTest::mouseClick(page()->box(2), Qt::LeftButton);
        QCOMPARE(keika->text(), QStringLiteral("経過 0"));
        w->menuAction("keika_1")->trigger();
        QCOMPARE(keika->text(), QStringLiteral("経過 1"));
        // Looking through answers adds none: the count is still 3.
        QCOMPARE(grading->answerNumber[1][2], 3);
    }

    void progressOfABoxNeverSelected()
    {
        // Box 0 holds accepted and then wrong, and box 1 holds only the wrong answer.
        storeInUserFolder({{readBytes(firstAlternative(0)), kWrong}, {kWrong}});
        openWindow();
        QPushButton *keika = w->button("Command5");
        // box 0 is current from the start: its view starts at answer 1
        QCOMPARE(ed().currentBox(1), 0);
        // Box 0 has been current without any click. The first press shows answer 1, the accepted
        // one, so its circle shows.
        keika->click();
        QCOMPARE(keika->text(), QStringLiteral("経過 1"));
        QCOMPARE(marksShown(), QList<int>{0});
        // box 1 becomes current through a commit, not through a selection
        press("書き込み");
        // The commit makes box 1 current without a selection, and box 1 shows its latest answer,
        // "nn".
        QCOMPARE(ed().currentBox(1), 1);
        QCOMPARE(cellsText(ed().box(1, 1)), QStringLiteral("nn"));
        // Two presses of ← put the caret before both n's, so c goes first: "cnn".
        press("←");
        press("←");
        press("c");
        // The first press on box 1 shows caption 0 and keeps the edit. The next press shows answer
        // 1, "nn", in its place.
        keika->click();
        QCOMPARE(keika->text(), QStringLiteral("経過 0"));
        QCOMPARE(cellsText(ed().box(1, 1)), QStringLiteral("cnn"));
        keika->click();
        QCOMPARE(keika->text(), QStringLiteral("経過 1"));
        QCOMPARE(cellsText(ed().box(1, 1)), QStringLiteral("nn"));
    }

    void resetAsksFirst()
    {
        storeInUserFolder({{readBytes(firstAlternative(0))}, {readBytes(firstAlternative(1))}});
        openWindow();
        QCOMPARE(marksShown(), (QList<int>{0, 1}));
        messages.script = {MsgResult::No};
        w->menuAction("syokika")->trigger();
        // Exactly one message box: Yes/No with the exclamation icon, and a CRLF inside the text.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(messages.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral(
                         "今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？"));
        // No leaves the circles and cells as they were.
        QCOMPARE(marksShown(), (QList<int>{0, 1}));
        QCOMPARE(cellsText(ed().box(1, 0)), QStringLiteral("cn"));

        messages.script = {MsgResult::Yes};
        // Yes clears the circles, all eight boxes and the counts, and makes box 0 current again.
        w->menuAction("syokika")->trigger();
        QCOMPARE(marksShown(), QList<int>());
        for (int b = 0; b < 8; ++b)
            QCOMPARE(ed().box(1, b).length, 0);
        QCOMPARE(grading->answerNumber[1][0], 0);
        QCOMPARE(ed().currentBox(1), 0);
        // the next commit of box 0 is number 1 again
        press("n");
        press("c");
        press("書き込み");
        QCOMPARE(marksShown(), QList<int>{0});
        // The new record is numbered 1 again and holds n and then c.
        QCOMPARE(readBytes(QDir(session->paths.sessionRecordDir).filePath("Yk361_1_0_1.dat")),
                 QByteArray("n,futuu,False,False\r\nc,futuu,False,False\r\n"));
    }

    // Answer, leave, come back, answer, reset, answer again, leave: the
    // answers of before the reset are kept, with their names and contents,
    // in the pupil's reset folder; the live records are the new ones.
    void resetKeepsEarlierAnswers()
    {
        const QString kaitou = session->paths.userDataDir + "/kaitou";
        openWindow();
        press("c");
        press("n");
        // The commit makes box 1 current, so the following n goes to box 1.
        press("書き込み"); // box 0, answer 1
        press("n");
        press("書き込み"); // box 1, answer 1
        messages.script = {MsgResult::Yes};
        // Exiting copies both records into kaitou.
        QVERIFY(w->close());
        // The window is deleted, so the next openWindow builds a fresh one after the second
        // start-up.
        delete w;
        w = nullptr;
        QVERIFY(QFile::exists(kaitou + "/Yk361_1_0_1.dat"));

        QVERIFY(startAgainAsPupilSeven());
        openWindow();
        ed().selectBox(0);
        press("c");
        press("書き込み"); // box 0, answer 2 "cnc" (still in the working folder)
        // Bounds one second either side of the reset, so the set folder's stamp, kept in whole
        // seconds, falls between them.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        messages.script = {MsgResult::Yes};
        w->menuAction("syokika")->trigger();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        press("n");
        press("書き込み"); // box 0, answer 1 of the new round
        messages.script = {MsgResult::Yes};
        QVERIFY(w->close());

        const QByteArray cn = "c,futuu,False,False\r\nn,futuu,False,False\r\n";
        // The live record is the new round's "n". Answer 2 of box 0 and box 1's record are gone,
        // and the counter restarts at 1 and 0.
        QCOMPARE(readBytes(kaitou + "/Yk361_1_0_1.dat"), QByteArray("n,futuu,False,False\r\n"));
        QVERIFY(!QFile::exists(kaitou + "/Yk361_1_0_2.dat"));
        QVERIFY(!QFile::exists(kaitou + "/Yk361_1_1_1.dat"));
        QVERIFY(readBytes(kaitou + "/YKNo_361.dat").startsWith(" 1  0  1 \r\n 1  1  0 \r\n"));
        // Exactly one set folder under ZELReset. Its name is a yyyyMMdd-HHmmss stamp before the
        // first underscore, and 1 after it.
        const QStringList sets =
                QDir(kaitou + "/ZELReset").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(sets.size(), 1);
        const QString stamp = sets.first().section('_', 0, 0);
        QCOMPARE(sets.first().section('_', 1), QStringLiteral("1"));
        const QDateTime when = QDateTime::fromString(stamp, "yyyyMMdd-HHmmss");
        QVERIFY2(when >= before && when <= after, qPrintable(sets.first()));
        const QString set = kaitou + "/ZELReset/" + sets.first();
        // The set keeps the records from before the reset, with their names and contents: the
        // first run's "cn", the second run's "cnc", and box 1's "n".
        QCOMPARE(readBytes(set + "/Yk361_1_0_1.dat"), cn);
        QCOMPARE(readBytes(set + "/Yk361_1_0_2.dat"), cn + "c,futuu,False,False\r\n");
        QCOMPARE(readBytes(set + "/Yk361_1_1_1.dat"), QByteArray("n,futuu,False,False\r\n"));
        // The working folder is empty of .dat files after the exit.
        QVERIFY(QDir(session->paths.sessionRecordDir).entryList({"*.dat"}, QDir::Files).isEmpty());
    }

    // "経過" shows the number of the earlier answer on display: none after
    // "Ｐ１" (the latest answers are shown again) and none after "初期化".
    void progressCaptionAfterPageButtonAndReset()
    {
        // Box 0 holds wrong, accepted, wrong, and shows the latest.
        storeInUserFolder({{kWrong, readBytes(firstAlternative(0)), kWrong}});
        openWindow();
        QPushButton *keika = w->button("Command5");
        // No number in the caption before any press.
        QCOMPARE(keika->text(), QStringLiteral("経過"));
        keika->click();
        keika->click();
        QCOMPARE(keika->text(), QStringLiteral("経過 2"));
        // "Ｐ１" clears the number from the caption, yet the next press goes on to 3.
        w->button("Command1")->click();
        QCOMPARE(keika->text(), QStringLiteral("経過"));

        keika->click();
        QCOMPARE(keika->text(), QStringLiteral("経過 3"));
        messages.script = {MsgResult::Yes};
        // The reset clears the caption and starts the view over.
        w->menuAction("syokika")->trigger();
        QCOMPARE(keika->text(), QStringLiteral("経過"));
        // the view starts over: box 0 would show answer 1 next
        QCOMPARE(grading->progressIndex[1][0], 1);
        // With no answers left, a press keeps the caption plain.
        keika->click();
        QCOMPARE(keika->text(), QStringLiteral("経過"));
        press("n");
        press("c");
        press("書き込み");
        // Box 0 is selected after the commit, so one press shows answer 1.
        QTest::mouseClick(page()->box(0), Qt::LeftButton);
        keika->click();
        QCOMPARE(keika->text(), QStringLiteral("経過 1"));
    }

    void hotSpots()
    {
        openWindow();
        HotSpot *a = page()->hotSpot(1);
        HotSpot *b = page()->hotSpot(2);
        // the installed H_point.cur: a bitmap with its hotspot at the finger tip
        QVERIFY(QFile::exists(runtimeDir() + "/H_point.cur"));
        // The cursor comes from H_point.cur: a 32 by 32 bitmap with its hotspot at (6, 0).
        QCOMPARE(a->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(a->cursor().hotSpot(), QPoint(6, 0));
        QCOMPARE(a->cursor().pixmap().size(), QSize(32, 32));
        // Hovering a spot frames it. Moving to another spot moves the frame, and the bare page at
        // (8, 40) drops it.
        QTest::mouseMove(a, QPoint(10, 10));
        QTRY_VERIFY(a->hasBorder());
        QTest::mouseMove(b, QPoint(10, 10));
        QTRY_VERIFY(b->hasBorder());
        QVERIFY(!a->hasBorder());
        QTest::mouseMove(page(), QPoint(8, 40));
        QTRY_VERIFY(!b->hasBorder());
        // Clicks at (5, 5) on all six spots ask for F361_1_1.rtf up to F361_1_6.rtf, in order.
        for (int i = 0; i < 6; ++i)
            QTest::mouseClick(page()->hotSpot(i), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(requestedTitles, (QStringList{"F361_1_1.rtf", "F361_1_2.rtf", "F361_1_3.rtf",
                                               "F361_1_4.rtf", "F361_1_5.rtf", "F361_1_6.rtf"}));
    }

    // Whether box b lies wholly inside the page's view.
    bool boxSeen(int b) const
    {
        // Same test as the `seen` lambda above: the box's rectangle in viewport coordinates must
        // lie wholly inside the viewport.
        QWidget *vp = w->pageArea()->viewport();
        const QRect r(page()->box(b)->mapTo(vp, QPoint(0, 0)), page()->box(b)->size());
        return vp->rect().contains(r);
    }
    // The page's vertical scroll value. 0 means the page is at its top.
    int pageScroll() const { return w->pageArea()->verticalScrollBar()->value(); }

    void clickOnAProblemLandsWhereItWasPressed_data()
    {
        QTest::addColumn<int>("current"); // the current box, out of view below
        QTest::addColumn<int>("height");  // the window's height
        // Heights of 500 and 420 put box 6 and box 7 below the view once the page is scrolled to
        // its top.
        QTest::newRow("box 6, low window") << 6 << 500;
        QTest::newRow("box 7, lower window") << 7 << 420;
    }

    // a press on problem (1)'s text, the current box below the view: the
    // page stays where it is under the pressed button, and the release over
    // the same spot opens the explanation
    void clickOnAProblemLandsWhereItWasPressed()
    {
        QFETCH(int, current);
        QFETCH(int, height);
        openWindow();
        w->resize(w->width(), height);
        QTRY_VERIFY(w->pageArea()->viewport()->height() < page()->height() / 2);
        QVERIFY(QTest::qWaitForWindowActive(w));
        page()->box(current)->setFocus();
        // The click makes the box current. The scroll bar is then set back to 0, so the current
        // box lies out of view.
        QTest::mouseClick(page()->box(current), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(ed().currentBox(1), current);
        w->pageArea()->verticalScrollBar()->setValue(0);
        QVERIFY(!boxSeen(current));
        HotSpot *spot = page()->hotSpot(0);
        // A point 8 pixels in, at mid-height of the first spot, in window coordinates. Press and
        // release go through the window handle, as real pointer events do.
        const QPoint at = spot->mapTo(w, QPoint(8, spot->height() / 2));
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at);
        // The press does not scroll toward the current box, so the release lands on the same spot.
        QCOMPARE(pageScroll(), 0);
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(pageScroll(), 0);
        QCOMPARE(requestedTitles, QStringList{"F361_1_1.rtf"});
    }

    // a press that is dragged off the hot spot opens nothing
    void releaseAwayFromTheHotSpotOpensNothing()
    {
        openWindow();
        HotSpot *spot = page()->hotSpot(0);
        const QPoint at = spot->mapTo(w, QPoint(8, spot->height() / 2));
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at);
        // The release falls below the spot by its height plus 4 pixels.
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {},
                            at + QPoint(0, spot->height() + 4));
        QCOMPARE(requestedTitles, QStringList());
    }

    // a box the pupil clicks is already in view: the page does not move
    void clickedBoxKeepsThePageStill()
    {
        openWindow();
        w->resize(w->width(), 500);
        QTRY_VERIFY(w->pageArea()->viewport()->height() < page()->height() / 2);
        QVERIFY(QTest::qWaitForWindowActive(w));
        int box = 0;
        // `box` climbs while the next box is wholly seen, stopping at 7 at most, so it ends at the
        // last box wholly in view.
        while (box < 7 && boxSeen(box + 1))
            ++box;
        // the last box wholly seen sits close to the view's lower edge
        QVERIFY(boxSeen(box));
        AnswerBoxWidget *target = page()->box(box);
        const QPoint at = target->mapTo(w, QPoint(5, 5));
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget *>(target));
        QCOMPARE(ed().currentBox(1), box);
        // Clicking a box already in view leaves the page at 0.
        QCOMPARE(pageScroll(), 0);
    }

    void pageOpensAtItsTop_data()
    {
        QTest::addColumn<QList<QList<QByteArray>>>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("height"); // the window's height
        const QList<QList<QByteArray>> firstThree{{readBytes(firstAlternative(0))},
                                                  {readBytes(firstAlternative(1))},
                                                  {readBytes(firstAlternative(2))}};
        // Index 3 is the row names' "box 4". Per the row names, a 900-pixel window shows it
        // unscrolled and a 560-pixel one leaves it below the view.
        QTest::newRow("box 4 current, in view at the top") << firstThree << 3 << 900;
        QTest::newRow("box 4 current, below the view") << firstThree << 3 << 560;
        QTest::newRow("nothing stored") << QList<QList<QByteArray>>() << 0 << 560;
    }

    // after a restart with answers restored, the page opens at its top, or
    // moved no further than needed to show the current box
    void pageOpensAtItsTop()
    {
        QFETCH(QList<QList<QByteArray>>, stored);
        QFETCH(int, current);
        QFETCH(int, height);
        storeInUserFolder(stored);
        openWindow(false);
        w->resize(w->width(), height);
        QTRY_VERIFY_WITH_TIMEOUT(page()->firstLoadDone(), 5000);
        QCOMPARE(ed().currentBox(1), current);
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget *>(page()->box(current)));
        QTRY_VERIFY(boxSeen(current));
        QWidget *vp = w->pageArea()->viewport();
        const int boxBottom = page()->box(current)->geometry().bottom();
        // The allowed scroll brings the box's bottom plus 20 pixels into view. Box 3's bottom row
        // is 648, so a 500-pixel viewport would allow 648 + 20 − 500 + 1 = 169. Any more fails.
        const int needed = qMax(0, boxBottom + 20 - vp->height() + 1);
        QVERIFY2(pageScroll() <= needed,
                 qPrintable(QStringLiteral("%1 > %2").arg(pageScroll()).arg(needed)));
    }

    void explanationOfTheCurrentBox_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("title");
        // Row names count boxes from one. Indexes 0 and 2 belong to the proof, and 3, 5 and 7 to
        // figures 1, 3 and 5.
        QTest::newRow("box 1: the proof") << 0 << "F361_1_1.rtf";
        QTest::newRow("box 3: the proof") << 2 << "F361_1_1.rtf";
        QTest::newRow("box 4: figure 1") << 3 << "F361_1_2.rtf";
        QTest::newRow("box 6: figure 3") << 5 << "F361_1_4.rtf";
        QTest::newRow("box 8: figure 5") << 7 << "F361_1_6.rtf";
    }

    // F1 opens the explanation of the current box's problem; Ctrl+Tab
    // puts the focus on that problem, whose Enter opens the same one and
    // whose Escape goes back to the box
    void explanationOfTheCurrentBox()
    {
        QFETCH(int, box);
        QFETCH(QString, title);
        openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        page()->box(box)->setFocus();
        QTest::mouseClick(page()->box(box), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(ed().currentBox(1), box);
        // F1 asks for the explanation of the current box's problem.
        QVERIFY(fireShortcut(QKeySequence(Qt::Key_F1)));
        QCOMPARE(requestedTitles, QStringList{title});
        // Ctrl+Tab moves the focus onto that problem's spot. Return asks for the same title again,
        // and Escape returns the focus to the box.
        QVERIFY(fireShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab)));
        QWidget *focused = w->focusWidget();
        auto *spot = qobject_cast<HotSpot *>(focused);
        QVERIFY(spot);
        QTest::keyClick(spot, Qt::Key_Return);
        QCOMPARE(requestedTitles, (QStringList{title, title}));
        QTest::keyClick(spot, Qt::Key_Escape);
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(page()->box(box)));
    }

    // from a problem, Tab walks the others in reading order, each showing
    // the focus; Space opens the one that has it
    void problemsTakeTheFocusInReadingOrder()
    {
        openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A spot counts as framed when its grab holds any pure blue pixel.
        auto framed = [](HotSpot *h) {
            const QImage img = h->grab().toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y) == QColor(0, 0, 255))
                        return true;
            return false;
        };
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Before it takes the focus, the first spot shows no frame.
        QVERIFY(!framed(page()->hotSpot(0)));
        page()->hotSpot(0)->setFocus(Qt::TabFocusReason);
        // Each spot in turn must hold the focus and be framed, and Space on it asks for
        // F361_1_<i+1>.rtf. Tab moves to the next spot, and Backtab from the last returns to spot
        // 4.
        for (int i = 0; i < 6; ++i) {
            HotSpot *h = page()->hotSpot(i);
            QTRY_COMPARE(w->focusWidget(), static_cast<QWidget *>(h));
            QVERIFY2(framed(h), qPrintable(QString::number(i)));
            QTest::keyClick(h, Qt::Key_Space);
            QCOMPARE(requestedTitles.size(), i + 1);
            QCOMPARE(requestedTitles.last(), QStringLiteral("F361_1_%1.rtf").arg(i + 1));
            if (i < 5)
                QTest::keyClick(h, Qt::Key_Tab);
        }
        QTest::keyClick(page()->hotSpot(5), Qt::Key_Backtab);
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget *>(page()->hotSpot(4)));
    }

    void hotSpotBorderGoesWithThePointer_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("onto the answer box below") << "box";
        QTest::newRow("into another window") << "window";
    }

    // the border follows the pointer, also when it leaves the hot spot for
    // something that is not the bare page
    void hotSpotBorderGoesWithThePointer()
    {
        QFETCH(QString, target);
        openWindow();
        HotSpot *a = page()->hotSpot(0);
        QTest::mouseMove(a, QPoint(10, 10));
        QTRY_VERIFY(a->hasBorder());
        // A plain window that stays empty in the "box" row. In the "window" row it is placed 10
        // pixels to the right of the main window.
        QWidget other;
        if (target == "box") {
            QTest::mouseMove(page()->box(3), QPoint(5, 5));
        } else {
            other.setGeometry(w->geometry().right() + 10, w->y(), 200, 200);
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            QTest::mouseMove(&other, QPoint(50, 50));
        }
        QTRY_VERIFY(!a->hasBorder());
    }

    void printedPageHasNoHoverBorder()
    {
        openWindow();
        HotSpot *a = page()->hotSpot(0);
        QTest::mouseMove(a, QPoint(10, 10));
        QTRY_VERIFY(a->hasBorder());
        // The print look removes the border at once, with no pointer move.
        page()->setPrintLook(true);
        QVERIFY(!a->hasBorder());
        page()->setPrintLook(false);
    }

    // the printed page carries no caret; the caret blinks on afterwards
    void printedPageHasNoCaret()
    {
        openWindow();
        AnswerBoxWidget *box = page()->box(0);
        QCOMPARE(ed().currentBox(1), 0);
        // The caret is looked for as any pure blue pixel in the box's image.
        auto hasCaret = [box] {
            const QImage img = box->image();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y) == QColor(0, 0, 255))
                        return true;
            return false;
        };
        // no events run between the steps: the blink timer stays out
        QVERIFY(w->blinkTimer()->isActive());
        // If the caret is in its off phase, one blink turns it on.
        if (ed().editorState().caretHidden)
            ed().blinkCaret();
        QVERIFY(!ed().editorState().caretHidden);
        QVERIFY(hasCaret());
        page()->setPrintLook(true);
        QVERIFY(!hasCaret());
        ed().blinkCaret(); // a tick while printing draws nothing
        QVERIFY(!hasCaret());
        page()->setPrintLook(false);
        // After the print look the editor is active again, and a blink draws the caret.
        QVERIFY(ed().editorState().editorActive);
        ed().blinkCaret();
        QVERIFY(hasCaret());
    }

    void boxToolTips()
    {
        openWindow();
        // Box 3, which is not current, invites a click in its tooltip. Box 0, the current box, has
        // none.
        QTest::mouseMove(page()->box(3), QPoint(5, 5));
        QTRY_COMPARE(page()->box(3)->toolTip(),
                     QStringLiteral("この問題を選ぶなら、ここをクリックしてください。"));
        QTest::mouseMove(page()->box(0), QPoint(5, 5));
        QTRY_COMPARE(page()->box(0)->toolTip(), QString());
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the test class, in
// declaration order.
QTEST_MAIN(TestDrillbookWindow)
#include "test_drillbook_window.moc"
