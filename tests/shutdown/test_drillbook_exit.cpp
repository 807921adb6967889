// The exit of drillbook with its real media check and the working files and
// counter file as the grading side writes them.
#include "../common/file_tree.h"
#include "exit_fixture.h"

#include "grading/answer_counter.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/working_owner.h"
#include "shell/shutdown/drillbook_exit.h"
#include "shell/startup.h"
#include "shell/storage.h"

#include <QDateTime>
#include <QRegularExpression>

#include <QTest>
#include <memory>

class TestDrillbookExit : public QObject
{
    Q_OBJECT

private slots:
    void dataMediumByMode_data();
    void dataMediumByMode();
    void filesWrittenByGradingReachThePupil();
    void counterFileFormatWithClaims();
    void anotherPupilsLeftoversNeverMix_data();
    void anotherPupilsLeftoversNeverMix();
    void otherPupilsFilesThatCannotMoveStay();
    void workingCounterNeverLowersNumbers_data();
    void workingCounterNeverLowersNumbers();
    void changedStatusCopyKeptOnlyWhenNewer_data();
    void changedStatusCopyKeptOnlyWhenNewer();
};

namespace {

struct DrillbookFixture : ExitFixture
{
    std::unique_ptr<GradingState> grading = std::make_unique<GradingState>();
    QTemporaryDir stick;

    DrillbookFixture()
    {
        ExitContext wired = drillbookExitContext(session, platform, *grading);
        ctx.recheckMedia = wired.recheckMedia;
        ctx.writeCounterFile = wired.writeCounterFile;
        session.paths.programDir = tmp.path() + "/prog";
        grading->lastBox[1] = 7;
    }

    // The real start-up for `number` (mode NN, content and data on this
    // disk), then the pupil's counters read as the splash window does.
    bool startAs(const QString &number)
    {
        const QString prog = tmp.path() + "/prog";
        QDir().mkpath(prog + "/data");
        QDir().mkpath(prog + "/CDROM/data");
        writeBytes(prog + "/data/CDFD.dat", "No,No\r\n");
        writeBytes(prog + "/data/ZelData3.dat", "a,b.rtf\r\n");
        platform.documentsFolder = tmp.path();
        session.paths.programDir = prog;
        StartupHooks hooks;
        hooks.askUserNumber = [number] { return number; };
        hooks.resetAnswerNumbers = [this] { resetAnswerNumbers(*grading); };
        if (runStartup(session, platform, ProgramKind::Drillbook, hooks) !=
            StartupOutcome::Continue)
            return false;
        readAnswerNumbers(*grading, session);
        return true;
    }

    // Files of a run of pupil `owner` (folder `ownerDir`) that ended without
    // its shutdown.
    void leaveRunOf(const QString &owner, const QString &ownerDir)
    {
        QVERIFY(writeBytes(rec(record(1, 0, 1)), "c,futuu,False,False\r\nn,futuu,False,False\r\n"));
        QVERIFY(writeBytes(rec(record(1, 1, 1)), "q,futuu,False,False\r\n"));
        QVERIFY(writeBytes(rec("YKNo_361.dat"), " 1  0  1 \r\n 1  1  1 \r\n"));
        status(1, true, "A1, 0 , 0 , 0 , 1 ,True,True,True\r\n");
        Session other;
        other.userNumber = owner;
        other.paths.userDataDir = ownerDir;
        QVERIFY(writeWorkingOwner(session.paths.tempDir, other));
        QVERIFY(writeWorkingOwner(session.paths.sessionRecordDir, other));
    }

    static void setModified(const QString &path, const QDateTime &when)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    void writeAnswer(int page, int box, const QString &symbol)
    {
        const int n = ++grading->answerNumber[page][box];
        AnswerCell cell;
        cell.symbol = symbol;
        cell.level = CellLevel::Normal;
        const AnswerCell cells[] = {cell};
        QVERIFY(storeAnswerRecord(session.paths, page, box, n, cells));
        QVERIFY(saveAnswerNumbers(*grading, session.paths, CounterFolder::SessionRecords));
    }
};

} // namespace

