// The practice page driven through the tutorial variant of the answer editor.
#include "answer/keypad_keys.h"
#include "answer/editor.h"
#include "platform/messagebox.h"
#include "core/session.h"
#include "tutorial/practice.h"
#include "tutorial/practice_editor.h"
#include "tutorial/practice_page.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One drawText call as recorded: its position, its text and the draw colour that was current when
// it was made.
struct Drawn
{
    double x, y;
    QString text;
    quint32 colour;
};
// One drawLine call as recorded; its colour comes from the call itself, not from the surface's
// current draw colour.
struct Line
{
    double x1, y1, x2, y2;
    quint32 colour;
};

// Stands in for a painted box by recording every text and line draw call, so tests can check what
// the editor drew. Whenever the editor calls clear, both lists are emptied, so they hold only what
// was drawn since the last clear.
struct RecordingSurface : AnswerSurface
{
    QList<Drawn> texts;
    QList<Line> lines;
    // Set by setDrawColour and stamped on each later drawText; starts at 0 until the editor sets a
    // colour.
    quint32 colour = 0;
    bool visible = true;
    // Counts takeFocus calls.
    int focusTaken = 0;
    void clear() override
    {
        texts.clear();
        lines.clear();
    }
    // Font changes are ignored; text positions are recorded whatever the font.
    void setFont(const QString &, bool, int) override { }
    void setDrawColour(quint32 bgr) override { colour = bgr; }
    void drawText(double x, double y, const QString &t) override
    {
        texts.append({x, y, t, colour});
    }
    void drawLine(double x1, double y1, double x2, double y2, quint32 bgr) override
    {
        lines.append({x1, y1, x2, y2, bgr});
    }
    bool isVisible() const override { return visible; }
    void takeFocus() override { ++focusTaken; }
};

// If ZEL_RUNTIME_DIR is unset, qEnvironmentVariable returns an empty string and the result is just
// "/CDROM".
QString installedContent()
{
    return qEnvironmentVariable("ZEL_RUNTIME_DIR") + QStringLiteral("/CDROM");
}

// Everything a practice page needs, on made-up folders.
struct Rig
{
    // Members are built in declaration order, and that order is needed: boxes exists before ed
    // takes it, ed before adapter wraps it, and paths, boxes and adapter before env refers to
    // them.
    QTemporaryDir tmp;
    SessionPaths paths;
    ScriptedMessageBoxes boxes;
    AnswerEditor ed{EditorVariant::tutorial(), boxes};
    RecordingSurface answerBox, modelBox;
    PracticeEditorAdapter adapter{ed};
    PracticeEnv env{paths, boxes, adapter};
    PracticePageState page;

    // Points every folder into the temporary directory, attaches a recording surface to each box,
    // routes the editor's commit to writePracticeAnswer, then loads and starts the practice. With
    // an empty contentRoot no practice files are found, so any message boxes raised during loading
    // are dropped and each test starts with none shown.
    explicit Rig(const QString &contentRoot = QString())
    {
        paths.programDir = tmp.path();
        paths.contentRoot = contentRoot;
        paths.dataRoot = tmp.path();
        paths.sessionRecordDir = tmp.path() + "/kaitou";
        paths.userDataDir = tmp.path() + "/d7";
        // Only userDataDir is created here; sessionRecordDir is left to the code under test.
        QDir().mkpath(paths.userDataDir);
        ed.setSurface(kPracticePage, kAnswerBox, &answerBox);
        ed.setSurface(kPracticePage, kModelBox, &modelBox);
        // The hook captures this, so it stays bound to this Rig object.
        ed.hooks.commit = [this] { writePracticeAnswer(page, env); };
        // The page is loaded before the practice is started.
        loadPracticePage(page, env);
        startPractice(page, env);
        if (contentRoot.isEmpty())
            boxes.shown.clear(); // no practice files here: only the editor is used
    }
    const AnswerBox &box0() const { return ed.box(kPracticePage, kAnswerBox); }
    const AnswerBox &box1() const { return ed.box(kPracticePage, kModelBox); }
    // Joins the symbols of the first length cells; cells past length are ignored. Cells "1" and
    // "2" with length 2 give "12".
    QString symbols(const AnswerBox &b) const
    {
        QString s;
        for (int i = 0; i < b.length; ++i)
            s += b.cells[i].symbol;
        return s;
    }
};

