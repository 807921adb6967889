// Practice questions, judging, records and the practice page's commands.
#include "../common/file_bytes.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "grading/tables.h"
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/single_instance.h"
#include "platform/volumes.h"
#include "shell/shutdown/drillbook_exit.h"
#include "shell/startup.h"
#include "tutorial/tutorial_shell.h"
#include "platform/textfile.h"
#include "core/session.h"
#include "tutorial/practice.h"
#include "tutorial/practice_page.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

namespace {

// One answer cell; by default at Normal level and without the exponent flag.
AnswerCell cell(const QString &s, CellLevel level = CellLevel::Normal, bool exp = false)
{
    AnswerCell c;
    c.symbol = s;
    c.level = level;
    c.exponent = exp;
    return c;
}

// One cell per QChar, all at the same level: row("1q1") gives the three cells "1", "q", "1".
std::vector<AnswerCell> row(const QString &text, CellLevel level = CellLevel::Normal)
{
    std::vector<AnswerCell> out;
    for (QChar ch : text)
        out.push_back(cell(QString(ch), level));
    return out;
}

// Practice data is read as CP932 with CRLF line ends, so "\n" is widened to "\r\n" before
// encoding; the parent folder is created first.
void writeUtf8AsCp932(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString t = text;
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QVERIFY(writeFileAtomic(path, toCp932(t)));
}

// The installed content root of the build tree, when it has been built.
QString installedContent()
{
    // If ZEL_RUNTIME_DIR is unset this yields "/CDROM", and deliveredContentIsComplete skips when
    // no status file is found there.
    return qEnvironmentVariable("ZEL_RUNTIME_DIR") + QStringLiteral("/CDROM");
}

// Stand-in for the editor: box 0 is a plain row of cells.
struct FakeEditor : PracticeEditor
{
    // What the pupil has written in box 0; the tests set it directly before each write.
    std::vector<AnswerCell> answer;
    // Copy of the model answer last shown, compared through modelText.
    std::vector<StoredCell> model;
    // When true, replacePending reports a placeholder still waiting to be replaced.
    bool pending = false;
    // What practicePageShown reports; writePracticeAnswer does nothing while it is false.
    bool shown = true;
    int setUps = 0, clears = 0, writesFinished = 0;
    void setUpPracticeBoxes() override
    {
        ++setUps;
        answer.clear();
    }
    std::span<const AnswerCell> answerCells() const override { return answer; }
    // A null model clears the display; otherwise the first count cells are copied.
    void showModel(const PracticeAnswer *m) override
    {
        model.clear();
        if (m)
            model.assign(m->cells.begin(), m->cells.begin() + m->count);
    }
    // Clearing also drops a pending placeholder.
    void clearAnswerBox() override
    {
        ++clears;
        answer.clear();
        pending = false;
    }
    bool replacePending() const override { return pending; }
    bool practicePageShown() const override { return shown; }
    void makeAnswerBoxCurrent() override { }
    void finishWrite() override { ++writesFinished; }
    void focusCurrentBox() override { }
    // Joins the shown symbols, so a model of "1", "q", "1" reads "1q1".
    QString modelText() const
    {
        QString s;
        for (const StoredCell &c : model)
            s += c.symbol;
        return s;
    }
};

} // namespace

class TestPractice : public QObject
{
    Q_OBJECT
private slots:
    void fileNames_data();
    void fileNames();
    void findsProgramDirFirstThenContent();
    void deliveredContentIsComplete();
    void missingStatusFile();
    void missingAnswerFileKeepsWhatWasRead();
    void garbageFilesStayBounded();
    void judging_data();
    void judging();
    void recordContent();
    void writingTwiceRewritesTheRecord();
    void unwritableRecordFolderStillJudges();
    void wrapAfterTwenty();
    void startPracticeBeginsAgain();
    void rightValueOtherForm();
    void emptyAnswerWrongWithEmptyRecord();
    void secondAlternativeAcceptedModelShowsFirst();
    void writeBeforeTheFirstRoundIsWrong();
    void pendingPlaceholderRefusesWrite();
    void writeOnlyOnPracticePage();
    void practiceRecordsReachTheirOwnPupil_data();
    void practiceRecordsReachTheirOwnPupil();
    void blinkAlternates();
};

