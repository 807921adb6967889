// The cell-line and status-line formats: every installed content file and
// every kind of line the programs write reads back into the same bytes, the
// level words map to the levels and back, and the checks of the teacher's
// view accept exactly the lines the programs write.
#include "../common/file_bytes.h"
#include "grading/line_formats.h"
#include "grading/tables.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Selects the reader that roundTrip uses for a file's bytes; test rows store it as an int and cast
// it back.
enum class FileKind { Record, Accepted, Status };

// Reads the bytes with the reader of their kind and writes them back.
QByteArray roundTrip(const QByteArray &bytes, FileKind kind, CellLineForm form)
{
    // Only the Accepted and Status branches write into this; the Record branch returns its own
    // bytes.
    PrintWriter w;
    switch (kind) {
    case FileKind::Record: {
        std::array<AnswerCell, kAnswerCells> cells;
        // parseAnswerRecord takes no form, so here the form only decides how the cells are written
        // back; only the first n cells are formatted, and an empty input must come back as empty
        // bytes.
        const int n = parseAnswerRecord(bytes, cells);
        return formatCellLines(std::span<const AnswerCell>(cells.data(), size_t(n)), form);
    }
    case FileKind::Accepted: {
        std::array<StoredCell, kAnswerCells> cells;
        // Here the form also governs reading, so a practice file read with the root form would not
        // give back its bytes.
        const int n = readAcceptedCells(bytes, cells, form);
        for (int i = 0; i < n; ++i)
            writeCellLine(w, cells[size_t(i)], form);
        break;
    }
    case FileKind::Status:
        // Status bytes are decoded from CP932 and handled one line at a time, so the written bytes
        // match only if writeBoxStatusLine restores each line with its ending, such as the CRLF in
        // the rows below.
        for (const QString &line : textLines(fromCp932(bytes))) {
            InputReader in(line);
            BoxStatus s;
            // The result of readStatusLine is not checked here; a line it reads wrongly shows up
            // only as a byte mismatch in the comparison.
            readStatusLine(in, s);
            writeBoxStatusLine(w, s);
        }
        break;
    }
    return w.bytes();
}

} // namespace

// Each slot runs once per row that its _data partner adds.
class TestLineFormats : public QObject
{
    Q_OBJECT
private slots:
    void contentFilesRoundTrip_data();
    void contentFilesRoundTrip();
    void linesRoundTrip_data();
    void linesRoundTrip();
    void levelWords_data();
    void levelWords();
    void acceptedCellsCut_data();
    void acceptedCellsCut();
    void cellLineCheck_data();
    void cellLineCheck();
    void statusLineCheck_data();
    void statusLineCheck();
};

void TestLineFormats::contentFilesRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("form");
    // If the variable is unset, runtime is empty and the two folders become the absolute paths
    // "/CDROM/data" and "/data".
    const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
    int files = 0;
    for (const QString &folder :
         {runtime + QStringLiteral("/CDROM/data"), runtime + QStringLiteral("/data")}) {
        const QDir dir(folder);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
            FileKind kind;
            CellLineForm form = CellLineForm::WithRoot;
            // "DA00_" must be tested before "DA", because every DA00_ name also starts with DA.
            // For example, "DA00_3.dat" is an accepted file without a root, "DA12.dat" is one with
            // a root, "DK361_1.dat" is a status file, and any other name is skipped.
            if (name.startsWith(QLatin1String("DA00_"))) {
                kind = FileKind::Accepted;
                form = CellLineForm::WithoutRoot;
            } else if (name.startsWith(QLatin1String("DA"))) {
                kind = FileKind::Accepted;
            } else if (name.startsWith(QLatin1String("DK"))) {
                kind = FileKind::Status;
            } else {
                continue; // not a line file of these formats
            }
            QTest::newRow(qPrintable(name)) << dir.filePath(name) << int(kind) << int(form);
            ++files;
        }
    }
    // Failing here, rather than producing zero rows, keeps a wrong runtime folder from passing
    // unnoticed.
    QVERIFY2(files > 0, "the installed content has no accepted-answer or status files");
}

