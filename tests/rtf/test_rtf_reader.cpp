/*
 * Tests readRtf, which parses RTF bytes into an RtfDocument of paragraphs of runs, with pictures,
 * fonts, colours, tables and a truncated flag for input that ends early. Most tests append a body
 * to kHead and close it with '}'. kHead declares a double-byte font 0, a single-byte font 1 and
 * two colours after an empty colour entry. The tests then find the run holding a probe string with
 * runWith or runAt and compare its format. packed, placedText and rtfPlainText flatten colours,
 * cell positions and text into values the data rows can state directly. The bound tests pass an
 * RtfLimits with small caps for fonts, colours, pictures and table sizes.
 */
#include "explain/rtf/rtf_reader.h"
#include "rtf_text.h"

#include <QtTest>

namespace {

// Colour 1 is 128,0,0 and colour 2 is 255,0,0, because the empty first entry takes index 0. These
// appear in the data as 0x800000 and 0xFF0000.
const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 "
                         "Mincho;}{\\f1\\fcharset0 Arial;}}"
                         "{\\colortbl ;\\red128\\green0\\blue0;\\red255\\green0\\blue0;}";

int packed(const RtfColour &c)
{
    // Folds an RtfColour into one int so data rows can write -1 for an automatic colour and a
    // plain number such as 0x800000 otherwise.
    return c.automatic ? -1 : int(c.rgb());
}

// A document of the word-processor samples shared with the fuzzer's corpus.
QByteArray sample(const QString &name)
{
    QFile f(qEnvironmentVariable("ZEL_SOURCE_DIR", QStringLiteral(".")) + "/fuzz/corpus/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The character at the first occurrence of probe with its run's format.
const RtfRun *runAt(const RtfDocument &doc, const QString &probe)
{
    // A run that starts with the probe is preferred, so a short probe such as "2" lands on the run
    // where that text begins rather than on an earlier run that merely contains it.
    for (const RtfParagraph &p : doc.paragraphs)
        for (const RtfRun &r : p.runs)
            if (!r.isPicture && r.text.startsWith(probe))
                return &r;
    // When no run starts with the probe, this falls back to the first run containing it anywhere.
    return runWith(doc, probe);
}

// Each paragraph's text with its cell: "text@table/row/column", or "text" outside tables.
QStringList placedText(const RtfDocument &doc)
{
    QStringList out;
    for (const RtfParagraph &p : doc.paragraphs) {
        QString text;
        for (const RtfRun &r : p.runs)
            if (!r.isPicture)
                text += r.text;
        // A negative table index marks a paragraph outside any table, and such a paragraph gets no
        // suffix.
        if (p.cell.table >= 0)
            text += QStringLiteral("@%1/%2/%3")
                            .arg(p.cell.table)
                            .arg(p.cell.row)
                            .arg(p.cell.column);
        out << text;
    }
    return out;
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT
private slots:
    void runs_data();
    void runs();
    void paragraphs_data();
    void paragraphs();
    void badInput_data();
    void badInput();
    void pictures_data();
    void pictures();
    void tablesAreBounded();
    void characterFormats_data();
    void characterFormats();
    void writerDocument_data();
    void writerDocument();
    void tables_data();
    void tables();
    void tableRows();
    void tableBounds();
};

// probe names the run whose format is checked, and an empty probe checks the text only. colour
// uses packed's encoding, with -1 for automatic.
void TestRtfReader::runs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("colour");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("bold");

    QTest::newRow("plain") << QByteArray("abc") << "abc"
                           << "abc" << -1 << false << false;
    // kHead selects code page 932, so an escaped lead byte and the byte after it decode together
    // as one character.
    QTest::newRow("escaped pair") << QByteArray("\\'95\\'5c") << "表"
                                  << "表" << -1 << false << false;
    // The trail byte after an escaped lead is taken raw even when it is a backslash, so "\x" is
    // not read as a control word and the 'x' stays text.
    QTest::newRow("escaped lead takes raw backslash") << QByteArray("\\'95\\x") << "表x"
                                                      << "" << -1 << false << false;
    // The same holds for a closing brace: it becomes the trail byte and does not end the group.
    // The group is then closed by the later '}'.
    QTest::newRow("escaped lead takes raw brace") << QByteArray("{\\'8b}x}y") << "急xy"
                                                  << "" << -1 << false << false;
    QTest::newRow("raw lead takes backslash") << QByteArray("\x95\\z") << "表z"
                                              << "" << -1 << false << false;
    QTest::newRow("raw lead takes brace") << QByteArray("{\x8b}a}b") << "急ab"
                                          << "" << -1 << false << false;
    QTest::newRow("raw lead then escaped trail") << QByteArray("\x82\\'a0") << "あ"
                                                 << "" << -1 << false << false;
    // \f1 declares charset 0, so its bytes decode as code page 1252. Switching back to \f0 brings
    // back double-byte decoding.
    QTest::newRow("font charset 0 decodes 1252") << QByteArray("\\f1\\'e9\\f0\\'82\\'a0") << "éあ"
                                                 << "" << -1 << false << false;
    QTest::newRow("lead byte in a latin font is single") << QByteArray("\\f1\\'95\\'5c") << "•\\"
                                                         << "" << -1 << false << false;
    QTest::newRow("u with uc1 skips one") << QByteArray("\\uc1\\u8730?x") << "√x"
                                          << "" << -1 << false << false;
    QTest::newRow("u skip counts characters not tokens") << QByteArray("\\uc2\\u8730 ab c") << "√ c"
                                                         << "" << -1 << false << false;
    QTest::newRow("uc2 fallback is two escaped bytes")
            << QByteArray("\\uc2\\u12354\\'82\\'a0YZ") << "あYZ"
            << "" << -1 << false << false;
    QTest::newRow("uc2 fallbacks one after another")
            << QByteArray("\\uc2\\u12354\\'82\\'a0\\u12356\\'82\\'a2YZ") << "あいYZ"
            << "" << -1 << false << false;
    QTest::newRow("uc1 fallback is one escaped byte")
            << QByteArray("\\uc1\\u34920\\'95\\'5cX") << "表\\X"
            << "" << -1 << false << false;
    QTest::newRow("uc2 fallback raw pair with backslash trail")
            << QByteArray("\\uc2\\u34920\x95\\z") << "表z"
            << "" << -1 << false << false;
    QTest::newRow("uc3 fallback: escaped pair then a letter")
            << QByteArray("\\uc3\\u12354\\'82\\'a0aYZ") << "あYZ"
            << "" << -1 << false << false;
    // The skip count is cut short by a closing brace, so only "a" is dropped and "b" after the
    // group is kept.
    QTest::newRow("u skip ends at a brace") << QByteArray("{\\uc3\\u8730 a}b") << "√b"
                                            << "" << -1 << false << false;
    QTest::newRow("u skip takes an escaped byte") << QByteArray("\\uc1\\u8730\\'3fz") << "√z"
                                                  << "" << -1 << false << false;
    QTest::newRow("u negative") << QByteArray("\\u-30616?") << "表"
                                << "" << -1 << false << false;
    QTest::newRow("uc0 skips nothing") << QByteArray("\\uc0\\u8730 x") << "√x"
                                       << "" << -1 << false << false;
    QTest::newRow("uc is group state") << QByteArray("{\\uc2 a}\\u8730 xy") << "a√y"
                                       << "" << -1 << false << false;
    QTest::newRow("star skips unknown destination")
            << QByteArray("{\\*\\unknown hidden {nested}}shown") << "shown"
            << "" << -1 << false << false;
    QTest::newRow("skipped destinations")
            << QByteArray("{\\info{\\title t}}{\\stylesheet{s}}{\\header h}x") << "x"
            << "" << -1 << false << false;
    // Only the field result is text. The instruction, here a link target, is not shown.
    QTest::newRow("field result as plain text")
            << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}")
            << "link"
            << "" << -1 << false << false;
    // The INCLUDETEXT instruction is expected to be ignored, and only the stored result "old" is
    // shown.
    QTest::newRow("include field never read")
            << QByteArray("{\\field{\\*\\fldinst INCLUDETEXT \"/etc/passwd\"}{\\fldrslt old}}")
            << "old"
            << "" << -1 << false << false;
    QTest::newRow("object result shown, data skipped")
            << QByteArray("{\\object{\\*\\objdata 0102}{\\result r}}") << "r"
            << "" << -1 << false << false;
    // A backslash before a raw line end acts as \par, for both "\n" and "\r\n". The next row shows
    // that raw line ends without a backslash are dropped.
    QTest::newRow("backslash newline is par") << QByteArray("a\\\nb\\\r\nc") << "a\nb\nc"
                                              << "" << -1 << false << false;
    QTest::newRow("raw line ends ignored") << QByteArray("a\r\nb") << "ab"
                                           << "" << -1 << false << false;
    // \line is expected to map to U+2028, the Unicode line separator, not to a new paragraph.
    QTest::newRow("tab and line") << QByteArray("a\\tab b\\line c")
                                  << QString("a\tb") + QChar(0x2028) + "c"
                                  << "" << -1 << false << false;
    QTest::newRow("escaped specials") << QByteArray("\\\\\\{\\}") << "\\{}"
                                      << "" << -1 << false << false;
    QTest::newRow("link colour and underline") << QByteArray("x{\\cf1\\ul term}y") << "xtermy"
                                               << "term" << 0x800000 << true << false;
    QTest::newRow("colour ends with group") << QByteArray("{\\cf1\\ul term}after") << "termafter"
                                            << "after" << -1 << false << false;
    // \cf0 points at the empty first colour-table entry and therefore means automatic colour.
    QTest::newRow("cf0 is automatic") << QByteArray("\\cf1 a\\cf0 b") << "ab"
                                      << "b" << -1 << false << false;
    QTest::newRow("cf out of range is automatic") << QByteArray("\\cf99 b") << "b"
                                                  << "b" << -1 << false << false;
    QTest::newRow("ulnone") << QByteArray("\\ul a\\ulnone b") << "ab"
                            << "b" << -1 << false << false;
    QTest::newRow("ul0") << QByteArray("\\ul a\\ul0 b") << "ab"
                         << "b" << -1 << false << false;
    QTest::newRow("bold") << QByteArray("\\b a") << "a"
                          << "a" << -1 << false << true;
    QTest::newRow("b0") << QByteArray("\\b a\\b0 b") << "ab"
                        << "b" << -1 << false << false;
    // Inside the nested group \b0 turns bold off, and the group's end restores bold for "c".
    QTest::newRow("nested group restores") << QByteArray("{\\b a{\\b0 b}c}") << "abc"
                                           << "c" << -1 << false << true;
    // \plain clears bold, underline and colour together, but not the text already in "a".
    QTest::newRow("plain resets") << QByteArray("\\b\\ul\\cf2 a\\plain b") << "ab"
                                  << "b" << -1 << false << false;
    // \highlight sets the background, so the text colour stays automatic.
    QTest::newRow("highlight is not the text colour") << QByteArray("\\highlight1 h") << "h"
                                                      << "h" << -1 << false << false;
    // \bin3 takes the next three raw bytes "{}}" as data, so they are neither text nor group
    // braces.
    QTest::newRow("bin bytes are not text") << QByteArray("a\\bin3 {}}b") << "ab"
                                            << "" << -1 << false << false;
    QTest::newRow("broken hex escape") << QByteArray("a\\'zb") << "azb"
                                       << "" << -1 << false << false;
}

void TestRtfReader::runs()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(int, colour);
    QFETCH(bool, underline);
    QFETCH(bool, bold);
    RtfDocument doc;
    // Every row's body must give a complete, untruncated document. Checks beyond the plain text
    // run only for rows with a probe.
    QVERIFY(readRtf(kHead + body + "}", &doc));
    QCOMPARE(rtfPlainText(doc), text);
    QVERIFY(!doc.truncated);
    if (probe.isEmpty())
        return;
    const RtfRun *run = runWith(doc, probe);
    QVERIFY(run);
    QCOMPARE(packed(run->format.colour), colour);
    QCOMPARE(run->format.underline, underline);
    QCOMPARE(run->format.bold, bold);
}

