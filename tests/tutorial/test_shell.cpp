// Page switching, bar stacking, supplementary explanation and exit clean-up
// of the tutorial's main window.
#include "platform/files.h"
#include "platform/single_instance.h"
#include "core/session.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/working_owner.h"
#include "tutorial/tutorial_shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initialState();
    void showPageHidesKeypads_data();
    void showPageHidesKeypads();
    void hotSpotJumpKeepsSearchColour();
    void practiceBars();
    void toggles_data();
    void toggles();
    void supplement_data();
    void supplement();
    void markerWrittenOnce();
    void tempCleanup_data();
    void tempCleanup();
    void drillbookStatusCopySurvives();
    void startClaim_data();
    void startClaim();
};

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

void TestShell::toggles_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QList<int>>("tops"); // -1: hidden
    QTest::newRow("main hidden") << QList<int>{BarMain} << QList<int>{-1, 0, 570};
    QTest::newRow("main hidden and shown") << QList<int>{BarMain, BarMain}
                                           << QList<int>{0, 615, 1185};
    QTest::newRow("letters hidden") << QList<int>{BarLetters} << QList<int>{0, -1, 615};
    QTest::newRow("symbols hidden") << QList<int>{BarSymbols} << QList<int>{0, 615, -1};
    QTest::newRow("main and letters hidden") << QList<int>{BarMain, BarLetters}
                                             << QList<int>{-1, -1, 0};
    QTest::newRow("all hidden") << QList<int>{BarMain, BarLetters, BarSymbols}
                                << QList<int>{-1, -1, -1};
    QTest::newRow("letters back without main") << QList<int>{BarMain, BarLetters, BarLetters}
                                               << QList<int>{-1, 0, 570};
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

// guidebook's start sorts out another pupil's leftover working files as
// drillbook does, but never moves the live files of a running drillbook.
void TestShell::startClaim_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("drillbook not running") << false;
    QTest::newRow("drillbook running") << true;
}

void TestShell::startClaim()
{
    QFETCH(bool, running);
    QTemporaryDir tmp;
    Session other;
    other.userNumber = QStringLiteral("12");
    other.paths.dataRoot = tmp.path();
    other.paths.tempDir = tmp.path() + "/ZELTemp";
    other.paths.sessionRecordDir = tmp.path() + "/kaitou";
    other.paths.userDataDir = tmp.path() + "/d12";
    for (const QString &d : {other.paths.tempDir, other.paths.sessionRecordDir,
                             other.paths.userDataDir + "/data", other.paths.userDataDir + "/kaitou"})
        QVERIFY(QDir().mkpath(d));
    QVERIFY(writeWorkingOwner(other.paths.sessionRecordDir, other));
    QFile rec(other.paths.sessionRecordDir + "/Yk361_1_0_1.dat");
    QVERIFY(rec.open(QIODevice::WriteOnly));
    rec.write("c,futuu,False,False\r\n");
    rec.close();

    Session me = other;
    me.userNumber = QStringLiteral("34");
    me.paths.userDataDir = tmp.path() + "/d34";
    const QString locks = tmp.path() + "/run";
    SingleInstance drillbook;
    if (running)
        QVERIFY(drillbook.acquire(QStringLiteral("drillbook"), locks));
    QCOMPARE(claimWorkingFoldersAtStart(me, locks), !running);
    QCOMPARE(QFile::exists(other.paths.sessionRecordDir + "/Yk361_1_0_1.dat"), running);
    QCOMPARE(QFile::exists(other.paths.userDataDir + "/kaitou/Yk361_1_0_1.dat"), !running);
}

QTEST_GUILESS_MAIN(TestShell)
#include "test_shell.moc"
