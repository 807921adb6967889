// Widget-side platform services: message boxes, pointer, cursor file,
// translations, single-instance lock.
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer_ui.h"
#include "platform/cursor_image_ui.h"
#include "platform/messagebox_ui.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestPlatformUi : public QObject
{
    Q_OBJECT
private slots:
    void messageBoxButtons_data();
    void messageBoxButtons();
    void busyPointerAlwaysRestored();
    void cursorHotspot_data();
    void cursorHotspot();
    void cursorPictureAsThePluginReadsIt_data();
    void cursorPictureAsThePluginReadsIt();
    void cursorPictureLeftToThePlugin_data();
    void cursorPictureLeftToThePlugin();
    void pointerFallsBackToHand();
    void pointerFromProgramDir();
    void pointerReadOncePerRun();
    void fontSubstitutions();
    void secondInstanceRefused();
};

// Presses the button with `label` on the next message box that opens and
// records the caption and the button texts it saw.
struct BoxPresser
{
    // Caption, icon and button texts of the box that was pressed, filled in when the timer fires.
    QString caption;
    QStringList labels;
    QString icon;
    void pressLater(const QString &label)
    {
        // A zero timer fires only once an event loop runs, here the loop of the modal box opened
        // by ask(), so the box is already showing.
        QTimer::singleShot(0, [this, label] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // With no modal message box nothing is recorded; the caption check in the test then
            // fails.
            if (!box)
                return;
            caption = box->windowTitle();
            icon = QString::number(int(box->icon()));
            // Every label is recorded, not just the pressed one, so the test can compare the whole
            // set of buttons.
            for (QAbstractButton *b : box->buttons()) {
                labels << b->text();
                if (b->text() == label)
                    b->click();
            }
        });
    }
};

void TestPlatformUi::messageBoxButtons_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << int(MsgButtons::Ok) << "OK" << QStringList{"OK"} << int(MsgResult::Ok);
    QTest::newRow("yes") << int(MsgButtons::YesNo) << "はい" << QStringList{"はい", "いいえ"}
                         << int(MsgResult::Yes);
    QTest::newRow("no") << int(MsgButtons::YesNo) << "いいえ" << QStringList{"はい", "いいえ"}
                        << int(MsgResult::No);
    QTest::newRow("retry") << int(MsgButtons::RetryCancel) << "再試行"
                           << QStringList{"再試行", "キャンセル"} << int(MsgResult::Retry);
    QTest::newRow("cancel") << int(MsgButtons::RetryCancel) << "キャンセル"
                            << QStringList{"再試行", "キャンセル"} << int(MsgResult::Cancel);
    QTest::newRow("ok of ok/cancel") << int(MsgButtons::OkCancel) << "OK"
                                     << QStringList{"OK", "キャンセル"} << int(MsgResult::Ok);
}

void TestPlatformUi::messageBoxButtons()
{
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(QStringList, labels);
    QFETCH(int, result);
    QtMessageBoxes boxes(QStringLiteral("三平方の定理"));
    BoxPresser p;
    p.pressLater(press);
    const MsgResult r =
            boxes.ask(QStringLiteral("テスト"), MsgButtons(buttons), MsgIcon::Exclamation);
    QCOMPARE(int(r), result);
    QCOMPARE(p.caption, QStringLiteral("三平方の定理"));
    // The lists are sorted before comparing, so button order on the box is not checked.
    QStringList sortedGot = p.labels, sortedWant = labels;
    sortedGot.sort();
    sortedWant.sort();
    QCOMPARE(sortedGot, sortedWant);
    // MsgIcon::Exclamation must show as QMessageBox::Warning.
    QCOMPARE(p.icon, QString::number(int(QMessageBox::Warning)));
}

