// Answer records, the counter file and page statuses: exact bytes on disk,
// where each file is looked for, and what happens with damaged files.
#include "fixture.h"
#include "grading/answer_counter.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "platform/files.h"
#include "platform/messagebox.h"

// Qt Test runs each private slot as a test in the order declared, and every slot ending in _data
// fills the rows that the slot of the same name reads back with QFETCH. Each test builds its own
// GradingFixture or GradingState, so no test sees files or values that another test left behind.
class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void statusLineBytes_data();
    void statusLineBytes();
    void counterFileBytes();
    void recordFormat_data();
    void recordFormat();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void damagedRecord_data();
    void damagedRecord();
    void damagedStatusFile_data();
    void damagedStatusFile();
    void statusLookupOrder_data();
    void statusLookupOrder();
    void saveStatusSetsArchive();
    void saveStatusFailureReported();
    void mergeCopiesFlagsOnly();
    void mergeKeepsChangedWorkingCopy();
    void mergeMediumQuestion_data();
    void mergeMediumQuestion();
    void recordLookupOrder();
    void threeAnswersRestoredFromUserFolder();
    void counterReading_data();
    void counterReading();
    void damagedCounterContinuesAfterRecords_data();
    void damagedCounterContinuesAfterRecords();
    void counterFoundInAnyLetterCase();
    void counterIntoUserFolderOnlyWhenItExists();
    void storeFailureReported();
};

// Each row gives one box's fields and the exact line the status file must hold. The line holds the
// tag, value1, three padded number fields and alternatives, then True or False for correctOnce,
// attempted and a last flag that stays False here. Numbers take a leading space only when they
// have no sign, so 0 becomes " 0 " and -3 becomes "-3 ". Every line ends in CRLF.
void TestRecords::statusLineBytes_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("v1");
    QTest::addColumn<int>("alternatives");
    QTest::addColumn<bool>("correctOnce");
    QTest::addColumn<bool>("attempted");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("answered correctly") << "A1" << 0 << 2 << true << true
                                        << QByteArray("A1, 0 , 0 , 0 , 2 ,True,True,False\r\n");
    QTest::newRow("fresh") << "A4" << 0 << 1 << false << false
                           << QByteArray("A4, 0 , 0 , 0 , 1 ,False,False,False\r\n");
    QTest::newRow("negative carried value") << "B" << -3 << 0 << false << true
                                            << QByteArray("B,-3 , 0 , 0 , 0 ,False,True,False\r\n");
    QTest::newRow("cp932 tag") << QStringLiteral("問") << 0 << 1 << false << false
                               << QByteArray("\x96\xe2, 0 , 0 , 0 , 1 ,False,False,False\r\n");
}

void TestRecords::statusLineBytes()
{
    QFETCH(QString, tag);
    QFETCH(int, v1);
    QFETCH(int, alternatives);
    QFETCH(bool, correctOnce);
    QFETCH(bool, attempted);
    QFETCH(QByteArray, expected);
    auto st = std::make_unique<GradingState>();
    // Box 0 of page 1 is the only box filled. The last argument of formatBoxStatusFile acts as the
    // last box index written: 0 gives the single line compared here, and saveStatusSetsArchive
    // passes 7 and gets eight lines.
    BoxStatus &s = st->boxStatus[1][0];
    s.tag = tag;
    s.value1 = v1;
    s.alternatives = alternatives;
    s.correctOnce = correctOnce;
    s.attempted = attempted;
    QCOMPARE(formatBoxStatusFile(*st, 1, 0), expected);
    // and back
    auto back = std::make_unique<GradingState>();
    // The parser returns the number of lines it read and fills the boxes from index 0 in file
    // order. Parsing the formatted bytes into a fresh state must return every field unchanged,
    // including the cp932 tag and the negative value.
    QCOMPARE(parseBoxStatusFile(*back, 1, expected), 1);
    const BoxStatus &r = back->boxStatus[1][0];
    QCOMPARE(r.tag, tag);
    QCOMPARE(r.value1, v1);
    QCOMPARE(r.alternatives, alternatives);
    QCOMPARE(r.correctOnce, correctOnce);
    QCOMPARE(r.attempted, attempted);
}

