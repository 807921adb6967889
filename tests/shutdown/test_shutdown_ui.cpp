// Windows of leaving: the copy's progress window; the loading notice.
#include "grading/ui/loading_notice.h"
#include "shell/shutdown/shutdown_ui.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

class TestShutdownUi : public QObject
{
    Q_OBJECT

private slots:
    void progressWindowShowsPercentAndBar_data();
    void progressWindowShowsPercentAndBar();
    void loadingNotice();
};

// Three fill levels; at 100 the bar is filled to its full width, so only the filled side can be
// sampled.
void TestShutdownUi::progressWindowShowsPercentAndBar_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("33") << 33;
    QTest::newRow("66") << 66;
    QTest::newRow("100") << 100;
}

void TestShutdownUi::progressWindowShowsPercentAndBar()
{
    QFETCH(int, percent);
    CopyProgressDialog w;
    w.openProgress();
    QVERIFY(w.isVisible());
    // Masking the flags with both hints must leave nothing, so the window offers neither a
    // minimize nor a maximize button.
    QCOMPARE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
             Qt::WindowFlags());
    QCOMPARE(w.copyingLine->text(), QString("データーをフロッピーデイスクにコピーしてます。"));
    QCOMPARE(w.waitLine->text(), QString("しばらくお待ちください。"));
    QCOMPARE(w.copyingLine->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w.size(), QSize(486, 210));
    w.setPercent(percent);
    QCOMPARE(w.percentLabel->text(), QString::number(percent) + " %");
    const QImage bar = w.progressBar->grab().toImage();
    // The column where the fill ends: for a bar 300 pixels wide at 33 %, 300 * 33 / 100 = 99. The
    // check reads two columns to the left (filled) and, below 100, two to the right (white), at
    // mid-height and clear of the edge itself.
    const int filledTo = bar.width() * percent / 100;
    QCOMPARE(QColor(bar.pixel(filledTo - 2, bar.height() / 2)), QColor(0x00, 0x40, 0x40));
    if (percent < 100)
        QCOMPARE(QColor(bar.pixel(filledTo + 2, bar.height() / 2)), QColor(Qt::white));
    w.closeProgress();
    QVERIFY(!w.isVisible());
}

void TestShutdownUi::loadingNotice()
{
    // The notice is shown without a parent, so the test finds it among the top-level widgets; if
    // several LoadingNotice windows exist, the last one listed is checked.
    showDataLoad(nullptr);
    LoadingNotice *found = nullptr;
    for (QWidget *tl : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<LoadingNotice *>(tl))
            found = d;
    }
    QVERIFY(found && found->isVisible());
    QCOMPARE(found->windowTitle(), QString("データー読み込み中"));
    QCOMPARE(found->label->text(), QString("データー読み込み中"));
    // Hiding is checked on the same object before unloadDataLoad, after which found is not touched
    // again.
    hideDataLoad();
    QVERIFY(!found->isVisible());
    unloadDataLoad();
}

QTEST_MAIN(TestShutdownUi)
#include "test_shutdown_ui.moc"
