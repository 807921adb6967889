// Checking against the accepted answers, the commit of an answer, the
// progress view and the page reset, on a page of eight boxes.
#include "fixture.h"
#include "grading/checking.h"
#include "grading/progress.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "platform/files.h"
#include "platform/messagebox.h"

namespace {

// Box b of page 1 accepts the given rows; written as content files and loaded.
struct Page1 : GradingFixture
{
    // Both are fresh for each test, so msgs.shown holds only what that test triggered.
    FakePage page;
    ScriptedMessageBoxes msgs;

    // Sets the box's alternative count in state and writes one content file per row. With one row
    // the name has no alternative suffix, for example box 0 becomes DA361_1_1.dat; with two or
    // more, box 3's second row becomes DA361_1_4_2.dat.
    void accept(int box, const QList<QList<AnswerCell>> &alternatives)
    {
        state->boxStatus[1][box].alternatives = int(alternatives.size());
        for (int j = 0; j < alternatives.size(); ++j)
            QVERIFY(writeBytes(
                    content(correctAnswerFileName(1, box, j + 1, int(alternatives.size()))),
                    recordBytes(alternatives[j])));
    }
    // Loads boxes 0..7 of page 1 and fails the test if any file is missing.
    void load() { QVERIFY(loadCorrectAnswers(*state, paths(), msgs, 1, 7)); }
    // Makes the box current and puts the answer in it before committing, as a pupil would after
    // typing.
    CommitResult commit(int box, const QList<AnswerCell> &answer)
    {
        page.current = box;
        page.setAnswer(box, answer);
        return commitAnswer(*state, paths(), msgs, 1, page);
    }
};

} // namespace

class TestCommit : public QObject
{
    Q_OBJECT
private slots:
    void fileNames_data();
    void fileNames();
    void check_data();
    void check();
    void missingAnswerFile();
    void installedAnswersPreferred();
    void longAnswerFileReadsWhatFits();
    void tooManyAlternativesStayInTable();
    void commitNumbersPerBox();
    void commitMovesOn();
    void wrongAfterCorrect();
    void emptyCommit();
    void noticeOnEighthMarkAndLater();
    void placeholderRefusesCommit();
    void hiddenPageDoesNothing();
    void recordWriteFailure();
    void statusWriteFailure();
    void progressSteps();
    void progressOnBoxNeverSelected();
    void progressMarkFollowsShownAnswer();
    void resetDeclined();
    void resetThenCommitKeepsEarlierRecords();
    void commitNeverReplacesARecord_data();
    void commitNeverReplacesARecord();
    void resetSaveFailureUndoes();
};

// The box number in the name is one above the index, and the alternative suffix appears only when
// count exceeds one.
void TestCommit::fileNames_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("alternative");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("name");
    QTest::newRow("single") << 0 << 1 << 1 << "DA361_1_1.dat";
    QTest::newRow("two") << 3 << 2 << 2 << "DA361_1_4_2.dat";
    QTest::newRow("eight") << 2 << 8 << 8 << "DA361_1_3_8.dat";
}

void TestCommit::fileNames()
{
    QFETCH(int, box);
    QFETCH(int, alternative);
    QFETCH(int, count);
    QFETCH(QString, name);
    QCOMPARE(correctAnswerFileName(1, box, alternative, count), name);
}