void TestLineFormats::contentFilesRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(int, form);
    const QByteArray bytes = readBytes(path);
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(roundTrip(bytes, FileKind(kind), CellLineForm(form)), bytes);
    // Accepted-answer files must also read back unchanged through the record parser.
    if (FileKind(kind) == FileKind::Accepted) {
        // an accepted answer read as a record is the same cells
        QCOMPARE(roundTrip(bytes, FileKind::Record, CellLineForm(form)), bytes);
    }
}

void TestLineFormats::linesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("form");
    // The columns are int, so the enums are converted once here.
    const int record = int(FileKind::Record);
    const int accepted = int(FileKind::Accepted);
    const int status = int(FileKind::Status);
    const int root = int(CellLineForm::WithRoot);
    const int noRoot = int(CellLineForm::WithoutRoot);
    // A line with a root has four comma fields (symbol, level word, two True/False flags); the
    // practice lines below have three.
    QTest::newRow("record: plain") << QByteArray("x,futuu,False,False\r\n") << record << root;
    QTest::newRow("record: fraction in a root")
            << QByteArray(
                       "\x81\xe3,futuu,False,True\r\n2,bunbo,False,True\r\n3,bunsi,False,True\r\n")
            << record << root;
    QTest::newRow("record: exponent")
            << QByteArray("a,futuu,False,False\r\n2,futuu,True,False\r\n") << record << root;
    QTest::newRow("record: comma symbol")
            << QByteArray("|,futuu,False,False\r\n") << record << root;
    // A lone double quote used as the symbol must not start a quoted field, or the rest of the
    // line would be misread.
    QTest::newRow("record: double quote symbol")
            << QByteArray("\",futuu,False,False\r\nx,bunsi,True,False\r\n") << record << root;
    // No bytes means no cells, and zero cells must write nothing.
    QTest::newRow("record: empty answer") << QByteArray() << record << root;
    QTest::newRow("practice record: colon")
            << toCp932(QStringLiteral("：,futuu,False\r\n")) << record << noRoot;
    QTest::newRow("practice record: exponent and fraction")
            << QByteArray("x,futuu,False\r\n2,futuu,True\r\n3,bunbo,False\r\n") << record << noRoot;
    QTest::newRow("accepted: two cells")
            << QByteArray("2,bunbo,False,False\r\n3,bunsi,False,False\r\n") << accepted << root;
    QTest::newRow("accepted practice") << QByteArray("7,futuu,False\r\n") << accepted << noRoot;
    // The padding must come out exactly as written: " 0 " for zero, "-3 " for minus three, and the
    // qint32 extremes must pass through unchanged.
    QTest::newRow("status: two boxes") << QByteArray("A1, 0 , 0 , 0 , 2 ,True,True,False\r\nA2, 0 "
                                                     ", 0 , 0 , 8 ,False,False,False\r\n")
                                       << status << root;
    QTest::newRow("status: negative and large values")
            << QByteArray("tag,-3 , 2147483647 ,-2147483648 , 24 ,False,True,True\r\n") << status
            << root;
}

void TestLineFormats::linesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(int, form);
    QCOMPARE(roundTrip(bytes, FileKind(kind), CellLineForm(form)), bytes);
}

// Words map to levels case-sensitively; every unknown or empty word gives None, and None writes as
// an empty word.
void TestLineFormats::levelWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<CellLevel>("level");
    QTest::addColumn<QString>("written");
    QTest::newRow("normal line") << "futuu" << CellLevel::Normal << "futuu";
    QTest::newRow("denominator") << "bunbo" << CellLevel::Denominator << "bunbo";
    QTest::newRow("numerator") << "bunsi" << CellLevel::Numerator << "bunsi";
    QTest::newRow("other letter case") << "Futuu" << CellLevel::None << "";
    QTest::newRow("unknown word") << "oben" << CellLevel::None << "";
    QTest::newRow("empty") << "" << CellLevel::None << "";
}

