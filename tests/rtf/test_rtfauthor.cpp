/*
 * Tests authorRtf, which turns a small line-based markup into RTF bytes. Most checks parse the
 * output back with readRtf, then compare the plain text, the formatting of one probed run, and the
 * alignment and indent of its paragraph. Other checks cover rejected sources (empty RTF and
 * line-numbered messages), the raw bytes (code page 932, ASCII only), and every real document
 * under content/zelfile. Those real documents must also have their linked terms backed by a
 * sibling document and a row in the content/zeldata3 tables. All content paths hang off sourceDir,
 * so those tests depend on ZEL_SOURCE_DIR or on the working directory.
 */
#include "content/tools/rtfauthor.h"
#include "explain/rtf/rtf_reader.h"
#include "rtf_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString sourceDir()
{
    // Falls back to the working directory, so content rows only find files when the test runs from
    // the source root or the variable is set.
    return qEnvironmentVariable("ZEL_SOURCE_DIR", QStringLiteral("."));
}

QString readUtf8(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty string, not a failure here, so callers go on to
    // author empty text.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Titles of every row in the explanation table sources.
QSet<QString> tableTitles()
{
    QSet<QString> titles;
    const QDir dir(sourceDir() + QStringLiteral("/content/zeldata3"));
    // Matches lines whose first two fields are double-quoted and comma-separated, and captures the
    // first field. A line such as "a.rtf","b",... yields a.rtf; a field holding a quote never
    // matches. It is static so the pattern is compiled once.
    static const QRegularExpression row(QStringLiteral("^\"([^\"]*)\",\"([^\"]*)\""));
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        const QStringList lines = readUtf8(dir.filePath(name)).split(u'\n');
        for (const QString &line : lines) {
            // Trimming lets the ^ anchor match indented lines and drops a trailing carriage return
            // from CRLF files.
            const auto m = row.match(line.trimmed());
            if (m.hasMatch())
                titles.insert(m.captured(1));
        }
    }
    return titles;
}

} // namespace

class TestRtfAuthor : public QObject
{
    Q_OBJECT
private slots:
    void markup_data();
    void markup();
    void errors_data();
    void errors();
    void writesAsAWordProcessor();
    void contentDocuments_data();
    void contentDocuments();
    void chapterAnswers_data();
    void chapterAnswers();
};

void TestRtfAuthor::markup_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("colour"); // packed 0xRRGGBB, -1 automatic
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("indent");

    // Each row gives the source, the expected plain text after the round trip (a trailing newline
    // leaves no text), and a probe substring. The probe selects the run and paragraph whose
    // colour, underline, bold, alignment and indent are checked.
    QTest::newRow("paragraph") << "一行目\n二行目\n"
                               << "一行目\n二行目"
                               << "二行目" << -1 << false << false << 0 << 0;
    QTest::newRow("empty line is a gap") << "a\n\nb"
                                         << "a\n\nb"
                                         << "b" << -1 << false << false << 0 << 0;
    QTest::newRow("heading") << "= 見出し\n本文"
                             << "見出し\n本文"
                             << "見出し" << 0x000080 << false << true << 0 << 0;
    QTest::newRow("subheading") << "== 小見出し"
                                << "小見出し"
                                << "小見出し" << -1 << false << true << 0 << 0;
    QTest::newRow("indented") << "> 字下げ"
                              << "字下げ"
                              << "字下げ" << -1 << false << false << 0 << 480;
    QTest::newRow("centred") << "-> 中央"
                             << "中央"
                             << "中央" << -1 << false << false << int(RtfAlign::Centre) << 0;
    QTest::newRow("bold span") << "前**太字**後"
                               << "前太字後"
                               << "太字" << -1 << false << true << 0 << 0;
    QTest::newRow("term link") << "前[[三平方の定理]]後"
                               << "前三平方の定理後"
                               << "三平方の定理" << 0x800000 << true << false << 0 << 0;
    QTest::newRow("text after a link is plain") << "前[[斜辺]]後ろ"
                                                << "前斜辺後ろ"
                                                << "後ろ" << -1 << false << false << 0 << 0;
    QTest::newRow("red is not the link colour") << "{red:赤}"
                                                << "赤"
                                                << "赤" << 0xFF0000 << false << false << 0 << 0;
    QTest::newRow("blue") << "{blue:青}"
                          << "青"
                          << "青" << 0x0000FF << false << false << 0 << 0;
    QTest::newRow("bold inside red") << "{red:**強**}"
                                     << "強"
                                     << "強" << 0xFF0000 << false << true << 0 << 0;
    QTest::newRow("superscript") << "ａ{sup:2}"
                                 << "ａ2"
                                 << "2" << -1 << false << false << 0 << 0;
    // A backslash before markup characters yields them literally, and a doubled backslash yields
    // one backslash.
    QTest::newRow("escapes") << "\\*\\*x\\[\\[\\{red:\\}\\\\"
                             << "**x[[{red:}\\"
                             << "x" << -1 << false << false << 0 << 0;
    // Braces and backslashes that are not markup must still come back as text, so the writer has
    // to keep them from acting as RTF syntax.
    QTest::newRow("rtf specials in text") << "{a} \\b"
                                          << "{a} b"
                                          << "a" << -1 << false << false << 0 << 0;
    // The row name refers to characters whose second byte in code page 932 is 0x5C or 0x7D, the
    // same values as ASCII backslash and closing brace.
    QTest::newRow("trail byte 5c and 7d") << "表と急とソ"
                                          << "表と急とソ"
                                          << "急" << -1 << false << false << 0 << 0;
    // Characters with no code page 932 form must still read back unchanged.
    QTest::newRow("outside code page 932") << "x²−y"
                                           << "x²−y"
                                           << "x" << -1 << false << false << 0 << 0;
    QTest::newRow("crlf source") << "a\r\nb\r\n"
                                 << "a\nb"
                                 << "b" << -1 << false << false << 0 << 0;
}

