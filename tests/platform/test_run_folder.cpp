// A run's own working folder: always a fresh one, locked while the run
// lives, locked again when another start took it while this computer slept,
// and gone at the end when it holds no working file.
#include "platform/run_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/time.h>

class TestRunFolder : public QObject
{
    Q_OBJECT
private slots:
    void everyRunHasAFreshFolder();
    void aLiveRunIsNeverTaken();
    void lockTakenMeanwhileIsTakenBack();
    void releaseKeepsWorkingFiles_data();
    void releaseKeepsWorkingFiles();
    void unlockedFolderIsTakenUnlessItMayBeStarting_data();
    void unlockedFolderIsTakenUnlessItMayBeStarting();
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
    // a released folder with a file left in it is a dead run's at once, so
    // that the next start takes the file over
    QCOMPARE(takeDeadRuns(tmp.path(), QString()).size(), size_t(kept ? 1 : 0));
}

// A folder without a lock: an empty one made a moment ago may be a run's
// between making it and locking it; anything inside, or an age past the
// grace time, makes it a dead run's.
void TestRunFolder::unlockedFolderIsTakenUnlessItMayBeStarting_data()
{
    QTest::addColumn<QString>("inside");
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty, just made") << QString() << qint64(0) << false;
    QTest::newRow("empty, old") << QString() << qint64(kUnlockedRunGraceMs) + 60000 << true;
    QTest::newRow("a record, just made") << "kaitou/Yk361_1_0_1.dat" << qint64(0) << true;
    QTest::newRow("a status copy, just made") << "ZELTemp/DK361_1.dat" << qint64(0) << true;
}

void TestRunFolder::unlockedFolderIsTakenUnlessItMayBeStarting()
{
    QFETCH(QString, inside);
    QFETCH(qint64, ageMs);
    QFETCH(bool, taken);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/ZELRun/pc-3";
    QVERIFY(QDir().mkpath(dir));
    if (!inside.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(dir + "/" + inside).path()));
        QFile f(dir + "/" + inside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const qint64 when = (QDateTime::currentMSecsSinceEpoch() - ageMs) / 1000;
    const struct timeval times[2] = {{time_t(when), 0}, {time_t(when), 0}};
    QCOMPARE(::utimes(QFile::encodeName(dir).constData(), times), 0);
    const std::vector<DeadRun> dead = takeDeadRuns(tmp.path(), QString());
    QCOMPARE(dead.size(), size_t(taken ? 1 : 0));
}

QTEST_GUILESS_MAIN(TestRunFolder)
#include "test_run_folder.moc"