void TestPlatformUi::busyPointerAlwaysRestored()
{
    {
        OverrideBusyPointer busy;
        {
            // Two nested guards still leave exactly one wait cursor, and leaving both removes it.
            BusyGuard outer(busy);
            BusyGuard inner(busy);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        // A restore at depth 0 does nothing and the depth stays 0.
        busy.setBusy(false); // stray restore does nothing
        QCOMPARE(busy.depth(), 0);
        busy.setBusy(true); // left busy: the destructor restores
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The type goes in byte 2. Each hotspot value is split little-endian: x in bytes 10 and 11, y in
// bytes 12 and 13.
static QByteArray curHeader(quint16 type, quint16 hx, quint16 hy)
{
    QByteArray d(22, '\0');
    d[2] = char(type);
    d[4] = 1;
    d[6] = 32;
    d[7] = 32;
    d[10] = char(hx & 0xff);
    d[11] = char(hx >> 8);
    d[12] = char(hy & 0xff);
    d[13] = char(hy >> 8);
    return d;
}

void TestPlatformUi::cursorHotspot_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("cursor") << curHeader(2, 6, 1) << true << 6 << 1;
    // 300 is 0x012C, so the low byte 0x2C and the high byte 0x01 must both be read.
    QTest::newRow("wide hotspot") << curHeader(2, 300, 2) << true << 300 << 2;
    // Type 1 is refused even though the hotspot bytes are present.
    QTest::newRow("icon is not a cursor") << curHeader(1, 6, 1) << false << 0 << 0;
    // Cut to 10 bytes, the header ends before the hotspot bytes.
    QTest::newRow("truncated") << curHeader(2, 6, 1).left(10) << false << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0;
}

void TestPlatformUi::cursorHotspot()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(int, x);
    QFETCH(int, y);
    // The outputs are compared only when the read succeeds.
    int gx = 0, gy = 0;
    QCOMPARE(readCursorHotspot(data, &gx, &gy), ok);
    if (ok) {
        QCOMPARE(gx, x);
        QCOMPARE(gy, y);
    }
}

// A cursor file of one image, `bits` per pixel, with pixel bytes and mask
// bits from a fixed pattern (so every colour index and mask case shows).
static QByteArray makeCursor(int width, int height, int bits, quint32 paletteSize = 0)
{
    // Appends `v` little-endian in `bytes` bytes.
    auto le = [](QByteArray &d, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            d.append(char((v >> (8 * i)) & 0xff));
    };
    // Palettes exist only up to 8 bits: `paletteSize` if given, else 2^bits. For 4 bits that is 16
    // entries.
    const quint32 colours = bits <= 8 ? (paletteSize ? paletteSize : 1u << bits) : 0;
    // Rows are padded to whole 32-bit words. At width 13 and 1 bit, the XOR row is (13+31)/32×4 =
    // 4 bytes, and the AND row is also 4.
    const int xorRow = ((width * bits + 31) / 32) * 4;
    const int andRow = ((width + 31) / 32) * 4;
    QByteArray d;
    le(d, 0, 2);
    le(d, 2, 2);
    le(d, 1, 2);
    d.append(char(width));
    d.append(char(height));
    d.append(char(bits <= 8 ? colours & 0xff : 0));
    d.append('\0');
    le(d, 3, 2); // hotspot
    le(d, 4, 2);
    // Size of the image data: a 40-byte header, 4 bytes per palette entry, then both masks over
    // every row.
    le(d, quint32(40 + colours * 4 + (xorRow + andRow) * height), 4);
    // The image starts at byte 22, after the 6-byte file header and one 16-byte entry. The later
    // tests patch fields relative to 22.
    le(d, 22, 4);
    le(d, 40, 4);
    le(d, quint32(width), 4);
    // The stored height is doubled to cover both the colour rows and the mask rows.
    le(d, quint32(2 * height), 4);
    le(d, 1, 2);
    le(d, quint32(bits), 2);
    le(d, 0, 4);
    le(d, 0, 4);
    le(d, 0, 4);
    le(d, 0, 4);
    le(d, paletteSize, 4);
    le(d, 0, 4);
    for (quint32 i = 0; i < colours; ++i)
        le(d, (i * 0x3a1f57u) & 0xffffff, 4);
    // A fixed seed makes every run build the same pixel and mask bytes.
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return char((seed >> 16) & 0xff);
    };
    for (int i = 0; i < (xorRow + andRow) * height; ++i)
        d.append(next());
    return d;
}