void TestLineFormats::levelWords()
{
    QFETCH(QString, word);
    QFETCH(CellLevel, level);
    QFETCH(QString, written);
    QCOMPARE(cellLevelFromWord(word), level);
    QCOMPARE(QString(cellLevelWord(level)), written);
}

// A last line cut before its final field is not counted, while a complete practice line without a
// line end is. For example, "x,futuu,False,False\r\ny,futuu" counts as 1. Lines ending in a bare
// LF are read too.
void TestLineFormats::acceptedCellsCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("cells");
    const int root = int(CellLineForm::WithRoot);
    const int noRoot = int(CellLineForm::WithoutRoot);
    QTest::newRow("cut after the level")
            << QByteArray("x,futuu,False,False\r\ny,futuu") << root << 1;
    QTest::newRow("cut after the exponent")
            << QByteArray("x,futuu,False,False\r\ny,futuu,True") << root << 1;
    QTest::newRow("practice cell at the very end") << QByteArray("x,futuu,False") << noRoot << 1;
    QTest::newRow("practice cells") << QByteArray("x,futuu,False\ny,bunbo,True\n") << noRoot << 2;
    QTest::newRow("nothing") << QByteArray() << root << 0;
}

void TestLineFormats::acceptedCellsCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, form);
    QFETCH(int, cells);
    // Only the returned count is compared, not the cells placed in the table.
    std::array<StoredCell, kAnswerCells> table;
    QCOMPARE(readAcceptedCells(bytes, table, CellLineForm(form)), cells);
}

// The field count must match the form (four with a root, three without); flags must be exactly
// "True" or "False", so "false" fails; the level word must be a known one.
void TestLineFormats::cellLineCheck_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("valid");
    const int root = int(CellLineForm::WithRoot);
    const int noRoot = int(CellLineForm::WithoutRoot);
    QTest::newRow("record") << "x,futuu,False,True" << root << true;
    QTest::newRow("practice") << "x,bunbo,True" << noRoot << true;
    QTest::newRow("practice line in a record") << "x,bunbo,True" << root << false;
    QTest::newRow("record line in the practice") << "x,futuu,False,True" << noRoot << false;
    QTest::newRow("unknown level") << "n,oben,False,False" << root << false;
    QTest::newRow("flag not True/False") << "n,futuu,false,False" << root << false;
    QTest::newRow("double quote symbol") << "\",futuu,False,False" << root << true;
    // A quote alone is rejected, although a quote as the symbol of a full line is accepted.
    QTest::newRow("lone double quote") << "\"" << root << false;
    QTest::newRow("symbol only") << "x" << root << false;
    QTest::newRow("empty") << "" << root << false;
}

void TestLineFormats::cellLineCheck()
{
    QFETCH(QString, line);
    QFETCH(int, form);
    QFETCH(bool, valid);
    QCOMPARE(cellLineValid(line, CellLineForm(form)), valid);
}

// A valid line has exactly eight fields: a tag, four numbers and three flags. Dropping one number
// leaves seven, and one extra value makes nine; both fail.
void TestLineFormats::statusLineCheck_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::newRow("as written") << "A1, 0 , 0 , 0 , 2 ,True,True,False" << true;
    QTest::newRow("a number missing") << "A1, 0 , 0 , 2 ,True,True,False" << false;
    QTest::newRow("a value too many") << "A1, 0 , 0 , 0 , 2 ,True,True,False,x" << false;
    QTest::newRow("not a number") << "A1, 0 , x , 0 , 2 ,True,True,False" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLineFormats::statusLineCheck()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QCOMPARE(statusLineValid(line), valid);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output is included here.
QTEST_GUILESS_MAIN(TestLineFormats)
#include "test_line_formats.moc"