void TestRtfReader::paragraphs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("align");
    // The five indent values are compared in twips, in the order of the comment. halfPoints is the
    // size of the paragraph's first run.
    QTest::addColumn<QList<int>>("indents"); // li ri fi sb sa
    QTest::addColumn<int>("halfPoints");

    QTest::newRow("centre and indents")
            << QByteArray("\\pard\\qc\\li200\\ri100\\fi-50\\sb10\\sa20\\fs32 x\\par") << 0
            << int(RtfAlign::Centre) << QList<int>{200, 100, -50, 10, 20} << 32;
    // Index 1 is the paragraph after \pard, which must have lost the \qr and \li200 of the first
    // paragraph. 24 half points is the size when no \fs is given.
    QTest::newRow("pard resets") << QByteArray("\\qr\\li200 a\\par\\pard b\\par") << 1
                                 << int(RtfAlign::Left) << QList<int>{0, 0, 0, 0, 0} << 24;
    QTest::newRow("right") << QByteArray("\\qr a\\par") << 0 << int(RtfAlign::Right)
                           << QList<int>{0, 0, 0, 0, 0} << 24;
    QTest::newRow("justify") << QByteArray("\\qj a\\par") << 0 << int(RtfAlign::Justify)
                             << QList<int>{0, 0, 0, 0, 0} << 24;
    // Properties set after the text but before \par still apply to that paragraph.
    QTest::newRow("properties at par count")
            << QByteArray("a\\qc\\par") << 0 << int(RtfAlign::Centre) << QList<int>{0, 0, 0, 0, 0}
            << 24;
    // The \qc inside the group is undone at the brace, so "b" is left-aligned.
    QTest::newRow("group ends paragraph properties")
            << QByteArray("{\\qc a\\par}b\\par") << 1 << int(RtfAlign::Left)
            << QList<int>{0, 0, 0, 0, 0} << 24;
    // An indent beyond the int range is clamped to 31680 twips rather than wrapping.
    QTest::newRow("indents clamped") << QByteArray("\\li99999999999 a\\par") << 0
                                     << int(RtfAlign::Left) << QList<int>{31680, 0, 0, 0, 0} << 24;
    // \fs0 is raised to the 2 half-point minimum.
    QTest::newRow("size clamped") << QByteArray("\\fs0 a\\par") << 0 << int(RtfAlign::Left)
                                  << QList<int>{0, 0, 0, 0, 0} << 2;
    // Trailing text with no \par still forms a paragraph and keeps the properties set before it.
    QTest::newRow("last paragraph without par")
            << QByteArray("a\\par\\qc b") << 1 << int(RtfAlign::Centre) << QList<int>{0, 0, 0, 0, 0}
            << 24;
}