// The counter file holds one " page  box  number " triple per line. Page 1 has lastBox 7, so boxes
// 0 to 7 are written, eight lines in all. Pages 2 to 6 get only box 0, which gives 8 + 5 = 13
// lines. A zero number is still written as " 0 ".
void TestRecords::counterFileBytes()
{
    auto st = std::make_unique<GradingState>();
    st->lastBox[1] = 7;
    st->answerNumber[1][0] = 3;
    st->answerNumber[1][7] = 12;
    QByteArray expected(" 1  0  3 \r\n");
    for (int b = 1; b <= 6; ++b)
        expected += " 1  " + QByteArray::number(b) + "  0 \r\n";
    expected += " 1  7  12 \r\n";
    for (int p = 2; p <= 6; ++p)
        expected += " " + QByteArray::number(p) + "  0  0 \r\n";
    QCOMPARE(formatAnswerCounterFile(*st), expected);
    // a page whose boxes were never laid out still keeps a box that holds answers
    st->answerNumber[2][2] = 9;
    QVERIFY(formatAnswerCounterFile(*st).contains(
            " 2  0  0 \r\n 2  1  0 \r\n 2  2  9 \r\n 3  0  0 \r\n"));
}

// Each cell becomes one CRLF line: symbol, level word, exponent flag, root flag. The rows show how
// the cell helper's letters act: "b" gives the bunbo level, "r" sets the root flag and "e" sets
// the exponent flag. An answer with no cells gives zero bytes, not an empty line.
void TestRecords::recordFormat_data()
{
    QTest::addColumn<QList<AnswerCell>>("cells");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty answer is an empty file") << QList<AnswerCell>() << QByteArray();
    QTest::newRow("x") << plain("x") << QByteArray("x,futuu,False,False\r\n");
    QTest::newRow("denominator under root")
            << QList<AnswerCell>{cell("2", "br")} << QByteArray("2,bunbo,False,True\r\n");
    // The bar is written unchanged. The row name treats it as the stored form of a comma, and the
    // keyboard list in recordRoundTrip_data leaves ',' out, so no field holds a raw comma.
    QTest::newRow("comma as bar") << QList<AnswerCell>{cell("|")}
                                  << QByteArray("|,futuu,False,False\r\n");
    QTest::newRow("root sign in cp932") << QList<AnswerCell>{cell(QStringLiteral("√"), "r")}
                                        << QByteArray("\x81\xe3,futuu,False,True\r\n");
    QTest::newRow("exponent") << QList<AnswerCell>{cell("a"), cell("2", "e")}
                              << QByteArray("a,futuu,False,False\r\n2,futuu,True,False\r\n");
}

void TestRecords::recordFormat()
{
    QFETCH(QList<AnswerCell>, cells);
    QFETCH(QByteArray, expected);
    QCOMPARE(formatAnswerRecord(std::span<const AnswerCell>(cells.data(), size_t(cells.size()))),
             expected);
}

// Each row must survive storeAnswerRecord followed by restoreAnswer. The rows include symbols that
// could upset a comma-separated reader, such as double quotes and the bar, as well as non-ASCII
// symbols that need cp932.
void TestRecords::recordRoundTrip_data()
{
    QTest::addColumn<QList<AnswerCell>>("cells");
    QTest::newRow("stored comma") << QList<AnswerCell>{cell("1"), cell("|"), cell("2")};
    QTest::newRow("double quote symbol") << QList<AnswerCell>{cell("\""), cell("x", "e")};
    QTest::newRow("double quote in the middle")
            << QList<AnswerCell>{cell("a"), cell("\"", "sr"), cell("b")};
    QTest::newRow("fraction with root") << QList<AnswerCell>{
            cell("2", "b"), cell("3", "s"), cell(QStringLiteral("√"), "sr"), cell("7", "sr")};
    QTest::newRow("kana and symbols") << QList<AnswerCell>{
            cell(QStringLiteral("≦")), cell(QStringLiteral("π")), cell(QStringLiteral("∠"))};
    // every symbol the keyboard and the keypads can put into a cell
    QList<AnswerCell> typed;
    // Printable ASCII runs from 33 to 126, which is 94 codes. Leaving out the comma and the 26
    // capitals leaves 67 symbols. Capital letters reach a cell only through the keypad list below,
    // which adds A and Z.
    for (char16_t ch = 33; ch < 127; ++ch) {
        if (ch != u',' && !(ch >= u'A' && ch <= u'Z'))
            typed.append(cell(QString(QChar(ch))));
    }
    // The list is split so the first row holds at most kAnswerMaxLength cells, and the second row
    // gets the rest.
    QTest::newRow("keyboard symbols, first half") << typed.mid(0, kAnswerMaxLength);
    QTest::newRow("keyboard symbols, second half") << typed.mid(kAnswerMaxLength);
    QList<AnswerCell> keypad;
    for (const QString &sym :
         {QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("×"), QStringLiteral("÷"),
          QStringLiteral("≦"), QStringLiteral("≧"), QStringLiteral("±"), QStringLiteral("|"),
          QStringLiteral("√"), QStringLiteral("：")})
        keypad.append(cell(sym));
    QTest::newRow("keypad symbols") << keypad;
    QList<AnswerCell> full;
    for (int i = 0; i < kAnswerMaxLength; ++i)
        full.append(cell(QString::number(i % 10)));
    QTest::newRow("fifty cells") << full;
}