static QImage pluginCursorImage(QByteArray data)
{
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "cur");
    // Both images are brought to one format so pixel() compares like with like.
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TestPlatformUi::cursorPictureAsThePluginReadsIt_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("1 bit, 32 x 32") << makeCursor(32, 32, 1);
    QTest::newRow("1 bit, odd width") << makeCursor(13, 7, 1);
    QTest::newRow("4 bits") << makeCursor(21, 16, 4);
    QTest::newRow("8 bits") << makeCursor(32, 32, 8);
    QTest::newRow("8 bits, short palette") << makeCursor(10, 10, 8, 16);
    // The installed file joins the rows only when ZEL_RUNTIME_DIR holds one.
    QFile installed(qEnvironmentVariable("ZEL_RUNTIME_DIR") + QStringLiteral("/H_point.cur"));
    if (installed.open(QIODevice::ReadOnly))
        QTest::newRow("installed H_point.cur") << installed.readAll();
}

void TestPlatformUi::cursorPictureAsThePluginReadsIt()
{
    QFETCH(QByteArray, data);
    const QImage expected = pluginCursorImage(data);
    QVERIFY(!expected.isNull());
    const QImage decoded = decodePlainCursorImage(data);
    QCOMPARE(decoded.size(), expected.size());
    // Every pixel must equal the plugin's, not just the size.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            QCOMPARE(decoded.pixel(x, y), expected.pixel(x, y));
}

void TestPlatformUi::cursorPictureLeftToThePlugin_data()
{
    QTest::addColumn<QByteArray>("data");
    // colour images: the plugin draws them without their mask
    QTest::newRow("24 bits") << makeCursor(16, 16, 24);
    QByteArray alpha = makeCursor(16, 16, 24);
    // Byte 22+14 is the bit count in the image header (after 4-byte size, width, height and 2-byte
    // planes), turning 24 into 32.
    alpha[22 + 14] = 32;
    QTest::newRow("32 bits") << alpha;
    QByteArray png = makeCursor(16, 16, 1);
    // The first 8 bytes of the image become a PNG signature.
    png.replace(22, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
    QTest::newRow("PNG image") << png;
    QTest::newRow("cut short") << makeCursor(32, 32, 1).chopped(1);
    QByteArray offsetOutside = makeCursor(8, 8, 1);
    // Bytes 18..21 hold the image offset; 0xff at 18 and 0x7f at 21 make it 0x7F0000FF, far past
    // the file's end.
    offsetOutside[18] = char(0xff);
    offsetOutside[21] = char(0x7f);
    QTest::newRow("image outside the file") << offsetOutside;
    QByteArray huge = makeCursor(8, 8, 1);
    // Bytes 22+8..11 hold the height; with 0x40 in the top byte it becomes 0x40000000.
    huge[22 + 8] = 0;
    huge[22 + 9] = 0;
    huge[22 + 10] = 0;
    huge[22 + 11] = 0x40; // height beyond any cursor
    QTest::newRow("huge height") << huge;
    // Byte 2 is the type field; setting it to 1 marks an icon rather than a cursor.
    QTest::newRow("icon file") << makeCursor(8, 8, 1).replace(2, 1, "\x01", 1);
    QTest::newRow("empty") << QByteArray();
}

void TestPlatformUi::cursorPictureLeftToThePlugin()
{
    QFETCH(QByteArray, data);
    // For every row here the decoder gives a null image.
    QVERIFY(decodePlainCursorImage(data).isNull());
}

void TestPlatformUi::pointerFallsBackToHand()
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("H_point.cur")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a cursor");
    junk.close();
    // Both a file that is not a cursor and a folder without the file fall back to the pointing
    // hand.
    QCOMPARE(loadPointerCursor(dir.path()).shape(), Qt::PointingHandCursor);
    QCOMPARE(loadPointerCursor(dir.filePath(QStringLiteral("none"))).shape(),
             Qt::PointingHandCursor);
}

