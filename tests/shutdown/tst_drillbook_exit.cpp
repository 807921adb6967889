// The exit of drillbook with its real media check and the working files and
// counter file as the grading side writes them.
#include "exit_fixture.h"

#include "grading/records.h"
#include "grading/tables.h"
#include "shell/shutdown/drillbook_exit.h"

#include <QTest>
#include <memory>

class TestDrillbookExit : public QObject {
    Q_OBJECT

private slots:
    void dataMediumByMode_data();
    void dataMediumByMode();
    void filesWrittenByGradingReachThePupil();
    void counterFileFormatWithClaims();
};

namespace {

// Drillbook's own media check and counter writer come from drillbookExitContext; the fixture's
// other context members stay as ExitFixture set them, and a temporary folder stands in for a
// removable stick.
struct DrillbookFixture : ExitFixture {
    std::unique_ptr<GradingState> grading = std::make_unique<GradingState>();
    QTemporaryDir stick;

    DrillbookFixture()
    {
        // Only the two hooks are taken from the wired context; the rest of it is discarded.
        ExitContext wired = drillbookExitContext(session, platform, *grading);
        ctx.recheckMedia = wired.recheckMedia;
        ctx.writeCounterFile = wired.writeCounterFile;
        session.paths.programDir = tmp.path() + "/prog";
        // Page 1 has boxes 0..7, which gives the eight page-1 lines that
        // counterFileFormatWithClaims expects in the counter file.
        grading->lastBox[1] = 7;
    }

    // Numbers answers per (page, box) from 1 by pre-incrementing the number in memory. The record
    // is stored first and the counter is saved to the session records folder after it, so the
    // counter on disk never claims a record that is not there.
    void writeAnswer(int page, int box, const QString &symbol)
    {
        const int n = ++grading->answerNumber[page][box];
        AnswerCell cell;
        cell.symbol = symbol;
        cell.position = "futuu";
        const AnswerCell cells[] = {cell};
        QVERIFY(storeAnswerRecord(session.paths, page, box, n, cells));
        QVERIFY(saveAnswerNumbers(*grading, session.paths, CounterFolder::SessionRecords));
    }
};

} // namespace

void TestDrillbookExit::dataMediumByMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("stickIn");
    QTest::addColumn<QString>("target");   // "user", "stick" or "" (nothing saved)
    QTest::addColumn<int>("questions");    // message boxes before the copy
    QTest::newRow("YN hard disk") << "YN" << false << "user" << 1;
    QTest::newRow("NN hard disk") << "NN" << false << "user" << 1;
    // Mode NN saves to the hard disk even when a stick is present.
    QTest::newRow("NN hard disk, stick ignored") << "NN" << true << "user" << 1;
    QTest::newRow("NY stick in") << "NY" << true << "stick" << 1;
    QTest::newRow("YY stick in") << "YY" << true << "stick" << 1;
    // With no stick, texts 1 to 3 are the medium question, each answered Retry; the save-failed
    // and answers-kept texts follow, and the record stays in the session records folder.
    QTest::newRow("NY stick missing") << "NY" << false << "" << 4;
    QTest::newRow("no mode file, stick missing") << "" << false << "" << 4;
}

void TestDrillbookExit::dataMediumByMode()
{
    QFETCH(QString, mode);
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
    // The first Yes answers message 0; the Retry answers are used only when the medium question
    // repeats.
    f.messages.script = {MsgResult::Yes, MsgResult::Retry, MsgResult::Retry, MsgResult::Retry};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    const QStringList texts = f.messages.texts();
    // Text 0 is not the medium question, so the loop starts at 1 and checks questions - 1 texts.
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
        // One record and the counter file make two copy steps, reported as 50 and then 100.
        QCOMPARE(f.progress.percents, QList<int>({50, 100}));   // the record and the counter file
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
    // Merging puts the saved statuses into the working folder; both working copies start with
    // attribute value 0, which the exit later compares against.
    QVERIFY(mergeSavedStatus(*f.grading, f.session, f.messages, f.ctx.recheckMedia));
    QCOMPARE(fileAttributes(f.temp("DK361_1.dat")), 0);
    QCOMPARE(fileAttributes(f.temp("DK361_2.dat")), 0);
    // Page 1 changes in this run; page 2 does not.
    f.grading->boxStatus[1][3].correctOnce = true;
    // Only page 1 is saved again, for boxes up to 7, so the pupil's page 2 file must come out byte
    // for byte as it was saved.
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
    // The counter line for page 1, box 3 claims number 2, the second answer written.
    QVERIFY(readBytes(f.userKaitou("YKNo_361.dat")).contains(" 1  3  2 \r\n"));
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
    QVERIFY(f.datFiles(f.session.paths.sessionRecordDir).isEmpty());

    // The next run reads the numbers back from the pupil's folder.
    auto next = std::make_unique<GradingState>();
    // A fresh state reads the numbers from the pupil's folder, since both working folders were
    // emptied by the exit.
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
    // Copying refuses the second record of box (1, 0), so the pupil's counter may claim only
    // answer 1 for that box.
    f.ctx.copyFile = [](const QString &src, const QString &dst) {
        return !src.endsWith("Yk361_1_0_2.dat") && copyFileAtomic(src, dst);
    };
    f.messages.script = {MsgResult::Yes};

    runExit(f.ctx);

    const QList<QByteArray> lines = readBytes(f.userKaitou("YKNo_361.dat")).split('\n');
    // Eight lines for page 1 (boxes 0..7), one each for pages 2 to 6, and the empty piece after
    // the final "\n".
    QCOMPARE(lines.size(), 8 + 5 + 1);   // page 1 boxes 0..7, pages 2..6 one line, end
    // Lines keep their "\r" because the split is on "\n" only.
    QCOMPARE(lines[0], QByteArray(" 1  0  1 \r"));
    QCOMPARE(lines[7], QByteArray(" 1  7  1 \r"));
    QCOMPARE(lines[8], QByteArray(" 2  0  0 \r"));
    // Memory keeps the real number for the next try.
    QCOMPARE(f.grading->answerNumber[1][0], 2);
    // The record that did not arrive and the working counter remain in the session records folder
    // for the next exit.
    QVERIFY(fileExists(f.rec("Yk361_1_0_2.dat")));
    QVERIFY(fileExists(f.rec("YKNo_361.dat")));
}

QTEST_GUILESS_MAIN(TestDrillbookExit)
#include "tst_drillbook_exit.moc"