void TestRecords::recordRoundTrip()
{
    QFETCH(QList<AnswerCell>, cells);
    GradingFixture fx;
    // Arguments are page 1, box 4 and answer number 3. The lookup must find the file in the
    // session records folder under the name Yk361_1_4_3.dat, so the name is built from page, box
    // and answer number.
    QVERIFY(storeAnswerRecord(fx.paths(), 1, 4, 3,
                              std::span<const AnswerCell>(cells.data(), size_t(cells.size()))));
    const QString path = findAnswerRecord(fx.paths(), 1, 4, 3);
    QCOMPARE(path, fx.records("Yk361_1_4_3.dat"));
    // The table is first filled with junk: a symbol, three flags and tallRoot. This proves
    // restoreAnswer overwrites every cell. It returns the number of cells read, and every cell
    // past the answer must come back empty, at Normal level, with font size 16 and no flags.
    std::array<AnswerCell, kAnswerCells> table;
    for (AnswerCell &c : table) {
        c = cell("?", "sre");
        c.tallRoot = true; // left from the box's previous content
    }
    QCOMPARE(restoreAnswer(path, table, false), int(cells.size()));
    for (int i = 0; i < cells.size(); ++i) {
        QCOMPARE(table[i].symbol, cells[i].symbol);
        QCOMPARE(table[i].level, cells[i].level);
        QCOMPARE(table[i].exponent, cells[i].exponent);
        QCOMPARE(table[i].inRoot, cells[i].inRoot);
        QVERIFY(!table[i].tallRoot);
    }
    for (int i = int(cells.size()); i < kAnswerCells; ++i) {
        QCOMPARE(table[i].symbol, QString());
        QCOMPARE(table[i].level, CellLevel::Normal);
        QCOMPARE(table[i].fontSize, 16);
        QVERIFY(!table[i].inRoot && !table[i].exponent);
    }
}

// Each row pairs damaged bytes with the cell count restoreAnswer must return and the start of the
// first cell. A line holding only a symbol still counts as a cell, and its level is one whose word
// is empty. LF-only line ends and a missing final line end are accepted. A cp932 pair that cannot
// be decoded becomes U+FFFD.
void TestRecords::damagedRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("firstSymbol");
    QTest::addColumn<QString>("firstPosition");
    QByteArray sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "x,futuu,False,False\r\n";
    // Sixty lines are cut to kAnswerMaxLength cells, so the extra lines never reach the end record
    // checked below.
    QTest::newRow("more lines than the table") << sixty << kAnswerMaxLength << "x"
                                               << "futuu";
    QTest::newRow("short line") << QByteArray("x\r\ny,bunbo,False,False\r\n") << 2 << "x"
                                << "";
    QTest::newRow("LF only") << QByteArray("x,futuu,False,False\ny,futuu,False,False\n") << 2 << "x"
                             << "futuu";
    QTest::newRow("no final line end") << QByteArray("x,bunsi,True,True") << 1 << "x"
                                       << "bunsi";
    QTest::newRow("invalid cp932") << QByteArray("\x81\x20,futuu,False,False\r\n") << 1
                                   << QString(QChar(0xFFFD)) << "futuu";
    // The length 13 is passed because the literal starts with a NUL byte, which would otherwise
    // end the array at once.
    QTest::newRow("binary garbage") << QByteArray("\0\xff\xfe\"\"\",,,\r\r\r", 13) << 4
                                    << QString(QChar(0)) + QChar(0xFFFD) + QChar(0xFFFD) << "";
}

