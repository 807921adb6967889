// Leaving drillbook: questions, medium check, copy into the pupil's folder,
// counter file, clean-up, and what happens when the copy goes wrong.
#include "exit_fixture.h"

#include <QDateTime>
#include "private_mounts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestExit : public QObject
{
    Q_OBJECT

private slots:
    void answeringNoOrCancelKeepsEverything_data();
    void answeringNoOrCancelKeepsEverything();
    void copiesChangedStatusesAndAllRecords();
    void earlierRecordIsSetAsideNotReplaced_data();
    void earlierRecordIsSetAsideNotReplaced();
    void runsOfOnePupilAtOnceKeepEveryRecord();
    void nothingChangedShowsNoWindowAndLeavesCounter();
    void percentages_data();
    void percentages();
    void mediumFoundOnRetry();
    void mediumMissingAfterThreeTries();
    void counterNeverClaimsMissingRecords_data();
    void counterNeverClaimsMissingRecords();
    void damagedCounterNamesTheLatestRecordThere_data();
    void damagedCounterNamesTheLatestRecordThere();
    void unwritableTargetKeepsFilesForNextExit_data();
    void unwritableTargetKeepsFilesForNextExit();
    void diskFullInTheMiddleOfTheCopy();
    void realFullDiskKeepsOldCopyAndSource();
    void crashBetweenTempWriteAndRename_data();
    void crashBetweenTempWriteAndRename();
    void damagedCopyIsNotTrusted();
    void fileRewrittenDuringExitIsKept();
    void secondCloseDuringCopyIsRefused();
    void namesMatchWithoutLetterCase_data();
    void namesMatchWithoutLetterCase();
    void otherProgramRemovesOnlyUnchangedCopies_data();
    void otherProgramRemovesOnlyUnchangedCopies();
};

// Each row gives the answers fed to the message boxes in turn, whether the medium is there, and
// how many boxes must appear; for example, "retry then cancel" shows the exit question, then the
// medium question twice (Retry, then Cancel), so three in all.
void TestExit::answeringNoOrCancelKeepsEverything_data()
{
    QTest::addColumn<QList<MsgResult>>("script");
    QTest::addColumn<bool>("medium");
    QTest::addColumn<int>("questions");
    QTest::newRow("no at the question") << QList<MsgResult>{MsgResult::No} << true << 1;
    QTest::newRow("cancel at the medium question")
            << QList<MsgResult>{MsgResult::Yes, MsgResult::Cancel} << false << 2;
    QTest::newRow("retry then cancel")
            << QList<MsgResult>{MsgResult::Yes, MsgResult::Retry, MsgResult::Cancel} << false << 3;
}

void TestExit::answeringNoOrCancelKeepsEverything()
{
    QFETCH(QList<MsgResult>, script);
    QFETCH(bool, medium);
    QFETCH(int, questions);
    // The fixture is set up with one changed status, one status only restored, one answer record
    // and a counter in the session, so that a refused exit can be checked to leave each kind in
    // place.
    ExitFixture f;
    f.mediumThere = medium;
    f.status(1, true);
    f.status(2, false);
    f.answer(1, 0, 1);
    f.sessionCounter();
    f.messages.script = script;

    // requestExit returns false here because the exit is refused, whether by No at the first
    // question or by Cancel at the medium question.
    QVERIFY(!requestExit(f.ctx));

    QCOMPARE(f.messages.shown.size(), questions);
    QCOMPARE(f.messages.shown.first().text, QString("「問題」を終了してもよろしいですか？"));
    QCOMPARE(f.messages.shown.first().buttons, MsgButtons::YesNo);
    QCOMPARE(f.messages.shown.first().icon, MsgIcon::Question);
    // Every box after the first is the medium question with Retry and Cancel; the loop runs zero
    // times for the "no" row.
    for (int i = 1; i < questions; ++i) {
        QCOMPARE(f.messages.shown[i].text,
                 QString("正しい　フロッピ-デイスク が入っていますか・？"));
        QCOMPARE(f.messages.shown[i].buttons, MsgButtons::RetryCancel);
    }
    // Both statuses stay in the temporary folder and both session files (record and counter) stay,
    // so nothing was cleaned up before the refusal.
    QCOMPARE(f.datFiles(f.session.paths.tempDir).size(), 2);
    QCOMPARE(f.datFiles(f.session.paths.sessionRecordDir).size(), 2);
    QVERIFY(f.datFiles(f.userDir() + "/kaitou").isEmpty());
    QVERIFY(f.datFiles(f.userDir() + "/data").isEmpty());
    // The changed status keeps attribute value 32, the same value the failure paths below check on
    // a status kept for the next exit.
    QCOMPARE(fileAttributes(f.temp("DK361_1.dat")), 32);
    QCOMPARE(f.progress.opened, 0);
    QCOMPARE(f.unloads, 0);
    // The light is switched on and then off again once, even though the exit was refused.
    QCOMPARE(f.lights, (QList<bool>{true, false}));

    // The program keeps running: a later exit still saves everything.
    f.mediumThere = true;
    // The same fixture is reused: after a refusal the state must still let a plain Yes save the
    // answer and the changed status.
    f.messages.script = {MsgResult::Yes};
    QVERIFY(requestExit(f.ctx));
    QVERIFY(fileExists(f.userKaitou(ExitFixture::record(1, 0, 1))));
    QVERIFY(fileExists(f.userData("DK361_1.dat")));
}

