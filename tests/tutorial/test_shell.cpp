// Page switching, bar stacking, supplementary explanation and exit clean-up
// of the tutorial's main window.
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/single_instance.h"
#include "platform/volumes.h"
#include "shell/startup.h"
#include "core/session.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/working_owner.h"
#include "tutorial/tutorial_shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Each slot starts from initialShellState or its own temporary folders, so nothing is shared
// between tests.
class TestShell : public QObject
{
    Q_OBJECT
private slots:
    void initialState();
    void showPageHidesKeypads_data();
    void showPageHidesKeypads();
    void hotSpotJumpKeepsSearchColour();
    void practiceBars();
    void practiceMovesOnlyTheLetterBar_data();
    void practiceMovesOnlyTheLetterBar();
    void toggles_data();
    void toggles();
    void supplement_data();
    void supplement();
    void lowScreenLooksAtTheWholeScreen_data();
    void lowScreenLooksAtTheWholeScreen();
    void markerWrittenOnce();
    void tempCleanup_data();
    void tempCleanup();
    void drillbookStatusCopySurvives();
    void startClaim_data();
    void startClaim();
};

// At start page 1 is shown, only the intro button is lit, and only the main bar is visible.
void TestShell::initialState()
{
    const TutorialShellState s = initialShellState();
    QCOMPARE(s.shownPage, 1);
    QCOMPARE(s.buttonColour[BtnIntro], kLitColour);
    for (int b = BtnReading; b < kTutorialButtons; ++b)
        QCOMPARE(s.buttonColour[b], kRestColour);
    QVERIFY(s.bars[BarMain].visible);
    QVERIFY(!s.bars[BarLetters].visible && !s.bars[BarSymbols].visible);
    QCOMPARE(tutorialPageTitle(4), QStringLiteral("ガイドブック   4"));
}

void TestShell::showPageHidesKeypads_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

// Even from the practice with search marked, showing page 1, 2 or 3 turns the editor off, hides
// both keypad bars and lights only button page - 1, so the search button goes back to its rest
// colour.
void TestShell::showPageHidesKeypads()
{
    QFETCH(int, page);
    TutorialShellState s = initialShellState();
    showPracticeBars(s);
    markSearch(s);
    showTutorialPage(s, page);
    QCOMPARE(s.shownPage, page);
    QVERIFY(!s.editorActive);
    QVERIFY(!s.bars[BarLetters].visible && !s.bars[BarSymbols].visible);
    for (int b = BtnIntro; b <= BtnSearch; ++b)
        QCOMPARE(s.buttonColour[b], b == page - 1 ? kLitColour : kRestColour);
}

// A jump lights the target page's button and unlights intro, but unlike showTutorialPage it leaves
// the search button lit.
void TestShell::hotSpotJumpKeepsSearchColour()
{
    TutorialShellState s = initialShellState();
    markSearch(s);
    jumpToPage(s, 2);
    QCOMPARE(s.shownPage, 2);
    QCOMPARE(s.buttonColour[BtnReading], kLitColour);
    QCOMPARE(s.buttonColour[BtnIntro], kRestColour);
    QCOMPARE(s.buttonColour[BtnSearch], kLitColour);
}

// The practice shows the letter bar even when its menu item is unchecked and leaves it unchecked.
// With the letter top at 555, the symbol top is 1065 (555 + 510), and the bottom is 1065 + 960.
void TestShell::practiceBars()
{
    TutorialShellState s = initialShellState();
    toggleBar(s, BarLetters); // unchecked: the practice still shows the bar
    showPracticeBars(s);
    QCOMPARE(s.shownPage, 4);
    QVERIFY(s.editorActive);
    QVERIFY(s.bars[BarLetters].visible && s.bars[BarSymbols].visible);
    QVERIFY(!s.bars[BarLetters].checked);
    QCOMPARE(s.bars[BarLetters].top, 555);
    QCOMPARE(s.buttonColour[BtnPractice], kLitColour);
    QCOMPARE(barsBottom(s), 555 + 510 + 960);
}

