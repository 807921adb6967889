// markbook's deciding code: linear text, the judging of old answers, the
// summary and the CSV forms, garbled files, the folder scan with pupils in
// several folders, and the promise to change nothing in the folders read.
#include "fixture.h"
#include "markbook/cell_texts.h"
#include "markbook/class_reader.h"
#include "markbook/command_line.h"
#include "markbook/content.h"
#include "markbook/folder_scan.h"
#include "markbook/linear_text.h"
#include "markbook/report.h"

#include <sys/stat.h>
#include <unistd.h>

// Covers readClass end to end on folders built with PupilFiles under a QTemporaryDir. It also
// covers the pure helpers: linearText, csvField, pupilBefore, parseMarkbookArguments,
// markbookDataRoot and scanFolders.
class TestMarkbook : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoadedContent> m_content;

private slots:
    void initTestCase()
    {
        m_content = std::make_unique<LoadedContent>();
        // Every status array of three flags and every box index from 0 to 2 in this class rely on
        // there being exactly three boxes.
        QCOMPARE(m_content->loaded.boxCount, 3);
    }

    // The columns are named by the page file's captions; without a page file
    // the boxes are counted from the status template and named "問 n".
    void captionsComeFromThePageFile()
    {
        QCOMPARE(m_content->loaded.boxCaptions,
                 (QStringList{QStringLiteral("(1) a²＝"), QStringLiteral("(1) b²＝"),
                              QStringLiteral("(1) a²＋b²＝")}));
        QVERIFY(m_content->loaded.problems.isEmpty());

        // A separate fixture whose page file is removed. The box count still comes out as 3, from
        // the status template. There are no captions, and one problem reports the missing page.
        ContentFixture noPage;
        QVERIFY(QFile::remove(noPage.programDir() + "/CDROM/data/PG361_1.xml"));
        const MarkbookContent old = loadMarkbookContent(noPage.programDir());
        QCOMPARE(old.boxCount, 3);
        QVERIFY(old.boxCaptions.isEmpty());
        QCOMPARE(old.problems.size(), 1);
    }

    // As the rows show, ":e" cells form an exponent, ":b" cells a denominator, ":s" cells a
    // numerator and ":r" cells a radicand. Combined suffixes such as ":sr" or ":br" put a root
    // inside a fraction part.
    void linearText_data()
    {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("linear");
        QTest::newRow("letters") << "c n"
                                 << "cn";
        QTest::newRow("brackets") << "c ( m + n )"
                                  << "c(m+n)";
        QTest::newRow("root of a number") << "√:r 3:r 3:r"
                                          << "√33";
        QTest::newRow("number times root") << "8 √:r 2:r"
                                           << "8√2";
        // A root inside the numerator (":sr") wraps the numerator: (3√7)/2. The next row, with the
        // root on the normal line, reads 3/2√7 instead.
        QTest::newRow("root in the numerator") << "2:b 3:s √:sr 7:sr"
                                               << "(3√7)/2";
        QTest::newRow("fraction then root") << "2:b 3:s √:r 7:r"
                                            << "3/2√7";
        QTest::newRow("exponent") << "x 2:e"
                                  << "x^2";
        QTest::newRow("one number") << "2"
                                    << "2";
        // Two exponent digits stay bare (x^12), while an exponent holding a letter is bracketed
        // (x^(2n)).
        QTest::newRow("exponent of two digits") << "x 1:e 2:e"
                                                << "x^12";
        QTest::newRow("exponent of a term") << "x 2:e n:e"
                                            << "x^(2n)";
        // Parts longer than one cell are bracketed: (1+y)/(2x). A number such as 1.5 stays bare,
        // as the decimal row shows.
        QTest::newRow("parts of more than one") << "2:b x:b 1:s +:s y:s"
                                                << "(1+y)/(2x)";
        QTest::newRow("root over a fraction") << "√:r 2:br 3:sr"
                                              << "√(3/2)";
        QTest::newRow("root of a sum") << "√:r x:r +:r 1:r"
                                       << "√(x+1)";
        QTest::newRow("two roots") << "√:r 2:r √:r 3:r"
                                   << "√2√3";
        // A stored "|" cell comes out as a comma.
        QTest::newRow("stored comma") << "a | b"
                                      << "a,b";
        QTest::newRow("exponent in a numerator") << "3:b x:s 2:se"
                                                 << "(x^2)/3";
        QTest::newRow("decimal") << "2:b 1:s .:s 5:s"
                                 << "1.5/2";
        QTest::newRow("empty") << ""
                               << "";
    }
    void linearText()
    {
        QFETCH(QString, cells);
        QFETCH(QString, linear);
        const QList<AnswerCell> c = mkCells(cells);
        // The span is laid over the QList's own storage, with its size converted to size_t.
        QCOMPARE(::linearText(std::span<const AnswerCell>(c.constData(), size_t(c.size()))),
                 linear);
    }

    // Old answers are judged again against the installed accepted answers,
    // exactly as drillbook checks them.
    void judgingOfOldAnswers_data()
    {
        // Box 0 accepts "c n" or "n c". The rows show that judging matches cell for cell: an extra
        // cell, a prefix or another letter case is wrong, and so is an empty answer.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("correct");
        QTest::newRow("first alternative") << 0 << "c n" << true;
        QTest::newRow("second alternative") << 0 << "n c" << true;
        QTest::newRow("one symbol more") << 0 << "c n x" << false;
        QTest::newRow("prefix") << 0 << "c" << false;
        QTest::newRow("letter case") << 0 << "C n" << false;
        QTest::newRow("root in numerator") << 1 << "2:b 3:s √:sr 7:sr" << true;
        QTest::newRow("root on the normal line") << 1 << "2:b 3:s √:r 7:r" << false;
        QTest::newRow("exponent") << 2 << "x 2:e" << true;
        QTest::newRow("not an exponent") << 2 << "x 2" << false;
        QTest::newRow("empty answer") << 0 << "" << false;
    }
    void judgingOfOldAnswers()
    {
        QFETCH(int, box);
        QFETCH(QString, answer);
        QFETCH(bool, correct);
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d1"};
        p.counter({{box, 1}});
        // The status is saved with no mark, so correctOnce stays false and lastCorrect can come
        // only from judging the record again.
        p.status({false, false, false}); // saved without the mark
        p.record(box, 1, answer);
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        QCOMPARE(int(data.pupils.size()), 1);
        const BoxResult &b = data.pupils[0].boxes[size_t(box)];
        QCOMPARE(b.attempts, 1);
        QVERIFY(!b.correctOnce);
        QCOMPARE(b.lastCorrect(), correct);
        QVERIFY2(data.problems.isEmpty(), qPrintable(problemsText(data)));
    }

    // Records above the counter's number are left over from before a reset.
    void recordsAboveTheCounterDoNotCount()
    {
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d7"};
        // The counter says 2 while records 3 and 4 exist. Only records 1 and 2 are read, and the
        // extras raise no problem.
        p.counter({{0, 2}});
        p.status({true, false, false});
        p.record(0, 1, "c");
        p.record(0, 2, "n c");
        p.record(0, 3, "x");
        p.record(0, 4, "y");
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        const BoxResult &b = data.pupils[0].boxes[0];
        QCOMPARE(int(b.answers.size()), 2);
        QCOMPARE(b.lastLinear(), QStringLiteral("nc"));
        QVERIFY(b.lastCorrect());
        QVERIFY(b.correctOnce);
        QVERIFY(data.problems.isEmpty());
    }

    void missingRecordIsAProblemAndNoLastAnswer()
    {
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d7"};
        // The counter says 3 but only record 1 exists. One problem names both missing numbers, 2
        // and 3, and last() is empty because record 3, the counter's last number, is absent.
        p.counter({{0, 3}});
        p.record(0, 1, "c n");
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        const BoxResult &b = data.pupils[0].boxes[0];
        QCOMPARE(b.attempts, 3);
        QVERIFY(!b.last());
        QVERIFY(!b.lastCorrect());
        QCOMPARE(data.problems.size(), 1);
        QVERIFY(data.problems[0].what.contains(QStringLiteral("番号 2, 3")));
    }

    void recordsWithoutCounterAreNamed()
    {
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d7"};
        // A record with no counter file gives 0 attempts. The problem names the missing counter
        // file.
        p.record(2, 1, "x 2:e");
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        QCOMPARE(data.pupils[0].boxes[2].attempts, 0);
        QCOMPARE(data.problems.size(), 1);
        QVERIFY(data.problems[0].what.contains(QStringLiteral("YKNo_361.dat")));
    }

    void summaryAndCsv()
    {
        QTemporaryDir root;
        const PupilFiles a{root.path() + "/d2"};
        // Box 1's counter is 0, so no pupil counts toward box 1. Box 2 has one attempt, "x 2",
        // written without an exponent, so it is wrong.
        a.counter({{0, 3}, {1, 0}, {2, 1}});
        a.status({true, false, false});
        a.record(0, 1, "c");
        a.record(0, 2, "n");
        a.record(0, 3, "n c");
        a.record(2, 1, "x 2");
        const PupilFiles b{root.path() + "/d10"};
        b.counter({{0, 2}});
        b.status({false, false, false});
        b.record(0, 1, "c");
        b.record(0, 2, "a | b");
        const PupilFiles c{root.path() + "/d3"};
        c.counter({{0, 1}});
        c.record(0, 1, ""); // empty: wrong, but not a wrong answer to list

        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        QCOMPARE(int(data.pupils.size()), 3);
        // Pupils come in numeric order (2, 3, 10), not text order, where "10" would sort before
        // "2".
        QCOMPARE(data.pupils[0].pupil, QStringLiteral("2"));
        QCOMPARE(data.pupils[1].pupil, QStringLiteral("3"));
        QCOMPARE(data.pupils[2].pupil, QStringLiteral("10"));

        const QList<BoxSummary> s = summarize(data);
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[0].pupils, 3);
        QCOMPARE(s[0].correctOnce, 1);
        // The mean over all three pupils is (3 + 2 + 1) / 3 = 2.0. The mean with an answer leaves
        // out pupil 3, who wrote only an empty record: (3 + 2) / 2 = 2.5.
        QCOMPARE(meanText(s[0].meanAttempts), QStringLiteral("2.0"));
        QCOMPARE(meanText(s[0].meanAnswered), QStringLiteral("2.5")); // pupil 3 wrote nothing
        QCOMPARE(s[0].emptyRecords, 1);
        // "c" is wrong for pupils 2 and 10, giving 2. "n" and "a,b" come once each, and the tie is
        // listed with "a,b" before "n". The empty record and the right "n c" are not listed.
        QCOMPARE(commonWrongText(s[0].commonWrong), QStringLiteral("c (2); a,b (1); n (1)"));
        QCOMPARE(s[1].pupils, 0);
        QCOMPARE(meanText(s[1].meanAttempts), QStringLiteral("0.0"));
        QCOMPARE(commonWrongText(s[2].commonWrong), QStringLiteral("x2 (1)"));

        // The common_wrong field holds commas, so it is quoted. Box 2's wrong "x 2" appears as
        // "x2".
        QCOMPARE(QString::fromUtf8(summaryCsv(data)),
                 QStringLiteral("page,box,pupils,correct_once,mean_attempts,common_wrong,"
                                "mean_attempts_with_answer,empty_records,same_value\n"
                                "1,0,3,1,2.0,\"c (2); a,b (1); n (1)\",2.5,1,0\n"
                                "1,1,0,0,0.0,,0.0,0,0\n"
                                "1,2,1,0,1.0,x2 (1),1.0,0,0\n"));
        // Pupil 2's box 0 ends right with "nc", and the status gives correct_once 1. Pupil 3's
        // empty record leaves last_answer blank. Pupil 10's "a,b" is quoted.
        QCOMPARE(QString::fromUtf8(pupilCsv(data)),
                 QStringLiteral("pupil,page,box,attempts,correct_once,last_correct,last_answer\n"
                                "2,1,0,3,1,1,nc\n2,1,1,0,0,0,\n2,1,2,1,0,0,x2\n"
                                "3,1,0,1,0,0,\n3,1,1,0,0,0,\n3,1,2,0,0,0,\n"
                                "10,1,0,2,0,0,\"a,b\"\n10,1,1,0,0,0,\n10,1,2,0,0,0,\n"));
    }

    // Wrong answers of the right value in another form are judged wrong,
    // counted apart and named among the most frequent wrong answers.
    void sameValueCounted()
    {
        QTemporaryDir root;
        const PupilFiles a{root.path() + "/d1"};
        a.counter({{1, 3}, {2, 2}});
        // This record has the value (3√7)/2 but is written in another form, so it must be judged
        // wrong and flagged sameValue.
        a.record(1, 1, "2:b √:sr 6:sr 3:sr"); // √63/2 = (3√7)/2
        a.record(1, 2, "2:b √:sr 7:sr");      // √7/2
        a.record(1, 3, "2:b 3:s √:sr 7:sr");  // accepted
        a.record(2, 1, "x x");
        // This record cannot be read as a formula. Only "x x" gives box 2 its one same-value
        // answer.
        a.record(2, 2, "x ( 2:e"); // unreadable
        const PupilFiles b{root.path() + "/d2"};
        b.counter({{1, 1}});
        b.record(1, 1, "2:b √:sr 6:sr 3:sr");

        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        const std::vector<AnswerEntry> &answers = data.pupils[0].boxes[1].answers;
        QCOMPARE(int(answers.size()), 3);
        QVERIFY(!answers[0].correct && answers[0].sameValue);
        QVERIFY(!answers[1].correct && !answers[1].sameValue);
        QVERIFY(answers[2].correct && !answers[2].sameValue);

        const QList<BoxSummary> s = summarize(data);
        QCOMPARE(s[0].sameValue, 0);
        // Box 1 gets 2: pupil a's first record and pupil b's record. √7/2 has another value, so it
        // does not count.
        QCOMPARE(s[1].sameValue, 2);
        QCOMPARE(s[2].sameValue, 1);
        // The value text tags the group that has the same value with "同じ値", while commonWrongText
        // lists the same counts without tags.
        QCOMPARE(commonWrongValueText(s[1].commonWrong),
                 QStringLiteral("(√63)/2 (2, 同じ値); (√7)/2 (1)"));
        QCOMPARE(commonWrongText(s[1].commonWrong), QStringLiteral("(√63)/2 (2); (√7)/2 (1)"));
        QCOMPARE(sameValueText(s[1]), QStringLiteral("同じ値・別の形 2"));
        // When there is a same-value answer, summaryBoxText adds the same-value line and the
        // wrong-answer line after the cell text. Box 0 has neither, so it returns the cell text
        // alone.
        QCOMPARE(summaryBoxText(s[1], QStringLiteral("\n誤: ")),
                 summaryCellText(s[1]) +
                         QStringLiteral("\n同じ値・別の形 2\n誤: (√63)/2 (2, 同じ値); (√7)/2 (1)"));
        QCOMPARE(summaryBoxText(s[0], QStringLiteral("\n誤: ")), summaryCellText(s[0]));
        const QStringList lines = QString::fromUtf8(summaryCsv(data)).split(QLatin1Char('\n'));
        // Box 1's row: 2 pupils, mean (3 + 1) / 2 = 2.0, and same_value 2 in the last column. Box
        // 2's row ends in its single same-value answer.
        QCOMPARE(lines.value(2), QStringLiteral("1,1,2,0,2.0,(√63)/2 (2); (√7)/2 (1),2.0,0,2"));
        QVERIFY(lines.value(3).endsWith(QStringLiteral(",1")));
    }

    // A record that is not code page 932 (written as UTF-8, say) is a problem
    // and never a frequent wrong answer; its attempt still counts.
    void garbledRecordIsNoWrongAnswer()
    {
        QTemporaryDir root;
        // The same lines a record would hold, written as UTF-8 bytes instead of code page 932.
        const QByteArray utf8Root = QStringLiteral("8,futuu,False,False\r\n√,futuu,False,True\r\n"
                                                   "2,futuu,False,True\r\n")
                                            .toUtf8();
        for (const QString &pupil : {QStringLiteral("1"), QStringLiteral("2")}) {
            const PupilFiles p{root.path() + "/d" + pupil};
            p.counter({{0, 2}});
            p.record(0, 1, "c");
            QVERIFY(writeBytes(p.recordPath(0, 2), utf8Root));
        }
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        // One problem per pupil, each naming that pupil's garbled record 2.
        QCOMPARE(data.problems.size(), 2);
        QVERIFY(data.problems[0].what.contains(QStringLiteral("文字化け")));
        QVERIFY(data.pupils[0].boxes[0].answers[1].faulty);
        const QList<BoxSummary> s = summarize(data);
        // The garbled record is left out of the wrong answers, so only the two "c"s remain. It
        // still counts as an attempt: (2 + 2) / 2 = 2.0.
        QCOMPARE(commonWrongText(s[0].commonWrong), QStringLiteral("c (2)"));
        QCOMPARE(meanText(s[0].meanAttempts), QStringLiteral("2.0"));
        QVERIFY(!QString::fromUtf8(summaryCsv(data)).contains(QChar(QChar::ReplacementCharacter)));
    }

    void summaryKeepsThreeMostFrequent()
    {
        QTemporaryDir root;
        // Counts are a 1, b 2, d 3 and e 2. Only three are kept, so "a" drops out, and the b/e tie
        // comes out b first.
        const QStringList wrong{"a", "b", "b", "d", "d", "d", "e", "e"};
        const PupilFiles p{root.path() + "/d1"};
        p.counter({{0, int(wrong.size())}});
        for (int i = 0; i < wrong.size(); ++i)
            p.record(0, i + 1, wrong[i]);
        const QList<BoxSummary> s =
                summarize(readClass(QStringList{root.path()}, m_content->loaded));
        QCOMPARE(commonWrongText(s[0].commonWrong), QStringLiteral("d (3); b (2); e (2)"));
    }

    // A field is quoted only when it holds a comma, a quote or a line break. A quote inside is
    // doubled, and empty text stays empty.
    void csvField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "x^2"
                               << "x^2";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quote") << "a\"b"
                               << "\"a\"\"b\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("empty") << ""
                               << "";
    }
    void csvField()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(::csvField(text), field);
    }

    // A file that cannot be read never stops the reading: the row shows what
    // could be read and the problem names the file.
    void garbledFiles_data()
    {
        // Each row overwrites one of pupil d5's files after the normal ones are written. A "*" in
        // lastBox0 skips the check of box 0.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("lastBox0"); // what box 0 shows afterwards ("*": not checked)
        QTest::newRow("not shift-jis")
                << "kaitou/Yk361_1_0_1.dat"
                << QByteArray("c,futuu,False,False\r\n\xff\xfe,futuu,False,False\r\n") << "文字化け"
                << "*";
        // The last line is cut off mid-field, yet box 0 still reads "cn": what could be read is
        // kept.
        QTest::newRow("truncated")
                << "kaitou/Yk361_1_0_1.dat" << QByteArray("c,futuu,False,False\r\nn,futuu,Fal")
                << "途中で切れて"
                << "cn";
        QTest::newRow("NUL bytes")
                << "kaitou/Yk361_1_0_1.dat" << QByteArray("c,futuu,False,False\r\n\0\0\0\0", 25)
                << "文字化け"
                << "*";
        QTest::newRow("bad position")
                << "kaitou/Yk361_1_0_1.dat"
                << QByteArray("c,futuu,False,False\r\nn,oben,False,False\r\n") << "2 行目"
                << "cn";
        // 60 cells are written and box 0 shows 50 "c"s, so the cells beyond 50 are dropped.
        QTest::newRow("too many cells")
                << "kaitou/Yk361_1_0_1.dat" << QByteArray("c,futuu,False,False\r\n").repeated(60)
                << "セルが多すぎます" << QString("c").repeated(50);
        // 2 MiB is refused as too large, so box 0 is left with no text.
        QTest::newRow("huge") << "kaitou/Yk361_1_0_1.dat" << QByteArray(2 * 1024 * 1024, 'x')
                              << "大きすぎます"
                              << "";
        QTest::newRow("garbled counter")
                << "kaitou/YKNo_361.dat" << QByteArray(" 1  0  1 \r\n 1  2  1 \r\nxyz\r\n")
                << "3 行目"
                << "cn";
        QTest::newRow("truncated status")
                << "data/DK361_1.dat" << QByteArray("A1, 0 , 0 , 0 , 2 ,True,Tr") << "途中で切れて"
                << "cn";
    }
    void garbledFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, what);
        QFETCH(QString, lastBox0);
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d5"};
        p.counter({{0, 1}, {2, 1}});
        p.status({false, false, false});
        p.record(0, 1, "c n");
        p.record(2, 1, "x 2:e");
        QVERIFY(writeBytes(p.folder + "/" + file, bytes));
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        QCOMPARE(int(data.pupils.size()), 1);
        // Exactly one problem, naming the overwritten file by its full path. Box 2 is read in
        // every row.
        QCOMPARE(data.problems.size(), 1);
        QCOMPARE(data.problems[0].path, p.folder + "/" + file);
        QVERIFY2(data.problems[0].what.contains(what), qPrintable(data.problems[0].what));
        if (lastBox0 != QLatin1String("*"))
            QCOMPARE(data.pupils[0].boxes[0].lastLinear(), lastBox0);
        QVERIFY(data.pupils[0].boxes[2].lastCorrect()); // the rest is read on
    }

    void unreadableFile()
    {
        // The superuser can read a file with no permissions, so the slot could not fail as
        // intended.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d5"};
        p.counter({{0, 1}, {2, 1}});
        p.record(0, 1, "c n");
        p.record(2, 1, "x 2:e");
        // With every permission removed the record cannot be opened. The counter still gives 1
        // attempt, but there is no right last answer.
        QVERIFY(QFile::setPermissions(p.recordPath(0, 1), QFileDevice::Permissions()));
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        QCOMPARE(data.problems.size(), 1);
        QCOMPARE(data.problems[0].path, p.recordPath(0, 1));
        QVERIFY(!data.pupils[0].boxes[0].lastCorrect());
        QCOMPARE(data.pupils[0].boxes[0].attempts, 1);
        QVERIFY(data.pupils[0].boxes[2].lastCorrect());
    }

    // A share pupils can write into: pipes named like the files read, links
    // to files and folders elsewhere, links that loop. Reading ends, nothing
    // is followed, and each is named as a problem.
    void hostileShare_data()
    {
        // A row either puts a pipe at one path or a link at another, never both.
        QTest::addColumn<QString>("fifo");    // a pipe made here (under the share)
        QTest::addColumn<QString>("linkAt");  // a link made here ...
        QTest::addColumn<QString>("linkTo");  // ... to this ("@": the folder outside the share)
        QTest::addColumn<QString>("problem"); // the path the problem names
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("box2"); // what pupil 5's box 2 shows (read on after the problem)
        const QString pipe = QStringLiteral("通常のファイルではありません");
        const QString link = QStringLiteral("シンボリックリンクです");
        QTest::newRow("pipe as a record") << "d5/kaitou/Yk361_1_0_1.dat"
                                          << ""
                                          << ""
                                          << "d5/kaitou/Yk361_1_0_1.dat" << pipe << "x^2";
        QTest::newRow("pipe as the counter") << "d5/kaitou/YKNo_361.dat"
                                             << ""
                                             << ""
                                             << "d5/kaitou/YKNo_361.dat" << pipe << "";
        QTest::newRow("pipe as the status") << "d5/data/DK361_1.dat"
                                            << ""
                                            << ""
                                            << "d5/data/DK361_1.dat" << pipe << "x^2";
        QTest::newRow("record linked outside") << ""
                                               << "d5/kaitou/Yk361_1_0_1.dat"
                                               << "@/Yk361_1_0_1.dat"
                                               << "d5/kaitou/Yk361_1_0_1.dat" << link << "x^2";
        QTest::newRow("records folder linked to another pupil's") << ""
                                                                  << "d6/kaitou"
                                                                  << "@/d9/kaitou"
                                                                  << "d6/kaitou" << link << "x^2";
        QTest::newRow("pupil's folder linked") << ""
                                               << "d7"
                                               << "@/d9"
                                               << "d7" << link << "x^2";
        QTest::newRow("folder linked to the share") << ""
                                                    << "d8"
                                                    << "."
                                                    << "d8" << link << "x^2";
        QTest::newRow("link to itself") << ""
                                        << "d8"
                                        << "d8"
                                        << "d8" << link << "x^2";
    }
    void hostileShare()
    {
        QFETCH(QString, fifo);
        QFETCH(QString, linkAt);
        QFETCH(QString, linkTo);
        QFETCH(QString, problem);
        QFETCH(QString, what);
        QFETCH(QString, box2);
        QTemporaryDir t;
        const QString share = t.path() + "/share";
        const QString outside = t.path() + "/outside";
        // another pupil's answers and a record outside the share: "999" must never show
        PupilFiles{outside + "/d9"}.counter({{0, 1}});
        PupilFiles{outside + "/d9"}.record(0, 1, "9 9 9");
        QVERIFY(writeBytes(outside + "/Yk361_1_0_1.dat", recordBytes(mkCells("9 9 9"))));
        const PupilFiles p{share + "/d5"};
        p.counter({{0, 1}, {2, 1}});
        p.status({false, false, false});
        p.record(0, 1, "c n");
        p.record(2, 1, "x 2:e");
        // d6 holds only a data folder. It is still listed as pupil 6 with no attempts.
        QVERIFY(QDir().mkpath(share + "/d6/data"));
        if (!fifo.isEmpty()) {
            // The regular file is replaced by a fifo. Opening it for reading would wait for a
            // writer, so the reader must refuse it.
            QVERIFY(QFile::remove(share + "/" + fifo));
            QCOMPARE(::mkfifo(QFile::encodeName(share + "/" + fifo).constData(), 0666), 0);
        }
        if (!linkAt.isEmpty()) {
            // Nothing may exist at the link's path, so the result of the remove is not checked.
            QFile::remove(share + "/" + linkAt);
            // "@" means the folder outside the share. A bare target is relative to the link's
            // folder: "." makes d8 point at the share itself, and "d8" makes d8 point at itself.
            const QString target = linkTo.startsWith('@') ? outside + linkTo.mid(1) : linkTo;
            QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                               QFile::encodeName(share + "/" + linkAt).constData()),
                     0);
        }
        const ClassData data = readClass(QStringList{share}, m_content->loaded);
        QCOMPARE(data.problems.size(), 1);
        QCOMPARE(data.problems[0].path, share + "/" + problem);
        QVERIFY2(data.problems[0].what.contains(what), qPrintable(data.problems[0].what));
        QStringList pupils;
        for (const PupilRow &row : data.pupils)
            pupils << row.pupil;
        // Folders that are links never become pupils: d7 and d8 are missing, and the list stays 5
        // and 6.
        QCOMPARE(pupils, (QStringList{"5", "6"}));
        // Box 2 is still read after the problem. With the counter replaced by a pipe, no attempts
        // are known, so it shows "".
        QCOMPARE(data.pupils[0].boxes[2].lastLinear(), box2);
        QCOMPARE(data.pupils[1].boxes[0].attempts, 0);
        QVERIFY(!pupilCsv(data).contains("999"));
    }

    // Names that are not UTF-8: read through their bytes, shown with U+FFFD,
    // and two such pupils stay two pupils.
    void namesThatAreNotUtf8()
    {
        QTemporaryDir t;
        const QByteArray root = QFile::encodeName(t.path());
        const PupilFiles a{t.path() + "/a"};
        a.counter({{0, 1}});
        a.record(0, 1, "c n");
        const PupilFiles b{t.path() + "/b"};
        b.counter({{0, 2}});
        b.record(0, 1, "x");
        b.record(0, 2, "n c");
        const PupilFiles stick{t.path() + "/c"};
        stick.counter({{2, 1}});
        stick.record(2, 1, "x 2:e");
        const auto rename = [&root](const char *from, const QByteArray &to) {
            return ::rename((root + from).constData(), (root + to).constData());
        };
        // The two new names differ only in a byte that is not valid UTF-8. Shown with U+FFFD they
        // look alike, yet they must stay two pupils.
        QCOMPARE(rename("/a", "/d\xfe"
                              "7"),
                 0);
        QCOMPARE(rename("/b", "/d\xff"
                              "7"),
                 0);
        QCOMPARE(rename("/c", "/\x82\xa0"), 0); // a copied stick, not UTF-8
        const ClassData data = readClass(QStringList{t.path()}, m_content->loaded);
        // names the temporary folder can remove again
        rename("/d\xfe"
               "7",
               "/a");
        rename("/d\xff"
               "7",
               "/b");
        rename("/\x82\xa0", "/c");
        QVERIFY2(data.problems.isEmpty(), qPrintable(problemsText(data)));
        QCOMPARE(int(data.pupils.size()), 3);
        const QString bad(QChar::ReplacementCharacter);
        // Box 0's attempts are 1 for a, 2 for b and 0 for the stick folder, which tells the three
        // rows apart.
        QMap<int, const PupilRow *> byAttempts; // box 0's attempts tell a and b apart
        for (const PupilRow &row : data.pupils) {
            QVERIFY2(row.pupil.contains(bad), qPrintable(row.pupil));
            QVERIFY2(row.folder.contains(bad), qPrintable(row.folder));
            byAttempts[row.boxes[0].attempts] = &row;
        }
        QCOMPARE(byAttempts.value(1)->boxes[0].lastLinear(), QStringLiteral("cn"));
        QCOMPARE(byAttempts.value(2)->boxes[0].lastLinear(), QStringLiteral("nc"));
        QVERIFY(byAttempts.value(0)->boxes[2].lastCorrect());
    }

    // Every folder that cannot be read is named, whatever its name.
    void unreadableFolders()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser reads every folder");
        QTemporaryDir t;
        PupilFiles{t.path() + "/d1"}.counter({{0, 1}});
        PupilFiles{t.path() + "/d1"}.record(0, 1, "c n");
        QVERIFY(QDir().mkpath(t.path() + "/sticks-2"));
        QVERIFY(QDir().mkpath(t.path() + "/d2/kaitou"));
        // A folder that is not a pupil's and a pupil's kaitou folder both lose every permission.
        // Each must be named as a folder that cannot be read.
        for (const QString &f : {t.path() + "/sticks-2", t.path() + "/d2/kaitou"})
            QVERIFY(QFile::setPermissions(f, QFileDevice::Permissions()));
        const ClassData data = readClass(QStringList{t.path()}, m_content->loaded);
        // Permissions are given back so the QTemporaryDir can delete the tree.
        for (const QString &f : {t.path() + "/sticks-2", t.path() + "/d2/kaitou"})
            QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
        QStringList named;
        for (const Problem &p : data.problems)
            if (p.what.contains(QStringLiteral("フォルダを読めません")))
                named << p.path;
        named.sort();
        QCOMPARE(named, (QStringList{t.path() + "/d2/kaitou", t.path() + "/sticks-2"}));
        // Pupil d1 is still read despite the two unreadable folders.
        QCOMPARE(data.pupils[0].boxes[0].lastLinear(), QStringLiteral("cn"));
    }

    // What a folder named on the command line holds.
    void folderScan()
    {
        // The scan sees several layouts. A data root gives pupils d12 and d3, where d3 has only a
        // Version folder, but not its own kaitou or ZELTemp. A folder of sticks gives taro but not
        // notes. There is also a single pupil folder d40, a stick root ZEL, and a path that does
        // not exist.
        QTemporaryDir t;
        const QString r = t.path();
        // a data root: pupils, the working folders of an unfinished run
        PupilFiles{r + "/share/pc1/d12"}.counter({{0, 1}});
        QVERIFY(writeBytes(r + "/share/pc1/d3/Version/.keep", ""));
        QVERIFY(writeBytes(r + "/share/pc1/kaitou/Yk361_1_0_1.dat", recordBytes(mkCells("x"))));
        QVERIFY(writeBytes(r + "/share/pc1/ZELTemp/DK361_1.dat", statusOf({true})));
        // a teacher's folder of copied sticks
        PupilFiles{r + "/sticks/taro"}.counter({{0, 1}});
        QVERIFY(writeBytes(r + "/sticks/notes/readme.txt", ""));
        // one pupil's folder, one stick root
        PupilFiles{r + "/d40"}.counter({{0, 1}});
        PupilFiles{r + "/ZEL"}.status({true});
        const FolderScan scan =
                scanFolders({r + "/share/pc1", r + "/sticks", r + "/d40", r + "/ZEL", r + "/none"});
        QStringList pupils;
        for (const PupilSource &s : scan.sources)
            pupils << s.pupil;
        pupils.sort();
        // Sorted as text, so "12" comes before "3". The nonexistent path is reported as missing.
        QCOMPARE(pupils, (QStringList{"12", "3", "40", "ZEL", "taro"}));
        QCOMPARE(scan.missing, QStringList{r + "/none"});
    }

    void pupilOrder()
    {
        // Numbers sort by value: "03" counts as 3, and a 22-digit number still sorts after 10.
        // Names sort after numbers, with "Abc" before "abc".
        QStringList names{"abc", "10", "2", "03", "Abc", "1000000000000000000000"};
        std::sort(names.begin(), names.end(), pupilBefore);
        QCOMPARE(names, (QStringList{"2", "03", "10", "1000000000000000000000", "Abc", "abc"}));
    }

    // The same pupil in two folders is one pupil: per file the newest wins.
    void samePupilInTwoFolders()
    {
        // Per file, the newer copy wins. The counter comes from newer (3). Record 1 exists only in
        // older. Record 2 is in both and newer wins with "n c". Record 3 exists only in newer.
        QTemporaryDir t;
        const PupilFiles older{t.path() + "/pc1/d8"};
        const PupilFiles newer{t.path() + "/pc2/d8"};
        older.counter({{0, 2}});
        older.record(0, 1, "c");
        older.record(0, 2, "x");
        newer.counter({{0, 3}});
        newer.record(0, 2, "n c");
        newer.record(0, 3, "c n");
        // ages: the second folder's files are newer
        const QDateTime past = QDateTime::currentDateTime().addDays(-2);
        // The older folder's counter and records are set two days back, so every copy in newer
        // wins.
        for (const QString &f : {older.folder + "/kaitou/YKNo_361.dat", older.recordPath(0, 1),
                                 older.recordPath(0, 2)}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        const ClassData data =
                readClass(QStringList{t.path() + "/pc1", t.path() + "/pc2"}, m_content->loaded);
        QCOMPARE(int(data.pupils.size()), 1);
        const PupilRow &row = data.pupils[0];
        // The row's main folder is the newer one, and both folders are listed.
        QCOMPARE(row.folder, newer.folder);
        QCOMPARE(row.folders.size(), 2);
        const BoxResult &b = row.boxes[0];
        QCOMPARE(b.attempts, 3);
        QCOMPARE(int(b.answers.size()), 3);
        QCOMPARE(b.answers[0].linear, QStringLiteral("c"));
        QCOMPARE(b.answers[1].linear, QStringLiteral("nc")); // the newer record 2
        QCOMPARE(b.answers[2].linear, QStringLiteral("cn"));
    }

    // The answer list reads a record again by the path made from the
    // pupil's folder and the record's number: the file that was read, in
    // whichever folder and spelling it was found.
    void recordPathsNameTheFilesRead()
    {
        // Record 2 is spelled in another case in a's folder. Record 3 is only in b's folder.
        // Earlier record 2 sits in b's round with a leading zero. recordPath must return each file
        // exactly as it was found.
        QTemporaryDir t;
        const PupilFiles a{t.path() + "/pc1/d8"};
        const PupilFiles b{t.path() + "/pc2/d8"};
        const QString round = QStringLiteral("20261213-101500_1");
        a.counter({{0, 3}});
        a.record(0, 1, "c");
        const QString otherCase = a.folder + "/kaitou/yK361_1_0_2.DAT";
        QVERIFY(writeBytes(otherCase, recordBytes(mkCells("x"))));
        b.record(0, 3, "n c");
        a.earlier(round, 0, 1, "c");
        const QString leadingZero = b.folder + "/kaitou/ZELReset/" + round + "/Yk361_1_0_02.dat";
        QVERIFY(writeBytes(leadingZero, recordBytes(mkCells("n"))));
        const ClassData data =
                readClass(QStringList{t.path() + "/pc1", t.path() + "/pc2"}, m_content->loaded);
        QCOMPARE(int(data.pupils.size()), 1);
        const PupilRow &row = data.pupils[0];
        const BoxResult &box = row.boxes[0];
        QCOMPARE(int(box.answers.size()), 3);
        QCOMPARE(recordPath(row, data.page, 0, box.answers[0]), a.recordPath(0, 1));
        QCOMPARE(recordPath(row, data.page, 0, box.answers[1]), otherCase);
        QCOMPARE(recordPath(row, data.page, 0, box.answers[2]), b.recordPath(0, 3));
        QCOMPARE(int(box.earlier.size()), 1);
        const EarlierRound &r = box.earlier[0];
        QCOMPARE(int(r.answers.size()), 2);
        // The round overload also takes the EarlierRound, since round records live under
        // ZELReset/<round name>.
        QCOMPARE(recordPath(row, r, data.page, 0, r.answers[0]), a.earlierPath(round, 0, 1));
        QCOMPARE(recordPath(row, r, data.page, 0, r.answers[1]), leadingZero);
    }

    void practiceRecordsAreJudged()
    {
        QTemporaryDir t;
        QVERIFY(m_content->loaded.practiceLoaded);
        // Two practice records: "1" is judged right and "9" wrong.
        QVERIFY(writeBytes(t.path() + "/d1/kaitou/YK00_4_0.dat", "1,futuu,False\r\n"));
        QVERIFY(writeBytes(t.path() + "/d1/kaitou/YK00_4_1.dat", "9,futuu,False\r\n"));
        const ClassData data = readClass(QStringList{t.path()}, m_content->loaded);
        const PupilRow &row = data.pupils[0];
        QCOMPARE(row.practicePresent(), 2);
        QCOMPARE(row.practiceCorrect(), 1);
        QVERIFY(row.practice[0].correct);
        QCOMPARE(row.practice[1].linear, QStringLiteral("9"));
        QVERIFY2(data.problems.isEmpty(), qPrintable(problemsText(data)));
    }

    // Nothing in the folders read changes: no new entry, no time stamp.
    void readOnlyPromise()
    {
        // Snapshot of every entry and time stamp. Pupil d1 exists in two folders, d2 has a garbled
        // counter and d1 has a practice record. Reading all of them must leave the snapshot
        // unchanged.
        QTemporaryDir t;
        const PupilFiles a{t.path() + "/root/d1"};
        a.counter({{0, 2}, {2, 1}});
        a.status({true, false, false});
        a.record(0, 1, "c");
        a.record(0, 2, "c n");
        a.record(2, 1, "x 2:e");
        QVERIFY(writeBytes(a.folder + "/kaitou/YK00_4_0.dat", "1,futuu,False\r\n"));
        QVERIFY(writeBytes(t.path() + "/root/d2/kaitou/YKNo_361.dat", "\xff\xff"));
        PupilFiles{t.path() + "/copy/d1"}.counter({{0, 1}});
        PupilFiles{t.path() + "/copy/d1"}.record(0, 1, "n c");
        const TreeState before = TreeState::of(t.path());
        QTest::qWait(20); // a changed time stamp would differ
        const ClassData data =
                readClass(QStringList{t.path() + "/root", t.path() + "/copy"}, m_content->loaded);
        // The CSV texts are built and thrown away, so that building them is also covered by the
        // promise.
        summaryCsv(data);
        pupilCsv(data);
        QCOMPARE(int(data.pupils.size()), 2);
        QCOMPARE(TreeState::of(t.path()).lines, before.lines);
    }

    // The data root is chosen among three cases. With nothing present, Documents/ZelSoft3 is
    // returned but not created. A program folder holding a pupil folder such as d4 is used next. A
    // folder spelled zelsoft3 in Documents is returned as spelled, even with d4 present.
    void defaultDataRoot()
    {
        QTemporaryDir t;
        const QString docs = t.path() + "/Documents";
        const QString program = t.path() + "/bin";
        QDir().mkpath(docs);
        QDir().mkpath(program + "/data");
        QCOMPARE(markbookDataRoot(docs, program), docs + "/ZelSoft3"); // none yet: not created
        QVERIFY(!QFileInfo::exists(docs + "/ZelSoft3"));
        QDir().mkpath(program + "/d4");
        QCOMPARE(markbookDataRoot(docs, program), program);
        QDir().mkpath(docs + "/zelsoft3");
        QCOMPARE(markbookDataRoot(docs, program), docs + "/zelsoft3");
    }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("window") << QStringList{} << int(MarkbookMode::Window) << QStringList{};
        QTest::newRow("csv") << QStringList{"--csv", "a", "b"} << int(MarkbookMode::Csv)
                             << QStringList{"a", "b"};
        QTest::newRow("summary") << QStringList{"--summary-csv", "a"}
                                 << int(MarkbookMode::SummaryCsv) << QStringList{"a"};
        // An unknown option gives the usage mode and drops the folders.
        QTest::newRow("unknown") << QStringList{"--cvs", "a"} << int(MarkbookMode::Usage)
                                 << QStringList{};
        // "--" ends the options, so "-x" is taken as a folder.
        QTest::newRow("folder after --")
                << QStringList{"--csv", "--", "-x"} << int(MarkbookMode::Csv) << QStringList{"-x"};
        QTest::newRow("help") << QStringList{"--help"} << int(MarkbookMode::Help) << QStringList{};
        // -h after a form still gives help, and the folders are dropped.
        QTest::newRow("help after a form")
                << QStringList{"--csv", "-h", "a"} << int(MarkbookMode::Help) << QStringList{};
        QTest::newRow("version") << QStringList{"--version"} << int(MarkbookMode::Version)
                                 << QStringList{};
        // After "--", "--help" is a folder. With no form given, the mode is the window.
        QTest::newRow("--help as a folder") << QStringList{"--", "--help"}
                                            << int(MarkbookMode::Window) << QStringList{"--help"};
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, mode);
        QFETCH(QStringList, folders);
        const MarkbookRequest r = parseMarkbookArguments(args);
        QCOMPARE(int(r.mode), mode);
        QCOMPARE(r.folders, folders);
    }
};

// Each slot runs once per row of its _data slot, with no GUI application object.
QTEST_GUILESS_MAIN(TestMarkbook)
#include "test_markbook.moc"
