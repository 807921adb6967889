// The authoring check of page files: chapter 361's page 1 passes it with
// its pictures written; each broken page draws its own
// "file:line:column: message".
#include "../common/file_bytes.h"
#include "apps/page_check.h"
#include "platform/app_setup_ui.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A small page that passes the check; rows below break one thing of it.
// Line 2 is the box, 4 its answer, 5 its test, 7 the hot spot.
const char *const kGoodPage =
        "<page format=\"1\" chapter=\"361\" number=\"1\" width=\"9000\" height=\"6000\" "
        "font=\"ＭＳ Ｐ明朝\">\n"
        "<box left=\"2000\" top=\"1000\" width=\"2000\" height=\"600\" mark-left=\"1200\" "
        "mark-top=\"1000\" caption=\"(1)\" explanation=\"F1.rtf\">\n"
        "<answer>2√[3]</answer>\n"
        "<answer>分母[2]分子[3]</answer>\n"
        "<test expect=\"wrong\">√[12]</test>\n"
        "</box>\n"
        "<hotspot left=\"100\" top=\"100\" width=\"1000\" height=\"500\" explanation=\"F1.rtf\"/>\n"
        "<text left=\"100\" top=\"2000\">本文</text>\n"
        "</page>\n";

// Copies kGoodPage and replaces every occurrence of `from`, so each row's `from` must appear only
// where the break is meant. If `from` is absent, the page stays good and the row fails because the
// check then passes. The trailing "/>" in the explanation rows matches only the hot spot, since
// the box's explanation attribute ends with a plain ">".
QByteArray replaced(const char *from, const char *to)
{
    QByteArray page(kGoodPage);
    page.replace(from, to);
    return page;
}

QByteArray inserted(const char *beforeLine8)
{
    QByteArray page(kGoodPage);
    page.replace("<text left", QByteArray(beforeLine8) + "\n<text left");
    return page;
}

} // namespace

// The QTemporaryDir lives as long as the test object, so the tree built in initTestCase and the
// pages written by each slot stay on disk for the later slots.
class TestPageCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    QString tree; // an installed tree with two documents, one with a dead term link