void TestRtfReader::paragraphs()
{
    QFETCH(QByteArray, body);
    QFETCH(int, index);
    QFETCH(int, align);
    QFETCH(QList<int>, indents);
    QFETCH(int, halfPoints);
    RtfDocument doc;
    QVERIFY(readRtf(kHead + body + "}", &doc));
    QVERIFY(index < doc.paragraphs.size());
    const RtfParagraph &p = doc.paragraphs.at(index);
    QCOMPARE(int(p.align), align);
    QCOMPARE((QList<int>{p.leftIndent, p.rightIndent, p.firstIndent, p.spaceBefore, p.spaceAfter}),
             indents);
    QVERIFY(!p.runs.isEmpty());
    QCOMPARE(p.runs.first().format.halfPoints, halfPoints);
}

void TestRtfReader::badInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isRtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("truncated");

    // The nesting rows below use 10000 levels to check that depth neither fails nor loses the
    // innermost text.
    const QByteArray open10k(10000, '{');
    const QByteArray close10k(10000, '}');
    QTest::newRow("empty") << QByteArray() << false << "" << false;
    QTest::newRow("plain text") << QByteArray("hello") << false << "" << false;
    QTest::newRow("html") << QByteArray("<html>{\\rtf1}</html>") << false << "" << false;
    // A partial "{\rt" is not RTF, while "{\rtf" on the next row is accepted but has no closing
    // brace, so it counts as truncated.
    QTest::newRow("short header") << QByteArray("{\\rt") << false << "" << false;
    QTest::newRow("header only") << QByteArray("{\\rtf") << true << "" << true;
    // A UTF-8 byte order mark and white space before the opening brace are skipped.
    QTest::newRow("leading white space and bom")
            << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << true << "a" << false;
    QTest::newRow("no font table: code page of ansicpg")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << true << "あ" << false;
    QTest::newRow("no ansicpg: 1252")
            << QByteArray("{\\rtf1\\ansi \\'e9\\'95}") << true << "é•" << false;
    // Charset 1 is the default charset, so decoding falls back to the \ansicpg code page.
    QTest::newRow("default charset font: ansicpg")
            << QByteArray("{\\rtf1\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset1 X;}}\\'82\\'a0}")
            << true << "あ" << false;
    QTest::newRow("word processor: uc2 with double-byte fallbacks")
            << QByteArray(
                       "{\\rtf1\\ansi\\ansicpg932\\uc2\\deff0{\\fonttbl{\\f0\\fcharset128 Mincho;}}"
                       "\\pard\\f0 \\u25968\\'90\\'94A\\u23398\\'8a\\'77B x{\\uc1\\u8730?}y\\par}")
            << true << "数A学B x√y" << false;
    // Text read before the input ends is kept, including text from groups still open.
    QTest::newRow("cut in the middle")
            << QByteArray("{\\rtf1 abc {\\b de") << true << "abc de" << true;
    QTest::newRow("cut inside a control word")
            << QByteArray("{\\rtf1 abc\\pa") << true << "abc" << true;
    QTest::newRow("cut after a lead byte")
            << QByteArray("{\\rtf1\\ansicpg932 a\\'95") << true << "a" << true;
    QTest::newRow("cut inside an escape") << QByteArray("{\\rtf1 a\\'9") << true << "a" << true;
    QTest::newRow("cut inside a picture")
            << QByteArray("{\\rtf1 a{\\pict\\pngblip 0102") << true << "a" << true;
    QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 a\\") << true << "a" << true;
    QTest::newRow("10000 nested groups")
            << QByteArray("{\\rtf1 " + open10k + "x" + close10k + "y}") << true << "xy" << false;
    QTest::newRow("10000 nested groups with a skipped one deep inside")
            << QByteArray("{\\rtf1 " + open10k + "{\\*\\foo hidden}x" + close10k + "y}") << true
            << "xy" << false;
    QTest::newRow("10000 open groups, never closed")
            << QByteArray("{\\rtf1 " + open10k + "x") << true << "x" << true;
    // Reading stops at the brace that closes the outer group, so "b" after it is dropped.
    QTest::newRow("more closing braces than opening")
            << QByteArray("{\\rtf1 a}}}}b") << true << "a" << false;
    // 52428800 bytes is 50 MB. The claimed length runs past the end of the input, so the document
    // is marked truncated and the bytes after \bin are not read as text.
    QTest::newRow("50 MB bin claimed")
            << QByteArray("{\\rtf1 a\\bin52428800 xyz}") << true << "a" << true;
    QTest::newRow("50 MB bin claimed in a picture")
            << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin52428800 xyz}}") << true << "a" << true;
    // A negative \bin length reads no data, so the following text stays.
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << true << "ab" << false;
    QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999\\u99999999999?\\uc-5\\cf-3 a}") << true
            << "a" << false;
    // A 100000-letter control word and a 100000-digit parameter are read and discarded, and the
    // text after them survives.
    QTest::newRow("long control word")
            << QByteArray("{\\rtf1 \\" + QByteArray(100000, 'a') + " b}") << true << "b" << false;
    QTest::newRow("long number") << QByteArray("{\\rtf1 \\li" + QByteArray(100000, '9') + " b}")
                                 << true << "b" << false;
    QTest::newRow("garbage after the document")
            << QByteArray("{\\rtf1 a}garbage{\\b x}") << true << "a" << false;
    // The explicit length of 14 keeps the embedded NUL, which would otherwise end the literal. The
    // control bytes are dropped from the text.
    QTest::newRow("nul and control bytes")
            << QByteArray("{\\rtf1 a\0\x01\x1f b}", 14) << true << "a b" << false;
    // \* directly before a group does not make that group's text skipped.
    QTest::newRow("star before a brace") << QByteArray("{\\rtf1 \\*{x}y}") << true << "xy" << false;
    QTest::newRow("colour table without semicolons")
            << QByteArray("{\\rtf1{\\colortbl\\red9\\green9}\\cf1 a}") << true << "a" << false;
    QTest::newRow("font table without names")
            << QByteArray("{\\rtf1{\\fonttbl\\f0\\f1\\f2}\\f2 a}") << true << "a" << false;
}