// A single-alternative question omits the alternative number, and numbers carry no leading zeros.
void TestPractice::fileNames_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("alternatives");
    QTest::addColumn<QString>("name");
    QTest::newRow("single") << 1 << 1 << 1 << "DA00_4_1.dat";
    QTest::newRow("first of two") << 6 << 1 << 2 << "DA00_4_6_1.dat";
    QTest::newRow("second of two") << 20 << 2 << 2 << "DA00_4_20_2.dat";
    QTest::newRow("no leading zeros") << 10 << 1 << 1 << "DA00_4_10.dat";
}

void TestPractice::fileNames()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(int, alternatives);
    QFETCH(QString, name);
    QCOMPARE(practiceAnswerFileName(n, k, alternatives), name);
    QCOMPARE(practiceStatusFileName(), QStringLiteral("DK00_4.dat"));
    QCOMPARE(practiceRecordFileName(0), QStringLiteral("YK00_4_0.dat"));
    // Record names are numbered from 0, so the twenty questions use 0 to 19.
    QCOMPARE(practiceRecordFileName(19), QStringLiteral("YK00_4_19.dat"));
}

void TestPractice::findsProgramDirFirstThenContent()
{
    QTemporaryDir tmp;
    SessionPaths p;
    p.programDir = tmp.path() + "/prog";
    p.contentRoot = tmp.path() + "/cd";
    writeUtf8AsCp932(p.contentRoot + "/DATA/dk00_4.dat", "A1, 0 , 0 , 0 , 1 ,False,False,False\n");
    // Only the content tree has the file here, under DATA, and it is found even though its name is
    // in lower case.
    QCOMPARE(findPracticeFile(p, "DK00_4.dat"), p.contentRoot + "/DATA/dk00_4.dat");
    writeUtf8AsCp932(p.programDir + "/data/DK00_4.dat", "A1, 0 , 0 , 0 , 1 ,False,False,False\n");
    // Once the program folder has it, that copy wins.
    QCOMPARE(findPracticeFile(p, "DK00_4.dat"), p.programDir + "/data/DK00_4.dat");
    // A file found in neither place gives an empty path.
    QVERIFY(findPracticeFile(p, "DA00_4_1.dat").isEmpty());
}

void TestPractice::deliveredContentIsComplete()
{
    SessionPaths p;
    p.contentRoot = installedContent();
    if (findPracticeFile(p, "DK00_4.dat").isEmpty())
        QSKIP("content tree not built");
    ScriptedMessageBoxes boxes;
    PracticeSet set;
    QCOMPARE(loadPracticeSet(p, boxes, set, true), PracticeLoad::Loaded);
    QVERIFY(boxes.shown.isEmpty());
    int twoWays = 0;
    bool fraction = false, exponent = false, colon = false;
    // Every delivered question must have all its alternatives read, at least one cell each, no "√"
    // cell and no cell at level None.
    for (int q = 0; q < kPracticeQuestions; ++q) {
        const PracticeQuestion &question = set.questions[q];
        QVERIFY2(question.answersRead >= 1, qPrintable(QString::number(q)));
        QCOMPARE(question.answersRead, question.alternatives);
        twoWays += question.answersRead > 1;
        for (int k = 0; k < question.answersRead; ++k) {
            const PracticeAnswer &a = question.answers[k];
            QVERIFY(a.count >= 1);
            for (int i = 0; i < a.count; ++i) {
                QVERIFY(a.cells[i].symbol != QStringLiteral("√"));
                QVERIFY(a.cells[i].level != CellLevel::None);
                fraction |= a.cells[i].level == CellLevel::Denominator;
                exponent |= a.cells[i].exponent;
                colon |= a.cells[i].symbol == QStringLiteral("：");
            }
        }
    }
    // The content must include at least two questions with more than one answer, a fraction, an
    // exponent and the full-width colon.
    QVERIFY(twoWays >= 2);
    QVERIFY(fraction && exponent && colon);
    // The first question is a single digit; the questions rise from there.
    QCOMPARE(set.questions[0].answers[0].count, 1);
    QVERIFY(set.questions[0].answers[0].cells[0].symbol.at(0).isDigit());
}

