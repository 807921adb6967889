// The version box of both programs.
#include "shell/ui/version_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Tests the non-modal version box that showAbout hands out and unloadAbout removes, once for each
// program title.
class TestVersionDialog : public QObject
{
    Q_OBJECT

private slots:
    // A failed row leaves no box behind for the next one.
    void cleanup() { unloadAbout(); }
    void versionBox_data();
    void versionBox();
    void versionBoxClosesWithEnterAndEsc_data();
    void versionBoxClosesWithEnterAndEsc();
};

// The title feeds the window title, the heading and the first words of the description.
void TestVersionDialog::versionBox_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("drillbook") << "ドリルブック";
    QTest::newRow("guidebook") << "ガイドブック";
}

void TestVersionDialog::versionBox()
{
    QFETCH(QString, title);
    VersionDialog *about = showAbout(nullptr, title);
    QVERIFY(about && about->isVisible());
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), title + "のﾊﾞｰｼﾞｮﾝ情報");
    QCOMPARE(about->titleLabel->text(), title);
    QCOMPARE(about->versionLabel->text(), QString("ﾊﾞｰｼﾞｮﾝ " ZEL_PROJECT_VERSION));
    QCOMPARE(about->descriptionLabel->text(),
             title + "です。\n\n各自ノートに計算して、答えてください。");
    QCOMPARE(about->titleLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(about->okButton->isDefault());
    QCOMPARE(about->size(), QSize(382, 237));
    // The etched rule: one grey row over two white ones, across the box
    // above the button, on the grey of the box.
    const QImage img = about->grab().toImage();
    QCOMPARE(QColor(img.pixel(190, 162)), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(QColor(img.pixel(190, 163)), QColor(0x80, 0x80, 0x80));
    QCOMPARE(QColor(img.pixel(190, 164)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(190, 165)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(190, 166)), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(QColor(img.pixel(6, 163)), QColor(0x80, 0x80, 0x80));
    QCOMPARE(QColor(img.pixel(6, 164)), QColor(0x80, 0x80, 0x80));
    QCOMPARE(QColor(img.pixel(6, 165)), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(QColor(img.pixel(7, 164)), QColor(Qt::white));
    // A second call shows the same box.
    QCOMPARE(showAbout(nullptr, title), about);
    // After unloadAbout, a new call must bring up a box that is shown again, not a hidden
    // leftover.
    unloadAbout();
    QVERIFY(!showAbout(nullptr, title)->isHidden());
    unloadAbout();
}

void TestVersionDialog::versionBoxClosesWithEnterAndEsc_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestVersionDialog::versionBoxClosesWithEnterAndEsc()
{
    QFETCH(int, key);
    // QPointer turns null if the key deletes the box, which the check below accepts as well as a
    // hidden box.
    QPointer<VersionDialog> about = showAbout(nullptr, "ドリルブック");
    // The box is made active first so that the key event reaches it.
    QApplication::setActiveWindow(about);
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key(key));
    // QTRY_VERIFY polls because the close may be processed later through the event loop.
    QTRY_VERIFY(!about || !about->isVisible());
    unloadAbout();
}

QTEST_MAIN(TestVersionDialog)
#include "test_version_dialog.moc"