void TestRtfReader::badInput()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isRtf);
    QFETCH(QString, text);
    QFETCH(bool, truncated);
    RtfDocument doc;
    QCOMPARE(readRtf(data, &doc), isRtf);
    QCOMPARE(rtfPlainText(doc), text);
    QCOMPARE(doc.truncated, truncated);
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // Goal sizes are returned in twips as given. The CRLF inside the hex data is ignored, leaving
    // six bytes.
    QTest::newRow("png hex") << QByteArray("{\\pict\\pngblip\\picw10\\pich5\\picwgoal1500\\pichgoal"
                                           "750 89504e47\r\n0d0a}")
                             << 1 << int(RtfPictureKind::Png) << QByteArray::fromHex("89504e470d0a")
                             << 1500 << 750;
    // Scale percentages apply to the goal size: 1000 * 50 / 100 = 500 and 1000 * 200 / 100 = 2000.
    QTest::newRow("jpeg with scale")
            << QByteArray("{\\pict\\jpegblip\\picwgoal1000\\pichgoal1000\\picscalex50\\picscaley200"
                          " ffd8ff}")
            << 1 << int(RtfPictureKind::Jpeg) << QByteArray::fromHex("ffd8ff") << 500 << 2000;
    QTest::newRow("no goal is natural size")
            << QByteArray("{\\pict\\pngblip 0102}") << 1 << int(RtfPictureKind::Png)
            << QByteArray::fromHex("0102") << 0 << 0;
    // \bin4 takes four raw bytes, including braces and a backslash, as picture data with no hex
    // decoding.
    QTest::newRow("binary data") << QByteArray("{\\pict\\pngblip\\bin4 {}\\\x01}") << 1
                                 << int(RtfPictureKind::Png) << QByteArray("{}\\\x01") << 0 << 0;
    // Metafile pictures produce no picture run, so count is 0 and the other columns are not
    // checked.
    QTest::newRow("metafile skipped")
            << QByteArray("{\\pict\\wmetafile8 0102}") << 0 << 0 << QByteArray() << 0 << 0;
    // The \nonshppict alternative is skipped, so only the \shppict data is kept.
    QTest::newRow("shppict read, nonshppict skipped")
            << QByteArray(
                       "{\\*\\shppict{\\pict\\pngblip 0a0b}}{\\nonshppict{\\pict\\pngblip 0c0d}}")
            << 1 << int(RtfPictureKind::Png) << QByteArray::fromHex("0a0b") << 0 << 0;
    QTest::newRow("picture in a skipped destination")
            << QByteArray("{\\*\\foo{\\pict\\pngblip 0a0b}}") << 0 << 0 << QByteArray() << 0 << 0;
    // Goals are clamped to the range 0 to 31680 twips: 999999999 becomes 31680 and -5 becomes 0.
    QTest::newRow("goal clamped") << QByteArray(
                                             "{\\pict\\pngblip\\picwgoal999999999\\pichgoal-5 01}")
                                  << 1 << int(RtfPictureKind::Png) << QByteArray::fromHex("01")
                                  << 31680 << 0;
    // Inner groups of a picture are skipped, so the \blipuid digits are not taken as data.
    QTest::newRow("inner groups of a picture skipped")
            << QByteArray("{\\pict{\\*\\blipuid 1234}\\pngblip 0506}") << 1
            << int(RtfPictureKind::Png) << QByteArray::fromHex("0506") << 0 << 0;
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(int, kind);
    QFETCH(QByteArray, data);
    QFETCH(int, width);
    QFETCH(int, height);
    RtfDocument doc;
    // The picture group sits between "a" and "b" in one paragraph. Picture runs are collected from
    // every paragraph.
    QVERIFY(readRtf(kHead + "a" + body + "b}", &doc));
    QList<RtfPicture> found;
    for (const RtfParagraph &p : doc.paragraphs)
        for (const RtfRun &r : p.runs)
            if (r.isPicture)
                found << r.picture;
    QCOMPARE(found.size(), count);
    if (count == 0)
        return;
    QCOMPARE(int(found.first().kind), kind);
    QCOMPARE(found.first().data, data);
    QCOMPARE(found.first().widthTwips, width);
    QCOMPARE(found.first().heightTwips, height);
}