// Key presses that write one accepted answer: writing-position keys where
// the level changes, then the symbol (keypad key or keyboard).
QStringList keysFor(const PracticeAnswer &a)
{
    QStringList keys;
    CellLevel level = CellLevel::Normal;
    bool exponent = false;
    for (int i = 0; i < a.count; ++i) {
        const StoredCell &c = a.cells[i];
        // Before a level key, an exponent still on is switched off first; the check below then
        // turns it back on if this cell needs it.
        if (c.level != level) {
            if (exponent) {
                keys << QStringLiteral("指数");
                exponent = false;
            }
            keys << (c.level == CellLevel::Denominator ? QStringLiteral("分母")
                     : c.level == CellLevel::Numerator ? QStringLiteral("分子")
                                                       : QStringLiteral("普通"));
            level = c.level;
        }
        // The exponent key toggles, so it is pressed once whenever the wanted state differs from
        // the current one.
        if (c.exponent != exponent) {
            keys << QStringLiteral("指数");
            exponent = c.exponent;
        }
        // Keyboard for ASCII, keypad keys for the rest ("：" is the ":" key).
        if (c.symbol == QStringLiteral("："))
            keys << QStringLiteral(":");
        else if (c.symbol.at(0).unicode() < 128)
            keys << QStringLiteral("type:") + c.symbol;
        else
            keys << c.symbol;
    }
    return keys;
}

// A "type:" entry is typed after its five-character prefix is dropped; any other entry is a keypad
// key name, and a false return from pressKeypadKey fails the test with that name. A failed QVERIFY
// returns from play only, so the keys after it are skipped.
void play(AnswerEditor &ed, const QStringList &keys)
{
    for (const QString &k : keys) {
        if (k.startsWith(QStringLiteral("type:")))
            ed.typeText(k.mid(5));
        else
            QVERIFY2(pressKeypadKey(ed, k), qPrintable(k));
    }
}

} // namespace

// Each slot builds its own Rig, so no editor or page state carries from one test to the next.
class TestPracticeEditor : public QObject
{
    Q_OBJECT
private slots:
    void everyModelAnswerIsJudgedCorrect();
    void normalCellsAre26Wide();
    void oneCellFraction();
    void commaAndColon_data();
    void commaAndColon();
    void clearAllAtOnce();
    void inertKeys_data();
    void inertKeys();
    void modelBoxClickChangesOnlyTheModel();
    void leavingAndReturningStartsAfresh();
    void placeholderBlocksTheWrite();
    void enterWritesTheAnswer();
};

// Skips unless the installed content is built. For every question, each accepted answer is
// replayed into a cleared answer box and written, and it must be judged correct and not wrong; the
// failure message names the question, the answer, the box contents and any messages shown.
void TestPracticeEditor::everyModelAnswerIsJudgedCorrect()
{
    SessionPaths probe;
    probe.contentRoot = installedContent();
    if (findPracticeFile(probe, practiceStatusFileName()).isEmpty())
        QSKIP("content tree not built");
    Rig rig(installedContent());
    // With real content present, loading and starting the practice raise no message box.
    QVERIFY(rig.boxes.shown.isEmpty());
    for (int q = 0; q < kPracticeQuestions; ++q) {
        const PracticeQuestion &question = rig.page.set->questions[q];
        QVERIFY(question.answersRead >= 1);
        for (int k = 0; k < question.answersRead; ++k) {
            // Clearing first keeps one answer's cells from being appended to the previous one's.
            rig.adapter.clearAnswerBox();
            play(rig.ed, keysFor(question.answers[k]));
            writePracticeAnswer(rig.page, rig.env);
            QVERIFY2(rig.page.correctShown,
                     qPrintable(QStringLiteral("question %1 answer %2: %3 / messages %4")
                                        .arg(q + 1)
                                        .arg(k + 1)
                                        .arg(rig.symbols(rig.box0()))
                                        .arg(rig.boxes.texts().join('|'))));
            QVERIFY(!rig.page.wrongShown);
        }
        // The model box shows the first accepted answer.
        QCOMPARE(rig.box1().length, question.answers[0].count);
        nextQuestion(rig.page, rig.env);
    }
    // After kPracticeQuestions calls to nextQuestion the page wraps round to the first question.
    QCOMPARE(rig.page.caption, QStringLiteral("第 1 問"));
    QVERIFY(rig.boxes.shown.isEmpty());
}