void TestRecords::damagedRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cells);
    QFETCH(QString, firstSymbol);
    QFETCH(QString, firstPosition);
    GradingFixture fx;
    const QString path = fx.records("Yk361_1_0_1.dat");
    QVERIFY(writeBytes(path, bytes));
    std::array<AnswerCell, kAnswerCells> table;
    QCOMPARE(restoreAnswer(path, table, true), cells);
    if (cells > 0) {
        // Only a prefix of the first symbol is compared, so whatever the decoder does with the
        // rest of a garbage line is not pinned down.
        QCOMPARE(table[0].symbol.left(firstSymbol.size()), firstSymbol);
        QCOMPARE(cellLevelWord(table[0].level), firstPosition);
    }
    // the end record is always an empty normal-line cell
    QCOMPARE(table[kAnswerMaxLength].symbol, QString());
    QCOMPARE(table[kAnswerMaxLength].level, CellLevel::Normal);
}

// Forty lines are cut to kPageBoxes. Box 1 is the second line, so its alternatives decide the
// third column. "A2, 0" has no alternatives field and reads as 0. A value of 99999999999999 is
// clamped to INT32_MAX rather than wrapping, and an empty file reads zero lines.
void TestRecords::damagedStatusFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("alternativesOfBox1");
    QByteArray forty;
    for (int i = 0; i < 40; ++i)
        forty += "A, 0 , 0 , 0 , 3 ,True,False,False\r\n";
    QTest::newRow("more lines than boxes") << forty << kPageBoxes << 3;
    QTest::newRow("missing fields") << QByteArray("A1\r\nA2, 0\r\n") << 2 << 0;
    QTest::newRow("huge numbers") << QByteArray(
                                             "A, 0 , 0 , 0 , 1 \r\nB,1,2,3,99999999999999,True\r\n")
                                  << 2 << int(INT32_MAX);
    QTest::newRow("empty file") << QByteArray() << 0 << 0;
}

void TestRecords::damagedStatusFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(int, alternativesOfBox1);
    auto st = std::make_unique<GradingState>();
    QCOMPARE(parseBoxStatusFile(*st, 1, bytes), lines);
    QCOMPARE(st->boxStatus[1][1].alternatives, alternativesOfBox1);
    // Even a stored INT32_MAX must be cut to kMaxAlternatives by usableAlternatives before it is
    // used.
    QVERIFY(usableAlternatives(*st, 1, 1) <= kMaxAlternatives);
    // Page 7 lies past the pages that have status files, so the same bytes are refused and no line
    // is read.
    QCOMPARE(parseBoxStatusFile(*st, 7, bytes), 0); // outside the status pages
}

// Each row says which of three folders hold a status file for page 1 and which tag must be loaded.
// The temp working copy comes first, then the program folder, then the content root. A row with no
// file loads nothing and leaves the tag empty.
void TestRecords::statusLookupOrder_data()
{
    QTest::addColumn<bool>("inTemp");
    QTest::addColumn<bool>("inProgram");
    QTest::addColumn<bool>("inContent");
    QTest::addColumn<QString>("expectedTag");
    QTest::newRow("working copy first") << true << true << true << "T";
    QTest::newRow("installed copy before content") << false << true << true << "P";
    QTest::newRow("content root last") << false << false << true << "C";
    QTest::newRow("none") << false << false << false << "";
}

void TestRecords::statusLookupOrder()
{
    QFETCH(bool, inTemp);
    QFETCH(bool, inProgram);
    QFETCH(bool, inContent);
    QFETCH(QString, expectedTag);
    GradingFixture fx;
    if (inTemp)
        QVERIFY(writeBytes(fx.temp("DK361_1.dat"), "T, 0 , 0 , 0 , 1 ,False,False,False\r\n"));
    // The program-folder copy is written as dk361_1.DAT, so this row also checks that the lookup
    // ignores letter case.
    if (inProgram) // another letter case is found as well
        QVERIFY(writeBytes(fx.program("dk361_1.DAT"), "P, 0 , 0 , 0 , 1 ,False,False,False\r\n"));
    if (inContent)
        QVERIFY(writeBytes(fx.content("DK361_1.dat"), "C, 0 , 0 , 0 , 1 ,False,False,False\r\n"));
    // loadBoxStatus returns true exactly when one of the three copies was found.
    QCOMPARE(loadBoxStatus(*fx.state, fx.paths(), 1), !expectedTag.isEmpty());
    QCOMPARE(fx.state->boxStatus[1][0].tag, expectedTag);
    QCOMPARE(boxStatusFileName(1), QStringLiteral("DK361_1.dat"));
}