void TestPractice::missingStatusFile()
{
    QTemporaryDir tmp;
    SessionPaths p;
    p.programDir = tmp.path();
    ScriptedMessageBoxes boxes;
    PracticeSet set;
    // The load has to reset this stale count even though it fails, so judging on the question then
    // fails.
    set.questions[0].answersRead = 1; // left from an earlier round
    QCOMPARE(loadPracticeSet(p, boxes, set, true), PracticeLoad::StatusMissing);
    QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8(kPracticeStatusMissing)});
    QCOMPARE(set.questions[0].answersRead, 0);
    QVERIFY(!checkPracticeAnswer(set.questions[0], row("7")));

    // the page's load at start tells it as well, though it reads nothing
    ScriptedMessageBoxes atLoad;
    FakeEditor ed;
    PracticeEnv env{p, atLoad, ed};
    PracticePageState s;
    // Loading the page only reports the missing status file; it reads no answers.
    loadPracticePage(s, env);
    QCOMPARE(atLoad.texts(), QStringList{QString::fromUtf8(kPracticeStatusMissing)});
}

void TestPractice::missingAnswerFileKeepsWhatWasRead()
{
    QTemporaryDir tmp;
    SessionPaths p;
    p.programDir = tmp.path();
    // The status lists three questions with 1, 2 and 1 alternatives; only question 1's file and
    // question 2's first alternative exist.
    writeUtf8AsCp932(p.programDir + "/data/DK00_4.dat",
                     "A1, 0 , 0 , 0 , 1 ,False,False,False\nA2, 0 , 0 , 0 , 2 ,False,False,False\n"
                     "A3, 0 , 0 , 0 , 1 ,False,False,False\n");
    writeUtf8AsCp932(p.programDir + "/data/DA00_4_1.dat", "7,futuu,False\n");
    writeUtf8AsCp932(p.programDir + "/data/DA00_4_2_1.dat", "a,futuu,False\nb,futuu,False\n");
    ScriptedMessageBoxes boxes;
    PracticeSet set;
    // Loading stops at the first missing answer file, shows one message and keeps the answers
    // already read.
    QCOMPARE(loadPracticeSet(p, boxes, set, true), PracticeLoad::AnswerMissing);
    QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8(kPracticeAnswerMissing)});
    QCOMPARE(set.questions[0].answersRead, 1);
    QCOMPARE(set.questions[1].answersRead, 1);
    // Question 2's first alternative is the two cells "a", "b", and it judges as correct on its
    // own.
    QVERIFY(checkPracticeAnswer(set.questions[1], row("ab")));
    QCOMPARE(set.questions[2].answersRead, 0);
}