private slots:
    // Builds a small installed tree: a CP932 table with CRLF rows pairing names with files, and
    // three RTF documents under CDROM/ZELFILE that the hot spots' explanations and term links
    // resolve against.
    void initTestCase()
    {
        installFontSubstitutions();
        QVERIFY(tmp.isValid());
        tree = tmp.filePath("tree");
        // The third row ties the name 用語.rtf to term.rtf, the file written next, so F1's link to
        // 用語 finds a document; no row names NOWHERE.
        QVERIFY(writeBytes(tree + "/data/ZelData3.dat",
                           toCp932("\"F1.rtf\",\"F1.rtf\"\r\n\"F2.rtf\",\"F2.rtf\"\r\n"
                                   "\"用語.rtf\",\"term.rtf\"\r\n")));
        // Colour 1 of this table is what \cf1 switches to and \cf0 ends; the run between them is
        // what the check reads as a term link, as the "term link leading nowhere" row shows with
        // NOWHERE.
        const QByteArray head = "{\\rtf1\\ansi\\ansicpg932{\\colortbl;\\red128\\green0\\blue0;}";
        QVERIFY(writeBytes(tree + "/CDROM/ZELFILE/term.rtf", head + "term\\par}"));
        QVERIFY(writeBytes(tree + "/CDROM/ZELFILE/F2.rtf",
                           head + "see \\cf1 NOWHERE\\cf0 .\\par}"));
        // F1 links to the term "用語", which has its document
        QVERIFY(writeBytes(tree + "/CDROM/ZELFILE/F1.rtf",
                           head + "text\\cf1 " + toCp932("用語") + "\\cf0 .\\par}"));
    }

    // Uses the real page from the source tree and the runtime tree from the environment; it sets
    // renderDir and, unlike the other slots, leaves render as PageCheckOptions sets it.
    void pageOnePassesWithItsPictures()
    {
        const QString source = qEnvironmentVariable("ZEL_SOURCE_DIR");
        PageCheckOptions options;
        options.tree = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        options.renderDir = tmp.filePath("pictures");
        const PageCheckResult r = checkPageFile(source + "/content/pages/PG361_1.xml", options);
        QVERIFY2(r.ok(), qPrintable(r.problems.join('\n')));
        // The two written files are the PNG and the PDF opened below.
        QCOMPARE(r.written.size(), 2);
        const QImage png(options.renderDir + "/PG361_1.png");
        QCOMPARE(png.size(), QSize(613, 920));
        QFile pdf(options.renderDir + "/PG361_1.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Every PDF file starts with the bytes "%PDF-".
        QVERIFY(pdf.read(5) == "%PDF-");
        // the tests of √128, √63/2, 6√7/4 and √244 expect wrong on purpose:
        // equal in value, so the check hints at them without failing
        QCOMPARE(r.hints.size(), 4);
        QVERIFY2(r.hints.first().contains(QStringLiteral("「√[128]」は解答欄 5 の正解と同じ値")),
                 qPrintable(r.hints.first()));
    }

    // render is off, so only the check runs, against the tree from initTestCase where F1.rtf and
    // its term link resolve.
    void theSmallPagePasses()
    {
        const QString path = tmp.filePath("good.xml");
        QVERIFY(writeBytes(path, kGoodPage));
        PageCheckOptions options;
        options.tree = tree;
        options.render = false;
        const PageCheckResult r = checkPageFile(path, options);
        QVERIFY2(r.ok(), qPrintable(r.problems.join('\n')));
        // 3/2 is not 2√3, and √12 is 2√3 in another form: hints, not problems
        QCOMPARE(r.hints.size(), 2);
        QVERIFY2(r.hints[0].contains(QStringLiteral(":4:")) &&
                         r.hints[0].contains(QStringLiteral("最初の正解と値が違います")),
                 qPrintable(r.hints[0]));
        QVERIFY2(r.hints[1].contains(QStringLiteral(":5:")) &&
                         r.hints[1].contains(QStringLiteral("「√[12]」は解答欄 1 の正解と同じ値")),
                 qPrintable(r.hints[1]));
    }

    // Each row breaks one thing of kGoodPage and gives the start of the message after "path:";
    // most problems point at column 1 of their element's line.
    void brokenPages_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("expected"); // "line:column: start of the message"

        QTest::newRow("not XML") << replaced("</box>", "</bx>") << "6:5: XML として読めません";
        QTest::newRow("unknown element") << inserted("<circle centre=\"A\" radius=\"1\"/>")
                                         << "8:1: ここに <circle> は書けません";
        QTest::newRow("unknown attribute")
                << replaced("<text left=\"100\"", "<text font=\"x\" left=\"100\"")
                << "8:1: <text> に属性 \"font\" は書けません";
        QTest::newRow("missing value")
                << replaced(" caption=\"(1)\"", "") << "2:1: <box> には属性 \"caption\" が必要です";
        QTest::newRow("not a number") << replaced("top=\"2000\"", "top=\"2000px\"")
                                      << "8:1: \"2000px\" は 0 から 60000 までの長さ";
        // The page's 9000×6000 is reported as 600×400 pixels, 15 units to a pixel; a text at left
        // 8800 has only 200 units, about 13 pixels, before the edge.
        QTest::newRow("text outside the page")
                << replaced("<text left=\"100\"", "<text left=\"8800\"")
                << "8:1: 文字 がページ（600×400 ピクセル）からはみ出しています";
        // The replaced width and height occur only in the hot spot; from left 100 a width of 9000
        // reaches 9100, past the page width of 9000.
        QTest::newRow("hot spot outside the page")
                << replaced("width=\"1000\" height=\"500\"", "width=\"9000\" height=\"500\"")
                << "7:1: ホットスポット 1 がページ";
        // The new box spans 3000–5000 by 1200–1800 and overlaps box 1 at 2000–4000 by 1000–1600;
        // its mark at 5200 stays clear, so only the two boxes collide.
        QTest::newRow("boxes overlap")
                << inserted("<box left=\"3000\" top=\"1200\" width=\"2000\" height=\"600\" "
                            "mark-left=\"5200\" mark-top=\"1200\" caption=\"(2)\" "
                            "explanation=\"F1.rtf\"><answer>1</answer></box>")
                << "2:1: 解答欄 1 が 解答欄 2 と重なっています";
        // A mark at (2600, 1000) lies inside box 1's own rectangle 2000–4000 by 1000–1600.
        QTest::newRow("box over a mark") << replaced("mark-left=\"1200\"", "mark-left=\"2600\"")
                                         << "2:1: 解答欄 1 が 解答欄 1 の○ と重なっています";
        QTest::newRow("no accepted answer")
                << replaced("<answer>2√[3]</answer>\n<answer>分母[2]分子[3]</answer>", "")
                << "2:1: 解答欄に正解（<answer>）がありません";
        QTest::newRow("more alternatives than the table holds")
                << replaced("<answer>2√[3]</answer>",
                            QByteArray("<answer>2√[3]</answer>").repeated(24).constData())
                << "4:1: 一つの解答欄の正解が 24 個を超えています";
        QTest::newRow("more cells than the table holds")
                << replaced("<answer>2√[3]</answer>",
                            "<answer>" + QByteArray("1").repeated(51) + "</answer>")
                << "3:1: \"111";
        // "ｘ" is the sixth character: 2, √, [, 3, ], ｘ.
        QTest::newRow("not a key's symbol")
                << replaced("2√[3]", "2√[3]ｘ")
                << "3:1: \"2√[3]ｘ\": \"ｘ\" は解答のキーにない記号です（6 文字目）";
        QTest::newRow("root not closed")
                << replaced("2√[3]", "2√[3") << "3:1: \"2√[3\": \"[\" が閉じられていません";
        QTest::newRow("explanation without document")
                << replaced("explanation=\"F1.rtf\"/>", "explanation=\"F9.rtf\"/>")
                << "7:1: 説明「F9.rtf」の文書がありません";
        QTest::newRow("term link leading nowhere")
                << replaced("explanation=\"F1.rtf\"/>", "explanation=\"F2.rtf\"/>")
                << "7:1: 説明「F2.rtf」の用語リンク「NOWHERE」の先の文書がありません";
        QTest::newRow("test judged otherwise")
                << replaced("<test expect=\"wrong\">√[12]</test>",
                            "<test expect=\"correct\">√[12]</test>")
                << "5:1: テスト「√[12]」は解答欄 1 で不正解と判定されます（期待は正解）";
        // Only the order of 分母 and 分子 changes, and the check reports that the keys cannot write
        // this order.
        QTest::newRow("accepted answer the keys cannot write")
                << replaced("<answer>分母[2]分子[3]</answer>", "<answer>分子[3]分母[2]</answer>")
                << "4:1: 正解「分子[3]分母[2]」を解答欄 1 に書けません: キー「分子」で";
        QTest::newRow("other format")
                << replaced("format=\"1\"", "format=\"2\"") << "1:1: 形式 2 は読めません";
        // Columns count characters. The figure's start tag is 70 characters long, so its first
        // child starts at column 71; in the description row below, the 20-character description
        // attribute and the 29-character point push the label to column 120.
        QTest::newRow("point not defined")
                << inserted("<figure left=\"100\" top=\"3000\" width=\"900\" height=\"900\" "
                            "view=\"0 0 1 1\"><segment from=\"A\" to=\"B\"/></figure>")
                << "8:71: 点 \"A\" はこれより前に <point> で決められていません";
        QTest::newRow("chapter not a number") << replaced("chapter=\"361\"", "chapter=\"36a\"")
                                              << "1:1: 章の番号（chapter）は 1 ～ 4 けたの数字です";
        QTest::newRow("point name not a name")
                << inserted("<figure left=\"100\" top=\"3000\" width=\"900\" height=\"900\" "
                            "view=\"0 0 1 1\"><point name=\"1A\" x=\"0\" y=\"0\"/></figure>")
                << "8:71: 点の名前は英字で始まる英数字";
        // descriptions for screen readers
        QTest::newRow("figure's number missing from its description")
                << inserted("<figure left=\"100\" top=\"3000\" width=\"900\" height=\"900\" "
                            "view=\"0 0 1 1\" description=\"図：辺は３\"><point name=\"A\" "
                            "x=\"0\" y=\"0\"/><label at=\"A\">4</label></figure>")
                << "8:120: 図の description に図の数「4」がありません";
        // The title of F1.rtf is its plain text with the colour codes dropped: "text" + 用語 + ".".
        QTest::newRow("hot spot described otherwise than its explanation's title")
                << replaced("explanation=\"F1.rtf\"/>",
                            "explanation=\"F1.rtf\" description=\"違う題\"/>")
                << "7:1: ホットスポットの "
                   "description「違う題」が説明「F1.rtf」の題「text用語.」と違います";
        // &#10; is a line feed once the XML is read, so the description holds a line break.
        QTest::newRow("description with a line break")
                << replaced("caption=\"(1)\"", "caption=\"(1)\" description=\"a&#10;b\"")
                << "2:1: description は改行や制御文字のない、空でない文です";
        // The declaration comes before the page, which moves kGoodPage down one line; only "1:" is
        // required, so the problem must point at the first line.
        QTest::newRow("document type declaration")
                << QByteArray("<!DOCTYPE page [<!ENTITY a \"aaaa\">]>\n") + kGoodPage << "1:";
    }
    // A row passes when any problem starts with path + ":" + expected, so other problems caused by
    // the same break do not matter; on failure all problems are listed.
    void brokenPages()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, expected);
        const QString path = tmp.filePath("broken.xml");
        QVERIFY(writeBytes(path, page));
        PageCheckOptions options;
        options.tree = tree;
        options.render = false;
        const PageCheckResult r = checkPageFile(path, options);
        QVERIFY(!r.ok());
        const QString want = path + ":" + expected;
        bool found = false;
        for (const QString &p : r.problems)
            found = found || p.startsWith(want);
        QVERIFY2(
                found,
                qPrintable(QStringLiteral("wanted %1\ngot:\n%2").arg(want, r.problems.join('\n'))));
    }
};

QTEST_MAIN(TestPageCheck)
#include "test_page_check.moc"