void TestCommit::check_data()
{
    QTest::addColumn<QList<AnswerCell>>("answer");
    QTest::addColumn<bool>("correct");
    // A two-cell fraction; the other rows change one cell() flag letter at a time, and each such
    // change makes the answer wrong.
    const QList<AnswerCell> frac{cell("2", "b"), cell("1", "s")};
    QTest::newRow("alternative 1") << plain("cn") << true;
    QTest::newRow("alternative 2 only") << plain("nc") << true;
    QTest::newRow("prefix") << plain("c") << false;
    QTest::newRow("one longer") << plain("cnx") << false;
    QTest::newRow("case differs") << plain("Cn") << false;
    QTest::newRow("empty") << QList<AnswerCell>() << false;
    QTest::newRow("fraction") << frac << true;
    QTest::newRow("numerator as normal line")
            << QList<AnswerCell>{cell("2", "b"), cell("1")} << false;
    QTest::newRow("exponent differs")
            << QList<AnswerCell>{cell("2", "b"), cell("1", "se")} << false;
    QTest::newRow("root flag differs")
            << QList<AnswerCell>{cell("2", "br"), cell("1", "s")} << false;
    // This row differs only in tallRoot and x and is still correct, so those fields are left out
    // of the comparison.
    QList<AnswerCell> tall = frac;
    tall[0].tallRoot = true;
    tall[1].x = 99;
    QTest::newRow("tallRoot and geometry not compared") << tall << true;
}

void TestCommit::check()
{
    QFETCH(QList<AnswerCell>, answer);
    QFETCH(bool, correct);
    Page1 p;
    // Box 0 accepts three rows; box 1 gets none, which the second check below relies on.
    p.accept(0, {plain("cn"), plain("nc"), {cell("2", "b"), cell("1", "s")}});
    p.load();
    QCOMPARE(checkAnswer(*p.state, 1, 0,
                         std::span<const AnswerCell>(answer.data(), size_t(answer.size()))),
             correct);
    // a box without alternatives never accepts anything
    QVERIFY(!checkAnswer(*p.state, 1, 1,
                         std::span<const AnswerCell>(answer.data(), size_t(answer.size()))));
}

void TestCommit::missingAnswerFile()
{
    Page1 p;
    p.accept(0, {plain("a")});
    // Box 1 claims two alternatives but no files are written for it, so loading fails there.
    p.state->boxStatus[1][1].alternatives = 2; // files DA361_1_2_1/2 missing
    p.accept(2, {plain("c")});
    // Loading stops at the first missing file and returns false, after one message naming that
    // file.
    QVERIFY(!loadCorrectAnswers(*p.state, p.paths(), p.msgs, 1, 7));
    QCOMPARE(p.msgs.texts(),
             QStringList{QStringLiteral("ＤＡファイルがありません。ＣＤ－ＲＯＭは正しいものが入って"
                                        "いますか？DA361_1_2_1.dat")});
    const QList<AnswerCell> a = plain("a"), c = plain("c");
    // Box 0 was loaded before the stop and still accepts; box 2 comes after it and is never
    // loaded.
    QVERIFY(checkAnswer(*p.state, 1, 0, std::span<const AnswerCell>(a.data(), 1)));
    QVERIFY(!checkAnswer(*p.state, 1, 2,
                         std::span<const AnswerCell>(c.data(), 1))); // after the stop
}

void TestCommit::installedAnswersPreferred()
{
    Page1 p;
    p.accept(0, {plain("c")});
    // A file of the same name under the program folder, even in lower case, is read instead of the
    // content file.
    QVERIFY(writeBytes(p.program("da361_1_1.dat"), recordBytes(plain("p"))));
    p.load();
    const QList<AnswerCell> a = plain("p");
    QVERIFY(checkAnswer(*p.state, 1, 0, std::span<const AnswerCell>(a.data(), 1)));
}

void TestCommit::longAnswerFileReadsWhatFits()
{
    Page1 p;
    QList<AnswerCell> longRow;
    // 80 cells are more than the table holds; only kAnswerCells of them are kept.
    for (int i = 0; i < 80; ++i)
        longRow.append(cell("1"));
    p.accept(0, {longRow});
    p.load();
    QCOMPARE(p.state->correct.box(0)[0].length, kAnswerCells);
    // a file ending in the middle of a cell: only complete cells count
    QVERIFY(writeBytes(p.content("DA361_1_1.dat"), "x,futuu,False,False\r\ny,futuu"));
    p.load();
    QCOMPARE(p.state->correct.box(0)[0].length, 1);
}