// saveBoxStatus with last box 7 writes boxes 0 to 7, eight CRLF lines, into the temp folder. Box 2
// is the third line, so it must follow a CRLF. Attribute 32 is the archive bit, which marks the
// working copy as changed since the saved copy.
void TestRecords::saveStatusSetsArchive()
{
    GradingFixture fx;
    fx.state->boxStatus[1][2] = {QStringLiteral("A3"), 0, 0, 0, 8, true, true, false};
    QVERIFY(saveBoxStatus(*fx.state, fx.paths(), 1, 7));
    const QByteArray bytes = readBytes(fx.temp("DK361_1.dat"));
    QCOMPARE(bytes.count("\r\n"), 8);
    QVERIFY(bytes.contains("\r\nA3, 0 , 0 , 0 , 8 ,True,True,False\r\n"));
    QCOMPARE(fileAttributes(fx.temp("DK361_1.dat")), 32);
}

void TestRecords::saveStatusFailureReported()
{
    GradingFixture fx;
    // A folder at the file's path makes the write fail. An empty tempDir must also give false
    // rather than writing into some other folder.
    QDir().mkpath(fx.temp("DK361_1.dat")); // a folder where the file should go
    QVERIFY(!saveBoxStatus(*fx.state, fx.paths(), 1, 7));
    SessionPaths noRoot = fx.paths();
    noRoot.tempDir.clear();
    QVERIFY(!saveBoxStatus(*fx.state, noRoot, 1, 7));
}

// The saved copy has different tags, values and alternatives, and only two lines. Merging must
// keep each box's own tag and alternatives and take only the three flags. Box 2 has no saved line
// and stays unattempted. The recheck callback runs exactly once, and no message appears, because
// the fixture's medium is the expected one.
void TestRecords::mergeCopiesFlagsOnly()
{
    GradingFixture fx;
    for (int b = 0; b < 8; ++b)
        fx.state->boxStatus[1][b] = {
                QStringLiteral("A%1").arg(b + 1), 0, 0, 0, 2, false, false, false};
    QVERIFY(writeBytes(
            fx.userData("DK361_1.dat"),
            "X, 5 , 5 , 5 , 9 ,True,True,True\r\nY, 0 , 0 , 0 , 9 ,False,True,False\r\n"));
    ScriptedMessageBoxes msgs;
    int rechecks = 0;
    QVERIFY(mergeSavedStatus(*fx.state, fx.session, msgs, [&] { ++rechecks; }));
    QCOMPARE(rechecks, 1);
    QVERIFY(msgs.shown.isEmpty());
    const BoxStatus &s0 = fx.state->boxStatus[1][0];
    QCOMPARE(s0.tag, QStringLiteral("A1"));
    QCOMPARE(s0.alternatives, 2);
    QVERIFY(s0.correctOnce && s0.attempted && s0.extraFlag);
    QVERIFY(!fx.state->boxStatus[1][1].correctOnce && fx.state->boxStatus[1][1].attempted);
    QVERIFY(!fx.state->boxStatus[1][2].attempted);
    // working copy written with every box and no archive attribute
    const QByteArray working = readBytes(fx.temp("DK361_1.dat"));
    QVERIFY(working.startsWith(
            "A1, 0 , 0 , 0 , 2 ,True,True,True\r\nA2, 0 , 0 , 0 , 2 ,False,True,False\r\n"));
    QCOMPARE(working.count("\r\n"), 8);
    QCOMPARE(fileAttributes(fx.temp("DK361_1.dat")), 0);
    QVERIFY(!QFile::exists(fx.temp("DK361_2.dat"))); // pages without a saved file are left alone
}