void TestDrillbookExit::dataMediumByMode_data()
{
    QTest::addColumn<MediaMode>("mode");
    QTest::addColumn<bool>("stickIn");
    QTest::addColumn<QString>("target"); // "user", "stick" or "" (nothing saved)
    QTest::addColumn<int>("questions");  // message boxes before the copy
    QTest::newRow("YN hard disk") << MediaMode::DiscOnly << false << "user" << 1;
    QTest::newRow("NN hard disk") << MediaMode::Installed << false << "user" << 1;
    QTest::newRow("NN hard disk, stick ignored") << MediaMode::Installed << true << "user" << 1;
    QTest::newRow("NY stick in") << MediaMode::MediumOnly << true << "stick" << 1;
    QTest::newRow("YY stick in") << MediaMode::DiscAndMedium << true << "stick" << 1;
    QTest::newRow("NY stick missing") << MediaMode::MediumOnly << false << "" << 4;
    QTest::newRow("no mode file, stick missing") << MediaMode::Unread << false << "" << 4;
}

void TestDrillbookExit::dataMediumByMode()
{
    QFETCH(MediaMode, mode);
    QFETCH(bool, stickIn);
    QFETCH(QString, target);
    QFETCH(int, questions);
    DrillbookFixture f;
    f.session.mediaMode = mode;
    QDir().mkpath(f.stick.path() + "/data");
    QDir().mkpath(f.stick.path() + "/kaitou");
    f.volumes.list = {Volume{"/", false, false, true, "root"}};
    if (stickIn)
        f.volumes.list << Volume{f.stick.path(), false, true, true, "zel"};
    f.writeAnswer(1, 0, "x");
    f.messages.script = {MsgResult::Yes, MsgResult::Retry, MsgResult::Retry, MsgResult::Retry};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    const QStringList texts = f.messages.texts();
    for (int i = 1; i < questions; ++i)
        QCOMPARE(texts[i], mediumQuestionText());
    const QString record = ExitFixture::record(1, 0, 1);
    QCOMPARE(fileExists(f.userKaitou(record)), target == "user");
    QCOMPARE(fileExists(f.stick.path() + "/kaitou/" + record), target == "stick");
    QCOMPARE(fileExists(f.rec(record)), target.isEmpty());
    if (target.isEmpty()) {
        QCOMPARE(texts.value(questions), saveFailedText());
        QCOMPARE(texts.value(questions + 1), answersKeptText());
    } else {
        QCOMPARE(texts.size(), questions);
        QCOMPARE(f.progress.percents, QList<int>({50, 100})); // the record and the counter file
    }
}