void TestExit::copiesChangedStatusesAndAllRecords()
{
    ExitFixture f;
    f.status(1, true, "changed\r\n");
    f.status(2, false, "restored only\r\n");
    QVERIFY(writeBytes(f.userData("DK361_2.dat"), "saved before\r\n"));
    // answer(page, box, n) writes the record Yk361_<page>_<box>_<n>.dat and appends n to its
    // content, so answer(1, 2, 2) gives Yk361_1_2_2.dat ending in "2".
    f.answer(1, 2, 1);
    f.answer(1, 2, 2);
    f.answer(1, 5, 1);
    f.sessionCounter();
    // A record that answer() did not make is copied byte for byte as well.
    QVERIFY(writeBytes(f.rec("YK00_4_3.dat"), "practice")); // the tutorial's practice record
    f.messages.script = {MsgResult::Yes};

    // runExit returns the whole outcome (close, medium check, copy lists, files kept), whereas
    // requestExit gives only whether the program may close.
    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QCOMPARE(r.medium, MediumCheck::Present);
    QCOMPARE(f.messages.shown.size(), 1); // no other question or notice
    QCOMPARE(readBytes(f.userData("DK361_1.dat")), QByteArray("changed\r\n"));
    QCOMPARE(readBytes(f.userData("DK361_2.dat")), QByteArray("saved before\r\n"));
    QCOMPARE(readBytes(f.userKaitou("Yk361_1_2_2.dat")),
             readBytes(f.userKaitou("Yk361_1_2_2.dat")));
    // The trailing "2" is the number answer() appended, so this proves it is this run's record 2
    // that arrived.
    QVERIFY(readBytes(f.userKaitou("Yk361_1_2_2.dat")).endsWith("2"));
    QVERIFY(fileExists(f.userKaitou("Yk361_1_2_1.dat")));
    QVERIFY(fileExists(f.userKaitou("Yk361_1_5_1.dat")));
    QCOMPARE(readBytes(f.userKaitou("YK00_4_3.dat")), QByteArray("practice"));
    // The counter file comes from memory, not from the session's copy.
    QCOMPARE(f.counterWrites, 1);
    // written maps (page, box) to the number put in the counter file; box 2 of page 1 has records
    // 1 and 2, so its latest is 2.
    QCOMPARE(f.written.value({1, 2}), 2);
    // The counter line for page 1, box 2 carries the number 2.
    QVERIFY(readBytes(f.userKaitou("YKNo_361.dat")).contains("1 2 2"));
    // Working folders emptied of "*.dat"; windows unloaded after the copy.
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
    QVERIFY(r.kept.isEmpty());
    // The progress window is opened and closed once, and the windows are unloaded once, after the
    // copy.
    QCOMPARE(f.progress.opened, 1);
    QCOMPARE(f.progress.closed, 1);
    QCOMPARE(f.unloads, 1);
    QCOMPARE(f.lights, (QList<bool>{true, false}));
}

// The pupil's folder holds a record of the same name (an answer of before a
// reset that could not be moved then): a different one is moved into
// kaitou/ZELReset/<time>_<page>/ before the copy takes its place; the same
// one is simply copied again.
void TestExit::earlierRecordIsSetAsideNotReplaced_data()
{
    QTest::addColumn<bool>("sameContent");
    QTest::newRow("another answer: set aside") << false;
    QTest::newRow("the same answer: nothing to keep") << true;
}

void TestExit::earlierRecordIsSetAsideNotReplaced()
{
    QFETCH(bool, sameContent);
    ExitFixture f;
    f.answer(1, 3, 1, "n,futuu,False,False\r\n");
    // For the "same" row the earlier file is made byte-equal to what the session holds, so nothing
    // needs setting aside.
    const QByteArray earlier = sameContent ? readBytes(f.rec("Yk361_1_3_1.dat"))
                                           : QByteArray("e,futuu,False,False\r\n");
    QVERIFY(writeBytes(f.userKaitou("Yk361_1_3_1.dat"), earlier));
    f.messages.script = {MsgResult::Yes};
    // The folder name has whole seconds, so "now" is moved back one second; the truncated stamp of
    // a folder made within this second still falls on or after it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close && r.kept.isEmpty());
    // The pupil's folder now holds this run's record: its content plus the appended 1.
    QCOMPARE(readBytes(f.userKaitou("Yk361_1_3_1.dat")), QByteArray("n,futuu,False,False\r\n1"));
    const QString resets = f.userKaitou("ZELReset");
    const QStringList sets = QDir(resets).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sets.size(), sameContent ? 0 : 1);
    if (sameContent)
        return;
    // The set-aside folder is named <yyyyMMdd-HHmmss>_<page>; section 0 up to the first '_' is the
    // time and the rest is the page, here "1".
    const QDateTime when =
            QDateTime::fromString(sets.first().section('_', 0, 0), "yyyyMMdd-HHmmss");
    QVERIFY2(when >= before && when <= QDateTime::currentDateTime(), qPrintable(sets.first()));
    QCOMPARE(sets.first().section('_', 1), QStringLiteral("1"));
    QCOMPARE(readBytes(resets + "/" + sets.first() + "/Yk361_1_3_1.dat"), earlier);
}

