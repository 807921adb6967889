// Working files left by a run that ended without its shutdown: the same
// pupil picks them up, another pupil's run never mixes them into its own.
#include "fixture.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "platform/files.h"

namespace {

struct LeftBehind : GradingFixture {
    // Files of a run of `owner` that ended without its shutdown.
    void leave(const QString &owner, const QString &ownerDataDir)
    {
        writeBytes(temp("DK361_1.dat"), "A1, 0 , 0 , 0 , 2 ,True,True,False\r\n");
        setArchiveBit(temp("DK361_1.dat"), true);
        writeBytes(temp("DK361_2.dat"), "B1, 0 , 0 , 0 , 1 ,False,False,False\r\n"); // merged only
        writeBytes(records("Yk361_1_0_4.dat"), "c,futuu,False,False\r\n");
        writeBytes(records("YKNo_361.dat"), " 1  0  4 \r\n");
        if (!owner.isNull())
            for (const QString &dir : {paths().tempDir, paths().sessionRecordDir})
                writeBytes(dir + "/ZelOwner.txt", (owner + "\n" + ownerDataDir + "\n").toUtf8());
    }
    int workingDatCount() const
    {
        return int(listMatching(paths().tempDir, "*.dat").size() + listMatching(paths().sessionRecordDir, "*.dat").size());
    }
    QStringList filesUnder(const QString &dir) const
    {
        QStringList out;
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(dir).relativeFilePath(it.next());
        out.sort();
        return out;
    }
};

} // namespace

class TestOwner : public QObject {
    Q_OBJECT
private slots:
    void samePupilPicksThemUp();
    void otherPupil_data();
    void otherPupil();
    void parkedFilesComeBackToTheirOwner();
    void freshFoldersAreMarked();
};

void TestOwner::samePupilPicksThemUp()
{
    LeftBehind fx;
    fx.leave("7", fx.paths().userDataDir);
    writeBytes(fx.userKaitou("YKNo_361.dat"), " 1  0  3 \r\n");
    const ClaimReport r = claimWorkingFolders(fx.session);
    QVERIFY(r.delivered.isEmpty() && r.parked.isEmpty() && r.failed.isEmpty());
    QCOMPARE(fx.workingDatCount(), 4);
    readAnswerNumbers(*fx.state, fx.session);
    QCOMPARE(fx.state->answerNumber[1][0], 4); // the newer counter of the working folder
    QCOMPARE(findAnswerRecord(fx.paths(), 1, 0, 4), fx.records("Yk361_1_0_4.dat"));
    QVERIFY(loadBoxStatus(*fx.state, fx.paths(), 1));
    QVERIFY(fx.state->boxStatus[1][0].correctOnce);
}

void TestOwner::otherPupil_data()
{
    QTest::addColumn<QString>("owner");        // null: no owner file
    QTest::addColumn<QString>("ownerDataDir"); // relative to DataRoot, or absolute
    QTest::addColumn<bool>("ownerFolderExists");
    QTest::addColumn<QString>("parkedUnder");  // "" when delivered
    QTest::newRow("hard-disk folder: delivered") << "5" << "d5" << true << "";
    QTest::newRow("hard-disk folder gone: parked") << "5" << "d5" << false << "5";
    QTest::newRow("data stick: parked") << "5" << "/media/ZEL" << true << "5";
    QTest::newRow("no owner file: parked") << QString() << "" << false << "unknown";
    QTest::newRow("unsafe owner number: parked") << "../../x" << "d../../x" << true << "unknown";
}