void TestDrillbookExit::filesWrittenByGradingReachThePupil()
{
    DrillbookFixture f;
    // Saved statuses of an earlier run for pages 1 and 2.
    f.grading->boxStatus[1][0].tag = "A1";
    f.grading->boxStatus[2][0].tag = "B1";
    QVERIFY(writeBytes(f.userData("DK361_1.dat"), "A1, 0 , 0 , 0 , 1 ,True,True,False\r\n"));
    QVERIFY(writeBytes(f.userData("DK361_2.dat"), "B1, 0 , 0 , 0 , 1 ,False,True,False\r\n"));
    const QByteArray page2Saved = readBytes(f.userData("DK361_2.dat"));
    f.grading->lastBox[2] = 0;
    f.mediumThere = true;
    QVERIFY(mergeSavedStatus(*f.grading, f.session, f.messages, f.ctx.recheckMedia));
    QCOMPARE(fileAttributes(f.temp("DK361_1.dat")), 0);
    QCOMPARE(fileAttributes(f.temp("DK361_2.dat")), 0);
    // Page 1 changes in this run; page 2 does not.
    f.grading->boxStatus[1][3].correctOnce = true;
    QVERIFY(saveBoxStatus(*f.grading, f.session.paths, 1, 7));
    f.writeAnswer(1, 3, "5");
    f.writeAnswer(1, 3, "6");
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QVERIFY(r.kept.isEmpty());
    QVERIFY(readBytes(f.userData("DK361_1.dat")).split('\n').value(3).contains("True"));
    QCOMPARE(readBytes(f.userData("DK361_2.dat")), page2Saved);
    QCOMPARE(readBytes(f.userKaitou("Yk361_1_3_2.dat")), QByteArray("6,futuu,False,False\r\n"));
    QVERIFY(readBytes(f.userKaitou("YKNo_361.dat")).contains(" 1  3  2 \r\n"));
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());

    // The next run reads the numbers back from the pupil's folder.
    auto next = std::make_unique<GradingState>();
    readAnswerNumbers(*next, f.session);
    QCOMPARE(next->answerNumber[1][3], 2);
    QCOMPARE(findAnswerRecord(f.session.paths, 1, 3, 2), f.userKaitou("Yk361_1_3_2.dat"));
}

void TestDrillbookExit::counterFileFormatWithClaims()
{
    DrillbookFixture f;
    f.writeAnswer(1, 0, "a");
    f.writeAnswer(1, 0, "b");
    f.writeAnswer(1, 7, "c");
    f.ctx.copyFile = [](const QString &src, const QString &dst) {
        return !src.endsWith("Yk361_1_0_2.dat") && copyFileAtomic(src, dst);
    };
    f.messages.script = {MsgResult::Yes};

    runExit(f.ctx);

    const QList<QByteArray> lines = readBytes(f.userKaitou("YKNo_361.dat")).split('\n');
    QCOMPARE(lines.size(), 8 + 5 + 1); // page 1 boxes 0..7, pages 2..6 one line, end
    QCOMPARE(lines[0], QByteArray(" 1  0  1 \r"));
    QCOMPARE(lines[7], QByteArray(" 1  7  1 \r"));
    QCOMPARE(lines[8], QByteArray(" 2  0  0 \r"));
    // Memory keeps the real number for the next try.
    QCOMPARE(f.grading->answerNumber[1][0], 2);
    QVERIFY(fileExists(f.rec("Yk361_1_0_2.dat")));
    QVERIFY(fileExists(f.rec("YKNo_361.dat")));
}

// Pupil 5's run ended without its shutdown; pupil 7 starts and leaves at once
// (before the page's first load). Nothing of pupil 5 may reach pupil 7's
// folder, and pupil 5's work reaches pupil 5. With or without the start-up
// (files of another pupil that turn up later), the exit copies no file whose
// owner is another pupil.
void TestDrillbookExit::anotherPupilsLeftoversNeverMix_data()
{
    QTest::addColumn<bool>("viaStartup");
    QTest::addColumn<bool>("ownerOnStick");
    QTest::newRow("start-up, owner on the hard disk: delivered") << true << false;
    QTest::newRow("start-up, owner on a stick: parked") << true << true;
    QTest::newRow("exit alone, owner on the hard disk: delivered") << false << false;
    QTest::newRow("exit alone, owner on a stick: parked") << false << true;
}

