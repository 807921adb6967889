// The exit on storage that misbehaves: a disk that fills up with small files
// (which a writer's buffer hides until the commit) and a file system that
// cannot keep the archive attribute.
#include "exit_fixture.h"
#include "private_mounts.h"

#include "grading/records.h"
#include "grading/tables.h"
#include "platform/textfile.h"
#include "shell/shutdown/drillbook_exit.h"

#include <QCoreApplication>
#include <QDirIterator>

#include <memory>

class TestStorageFaults : public QObject
{
    Q_OBJECT
private slots:
    void smallFilesOnFullDisk_data();
    void smallFilesOnFullDisk();
    void changedStatusesWithoutArchiveBit_data();
    void changedStatusesWithoutArchiveBit();
};

// The counter file as the real exit writes it, from the numbers in memory.
static void useRealCounterWriter(ExitFixture &f, GradingState &grading)
{
    f.ctx.counterFileName = answerCounterFileName();
    f.ctx.writeCounterFile = [&f, &grading](const QString &folder, const CounterClaim &claim) {
        for (auto it = f.numbers.cbegin(); it != f.numbers.cend(); ++it)
            grading.answerNumber[it.key().first][it.key().second] = it.value();
        return writeClaimedCounterFile(grading, folder, claim);
    };
}

// Answer numbers that a counter file claims, by (page, box).
static QMap<QPair<int, int>, qint32> counterClaims(const QString &path)
{
    QMap<QPair<int, int>, qint32> out;
    InputReader in(readBytes(path));
    while (!in.atEnd()) {
        const qint64 p = in.readNumber();
        const qint64 b = in.readNumber();
        const qint64 n = in.readNumber();
        if (n > 0)
            out[{int(p), int(b)}] = qint32(n);
    }
    return out;
}

void TestStorageFaults::smallFilesOnFullDisk_data()
{
    QTest::addColumn<int>("roomKiB");
    QTest::newRow("no room at all") << 0;
    QTest::newRow("room for a few files") << 12;
}

void TestStorageFaults::smallFilesOnFullDisk()
{
    QFETCH(int, roomKiB);
    QTemporaryDir mountDir;
    if (!mountSmallFileSystem(mountDir.path(), 64 * 1024))
        QSKIP("no private mount available for a small file system");
    UnmountOnExit unmount{mountDir.path()};
    ExitFixture f;
    auto grading = std::make_unique<GradingState>();
    useRealCounterWriter(f, *grading);
    const QString smallUserDir = mountDir.path() + "/d7";
    QVERIFY(QDir().mkpath(smallUserDir + "/data"));
    QVERIFY(QDir().mkpath(smallUserDir + "/kaitou"));
    f.ctx.recheckMedia = [&] {
        f.session.paths.userDataDir = smallUserDir;
        f.session.paths.dataMediumMark = "ZEL";
    };
    // The pupil's folder holds answers 1 and 2 of box (1, 0) and its counter.
    const QString kaitou = smallUserDir + "/kaitou/";
    QVERIFY(writeBytes(kaitou + "Yk361_1_0_1.dat", "1,futuu,False,False\r\n"));
    QVERIFY(writeBytes(kaitou + "Yk361_1_0_2.dat", "2,futuu,False,False\r\n"));
    const QByteArray oldCounter = " 1  0  2 \r\n";
    QVERIFY(writeBytes(kaitou + "YKNo_361.dat", oldCounter));
    QVERIFY(writeBytes(smallUserDir + "/data/DK361_1.dat", "old status\r\n"));
    // This run wrote answers 3..6 and changed the page status.
    for (int n = 3; n <= 6; ++n)
        f.answer(1, 0, n);
    f.status(1, true, "new status\r\n");
    f.sessionCounter();
    QVERIFY(fillUp(mountDir.path()));
    if (roomKiB > 0) {
        QFile filler(mountDir.path() + "/filler.bin");
        QVERIFY(filler.resize(filler.size() - roomKiB * 1024));
    }
    f.messages.script = {MsgResult::Yes};

    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.close);
    QVERIFY(!r.copy.failed.isEmpty());
    QVERIFY(f.messages.texts().contains(answersKeptText()));
    // Nothing in the pupil's folder is empty; what arrived is whole.
    QDirIterator it(smallUserDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }
    for (int n = 3; n <= 6; ++n) {
        const QString copy = kaitou + ExitFixture::record(1, 0, n);
        if (fileExists(copy))
            QCOMPARE(readBytes(copy), "x,futuu,False,False\r\n" + QByteArray::number(n));
    }
    // The counter there claims only answers that are there.
    const auto claims = counterClaims(kaitou + "YKNo_361.dat");
    QVERIFY(claims.value({1, 0}) >= 2);
    for (qint32 n = 1; n <= claims.value({1, 0}); ++n)
        QVERIFY2(fileExists(kaitou + ExitFixture::record(1, 0, n)), qPrintable(QString::number(n)));
    // Whatever did not arrive is still in the working folders, with the
    // working counter that numbers it.
    for (const QString &src : r.copy.failed)
        QVERIFY2(fileExists(src), qPrintable(src));
    QVERIFY(fileExists(f.rec("YKNo_361.dat")));
    QVERIFY(fileExists(f.temp("DK361_1.dat")) ||
            readBytes(smallUserDir + "/data/DK361_1.dat") == "new status\r\n");

    // With room again, the next exit delivers everything.
    QVERIFY(QFile::remove(mountDir.path() + "/filler.bin"));
    f.messages.script = {MsgResult::Yes};
    const ExitResult next = runExit(f.ctx);
    QVERIFY(next.kept.isEmpty());
    QCOMPARE(counterClaims(kaitou + "YKNo_361.dat").value({1, 0}), 6);
    for (int n = 1; n <= 6; ++n)
        QVERIFY(fileExists(kaitou + ExitFixture::record(1, 0, n)));
    QCOMPARE(readBytes(smallUserDir + "/data/DK361_1.dat"), QByteArray("new status\r\n"));
}