void TestPractice::garbageFilesStayBounded()
{
    QTemporaryDir tmp;
    SessionPaths p;
    p.programDir = tmp.path();
    QString status;
    // Forty status lines, each claiming 99999 alternatives, and answer files of 80 lines each.
    for (int i = 0; i < 40; ++i)
        status += "X, 0 , 0 , 0 , 99999 ,True,True,True\n";
    writeUtf8AsCp932(p.programDir + "/data/DK00_4.dat", status);
    QString many;
    for (int i = 0; i < 80; ++i)
        many += "1,futuu,False\n";
    for (int n = 1; n <= 20; ++n)
        for (int k = 1; k <= kPracticeAlternatives; ++k)
            writeUtf8AsCp932(p.programDir + "/data/" + practiceAnswerFileName(n, k, 10), many);
    // A malformed file replaces question 1's first alternative; the load still reports Loaded.
    writeUtf8AsCp932(p.programDir + "/data/DA00_4_1_1.dat", "\"unclosed,futuu\n,,,\n1");
    ScriptedMessageBoxes boxes;
    PracticeSet set;
    QCOMPARE(loadPracticeSet(p, boxes, set, true), PracticeLoad::Loaded);
    // Each count is clamped to its bound: status lines to kPracticeStatusLines, alternatives to
    // kPracticeAlternatives and cells to kPracticeCells.
    QCOMPARE(set.linesRead, kPracticeStatusLines);
    QCOMPARE(set.questions[0].alternatives, kPracticeAlternatives);
    QCOMPARE(set.questions[5].answers[3].count, kPracticeCells);
}

void TestPractice::judging_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("secondAsExponent");
    QTest::addColumn<bool>("correct");
    // Accepted: "x" with exponent "2", or "xx".
    QTest::newRow("first alternative") << "x2" << true << true;
    QTest::newRow("second alternative") << "xx" << false << true;
    // The exponent flag is part of the match, so "x" followed by a plain "2" matches neither
    // alternative.
    QTest::newRow("exponent flag differs") << "x2" << false << false;
    QTest::newRow("one symbol more") << "x2+" << true << false;
    QTest::newRow("one symbol less") << "x" << false << false;
    // Symbols are compared case-sensitively.
    QTest::newRow("case differs") << "X2" << true << false;
    QTest::newRow("empty answer") << "" << false << false;
}

void TestPractice::judging()
{
    QFETCH(QString, written);
    QFETCH(bool, secondAsExponent);
    QFETCH(bool, correct);
    PracticeQuestion q;
    q.alternatives = 2;
    q.answersRead = 2;
    q.answers[0].cells[0] = {"x", CellLevel::Normal, false};
    q.answers[0].cells[1] = {"2", CellLevel::Normal, true};
    q.answers[0].count = 2;
    q.answers[1].cells[0] = {"x", CellLevel::Normal, false};
    q.answers[1].cells[1] = {"x", CellLevel::Normal, false};
    q.answers[1].count = 2;
    std::vector<AnswerCell> cells = row(written);
    // The exponent flag goes on the second cell only, and only when there is one.
    if (cells.size() > 1 && secondAsExponent)
        cells[1].exponent = true;
    QCOMPARE(checkPracticeAnswer(q, cells), correct);

    // The same symbols in another writing position are another answer.
    PracticeQuestion half;
    half.alternatives = half.answersRead = 1;
    half.answers[0].cells[0] = {"2", CellLevel::Denominator, false};
    half.answers[0].cells[1] = {"1", CellLevel::Numerator, false};
    half.answers[0].count = 2;
    // The same symbols at Normal level do not match cells written as denominator and numerator.
    QVERIFY(!checkPracticeAnswer(half, row("21")));
    std::vector<AnswerCell> frac{cell("2", CellLevel::Denominator),
                                 cell("1", CellLevel::Numerator)};
    QVERIFY(checkPracticeAnswer(half, frac));
    // No accepted answer: always wrong.
    QVERIFY(!checkPracticeAnswer(PracticeQuestion{}, row("x")));
}

void TestPractice::recordContent()
{
    std::vector<AnswerCell> cells{cell("x"), cell("2", CellLevel::Normal, true),
                                  cell("3", CellLevel::Denominator), cell(",")};
    // Each cell becomes one CRLF line of symbol, position word and exponent flag, with Denominator
    // written as "bunbo". A "," symbol is written as it stands, giving ",,futuu,False".
    QCOMPARE(practiceRecordBytes(cells),
             QByteArray("x,futuu,False\r\n2,futuu,True\r\n3,bunbo,False\r\n,,futuu,False\r\n"));
    // An empty answer gives empty bytes rather than an error.
    QCOMPARE(practiceRecordBytes({}), QByteArray());
    std::vector<AnswerCell> colon{cell("：")};
    // The full-width colon is stored in CP932, as the data files are.
    QCOMPARE(practiceRecordBytes(colon), toCp932(QStringLiteral("：,futuu,False\r\n")));
}