void TestRtfReader::tablesAreBounded()
{
    // Caps of 8 fonts and 8 colours are set against 100 of each in the input. The 4-byte picture
    // cap is set against a picture of 5 data bytes.
    RtfLimits limits;
    limits.maxFonts = 8;
    limits.maxColours = 8;
    limits.maxPictureBytes = 4;
    QByteArray rtf = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 100; ++i)
        rtf += "{\\f" + QByteArray::number(i) + " F;}";
    rtf += "}{\\colortbl";
    for (int i = 0; i < 100; ++i)
        rtf += "\\red1;";
    rtf += "}{\\pict\\pngblip 0102030405}x}";
    RtfDocument doc;
    QVERIFY(readRtf(rtf, &doc, limits));
    // Entries past each cap are dropped, and the document is still read in full.
    QCOMPARE(doc.fonts.size(), 8);
    QCOMPARE(doc.colours.size(), 8);
    QCOMPARE(rtfPlainText(doc), QStringLiteral("x"));
    for (const RtfParagraph &p : doc.paragraphs)
        for (const RtfRun &r : p.runs)
            QVERIFY(!r.isPicture); // larger than the picture bound
}

// Associated properties (\loch, \hich, \dbch with \af, \afs, \ab, \ai),
// raised and lowered text, and backgrounds. The head's font 0 is Japanese
// (Mincho), font 1 Latin (Arial).
void TestRtfReader::characterFormats_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("raise");
    QTest::addColumn<int>("background");

    // Latin text uses \loch font 1 at \fs48. Double-byte text uses \dbch font 0 with \afs32 and
    // \ab, so the two kinds of text in one run of RTF get different sizes, fonts and weights.
    const QByteArray dbch = "\\fs48\\loch\\af1\\dbch\\af0\\afs32\\ab ";
    QTest::newRow("dbch size and bold reach kanji") << dbch + "A\\'8e\\'4f"
                                                    << "三" << true << false << 32 << 0 << 0 << -1;
    QTest::newRow("latin text keeps its own") << dbch + "A\\'8e\\'4f"
                                              << "A" << false << false << 48 << 1 << 0 << -1;
    // A digit right after double-byte text stays in the double-byte run and takes its size and
    // weight.
    QTest::newRow("digit after kanji goes with it") << dbch + "\\'8e\\'4f1"
                                                    << "三1" << true << false << 32 << 0 << 0 << -1;
    // Likewise, a space after Latin text stays in the Latin run.
    QTest::newRow("space after latin goes with it") << dbch + "A \\'8e\\'4f"
                                                    << "A " << false << false << 48 << 1 << 0 << -1;
    QTest::newRow("unicode kanji with fallback") << "\\uc2" + dbch + "\\u19977\\'8e\\'4fZ"
                                                 << "三" << true << false << 32 << 0 << 0 << -1;
    QTest::newRow("katakana and full-width forms are double-byte")
            << dbch + "\\'83\\'41\\'82\\'60"
            << "アＡ" << true << false << 32 << 0 << 0 << -1;
    QTest::newRow("hich applies to accented latin")
            << QByteArray("\\hich\\af1\\afs20\\ai\\loch\\f1 a\\'e9") << "é" << false << true << 20
            << 1 << 0 << -1;
    QTest::newRow("loch applies to ascii") << QByteArray("\\loch\\af1\\afs20\\hich\\afs30 a") << "a"
                                           << false << false << 20 << 1 << 0 << -1;
    // Kanji keeps the defaults of bold off and 24 half points. Neither \ab\afs40 pair reaches it.
    QTest::newRow("associated after rtlch is right-to-left only")
            << QByteArray("\\rtlch\\ab\\afs40\\ltrch\\ab\\afs40 \\'8e\\'4fa") << "三" << false
            << false << 24 << 0 << 0 << -1;
    // \ab0 under \dbch clears bold for double-byte text even though \b set it for the run.
    QTest::newRow("ab0 clears for its kind") << QByteArray("\\b\\dbch\\ab0 a\\'8e\\'4f") << "三"
                                             << false << false << 24 << 0 << 0 << -1;
    QTest::newRow("run bold with dbch font only")
            << QByteArray("\\b\\fs28\\loch\\af1\\dbch\\af0 \\'8c\\'a9") << "見" << true << false
            << 28 << 0 << 0 << -1;
    QTest::newRow("plain clears associated") << dbch + "\\plain \\'8e\\'4f"
                                             << "三" << false << false << 24 << 0 << 0 << -1;
    QTest::newRow("group ends associated") << "{" + dbch + "a}\\'8e\\'4f"
                                           << "三" << false << false << 24 << 0 << 0 << -1;
    QTest::newRow("unknown associated font is the default")
            << QByteArray("\\dbch\\af77 \\'8e\\'4f") << "三" << false << false << 24 << 0 << 0
            << -1;
    QTest::newRow("up") << QByteArray("a{\\up9\\fs14 2}") << "2" << false << false << 14 << 0 << 9
                        << -1;
    QTest::newRow("up without number")
            << QByteArray("a{\\up 2}") << "2" << false << false << 24 << 0 << 6 << -1;
    QTest::newRow("dn") << QByteArray("H{\\dn4 2}O") << "2" << false << false << 24 << 0 << -4
                        << -1;
    QTest::newRow("up0 ends raising")
            << QByteArray("\\up6 a\\up0 b") << "b" << false << false << 24 << 0 << 0 << -1;
    QTest::newRow("up clamped") << QByteArray("\\up99999999 x") << "x" << false << false << 24 << 0
                                << 3276 << -1;
    QTest::newRow("chcbpat is the background")
            << QByteArray("{\\chcbpat2 bg}n") << "bg" << false << false << 24 << 0 << 0 << 0xFF0000;
    QTest::newRow("background ends with group")
            << QByteArray("{\\chcbpat2 bg}n") << "n" << false << false << 24 << 0 << 0 << -1;
    // 50% shading mixes the pattern colour 128,0,0 into the background 255,0,0: red = 255 * 0.5 +
    // 128 * 0.5 ≈ 191 = 0xBF.
    QTest::newRow("shading mixes pattern over background")
            << QByteArray("\\chcbpat2\\chcfpat1\\chshdng5000 m") << "m" << false << false << 24 << 0
            << 0 << 0xBF0000;
    // With no colours given, 25% shading of black over white gives 255 * 0.75 ≈ 191 in each
    // channel, so 0xBFBFBF.
    QTest::newRow("shading alone greys white")
            << QByteArray("\\chshdng2500 g") << "g" << false << false << 24 << 0 << 0 << 0xBFBFBF;
    // \highlight is applied before shading, so it wins over \chcbpat1 and the expected colour is
    // 255,0,0.
    QTest::newRow("highlight before shading") << QByteArray("\\chcbpat1\\highlight2 h") << "h"
                                              << false << false << 24 << 0 << 0 << 0xFF0000;
    QTest::newRow("chcbpat0 is none")
            << QByteArray("\\chcbpat0 z") << "z" << false << false << 24 << 0 << 0 << -1;
    // A shading value beyond the range expects black (0) rather than the plain background colour.
    QTest::newRow("shading out of range") << QByteArray("\\chcbpat2\\chshdng99999 s") << "s"
                                          << false << false << 24 << 0 << 0 << 0;
}

