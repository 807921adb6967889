// drillbook's main window and the program's explanations as the program
// connects them (apps/drillbook_window.cpp), with the chapter's content:
// hot spots and the search menu open them, a closed explanation window gives
// the focus back to the answer box unless the index shows, the exit closes
// them.
#include "answer/ui/answer_box_widget.h"
#include "apps/main_windows.h"
#include "core/session.h"
#include "explain/explanation_table.h"
#include "explain/ui/document_windows.h"
#include "explain/ui/explanations.h"
#include "explain/ui/index_window.h"
#include "grading/tables.h"
#include "grading/ui/page_timings.h"
#include "grading/ui/page_widgets.h"
#include "grading/ui/problem_page.h"
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/mainwindow/drillbook_main_window.h"
#include "shell/storage.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDrillbookWiring : public QObject, DrillbookWindowFixture
{
    Q_OBJECT

    Explanations *explanations = nullptr;

    void openWindow()
    {
        // Short page times: what is tested here is the wiring, not the times.
        makeWindow();
        // The explanations are built and connected before showWindow, so the window is already
        // wired when it first appears.
        explanations = new Explanations(*session, *platform, w);
        connectDrillbookExplanations(w, explanations, *session, *platform);
        showWindow();
    }

    void openExplanationFromHotSpot()
    {
        // The click lands inside hot spot 0 of the current page. The window may exist at once but
        // only become visible later, hence QVERIFY first and then QTRY_VERIFY.
        QTest::mouseClick(w->page()->hotSpot(0), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(explanations->explanationWindow());
        QTRY_VERIFY(explanations->explanationWindow()->isVisible());
    }

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void init()
    {
        setUpPupil();
        LoadExplanationTable(*session, *platform);
        // Loading the explanation table for the pupil must not raise any message box; a message
        // here would point at the setup, not at the wiring.
        QCOMPARE(messages.texts(), QStringList{});
    }

    void cleanup()
    {
        closeWindow(); // the explanations go with the window
        explanations = nullptr;
    }

    void hotSpotOpensItsExplanation()
    {
        openWindow();
        openExplanationFromHotSpot();
        // In the chapter's explanation table, hot spot 0 of this page asks for F361_1_1.rtf; the
        // request must go through without a message.
        QCOMPARE(explanations->state().requestedTitle, QStringLiteral("F361_1_1.rtf"));
        QCOMPARE(messages.texts(), QStringList{});
    }

    void searchMenuShowsTheIndex()
    {
        openWindow();
        // The menu action named "kensaku2" is the route to the index window in this test.
        w->menuAction("kensaku2")->trigger();
        QVERIFY(explanations->indexWindow());
        QTRY_VERIFY(explanations->indexWindow()->isVisible());
    }

    void closedExplanationGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("indexShown");
        QTest::newRow("index hidden: the answer box") << false;
        QTest::newRow("index shown: elsewhere") << true;
    }
    void closedExplanationGivesTheFocusBack()
    {
        QFETCH(bool, indexShown);
        openWindow();
        // In the "index shown" row the index is opened first, so it is already open when the
        // explanation closes.
        if (indexShown)
            w->menuAction("kensaku2")->trigger();
        openExplanationFromHotSpot();
        // Activating the main window and moving the focus onto the page area makes sure the box
        // does not already hold the focus; otherwise the final comparison could pass without the
        // close handler doing anything.
        QApplication::setActiveWindow(w);
        w->pageArea()->setFocus();
        QWidget *box = w->page()->box(w->page()->currentBox());
        QVERIFY(w->focusWidget() != box);
        explanations->explanationWindow()->pressClose();
        QVERIFY(!explanations->explanationWindow());
        // The answer box gets the focus back only when the index is hidden; in the other row it
        // must stay elsewhere.
        QCOMPARE(w->focusWidget() == box, !indexShown);
    }

    void exitClosesTheExplanations()
    {
        openWindow();
        openExplanationFromHotSpot();
        QPointer<ExplanationWindow> shown = explanations->explanationWindow();
        // Closing the main window asks a question first; the scripted Yes lets the close go ahead.
        messages.script = {MsgResult::Yes};
        QVERIFY(w->close());
        QVERIFY(!explanations->explanationWindow());
        // The QPointer becomes null if the explanation window is deleted, so either outcome
        // counts: deleted, or still alive but hidden.
        QTRY_VERIFY(!shown || !shown->isVisible());
    }
};

QTEST_MAIN(TestDrillbookWiring)
#include "test_drillbook_wiring.moc"