void TestPractice::writingTwiceRewritesTheRecord()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/kaitou";
    QVERIFY(writePracticeRecord(dir, 3, row("123")));
    QVERIFY(writePracticeRecord(dir, 3, row("4")));
    // The second write replaces the first record instead of adding to it: one file, holding only
    // "4".
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"YK00_4_3.dat"});
    QCOMPARE(readBytes(dir + "/YK00_4_3.dat"), QByteArray("4,futuu,False\r\n"));
}

void TestPractice::unwritableRecordFolderStillJudges()
{
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.path() + "/d7"));
    QFile blocker(tmp.path() + "/d7/kaitou");
    // A plain file named kaitou stops the record folder from being created, so the record cannot
    // be written.
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    SessionPaths p;
    p.programDir = tmp.path();
    p.sessionRecordDir = tmp.path() + "/kaitou";
    p.userDataDir = tmp.path() + "/d7";
    writeUtf8AsCp932(p.programDir + "/data/DK00_4.dat", "A1, 0 , 0 , 0 , 1 ,False,False,False\n");
    writeUtf8AsCp932(p.programDir + "/data/DA00_4_1.dat", "7,futuu,False\n");
    ScriptedMessageBoxes boxes;
    FakeEditor ed;
    PracticeEnv env{p, boxes, ed};
    PracticePageState s;
    startPractice(s, env);
    ed.answer = row("7");
    // The write fails with one message, yet the answer is still judged and marked correct.
    writePracticeAnswer(s, env);
    QVERIFY(!s.recordWritten);
    QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8(kPracticeRecordNotStored)});
    QVERIFY(s.correctShown);
    QVERIFY(!s.wrongShown);
}

// Twenty questions in which only question 2 has two alternatives; answer k of question n is the
// row "<n>q<k>", so question 2 accepts "2q1" or "2q2".
static SessionPaths twentyQuestions(const QString &root)
{
    SessionPaths p;
    p.programDir = root;
    p.sessionRecordDir = root + "/kaitou";
    p.userDataDir = root + "/d7";
    QDir().mkpath(p.userDataDir);
    QString status;
    for (int n = 1; n <= 20; ++n) {
        const int alternatives = (n == 2) ? 2 : 1;
        status +=
                QStringLiteral("A%1, 0 , 0 , 0 , %2 ,False,False,False\n").arg(n).arg(alternatives);
        for (int k = 1; k <= alternatives; ++k) {
            // Question n, answer k is the row "<n>q<k>", one cell per character.
            QString lines;
            for (QChar ch : QStringLiteral("%1q%2").arg(n).arg(k))
                lines += QString(ch) + ",futuu,False\n";
            writeUtf8AsCp932(root + "/data/" + practiceAnswerFileName(n, k, alternatives), lines);
        }
    }
    writeUtf8AsCp932(root + "/data/DK00_4.dat", status);
    return p;
}

// Twenty questions in a fresh folder and the practice page loaded on them,
// with a stand-in editor and scripted message boxes.
struct LoadedPracticePage
{
    QTemporaryDir tmp;
    SessionPaths paths = twentyQuestions(tmp.path());
    ScriptedMessageBoxes boxes;
    FakeEditor editor;
    PracticeEnv env{paths, boxes, editor};
    PracticePageState state;
    // Loading the page reads only the status file; startPractice has to follow before anything is
    // judged.
    LoadedPracticePage() { loadPracticePage(state, env); }
};