void TestRtfReader::characterFormats()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, probe);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, halfPoints);
    QFETCH(int, font);
    QFETCH(int, raise);
    QFETCH(int, background);
    RtfDocument doc;
    QVERIFY(readRtf(kHead + body + "}", &doc));
    // runAt is used so that each row checks the run where the probe's text begins.
    const RtfRun *run = runAt(doc, probe);
    QVERIFY2(run, qPrintable(rtfPlainText(doc)));
    QCOMPARE(run->format.bold, bold);
    QCOMPARE(run->format.italic, italic);
    QCOMPARE(run->format.halfPoints, halfPoints);
    QCOMPARE(run->format.font, font);
    QCOMPARE(run->format.raise, raise);
    QCOMPARE(packed(run->format.highlight), background);
}

// A Japanese document in the form a word processor writes it: Latin and
// East Asian sizes and weights apart, raised exponents, backgrounds.
void TestRtfReader::writerDocument_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<int>("raise");
    QTest::addColumn<int>("background");

    // The sample's double-byte text is 21 half points (10.5 pt), its Latin text 24, and the
    // heading 32.
    QTest::newRow("heading kanji") << "第" << true << 32 << 0 << -1;
    QTest::newRow("heading digit after kanji") << "1" << true << 32 << 0 << -1;
    QTest::newRow("heading kana") << "の定理" << true << 32 << 0 << -1;
    QTest::newRow("body") << "直角" << false << 21 << 0 << -1;
    QTest::newRow("east asian bold") << "太字" << true << 21 << 0 << -1;
    QTest::newRow("after bold") << "と" << false << 21 << 0 << -1;
    QTest::newRow("background") << "重要" << false << 21 << 0 << 0xDDE8CB;
    QTest::newRow("highlight") << "注意" << false << 21 << 0 << 0xFFFF00;
    QTest::newRow("full stop") << "。" << false << 21 << 0 << -1;
    QTest::newRow("latin base") << "a" << false << 24 << 0 << -1;
    // The raised exponent is 14 half points and 9 half points up. The subscript row checks the run
    // after the lowered digit, back on the baseline.
    QTest::newRow("exponent") << "2" << false << 14 << 9 << -1;
    QTest::newRow("subscript") << "O)" << false << 24 << 0 << -1;
    QTest::newRow("after the table") << "表の後" << false << 21 << 0 << -1;
}