// Each row toggles bars between two practice starts; the second start puts the letter bar back at
// 555, and the symbol bar keeps its restacked top unless it would overlap the letter bar.
void TestShell::practiceMovesOnlyTheLetterBar_data()
{
    QTest::addColumn<QList<int>>("presses"); // menu toggles between two practice starts
    QTest::addColumn<int>("lettersTop");
    QTest::addColumn<int>("symbolsTop");
    QTest::newRow("as loaded") << QList<int>{} << 555 << 1065;
    QTest::newRow("stacked with gaps") << QList<int>{BarMain, BarMain} << 555 << 1185;
    QTest::newRow("letters hidden and shown") << QList<int>{BarLetters, BarLetters} << 555 << 1185;
    // the letter bar would cover the symbol bar: that one goes below it
    QTest::newRow("letters back without main")
            << QList<int>{BarMain, BarLetters, BarLetters} << 555 << 1065;
}

void TestShell::practiceMovesOnlyTheLetterBar()
{
    QFETCH(QList<int>, presses);
    QFETCH(int, lettersTop);
    QFETCH(int, symbolsTop);
    TutorialShellState s = initialShellState();
    showPracticeBars(s);
    for (int bar : presses)
        toggleBar(s, TutorialBar(bar));
    showPracticeBars(s);
    QCOMPARE(s.bars[BarLetters].top, lettersTop);
    QCOMPARE(s.bars[BarSymbols].top, symbolsTop);
    const BarState &l = s.bars[BarLetters];
    const BarState &y = s.bars[BarSymbols];
    // The symbol bar must lie wholly below or wholly above the letter bar.
    QVERIFY(y.top >= l.top + l.height || y.top + y.height <= l.top);
}

// Tops are given for main, letters and symbols in that order; -1 means hidden and unchecked.
// Toggling restacks the shown bars from 0, so hiding main moves letters to 0 and symbols to 570.
void TestShell::toggles_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QList<int>>("tops"); // -1: hidden
    QTest::newRow("main hidden") << QList<int>{BarMain} << QList<int>{-1, 0, 570};
    QTest::newRow("main hidden and shown")
            << QList<int>{BarMain, BarMain} << QList<int>{0, 615, 1185};
    QTest::newRow("letters hidden") << QList<int>{BarLetters} << QList<int>{0, -1, 615};
    QTest::newRow("symbols hidden") << QList<int>{BarSymbols} << QList<int>{0, 615, -1};
    QTest::newRow("main and letters hidden")
            << QList<int>{BarMain, BarLetters} << QList<int>{-1, -1, 0};
    QTest::newRow("all hidden") << QList<int>{BarMain, BarLetters, BarSymbols}
                                << QList<int>{-1, -1, -1};
    QTest::newRow("letters back without main")
            << QList<int>{BarMain, BarLetters, BarLetters} << QList<int>{-1, 0, 570};
}

void TestShell::toggles()
{
    QFETCH(QList<int>, presses);
    QFETCH(QList<int>, tops);
    TutorialShellState s = initialShellState();
    showPracticeBars(s);
    for (int bar : presses)
        toggleBar(s, TutorialBar(bar));
    for (int b = 0; b < kTutorialBars; ++b) {
        QCOMPARE(s.bars[b].visible, tops[b] >= 0);
        QCOMPARE(s.bars[b].checked, tops[b] >= 0);
        if (tops[b] >= 0)
            QCOMPARE(s.bars[b].top, tops[b]);
    }
}

// A supplement is pending only below 11700 with no marker file: 11699 is pending, 11700 is not,
// and an empty marker file stops it at 11000.
void TestShell::supplement_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("pending");
    QTest::newRow("low, first start") << 11699 << false << true;
    QTest::newRow("low, marker present") << 11000 << true << false;
    QTest::newRow("tall enough") << 11700 << false << false;
}

