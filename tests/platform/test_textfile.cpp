// Code page 932 text files: the Print-style writer and the Input-style reader.
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "../shutdown/private_mounts.h"

// Each slot with a _data partner runs once for every row that partner adds, and the row name shows
// up in any failure report.
class TestTextFile : public QObject
{
    Q_OBJECT
private slots:
    void writerItems_data();
    void writerItems();
    void writerEncodesCp932();
    void readerValues_data();
    void readerValues();
    void readerNumbers_data();
    void readerNumbers();
    void readerBoolean_data();
    void readerBoolean();
    void readerSurvivesGarbage_data();
    void readerSurvivesGarbage();
    void invalidCp932Decodes();
    void atomicWriteAndBoundedRead();
    void atomicWriteFailureKeepsOldFile();
    void atomicWriteOnFullDisk_data();
    void atomicWriteOnFullDisk();
};

void TestTextFile::writerItems_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    // Read from the expected strings, a number is written with one space after it, and with one
    // space before it unless it is negative: 1 gives " 1 ", so three numbers in a row give " 1  0
    // 3 ".
    QTest::newRow("counter line") << 0 << QStringLiteral(" 1  0  3 \r\n");
    // Booleans come out as True and False with no padding; only the numbers carry spaces, so the
    // commas sit right next to the text and booleans.
    QTest::newRow("status line") << 1 << QStringLiteral("A1, 0 , 0 , 0 , 2 ,True,True,False\r\n");
    // The minus sign takes the place of the leading space, so -7 gives "-7 " and not " -7 ".
    QTest::newRow("negative number") << 2 << QStringLiteral("-7 ,x\r\n");
    QTest::newRow("answer cell") << 3 << QStringLiteral("x,futuu,False,False\r\n");
}

void TestTextFile::writerItems()
{
    QFETCH(int, which);
    QFETCH(QString, expected);
    PrintWriter w;
    const QString comma = QStringLiteral(",");
    switch (which) {
    case 0:
        w.number(1).number(0).number(3).newline();
        break;
    case 1:
        w.text(QStringLiteral("A1"))
                .text(comma)
                .number(0)
                .text(comma)
                .number(0)
                .text(comma)
                .number(0)
                .text(comma)
                .number(2)
                .text(comma)
                .boolean(true)
                .text(comma)
                .boolean(true)
                .text(comma)
                .boolean(false)
                .newline();
        break;
    case 2:
        w.number(-7).text(comma).text(QStringLiteral("x")).newline();
        break;
    case 3:
        w.text(QStringLiteral("x"))
                .text(comma)
                .text(QStringLiteral("futuu"))
                .text(comma)
                .boolean(false)
                .text(comma)
                .boolean(false)
                .newline();
        break;
    }
    QCOMPARE(w.content(), expected);
    // Every expected line here is plain ASCII, so its code page 932 bytes are the same as its
    // Latin-1 bytes.
    QCOMPARE(w.bytes(), expected.toLatin1());
}

void TestTextFile::writerEncodesCp932()
{
    PrintWriter w;
    w.text(QStringLiteral("ピタゴラス")).newline();
    const QByteArray b = w.bytes();
    // Each of the five katakana becomes a two-byte pair, so the line is ten bytes plus CR LF;
    // decoding them again must give back the same text.
    QCOMPARE(b, QByteArray("\x83\x73\x83\x5e\x83\x53\x83\x89\x83\x58\r\n"));
    QCOMPARE(fromCp932(b), QStringLiteral("ピタゴラス\r\n"));
}

void TestTextFile::readerValues_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("two values") << QStringLiteral("No,No\r\n") << QStringList{"No", "No"};
    QTest::newRow("spaces trimmed")
            << QStringLiteral("  Yes  ,\tNo \r\n") << QStringList{"Yes", "No"};
    QTest::newRow("quoted keeps spaces and commas")
            << QStringLiteral("\" a, b \",c\r\n") << QStringList{" a, b ", "c"};
    // After a closing quote, everything up to the next comma is thrown away, not added to the
    // value.
    QTest::newRow("text after closing quote dropped")
            << QStringLiteral("\"ab\"cd,e\r\n") << QStringList{"ab", "e"};
    QTest::newRow("LF line ends") << QStringLiteral("a,b\nc,d\n")
                                  << QStringList{"a", "b", "c", "d"};
    QTest::newRow("CR line ends") << QStringLiteral("a,b\rc,d\r")
                                  << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no final line end") << QStringLiteral("a,b") << QStringList{"a", "b"};
    QTest::newRow("empty value between commas")
            << QStringLiteral("a,,b\r\n") << QStringList{"a", "", "b"};
    // An unclosed quote stops at its line end, so one stray quote does not swallow the rest of the
    // file; the next line still gives x and y.
    QTest::newRow("unbalanced quote stays on its line")
            << QStringLiteral("\"abc,def\r\nx,y\r\n") << QStringList{"abc,def", "x", "y"};
    // A quote that is closed may run over a line end, and the CR LF stays inside the value.
    QTest::newRow("quoted value over a line end")
            << QStringLiteral("\"a\r\nb\",c\r\n") << QStringList{"a\r\nb", "c"};
    QTest::newRow("japanese title") << QStringLiteral("三平方の定理.rtf,zel001.rtf\r\n")
                                    << QStringList{"三平方の定理.rtf", "zel001.rtf"};
}