void TestPractice::wrapAfterTwenty()
{
    LoadedPracticePage page;
    // The caption after loading uses full-width digits, while nextQuestion writes the number with
    // spaces, as checked below.
    QCOMPARE(page.state.caption, QStringLiteral("第１問"));
    startPractice(page.state, page.env);
    QCOMPARE(page.editor.modelText(), QStringLiteral("1q1"));
    // Nineteen steps from question 1 reach question 20; one more wraps to index 0 and restores the
    // hint.
    for (int i = 0; i < 19; ++i)
        nextQuestion(page.state, page.env);
    QCOMPARE(page.state.caption, QStringLiteral("第 20 問"));
    QCOMPARE(page.editor.modelText(), QStringLiteral("20q1"));
    nextQuestion(page.state, page.env);
    QCOMPARE(page.state.questionIndex, 0);
    QCOMPARE(page.state.caption, QStringLiteral("第 1 問"));
    QCOMPARE(page.state.hint, QString::fromUtf8(kPracticeHint));
    QCOMPARE(page.editor.modelText(), QStringLiteral("1q1"));
    // The wrap does its work without showing any message.
    QVERIFY(page.boxes.shown.isEmpty());
}

void TestPractice::startPracticeBeginsAgain()
{
    LoadedPracticePage page;
    startPractice(page.state, page.env);
    nextQuestion(page.state, page.env);
    nextQuestion(page.state, page.env);
    page.editor.answer = row("3q1");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.correctShown);
    // Starting again returns to question 1, clears both marks and the answer box, and shows
    // question 1's model.
    startPractice(page.state, page.env);
    QCOMPARE(page.state.caption, QStringLiteral("第１問"));
    QCOMPARE(page.state.questionIndex, 0);
    QVERIFY(!page.state.correctShown && !page.state.wrongShown);
    QVERIFY(page.editor.answer.empty());
    QCOMPARE(page.editor.modelText(), QStringLiteral("1q1"));
}

// Question 1 accepts "1q1": "q" has its value in another form, "2q" has not.
void TestPractice::rightValueOtherForm()
{
    LoadedPracticePage page;
    startPractice(page.state, page.env);
    page.editor.answer = row("q");
    writePracticeAnswer(page.state, page.env);
    // Question 1 accepts "1q1" only, so "q" is wrong, but the same-value notice is shown too.
    QVERIFY(page.state.wrongShown && page.state.sameValueShown);
    page.editor.answer = row("2q");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.wrongShown && !page.state.sameValueShown);
    page.editor.answer = row("q");
    writePracticeAnswer(page.state, page.env);
    // Moving to the next question clears the same-value notice.
    nextQuestion(page.state, page.env);
    QVERIFY(!page.state.sameValueShown);
    page.editor.answer = row("2q1");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.correctShown && !page.state.sameValueShown);
}

void TestPractice::emptyAnswerWrongWithEmptyRecord()
{
    LoadedPracticePage page;
    QVERIFY(!page.state.nextShown);
    startPractice(page.state, page.env);
    // An empty answer is still judged wrong, shows the next command and writes an empty record.
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.wrongShown);
    QVERIFY(!page.state.correctShown);
    QVERIFY(page.state.nextShown);
    QVERIFY(page.state.recordWritten);
    // Practice records go under the user data folder's kaitou, named by the 0-based question
    // index.
    QCOMPARE(readBytes(page.paths.userDataDir + "/kaitou/YK00_4_0.dat"), QByteArray());
    // The correct answer, then one more symbol.
    page.editor.answer = row("1q1");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.correctShown && !page.state.wrongShown);
    page.editor.answer = row("1q1+");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(!page.state.correctShown && page.state.wrongShown);
    // Every write rewrites the record, which holds the latest answer, here "1q1+".
    QCOMPARE(readBytes(page.paths.userDataDir + "/kaitou/YK00_4_0.dat"),
             QByteArray("1,futuu,False\r\nq,futuu,False\r\n1,futuu,False\r\n+,futuu,False\r\n"));
}