// One pupil on two computers at once: both runs started when the pupil's
// folder held records 1-3 of a box; the other computer's exit has since
// copied its records 4 and 5. This run's 4 and 5 go in after them, in their
// order; nothing is replaced or taken for an earlier round.
void TestExit::runsOfOnePupilAtOnceKeepEveryRecord()
{
    ExitFixture f;
    const QByteArray theirs = "t,futuu,False,False\r\n";
    // The other computer's records 1 to 5 each end in their own number, so any one that is
    // replaced or moved would show.
    for (int n = 1; n <= 5; ++n)
        QVERIFY(writeBytes(f.userKaitou(ExitFixture::record(1, 0, n)),
                           theirs + QByteArray::number(n)));
    f.answer(1, 0, 4, "m,futuu,False,False\r\n");
    f.answer(1, 0, 5, "m,futuu,False,False\r\n");
    f.answer(1, 0, 6, "m,futuu,False,False\r\n");
    // numberAtStart says the pupil's folder held 3 records of page 1, box 0 when this run began,
    // so every record from 4 on is this run's own.
    f.ctx.numberAtStart = [](int page, int box) { return page == 1 && box == 0 ? 3 : 0; };
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close && r.kept.isEmpty());
    // None of the other run's records 1 to 5 are touched.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(readBytes(f.userKaitou(ExitFixture::record(1, 0, n))),
                 theirs + QByteArray::number(n));
    // Since 4 and 5 are already taken, this run's records go to the next free numbers in order:
    // its 4 goes to 6, 5 to 7 and 6 to 8, and each keeps its original content ending in 4, 5 and
    // 6.
    QCOMPARE(readBytes(f.userKaitou(ExitFixture::record(1, 0, 6))),
             QByteArray("m,futuu,False,False\r\n4"));
    QCOMPARE(readBytes(f.userKaitou(ExitFixture::record(1, 0, 7))),
             QByteArray("m,futuu,False,False\r\n5"));
    QCOMPARE(readBytes(f.userKaitou(ExitFixture::record(1, 0, 8))),
             QByteArray("m,futuu,False,False\r\n6"));
    // No ZELReset folder: records from the other run are not taken for an earlier round and set
    // aside.
    QVERIFY(!QFileInfo::exists(f.userKaitou("ZELReset")));
    QCOMPARE(f.written.value({1, 0}), 8); // the counter names the last of them
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
}

void TestExit::nothingChangedShowsNoWindowAndLeavesCounter()
{
    ExitFixture f;
    f.status(1, false); // restored at start-up, not changed since
    // The exact bytes and the modification time are both compared afterwards, so any rewrite of
    // the counter file, even an identical one, would show.
    const QByteArray counter = " 1  0  3 \r\n";
    QVERIFY(writeBytes(f.userKaitou("YKNo_361.dat"), counter));
    const QDateTime before = QFileInfo(f.userKaitou("YKNo_361.dat")).lastModified();
    // Memory's 5 must not be written, because nothing was copied in this run.
    f.numbers[{1, 0}] = 5; // memory would claim more; it must not be written
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    // A status only restored is not counted for copying, so the total is 0 and no progress window
    // opens.
    QCOMPARE(r.copy.total, 0);
    QCOMPARE(f.progress.opened, 0);
    QCOMPARE(f.counterWrites, 0);
    QCOMPARE(readBytes(f.userKaitou("YKNo_361.dat")), counter);
    QCOMPARE(QFileInfo(f.userKaitou("YKNo_361.dat")).lastModified(), before);
    QVERIFY(!fileExists(f.userData("DK361_1.dat")));
    // The temporary folder is still emptied, although nothing was copied.
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
    QCOMPARE(f.messages.shown.size(), 1);
}

void TestExit::percentages_data()
{
    // Each row gives how many changed statuses, unchanged statuses and records to make, and the
    // percent values the bar must show in turn.
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("unchanged");
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("three records") << 0 << 0 << 3 << QList<int>{33, 66, 100};
    // Each counted file moves the bar to done*100/total, rounded down: 1/3 gives 33 and 2/3 gives
    // 66.
    QTest::newRow("three statuses") << 3 << 0 << 0 << QList<int>{33, 66, 100};
    QTest::newRow("one status two records") << 1 << 0 << 2 << QList<int>{33, 66, 100};
    // An unchanged copy is not counted, but the bar is shown again after it.
    QTest::newRow("changed, unchanged, record") << 1 << 1 << 1 << QList<int>{50, 50, 100};
    QTest::newRow("one record") << 0 << 0 << 1 << QList<int>{100};
    // Seven counted files give 1/7 = 14, 2/7 = 28, 3/7 = 42 and so on, up to 100.
    QTest::newRow("seven files") << 2 << 0 << 5 << QList<int>{14, 28, 42, 57, 71, 85, 100};
}

void TestExit::percentages()
{
    QFETCH(int, changed);
    QFETCH(int, unchanged);
    QFETCH(int, records);
    QFETCH(QList<int>, expected);
    ExitFixture f;
    // Pages are numbered upward across both loops so that each status gets its own
    // DK361_<page>.dat file.
    int page = 1;
    for (int i = 0; i < changed; ++i)
        f.status(page++, true);
    for (int i = 0; i < unchanged; ++i)
        f.status(page++, false);
    for (int i = 1; i <= records; ++i)
        f.answer(1, 0, i);
    f.messages.script = {MsgResult::Yes};

    QVERIFY(requestExit(f.ctx));
    QCOMPARE(f.progress.percents, expected);
    QCOMPARE(f.progress.opened, 1);
}

void TestExit::mediumFoundOnRetry()
{
    ExitFixture f;
    f.mediumThere = false;
    f.answer(1, 0, 1);
    // Only one Retry is scripted, so the medium must be found at the second check or the script
    // would run out.
    f.messages.script = {MsgResult::Yes, MsgResult::Retry};
    // The stick is put in while the question is shown.
    f.ctx.recheckMedia = [&f] {
        ++f.rechecks;
        const bool there = f.rechecks >= 2;
        f.session.paths.userDataDir = there ? f.userDir() : QString();
        f.session.paths.dataMediumMark = there ? "ZEL" : "NOLABEL";
    };
    const ExitResult r = runExit(f.ctx);
    QVERIFY(r.close);
    QCOMPARE(r.medium, MediumCheck::Present);
    // The medium is checked twice: once before the question and once after Retry.
    QCOMPARE(f.rechecks, 2);
    QVERIFY(fileExists(f.userKaitou(ExitFixture::record(1, 0, 1))));
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
}

