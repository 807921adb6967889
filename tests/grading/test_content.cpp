// The chapter's installed content agrees with the answer editor: every
// accepted answer typed with the editor's keys is judged correct, near misses
// are not, and writing all eight answers brings up the all-correct notice.
#include "fixture.h"
#include "answer/editor.h"
#include "grading/checking.h"
#include "grading/editor_page.h"
#include "grading/progress.h"
#include "grading/records.h"
#include "platform/messagebox.h"

namespace {

// Box sizes of the problem page, in twips.
constexpr std::array<std::array<int, 2>, 8> kBoxSizes{{{2175, 555},
                                                       {2175, 555},
                                                       {2175, 555},
                                                       {1455, 855},
                                                       {1635, 855},
                                                       {1755, 855},
                                                       {2895, 855},
                                                       {2415, 855}}};

// Key names of the keypad are written in brackets, everything else is typed:
// "[分母]2[分子]3[√]7".
void typeKeys(AnswerEditor &ed, const QString &keys)
{
    // Walks the string once: a bracketed name is one key press, any other character is typed on
    // its own.
    qsizetype i = 0;
    while (i < keys.size()) {
        if (keys.at(i) == QLatin1Char('[')) {
            const qsizetype close = keys.indexOf(QLatin1Char(']'), i);
            // If there is no closing bracket, QVERIFY fails and returns from typeKeys, so the rest
            // of the keys is not typed.
            QVERIFY(close > i);
            // The text between the brackets is the key name; an unknown name fails with the whole
            // key string in the message.
            QVERIFY2(ed.pressKey(keys.mid(i + 1, close - i - 1)), qPrintable(keys));
            i = close + 1;
        } else {
            ed.typeText(QString(keys.at(i)));
            ++i;
        }
    }
}

struct Chapter
{
    // Declaration order matters: msgs must exist before ed, which takes it, and ed before page,
    // which wraps it for page 1.
    GradingFixture fx;
    ScriptedMessageBoxes msgs;
    AnswerEditor ed{EditorVariant::drillbook(), msgs};
    EditorGradingPage page{ed, 1};

    Chapter()
    {
        // Program and content roots point at the installed runtime, so the real chapter files are
        // read; temp, records and user data stay in fx's temporary folder.
        const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        fx.session.paths.programDir = runtime;
        fx.session.paths.contentRoot = runtime + QStringLiteral("/CDROM");
        ed.setCurrentPage(1);
        // All eight boxes are sized and the last box set before startPage opens the page.
        for (int b = 0; b < 8; ++b)
            ed.initBox(1, b, kBoxSizes[b][0], kBoxSizes[b][1]);
        ed.setLastBox(1, 7);
        ed.startPage(1);
    }
    bool load()
    {
        // Box status is loaded first because it sets the alternative counts that tell
        // loadCorrectAnswers how many files to read; if it fails, the answers are not read.
        return loadBoxStatus(*fx.state, fx.paths(), 1) &&
               loadCorrectAnswers(*fx.state, fx.paths(), msgs, 1, 7);
    }
    void write(int box, const QString &keys)
    {
        // The box is cleared first, so a second write to it does not add to the earlier answer.
        ed.resetBox(1, box);
        ed.selectBox(box);
        typeKeys(ed, keys);
    }
};

} // namespace

class TestContent : public QObject
{
    Q_OBJECT
private slots:
    void statusTemplate();
    void answerFilesAsTyped_data();
    void answerFilesAsTyped();
    void typedAnswers_data();
    void typedAnswers();
    void storedAnswerJudgedAgain();
    void allEightCorrectShowNotice();
};

void TestContent::statusTemplate()
{
    Chapter c;
    // On failure the shown messages become the failure text.
    QVERIFY2(c.load(), qPrintable(c.msgs.texts().join('\n')));
    QVERIFY(c.msgs.shown.isEmpty());
    // Expected number of accepted answers per box, which must agree with the DA files listed in
    // answerFilesAsTyped_data.
    const std::array<int, 8> alternatives{2, 2, 8, 1, 1, 2, 1, 1};
    for (int b = 0; b < 8; ++b) {
        QCOMPARE(c.fx.state->boxStatus[1][b].alternatives, alternatives[b]);
        QVERIFY(!c.fx.state->boxStatus[1][b].correctOnce && !c.fx.state->boxStatus[1][b].attempted);
    }
    // Index 8 stays empty, so only eight status lines were read.
    QCOMPARE(c.fx.state->boxStatus[1][8].tag, QString()); // eight lines only
    QByteArray dk;
    // Rebuilds the expected template: tags A1..A8, zero counts, the alternative count and three
    // False flags per line.
    for (int b = 0; b < 8; ++b)
        dk += "A" + QByteArray::number(b + 1) + ", 0 , 0 , 0 , " +
              QByteArray::number(alternatives[b]) + " ,False,False,False\r\n";
    QCOMPARE(readBytes(c.fx.paths().contentRoot + "/data/DK361_1.dat"), dk);
    // installed as code page 932 with CR LF
    const QByteArray bytes = readBytes(c.fx.paths().contentRoot + "/data/DA361_1_6_1.dat");
    QCOMPARE(
            bytes,
            QByteArray("2,bunbo,False,False\r\n3,bunsi,False,False\r\n\x81\xe3,bunsi,False,True\r\n"
                       "7,bunsi,False,True\r\n"));
}

