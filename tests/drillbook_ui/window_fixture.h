#pragma once
// drillbook's main window in a test: pupil 7 settled in a fresh temporary
// data root (pupil_session.h), scripted message boxes, a fixed volume list,
// and the window shown as start-up shows it. A test class derives from
// QObject and this, calls setUpPupil() in init() and closeWindow() in
// cleanup(), and opens the window with makeWindow() and showWindow().
// startAgainAsPupilSeven() needs startup_driver.cpp in the test's sources.
#include "answer/editor.h"
#include "answer/ui/keypad.h"
#include "core/session.h"
#include "grading/answer_counter.h"
#include "grading/tables.h"
#include "grading/ui/page_timings.h"
#include "grading/ui/page_widgets.h"
#include "grading/ui/problem_page.h"
#include "grading/working_owner.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "pupil_session.h"
#include "shell/mainwindow/drillbook_main_window.h"
#include "startup_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The page's times in these tests: the same order as the program's, without
// the wait of real seconds.
inline constexpr PageTimings kTestTimings{50, 100};

// The symbols of a box's cells, in order.
inline QString cellsText(const AnswerBox &b)
{
    QString s;
    for (int i = 0; i < b.length && i < kMaxCells; ++i)
        s += b.cells[i].symbol;
    return s;
}

struct DrillbookWindowFixture
{
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<Session> session;
    ScriptedMessageBoxes messages;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<GradingState> grading;
    DrillbookMainWindow *w = nullptr;
    PageTimings timings = kTestTimings; // the page's times of the next window

    DrillbookWindowFixture() = default;
    DrillbookWindowFixture(const DrillbookWindowFixture &) = delete;
    DrillbookWindowFixture &operator=(const DrillbookWindowFixture &) = delete;
    // A window a failed check left open goes with the fixture.
    ~DrillbookWindowFixture() { delete w; }

    // A fresh data root with pupil 7 settled in it, no answers in memory,
    // nothing scripted.
    void setUpPupil()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        session = std::make_unique<Session>();
        messages.shown.clear();
        messages.script.clear();
        platform = std::make_unique<Platform>(Platform{messages, volumes, busy});
        settlePupilSeven(*session, *platform, tmp->filePath("ZelSoft3"));
        grading = std::make_unique<GradingState>();
        timings = kTestTimings;
    }

    // Start-up run again for pupil 7 over the same data root, as a new run
    // after the last one (the answer numbers read as the splash window reads
    // them, into fresh tables). False when the start-up did not finish.
    bool startAgainAsPupilSeven()
    {
        grading = std::make_unique<GradingState>();
        platform->documentsFolder = tmp->path();
        if (!startDrillbookAs(*session, *platform, "7", [this] { resetAnswerNumbers(*grading); }))
            return false;
        readAnswerNumbers(*grading, *session);
        return true;
    }

    // The window as start-up makes it, not shown yet.
    void makeWindow() { w = new DrillbookMainWindow(*session, *platform, *grading, timings); }

    // Shows the window, makes it the active one and, unless told not to,
    // waits for its page's first fill.
    void showWindow(bool waitForFill = true)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QApplication::setActiveWindow(w);
        if (waitForFill)
            QTRY_VERIFY_WITH_TIMEOUT(w->page()->firstLoadDone(), 5000);
    }

    // Ends a test: the window goes, and no modal window is left open.
    void closeWindow()
    {
        delete w;
        w = nullptr;
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    ProblemPage *page() const { return w->page(); }
    AnswerEditor &ed() const { return w->editor(); }

    // The boxes of the page whose marks show.
    QList<int> marksShown() const
    {
        QList<int> out;
        for (int b = 0; b < page()->boxCount(); ++b)
            if (!page()->mark(b)->isHidden())
                out << b;
        return out;
    }

    void press(const QString &key)
    {
        QPushButton *b = w->keypad().button(key);
        QVERIFY2(b, qPrintable(key));
        b->click();
    }

    // Fires the window's shortcut for keys (the offscreen platform does not
    // dispatch them); false when the window has none.
    bool fireShortcut(const QKeySequence &keys) const
    {
        for (QShortcut *sc : w->findChildren<QShortcut *>())
            if (sc->key() == keys && sc->context() == Qt::WindowShortcut) {
                emit sc->activated();
                return true;
            }
        return false;
    }
};