void TestExit::mediumMissingAfterThreeTries()
{
    ExitFixture f;
    f.mediumThere = false;
    f.status(1, true);
    f.status(2, false);
    f.answer(1, 0, 1);
    f.sessionCounter();
    // Three Retries with the medium never there: after the third, the exit gives up and closes
    // anyway.
    f.messages.script = {MsgResult::Yes, MsgResult::Retry, MsgResult::Retry, MsgResult::Retry};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QCOMPARE(r.medium, MediumCheck::Missing);
    QCOMPARE(f.rechecks, 3);
    const QStringList texts = f.messages.texts();
    // Six boxes are shown: the exit question, three medium questions, the notice that saving
    // failed and the notice that the answers were kept.
    QCOMPARE(texts.size(), 6);
    QCOMPARE(texts[4], QString("データの保存ができませんでした。終了します。"));
    QCOMPARE(texts[5], answersKeptText());
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(texts[i], QString("正しい　フロッピ-デイスク が入っていますか・？"));
        QCOMPARE(f.messages.shown[i].buttons, MsgButtons::RetryCancel);
        QCOMPARE(f.messages.shown[i].icon, MsgIcon::None);
    }
    QCOMPARE(f.messages.shown[4].buttons, MsgButtons::Ok);
    QCOMPARE(f.messages.shown[4].icon, MsgIcon::None);
    QCOMPARE(f.messages.shown[5].buttons, MsgButtons::Ok);
    QCOMPARE(f.progress.opened, 0);
    QCOMPARE(f.counterWrites, 0);
    // The changed status, the answer and its counter stay; the restored-only
    // copy goes.
    QVERIFY(fileExists(f.temp("DK361_1.dat")));
    QCOMPARE(fileAttributes(f.temp("DK361_1.dat")), 32);
    QVERIFY(!fileExists(f.temp("DK361_2.dat")));
    // The answer record and the session counter stay together in the session folder for a later
    // exit.
    QVERIFY(fileExists(f.rec(ExitFixture::record(1, 0, 1))));
    QVERIFY(fileExists(f.rec("YKNo_361.dat")));
    // The windows are unloaded even though nothing was saved.
    QCOMPARE(f.unloads, 1);

    // With the stick back, the next exit saves them.
    f.mediumThere = true;
    // The shown list is cleared so that the second exit's boxes are not mixed with the first
    // one's.
    f.messages.shown.clear();
    f.messages.script = {MsgResult::Yes};
    const ExitResult next = runExit(f.ctx);
    QVERIFY(next.kept.isEmpty());
    QVERIFY(fileExists(f.userData("DK361_1.dat")));
    QVERIFY(fileExists(f.userKaitou(ExitFixture::record(1, 0, 1))));
    // The next exit writes the counter with the number of the record that now arrived.
    QCOMPARE(f.written.value({1, 0}), 1);
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
}

void TestExit::counterNeverClaimsMissingRecords_data()
{
    QTest::addColumn<int>("written");        // answers 1..written in this run
    QTest::addColumn<QList<int>>("failing"); // answers whose copy fails
    QTest::addColumn<QList<int>>("saved");   // answers already in the pupil's folder
    QTest::addColumn<int>("claimed");
    QTest::newRow("all arrive") << 3 << QList<int>{} << QList<int>{} << 3;
    QTest::newRow("latest fails") << 3 << QList<int>{3} << QList<int>{} << 2;
    // An older file 3 in the folder does not count: it is not this run's record 3, so the claim
    // stays at 2.
    QTest::newRow("latest fails, older version saved") << 3 << QList<int>{3} << QList<int>{3} << 2;
    QTest::newRow("all fail, earlier run saved 1") << 3 << QList<int>{2, 3} << QList<int>{1} << 1;
    QTest::newRow("only one, fails") << 1 << QList<int>{1} << QList<int>{} << 0;
    // A gap does not lower the claim: record 3 arrived, so 3 is named even though record 2 did
    // not.
    QTest::newRow("middle fails") << 3 << QList<int>{2} << QList<int>{} << 3;
}