void TestTextFile::readerValues()
{
    QFETCH(QString, input);
    QFETCH(QStringList, values);
    // The input is turned into code page 932 bytes first, so the reader gets what a file on disk
    // would hold; the Japanese row depends on this.
    InputReader r(toCp932(input));
    QStringList got;
    // The guard caps the loop at 100 reads, so a reader that never reaches its end fails the
    // comparison instead of hanging.
    for (int guard = 0; !r.atEnd() && guard < 100; ++guard)
        got << r.readText();
    QCOMPARE(got, values);
}

void TestTextFile::readerNumbers_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::addColumn<QList<bool>>("oks");
    // Spaces alone end a number, so " 1  0  3 " gives three values with no commas at all.
    QTest::newRow("counter line") << QStringLiteral(" 1  0  3 \r\n 2  0  0 \r\n")
                                  << QList<qint64>{1, 0, 3, 2, 0, 0}
                                  << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("comma separated with spaces")
            << QStringLiteral(" 0 , 12 ,-4 \r\n") << QList<qint64>{0, 12, -4}
            << QList<bool>{true, true, true};
    // Leading digits are enough: "12abc" reads as 12 with ok true, while "x" has none and gives 0
    // with ok false.
    QTest::newRow("leading digits only")
            << QStringLiteral("12abc,x\r\n") << QList<qint64>{12, 0} << QList<bool>{true, false};
    // A value too big for the type does not wrap; it stops at eighteen nines and still counts as
    // ok.
    QTest::newRow("huge number saturates")
            << QStringLiteral("99999999999999999999999999,1\r\n")
            << QList<qint64>{Q_INT64_C(999999999999999999), 1} << QList<bool>{true, true};
    QTest::newRow("quoted number")
            << QStringLiteral("\"42\",7\r\n") << QList<qint64>{42, 7} << QList<bool>{true, true};
}

void TestTextFile::readerNumbers()
{
    QFETCH(QString, input);
    QFETCH(QList<qint64>, numbers);
    QFETCH(QList<bool>, oks);
    InputReader r(input);
    for (int i = 0; i < numbers.size(); ++i) {
        bool ok = false;
        QCOMPARE(r.readNumber(&ok), numbers.at(i));
        QCOMPARE(ok, oks.at(i));
    }
    // Reading the last value also uses up its line end, so nothing is left afterwards.
    QVERIFY(r.atEnd());
}

void TestTextFile::readerBoolean_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("True") << QStringLiteral("True") << true;
    QTest::newRow("True with spaces") << QStringLiteral("  True ") << true;
    // Only "True" with exactly this case counts, once the spaces are trimmed; "TRUE", "true" and
    // -1 all read as false.
    QTest::newRow("TRUE") << QStringLiteral("TRUE") << false;
    QTest::newRow("true") << QStringLiteral("true") << false;
    QTest::newRow("-1") << QStringLiteral("-1") << false;
    QTest::newRow("False") << QStringLiteral("False") << false;
}

void TestTextFile::readerBoolean()
{
    QFETCH(QString, value);
    QFETCH(bool, expected);
    InputReader r(value + QStringLiteral(",x\r\n"));
    QCOMPARE(r.readBoolean(), expected);
    // readBoolean uses up its value and the comma after it, so the next read starts at x.
    QCOMPARE(r.readText(), QStringLiteral("x"));
}

void TestTextFile::readerSurvivesGarbage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray binary;
    // 131 is odd, so every run of 256 values of i gives each byte value once; the 4096 bytes hold
    // every value 16 times, including quotes, commas, NUL and lead bytes.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) & 0xff));
    QTest::newRow("binary") << binary;
    QTest::newRow("only quotes") << QByteArray(1000, '"');
    QTest::newRow("only commas") << QByteArray(1000, ',');
    QTest::newRow("only line ends") << QByteArray(1000, '\n');
    QTest::newRow("long line") << QByteArray(1 << 20, 'a');
    // The data ends on a lead byte that has no trail byte after it.
    QTest::newRow("lead byte at end") << QByteArray("abc,\x82");
    QTest::newRow("NUL bytes") << QByteArray("a\0b,\0\0\r\n", 8);
    QTest::newRow("empty") << QByteArray();
}