void TestOwner::otherPupil()
{
    QFETCH(QString, owner);
    QFETCH(QString, ownerDataDir);
    QFETCH(bool, ownerFolderExists);
    QFETCH(QString, parkedUnder);
    LeftBehind fx;
    const QString dataRoot = fx.paths().dataRoot;
    const QString ownerDir = ownerDataDir.startsWith('/') ? ownerDataDir : dataRoot + "/" + ownerDataDir;
    fx.leave(owner, ownerDir);
    if (ownerFolderExists && !ownerDataDir.startsWith('/'))
        QDir().mkpath(ownerDir);
    writeBytes(fx.userKaitou("YKNo_361.dat"), " 1  0  1 \r\n");
    const QStringList outsideBefore = fx.filesUnder(fx.tmp.path() + "/docs");

    const ClaimReport r = claimWorkingFolders(fx.session);
    QVERIFY(r.failed.isEmpty());
    QCOMPARE(fx.workingDatCount(), 0);
    QCOMPARE(readWorkingOwner(fx.paths().tempDir).userNumber, QStringLiteral("7"));
    QCOMPARE(readWorkingOwner(fx.paths().sessionRecordDir).userNumber, QStringLiteral("7"));

    // nothing of theirs reaches this pupil
    readAnswerNumbers(*fx.state, fx.session);
    QCOMPARE(fx.state->answerNumber[1][0], 1);
    QCOMPARE(findAnswerRecord(fx.paths(), 1, 0, 4), QString());
    QVERIFY(loadBoxStatus(*fx.state, fx.paths(), 1) == false);

    if (parkedUnder.isEmpty()) {
        QCOMPARE(readBytes(ownerDir + "/data/DK361_1.dat"), QByteArray("A1, 0 , 0 , 0 , 2 ,True,True,False\r\n"));
        QCOMPARE(fileAttributes(ownerDir + "/data/DK361_1.dat"), 32);
        QVERIFY(!QFile::exists(ownerDir + "/data/DK361_2.dat"));
        QCOMPARE(readBytes(ownerDir + "/kaitou/Yk361_1_0_4.dat"), QByteArray("c,futuu,False,False\r\n"));
        QCOMPARE(readBytes(ownerDir + "/kaitou/YKNo_361.dat"), QByteArray(" 1  0  4 \r\n"));
        QVERIFY(r.parked.isEmpty());
    } else {
        QCOMPARE(r.parked.size(), 4);
        const QStringList parked = fx.filesUnder(dataRoot + "/ZELPark/" + parkedUnder);
        QCOMPARE(parked.size(), 4);
        QVERIFY(parked.filter(QRegularExpression("^[0-9-]+/ZELTemp/DK361_1\\.dat$")).size() == 1);
        QVERIFY(parked.filter(QRegularExpression("^[0-9-]+/kaitou/Yk361_1_0_4\\.dat$")).size() == 1);
    }
    // nothing was written outside the data root's own folders
    for (const QString &f : fx.filesUnder(fx.tmp.path() + "/docs"))
        QVERIFY2(f.startsWith("ZelSoft3/") || outsideBefore.contains(f), qPrintable(f));
    QVERIFY(!QFileInfo::exists(fx.tmp.path() + "/x"));
}

void TestOwner::parkedFilesComeBackToTheirOwner()
{
    LeftBehind fx;
    fx.leave("5", "/media/ZEL");
    claimWorkingFolders(fx.session); // pupil 7 parks pupil 5's files
    writeBytes(fx.records("Yk361_1_0_1.dat"), "m,futuu,False,False\r\n"); // pupil 7's run ends without shutdown too

    Session five = fx.session;
    five.userNumber = "5";
    five.paths.userDataDir = "/media/ZEL";
    const ClaimReport r = claimWorkingFolders(five);
    QCOMPARE(r.delivered, QStringList{fx.records("Yk361_1_0_1.dat")}); // pupil 7's record goes home
    QCOMPARE(r.restored.size(), 4); // pupil 5's files come back
    QCOMPARE(readWorkingOwner(five.paths.tempDir).userNumber, QStringLiteral("5"));
    auto st = std::make_unique<GradingState>();
    readAnswerNumbers(*st, five);
    QCOMPARE(st->answerNumber[1][0], 4);
    QCOMPARE(fileAttributes(five.paths.tempDir + "/DK361_1.dat"), 32);
    QVERIFY(!QFile::exists(fx.records("Yk361_1_0_1.dat")));
    QVERIFY(!QDir(fx.paths().dataRoot + "/ZELPark/5").exists());
    QCOMPARE(readBytes(fx.userKaitou("Yk361_1_0_1.dat")), QByteArray("m,futuu,False,False\r\n"));
}

void TestOwner::freshFoldersAreMarked()
{
    GradingFixture fx;
    const ClaimReport r = claimWorkingFolders(fx.session);
    QVERIFY(r.delivered.isEmpty() && r.parked.isEmpty() && r.restored.isEmpty());
    const WorkingOwner o = readWorkingOwner(fx.paths().sessionRecordDir);
    QCOMPARE(o.userNumber, QStringLiteral("7"));
    QCOMPARE(o.userDataDir, fx.paths().userDataDir);
    QVERIFY(workingFilesOwnedBy(fx.session));
    // the owner file is not one of the working "*.dat" files
    QVERIFY(listMatching(fx.paths().sessionRecordDir, "*.dat").isEmpty());
}

QTEST_GUILESS_MAIN(TestOwner)
#include "test_owner.moc"