void TestExit::counterNeverClaimsMissingRecords()
{
    QFETCH(int, written);
    QFETCH(QList<int>, failing);
    QFETCH(QList<int>, saved);
    QFETCH(int, claimed);
    ExitFixture f;
    for (int n : saved)
        QVERIFY(writeBytes(f.userKaitou(ExitFixture::record(1, 4, n)), "old"));
    for (int n = 1; n <= written; ++n)
        f.answer(1, 4, n);
    // Page 1, box 6 is a second box whose copy succeeds; its number must come out as 1 whatever
    // happens in box 4.
    f.answer(1, 6, 1); // another box whose answer arrives
    f.sessionCounter();
    // The hook fails the copy of each chosen box-4 record, matched by the end of the source path,
    // and lets every other file through to copyFileAtomic.
    f.ctx.copyFile = [&](const QString &src, const QString &dst) {
        for (int n : failing) {
            if (src.endsWith(ExitFixture::record(1, 4, n)))
                return false;
        }
        return copyFileAtomic(src, dst);
    };
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QCOMPARE(f.written.value({1, 4}), claimed);
    QCOMPARE(f.written.value({1, 6}), 1);
    for (int n : failing) {
        // Each failed record stays in the session folder and is listed in kept.
        QVERIFY(fileExists(f.rec(ExitFixture::record(1, 4, n))));
        QVERIFY(r.kept.contains(f.rec(ExitFixture::record(1, 4, n))));
    }
    // The session's counter stays with records that stay behind.
    QCOMPARE(fileExists(f.rec("YKNo_361.dat")), !failing.isEmpty());
    QCOMPARE(f.messages.texts().contains(answersKeptText()), !failing.isEmpty());

    // The next exit, with nothing failing, brings the rest and the full number.
    f.ctx.copyFile = {};
    f.messages.script = {MsgResult::Yes};
    const ExitResult next = runExit(f.ctx);
    QVERIFY(next.kept.isEmpty());
    // The next run names every record, 1 to written, each ending in its own number.
    QCOMPARE(f.written.value({1, 4}), written);
    for (int n = 1; n <= written; ++n)
        QVERIFY(readBytes(f.userKaitou(ExitFixture::record(1, 4, n)))
                        .endsWith(QByteArray::number(n)));
}

// A number in memory far above the records there (a damaged counter file)
// must name the latest record in the pupil's folder: naming none would let
// the next run's first commit replace record 1.
void TestExit::damagedCounterNamesTheLatestRecordThere_data()
{
    QTest::addColumn<int>("inMemory");
    QTest::addColumn<QList<int>>("saved"); // answers in the pupil's folder
    QTest::addColumn<int>("claimed");
    // A number of 5000 in memory, with records 1 and 2 there, names 2; with 1, 3 and 7 it names 7.
    QTest::newRow("far above two records") << 5000 << QList<int>{1, 2} << 2;
    QTest::newRow("far above, with a gap") << 99999999 << QList<int>{1, 3, 7} << 7;
    QTest::newRow("just above") << 3 << QList<int>{1, 2} << 2;
    // When memory says 1, records 2 and 3 above it are not named, so the claim stays at 1.
    QTest::newRow("records above the number stay unnamed (reset)") << 1 << QList<int>{1, 2, 3} << 1;
    QTest::newRow("nothing there") << 5000 << QList<int>{} << 0;
}

void TestExit::damagedCounterNamesTheLatestRecordThere()
{
    QFETCH(int, inMemory);
    QFETCH(QList<int>, saved);
    QFETCH(int, claimed);
    ExitFixture f;
    for (int n : saved)
        QVERIFY(writeBytes(f.userKaitou(ExitFixture::record(1, 4, n)), "old"));
    // A name with a sign before the number is not a record name and must not count, or "+9" would
    // be read as record 9.
    QVERIFY(writeBytes(f.userKaitou("yk361_1_4_+9.dat"), "not a record name"));
    // A copy is needed; without one the counter file is not written at all, as the nothing-changed
    // test shows.
    f.answer(1, 6, 1); // something to copy, so the counter is written
    f.numbers[{1, 4}] = inMemory;
    f.messages.script = {MsgResult::Yes};

    runExit(f.ctx);

    QCOMPARE(f.counterWrites, 1);
    QCOMPARE(f.written.value({1, 4}), claimed);
    QCOMPARE(f.written.value({1, 6}), 1);
}

void TestExit::unwritableTargetKeepsFilesForNextExit_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only kaitou") << "readonly-kaitou";
    QTest::newRow("read-only data") << "readonly-data";
    QTest::newRow("missing data folder") << "missing-data";
    QTest::newRow("missing kaitou folder") << "missing-kaitou";
}

void TestExit::unwritableTargetKeepsFilesForNextExit()
{
    QFETCH(QString, fault);
    ExitFixture f;
    f.status(1, true, "new status\r\n");
    QVERIFY(writeBytes(f.userData("DK361_1.dat"), "old status\r\n"));
    QVERIFY(writeBytes(f.userKaitou("YKNo_361.dat"), "old counter\r\n"));
    f.answer(1, 0, 1);
    f.answer(1, 0, 2);
    f.sessionCounter();
    // The row's name picks the folder: a row ending in "kaitou" breaks the record folder and any
    // other row breaks data/.
    const bool kaitouFault = fault.endsWith("kaitou");
    const QString target = f.userDir() + (kaitouFault ? "/kaitou" : "/data");
    if (fault.startsWith("readonly")) {
        // If the folder cannot be made read-only here, the row is skipped rather than run without
        // the fault.
        if (!makeReadOnly(target))
            QSKIP("no way to make a folder read-only here");
    } else {
        // The "missing" rows remove the target folder.
        QVERIFY(QDir(target).removeRecursively());
    }
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QVERIFY(f.messages.texts().contains(answersKeptText()));
    if (kaitouFault) {
        // With kaitou/ unusable, both records and the session counter stay behind, while the
        // status still goes to data/ and its temporary copy is removed.
        QVERIFY(fileExists(f.rec("Yk361_1_0_1.dat")));
        QVERIFY(fileExists(f.rec("Yk361_1_0_2.dat")));
        QVERIFY(fileExists(f.rec("YKNo_361.dat")));
        QCOMPARE(readBytes(f.userData("DK361_1.dat")), QByteArray("new status\r\n"));
        QVERIFY(!fileExists(f.temp("DK361_1.dat")));
    } else {
        // With data/ unusable, the status stays in the temporary folder with attribute 32, while
        // all records arrive and the counter names 2.
        QVERIFY(fileExists(f.temp("DK361_1.dat")));
        QCOMPARE(fileAttributes(f.temp("DK361_1.dat")), 32);
        QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
        QCOMPARE(f.written.value({1, 0}), 2);
    }
    if (fault == "readonly-kaitou")
        QCOMPARE(readBytes(f.userKaitou("YKNo_361.dat")), QByteArray("old counter\r\n"));

    // Folder mended: the next exit copies what stayed.
    if (fault.startsWith("readonly"))
        QVERIFY(makeWritable(target));
    else
        QVERIFY(QDir().mkpath(target));
    f.messages.shown.clear();
    f.messages.script = {MsgResult::Yes};
    const ExitResult next = runExit(f.ctx);
    QVERIFY(next.kept.isEmpty());
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(readBytes(f.userData("DK361_1.dat")), QByteArray("new status\r\n"));
    QVERIFY(fileExists(f.userKaitou("Yk361_1_0_1.dat")));
    QVERIFY(fileExists(f.userKaitou("Yk361_1_0_2.dat")));
    QCOMPARE(f.written.value({1, 0}), 2);
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
}