void TestPlatformUi::pointerFromProgramDir()
{
    // The installed cursor file, when the content has been built.
    const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
    QFile f(runtime + QStringLiteral("/H_point.cur"));
    if (!f.open(QIODevice::ReadOnly))
        QSKIP("no installed H_point.cur");
    int hx = 0, hy = 0;
    QVERIFY(readCursorHotspot(f.readAll(), &hx, &hy));
    const QCursor c = loadPointerCursor(runtime);
    QCOMPARE(c.shape(), Qt::BitmapCursor);
    // The cursor's hotspot must equal the one read from the file's header.
    QCOMPARE(c.hotSpot(), QPoint(hx, hy));
}

void TestPlatformUi::pointerReadOncePerRun()
{
    // The shared hand pointer comes from the file the first time only: the
    // file gone afterwards, the same cursor is answered.
    const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
    if (!QFile::exists(runtime + QStringLiteral("/H_point.cur")))
        QSKIP("no installed H_point.cur");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("H_point.cur"));
    QVERIFY(QFile::copy(runtime + QStringLiteral("/H_point.cur"), copy));
    const QCursor first = handPointerCursor(dir.path());
    QCOMPARE(first.shape(), Qt::BitmapCursor);
    QVERIFY(QFile::remove(copy));
    // loadPointerCursor reads the file on every call, so with it gone the hand comes back.
    // handPointerCursor must still answer the first bitmap with the same hotspot.
    QCOMPARE(loadPointerCursor(dir.path()).shape(), Qt::PointingHandCursor);
    const QCursor again = handPointerCursor(dir.path());
    QCOMPARE(again.shape(), Qt::BitmapCursor);
    QCOMPARE(again.hotSpot(), first.hotSpot());
}

void TestPlatformUi::fontSubstitutions()
{
    installFontSubstitutions();
    // Compared in lower case, so only the family letters matter, not their case.
    QCOMPARE(QFont::substitute(QStringLiteral("ＭＳ 明朝")).toLower(),
             QStringLiteral("IPAMincho").toLower());
    QCOMPARE(QFont::substitute(QStringLiteral("ＭＳ Ｐ明朝")).toLower(),
             QStringLiteral("IPAPMincho").toLower());
    QCOMPARE(QFont::substitute(QStringLiteral("ＭＳ Ｐゴシック")).toLower(),
             QStringLiteral("IPAPGothic").toLower());
    // The windows ask for the installed family: the same face as the
    // design's name gives through the substitution.
    const QStringList designNames{QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ Ｐ明朝"),
                                  QStringLiteral("ＭＳ Ｐゴシック"),
                                  QStringLiteral("ＭＳ ゴシック")};
    for (const QString &name : designNames) {
        const QString family = installedFamily(name);
        // installedFamily gives either the name unchanged or a family that is installed, and both
        // must resolve to the same face.
        QVERIFY(family == name || QFontDatabase::hasFamily(family));
        QCOMPARE(QFontInfo(QFont(family)).family(), QFontInfo(QFont(name)).family());
    }
    // A name with no substitution comes back unchanged.
    QCOMPARE(installedFamily(QStringLiteral("Some Other Face")), QStringLiteral("Some Other Face"));
}

void TestPlatformUi::secondInstanceRefused()
{
    QTemporaryDir dir;
    SingleInstance first, second, other;
    QVERIFY(first.acquire(QStringLiteral("drillbook"), dir.path()));
    // The lock is per name within the folder: a second "drillbook" is refused while another name
    // is granted.
    QVERIFY(!second.acquire(QStringLiteral("drillbook"), dir.path()));
    QVERIFY(other.acquire(QStringLiteral("guidebook"), dir.path()));
    SingleInstance third;
    QVERIFY(!third.acquire(QStringLiteral("drillbook"),
                           dir.path())); // the first one still holds it
}

QTEST_MAIN(TestPlatformUi)
#include "test_platform_ui.moc"