void TestRecords::mergeKeepsChangedWorkingCopy()
{
    // A run of this pupil ended without its shutdown after a commit: the
    // working copy (archive attribute) is newer than the saved copy.
    GradingFixture fx;
    QVERIFY(writeBytes(fx.temp("DK361_1.dat"), "A1, 0 , 0 , 0 , 2 ,True,True,False\r\n"));
    setArchiveBit(fx.temp("DK361_1.dat"), true);
    // The saved copy is dated an hour back, so the working copy, which carries the archive bit, is
    // the newer one. Merging must keep correctOnce from the working copy and leave the archive bit
    // set.
    QVERIFY(writeBytes(fx.userData("DK361_1.dat"), "A1, 0 , 0 , 0 , 2 ,False,False,False\r\n"));
    {
        QFile saved(fx.userData("DK361_1.dat"));
        QVERIFY(saved.open(QIODevice::ReadWrite));
        QVERIFY(saved.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
    }
    QVERIFY(loadBoxStatus(*fx.state, fx.paths(), 1));
    ScriptedMessageBoxes msgs;
    QVERIFY(mergeSavedStatus(*fx.state, fx.session, msgs, {}));
    QVERIFY(fx.state->boxStatus[1][0].correctOnce);
    QCOMPARE(fileAttributes(fx.temp("DK361_1.dat")), 32);
}

// The recheck lambda sets the medium mark to "ZEL" only on try foundOnTry, and any other try gets
// a different mark. Each failed check asks the first question with Retry and Cancel. Cancel adds
// the second text with only Ok and gives up. After three Retry answers on a medium that is never
// found, the merge still happens.
void TestRecords::mergeMediumQuestion_data()
{
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<int>("foundOnTry"); // 0: never
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QStringList>("texts");
    const QString q = QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？");
    const QString cannot = QStringLiteral("あなたの答のデータの書き込みなどができません。");
    QTest::newRow("found at once") << QList<MsgResult>{} << 1 << true << QStringList{};
    QTest::newRow("cancel") << QList<MsgResult>{MsgResult::Cancel} << 0 << false
                            << QStringList{q, cannot};
    QTest::newRow("retry then found")
            << QList<MsgResult>{MsgResult::Retry} << 2 << true << QStringList{q};
    QTest::newRow("three failed tries merge anyway")
            << QList<MsgResult>{MsgResult::Retry, MsgResult::Retry, MsgResult::Retry} << 0 << true
            << QStringList{q, q, q};
}

void TestRecords::mergeMediumQuestion()
{
    QFETCH(QList<MsgResult>, answers);
    QFETCH(int, foundOnTry);
    QFETCH(bool, merged);
    QFETCH(QStringList, texts);
    GradingFixture fx;
    QVERIFY(writeBytes(fx.userData("DK361_1.dat"), "A1, 0 , 0 , 0 , 2 ,True,True,False\r\n"));
    ScriptedMessageBoxes msgs;
    msgs.script = answers;
    int tries = 0;
    const QString dataDir = fx.paths().userDataDir;
    auto recheck = [&] {
        ++tries;
        fx.session.paths.dataMediumMark =
                (tries == foundOnTry) ? QStringLiteral("ZEL") : QStringLiteral("OTHER");
    };
    QCOMPARE(mergeSavedStatus(*fx.state, fx.session, msgs, recheck), merged);
    QCOMPARE(msgs.texts(), texts);
    // Only the first question uses Retry and Cancel, and every other text uses Ok. When texts is
    // empty, nothing was shown, so texts.first() is never reached.
    for (const ScriptedMessageBoxes::Shown &m : msgs.shown)
        QCOMPARE(m.buttons, m.text == texts.first() ? MsgButtons::RetryCancel : MsgButtons::Ok);
    // The saved file marks box 0 as correct, so correctOnce is true exactly when the merge
    // happened.
    QCOMPARE(fx.state->boxStatus[1][0].correctOnce, merged);
}

// A record in the user's kaitou folder is found only until a record with the same name appears in
// the session records folder, which then wins. Answer numbers 0 and -1 give an empty path even
// when a file named with 0 exists.
void TestRecords::recordLookupOrder()
{
    GradingFixture fx;
    QVERIFY(writeBytes(fx.userKaitou("Yk361_1_3_2.dat"), "u,futuu,False,False\r\n"));
    QCOMPARE(findAnswerRecord(fx.paths(), 1, 3, 2), fx.userKaitou("Yk361_1_3_2.dat"));
    QVERIFY(writeBytes(fx.records("Yk361_1_3_2.dat"), "s,futuu,False,False\r\n"));
    QCOMPARE(findAnswerRecord(fx.paths(), 1, 3, 2), fx.records("Yk361_1_3_2.dat"));
    QCOMPARE(findAnswerRecord(fx.paths(), 1, 3, 1), QString());
    QVERIFY(writeBytes(fx.records("Yk361_1_3_0.dat"), "z,futuu,False,False\r\n"));
    QCOMPARE(findAnswerRecord(fx.paths(), 1, 3, 0), QString()); // no answer yet
    QCOMPARE(findAnswerRecord(fx.paths(), 1, 3, -1), QString());
}

void TestRecords::threeAnswersRestoredFromUserFolder()
{
    GradingFixture fx;
    QVERIFY(writeBytes(fx.userKaitou("Yk361_1_2_1.dat"), recordBytes(plain("cn"))));
    QVERIFY(writeBytes(fx.userKaitou("Yk361_1_2_2.dat"), recordBytes(plain("nc"))));
    QVERIFY(writeBytes(fx.userKaitou("Yk361_1_2_3.dat"), recordBytes(plain("cn+cm"))));
    // The counter file's third line sets box 2 of page 1 to 3. That number selects Yk361_1_2_3.dat
    // from the user folder. plain splits "cn+cm" into one cell per character, so 5 cells come
    // back.
    QVERIFY(writeBytes(fx.userKaitou("YKNo_361.dat"), " 1  0  0 \r\n 1  1  0 \r\n 1  2  3 \r\n"));
    readAnswerNumbers(*fx.state, fx.session);
    QCOMPARE(fx.state->answerNumber[1][2], 3);
    const QString path = findAnswerRecord(fx.paths(), 1, 2, fx.state->answerNumber[1][2]);
    std::array<AnswerCell, kAnswerCells> table;
    QCOMPARE(restoreAnswer(path, table, false), 5);
    QString text;
    for (int i = 0; i < 5; ++i)
        text += table[i].symbol;
    QCOMPARE(text, QStringLiteral("cn+cm"));
}

// Both checked entries start at 42, so any row that leaves an entry at 42 shows the entry was not
// touched. Triples whose page or box falls outside the tables are skipped, such as page 11, box 31
// or page -1. A negative count becomes 0 and an oversized one becomes kMaxAnswerNumber. An
// unfinished last triple and unreadable bytes change nothing.
void TestRecords::counterReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("box0");
    QTest::addColumn<int>("box5");
    QTest::newRow("plain") << QByteArray(" 1  0  3 \r\n 1  5  1 \r\n") << 3 << 1;
    QTest::newRow("entries not in the file keep their value")
            << QByteArray(" 1  5  2 \r\n") << 42 << 2;
    QTest::newRow("outside the tables skipped")
            << QByteArray(" 11  0  9 \r\n 1  31  9 \r\n-1  0  9 \r\n 1  0  4 \r\n") << 4 << 42;
    QTest::newRow("negative number becomes 0") << QByteArray(" 1  0 -5 \r\n") << 0 << 42;
    QTest::newRow("huge number limited")
            << QByteArray(" 1  0  99999999999 \r\n") << int(kMaxAnswerNumber) << 42;
    QTest::newRow("incomplete last triple") << QByteArray(" 1  0  2 \r\n 1  5 ") << 2 << 42;
    QTest::newRow("garbage") << QByteArray("\xff\xfe,,\"\r\n\0", 8) << 42 << 42;
}