void TestExit::diskFullInTheMiddleOfTheCopy()
{
    ExitFixture f;
    f.status(1, true);
    f.status(2, true);
    for (int n = 1; n <= 6; ++n)
        f.answer(1, 3, n);
    f.sessionCounter();
    // The disk takes three more files, then every write fails.
    int room = 3;
    // The first three copies succeed and every later one returns false.
    f.ctx.copyFile = [&room](const QString &src, const QString &dst) {
        if (room <= 0)
            return false;
        --room;
        return copyFileAtomic(src, dst);
    };
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QCOMPARE(r.copy.arrived.size(), 3);
    // Nothing that did not arrive is deleted.
    for (const QString &path : r.copy.failed)
        QVERIFY2(fileExists(path), qPrintable(path));
    QVERIFY(!fileExists(f.temp("DK361_1.dat")));
    QVERIFY(!fileExists(f.temp("DK361_2.dat")));
    QVERIFY(!fileExists(f.rec("Yk361_1_3_1.dat")));
    QVERIFY(fileExists(f.rec("Yk361_1_3_2.dat")));
    // Only record 1 of box 3 arrived, so the counter names 1.
    QCOMPARE(f.written.value({1, 3}), 1);
    // The bar still ends at 100 although files failed.
    QCOMPARE(f.progress.percents.last(), 100);

    room = 100;
    f.messages.script = {MsgResult::Yes};
    const ExitResult next = runExit(f.ctx);
    QVERIFY(next.kept.isEmpty());
    QCOMPARE(f.written.value({1, 3}), 6);
    // Seven files in kaitou/: the six records and the counter file.
    QCOMPARE(f.datFiles(f.userDir() + "/kaitou").size(), 7);
}

void TestExit::realFullDiskKeepsOldCopyAndSource()
{
    // The pupil's folder on a tiny file system of its own.
    QTemporaryDir mountDir;
    // A 64 KiB file system is made for the pupil's folder; without a private mount the test is
    // skipped.
    if (!mountSmallFileSystem(mountDir.path(), 64 * 1024))
        QSKIP("no private mount available for a small file system");
    UnmountOnExit unmount{mountDir.path()};
    ExitFixture f;
    const QString smallUserDir = mountDir.path() + "/d7";
    QVERIFY(QDir().mkpath(smallUserDir + "/data"));
    QVERIFY(QDir().mkpath(smallUserDir + "/kaitou"));
    // Each medium check points the pupil's folder at the small file system.
    f.ctx.recheckMedia = [&] {
        f.session.paths.userDataDir = smallUserDir;
        f.session.paths.dataMediumMark = "ZEL";
    };
    // Two answers of 40 KiB each cannot both fit in 64 KiB, so at least one copy must fail for
    // lack of room.
    const QByteArray oldRecord(1000, 'o');
    QVERIFY(writeBytes(smallUserDir + "/kaitou/Yk361_1_0_1.dat", oldRecord));
    f.answer(1, 0, 1, QByteArray(40 * 1024, 'a')); // replaces the old answer 1 (after a reset)
    f.answer(1, 0, 2, QByteArray(40 * 1024, 'b')); // does not fit after it
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QVERIFY(!r.copy.failed.isEmpty());
    for (const QString &path : r.copy.failed)
        QVERIFY(fileExists(path));
    // A copy that did not fit never leaves a half-written file in place of a good one.
    for (const QString &name : listMatching(smallUserDir + "/kaitou", "*")) {
        const QString path = smallUserDir + "/kaitou/" + name;
        const QString src = f.rec(name);
        if (name == "Yk361_1_0_1.dat" && fileExists(src))
            QCOMPARE(readBytes(path), oldRecord);
        else if (fileExists(src))
            QVERIFY(sameFileContent(path, src));
    }
    // A failed copy leaves no temporary ".zelcopy" file behind.
    QVERIFY(listMatching(smallUserDir + "/kaitou", ".zelcopy*").isEmpty());
    QVERIFY(f.messages.texts().contains(answersKeptText()));
    // The counter names 1 only if record 1 arrived and its session copy was removed; otherwise it
    // names 0.
    QCOMPARE(f.written.value({1, 0}), fileExists(f.rec("Yk361_1_0_1.dat")) ? 0 : 1);
}

// Runs `work` in a child process that then ends at once, as a crash would
// (no destructor runs, nothing is cleaned up).
static bool inDyingProcess(const std::function<void()> &work)
{
    // After fork the child runs work and calls _exit, which skips destructors and atexit handlers,
    // so whatever work staged is left on disk as after a crash.
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    // true only if fork succeeded, the wait got this child and the child ended through exit rather
    // than a signal.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
}

