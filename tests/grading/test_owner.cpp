// Working files left by a run that ended without its shutdown: the same
// pupil picks them up, another pupil's run never mixes them into its own.
#include "../common/file_tree.h"
#include "fixture.h"
#include "grading/answer_counter.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "shell/storage.h"
#include "platform/run_folder.h"
#include "shell/user_number.h"

#include <QDateTime>
#include <QProcess>
#include <QSysInfo>

namespace {

struct LeftBehind : GradingFixture
{
    // Files of a run of `owner` that ended without its shutdown.
    void leave(const QString &owner, const QString &ownerDataDir)
    {
        QVERIFY(writeBytes(temp("DK361_1.dat"), "A1, 0 , 0 , 0 , 2 ,True,True,False\r\n"));
        setArchiveBit(temp("DK361_1.dat"), true);
        QVERIFY(writeBytes(temp("DK361_2.dat"),
                           "B1, 0 , 0 , 0 , 1 ,False,False,False\r\n")); // merged only
        QVERIFY(writeBytes(records("Yk361_1_0_4.dat"), "c,futuu,False,False\r\n"));
        QVERIFY(writeBytes(records("YKNo_361.dat"), " 1  0  4 \r\n"));
        if (!owner.isNull())
            for (const QString &dir : {paths().tempDir, paths().sessionRecordDir})
                QVERIFY(writeBytes(dir + "/ZelOwner.txt",
                                   (owner + "\n" + ownerDataDir + "\n").toUtf8()));
    }
    int workingDatCount() const
    {
        return int(listMatching(paths().tempDir, "*.dat").size() +
                   listMatching(paths().sessionRecordDir, "*.dat").size());
    }
};

// A run folder whose lock names `host` and process `pid`, last refreshed
// `ageMs` ago, holding a record of `owner` (a pupil of this disk).
void makeRunFolder(const QString &dir, const QString &host, qint64 pid, qint64 ageMs,
                   const Session &owner, const QByteArray &record)
{
    QVERIFY(QDir().mkpath(dir + "/kaitou"));
    const QString lock = dir + "/" + kRunLockName;
    // The lock's lines: process id, program, host.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    writeBytes(lock,
               QByteArray::number(pid) + "\n" + program.toUtf8() + "\n" + host.toUtf8() + "\n");
    QFile f(lock);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs),
                          QFileDevice::FileModificationTime));
    QVERIFY(writeWorkingOwner(dir + "/kaitou", owner));
    QVERIFY(writeWorkingOwner(dir + "/ZELTemp", owner));
    writeBytes(dir + "/kaitou/Yk361_1_0_1.dat", record);
}