void TestRecords::counterReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, box0);
    QFETCH(int, box5);
    GradingFixture fx;
    fx.state->answerNumber[1][0] = 42;
    fx.state->answerNumber[1][5] = 42;
    QVERIFY(writeBytes(fx.userKaitou("YKNo_361.dat"), bytes));
    readAnswerNumbers(*fx.state, fx.session);
    QCOMPARE(fx.state->answerNumber[1][0], box0);
    QCOMPARE(fx.state->answerNumber[1][5], box5);
}

// Records 1-3 of box 0 are there, whatever the counter file says: the next
// answer is 4, never 1 (which would replace record 1 and hide 2 and 3).
void TestRecords::damagedCounterContinuesAfterRecords_data()
{
    QTest::addColumn<QByteArray>("counter");   // "<missing>": no counter file
    QTest::addColumn<bool>("inWorkingFolder"); // records in this pupil's working folder
    // The length 11 is passed because the bytes contain a NUL.
    const QByteArray random("\x9a\x01\xff 1 \x00 0\xfe\x80", 11);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } counters[] = {{"empty", QByteArray()},
                    {"missing", QByteArray("<missing>")},
                    {"negative", QByteArray(" 1  0 -3 \r\n")},
                    {"words", QByteArray("three answers\r\n")},
                    {"random bytes", random},
                    {"below the records", QByteArray(" 1  0  1 \r\n")},
                    {"zero", QByteArray(" 1  0  0 \r\n")}};
    // Each damaged counter is tried twice: once in the user's kaitou folder and once in the
    // session records folder.
    for (const auto &c : counters) {
        QTest::addRow("%s, pupil's folder", c.name) << c.bytes << false;
        QTest::addRow("%s, working folder", c.name) << c.bytes << true;
    }
}

