// Working files left by a run that ended without its shutdown: the same
// pupil picks them up, another pupil's run never mixes them into its own.
#include "fixture.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "shell/storage.h"
#include "shell/user_number.h"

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
    void ownNumberExactlyAsTyped_data();
    void ownNumberExactlyAsTyped();
    void otherPupil_data();
    void otherPupil();
    void anyDialogNumberGetsItsFilesHome_data();
    void anyDialogNumberGetsItsFilesHome();
    void parkedFilesComeBackToTheirOwner_data();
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

// Any text the start-up dialog takes is a user number: the owner file must give
// it back exactly (blanks, leading zeros, letters, line ends), or the pupil's
// own files would look like another's and a near-twin number would get them.
void TestOwner::ownNumberExactlyAsTyped_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("twin"); // another pupil whose number looks alike
    QTest::newRow("trailing blank") << "12 " << "12";
    QTest::newRow("leading blank") << " 12" << "12";
    QTest::newRow("leading zero") << "012" << "12";
    QTest::newRow("letters") << "taro" << "Taro";
    QTest::newRow("percent sign") << "%31" << "1";
    QTest::newRow("line end inside") << "1\n2" << "1";
    QTest::newRow("japanese") << QStringLiteral("三年一組５番") << QStringLiteral("三年一組");
}

void TestOwner::ownNumberExactlyAsTyped()
{
    QFETCH(QString, number);
    QFETCH(QString, twin);
    LeftBehind fx;
    fx.session.userNumber = number;
    fx.leave(QString(), QString());
    QVERIFY(writeWorkingOwner(fx.paths().tempDir, fx.session));
    QVERIFY(writeWorkingOwner(fx.paths().sessionRecordDir, fx.session));
    QCOMPARE(readWorkingOwner(fx.paths().tempDir).userNumber, number);
    QCOMPARE(readWorkingOwner(fx.paths().tempDir).userDataDir, fx.paths().userDataDir);
    QVERIFY(workingFilesOwnedBy(fx.session));
    ClaimReport r = claimWorkingFolders(fx.session);
    QVERIFY(r.delivered.isEmpty() && r.parked.isEmpty() && r.failed.isEmpty());
    QCOMPARE(fx.workingDatCount(), 4);

    Session other = fx.session;
    other.userNumber = twin;
    other.paths.userDataDir = "/media/ZEL";
    QVERIFY(!workingFilesOwnedBy(other));
    r = claimWorkingFolders(other);
    QCOMPARE(r.parked.size(), 4);
    QCOMPARE(fx.workingDatCount(), 0);
}

void TestOwner::otherPupil_data()
{
    QTest::addColumn<QString>("owner");        // null: no owner file
    QTest::addColumn<QString>("ownerDataDir"); // relative to DataRoot, or absolute
    QTest::addColumn<bool>("ownerFolderExists");
    QTest::addColumn<QString>("parkedUnder");  // "" when delivered
    QTest::newRow("hard-disk folder: delivered") << "5" << "d5" << true << "";
    QTest::newRow("hard-disk folder gone: parked") << "5" << "d5" << false << "d5";
    QTest::newRow("data stick: parked") << "5" << "/media/ZEL" << true << "d5";
    QTest::newRow("name as number: delivered") << "taro" << "dtaro" << true << "";
    QTest::newRow("name as number on a stick: parked") << "taro" << "/media/ZEL" << true << "dtaro";
    QTest::newRow("long number: delivered") << "2024031512345" << "d2024031512345" << true << "";
    QTest::newRow("dots: parked in their own folder") << ".." << "/media/ZEL" << true << "d..";
    QTest::newRow("number 'unknown' is not the unknown owner") << "unknown" << "/media/ZEL" << true << "dunknown";
    QTest::newRow("no owner file: parked") << QString() << "" << false << "unknown";
    QTest::newRow("empty owner number: parked") << "" << "d" << true << "unknown";
    QTest::newRow("unsafe owner number: parked") << "../../x" << "d../../x" << true << "unknown";
    QTest::newRow("unsafe owner number, only a slash") << "a/b" << "da/b" << true << "unknown";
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

// Whatever number the start-up dialog lets through names the pupil's own
// folder; files left by that pupil's run reach exactly that folder.
void TestOwner::anyDialogNumberGetsItsFilesHome_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("digits") << "5";
    QTest::newRow("ten digits") << "0123456789";
    QTest::newRow("letters") << "taro";
    QTest::newRow("blank inside and after") << "3 組 ";
    QTest::newRow("dot") << ".";
    QTest::newRow("two dots") << "..";
    QTest::newRow("fifty characters") << QString(50, QChar(u'番'));
}