void TestRtfAuthor::markup()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(int, colour);
    QFETCH(bool, underline);
    QFETCH(bool, bold);
    QFETCH(int, align);
    QFETCH(int, indent);
    const AuthoredRtf out = authorRtf(source);
    QVERIFY2(out.errors.isEmpty(), qPrintable(out.errors.join(u'\n')));
    RtfDocument doc;
    QVERIFY(readRtf(out.rtf, &doc));
    QCOMPARE(rtfPlainText(doc), text);
    const RtfRun *run = runWith(doc, probe);
    QVERIFY(run);
    // An automatic colour maps to -1 to match the column; any other colour is compared as packed
    // 0xRRGGBB, so a link compares as 0x800000.
    QCOMPARE(run->format.colour.automatic ? -1 : int(run->format.colour.rgb()), colour);
    QCOMPARE(run->format.underline, underline);
    QCOMPARE(run->format.bold, bold);
    // Each paragraph is wrapped alone in a document so runWith searches only that paragraph.
    // Alignment and indent are checked wherever the probe occurs; a probe found in no paragraph
    // skips these checks.
    for (const RtfParagraph &p : doc.paragraphs) {
        RtfDocument one;
        one.paragraphs = {p};
        if (runWith(one, probe)) {
            QCOMPARE(int(p.align), align);
            QCOMPARE(p.leftIndent, indent);
        }
    }
}

void TestRtfAuthor::errors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");

    // Twenty characters is one over the allowed length, so the message must name the range 1 to
    // 19.
    QTest::newRow("term of 20 characters") << "= x\n[[" + QString(20, QChar(u'あ')) + "]]"
                                           << "1 to 19";
    QTest::newRow("empty term") << "= x\n[[]]"
                                << "1 to 19";
    QTest::newRow("term with a space") << "= x\n[[三平方 定理]]"
                                       << "space";
    QTest::newRow("links side by side") << "= x\n[[円]][[半径]]"
                                        << "side by side";
    QTest::newRow("document begins with a link") << "[[円]]です"
                                                 << "begin";
    QTest::newRow("unclosed bold") << "= x\n**太字"
                                   << "not closed";
    QTest::newRow("unclosed colour") << "= x\n{red:赤"
                                     << "not closed";
    QTest::newRow("unclosed link") << "= x\n[[円"
                                   << "not closed";
    // The bold span opens inside the colour but closes after it, so the spans cross and one of
    // them is reported as not closed.
    QTest::newRow("crossing spans") << "= x\n{red:**a}**"
                                    << "not closed";
}

void TestRtfAuthor::errors()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    const AuthoredRtf out = authorRtf(source);
    QVERIFY(out.rtf.isEmpty());
    QVERIFY(!out.errors.isEmpty());
    QVERIFY2(out.errors.join(u'\n').contains(message), qPrintable(out.errors.join(u'\n')));
    QVERIFY(out.errors.first().startsWith(QStringLiteral("1:")) ||
            out.errors.first().startsWith(QStringLiteral("2:")));
}