void TestPractice::secondAlternativeAcceptedModelShowsFirst()
{
    LoadedPracticePage page;
    startPractice(page.state, page.env);
    nextQuestion(page.state, page.env);
    QCOMPARE(page.editor.modelText(), QStringLiteral("2q1"));
    page.editor.answer = row("2q2");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.correctShown);
    // The model keeps showing the first alternative even when the second one was accepted.
    QCOMPARE(page.editor.modelText(), QStringLiteral("2q1"));
}

void TestPractice::writeBeforeTheFirstRoundIsWrong()
{
    // The page's load only checks the status file: until "解答練習" reads
    // the accepted answers, a written answer has nothing to match.
    LoadedPracticePage page;
    QVERIFY(page.boxes.texts().isEmpty());
    // Before startPractice no model is set, so the answer written next is judged wrong, yet its
    // record is still written.
    QVERIFY(!practiceModel(page.state));
    page.editor.answer = row("1q1");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.wrongShown);
    QVERIFY(!page.state.correctShown);
    QVERIFY(page.state.recordWritten);

    startPractice(page.state, page.env);
    page.editor.answer = row("1q1");
    writePracticeAnswer(page.state, page.env);
    QVERIFY(page.state.correctShown);
}

void TestPractice::pendingPlaceholderRefusesWrite()
{
    LoadedPracticePage page;
    startPractice(page.state, page.env);
    page.editor.answer = row("1q1");
    page.editor.pending = true;
    // While a placeholder is pending the write is refused with a message: no mark and no record,
    // though the next command stays shown.
    writePracticeAnswer(page.state, page.env);
    QCOMPARE(page.boxes.texts(), QStringList{QString::fromUtf8(kPracticeReplacePending)});
    QVERIFY(!page.state.correctShown && !page.state.wrongShown);
    QVERIFY(page.state.nextShown);
    QVERIFY(!QFile::exists(page.paths.userDataDir + "/kaitou/YK00_4_0.dat"));
}

void TestPractice::writeOnlyOnPracticePage()
{
    LoadedPracticePage page;
    startPractice(page.state, page.env);
    page.editor.shown = false;
    page.editor.answer = row("1q1");
    // Off the practice page a write does nothing at all: no mark, no next command, no record.
    writePracticeAnswer(page.state, page.env);
    QVERIFY(!page.state.nextShown && !page.state.correctShown && !page.state.wrongShown);
    QVERIFY(!QFile::exists(page.paths.userDataDir + "/kaitou/YK00_4_0.dat"));
}

// drillbook for pupil 12 and guidebook for pupil 34 on the same computer
// account, started in either order: each pupil's records reach that pupil's
// folder only, through the real start-up of both programs and drillbook's exit.
void TestPractice::practiceRecordsReachTheirOwnPupil_data()
{
    QTest::addColumn<bool>("guidebookFirst");
    QTest::newRow("drillbook first") << false;
    QTest::newRow("guidebook first") << true;
}