void TestShell::supplement()
{
    QFETCH(int, height);
    QFETCH(bool, marker);
    QFETCH(bool, pending);
    QTemporaryDir tmp;
    if (marker) {
        QFile f(tmp.path() + "/SETUMEI.DAT");
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(supplementPending(height, tmp.path()), pending);
}

// Lowness is judged from the whole screen height, so 768 pixels counts as low with or without a
// panel, and 780 does not, whatever the panel leaves.
void TestShell::lowScreenLooksAtTheWholeScreen_data()
{
    QTest::addColumn<int>("screenPx");
    QTest::addColumn<int>("availablePx");
    QTest::addColumn<bool>("low");
    QTest::newRow("800 high, a panel leaves 760") << 800 << 760 << false;
    QTest::newRow("780 high, a panel leaves 740") << 780 << 740 << false;
    QTest::newRow("768 high, no panel") << 768 << 768 << true;
    QTest::newRow("768 high, a panel leaves 728") << 768 << 728 << true;
}

void TestShell::lowScreenLooksAtTheWholeScreen()
{
    QFETCH(int, screenPx);
    QFETCH(int, availablePx);
    QFETCH(bool, low);
    QTemporaryDir tmp;
    // Only the low or not-low outcome of supplementPending is checked, not the converted height
    // itself.
    QCOMPARE(supplementPending(lowScreenTestHeightTwips(screenPx, availablePx), tmp.path()), low);
}

// Writing the marker stores "Yes\r\n" and ends the pending state; with an empty folder path the
// write fails.
void TestShell::markerWrittenOnce()
{
    QTemporaryDir tmp;
    QVERIFY(supplementPending(9000, tmp.path()));
    QVERIFY(writeSupplementMarker(tmp.path()));
    QFile f(tmp.path() + "/setumei.dat");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Yes\r\n"));
    QVERIFY(!supplementPending(9000, tmp.path()));
    QVERIFY(!writeSupplementMarker(QString()));
}

// Without drillbook running, only DK361_2.dat goes; with drillbook running, every file is kept.
void TestShell::tempCleanup_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("kept");
    // DK361_1.dat is a working copy drillbook changed and has not saved yet
    // (archive bit), DK361_2.dat a copy of saved statuses, note.txt no data file.
    QTest::newRow("drillbook not running") << false << QStringList{"DK361_1.dat", "note.txt"};
    QTest::newRow("drillbook running")
            << true << QStringList{"DK361_1.dat", "DK361_2.dat", "note.txt"};
}

