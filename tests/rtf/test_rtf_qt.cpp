/*
 * Checks that loadRtfDocument and loadRtfFile turn RTF bytes into a QTextDocument with the
 * expected character formats, block formats, images and tables, and that they fail without
 * touching the document. Each test loads kHead plus a body, or a sample file, and then inspects
 * the result through Qt. formatOf reads the format at a piece of text, cellText reads a table
 * cell, and render paints the document so colours can be checked pixel by pixel. Each data-driven
 * test pairs a _data slot with the test slot of the same name, which reads the columns back
 * through QFETCH.
 */
#include "explain/rtf/rtf_qt.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

// Head shared by the tests here. The font table declares one double-byte font, and the colour
// table starts with an empty entry, so \cf1 is (128,0,0) and \cf2 is (0,0,255). A body is appended
// to this head and closed with '}'.
const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 "
                         "\\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}"
                         "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue255;}";

// Encodes a w by h image of one colour as PNG and returns it hex-encoded, which is the form a
// \pict group carries in RTF text.
QByteArray pngHex(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toHex();
}

// Character format at the first occurrence of text in the document.
QTextCharFormat formatOf(QTextDocument &doc, const QString &text)
{
    // QTextDocument::find returns a null cursor when the text is absent, and the default format
    // returned below then fails the caller's property checks.
    QTextCursor c = doc.find(text);
    if (c.isNull())
        return QTextCharFormat();
    QTextCursor at(&doc);
    // A cursor's charFormat is the format of the character before its position, so the position
    // one past the match start gives the format of the match's first character.
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

// A document of the word-processor samples shared with the fuzzer's corpus.
QByteArray sample(const QString &name)
{
    // Files are found under ZEL_SOURCE_DIR, or the current directory when that variable is unset.
    // A missing file gives empty bytes, which the loaders are expected to reject.
    QFile f(qEnvironmentVariable("ZEL_SOURCE_DIR", QStringLiteral(".")) + "/fuzz/corpus/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of each block of a table cell, joined by '|'.
QString cellText(QTextTable *table, int row, int column)
{
    QStringList blocks;
    const QTextTableCell cell = table->cellAt(row, column);
    // Iterates the cell's frame, so each block (paragraph) of the cell adds one entry, including
    // empty blocks.
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
        blocks << it.currentBlock().text();
    return blocks.join('|');
}

QImage render(QTextDocument &doc)
{
    // The width is fixed before size() is read, so the height covers the laid-out text. The 10
    // extra rows keep descenders and underlines inside the image.
    doc.setTextWidth(600);
    QImage img(600, int(doc.size().height()) + 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    doc.drawContents(&p);
    return img;
}

} // namespace

class TestRtfQt : public QObject
{
    Q_OBJECT
private slots:
    void charFormats_data();
    void charFormats();
    void blockFormats();
    void linkColourReachesPixels();
    void pictureShownAtGoalSize();
    void oversizedPictureLeftOut();
    void notRtfLeavesDocument();
    void writerDocument_data();
    void writerDocument();
    void tables_data();
    void tables();
    void files();
};

void TestRtfQt::charFormats_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QColor>("colour"); // invalid = no colour set
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<double>("points");

    QTest::newRow("link term") << QByteArray("a{\\cf1\\ul term}b") << "term" << QColor(128, 0, 0)
                               << true << false << 12.0;
    QTest::newRow("after the link")
            << QByteArray("a{\\cf1\\ul term}bb") << "bb" << QColor() << false << false << 12.0;
    // \fs counts half points, so \fs32 expects 16 pt and \fs21 in the next row expects 10.5 pt.
    QTest::newRow("blue bold large") << QByteArray("{\\cf2\\b\\fs32 big}") << "big"
                                     << QColor(0, 0, 255) << false << true << 16.0;
    QTest::newRow("half point size")
            << QByteArray("{\\fs21 x}") << "x" << QColor() << false << false << 10.5;
    // The escaped bytes are decoded with the double-byte font's code page, and the probe is the
    // text they are expected to give.
    QTest::newRow("japanese link") << QByteArray("{\\cf1\\ul \\'8e\\'4f\\'95\\'bd\\'95\\'fb}")
                                   << "三平方" << QColor(128, 0, 0) << true << false << 12.0;
}

void TestRtfQt::charFormats()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, probe);
    QFETCH(QColor, colour);
    QFETCH(bool, underline);
    QFETCH(bool, bold);
    QFETCH(double, points);
    QTextDocument doc;
    // The body is wrapped as kHead + body + "}", so every row needs only the text between the
    // tables and the closing brace.
    QVERIFY(loadRtfDocument(kHead + body + "}", &doc));
    QVERIFY(!doc.find(probe).isNull());
    const QTextCharFormat f = formatOf(doc, probe);
    // An invalid colour in the data means the run must carry no foreground brush at all, not
    // merely a black one.
    if (colour.isValid()) {
        QVERIFY(f.hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(f.foreground().color(), colour);
    } else {
        QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
    }
    QCOMPARE(f.fontUnderline(), underline);
    QCOMPARE(f.fontWeight() == QFont::Bold, bold);
    QCOMPARE(f.fontPointSize(), points);
    // Every row expects the family of font 0 from kHead, since no row switches fonts.
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("ＭＳ 明朝"));
}