void TestPractice::practiceRecordsReachTheirOwnPupil()
{
    QFETCH(bool, guidebookFirst);
    QTemporaryDir tmp;
    const QString prog = tmp.path() + "/prog";
    twentyQuestions(prog);
    writeUtf8AsCp932(prog + "/data/CDFD.dat", "No,No\n");
    writeUtf8AsCp932(prog + "/data/ZelData3.dat", "a,b.rtf\n");
    QDir().mkpath(prog + "/CDROM/data");
    const QString docs = tmp.path() + "/docs";
    QDir().mkpath(docs);
    const QString locks = tmp.path() + "/run";
    ScriptedMessageBoxes boxes;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    Platform platform{boxes, volumes, busy, docs};
    // Each program's start-up gets its pupil number through askUserNumber; guidebook is also given
    // a check for drillbook's lock in the locks folder.
    auto start = [&](Session &s, const QString &number, ProgramKind kind,
                     std::function<bool()> inUse) {
        s.paths.programDir = prog;
        StartupHooks hooks;
        hooks.askUserNumber = [number] { return number; };
        hooks.workingFoldersInUse = inUse;
        return runStartup(s, platform, kind, hooks) == StartupOutcome::Continue;
    };
    auto drill = std::make_unique<Session>();
    auto guide = std::make_unique<Session>();
    auto grading = std::make_unique<GradingState>();
    grading->lastBox[1] = 7;
    SingleInstance drillbookLock;
    const QString twelve = docs + "/ZelSoft3/d12/kaitou/";
    const QString thirtyFour = docs + "/ZelSoft3/d34/kaitou/";

    auto startDrillbook = [&] {
        // The lock is held until the test ends, so a guidebook started later finds drillbook
        // running.
        QVERIFY(drillbookLock.acquire(QStringLiteral("drillbook"), locks));
        QVERIFY(start(*drill, "12", ProgramKind::Drillbook, {}));
        // pupil 12's own practice record from an earlier guidebook run
        writeUtf8AsCp932(twelve + practiceRecordFileName(0), "m,futuu,False\n");
        readAnswerNumbers(*grading, *drill);
    };
    auto startGuidebook = [&] {
        QVERIFY(start(*guide, "34", ProgramKind::Guidebook,
                      [&locks] { return drillbookRunning(locks); }));
    };
    // Guidebook's practice writes through guidebook's own session paths.
    auto practise = [&] {
        FakeEditor ed;
        PracticeEnv env{guide->paths, boxes, ed};
        PracticePageState s;
        loadPracticePage(s, env);
        startPractice(s, env);
        ed.answer = row("1q1");
        writePracticeAnswer(s, env);
        QVERIFY(s.recordWritten && s.correctShown);
    };
    // A drillbook answer committed the way writeAnswer in the drillbook exit tests commits one:
    // record first, counter after.
    auto commit = [&] {
        const int n = ++grading->answerNumber[1][0];
        const std::vector<AnswerCell> answer = row("c");
        QVERIFY(storeAnswerRecord(drill->paths, 1, 0, n, answer));
        QVERIFY(saveAnswerNumbers(*grading, drill->paths, CounterFolder::SessionRecords));
    };
    if (guidebookFirst) {
        startGuidebook();
        practise();
        startDrillbook();
        commit();
    } else {
        startDrillbook();
        commit();
        startGuidebook();
        practise();
    }
    ExitContext ctx = drillbookExitContext(*drill, platform, *grading);
    boxes.script = {MsgResult::Yes};
    QVERIFY(runExit(ctx).close);

    QCOMPARE(readBytes(twelve + practiceRecordFileName(0)), QByteArray("m,futuu,False\r\n"));
    QCOMPARE(readBytes(twelve + "Yk361_1_0_1.dat"), QByteArray("c,futuu,False,False\r\n"));
    QCOMPARE(readBytes(thirtyFour + practiceRecordFileName(0)),
             QByteArray("1,futuu,False\r\nq,futuu,False\r\n1,futuu,False\r\n"));
    // No drillbook record reaches pupil 34, and the shared kaitou folder holds no .dat file.
    QCOMPARE(QDir(thirtyFour).entryList({"Yk361_*"}, QDir::Files), QStringList());
    QCOMPARE(QDir(docs + "/ZelSoft3/kaitou").entryList({"*.dat"}, QDir::Files), QStringList());
}

void TestPractice::blinkAlternates()
{
    PracticePageState s;
    // Each tick flips the blink, starting with true.
    QVERIFY(practiceBlinkTick(s));
    QVERIFY(!practiceBlinkTick(s));
    QVERIFY(practiceBlinkTick(s));
}

QTEST_GUILESS_MAIN(TestPractice)
#include "test_practice.moc"