void TestRtfReader::writerDocument()
{
    QFETCH(QString, probe);
    QFETCH(bool, bold);
    QFETCH(int, halfPoints);
    QFETCH(int, raise);
    QFETCH(int, background);
    RtfDocument doc;
    QVERIFY(readRtf(sample("writer-ja.rtf"), &doc));
    QVERIFY(!doc.truncated);
    const RtfRun *run = runAt(doc, probe);
    QVERIFY2(run, qPrintable(rtfPlainText(doc)));
    QCOMPARE(run->format.bold, bold);
    QCOMPARE(run->format.halfPoints, halfPoints);
    QCOMPARE(run->format.raise, raise);
    QCOMPARE(packed(run->format.highlight), background);
}

void TestRtfReader::tables_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("placed");

    // Each list entry is one paragraph in document order, with the "@table/row/column" suffix from
    // placedText for paragraphs in cells.
    QTest::newRow("word processor rows, trowd first")
            << sample("writer-ja.rtf")
            << QStringList{"第1章 三平方の定理",
                           "直角三角形の太字と重要な注意。",
                           "a2 + b2 = c2 (H2O)",
                           "辺@0/0/0",
                           "長さ@0/0/1",
                           "a@0/1/0",
                           "3@0/1/1",
                           "表の後。"};
    // Empty "@" entries are the empty paragraphs that end each cell. Text after the table loses
    // its cell because \pard resets \intbl.
    QTest::newRow("paragraphs inside cells, intbl reset by pard")
            << sample("pandoc-table.rtf") << QStringList{"三平方の定理", "直角三角形の辺の長さ:",
                                                         "辺@0/0/0",     "@0/0/0",
                                                         "長さ@0/0/1",   "@0/0/1",
                                                         "a@0/1/0",      "（底辺）@0/1/0",
                                                         "@0/1/0",       "3@0/1/1",
                                                         "@0/1/1",       "a2 + b2 = c2"};
    QTest::newRow("row definition at the row's end")
            << sample("dbch-fonts-ja.rtf")
            << QStringList{"見出し", "本文と網掛けx2", "左@0/0/0", "右@0/0/1", "終わり"};
    // A plain paragraph between rows ends the first table, so the next row starts table 1.
    QTest::newRow("two tables") << QByteArray("{\\rtf1 \\trowd\\cellx100 a\\cell\\row b\\par"
                                              "\\trowd\\cellx100 c\\cell\\row}")
                                << QStringList{"a@0/0/0", "b", "c@1/0/0"};
    QTest::newRow("empty cells") << QByteArray(
                                            "{\\rtf1 \\trowd\\cellx100\\cellx200\\cell\\cell\\row}")
                                 << QStringList{"@0/0/0", "@0/0/1"};
    // Text in a nested table is not given its own table. Both "x" and "y" are placed in the outer
    // cell 0/0/0.
    QTest::newRow("nested cells stay in the outer cell")
            << QByteArray("{\\rtf1 \\trowd\\cellx500\\pard\\intbl\\itap2 x\\nestcell "
                          "{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}y\\cell\\row}")
            << QStringList{"x@0/0/0", "y@0/0/0"};
    // Text after the last \cell goes into a new column even though the row defines only one cell.
    QTest::newRow("text after the last cell joins it")
            << QByteArray("{\\rtf1 \\trowd\\cellx100 a\\cell b\\row}")
            << QStringList{"a@0/0/0", "b@0/0/1"};
    // Input ending inside a row still places its text, "b" in the next column.
    QTest::newRow("document cut inside a row") << QByteArray("{\\rtf1 \\trowd\\cellx100 a\\cell b")
                                               << QStringList{"a@0/0/0", "b@0/0/1"};
    QTest::newRow("intbl paragraph without a row definition")
            << QByteArray("{\\rtf1 \\pard\\intbl a\\cell b\\cell\\row\\pard c\\par}")
            << QStringList{"a@0/0/0", "b@0/0/1", "c"};
}