void TestExit::crashBetweenTempWriteAndRename_data()
{
    // Each row names what an earlier exit left behind in the pupil's folders.
    QTest::addColumn<QString>("left");
    // An exit that wrote every copy and died before the renames.
    QTest::newRow("whole copies, exit died") << "batch";
    // A pulled stick: the last copy only partly written.
    QTest::newRow("half-written copy, exit died") << "half";
    // Left by an earlier exit of this very process.
    QTest::newRow("copies named by this process") << "self";
}

void TestExit::crashBetweenTempWriteAndRename()
{
    QFETCH(QString, left);
    ExitFixture f;
    QVERIFY(writeBytes(f.userData("DK361_1.dat"), "old status\r\n"));
    QVERIFY(writeBytes(f.userKaitou("Yk361_1_0_1.dat"), "old answer\r\n"));
    f.status(1, true, "new status\r\n");
    f.answer(1, 0, 1, "new answer ");
    f.answer(1, 0, 2, "second answer ");
    f.sessionCounter();
    const QStringList sources{f.temp("DK361_1.dat"), f.rec("Yk361_1_0_1.dat"),
                              f.rec("Yk361_1_0_2.dat")};
    const QStringList targets{f.userData("DK361_1.dat"), f.userKaitou("Yk361_1_0_1.dat"),
                              f.userKaitou("Yk361_1_0_2.dat")};

    // The name of a temporary copy: the target's folder, ".zelcopy.", a process id, the target's
    // base name and ".tmp"; for example kaitou/Yk361_1_0_1.dat with pid 1234 gives
    // kaitou/.zelcopy.1234.Yk361_1_0_1.tmp.
    auto tempNamed = [](const QString &target, qint64 pid) {
        return QFileInfo(target).path() + "/.zelcopy." + QString::number(pid) + "." +
               QFileInfo(target).baseName() + ".tmp";
    };
    if (left == "batch") {
        QVERIFY(inDyingProcess([&] {
            CopyBatch batch;
            for (int i = 0; i < sources.size(); ++i)
                batch.add(sources[i], targets[i]);
            ::_exit(0); // dies with the batch staged, before any rename
        }));
    } else if (left == "half") {
        QVERIFY(inDyingProcess([&] {
            // The child writes only the first 4 bytes of each source under its own pid, and that
            // process is gone by the time the exit runs.
            for (int i = 0; i < sources.size(); ++i)
                writeBytes(tempNamed(targets[i], ::getpid()), readBytes(sources[i]).left(4));
        }));
    } else {
        // The "self" row writes whole copies named with this test process's own pid.
        for (int i = 0; i < sources.size(); ++i)
            QVERIFY(writeBytes(tempNamed(targets[i], ::getpid()), readBytes(sources[i])));
    }

    // What the crash left: the old whole files, and temporary files that no
    // "*.dat" listing takes for records.
    QCOMPARE(listMatching(f.userDir() + "/kaitou", "*.dat"), QStringList{"Yk361_1_0_1.dat"});
    QCOMPARE(readBytes(f.userKaitou("Yk361_1_0_1.dat")), QByteArray("old answer\r\n"));
    QCOMPARE(listMatching(f.userDir() + "/data", "*.dat"), QStringList{"DK361_1.dat"});
    QCOMPARE(readBytes(f.userData("DK361_1.dat")), QByteArray("old status\r\n"));
    QCOMPARE(listMatching(f.userDir() + "/kaitou", ".zelcopy*").size(), 2);
    QCOMPARE(listMatching(f.userDir() + "/data", ".zelcopy*").size(), 1);

    f.messages.script = {MsgResult::Yes};
    // The exit has to deal with the leftovers, whichever process made them, and still put the new
    // whole files in place.
    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.kept.isEmpty());
    QCOMPARE(readBytes(f.userData("DK361_1.dat")), QByteArray("new status\r\n"));
    QCOMPARE(readBytes(f.userKaitou("Yk361_1_0_1.dat")), QByteArray("new answer 1"));
    QCOMPARE(readBytes(f.userKaitou("Yk361_1_0_2.dat")), QByteArray("second answer 2"));
    QCOMPARE(f.written.value({1, 0}), 2);
    // Only whole files are left in the pupil's folder.
    QCOMPARE(listMatching(f.userDir() + "/kaitou", "*"),
             (QStringList{"Yk361_1_0_1.dat", "Yk361_1_0_2.dat", "YKNo_361.dat"}));
    QCOMPARE(listMatching(f.userDir() + "/data", "*"), QStringList{"DK361_1.dat"});
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
}

void TestExit::damagedCopyIsNotTrusted()
{
    ExitFixture f;
    f.answer(1, 0, 1);
    f.status(1, true);
    // The copy claims success but what arrived differs from the source.
    f.ctx.copyFile = [](const QString &, const QString &dst) { return writeBytes(dst, "garbage"); };
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    // Nothing counts as arrived, both sources stay, and the counter names 0.
    QVERIFY(r.copy.arrived.isEmpty());
    QVERIFY(fileExists(f.rec("Yk361_1_0_1.dat")));
    QVERIFY(fileExists(f.temp("DK361_1.dat")));
    QCOMPARE(f.written.value({1, 0}), 0);
}