void TestRtfQt::blockFormats()
{
    QTextDocument doc;
    // The block expectations below are the twips divided by 15: \li300 gives 20, \fi-150 gives -10
    // and \sb150 gives 10.
    QVERIFY(loadRtfDocument(
            kHead + "\\pard\\qc\\li300\\fi-150\\sb150 one\\par\\pard\\qr two\\par\\pard three}",
            &doc));
    QCOMPARE(doc.blockCount(), 3);
    const QTextBlockFormat one = doc.begin().blockFormat();
    QCOMPARE(one.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(one.leftMargin(), 20.0);
    QCOMPARE(one.textIndent(), -10.0);
    QCOMPARE(one.topMargin(), 10.0);
    // \pard before "two" drops the first paragraph's indents, and \pard before "three" drops the
    // right alignment as well.
    QCOMPARE(doc.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(doc.begin().next().text(), QStringLiteral("two"));
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("three"));
}

// The term link test of the windows compares screen pixels with the link
// colour: the underline of a term must come out in exactly that colour.
void TestRtfQt::linkColourReachesPixels()
{
    QTextDocument doc;
    QVERIFY(loadRtfDocument(kHead + "plain text {\\cf1\\ul linked term} plain}", &doc));
    const QImage img = render(doc);
    int exact = 0;
    // The top byte (alpha) is masked off so that only the RGB value is compared. The value is the
    // 128,0,0 of \cf1.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == 0x800000)
                ++exact;
    // Twenty pixels is the lower bound for the underline and glyph pixels drawn in exactly the
    // link colour. Antialiased edges do not count, and the failure message prints the count found.
    QVERIFY2(exact >= 20, qPrintable(QString::number(exact)));
}

void TestRtfQt::pictureShownAtGoalSize()
{
    QTextDocument doc;
    // The PNG has 4x2 pixels but goal sizes of 600x300 twips. It is followed by a JPEG whose only
    // data byte cannot be decoded.
    const QByteArray rtf = kHead + "a{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300 " +
                           pngHex(4, 2, Qt::green) + "}b{\\pict\\jpegblip 00}c}";
    QVERIFY(loadRtfDocument(rtf, &doc));
    // The image sits in the text as an object replacement character, which is removed before the
    // text is compared.
    QCOMPARE(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("abc"));
    QTextCursor c(&doc);
    // Position 0 is 'a' and position 1 is the image, so the cursor at 2 reports the image's
    // format.
    c.setPosition(2);
    const QTextCharFormat f = c.charFormat();
    QVERIFY(f.isImageFormat());
    const QTextImageFormat img = f.toImageFormat();
    // The goal size in twips divided by 15 gives 40 by 20. The resource checked below keeps the
    // decoded 4x2 pixels.
    QCOMPARE(img.width(), 40.0);
    QCOMPARE(img.height(), 20.0);
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(img.name()));
    QVERIFY(res.canConvert<QImage>());
    QCOMPARE(res.value<QImage>().size(), QSize(4, 2));
    // the broken jpeg is left out rather than shown as a broken image
    QCOMPARE(doc.characterCount(), 5);
}