void TestDrillbookExit::anotherPupilsLeftoversNeverMix()
{
    QFETCH(bool, viaStartup);
    QFETCH(bool, ownerOnStick);
    DrillbookFixture f;
    const QString dataRoot = f.session.paths.dataRoot;
    const QString fiveDir = dataRoot + "/d5";
    QDir().mkpath(fiveDir + "/kaitou");
    QDir().mkpath(fiveDir + "/data");
    // Pupil 7's own answer "z" from an earlier run.
    QVERIFY(writeBytes(f.userKaitou(ExitFixture::record(1, 0, 1)), "z,futuu,False,False\r\n"));
    QVERIFY(writeBytes(f.userKaitou("YKNo_361.dat"), " 1  0  1 \r\n"));
    const QStringList sevenBefore = filesBelow(f.userDir());
    f.leaveRunOf("5", ownerOnStick ? f.stick.path() : fiveDir);

    if (viaStartup) {
        QVERIFY(f.startAs("7"));
        QCOMPARE(f.grading->answerNumber[1][0], 1);
        QCOMPARE(f.grading->answerNumber[1][1], 0);
    } else {
        f.session.userNumber = "7";
        f.grading->answerNumber[1][0] = 1;
    }
    f.messages.script = {MsgResult::Yes};
    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QCOMPARE(filesBelow(f.userDir()), sevenBefore);
    QCOMPARE(readBytes(f.userKaitou(ExitFixture::record(1, 0, 1))),
             QByteArray("z,futuu,False,False\r\n"));
    QCOMPARE(readBytes(f.userKaitou("YKNo_361.dat")), QByteArray(" 1  0  1 \r\n"));
    const QStringList five = filesBelow(ownerOnStick ? dataRoot + "/ZELPark/d5" : fiveDir);
    QCOMPARE(five.filter(QRegularExpression("kaitou/Yk361_1_[01]_1\\.dat$")).size(), 2);
    QCOMPARE(five.filter(QRegularExpression("(data|ZELTemp)/DK361_1\\.dat$")).size(), 1);
    if (!ownerOnStick)
        QCOMPARE(readBytes(fiveDir + "/kaitou/" + ExitFixture::record(1, 0, 1)),
                 QByteArray("c,futuu,False,False\r\nn,futuu,False,False\r\n"));
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());
}

// Another pupil's files that can be neither delivered nor parked (here the
// park folder cannot be made) stay where they are, untouched, and none of
// them reaches this pupil's folder.
void TestDrillbookExit::otherPupilsFilesThatCannotMoveStay()
{
    DrillbookFixture f;
    QVERIFY(writeBytes(f.session.paths.dataRoot + "/ZELPark", "a file where the park folder goes"));
    f.leaveRunOf("5", f.stick.path());
    const QStringList records = f.datFiles(f.session.paths.sessionRecordDir);
    const QStringList statuses = f.datFiles(f.session.paths.tempDir);
    QCOMPARE(records.size(), 3);
    f.session.userNumber = "7";
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QCOMPARE(f.datFiles(f.session.paths.sessionRecordDir), records);
    QCOMPARE(f.datFiles(f.session.paths.tempDir), statuses);
    QCOMPARE(readWorkingOwner(f.session.paths.sessionRecordDir).userNumber, QStringLiteral("5"));
    QCOMPARE(filesBelow(f.userDir()), QStringList());
    QCOMPARE(f.messages.texts(), QStringList{exitQuestionText()});
}

// A pupil whose run ended without its shutdown, and whose own folder moved on
// afterwards (a later run elsewhere with the same data stick), or whose last
// record was written just before its counter: the numbers never go down, and
// no record in the pupil's folder is replaced by an older one.
void TestDrillbookExit::workingCounterNeverLowersNumbers_data()
{
    QTest::addColumn<QList<int>>("working"); // working records of box (1, 0)
    QTest::addColumn<int>("workingCounter");
    QTest::addColumn<int>("number"); // answer number after the start
    QTest::newRow("a later run overtook the working records") << QList<int>{1} << 1 << 4;
    QTest::newRow("overtaken, two records") << QList<int>{1, 2} << 2 << 5;
    QTest::newRow("record written, counter not yet") << QList<int>{4, 5} << 4 << 5;
    QTest::newRow("plain crash: the working counter is newer") << QList<int>{4} << 4 << 4;
}