void TestRecords::damagedCounterContinuesAfterRecords()
{
    QFETCH(QByteArray, counter);
    QFETCH(bool, inWorkingFolder);
    GradingFixture fx;
    // The working folder counts only after writeWorkingOwner marks it as this session's. Box 0
    // must end at 3, the highest record present. Box 5 has no records and stays at 0.
    const QString dir =
            inWorkingFolder ? fx.paths().sessionRecordDir : fx.paths().userDataDir + "/kaitou";
    for (int n = 1; n <= 3; ++n)
        QVERIFY(writeBytes(dir + QStringLiteral("/Yk361_1_0_%1.dat").arg(n),
                           "1,futuu,False,False\r\n"));
    if (inWorkingFolder)
        QVERIFY(writeWorkingOwner(fx.paths().sessionRecordDir, fx.session));
    if (counter != "<missing>")
        QVERIFY(writeBytes(dir + "/YKNo_361.dat", counter));
    readAnswerNumbers(*fx.state, fx.session);
    QCOMPARE(fx.state->answerNumber[1][0], 3);
    QCOMPARE(fx.state->answerNumber[1][5], 0);
}

// The user's counter file is found whatever the letter case of its folder
// and name; without a user folder nothing is read.
void TestRecords::counterFoundInAnyLetterCase()
{
    GradingFixture fx;
    // The lower-case folder is removed, so the only counter file lives under upper-case KAITOU
    // with a lower-case name and upper-case extension.
    QDir(fx.paths().userDataDir + "/kaitou").removeRecursively();
    QVERIFY(writeBytes(fx.paths().userDataDir + "/KAITOU/ykno_361.DAT", " 1  0  3 \r\n"));
    readAnswerNumbers(*fx.state, fx.session);
    QCOMPARE(fx.state->answerNumber[1][0], 3);

    fx.state->answerNumber[1][0] = 42;
    // With userDataDir cleared there is no user folder to search, so the 42 set just above must
    // survive the read.
    fx.session.paths.userDataDir.clear();
    readAnswerNumbers(*fx.state, fx.session);
    QCOMPARE(fx.state->answerNumber[1][0], 42);
}

void TestRecords::counterIntoUserFolderOnlyWhenItExists()
{
    GradingFixture fx;
    fx.state->answerNumber[1][0] = 2;
    // Writing to the user folder succeeds while its kaitou folder exists. After the folder is
    // removed, the same call fails and must not recreate it.
    QVERIFY(saveAnswerNumbers(*fx.state, fx.paths(), CounterFolder::UserFolder));
    QVERIFY(readBytes(fx.userKaitou("YKNo_361.dat")).startsWith(" 1  0  2 \r\n"));
    QDir(fx.paths().userDataDir + "/kaitou").removeRecursively();
    QVERIFY(!saveAnswerNumbers(*fx.state, fx.paths(), CounterFolder::UserFolder));
    QVERIFY(!QDir(fx.paths().userDataDir + "/kaitou").exists());
    // the session folder is created when missing
    QVERIFY(saveAnswerNumbers(*fx.state, fx.paths(), CounterFolder::SessionRecords));
    // The 8 + 5 lines match the layout in counterFileBytes: boxes 0 to 7 of page 1, then box 0 of
    // pages 2 to 6.
    QCOMPARE(readBytes(fx.records("YKNo_361.dat")).count("\r\n"), 8 + 5);
}

void TestRecords::storeFailureReported()
{
    GradingFixture fx;
    QList<AnswerCell> a = plain("x");
    const std::span<const AnswerCell> s(a.data(), 1);
    // A folder at the record's path blocks answer 1, while answer 2 in the same folder still
    // stores. Next, a plain file stands where the session records folder should be. That folder
    // cannot be created, so both the record store and the counter save must return false.
    QDir().mkpath(fx.records("Yk361_1_0_1.dat"));
    QVERIFY(!storeAnswerRecord(fx.paths(), 1, 0, 1, s));
    QVERIFY(storeAnswerRecord(fx.paths(), 1, 0, 2, s));
    SessionPaths blocked = fx.paths();
    QVERIFY(writeBytes(fx.session.paths.dataRoot + "/file", "x"));
    blocked.sessionRecordDir =
            fx.session.paths.dataRoot + "/file"; // a file where the folder should be
    QVERIFY(!storeAnswerRecord(blocked, 1, 0, 1, s));
    QVERIFY(!saveAnswerNumbers(*fx.state, blocked, CounterFolder::SessionRecords));
}

// QTEST_GUILESS_MAIN builds main() with a QCoreApplication and runs every slot of TestRecords, so
// no GUI is needed.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