// A real 1x1 PNG is made first so that only its header's size fields need changing.
void TestRtfQt::oversizedPictureLeftOut()
{
    // a PNG header claiming 100000 x 100000 pixels must not be decoded
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    small.save(&buf, "PNG");
    // Writes v big-endian, as PNG stores integers. Width and height follow the 8-byte signature
    // and the IHDR chunk's length and type, which puts them at offsets 16 and 20.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put32(16, 100000);
    put32(20, 100000);
    QTextDocument doc;
    QVERIFY(loadRtfDocument(kHead + "a{\\pict\\pngblip " + bytes.toHex() + "}b}", &doc));
    // The plain text has no object replacement character, so no image was inserted for the
    // oversized picture.
    QCOMPARE(doc.toPlainText(), QStringLiteral("ab"));
}

void TestRtfQt::notRtfLeavesDocument()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before"));
    // Input that does not start like RTF is rejected, and the document keeps its earlier text.
    QVERIFY(!loadRtfDocument("this is not a document", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("before"));
    // The same document can still be loaded after a failed load.
    QVERIFY(loadRtfDocument(kHead + "after}", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("after"));
}

void TestRtfQt::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath("doc.rtf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // kHead opens the document and "file text}" closes it, so the file holds one complete
    // document.
    f.write(kHead + "file text}");
    f.close();
    QTextDocument doc;
    QVERIFY(loadRtfFile(f.fileName(), &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("file text"));
    // Opening a missing file fails and, like failed parsing, leaves the earlier content in place.
    QVERIFY(!loadRtfFile(dir.filePath("missing.rtf"), &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("file text"));
}

// A Japanese document in the form a word processor writes it, per character:
// East Asian and Latin sizes and weights apart, raised and lowered text, and
// backgrounds reach the document.
void TestRtfQt::writerDocument_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<double>("points");
    // Only the sign of the baseline offset is compared, because the sizes in points come from the
    // reader.
    QTest::addColumn<int>("raised");        // 1 up, -1 down, 0 on the baseline
    QTest::addColumn<QColor>("background"); // invalid = none

    QTest::newRow("heading kanji") << "第" << true << 16.0 << 0 << QColor();
    QTest::newRow("heading kana") << "の" << true << 16.0 << 0 << QColor();
    QTest::newRow("body") << "直" << false << 10.5 << 0 << QColor();
    QTest::newRow("east asian bold") << "太" << true << 10.5 << 0 << QColor();
    QTest::newRow("background") << "重" << false << 10.5 << 0 << QColor(221, 232, 203);
    QTest::newRow("highlight") << "注" << false << 10.5 << 0 << QColor(255, 255, 0);
    QTest::newRow("latin") << "a" << false << 12.0 << 0 << QColor();
    // The probe has a trailing space so that it matches the raised "2" followed by a space, not
    // another "2" in the text.
    QTest::newRow("exponent") << "2 " << false << 7.0 << 1 << QColor();
    QTest::newRow("lowered") << "2O" << false << 7.0 << -1 << QColor();
    QTest::newRow("table cell") << "長" << false << 10.5 << 0 << QColor();
}

void TestRtfQt::writerDocument()
{
    QFETCH(QString, probe);
    QFETCH(bool, bold);
    QFETCH(double, points);
    QFETCH(int, raised);
    QFETCH(QColor, background);
    QTextDocument doc;
    QVERIFY(loadRtfDocument(sample("writer-ja.rtf"), &doc));
    const QTextCursor found = doc.find(probe);
    QVERIFY2(!found.isNull(), qPrintable(doc.toPlainText()));
    QTextCursor at(&doc);
    // Same first-character rule as formatOf: the format is read one position past the match start.
    at.setPosition(found.selectionStart() + 1);
    const QTextCharFormat f = at.charFormat();
    QCOMPARE(f.fontWeight() == QFont::Bold, bold);
    QCOMPARE(f.fontPointSize(), points);
    // Folds the baseline offset to 1, -1 or 0 to compare with the raised column.
    QCOMPARE(f.baselineOffset() > 0 ? 1 : f.baselineOffset() < 0 ? -1 : 0, raised);
    if (background.isValid()) {
        QVERIFY(f.hasProperty(QTextFormat::BackgroundBrush));
        QCOMPARE(f.background().color(), background);
    } else {
        QVERIFY(!f.hasProperty(QTextFormat::BackgroundBrush));
    }
}

// Rows of a table become a QTextTable: one cell per RTF cell, a cell's
// paragraphs its blocks, the text after the table after it.
void TestRtfQt::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("cells"); // row by row, '|' between a cell's blocks
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("border");

    // before is the last paragraph ahead of the table and after is the first paragraph behind it.
    // Both are compared as exact block text.
    QTest::newRow("rows of cells") << sample("writer-ja.rtf") << QStringList{"辺", "長さ", "a", "3"}
                                   << 2 << "a2 + b2 = c2 (H2O)"
                                   << "表の後。" << true;
    QTest::newRow("paragraphs inside cells")
            << sample("pandoc-table.rtf") << QStringList{"辺|", "長さ|", "a|（底辺）|", "3|"} << 2
            << "直角三角形の辺の長さ:"
            << "a2 + b2 = c2" << true;
    QTest::newRow("row definition at the row's end")
            << sample("dbch-fonts-ja.rtf") << QStringList{"左", "右"} << 2 << "本文と網掛けx2"
            << "終わり" << true;
    // The second row defines one cell reaching the right edge of three. The test expects it to
    // span all three columns, and because the row has no borders it expects a zero table border.
    QTest::newRow("short row's last cell spans")
            << QByteArray(
                       "{\\rtf1 \\trowd\\cellx100\\cellx200\\cellx300 a\\cell b\\cell c\\cell\\row"
                       "\\trowd\\cellx300 d\\cell\\row}")
            << QStringList{"a", "b", "c", "d"} << 3 << ""
            << "" << false;
}

void TestRtfQt::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, cells);
    QFETCH(int, columns);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, border);
    QTextDocument doc;
    QVERIFY(loadRtfDocument(rtf, &doc));
    QTextTable *table = nullptr;
    QTextBlock block = doc.begin();
    QString textBefore;
    // Stops at the first block inside a table, so textBefore holds the last block before it, or ""
    // when the table comes first.
    for (; block.isValid(); block = block.next()) {
        QTextCursor c(block);
        table = c.currentTable();
        if (table)
            break;
        textBefore = block.text();
    }
    QVERIFY(table);
    QCOMPARE(textBefore, before);
    QCOMPARE(table->columns(), columns);
    QStringList got;
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c)
            if (table->cellAt(r, c).row() == r && table->cellAt(r, c).column() == c)
                got << cellText(table, r, c);
    QCOMPARE(got, cells);
    QCOMPARE(table->format().border() > 0, border);
    // The last position inside the table moved to the next block lands on the first block after
    // the table.
    QTextCursor end = table->lastCursorPosition();
    end.movePosition(QTextCursor::NextBlock);
    QCOMPARE(end.block().text(), after);
}

QTEST_MAIN(TestRtfQt)
#include "test_rtf_qt.moc"