void TestOwner::anyDialogNumberGetsItsFilesHome()
{
    QFETCH(QString, number);
    ScriptedMessageBoxes dialogMessages;
    QString accepted;
    QVERIFY(PressUserNumberOk(number, accepted, dialogMessages));
    LeftBehind fx;
    Session owner = fx.session;
    owner.userNumber = accepted;
    owner.paths.userDataDir = UserFolderPath(owner);
    QCOMPARE(QFileInfo(owner.paths.userDataDir).dir().absolutePath(), QDir(fx.paths().dataRoot).absolutePath());
    QVERIFY(QDir().mkpath(owner.paths.userDataDir));
    fx.leave(QString(), QString());
    QVERIFY(writeWorkingOwner(fx.paths().tempDir, owner));
    QVERIFY(writeWorkingOwner(fx.paths().sessionRecordDir, owner));

    const ClaimReport r = claimWorkingFolders(fx.session); // pupil 7 starts
    QVERIFY(r.parked.isEmpty() && r.failed.isEmpty());
    QCOMPARE(r.delivered.size(), 4);
    QCOMPARE(readBytes(owner.paths.userDataDir + "/kaitou/Yk361_1_0_4.dat"), QByteArray("c,futuu,False,False\r\n"));
    QCOMPARE(fileAttributes(owner.paths.userDataDir + "/data/DK361_1.dat"), 32);
}

void TestOwner::parkedFilesComeBackToTheirOwner_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("digits") << "5";
    QTest::newRow("letters") << "taro";
    QTest::newRow("trailing blank") << "5 ";
    QTest::newRow("dot") << ".";
    QTest::newRow("two dots") << "..";
    QTest::newRow("backslash") << "a\\b";
}

void TestOwner::parkedFilesComeBackToTheirOwner()
{
    QFETCH(QString, number);
    LeftBehind fx;
    Session five = fx.session;
    five.userNumber = number;
    five.paths.userDataDir = "/media/ZEL";
    fx.leave(QString(), QString());
    QVERIFY(writeWorkingOwner(fx.paths().tempDir, five));
    QVERIFY(writeWorkingOwner(fx.paths().sessionRecordDir, five));
    QCOMPARE(claimWorkingFolders(fx.session).parked.size(), 4); // pupil 7 parks the other pupil's files
    writeBytes(fx.records("Yk361_1_0_1.dat"), "m,futuu,False,False\r\n"); // pupil 7's run ends without shutdown too

    const ClaimReport r = claimWorkingFolders(five);
    QCOMPARE(r.delivered, QStringList{fx.records("Yk361_1_0_1.dat")}); // pupil 7's record goes home
    QCOMPARE(r.restored.size(), 4); // pupil 5's files come back
    QCOMPARE(readWorkingOwner(five.paths.tempDir).userNumber, number);
    auto st = std::make_unique<GradingState>();
    readAnswerNumbers(*st, five);
    QCOMPARE(st->answerNumber[1][0], 4);
    QCOMPARE(fileAttributes(five.paths.tempDir + "/DK361_1.dat"), 32);
    QVERIFY(!QFile::exists(fx.records("Yk361_1_0_1.dat")));
    QVERIFY(!QDir(fx.paths().dataRoot + "/ZELPark/d" + number).exists());
    QVERIFY(QDir(fx.paths().dataRoot + "/ZELPark").exists());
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
