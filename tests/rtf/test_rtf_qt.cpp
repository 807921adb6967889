#include "explain/rtf/rtf_qt.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 "
                         "\\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}"
                         "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue255;}";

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
    QTextCursor c = doc.find(text);
    if (c.isNull())
        return QTextCharFormat();
    QTextCursor at(&doc);
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

QImage render(QTextDocument &doc)
{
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
    QTest::newRow("blue bold large") << QByteArray("{\\cf2\\b\\fs32 big}") << "big"
                                     << QColor(0, 0, 255) << false << true << 16.0;
    QTest::newRow("half point size")
            << QByteArray("{\\fs21 x}") << "x" << QColor() << false << false << 10.5;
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
    QVERIFY(loadRtfDocument(kHead + body + "}", &doc));
    QVERIFY(!doc.find(probe).isNull());
    const QTextCharFormat f = formatOf(doc, probe);
    if (colour.isValid()) {
        QVERIFY(f.hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(f.foreground().color(), colour);
    } else {
        QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
    }
    QCOMPARE(f.fontUnderline(), underline);
    QCOMPARE(f.fontWeight() == QFont::Bold, bold);
    QCOMPARE(f.fontPointSize(), points);
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("ＭＳ 明朝"));
}

void TestRtfQt::blockFormats()
{
    QTextDocument doc;
    QVERIFY(loadRtfDocument(
            kHead + "\\pard\\qc\\li300\\fi-150\\sb150 one\\par\\pard\\qr two\\par\\pard three}",
            &doc));
    QCOMPARE(doc.blockCount(), 3);
    const QTextBlockFormat one = doc.begin().blockFormat();
    QCOMPARE(one.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(one.leftMargin(), 20.0);
    QCOMPARE(one.textIndent(), -10.0);
    QCOMPARE(one.topMargin(), 10.0);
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
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == 0x800000)
                ++exact;
    QVERIFY2(exact >= 20, qPrintable(QString::number(exact)));
}

void TestRtfQt::pictureShownAtGoalSize()
{
    QTextDocument doc;
    const QByteArray rtf = kHead + "a{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300 " +
                           pngHex(4, 2, Qt::green) + "}b{\\pict\\jpegblip 00}c}";
    QVERIFY(loadRtfDocument(rtf, &doc));
    QCOMPARE(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("abc"));
    QTextCursor c(&doc);
    c.setPosition(2);
    const QTextCharFormat f = c.charFormat();
    QVERIFY(f.isImageFormat());
    const QTextImageFormat img = f.toImageFormat();
    QCOMPARE(img.width(), 40.0);
    QCOMPARE(img.height(), 20.0);
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(img.name()));
    QVERIFY(res.canConvert<QImage>());
    QCOMPARE(res.value<QImage>().size(), QSize(4, 2));
    // the broken jpeg is left out rather than shown as a broken image
    QCOMPARE(doc.characterCount(), 5);
}

void TestRtfQt::oversizedPictureLeftOut()
{
    // a PNG header claiming 100000 x 100000 pixels must not be decoded
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    small.save(&buf, "PNG");
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put32(16, 100000);
    put32(20, 100000);
    QTextDocument doc;
    QVERIFY(loadRtfDocument(kHead + "a{\\pict\\pngblip " + bytes.toHex() + "}b}", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("ab"));
}

void TestRtfQt::notRtfLeavesDocument()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before"));
    QVERIFY(!loadRtfDocument("this is not a document", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("before"));
    QVERIFY(loadRtfDocument(kHead + "after}", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("after"));
}

void TestRtfQt::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath("doc.rtf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kHead + "file text}");
    f.close();
    QTextDocument doc;
    QVERIFY(loadRtfFile(f.fileName(), &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("file text"));
    QVERIFY(!loadRtfFile(dir.filePath("missing.rtf"), &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("file text"));
}

QTEST_MAIN(TestRtfQt)
#include "test_rtf_qt.moc"
