// A run's own working folder: always a fresh one, locked while the run
// lives, locked again when another start took it while this computer slept,
// and gone at the end when it holds no working file.
#include "platform/run_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

class TestRunFolder : public QObject
{
    Q_OBJECT
private slots:
    void everyRunHasAFreshFolder();
    void aLiveRunIsNeverTaken();
    void lockTakenMeanwhileIsTakenBack();
    void releaseKeepsWorkingFiles_data();
    void releaseKeepsWorkingFiles();
};

void TestRunFolder::everyRunHasAFreshFolder()
{
    QTemporaryDir tmp;
    RunFolder a, b;
    const QString first = a.open(tmp.path(), "pc-7");
    const QString second = b.open(tmp.path(), "pc-7");
    QCOMPARE(first, tmp.path() + "/ZELRun/pc-7");
    QCOMPARE(second, tmp.path() + "/ZELRun/pc-7-2");
    QVERIFY(QFileInfo::exists(first + "/" + kRunLockName));
    // a folder left by a dead run of that name is not reused either
    b.release();
    QVERIFY(QDir().mkpath(tmp.path() + "/ZELRun/pc-8/kaitou"));
    QCOMPARE(b.open(tmp.path(), "pc-8"), tmp.path() + "/ZELRun/pc-8-2");
}

void TestRunFolder::aLiveRunIsNeverTaken()
{
    QTemporaryDir tmp;
    RunFolder live;
    const QString dir = live.open(tmp.path(), "pc-1");
    QVERIFY(takeDeadRuns(tmp.path(), QString()).empty());
    live.release();
    QVERIFY(!QFileInfo::exists(dir)); // nothing in it: gone
}

void TestRunFolder::lockTakenMeanwhileIsTakenBack()
{
    QTemporaryDir tmp;
    RunFolder run;
    const QString dir = run.open(tmp.path(), "pc-1");
    QVERIFY(QFile::remove(dir + "/" + kRunLockName));
    run.refresh();
    QVERIFY(QFileInfo::exists(dir + "/" + kRunLockName));
    QVERIFY(takeDeadRuns(tmp.path(), QString()).empty());
}

void TestRunFolder::releaseKeepsWorkingFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a record stays") << "kaitou/Yk361_1_0_1.dat" << true;
    QTest::newRow("an owner file alone goes") << "kaitou/ZelOwner.txt" << false;
}

void TestRunFolder::releaseKeepsWorkingFiles()
{
    QFETCH(QString, file);
    QFETCH(bool, kept);
    QTemporaryDir tmp;
    RunFolder run;
    const QString dir = run.open(tmp.path(), "pc-1");
    QVERIFY(QDir().mkpath(dir + "/kaitou"));
    QVERIFY(QDir().mkpath(dir + "/ZELTemp"));
    QFile f(dir + "/" + file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    run.release();
    QCOMPARE(QFileInfo::exists(dir + "/" + file), kept);
    QVERIFY(!QFileInfo::exists(dir + "/ZELTemp"));
    QVERIFY(!QFileInfo::exists(dir + "/" + kRunLockName));
    // without a lock, a folder changed a moment ago is not taken yet (a run
    // between making its folder and locking it looks the same)
    QVERIFY(takeDeadRuns(tmp.path(), QString()).empty());
}

QTEST_GUILESS_MAIN(TestRunFolder)
#include "test_run_folder.moc"