void TestCommit::tooManyAlternativesStayInTable()
{
    Page1 p;
    QList<QList<AnswerCell>> many;
    for (int j = 0; j < 30; ++j)
        many.append(plain(QString::number(j)));
    p.accept(0, many);
    p.load();
    // 30 rows are written but only kMaxAlternatives are counted; "23" is still accepted while "24"
    // is not, so the cap falls between those two rows.
    QCOMPARE(usableAlternatives(*p.state, 1, 0), kMaxAlternatives);
    const QList<AnswerCell> a23 = plain("23"), a24 = plain("24");
    QVERIFY(checkAnswer(*p.state, 1, 0, std::span<const AnswerCell>(a23.data(), 2)));
    QVERIFY(!checkAnswer(*p.state, 1, 0, std::span<const AnswerCell>(a24.data(), 2)));
    // A negative count gives zero usable alternatives, and loading with it is still run to the
    // end.
    p.state->boxStatus[1][1].alternatives = -4;
    QCOMPARE(usableAlternatives(*p.state, 1, 1), 0);
    p.load();
}

void TestCommit::commitNumbersPerBox()
{
    Page1 p;
    p.accept(2, {plain("x")});
    p.load();
    // Numbers are counted per box: box 2 gets 1, 2 and 3 while box 5 gets its own 1, so the last
    // commit to box 2 is number 3 even though four commits were made.
    p.commit(2, plain("a"));
    p.commit(5, plain("q"));
    p.commit(2, plain("b"));
    const CommitResult r = p.commit(2, plain("x"));
    QCOMPARE(r.outcome, CommitOutcome::Stored);
    QCOMPARE(r.number, 3);
    QVERIFY(r.correct && r.counterSaved && r.statusSaved);
    QCOMPARE(readBytes(p.records("Yk361_1_2_1.dat")), QByteArray("a,futuu,False,False\r\n"));
    QCOMPARE(readBytes(p.records("Yk361_1_2_2.dat")), QByteArray("b,futuu,False,False\r\n"));
    QCOMPARE(readBytes(p.records("Yk361_1_2_3.dat")), QByteArray("x,futuu,False,False\r\n"));
    QCOMPARE(readBytes(p.records("Yk361_1_5_1.dat")), QByteArray("q,futuu,False,False\r\n"));
    // Each counter line holds page, box and count; here box 2 shows 3 and box 5 shows 1, the
    // others 0.
    const QByteArray counter = readBytes(p.records("YKNo_361.dat"));
    QVERIFY(counter.startsWith(
            " 1  0  0 \r\n 1  1  0 \r\n 1  2  3 \r\n 1  3  0 \r\n 1  4  0 \r\n 1  5  1 \r\n"));
    const QByteArray status = readBytes(p.temp("DK361_1.dat"));
    QCOMPARE(status.split('\n').at(2), QByteArray(", 0 , 0 , 0 , 1 ,True,True,False\r"));
    QCOMPARE(fileAttributes(p.temp("DK361_1.dat")), 32);
    QVERIFY(p.msgs.shown.isEmpty());
}

void TestCommit::commitMovesOn()
{
    Page1 p;
    p.load();
    // A commit moves the current box on by one, shows the new box at the cursor and erases the
    // caret once.
    p.commit(3, plain("1"));
    QCOMPARE(p.page.current, 4);
    QCOMPARE(p.page.shownAtCursor, QList<int>{4});
    QCOMPARE(p.page.caretErased, 1);
    // From box 7, the last box, there is no next box, so the current box stays 7 and 7 is shown
    // again.
    p.commit(7, plain("1"));
    QCOMPARE(p.page.current, 7); // the last box stays current
    QCOMPARE(p.page.shownAtCursor.last(), 7);
}