// The id of a process that has ended.
qint64 endedProcess()
{
    QProcess p;
    p.start("true", {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace

class TestOwner : public QObject
{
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
    void filesThatCannotMoveKeepTheirOwner();
    void emptyOwnerFileTakesTheOtherFoldersOwner_data();
    void emptyOwnerFileTakesTheOtherFoldersOwner();
    void lostOwnerFoundByTheCounterTheyContinue_data();
    void lostOwnerFoundByTheCounterTheyContinue();
    void lostOwnerAndCounterComeBack_data();
    void lostOwnerAndCounterComeBack();
    void killedRunAfterALeaveComesBack();
    void ownerWrittenBeforeTheFirstRecord();
    void letterCaseNamesOnePupil_data();
    void letterCaseNamesOnePupil();
    void onlyDeadRunsAreTaken_data();
    void onlyDeadRunsAreTaken();
    void ownDeadRunsComeIntoThisRun();
    void deliveredCounterNeverLowersTheOwners_data();
    void deliveredCounterNeverLowersTheOwners();
};

void TestOwner::samePupilPicksThemUp()
{
    LeftBehind fx;
    fx.leave("7", fx.paths().userDataDir);
    QVERIFY(writeBytes(fx.userKaitou("YKNo_361.dat"), " 1  0  3 \r\n"));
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
    QTest::newRow("trailing blank") << "12 "
                                    << "12";
    QTest::newRow("leading blank") << " 12"
                                   << "12";
    QTest::newRow("leading zero") << "012"
                                  << "12";
    QTest::newRow("letters") << "taro"
                             << "tarou";
    QTest::newRow("percent sign") << "%31"
                                  << "1";
    QTest::newRow("line end inside") << "1\n2"
                                     << "1";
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
    QTest::addColumn<QString>("parkedUnder"); // "" when delivered
    QTest::newRow("hard-disk folder: delivered") << "5"
                                                 << "d5" << true << "";
    QTest::newRow("hard-disk folder gone: parked") << "5"
                                                   << "d5" << false << "d5";
    QTest::newRow("data stick: parked") << "5"
                                        << "/media/ZEL" << true << "d5";
    QTest::newRow("name as number: delivered") << "taro"
                                               << "dtaro" << true << "";
    QTest::newRow("name as number on a stick: parked") << "taro"
                                                       << "/media/ZEL" << true << "dtaro";
    QTest::newRow("long number: delivered") << "2024031512345"
                                            << "d2024031512345" << true << "";
    QTest::newRow("dots: parked in their own folder") << ".."
                                                      << "/media/ZEL" << true << "d..";
    QTest::newRow("number 'unknown' is not the unknown owner")
            << "unknown"
            << "/media/ZEL" << true << "dunknown";
    QTest::newRow("no owner file: parked") << QString() << "" << false << "unknown";
    QTest::newRow("empty owner number: parked") << ""
                                                << "d" << true << "unknown";
    QTest::newRow("unsafe owner number: parked") << "../../x"
                                                 << "d../../x" << true << "unknown";
    QTest::newRow("unsafe owner number, only a slash") << "a/b"
                                                       << "da/b" << true << "unknown";
}

void TestOwner::otherPupil()
{
    QFETCH(QString, owner);
    QFETCH(QString, ownerDataDir);
    QFETCH(bool, ownerFolderExists);
    QFETCH(QString, parkedUnder);
    LeftBehind fx;
    const QString dataRoot = fx.paths().dataRoot;
    const QString ownerDir =
            ownerDataDir.startsWith('/') ? ownerDataDir : dataRoot + "/" + ownerDataDir;
    fx.leave(owner, ownerDir);
    if (ownerFolderExists && !ownerDataDir.startsWith('/'))
        QDir().mkpath(ownerDir);
    QVERIFY(writeBytes(fx.userKaitou("YKNo_361.dat"), " 1  0  1 \r\n"));
    const QStringList outsideBefore = filesBelow(fx.tmp.path() + "/docs");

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
        QCOMPARE(readBytes(ownerDir + "/data/DK361_1.dat"),
                 QByteArray("A1, 0 , 0 , 0 , 2 ,True,True,False\r\n"));
        QCOMPARE(fileAttributes(ownerDir + "/data/DK361_1.dat"), 32);
        QVERIFY(!QFile::exists(ownerDir + "/data/DK361_2.dat"));
        QCOMPARE(readBytes(ownerDir + "/kaitou/Yk361_1_0_4.dat"),
                 QByteArray("c,futuu,False,False\r\n"));
        QCOMPARE(readBytes(ownerDir + "/kaitou/YKNo_361.dat"), QByteArray(" 1  0  4 \r\n"));
        QVERIFY(r.parked.isEmpty());
    } else {
        QCOMPARE(r.parked.size(), 4);
        const QStringList parked = filesBelow(dataRoot + "/ZELPark/" + parkedUnder);
        QCOMPARE(parked.size(), 4);
        QVERIFY(parked.filter(QRegularExpression("^[0-9-]+/ZELTemp/DK361_1\\.dat$")).size() == 1);
        QVERIFY(parked.filter(QRegularExpression("^[0-9-]+/kaitou/Yk361_1_0_4\\.dat$")).size() ==
                1);
    }
    // nothing was written outside the data root's own folders
    for (const QString &f : filesBelow(fx.tmp.path() + "/docs"))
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
    QVERIFY(pressUserNumberOk(number, accepted, dialogMessages));
    LeftBehind fx;
    Session owner = fx.session;
    owner.userNumber = accepted;
    owner.paths.userDataDir = userFolderPath(owner);
    QCOMPARE(QFileInfo(owner.paths.userDataDir).dir().absolutePath(),
             QDir(fx.paths().dataRoot).absolutePath());
    QVERIFY(QDir().mkpath(owner.paths.userDataDir));
    fx.leave(QString(), QString());
    QVERIFY(writeWorkingOwner(fx.paths().tempDir, owner));
    QVERIFY(writeWorkingOwner(fx.paths().sessionRecordDir, owner));

    const ClaimReport r = claimWorkingFolders(fx.session); // pupil 7 starts
    QVERIFY(r.parked.isEmpty() && r.failed.isEmpty());
    QCOMPARE(r.delivered.size(), 4);
    QCOMPARE(readBytes(owner.paths.userDataDir + "/kaitou/Yk361_1_0_4.dat"),
             QByteArray("c,futuu,False,False\r\n"));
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
    QCOMPARE(claimWorkingFolders(fx.session).parked.size(),
             4); // pupil 7 parks the other pupil's files
    QVERIFY(writeBytes(fx.records("Yk361_1_0_1.dat"),
                       "m,futuu,False,False\r\n")); // pupil 7's run ends without shutdown too

    const ClaimReport r = claimWorkingFolders(five);
    QCOMPARE(r.delivered, QStringList{fx.records("Yk361_1_0_1.dat")}); // pupil 7's record goes home
    QCOMPARE(r.restored.size(), 4);                                    // pupil 5's files come back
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

// Another pupil's files that can be neither delivered nor parked stay where
// they are, and so does their owner: this pupil's run must not take them for
// its own. The next start moves them aside once it can.
void TestOwner::filesThatCannotMoveKeepTheirOwner()
{
    LeftBehind fx;
    fx.leave("5", "/media/ZEL"); // a data stick: no folder to deliver to
    const QString park = fx.paths().dataRoot + "/ZELPark";
    QVERIFY(writeBytes(park, "not a folder")); // nor one to park in

    ClaimReport r = claimWorkingFolders(fx.session);
    QCOMPARE(r.failed.size(), 4);
    QVERIFY(r.delivered.isEmpty() && r.parked.isEmpty());
    QCOMPARE(fx.workingDatCount(), 4);
    QCOMPARE(readWorkingOwner(fx.paths().tempDir).userNumber, QStringLiteral("5"));
    QCOMPARE(readWorkingOwner(fx.paths().sessionRecordDir).userNumber, QStringLiteral("5"));
    QVERIFY(!workingFilesOwnedBy(fx.session));

    QVERIFY(QFile::remove(park));
    r = claimWorkingFolders(fx.session);
    QVERIFY(r.failed.isEmpty());
    QCOMPARE(r.parked.size(), 4);
    QCOMPARE(fx.workingDatCount(), 0);
    QCOMPARE(readWorkingOwner(fx.paths().sessionRecordDir).userNumber, QStringLiteral("7"));
}

// The two owner files are written together; one left empty (a crash or a
// full disk while it was written) takes the owner of the other.
void TestOwner::emptyOwnerFileTakesTheOtherFoldersOwner_data()
{
    QTest::addColumn<QString>("other");          // owner named by the other folder's owner file
    QTest::addColumn<bool>("emptyRecordsOwner"); // which of the two is empty
    QTest::newRow("records' owner empty, this pupil") << "7" << true;
    QTest::newRow("status owner empty, this pupil") << "7" << false;
    QTest::newRow("records' owner empty, pupil 5: delivered") << "5" << true;
}

void TestOwner::emptyOwnerFileTakesTheOtherFoldersOwner()
{
    QFETCH(QString, other);
    QFETCH(bool, emptyRecordsOwner);
    LeftBehind fx;
    const QString otherDir = fx.paths().dataRoot + "/d" + other;
    QDir().mkpath(otherDir + "/kaitou");
    fx.leave(other, otherDir);
    QVERIFY(writeBytes((emptyRecordsOwner ? fx.paths().sessionRecordDir : fx.paths().tempDir) +
                               "/ZelOwner.txt",
                       ""));

    const ClaimReport r = claimWorkingFolders(fx.session);

    QVERIFY(r.parked.isEmpty() && r.failed.isEmpty());
    if (other == "7") {
        QCOMPARE(fx.workingDatCount(), 4);
        readAnswerNumbers(*fx.state, fx.session);
        QCOMPARE(fx.state->answerNumber[1][0], 4);
    } else {
        QCOMPARE(fx.workingDatCount(), 0);
        QCOMPARE(readBytes(otherDir + "/kaitou/Yk361_1_0_4.dat"),
                 QByteArray("c,futuu,False,False\r\n"));
        QCOMPARE(readBytes(otherDir + "/data/DK361_1.dat"),
                 QByteArray("A1, 0 , 0 , 0 , 2 ,True,True,False\r\n"));
    }
}

// Both owner files empty: the files belong to the pupil whose counter their
// counter and records continue, and to nobody when two pupils' counters fit.
// Files of another pupil are parked under "unknown" until their pupil starts.
void TestOwner::lostOwnerFoundByTheCounterTheyContinue_data()
{
    QTest::addColumn<QString>("writer"); // whose run left the files
    QTest::addColumn<bool>("twins");     // pupil 5's counter equals pupil 7's
    QTest::newRow("this pupil's own: kept") << "7" << false;
    QTest::newRow("another pupil's: parked, back at that pupil's start") << "5" << false;
    QTest::newRow("two pupils fit: parked for good") << "7" << true;
}

void TestOwner::lostOwnerFoundByTheCounterTheyContinue()
{
    QFETCH(QString, writer);
    QFETCH(bool, twins);
    LeftBehind fx;
    const QString root = fx.paths().dataRoot;
    Session seven = fx.session;
    Session five = fx.session;
    five.userNumber = "5";
    five.paths.userDataDir = root + "/d5";
    QDir().mkpath(five.paths.userDataDir + "/kaitou");
    const Session &owner = writer == "7" ? seven : five;
    const Session &other = writer == "7" ? five : seven;
    const QByteArray ownersCounter = " 1  0  2 \r\n 1  1  1 \r\n 1  2  0 \r\n";
    const QByteArray othersCounter =
            twins ? ownersCounter : QByteArray(" 1  0  2 \r\n 1  1  2 \r\n 1  2  0 \r\n");
    QVERIFY(writeBytes(owner.paths.userDataDir + "/kaitou/YKNo_361.dat", ownersCounter));
    QVERIFY(writeBytes(other.paths.userDataDir + "/kaitou/YKNo_361.dat", othersCounter));
    for (const Session *s : {&seven, &five}) {
        QVERIFY(writeBytes(s->paths.userDataDir + "/kaitou/Yk361_1_0_1.dat",
                           "a,futuu,False,False\r\n"));
        QVERIFY(writeBytes(s->paths.userDataDir + "/kaitou/Yk361_1_0_2.dat",
                           "b,futuu,False,False\r\n"));
    }
    // The owner's run answered box 0 once more, then ended without its
    // shutdown; both owner files came out empty.
    QVERIFY(writeBytes(fx.records("Yk361_1_0_3.dat"), "c,futuu,False,False\r\n"));
    QVERIFY(writeBytes(fx.records("YKNo_361.dat"), " 1  0  3 \r\n 1  1  1 \r\n 1  2  0 \r\n"));
    QVERIFY(writeBytes(fx.temp("DK361_1.dat"), "A1, 0 , 0 , 0 , 2 ,False,True,False\r\n"));
    QVERIFY(setArchiveBit(fx.temp("DK361_1.dat"), true));
    QVERIFY(writeBytes(fx.records("ZelOwner.txt"), ""));
    QVERIFY(writeBytes(fx.temp("ZelOwner.txt"), ""));
    constexpr int kFiles = 3;

    // Pupil 7 starts first.
    ClaimReport r = claimWorkingFolders(seven);
    const bool keptInPlace = writer == "7" && !twins;
    QCOMPARE(int(r.parked.size()), keptInPlace ? 0 : kFiles);
    if (writer == "5") {
        auto st = std::make_unique<GradingState>();
        readAnswerNumbers(*st, seven);
        QCOMPARE(st->answerNumber[1][0], 2); // nothing of pupil 5's run
        QCOMPARE(findAnswerRecord(seven.paths, 1, 0, 3), QString());
        r = claimWorkingFolders(five);
        QCOMPARE(int(r.restored.size()), kFiles);
    }
    if (twins) {
        r = claimWorkingFolders(five);
        QVERIFY(r.restored.isEmpty());
        QCOMPARE(fx.workingDatCount(), 0);
        QCOMPARE(filesBelow(root + "/ZELPark/unknown").filter(".dat").size(), kFiles);
        return;
    }
    auto st = std::make_unique<GradingState>();
    readAnswerNumbers(*st, owner);
    QCOMPARE(st->answerNumber[1][0], 3);
    QCOMPARE(findAnswerRecord(owner.paths, 1, 0, 3), fx.records("Yk361_1_0_3.dat"));
    QCOMPARE(fileAttributes(fx.temp("DK361_1.dat")), 32);
    QCOMPARE(readWorkingOwner(fx.paths().sessionRecordDir).userNumber, owner.userNumber);
}

// Both owner files and the working counter lost (killed before its first
// counter was written, or damaged): the records still tell whose they are.
// Boxes the run never answered say nothing, also where the pupil has
// records; parked by another pupil's start, the files come back to theirs.
void TestOwner::lostOwnerAndCounterComeBack_data()
{
    QTest::addColumn<QByteArray>("counter"); // the working counter's bytes; null: none
    QTest::newRow("counter missing") << QByteArray();
    QTest::newRow("counter empty") << QByteArray("");
    QTest::newRow("counter of words") << QByteArray("three answers\r\n");
}

void TestOwner::lostOwnerAndCounterComeBack()
{
    QFETCH(QByteArray, counter);
    LeftBehind fx;
    const QString root = fx.paths().dataRoot;
    const Session &seven = fx.session;
    Session five = fx.session;
    five.userNumber = "5";
    five.paths.userDataDir = root + "/d5";
    QVERIFY(writeBytes(root + "/d5/kaitou/Yk361_1_0_1.dat", "e,futuu,False,False\r\n"));
    QVERIFY(writeBytes(root + "/d5/kaitou/YKNo_361.dat", " 1  0  1 \r\n"));
    for (const char *name : {"Yk361_1_0_1.dat", "Yk361_1_0_2.dat", "Yk361_1_1_1.dat"})
        QVERIFY(writeBytes(fx.userKaitou(name), "a,futuu,False,False\r\n"));
    QVERIFY(writeBytes(fx.userKaitou("YKNo_361.dat"), " 1  0  2 \r\n 1  1  1 \r\n"));
    // Pupil 7's run answered box 0 once more and was killed.
    QVERIFY(writeBytes(fx.records("Yk361_1_0_3.dat"), "c,futuu,False,False\r\n"));
    if (!counter.isNull())
        QVERIFY(writeBytes(fx.records("YKNo_361.dat"), counter));
    QVERIFY(writeBytes(fx.records("ZelOwner.txt"), ""));
    QVERIFY(writeBytes(fx.temp("ZelOwner.txt"), ""));

    ClaimReport r = claimWorkingFolders(five);
    QVERIFY(r.parked.contains(fx.records("Yk361_1_0_3.dat")));
    r = claimWorkingFolders(seven);
    QVERIFY(r.restored.filter("Yk361_1_0_3.dat").size() == 1);
    auto st = std::make_unique<GradingState>();
    readAnswerNumbers(*st, seven);
    QCOMPARE(st->answerNumber[1][0], 3);
    QCOMPARE(readBytes(findAnswerRecord(seven.paths, 1, 0, 3)),
             QByteArray("c,futuu,False,False\r\n"));
}

// Pupil 5 answers box 0 three times and leaves; answers it twice more and
// the run is killed; both owner files come out empty; pupil 6 (a first
// start) runs, then pupil 5: pupil 5's two answers come back to pupil 5.
void TestOwner::killedRunAfterALeaveComesBack()
{
    LeftBehind fx;
    const QString root = fx.paths().dataRoot;
    Session five = fx.session;
    five.userNumber = "5";
    five.paths.userDataDir = root + "/d5";
    Session six = fx.session;
    six.userNumber = "6";
    six.paths.userDataDir = root + "/d6";
    QDir().mkpath(six.paths.userDataDir + "/kaitou");
    const QString kaitou5 = five.paths.userDataDir + "/kaitou/";
    QDir().mkpath(kaitou5);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(writeBytes(kaitou5 + answerRecordFileName(1, 0, n), "a,futuu,False,False\r\n"));
    QVERIFY(writeBytes(kaitou5 + "YKNo_361.dat", " 1  0  3 \r\n 1  1  0 \r\n 1  2  0 \r\n"));
    QVERIFY(writeBytes(fx.records("Yk361_1_0_4.dat"), "b,futuu,False,False\r\n"));
    QVERIFY(writeBytes(fx.records("Yk361_1_0_5.dat"), "c,futuu,False,False\r\n"));
    QVERIFY(writeBytes(fx.records("YKNo_361.dat"), " 1  0  5 \r\n 1  1  0 \r\n 1  2  0 \r\n"));
    QVERIFY(writeBytes(fx.records("ZelOwner.txt"), ""));
    QVERIFY(writeBytes(fx.temp("ZelOwner.txt"), ""));

    QList<qint64> done;
    ClaimOptions options;
    options.progress = [&done](qint64 n, qint64 total) {
        QCOMPARE(total, 3);
        done << n;
    };
    const ClaimReport parked = claimWorkingFolders(six, options);
    QCOMPARE(parked.parked.size(), 3);
    QCOMPARE(done, (QList<qint64>{1, 2, 3})); // the progress of a long claim
    const ClaimReport r = claimWorkingFolders(five);
    QCOMPARE(r.restored.size(), 3);
    auto st = std::make_unique<GradingState>();
    readAnswerNumbers(*st, five);
    QCOMPARE(st->answerNumber[1][0], 5);
    QCOMPARE(readBytes(fx.records("Yk361_1_0_5.dat")), QByteArray("c,futuu,False,False\r\n"));
    QVERIFY(filesBelow(root + "/ZELPark").filter(".dat").isEmpty());
}

// The documents folder is full at start: no owner file can be written. The
// run writes them before its first record once space is back, so that its
// answers never lose their pupil; while they cannot be written, no record is
// stored (the pupil is told as for a record that cannot be written).
void TestOwner::ownerWrittenBeforeTheFirstRecord()
{
    GradingFixture fx;
    // What a full disk does to the owner files, in a form a test can undo.
    for (const QString &dir : {fx.paths().tempDir, fx.paths().sessionRecordDir})
        QVERIFY(QDir().mkpath(dir + "/ZelOwner.txt/x"));
    const ClaimReport r = claimWorkingFolders(fx.session);
    QVERIFY(r.failed.isEmpty());
    fx.session.workingFoldersSettled = true;
    QVERIFY(!ensureWorkingOwner(fx.session));

    for (const QString &dir : {fx.paths().tempDir, fx.paths().sessionRecordDir})
        QVERIFY(QDir(dir + "/ZelOwner.txt").removeRecursively());
    QVERIFY(ensureWorkingOwner(fx.session));
    QCOMPARE(readWorkingOwner(fx.paths().sessionRecordDir).userNumber, QStringLiteral("7"));
    QCOMPARE(readWorkingOwner(fx.paths().tempDir).userNumber, QStringLiteral("7"));

    // Nothing is written while the start left another pupil's files there.
    Session unsettled = fx.session;
    unsettled.workingFoldersSettled = false;
    unsettled.userNumber = "8";
    QVERIFY(ensureWorkingOwner(unsettled));
    QCOMPARE(readWorkingOwner(fx.paths().sessionRecordDir).userNumber, QStringLiteral("7"));
}

// "Ab" and "ab" find the same pupil folder, so they are one pupil: files
// left by "Ab" (data on a stick) are "ab"'s, in the working folders or parked.
void TestOwner::letterCaseNamesOnePupil_data()
{
    QTest::addColumn<bool>("parkedFirst"); // another pupil's start came in between
    QTest::newRow("left in the working folders") << false;
    QTest::newRow("parked by another pupil's start") << true;
}

void TestOwner::letterCaseNamesOnePupil()
{
    QFETCH(bool, parkedFirst);
    LeftBehind fx;
    Session upper = fx.session;
    upper.userNumber = "Ab";
    upper.paths.userDataDir = "/media/ZEL";
    Session lower = upper;
    lower.userNumber = "ab";
    fx.leave(QString(), QString());
    QVERIFY(writeWorkingOwner(fx.paths().tempDir, upper));
    QVERIFY(writeWorkingOwner(fx.paths().sessionRecordDir, upper));
    if (parkedFirst)
        QCOMPARE(claimWorkingFolders(fx.session).parked.size(), 4);

    if (!parkedFirst)
        QVERIFY(workingFilesOwnedBy(lower));
    const ClaimReport r = claimWorkingFolders(lower);
    QVERIFY(r.parked.isEmpty() && r.delivered.isEmpty() && r.failed.isEmpty());
    QCOMPARE(r.restored.size(), parkedFirst ? 4 : 0);
    QCOMPARE(fx.workingDatCount(), 4);
    QVERIFY(workingFilesOwnedBy(lower));
    QVERIFY(filesBelow(fx.paths().dataRoot + "/ZELPark").filter(".dat").isEmpty());
}

// Every run has working folders of its own; a start takes only those of dead
// runs: on this computer a run whose process is gone, from another computer
// a run whose lock was not refreshed for longer than the bound. A live run's
// files (here or elsewhere) are never moved, so two runs never mix answers.
void TestOwner::onlyDeadRunsAreTaken_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("processEnded");
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("taken");
    const QString here = QSysInfo::machineHostName();
    QTest::newRow("this computer, process ended") << here << true << qint64(0) << true;
    QTest::newRow("this computer, process alive") << here << false << qint64(0) << false;
    QTest::newRow("another computer, refreshed") << "elsewhere" << false << qint64(60000) << false;
    QTest::newRow("another computer, not refreshed")
            << "elsewhere" << false << qint64(kRunStaleMs) + 60000 << true;
}

void TestOwner::onlyDeadRunsAreTaken()
{
    QFETCH(QString, host);
    QFETCH(bool, processEnded);
    QFETCH(qint64, ageMs);
    QFETCH(bool, taken);
    LeftBehind fx;
    const QString root = fx.paths().dataRoot;
    RunFolder mine;
    useRunFolder(fx.session.paths, mine.open(root, "here-1"));
    QVERIFY(!fx.paths().runDir.isEmpty());
    Session eight = fx.session;
    eight.userNumber = "8";
    eight.paths.userDataDir = root + "/d8";
    QVERIFY(QDir().mkpath(root + "/d8/kaitou"));
    const QString other = root + "/ZELRun/other-2";
    makeRunFolder(other, host, processEnded ? endedProcess() : QCoreApplication::applicationPid(),
                  ageMs, eight, "e,futuu,False,False\r\n");
    if (QTest::currentTestFailed())
        return;

    const ClaimReport r = claimWorkingFolders(fx.session);

    QVERIFY(r.failed.isEmpty() && r.left.isEmpty());
    QCOMPARE(QFile::exists(root + "/d8/kaitou/Yk361_1_0_1.dat"), taken);
    QCOMPARE(QFile::exists(other + "/kaitou/Yk361_1_0_1.dat"), !taken);
    QCOMPARE(QFileInfo::exists(other), !taken); // a dead run's folder goes once empty
    // Nothing of pupil 8 came into this run's folders.
    QVERIFY(listMatching(fx.paths().sessionRecordDir, "*.dat").isEmpty());
    QCOMPARE(readWorkingOwner(fx.paths().sessionRecordDir).userNumber, QStringLiteral("7"));
}

// This pupil's files of dead runs (and of the shared folders of an earlier
// version) come into this run's folders; a record whose name another answer
// took there or in the pupil's folder gets the number after the highest of
// its box.
void TestOwner::ownDeadRunsComeIntoThisRun()
{
    LeftBehind fx;
    const QString root = fx.paths().dataRoot;
    for (int n = 1; n <= 3; ++n)
        writeBytes(fx.userKaitou(answerRecordFileName(1, 0, n)), "a,futuu,False,False\r\n");
    // The shared folders of an earlier version: pupil 7's record 4.
    fx.leave("7", fx.paths().userDataDir);
    RunFolder mine;
    useRunFolder(fx.session.paths, mine.open(root, "here-1"));
    const qint64 ended = endedProcess();
    const QString here = QSysInfo::machineHostName();
    makeRunFolder(root + "/ZELRun/a-2", here, ended, 0, fx.session, "b,futuu,False,False\r\n");
    makeRunFolder(root + "/ZELRun/b-3", here, ended, 0, fx.session, "e,futuu,False,False\r\n");
    writeBytes(root + "/ZELRun/b-3/kaitou/Yk361_1_0_4.dat", "d,futuu,False,False\r\n");
    if (QTest::currentTestFailed())
        return;

    const ClaimReport r = claimWorkingFolders(fx.session);

    QVERIFY(r.failed.isEmpty() && r.left.isEmpty());
    QStringList contents;
    for (const QString &name : listMatching(fx.paths().sessionRecordDir, "Yk361_*.dat"))
        contents << name + ":" + QString::fromLatin1(readBytes(fx.records(name)).left(1));
    QCOMPARE(contents, (QStringList{"Yk361_1_0_4.dat:c", "Yk361_1_0_5.dat:b", "Yk361_1_0_6.dat:e",
                                    "Yk361_1_0_7.dat:d"}));
    // The dead runs' and the shared folders are gone; the changed status copy
    // came along, the one only merged stays until this run's exit drops it.
    QCOMPARE(QDir(root + "/ZELRun").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"here-1"});
    QVERIFY(!QFileInfo::exists(root + "/kaitou"));
    QVERIFY(QFile::exists(fx.temp("DK361_1.dat")));
    auto st = std::make_unique<GradingState>();
    readAnswerNumbers(*st, fx.session);
    QCOMPARE(st->answerNumber[1][0], 7);
}

// Another pupil's working counter delivered into their folder is merged
// into the counter there: a stale or emptied one never lowers a number.
void TestOwner::deliveredCounterNeverLowersTheOwners_data()
{
    QTest::addColumn<QByteArray>("working");
    QTest::addColumn<int>("box0");
    QTest::addColumn<int>("box1");
    QTest::newRow("emptied") << QByteArray() << 5 << 2;
    QTest::newRow("lower") << QByteArray(" 1  0  4 \r\n") << 5 << 2;
    QTest::newRow("higher") << QByteArray(" 1  0  9 \r\n") << 9 << 2;
}

void TestOwner::deliveredCounterNeverLowersTheOwners()
{
    QFETCH(QByteArray, working);
    QFETCH(int, box0);
    QFETCH(int, box1);
    LeftBehind fx;
    const QString eight = fx.paths().dataRoot + "/d8";
    fx.leave("8", eight);
    QVERIFY(QDir().mkpath(eight + "/kaitou"));
    writeBytes(eight + "/kaitou/YKNo_361.dat", " 1  0  5 \r\n 1  1  2 \r\n");
    writeBytes(fx.records("YKNo_361.dat"), working);

    QVERIFY(claimWorkingFolders(fx.session).failed.isEmpty());

    QCOMPARE(fx.workingDatCount(), 0);
    PageBoxNumbers counted{};
    QVERIFY(readAnswerCounterFile(eight + "/kaitou/YKNo_361.dat", counted));
    QCOMPARE(counted[1][0], box0);
    QCOMPARE(counted[1][1], box1);
}

QTEST_GUILESS_MAIN(TestOwner)
#include "test_owner.moc"