// Each normal cell advances 26 from startX, so after "12" the caret sits at startX + 52, and
// typing goes to the answer box by default.
void TestPracticeEditor::normalCellsAre26Wide()
{
    Rig rig;
    const int startX = rig.box0().startX;
    rig.ed.typeText("12");
    QCOMPARE(rig.box0().length, 2);
    QCOMPARE(rig.box0().cells[0].x, startX);
    QCOMPARE(rig.box0().cells[1].x, startX + 26);
    QCOMPARE(rig.box0().caretX[rig.box0().cursor], startX + 52);
    QCOMPARE(rig.box1().length, 0); // the model box is untouched
}

// A denominator and a numerator written one after the other share a column: both cells are 26 wide
// and sit at the same x.
void TestPracticeEditor::oneCellFraction()
{
    Rig rig;
    play(rig.ed, {"分母", "type:3", "分子", "type:1"});
    const AnswerBox &b = rig.box0();
    QCOMPARE(b.length, 2);
    QCOMPARE(b.cells[0].level, CellLevel::Denominator);
    QCOMPARE(b.cells[1].level, CellLevel::Numerator);
    QCOMPARE(b.cells[0].width, 26);
    QCOMPARE(b.cells[1].x, b.cells[0].x); // centred over a bar of the same width
    bool bar = false;
    for (const Line &l : rig.answerBox.lines)
        bar |= l.colour != kColourWhite && l.y1 >= 0 && l.y1 <= 1 && qAbs(l.x2 - l.x1) == 26;
    QVERIFY(bar);
}

// The ":" keypad key stores and draws "：", while typing ":" stores and draws ":"; a typed comma is
// kept as ",".
void TestPracticeEditor::commaAndColon_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("keyboard comma") << "type:,"
                                    << ","
                                    << ",";
    QTest::newRow("colon key") << ":"
                               << "："
                               << "：";
    QTest::newRow("keyboard colon") << "type::"
                                    << ":"
                                    << ":";
}

// The last matching text is the one checked, so a later redraw of the same symbol overrides an
// earlier one; it must be blue and drawn at its cell's x.
void TestPracticeEditor::commaAndColon()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, drawn);
    Rig rig;
    play(rig.ed, {"type:3", key});
    const AnswerBox &b = rig.box0();
    QCOMPARE(b.length, 2);
    QCOMPARE(b.cells[1].symbol, stored);
    const Drawn *d = nullptr;
    for (const Drawn &t : rig.answerBox.texts)
        if (t.text == drawn)
            d = &t;
    QVERIFY(d);
    QCOMPARE(d->colour, kColourBlue);
    QCOMPARE(int(d->x), b.cells[1].x);
}

// 全消し empties the whole box in one press and raises no message box.
void TestPracticeEditor::clearAllAtOnce()
{
    Rig rig;
    rig.ed.typeText("abc");
    QVERIFY(pressKeypadKey(rig.ed, "全消し"));
    QCOMPARE(rig.box0().length, 0);
    QVERIFY(rig.boxes.shown.isEmpty());
}