void TestCommit::wrongAfterCorrect()
{
    Page1 p;
    p.accept(1, {plain("cm")});
    p.load();
    QVERIFY(p.commit(1, plain("cm")).correct);
    QVERIFY(p.page.marks[1]);
    // The mark follows the latest answer and goes off, while correctOnce stays set from the
    // earlier correct commit.
    QVERIFY(!p.commit(1, plain("mm")).correct);
    QVERIFY(!p.page.marks[1]);
    QVERIFY(p.state->boxStatus[1][1].correctOnce);
    QVERIFY(p.state->boxStatus[1][1].attempted);
    QVERIFY(readBytes(p.temp("DK361_1.dat")).split('\n').at(1).contains(",True,True,False"));
}

void TestCommit::emptyCommit()
{
    Page1 p;
    // An empty accepted row still does not accept an empty answer.
    p.accept(0, {QList<AnswerCell>()}); // even an empty alternative does not accept it
    p.load();
    const CommitResult r = p.commit(0, {});
    QCOMPARE(r.outcome, CommitOutcome::Stored);
    QVERIFY(!r.correct);
    // The record of an empty answer is an empty file, and the box still counts as attempted.
    QCOMPARE(readBytes(p.records("Yk361_1_0_1.dat")), QByteArray());
    QVERIFY(p.state->boxStatus[1][0].attempted);
}

void TestCommit::noticeOnEighthMarkAndLater()
{
    Page1 p;
    for (int b = 0; b < 8; ++b)
        p.accept(b, {plain(QString::number(b))});
    p.load();
    // Seven correct commits leave one mark missing, so no notice appears yet.
    for (int b = 0; b < 7; ++b)
        QVERIFY(!p.commit(b, plain(QString::number(b))).noticeShown);
    QCOMPARE(p.page.notices, 0);
    // The eighth mark brings the notice, and a later correct commit while all eight are still
    // visible brings it again.
    QVERIFY(p.commit(7, plain("7")).noticeShown);
    QVERIFY(p.commit(3, plain("3")).noticeShown);
    QCOMPARE(p.page.notices, 2);
    // A wrong answer turns box 3's mark off, so the commit shows no notice.
    QVERIFY(!p.commit(3, plain("9")).noticeShown); // a wrong answer hides a mark
    QCOMPARE(p.page.notices, 2);
}

void TestCommit::placeholderRefusesCommit()
{
    Page1 p;
    p.load();
    // With a replace still pending the commit is refused before anything is numbered, written or
    // moved; focus goes back to the same box.
    p.page.pending = true;
    const CommitResult r = p.commit(2, plain("x"));
    QCOMPARE(r.outcome, CommitOutcome::PlaceholderWaits);
    QCOMPARE(p.msgs.texts(),
             QStringList{QStringLiteral(
                     "いま消した部分に、何か数・文字などを、先に入力してください。")});
    QCOMPARE(p.state->answerNumber[1][2], 0);
    QVERIFY(!QFile::exists(p.records("Yk361_1_2_1.dat")));
    QCOMPARE(p.page.current, 2);
    QCOMPARE(p.page.focused, QList<int>{2});
}

void TestCommit::hiddenPageDoesNothing()
{
    Page1 p;
    p.load();
    p.page.visible = false;
    // A hidden page returns at once: not even the record folder is created.
    QCOMPARE(p.commit(0, plain("x")).outcome, CommitOutcome::NotVisible);
    QVERIFY(!QDir(p.paths().sessionRecordDir).exists());
}

void TestCommit::recordWriteFailure()
{
    Page1 p;
    p.accept(0, {plain("x")});
    p.load();
    // A directory in place of the record file makes the write fail.
    QDir().mkpath(p.records("Yk361_1_0_1.dat")); // the record cannot be written
    const CommitResult r = p.commit(0, plain("x"));
    // On failure the number is not used and no mark, flag or counter file is written; the box
    // keeps its answer and stays current.
    QCOMPARE(r.outcome, CommitOutcome::NotStored);
    QCOMPARE(p.state->answerNumber[1][0], 0);
    QVERIFY(!p.page.marks[0]);
    QVERIFY(!p.state->boxStatus[1][0].attempted && !p.state->boxStatus[1][0].correctOnce);
    QCOMPARE(p.page.current, 0);
    QCOMPARE(p.page.text(0), QStringLiteral("x")); // the answer stays for another try
    QCOMPARE(p.msgs.texts(), QStringList{QString::fromUtf8(kRecordNotStoredMessage)});
    QVERIFY(!QFile::exists(p.records("YKNo_361.dat")));
}