void TestShell::tempCleanup()
{
    QFETCH(bool, running);
    QFETCH(QStringList, kept);
    QTemporaryDir tmp;
    SessionPaths paths;
    paths.dataRoot = tmp.path();
    paths.tempDir = tmp.path() + "/ZELTemp";
    const QString locks = tmp.path() + "/run";
    QVERIFY(QDir().mkpath(paths.tempDir));
    for (const char *n : {"DK361_1.dat", "DK361_2.dat", "note.txt"}) {
        QFile f(paths.tempDir + "/" + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QVERIFY(setArchiveBit(paths.tempDir + "/DK361_1.dat", true));
    QVERIFY(setArchiveBit(paths.tempDir + "/DK361_2.dat", false));
    // drillbook's own single-instance lock, as drillbook takes it.
    SingleInstance drillbook;
    if (running)
        QVERIFY(drillbook.acquire(QStringLiteral("drillbook"), locks));
    removeTutorialTempFiles(paths, locks);
    QCOMPARE(QDir(paths.tempDir).entryList(QDir::Files, QDir::Name), kept);
    // A temp folder that does not exist yields 0 files removed.
    SessionPaths none;
    none.tempDir = tmp.path() + "/none";
    QCOMPARE(removeTutorialTempFiles(none, locks), 0);
}

// drillbook's commit saves the page status into TempDir as a changed working
// copy; guidebook's exit must leave it for drillbook's own exit to save.
void TestShell::drillbookStatusCopySurvives()
{
    QTemporaryDir tmp;
    SessionPaths paths;
    paths.dataRoot = tmp.path();
    paths.tempDir = tmp.path() + "/ZELTemp";
    auto grading = std::make_unique<GradingState>();
    grading->boxStatus[1][2].correctOnce = true;
    QVERIFY(saveBoxStatus(*grading, paths, 1, 7));
    const QString copy = findEntry(paths.tempDir, "DK361_1.dat");
    QVERIFY(!copy.isEmpty());
    QCOMPARE(fileAttributes(copy), 32);
    QCOMPARE(removeTutorialTempFiles(paths, tmp.path() + "/run"), 0);
    QVERIFY(QFile::exists(copy));
    // Once drillbook's exit has saved it (attribute cleared), it may go.
    QVERIFY(setArchiveBit(copy, false));
    QCOMPARE(removeTutorialTempFiles(paths, tmp.path() + "/run"), 1);
    QVERIFY(!QFile::exists(copy));
}

// guidebook's start (the real start-up) sorts out another pupil's leftover
// working files as drillbook's does, but never moves the live files of a
// running drillbook.
void TestShell::startClaim_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("drillbook not running") << false;
    QTest::newRow("drillbook running") << true;
}

// Sets up a program folder, a docs root holding pupil 12's working owner and a leftover record in
// the shared kaitou folder, then runs guidebook startup as pupil 34. If drillbook is not running,
// the leftover moves into d12's kaitou and the shared folder goes; if it is running, both stay as
// they are.
void TestShell::startClaim()
{
    QFETCH(bool, running);
    QTemporaryDir tmp;
    const QString prog = tmp.path() + "/prog";
    QDir().mkpath(prog + "/data");
    QDir().mkpath(prog + "/CDROM/data");
    QDir().mkpath(tmp.path() + "/docs");
    // A failed open fails the test and returns from this lambda only.
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(prog + "/data/CDFD.dat", "No,No\r\n");
    write(prog + "/data/ZelData3.dat", "a,b.rtf\r\n");
    const QString root = tmp.path() + "/docs/ZelSoft3";
    Session other;
    other.userNumber = QStringLiteral("12");
    other.paths.userDataDir = root + "/d12";
    for (const QString &d : {root + "/ZELTemp", root + "/kaitou", other.paths.userDataDir + "/data",
                             other.paths.userDataDir + "/kaitou"})
        QVERIFY(QDir().mkpath(d));
    QVERIFY(writeWorkingOwner(root + "/kaitou", other));
    write(root + "/kaitou/Yk361_1_0_1.dat", "c,futuu,False,False\r\n");

    ScriptedMessageBoxes boxes;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    Platform platform{boxes, volumes, busy, tmp.path() + "/docs"};
    auto me = std::make_unique<Session>();
    me->paths.programDir = prog;
    const QString locks = tmp.path() + "/run";
    SingleInstance drillbook;
    if (running)
        QVERIFY(drillbook.acquire(QStringLiteral("drillbook"), locks));
    StartupHooks hooks;
    hooks.askUserNumber = [] { return QStringLiteral("34"); };
    // The hook answers from the lock folder, so the drillbook lock taken above decides whether the
    // working folders count as in use.
    hooks.workingFoldersInUse = [&locks] { return drillbookRunning(locks); };
    QCOMPARE(runStartup(*me, platform, ProgramKind::Guidebook, hooks), StartupOutcome::Continue);
    QCOMPARE(QFile::exists(root + "/kaitou/Yk361_1_0_1.dat"), running);
    QCOMPARE(QFile::exists(other.paths.userDataDir + "/kaitou/Yk361_1_0_1.dat"), !running);
    // The shared folders of an earlier version are left while a drillbook
    // may be using them; else they are settled once and go.
    QCOMPARE(readWorkingOwner(root + "/kaitou").userNumber,
             running ? QStringLiteral("12") : QString());
    QCOMPARE(QFileInfo::exists(root + "/kaitou"), running);
    // Whichever case runs, the new session's record folder ends up owned by pupil 34.
    QCOMPARE(readWorkingOwner(me->paths.sessionRecordDir).userNumber, QStringLiteral("34"));
}

QTEST_GUILESS_MAIN(TestShell)
#include "test_shell.moc"