void TestExit::fileRewrittenDuringExitIsKept()
{
    // Another program writes the practice record again after it was copied.
    ExitFixture f;
    QVERIFY(writeBytes(f.rec("YK00_4_1.dat"), "first"));
    f.answer(1, 0, 1);
    // The fixture's writer is copied first, so the wrapper below calls it rather than itself.
    auto writer = f.ctx.writeCounterFile;
    // The counter is written after the copies, so rewriting the practice record here changes it
    // after it was copied.
    f.ctx.writeCounterFile = [&](const QString &folder, const CounterClaim &claim) {
        writeBytes(f.rec("YK00_4_1.dat"), "second");
        return writer(folder, claim);
    };
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    // The rewritten file is neither removed nor overwritten; it is listed in kept, while the
    // answer record, unchanged since its copy, is removed.
    QCOMPARE(readBytes(f.rec("YK00_4_1.dat")), QByteArray("second"));
    QVERIFY(r.kept.contains(f.rec("YK00_4_1.dat")));
    QVERIFY(!fileExists(f.rec("Yk361_1_0_1.dat")));
}

void TestExit::secondCloseDuringCopyIsRefused()
{
    ExitFixture f;
    f.answer(1, 0, 1);
    f.answer(1, 0, 2);
    int inner = 0;
    bool innerResult = true;
    // On the first percent update only, a second exit is requested while the copy is running;
    // inner makes later updates skip it.
    f.progress.onPercent = [&] {
        if (inner++ == 0)
            innerResult = requestExit(f.ctx);
    };
    f.messages.script = {MsgResult::Yes, MsgResult::Yes};

    QVERIFY(requestExit(f.ctx));
    // innerResult starts true, so false here proves the inner request ran and was refused.
    QVERIFY(!innerResult);
    QCOMPARE(f.messages.shown.size(), 1);
    // The windows are unloaded once, by the outer exit only.
    QCOMPARE(f.unloads, 1);
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
}

void TestExit::namesMatchWithoutLetterCase_data()
{
    QTest::addColumn<QString>("folder");   // the pupil's record folder as it is spelled
    QTest::addColumn<QString>("existing"); // an earlier copy of the record there
    QTest::newRow("same spelling") << "kaitou"
                                   << "Yk361_1_0_1.dat";
    QTest::newRow("record in lower case") << "kaitou"
                                          << "yk361_1_0_1.dat";
    QTest::newRow("folder in upper case") << "KAITOU"
                                          << "YK361_1_0_1.DAT";
}

void TestExit::namesMatchWithoutLetterCase()
{
    QFETCH(QString, folder);
    QFETCH(QString, existing);
    ExitFixture f;
    // The fixture's kaitou/ is removed, so the row's spelling is the only record folder there.
    QVERIFY(QDir(f.userDir() + "/kaitou").removeRecursively());
    const QString dir = f.userDir() + "/" + folder;
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(writeBytes(dir + "/" + existing, "old"));
    f.answer(1, 0, 1, "new");
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.kept.isEmpty());
    // The existing file keeps its spelling and gets the new content; no second file differing only
    // in letter case is made.
    QCOMPARE(listMatching(dir, "Yk361_*"), QStringList{existing});
    QCOMPARE(readBytes(dir + "/" + existing), QByteArray("new1"));
    QCOMPARE(f.written.value({1, 0}), 1);
    // The counter file goes into the same folder, however it is spelled.
    QVERIFY(fileExists(dir + "/YKNo_361.dat"));
}

void TestExit::otherProgramRemovesOnlyUnchangedCopies_data()
{
    QTest::addColumn<QString>("lock");
    // removed is the number of working copies expected to be removed: one when no live drillbook
    // holds the lock, none while one does.
    QTest::addColumn<int>("removed");
    QTest::newRow("drillbook not running") << "none" << 1;
    QTest::newRow("lock of a crashed drillbook") << "stale" << 1;
    QTest::newRow("drillbook running") << "live" << 0;
}

void TestExit::otherProgramRemovesOnlyUnchangedCopies()
{
    QFETCH(QString, lock);
    QFETCH(int, removed);
    ExitFixture f;
    f.status(1, true);  // not yet saved by drillbook
    f.status(2, false); // only restored: nothing to lose
    f.answer(1, 0, 1);
    const QString lockPath = f.tmp.path() + "/drillbook.lock";
    QLockFile held(lockPath);
    if (lock == "live") {
        // tryLock(0) takes the lock without waiting, so this test process stands for a running
        // drillbook.
        QVERIFY(held.tryLock(0));
    } else if (lock == "stale") {
        // A lock file whose process has ended.
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(0);
        QVERIFY(pid > 0);
        ::waitpid(pid, nullptr, 0);
        // The file gives the ended pid, the name drillbook and this host's name, one per line.
        QVERIFY(writeBytes(lockPath, QByteArray::number(pid) + "\ndrillbook\n" +
                                             QSysInfo::machineHostName().toUtf8() + "\n"));
        QVERIFY(!lockHeldByLiveProcess(lockPath));
    }

    // Only the restored-only status is removed; the changed status and the answer record stay in
    // every row.
    QCOMPARE(removeUnchangedWorkingCopies(f.session.paths, lockPath), removed);
    QVERIFY(fileExists(f.temp("DK361_1.dat")));
    QCOMPARE(fileExists(f.temp("DK361_2.dat")), removed == 0);
    QVERIFY(fileExists(f.rec("Yk361_1_0_1.dat")));
}

int main(int argc, char **argv)
{
    // Private mounts must be set up while the process has a single thread.
    enterPrivateMountNamespace();
    // Qt Test needs the application object, and it is made only after the mount set-up.
    QCoreApplication app(argc, argv);
    TestExit t;
    // qExec runs each private slot of t in the order it is declared, once for each row of its
    // _data slot.
    return QTest::qExec(&t, argc, argv);
}

#include "test_exit.moc"