void TestCommit::statusWriteFailure()
{
    Page1 p;
    p.accept(0, {plain("x")});
    p.load();
    // A directory in place of the status file makes only the status save fail.
    QDir().mkpath(p.temp("DK361_1.dat"));
    const CommitResult r = p.commit(0, plain("x"));
    // The record and counter are still stored; the flag stays in memory so the next save can write
    // it.
    QCOMPARE(r.outcome, CommitOutcome::Stored);
    QVERIFY(!r.statusSaved && r.counterSaved);
    QCOMPARE(p.msgs.texts(), QStringList{QString::fromUtf8(kStateNotStoredMessage)});
    QVERIFY(p.state->boxStatus[1][0].correctOnce); // kept in memory for the next save
    QCOMPARE(readBytes(p.records("Yk361_1_0_1.dat")), QByteArray("x,futuu,False,False\r\n"));
}

void TestCommit::progressSteps()
{
    Page1 p;
    p.load();
    p.commit(4, plain("a"));
    p.commit(4, plain("bb"));
    p.commit(4, plain("ccc"));
    p.page.current = 4;
    // startProgress resets the step to 0 and returns the caption for it.
    QCOMPARE(startProgress(*p.state, 1, 4), QStringLiteral("経過 0"));
    p.page.setAnswer(4, plain("typed"));
    // Each step k puts record k into the box in place of the typed text, with length and cursor at
    // its end, and returns k.
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(showProgressStep(*p.state, p.paths(), 1, p.page), k);
        QCOMPARE(p.page.caption, QStringLiteral("経過 %1").arg(k));
        QCOMPARE(p.page.length[4], k);
        QCOMPARE(p.page.cursor[4], k);
    }
    QCOMPARE(p.page.text(4), QStringLiteral("ccc"));
    // After the last record a step returns 0, leaves the last answer and its caption, and sets the
    // editor active again.
    QCOMPARE(showProgressStep(*p.state, p.paths(), 1, p.page), 0);
    QCOMPARE(p.page.caption, QStringLiteral("経過 3"));
    QCOMPARE(p.page.text(4), QStringLiteral("ccc"));
    QVERIFY(p.page.editorActive);
    // records, counters and statuses are not touched
    QCOMPARE(p.state->answerNumber[1][4], 3);
    // selecting the box again starts over
    startProgress(*p.state, 1, 4);
    QCOMPARE(showProgressStep(*p.state, p.paths(), 1, p.page), 1);
    QCOMPARE(p.page.text(4), QStringLiteral("a"));
}

void TestCommit::progressOnBoxNeverSelected()
{
    Page1 p;
    p.load();
    p.commit(5, plain("z"));
    p.page.current = 5; // current through a commit, never selected
    p.page.setAnswer(5, plain("keep"));
    // Without startProgress the first step only resets to 0: the typed text stays and nothing is
    // redrawn; the next step shows record 1 and redraws the box.
    QCOMPARE(showProgressStep(*p.state, p.paths(), 1, p.page), 0);
    QCOMPARE(p.page.caption, QStringLiteral("経過 0"));
    QCOMPARE(p.page.text(5), QStringLiteral("keep"));
    QVERIFY(p.page.redrawn.isEmpty());
    QCOMPARE(showProgressStep(*p.state, p.paths(), 1, p.page), 1);
    QCOMPARE(p.page.text(5), QStringLiteral("z"));
    QCOMPARE(p.page.redrawn, QList<int>{5});
}