// Each installed accepted-answer file holds, cell for cell, what the editor
// stores for the answer typed with its keys (and nothing more).
void TestContent::answerFilesAsTyped_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keys");
    QTest::newRow("a² = cn") << 0 << "DA361_1_1_1.dat"
                             << "cn";
    QTest::newRow("a² = nc") << 0 << "DA361_1_1_2.dat"
                             << "nc";
    QTest::newRow("b² = cm") << 1 << "DA361_1_2_1.dat"
                             << "cm";
    QTest::newRow("b² = mc") << 1 << "DA361_1_2_2.dat"
                             << "mc";
    const char *sums[] = {"cn+cm",  "cm+cn",  "nc+mc",  "mc+nc",
                          "c(m+n)", "c(n+m)", "(m+n)c", "(n+m)c"};
    for (int j = 0; j < 8; ++j)
        QTest::newRow(qPrintable(QStringLiteral("a²+b² = ") + QLatin1String(sums[j])))
                << 2 << QStringLiteral("DA361_1_3_%1.dat").arg(j + 1)
                << QString::fromLatin1(sums[j]);
    QTest::newRow("① √33") << 3 << "DA361_1_4.dat"
                           << "[√]33";
    QTest::newRow("② 8√2") << 4 << "DA361_1_5.dat"
                           << "8[√]2";
    QTest::newRow("③ 3√7 over 2") << 5 << "DA361_1_6_1.dat"
                                  << "[分母]2[分子]3[√]7";
    QTest::newRow("③ 3 over 2 then √7") << 5 << "DA361_1_6_2.dat"
                                        << "[分母]2[分子]3[普通][√]7";
    QTest::newRow("④ 2") << 6 << "DA361_1_7.dat"
                         << "2";
    QTest::newRow("⑤ 2√61") << 7 << "DA361_1_8.dat"
                            << "2[√]61";
}

void TestContent::answerFilesAsTyped()
{
    QFETCH(int, box);
    QFETCH(QString, file);
    QFETCH(QString, keys);
    Chapter c;
    c.write(box, keys);
    QVERIFY2(c.msgs.shown.isEmpty(), qPrintable(c.msgs.texts().join('\n')));
    // The cells the editor stores for the typed keys, read back through the grading page.
    const std::span<const AnswerCell> typed = c.page.answer(box);
    QVERIFY(!typed.empty());
    auto stored = std::make_unique<CorrectAlternative>();
    QVERIFY(readCorrectAlternative(c.fx.paths().contentRoot + "/data/" + file, *stored));
    // Lengths must match, so an installed file with extra cells fails here.
    QCOMPARE(stored->length, int(typed.size()));
    // Only symbol, level, exponent and inRoot are compared; geometry is not stored in the file.
    for (size_t i = 0; i < typed.size(); ++i) {
        const StoredCell &want = stored->cells[i];
        QCOMPARE(typed[i].symbol, want.symbol);
        QCOMPARE(typed[i].level, want.level);
        QCOMPARE(typed[i].exponent, want.exponent);
        QCOMPARE(typed[i].inRoot, want.inRoot);
    }
    // and the file is written exactly as a stored answer record of it would be
    QCOMPARE(readBytes(c.fx.paths().contentRoot + "/data/" + file), formatAnswerRecord(typed));
}