void TestStorageFaults::changedStatusesWithoutArchiveBit_data()
{
    QTest::addColumn<bool>("alwaysShown");
    QTest::newRow("bit never shown") << false;
    QTest::newRow("bit shown on every file") << true;
}

void TestStorageFaults::changedStatusesWithoutArchiveBit()
{
    QFETCH(bool, alwaysShown);
    ExitFixture f;
    simulateArchiveBitLoss({f.session.paths.tempDir, alwaysShown});
    struct EndLoss
    {
        ~EndLoss() { simulateArchiveBitLoss({}); }
    } endLoss;
    for (int page = 1; page <= 3; ++page)
        QVERIFY(writeBytes(f.userData(QString("DK361_%1.dat").arg(page)),
                           "saved " + QByteArray::number(page)));
    // Pages 1 and 3 changed in a run that ended without its exit, page 2 only
    // merged from the saved copy.
    f.status(2, false, "merged 2");
    f.status(1, true, "changed 1");
    f.status(3, true, "changed 3");

    // guidebook starting meanwhile removes only unchanged copies.
    QCOMPARE(removeUnchangedWorkingCopies(f.session.paths, f.tmp.path() + "/no.lock"), 1);
    QVERIFY(!fileExists(f.temp("DK361_2.dat")));

    f.messages.script = {MsgResult::Yes};
    const ExitResult r = runExit(f.ctx);

    QVERIFY(r.kept.isEmpty());
    QCOMPARE(readBytes(f.userData("DK361_1.dat")), QByteArray("changed 1"));
    QCOMPARE(readBytes(f.userData("DK361_2.dat")), QByteArray("saved 2"));
    QCOMPARE(readBytes(f.userData("DK361_3.dat")), QByteArray("changed 3"));
    QVERIFY(f.datFiles(f.session.paths.tempDir).isEmpty());
}

int main(int argc, char **argv)
{
    // Private mounts must be set up while the process has a single thread.
    enterPrivateMountNamespace();
    QCoreApplication app(argc, argv);
    TestStorageFaults t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_storage_faults.moc"