void TestCommit::progressMarkFollowsShownAnswer()
{
    Page1 p;
    p.accept(6, {plain("2")});
    p.load();
    p.commit(6, plain("3"));
    p.commit(6, plain("2"));
    QVERIFY(p.page.marks[6]);
    p.page.current = 6;
    startProgress(*p.state, 1, 6);
    // Record 1 is the wrong "3", so the mark goes off; record 2 is the accepted "2", so it comes
    // back.
    showProgressStep(*p.state, p.paths(), 1, p.page);
    QVERIFY(!p.page.marks[6]);
    showProgressStep(*p.state, p.paths(), 1, p.page);
    QVERIFY(p.page.marks[6]);
}

void TestCommit::resetDeclined()
{
    Page1 p;
    p.accept(0, {plain("x")});
    p.load();
    p.commit(0, plain("x"));
    const QByteArray before = readBytes(p.temp("DK361_1.dat"));
    // The scripted No declines the question; counts, flags, marks and the status file stay as they
    // were.
    p.msgs.script = {MsgResult::No};
    QCOMPARE(resetPage(*p.state, p.paths(), p.msgs, 1, p.page), ResetOutcome::Declined);
    QCOMPARE(p.msgs.shown.last().text,
             QStringLiteral("今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？"));
    QCOMPARE(p.msgs.shown.last().buttons, MsgButtons::YesNo);
    QCOMPARE(p.msgs.shown.last().icon, MsgIcon::Exclamation);
    QCOMPARE(p.state->answerNumber[1][0], 1);
    QVERIFY(p.state->boxStatus[1][0].correctOnce);
    QVERIFY(p.page.marks[0]);
    QCOMPARE(readBytes(p.temp("DK361_1.dat")), before);
}

void TestCommit::resetThenCommitKeepsEarlierRecords()
{
    Page1 p;
    p.accept(0, {plain("x")});
    p.load();
    p.commit(0, plain("x"));
    p.commit(0, plain("y"));
    // extraFlag must survive the reset; clearing the archive bit shows that the reset writes the
    // status file again.
    p.state->boxStatus[1][0].extraFlag = true;
    setArchiveBit(p.temp("DK361_1.dat"), false);
    p.msgs.script = {MsgResult::Yes};
    // The scripted Yes resets every count and flag except extraFlag, and the status file is
    // written anew with them.
    QCOMPARE(resetPage(*p.state, p.paths(), p.msgs, 1, p.page), ResetOutcome::Done);
    QCOMPARE(p.state->answerNumber[1][0], 0);
    QVERIFY(!p.state->boxStatus[1][0].correctOnce && !p.state->boxStatus[1][0].attempted);
    QVERIFY(p.state->boxStatus[1][0].extraFlag);
    QCOMPARE(fileAttributes(p.temp("DK361_1.dat")), 32);
    QVERIFY(readBytes(p.temp("DK361_1.dat")).startsWith(", 0 , 0 , 0 , 1 ,False,False,True\r\n"));
    // the earlier records are set aside into the pupil's reset folder
    QVERIFY(!QFile::exists(p.records("Yk361_1_0_1.dat")));
    QVERIFY(!QFile::exists(p.records("Yk361_1_0_2.dat")));
    // The moved records land in one new subfolder whose name ends in "_1".
    const QStringList sets =
            QDir(p.userKaitou("ZELReset")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sets.size(), 1);
    QVERIFY2(sets.first().endsWith("_1"), qPrintable(sets.first()));
    const QString set = p.userKaitou("ZELReset/" + sets.first() + "/");
    QCOMPARE(readBytes(set + "Yk361_1_0_1.dat"), recordBytes(plain("x")));
    QCOMPARE(readBytes(set + "Yk361_1_0_2.dat"), recordBytes(plain("y")));
    // Numbering starts again at 1, and the new record does not touch the copy already moved aside.
    QCOMPARE(p.commit(0, plain("new")).number, 1);
    QCOMPARE(readBytes(p.records("Yk361_1_0_1.dat")), recordBytes(plain("new")));
    QCOMPARE(readBytes(set + "Yk361_1_0_1.dat"), recordBytes(plain("x")));
    // the next run shows the new answer
    auto next = std::make_unique<GradingState>();
    readAnswerNumbers(*next, p.session); // without an owner file only the user's folder counts
    QCOMPARE(next->answerNumber[1][0], 0);
    // Only after the counters are saved to the user folder does a new state read count 1 for box
    // 0.
    QVERIFY(saveAnswerNumbers(*p.state, p.paths(), CounterFolder::UserFolder));
    readAnswerNumbers(*next, p.session);
    QCOMPARE(next->answerNumber[1][0], 1);
    QCOMPARE(findAnswerRecord(p.paths(), 1, 0, 1), p.records("Yk361_1_0_1.dat"));
}