void TestRtfAuthor::writesAsAWordProcessor()
{
    // A heading plus a link exercises the font table, the link colour and a character with a 0x5C
    // trail byte in one document.
    const AuthoredRtf out = authorRtf(QStringLiteral("= 表\n[[急]]"));
    QVERIFY(out.errors.isEmpty());
    // The header must declare ANSI with code page 932, since the body bytes are written in that
    // code page.
    QVERIFY(out.rtf.startsWith("{\\rtf1\\ansi\\ansicpg932"));
    QVERIFY(out.rtf.contains("\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;"));
    // The colour table must hold 128,0,0, the 0x800000 link colour checked in markup.
    QVERIFY(out.rtf.contains("\\red128\\green0\\blue0;"));
    QVERIFY(out.rtf.contains("\\'95\\'5c")); // both bytes escaped, never a raw backslash
    // Every byte must be below 0x80, so all non-ASCII text reaches the RTF only through escapes.
    for (char c : out.rtf)
        QVERIFY(uchar(c) < 0x80);
}

// Every document of the content builds, and every term it links to has a
// document of its own and a row in the explanation table.
void TestRtfAuthor::contentDocuments_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(sourceDir() + QStringLiteral("/content/zelfile"));
    // Sorting by name keeps the data rows in a stable order across runs.
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
    // A placeholder row makes an empty or missing directory fail at the path check instead of
    // passing with no rows.
    if (names.isEmpty())
        QTest::newRow("none") << QString();
}

void TestRtfAuthor::contentDocuments()
{
    QFETCH(QString, path);
    QVERIFY2(!path.isEmpty(), "no documents under content/zelfile");
    const AuthoredRtf out = authorRtf(readUtf8(path));
    QVERIFY2(out.errors.isEmpty(), qPrintable(out.errors.join(u'\n')));
    // The table files are read again for each row, so edits to them show up without caching.
    const QSet<QString> titles = tableTitles();
    // completeBaseName drops only the last suffix, so F361_1_1.txt becomes F361_1_1.rtf, the title
    // its table row must carry.
    const QString own = QFileInfo(path).completeBaseName() + QStringLiteral(".rtf");
    QVERIFY2(titles.contains(own), qPrintable(own + " has no row in content/zeldata3"));
    // out.terms holds the link targets; each must have a .txt next to this document and a table
    // row named with .rtf.
    for (const QString &term : out.terms) {
        QVERIFY2(QFile::exists(QFileInfo(path).dir().filePath(term + QStringLiteral(".txt"))),
                 qPrintable(term + " has no document"));
        QVERIFY2(titles.contains(term + QStringLiteral(".rtf")),
                 qPrintable(term + " has no table row"));
    }
}

void TestRtfAuthor::chapterAnswers_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("answers");
    // Row names are only labels; the document column names the file under content/zelfile without
    // its .txt suffix.
    QTest::newRow("(1)") << "F361_1_1"
                         << QStringList{"ａ2＝ｃｎ", "ｂ2＝ｃｍ", "ｃ（ｍ＋ｎ）＝ｃ2"};
    QTest::newRow("①") << "F361_1_2" << QStringList{"ｘ＝√３３"};
    QTest::newRow("②") << "F361_1_3" << QStringList{"ｘ＝８√２", "ＢＣ＝８"};
    QTest::newRow("③") << "F361_1_4" << QStringList{"ｘ＝３√７／２", "ＢＣ＝√２８＝２√７"};
    QTest::newRow("④") << "F361_1_5" << QStringList{"ＢＣ＝２√２", "ＡＢ＝１", "ｘ＝２"};
    QTest::newRow("⑤") << "F361_1_6" << QStringList{"ｘ＝２√６１", "ＡＯ＝√６１"};
}

// The worked solutions state the accepted answers of the problem page.
void TestRtfAuthor::chapterAnswers()
{
    QFETCH(QString, document);
    QFETCH(QStringList, answers);
    const AuthoredRtf out =
            authorRtf(readUtf8(sourceDir() + "/content/zelfile/" + document + ".txt"));
    QVERIFY(out.errors.isEmpty());
    RtfDocument doc;
    QVERIFY(readRtf(out.rtf, &doc));
    const QString text = rtfPlainText(doc);
    // Answers are matched as substrings of the whole plain text, full-width characters exactly as
    // written.
    for (const QString &a : answers)
        QVERIFY2(text.contains(a), qPrintable(a));
}

// No application object is created, so these tests must not need an event loop or GUI.
QTEST_APPLESS_MAIN(TestRtfAuthor)
#include "test_rtfauthor.moc"