void TestRtfReader::tables()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, placed);
    RtfDocument doc;
    QVERIFY(readRtf(data, &doc));
    QCOMPARE(placedText(doc), placed);
    // Every placed paragraph must point at a table, row and column that exist in doc.tables.
    for (const RtfParagraph &p : doc.paragraphs) {
        if (p.cell.table < 0)
            continue;
        QVERIFY(p.cell.table < doc.tables.size());
        QVERIFY(p.cell.row < doc.tables.at(p.cell.table).rows.size());
        QVERIFY(p.cell.column < doc.tables.at(p.cell.table).rows.at(p.cell.row).cells);
    }
}

void TestRtfReader::tableRows()
{
    RtfDocument doc;
    QVERIFY(readRtf(sample("writer-ja.rtf"), &doc));
    QCOMPARE(doc.tables.size(), 1);
    const QList<RtfTableRow> &rows = doc.tables.first().rows;
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).cells, 2);
    // Cell right edges are kept in twips from the sample's \cellx values.
    QCOMPARE(rows.at(0).cellRights, (QList<int>{3212, 6425}));
    QVERIFY(rows.at(0).borders);

    // The same RtfDocument is reused, so the reader is expected to replace its earlier tables
    // rather than add to them.
    QVERIFY(readRtf("{\\rtf1 \\trowd\\trleft-50\\clbrdrb\\brdrnone\\cellx100 a\\cell\\row}", &doc));
    // \trleft keeps its negative value. A bottom border of \brdrnone is the only border, so the
    // row counts as borderless.
    QCOMPARE(doc.tables.first().rows.first().left, -50);
    QVERIFY(!doc.tables.first().rows.first().borders);
}

void TestRtfReader::tableBounds()
{
    RtfLimits limits;
    // A cap of 3 columns and 6 cells in total is set. The first row has five cells and ten
    // one-cell rows follow.
    limits.maxTableColumns = 3;
    limits.maxTableCells = 6;
    QByteArray rtf = "{\\rtf1 \\trowd a\\cell b\\cell c\\cell d\\cell e\\cell\\row";
    for (int i = 0; i < 10; ++i)
        rtf += "\\trowd " + QByteArray::number(i) + "\\cell\\row";
    rtf += "}";
    RtfDocument doc;
    QVERIFY(readRtf(rtf, &doc, limits));
    const QStringList placed = placedText(doc);
    // further cells join the last column
    QCOMPARE(placed.mid(0, 5),
             (QStringList{"a@0/0/0", "b@0/0/1", "c@0/0/2", "d@0/0/2", "e@0/0/2"}));
    // 2 rows of 3 columns fill the bound: later rows are plain paragraphs
    QCOMPARE(placed.at(5), QStringLiteral("0@0/1/0"));
    // Once the cell cap is reached, rows are no longer tables, so "1" through "9" have no cell
    // suffix.
    QCOMPARE(placed.at(6), QStringLiteral("1"));
    QCOMPARE(placed.last(), QStringLiteral("9"));
    // One table of two rows remains, matching the placement checks above.
    QCOMPARE(doc.tables.size(), 1);
    QCOMPARE(doc.tables.first().rows.size(), 2);
}

QTEST_APPLESS_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