// A record of the number about to be written is still in the working folder
// (a reset that could not move it: the pupil's folder was out of reach). It
// is moved into the pupil's reset folder first; while that cannot be done,
// the new answer is not stored and the pupil is told.
void TestCommit::commitNeverReplacesARecord_data()
{
    QTest::addColumn<bool>("pupilFolderThere");
    QTest::newRow("moved aside, then stored") << true;
    QTest::newRow("pupil's folder out of reach: not stored") << false;
}

void TestCommit::commitNeverReplacesARecord()
{
    QFETCH(bool, pupilFolderThere);
    Page1 p;
    p.accept(0, {plain("x")});
    p.load();
    // The record folder is made here and an old record is placed at number 1 while the box's
    // counter is still 0.
    QVERIFY(QDir().mkpath(p.paths().sessionRecordDir));
    QVERIFY(writeBytes(p.records("Yk361_1_0_1.dat"), recordBytes(plain("old"))));
    // Removing the pupil's kaitou folder leaves the old record nowhere to be moved.
    if (!pupilFolderThere)
        QVERIFY(QDir(p.paths().userDataDir + "/kaitou").removeRecursively());

    const CommitResult r = p.commit(0, plain("new"));

    if (!pupilFolderThere) {
        QCOMPARE(r.outcome, CommitOutcome::NotStored);
        QCOMPARE(p.state->answerNumber[1][0], 0);
        QCOMPARE(readBytes(p.records("Yk361_1_0_1.dat")), recordBytes(plain("old")));
        QCOMPARE(p.msgs.texts(), QStringList{QString::fromUtf8(kRecordNotStoredMessage)});
        return;
    }
    QCOMPARE(r.outcome, CommitOutcome::Stored);
    QCOMPARE(r.number, 1);
    QCOMPARE(readBytes(p.records("Yk361_1_0_1.dat")), recordBytes(plain("new")));
    const QStringList sets =
            QDir(p.userKaitou("ZELReset")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sets.size(), 1);
    QCOMPARE(readBytes(p.userKaitou("ZELReset/" + sets.first() + "/Yk361_1_0_1.dat")),
             recordBytes(plain("old")));
}

void TestCommit::resetSaveFailureUndoes()
{
    Page1 p;
    p.accept(0, {plain("x")});
    p.load();
    p.commit(0, plain("x"));
    QFile::remove(p.temp("DK361_1.dat"));
    // A directory in place of the status file makes the save after the reset fail.
    QDir().mkpath(p.temp("DK361_1.dat"));
    p.msgs.script = {MsgResult::Yes};
    // After NotSaved the reset is undone in memory: the counter and both flags are as before the
    // reset.
    QCOMPARE(resetPage(*p.state, p.paths(), p.msgs, 1, p.page), ResetOutcome::NotSaved);
    QCOMPARE(p.state->answerNumber[1][0], 1);
    QVERIFY(p.state->boxStatus[1][0].correctOnce && p.state->boxStatus[1][0].attempted);
    QCOMPARE(p.msgs.texts().last(), QString::fromUtf8(kResetNotSavedMessage));
}

QTEST_GUILESS_MAIN(TestCommit)
#include "test_commit.moc"