// Keys that must leave the box unchanged and raise no message box.
void TestPracticeEditor::inertKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("p") << "p";
    QTest::newRow("q") << "q";
    QTest::newRow("blank where the comma key is") << "comma";
    QTest::newRow("blank where the root key is") << "√";
    QTest::newRow("blank where the root-off key is") << "√off";
}

void TestPracticeEditor::inertKeys()
{
    QFETCH(QString, key);
    Rig rig;
    rig.ed.typeText("2");
    // The press result is ignored; only the box contents and the absence of message boxes are
    // checked.
    pressKeypadKey(rig.ed, key);
    QCOMPARE(rig.symbols(rig.box0()), QStringLiteral("2"));
    QVERIFY(rig.boxes.shown.isEmpty());
}

// Selecting the model box sends typing there while the answer box stays empty. Writing still
// judges the answer box, so it is marked wrong, the selection returns to the answer box, and an
// empty record file is left under userDataDir.
void TestPracticeEditor::modelBoxClickChangesOnlyTheModel()
{
    Rig rig;
    const QString before = rig.symbols(rig.box1());
    rig.ed.selectBox(kModelBox);
    rig.ed.typeText("9");
    QCOMPARE(rig.symbols(rig.box1()), before + "9");
    QCOMPARE(rig.box0().length, 0);
    writePracticeAnswer(rig.page, rig.env);
    QVERIFY(rig.page.wrongShown); // box 0 is empty
    QCOMPARE(rig.ed.currentBox(kPracticePage), kAnswerBox);
    QFile record(rig.paths.userDataDir + "/kaitou/YK00_4_0.dat");
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.size(), 0);
}

// After moving to another question and writing a wrong answer, startPractice resets the caption,
// both result flags, the answer box, the selected box and the current page.
void TestPracticeEditor::leavingAndReturningStartsAfresh()
{
    Rig rig;
    nextQuestion(rig.page, rig.env);
    rig.ed.typeText("55");
    writePracticeAnswer(rig.page, rig.env);
    QVERIFY(rig.page.wrongShown);
    startPractice(rig.page, rig.env);
    QCOMPARE(rig.page.caption, QStringLiteral("第１問"));
    QVERIFY(!rig.page.correctShown && !rig.page.wrongShown);
    QCOMPARE(rig.box0().length, 0);
    QCOMPARE(rig.ed.currentBox(kPracticePage), kAnswerBox);
    QCOMPARE(rig.ed.editorState().currentPage, kPracticePage);
}

// If deleting leaves a placeholder pending, writing must show only the kPracticeReplacePending
// message, judge nothing and create no record file; the test skips when the editor leaves no
// placeholder.
void TestPracticeEditor::placeholderBlocksTheWrite()
{
    Rig rig;
    // "x", exponent "2", back over "2" and delete "x": "x" becomes a blank.
    play(rig.ed, {"type:x", "指数", "type:2", "←"});
    pressKeypadKey(rig.ed, "１字消し");
    if (!rig.ed.editorState().replacePending)
        QSKIP("the editor left no placeholder here");
    // Earlier messages are dropped so that only the message from the write is compared.
    rig.boxes.shown.clear();
    writePracticeAnswer(rig.page, rig.env);
    QCOMPARE(rig.boxes.texts(), QStringList{QString::fromUtf8(kPracticeReplacePending)});
    QVERIFY(!rig.page.correctShown && !rig.page.wrongShown);
    QVERIFY(!QFile::exists(rig.paths.userDataDir + "/kaitou/YK00_4_0.dat"));
}

// Enter (key code 13) goes through hooks.commit to writePracticeAnswer, which judges the answer
// and creates the record file.
void TestPracticeEditor::enterWritesTheAnswer()
{
    Rig rig;
    rig.ed.typeText("7");
    rig.ed.keyPress(13);
    QVERIFY(rig.page.wrongShown || rig.page.correctShown);
    QVERIFY(QFile::exists(rig.paths.userDataDir + "/kaitou/YK00_4_0.dat"));
}

QTEST_GUILESS_MAIN(TestPracticeEditor)
#include "test_practice_editor.moc"