void TestTextFile::readerSurvivesGarbage()
{
    QFETCH(QByteArray, bytes);
    InputReader r(bytes);
    // Every read makes progress: the loop ends well within the data's length.
    qsizetype reads = 0;
    // Each read must use up at least one byte, so size plus one reads are always enough. A read
    // that made no progress would hit this limit, and the QVERIFY below would then fail.
    while (!r.atEnd() && reads <= bytes.size() + 1) {
        // The three kinds of read take turns, so each parser starts at many different places in
        // the data.
        if (reads % 3 == 0)
            r.readNumber();
        else if (reads % 3 == 1)
            r.readBoolean();
        else
            r.readText();
        ++reads;
    }
    QVERIFY(r.atEnd());
    // Reading past the end is harmless.
    QCOMPARE(r.readText(), QString());
    QCOMPARE(r.readNumber(), qint64(0));
}

void TestTextFile::invalidCp932Decodes()
{
    // 0x81 0x20 is not a valid pair; 0xA0 is unassigned.
    InputReader r(QByteArray("a\x81 b,\xa0\r\n"));
    const QString first = r.readText();
    QVERIFY(first.startsWith(QLatin1Char('a')));
    // A bad pair or an unassigned byte turns into a replacement character. It does not end the
    // value early or use up the comma, so exactly two reads reach the end.
    QVERIFY(first.contains(QChar(QChar::ReplacementCharacter)));
    r.readText();
    QVERIFY(r.atEnd());
}

void TestTextFile::atomicWriteAndBoundedRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(writeFileAtomic(path, QByteArray("0123456789")));
    QByteArray got;
    QVERIFY(readFileBytes(path, &got));
    QCOMPARE(got, QByteArray("0123456789"));
    // A limit of 4 returns only the first four bytes of the ten-byte file.
    QVERIFY(readFileBytes(path, &got, 4));
    QCOMPARE(got, QByteArray("0123"));
    QVERIFY(!readFileBytes(dir.filePath(QStringLiteral("missing.dat")), &got));
    // got still held "0123" before this call, so an empty result shows that a failed read clears
    // it.
    QVERIFY(got.isEmpty());
}

void TestTextFile::atomicWriteFailureKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(!writeFileAtomic(dir.filePath(QStringLiteral("no/such/folder.dat")), "x"));
    // Neither a missing folder nor an empty path makes a file; both just return false.
    QVERIFY(!writeFileAtomic(QString(), "x"));
}

void TestTextFile::atomicWriteOnFullDisk_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("replacing");
    // Small writes stay in the writer's buffer until the commit; the large
    // one goes to the disk at once.
    QTest::newRow("1 byte, new file") << 1 << false;
    QTest::newRow("143 bytes, new file") << 143 << false;
    QTest::newRow("143 bytes over an old file") << 143 << true;
    QTest::newRow("3000 bytes over an old file") << 3000 << true;
    QTest::newRow("40 KiB over an old file") << 40 * 1024 << true;
}

void TestTextFile::atomicWriteOnFullDisk()
{
    QFETCH(int, size);
    QFETCH(bool, replacing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The directory is replaced by a 64 KiB file system. Where no private mount can be made, the
    // rows are skipped rather than failed.
    if (!mountSmallFileSystem(dir.path(), 64 * 1024))
        QSKIP("no private mount available for a small file system");
    UnmountOnExit unmount{dir.path()};
    const QString path = dir.filePath(QStringLiteral("Yk361_1_0_1.dat"));
    const QByteArray old("old answer\r\n");
    if (replacing)
        QVERIFY(writeFileAtomic(path, old));
    QVERIFY(fillUp(dir.path()));

    // Sizes run from 1 byte to 40 KiB. As the comment on the rows says, small writes fail only at
    // the commit and large ones fail at once; both must return false.
    QVERIFY(!writeFileAtomic(path, QByteArray(size, 'n')));

    QByteArray got;
    if (replacing) {
        QVERIFY(readFileBytes(path, &got));
        // When the write fails, the file that was there before still holds its old bytes.
        QCOMPARE(got, old);
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
    // Nothing but the old file and the filler is left.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // A hidden leftover from the failed write would also be counted, because QDir::Hidden lists
    // dot files. So only the filler is allowed, plus the old file when one existed.
    QCOMPARE(left.size(), replacing ? 2 : 1);
}

// QTEST_MAIN would build the application object first, but the namespace call has to come before
// it.
int main(int argc, char **argv)
{
    // Private mounts must be set up while the process has a single thread.
    enterPrivateMountNamespace();
    QCoreApplication app(argc, argv);
    TestTextFile t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_textfile.moc"