void TestDrillbookExit::workingCounterNeverLowersNumbers()
{
    QFETCH(QList<int>, working);
    QFETCH(int, workingCounter);
    QFETCH(int, number);
    DrillbookFixture f;
    for (int n = 1; n <= 3; ++n)
        QVERIFY(writeBytes(f.userKaitou(ExitFixture::record(1, 0, n)),
                           "saved" + QByteArray::number(n)));
    QVERIFY(writeBytes(f.userKaitou("YKNo_361.dat"), " 1  0  3 \r\n"));
    for (int n : working)
        QVERIFY(writeBytes(f.rec(ExitFixture::record(1, 0, n)), "run" + QByteArray::number(n)));
    QVERIFY(writeBytes(f.rec("YKNo_361.dat"),
                       " 1  0  " + QByteArray::number(workingCounter) + " \r\n"));
    Session seven;
    seven.userNumber = "7";
    seven.paths.userDataDir = f.userDir();
    QVERIFY(writeWorkingOwner(f.session.paths.tempDir, seven));
    QVERIFY(writeWorkingOwner(f.session.paths.sessionRecordDir, seven));

    QVERIFY(f.startAs("7"));
    QCOMPARE(f.grading->answerNumber[1][0], number);
    f.writeAnswer(1, 0, "w"); // the next commit
    f.messages.script = {MsgResult::Yes};
    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.kept.isEmpty());
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(readBytes(f.userKaitou(ExitFixture::record(1, 0, n))),
                 "saved" + QByteArray::number(n));
    // every answer of the working folder arrived, under some number
    QByteArray all;
    for (int n = 1; n <= number + 1; ++n)
        all += readBytes(f.userKaitou(ExitFixture::record(1, 0, n))) + '|';
    for (int n : working)
        QVERIFY2(all.contains("run" + QByteArray::number(n)), all.constData());
    QCOMPARE(readBytes(f.userKaitou(ExitFixture::record(1, 0, number + 1))),
             QByteArray("w,futuu,False,False\r\n"));
    QVERIFY(readBytes(f.userKaitou("YKNo_361.dat"))
                    .startsWith(" 1  0  " + QByteArray::number(number + 1) + " \r\n"));
}

// A status copy changed by a run that ended without its shutdown is kept at
// the next start only when it is newer than the pupil's saved copy.
void TestDrillbookExit::changedStatusCopyKeptOnlyWhenNewer_data()
{
    QTest::addColumn<int>("workingAgeSeconds"); // against the saved copy
    QTest::addColumn<bool>("kept");
    QTest::newRow("working copy newer: kept") << 0 << true;
    QTest::newRow("saved copy newer (a later run): merged") << 3600 << false;
}

void TestDrillbookExit::changedStatusCopyKeptOnlyWhenNewer()
{
    QFETCH(int, workingAgeSeconds);
    QFETCH(bool, kept);
    DrillbookFixture f;
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(writeBytes(f.userData("DK361_1.dat"), "A1, 0 , 0 , 0 , 1 ,True,True,False\r\n"));
    DrillbookFixture::setModified(f.userData("DK361_1.dat"), now.addSecs(-60));
    f.status(1, true, "A1, 0 , 0 , 0 , 1 ,False,True,False\r\n");
    DrillbookFixture::setModified(f.temp("DK361_1.dat"), now.addSecs(-workingAgeSeconds));
    f.grading->lastBox[1] = 0;
    f.grading->boxStatus[1][0].tag = "A1";
    f.grading->boxStatus[1][0].alternatives = 1;

    QVERIFY(mergeSavedStatus(*f.grading, f.session, f.messages, f.ctx.recheckMedia));

    QCOMPARE(fileAttributes(f.temp("DK361_1.dat")), kept ? 32 : 0);
    QCOMPARE(f.grading->boxStatus[1][0].correctOnce, !kept);
    QCOMPARE(readBytes(f.temp("DK361_1.dat")).contains("True,True"), !kept);
}

QTEST_GUILESS_MAIN(TestDrillbookExit)
#include "test_drillbook_exit.moc"
