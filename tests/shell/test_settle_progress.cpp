// The progress window of a start that settles many leftover working files:
// nothing for a settle that ends within a second, the window as soon as the
// settle is seen to take longer (Qt's estimate from the first files).
#include "shell/ui/settle_progress.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>

class TestSettleProgress : public QObject
{
    Q_OBJECT
private slots:
    void windowOnlyForALongSettle_data();
    void windowOnlyForALongSettle();
};

void TestSettleProgress::windowOnlyForALongSettle_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("msPerFile");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a few files at once") << 20 << 0 << false;
    QTest::newRow("half a second") << 10 << 50 << false;
    QTest::newRow("a long settle") << 1000 << 20 << true;
}

void TestSettleProgress::windowOnlyForALongSettle()
{
    QFETCH(int, files);
    QFETCH(int, msPerFile);
    QFETCH(bool, shown);
    SettleProgress progress(QStringLiteral("ドリルブック"));
    QElapsedTimer clock;
    clock.start();
    progress.update(0, files);
    for (int i = 1; i <= files && !progress.window()->isVisible(); ++i) {
        if (msPerFile > 0)
            QTest::qWait(msPerFile);
        progress.update(i, files);
    }
    QCOMPARE(progress.window()->isVisible(), shown);
    if (!shown)
        return;
    QVERIFY2(clock.elapsed() < 10 * kSettleWindowAfterMs, "shown only at the end");
    QCOMPARE(progress.window()->windowTitle(), QStringLiteral("ドリルブック"));
    QCOMPARE(progress.window()->labelText(), settleProgressText());
    progress.update(files, files);
    QCOMPARE(progress.window()->value(), progress.window()->maximum());
}

QTEST_MAIN(TestSettleProgress)
#include "test_settle_progress.moc"