void TestContent::typedAnswers_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("correct");
    QTest::newRow("0 cn") << 0 << "cn" << true;
    QTest::newRow("0 nc") << 0 << "nc" << true;
    QTest::newRow("0 c") << 0 << "c" << false;
    QTest::newRow("1 cm") << 1 << "cm" << true;
    QTest::newRow("1 mc") << 1 << "mc" << true;
    QTest::newRow("1 cn") << 1 << "cn" << false;
    for (const char *s :
         {"cn+cm", "cm+cn", "nc+mc", "mc+nc", "c(m+n)", "c(n+m)", "(m+n)c", "(n+m)c"})
        QTest::newRow(qPrintable(QStringLiteral("2 ") + s)) << 2 << QString::fromLatin1(s) << true;
    QTest::newRow("2 c*(m+n)") << 2 << "c*(m+n)" << false;
    QTest::newRow("2 cm+cn+") << 2 << "cm+cn+" << false;
    // Near misses of each box follow its accepted forms, such as a root ended too early, an added
    // "*" or a fraction written on one line.
    QTest::newRow("3 root 33") << 3 << "[√]33" << true;
    QTest::newRow("3 root closed early") << 3 << "[√]3[√]3" << false;
    // A closing root press after the last digit still gives the accepted cells.
    QTest::newRow("3 root 33 closed") << 3 << "[√]33[√]" << true;
    QTest::newRow("4 8 root 2") << 4 << "8[√]2" << true;
    QTest::newRow("4 8 times root 2") << 4 << "8*[√]2" << false;
    QTest::newRow("5 3 root 7 over 2") << 5 << "[分母]2[分子]3[√]7" << true;
    QTest::newRow("5 3 over 2 then root 7") << 5 << "[分母]2[分子]3[普通][√]7" << true;
    QTest::newRow("5 root 7 over 2 without 3") << 5 << "[分母]2[分子][√]7" << false;
    QTest::newRow("5 on one line") << 5 << "3[√]7/2" << false;
    QTest::newRow("6 2") << 6 << "2" << true;
    QTest::newRow("6 3-2root26/5") << 6 << "3-[分母]5[分子]2[√]26" << false;
    QTest::newRow("7 2 root 61") << 7 << "2[√]61" << true;
    QTest::newRow("7 root 244") << 7 << "[√]244" << false;
}

void TestContent::typedAnswers()
{
    QFETCH(int, box);
    QFETCH(QString, keys);
    QFETCH(bool, correct);
    Chapter c;
    QVERIFY(c.load());
    c.write(box, keys);
    QVERIFY2(c.msgs.shown.isEmpty(), qPrintable(c.msgs.texts().join('\n')));
    QCOMPARE(checkAnswer(*c.fx.state, 1, box, c.page.answer(box)), correct);
}

void TestContent::storedAnswerJudgedAgain()
{
    Chapter c;
    QVERIFY(c.load());
    // Box 5 is written with the keys of its first accepted file.
    c.write(5, "[分母]2[分子]3[√]7");
    QCOMPARE(commitAnswer(*c.fx.state, c.fx.paths(), c.msgs, 1, c.page).outcome,
             CommitOutcome::Stored);
    QVERIFY(c.page.marks[5]);
    // The commit moved the current box on from 5 to 6.
    QCOMPARE(c.page.currentBox(), 6);
    // a later run restores the record into the box and judges it again
    c.ed.resetBox(1, 5);
    const QString path = findAnswerRecord(c.fx.paths(), 1, 5, 1);
    // The record is read back into box 5's cell table; false is passed as restoreAnswer's third
    // argument.
    const int n = restoreAnswer(path, c.page.cellTable(5), false);
    c.page.setLengthAndCursor(5, n, n);
    c.page.redrawRestoredBox(5);
    // Four cells, one per line of DA361_1_6_1.dat.
    QCOMPARE(n, 4);
    QVERIFY(checkAnswer(*c.fx.state, 1, 5, c.page.answer(5)));
}

void TestContent::allEightCorrectShowNotice()
{
    Chapter c;
    QVERIFY(c.load());
    int notices = 0;
    // The page calls this hook instead of showing a notice, so the count can be checked.
    c.page.allCorrectNotice = [&] { ++notices; };
    const QStringList answers{"cn", "mc",    "c(m+n)", "[√]33", "8[√]2", "[分母]2[分子]3[普通][√]7",
                              "2",  "2[√]61"};
    for (int b = 0; b < 8; ++b) {
        c.write(b, answers[b]);
        // No notice appears while any box is still without a mark.
        QCOMPARE(notices, 0);
        const CommitResult r = commitAnswer(*c.fx.state, c.fx.paths(), c.msgs, 1, c.page);
        QVERIFY2(r.correct, qPrintable(answers[b]));
    }
    // Exactly one notice comes, after the eighth correct commit, and the last box stays current.
    QCOMPARE(notices, 1);
    QCOMPARE(c.page.currentBox(), 7);
    QVERIFY(c.msgs.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestContent)
#include "test_content.moc"
