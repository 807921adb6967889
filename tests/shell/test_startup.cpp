// The start-up sequence driven through made-up volumes and scripted message
// boxes, and the user-number dialog's decisions.
#include "fixture.h"
#include "platform/run_folder.h"
#include "shell/startup.h"
#include "explain/explanation_table.h"
#include "shell/storage.h"
#include "shell/user_number.h"

#include <QTest>

// These declarations let the two list types be used as QTest data columns.
Q_DECLARE_METATYPE(QList<Volume>)
Q_DECLARE_METATYPE(QList<MsgResult>)

namespace {

// outcome starts as Quit, so a start that never sets it reads as ending; the counters count calls
// to the two user-facing hooks.
struct Run
{
    StartupOutcome outcome = StartupOutcome::Quit;
    int dialogShown = 0;
    int countersReset = 0;
};

// The lambdas hold run by reference and are called only inside runStartup, before run is returned
// by value. lockFree decides whether the single-instance claim succeeds, and typed is what the
// user-number dialog hands back.
Run startWith(ShellFixture &fx, ProgramKind kind, const QString &typed, bool lockFree = true)
{
    Run run;
    StartupHooks hooks;
    hooks.claimSingleInstance = [lockFree] { return lockFree; };
    hooks.askUserNumber = [&run, typed] {
        ++run.dialogShown;
        return typed;
    };
    hooks.resetAnswerNumbers = [&run] { ++run.countersReset; };
    run.outcome = runStartup(*fx.session, fx.platform, kind, hooks);
    return run;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void modeNNNeedsOnlyProgramDirAndDataRoot();
    void secondInstanceEndsSilently();
    void emptyUserNumberEnds();
    void mediaQuestions_data();
    void mediaQuestions();
    void mediumModeCreatesNoFolders();
    void differentUsersDifferentFolders_data();
    void differentUsersDifferentFolders();
    void unsafeUserNumberReachesNoFolder_data();
    void unsafeUserNumberReachesNoFolder();
    void guidebookHasNoCounters();
    void missingExplanationTableContinues();
    void noDataRootEnds();
    void copyLeftoversGoAtTheNextStart();
    void userNumberOk_data();
    void userNumberOk();
    void userNumberLimit_data();
    void userNumberLimit();
};

// With CDFD.dat set to No,No and no volumes at all, the start asks nothing and derives every path
// from the documents folder and programDir. For example, number "12" gives the user folder
// dataRoot/d12. The content label is set even though no disc is scanned.
void TestStartup::modeNNNeedsOnlyProgramDirAndDataRoot()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    fx.writeData("ZelData3.dat", "F361_1_1.rtf,zel001.rtf\r\n");
    // No volumes at all.
    const Run run = startWith(fx, ProgramKind::Drillbook, "12");
    QCOMPARE(run.outcome, StartupOutcome::Continue);
    QVERIFY(fx.messages.shown.isEmpty());
    const Session &s = *fx.session;
    QVERIFY(s.mediaMode == MediaMode::Installed);
    QCOMPARE(s.userNumber, QString("12"));
    QCOMPARE(s.paths.dataRoot, fx.documents + "/ZelSoft3");
    QCOMPARE(s.paths.contentRoot, fx.programDir + "/CDROM");
    QCOMPARE(s.paths.contentLabel, QString("VEX3NOD"));
    QCOMPARE(s.paths.userDataDir, s.paths.dataRoot + "/d12");
    QCOMPARE(s.paths.dataMediumMark, QString("ZEL"));
    QCOMPARE(s.paths.runDir, s.paths.dataRoot + "/ZELRun/" + thisRunName());
    QCOMPARE(s.paths.tempDir, s.paths.runDir + "/ZELTemp");
    QCOMPARE(s.paths.sessionRecordDir, s.paths.runDir + "/kaitou");
    // The empty suffix checks userDataDir itself.
    for (const char *sub : {"", "/data", "/kaitou", "/Version"})
        QVERIFY2(QFileInfo(s.paths.userDataDir + sub).isDir(), sub);
    QCOMPARE(run.countersReset, 1);
    QCOMPARE(explanationFileName(s.explanations, "F361_1_1.rtf"), QString("zel001.rtf"));
    // Nothing else was written: the data root holds the user's folder and the
    // run's working folders, marked as this pupil's.
    QCOMPARE(QDir(s.paths.dataRoot)
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             QStringList({"ZELRun", "d12"}));
    QCOMPARE(QDir(s.paths.runDir)
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             QStringList({"ZELTemp", "kaitou"}));
    // Each working folder holds nothing but the ZelOwner.txt marker.
    for (const QString &dir : {s.paths.tempDir, s.paths.sessionRecordDir})
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"ZelOwner.txt"});
}

// A failed single-instance claim ends the start before the dialog, before any message and before
// ZelSoft3 is created, so the lock check comes first.
void TestStartup::secondInstanceEndsSilently()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    const Run run = startWith(fx, ProgramKind::Drillbook, "12", false);
    QCOMPARE(run.outcome, StartupOutcome::Quit);
    QCOMPARE(run.dialogShown, 0);
    QVERIFY(fx.messages.shown.isEmpty());
    QVERIFY(!QFileInfo::exists(fx.documents + "/ZelSoft3"));
}

// An empty number ends the start after exactly one dialog and before the counters are reset.
// ZelSoft3 lists nothing: either it holds nothing, or it is absent, which also lists empty.
void TestStartup::emptyUserNumberEnds()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    const Run run = startWith(fx, ProgramKind::Drillbook, "");
    QCOMPARE(run.outcome, StartupOutcome::Quit);
    QCOMPARE(run.dialogShown, 1);
    QCOMPARE(run.countersReset, 0);
    QVERIFY(fx.messages.shown.isEmpty());
    QCOMPARE(QDir(fx.documents + "/ZelSoft3").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestStartup::mediaQuestions_data()
{
    QTest::addColumn<QString>("cdfd"); // "-" = no file
    QTest::addColumn<QList<Volume>>("volumes");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("continues");
    // The expected texts come from the same functions the start-up code uses, so a change of
    // wording does not break these rows.
    const QString cd = contentDiscQuestion(), fd = dataMediumQuestion();
    const Volume disc = makeVolume("/media/cd", true, true, "Vex3Nod");
    const Volume stick = makeVolume("/media/zel", false, true, "zel");
    const Volume music = makeVolume("/media/cd", true, true, "MUSIC");
    using R = MsgResult;
    QTest::newRow("YY both present")
            << "Yes,Yes" << QList<Volume>{disc, stick} << QList<R>{} << QStringList{} << true;
    // Without CDFD.dat both media are required; the disc is found, so only the data-medium
    // question is asked, and Cancel ends the start.
    QTest::newRow("no CDFD.dat needs both")
            << "-" << QList<Volume>{disc} << QList<R>{R::Cancel} << QStringList{fd} << false;
    // Four Retry answers are scripted, but only three questions appear: after the third retry the
    // start gives up without asking again, and the fourth answer stays unused.
    QTest::newRow("retry three times, no fourth message")
            << "Yes,No" << QList<Volume>{music} << QList<R>{R::Retry, R::Retry, R::Retry, R::Retry}
            << QStringList{cd, cd, cd} << false;
    QTest::newRow("cancel at once")
            << "Yes,No" << QList<Volume>{} << QList<R>{R::Cancel} << QStringList{cd} << false;
    QTest::newRow("data medium retry three times")
            << "No,Yes" << QList<Volume>{} << QList<R>{R::Retry, R::Retry, R::Retry, R::Retry}
            << QStringList{fd, fd, fd} << false;
    QTest::newRow("YN disc found, folder on disk")
            << "Yes,No" << QList<Volume>{disc} << QList<R>{} << QStringList{} << true;
    QTest::newRow("NY stick found")
            << "No,Yes" << QList<Volume>{stick} << QList<R>{} << QStringList{} << true;
    // A not-ready drive ahead of the disc produces no message; the scan moves on to the next
    // volume.
    QTest::newRow("drive without disc is skipped silently")
            << "Yes,No" << QList<Volume>{makeVolume("/media/sr0", true, true, "", false), disc}
            << QList<R>{} << QStringList{} << true;
}

// Every question must be a plain Retry/Cancel box. Whatever the outcome, the busy pointer has to
// end at depth 0, so each show is matched by a restore even when the start quits.
void TestStartup::mediaQuestions()
{
    QFETCH(QString, cdfd);
    QFETCH(QList<Volume>, volumes);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, continues);
    ShellFixture fx;
    if (cdfd != "-")
        fx.writeData("CDFD.dat", cdfd + "\r\n");
    fx.writeData("ZelData3.dat", "a.rtf,b.rtf\r\n");
    fx.volumes.list = volumes;
    fx.messages.script = answers;
    const Run run = startWith(fx, ProgramKind::Drillbook, "7");
    QCOMPARE(fx.messages.texts(), questions);
    for (const auto &shown : fx.messages.shown) {
        QCOMPARE(shown.buttons, MsgButtons::RetryCancel);
        QCOMPARE(shown.icon, MsgIcon::None); // plain message boxes
    }
    QCOMPARE(run.outcome, continues ? StartupOutcome::Continue : StartupOutcome::Quit);
    QCOMPARE(run.countersReset, continues ? 1 : 0);
    QCOMPARE(fx.busy.depth, 0);
}

// In medium-only mode the user folder is the stick's root itself and nothing is written onto the
// stick. The typed number names no folder here, so "anything" is accepted.
void TestStartup::mediumModeCreatesNoFolders()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,Yes\r\n");
    fx.writeData("ZelData3.dat", "a.rtf,b.rtf\r\n");
    const QString stickRoot = fx.tmp.path() + "/stick";
    QDir().mkpath(stickRoot);
    fx.volumes.list = {makeVolume(stickRoot, false, true, "ZEL")};
    const Run run = startWith(fx, ProgramKind::Drillbook, "anything");
    QCOMPARE(run.outcome, StartupOutcome::Continue);
    QCOMPARE(fx.session->paths.userDataDir, stickRoot);
    QCOMPARE(fx.session->paths.dataMediumMark, QString("ZEL"));
    QCOMPARE(QDir(stickRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // no pupil's folder on the hard disk; only the run's working folders, marked
    QCOMPARE(QDir(fx.documents + "/ZelSoft3")
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({"ZELRun"}));
    QCOMPARE(QDir(fx.session->paths.runDir)
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({"ZELTemp", "kaitou"}));
}

void TestStartup::differentUsersDifferentFolders_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("folders");
    // Numbers are compared as strings: "12", "012" and "12 " give three folders. After sorting,
    // "d012" comes before "d12", which comes before "d12 ".
    QTest::newRow("12, 012, 12 blank")
            << QStringList{"12", "012", "12 "} << QStringList{"d012", "d12", "d12 "};
    QTest::newRow("same number twice") << QStringList{"12", "12"} << QStringList{"d12"};
    QTest::newRow("blanks only count") << QStringList{"  "} << QStringList{"d  "};
}

void TestStartup::differentUsersDifferentFolders()
{
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, folders);
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    fx.writeData("ZelData3.dat", "a.rtf,b.rtf\r\n");
    // A fresh Session per number models separate starts sharing one documents folder.
    for (const QString &n : numbers) {
        fx.session = std::make_unique<Session>();
        fx.session->paths.programDir = fx.programDir;
        QCOMPARE(startWith(fx, ProgramKind::Drillbook, n).outcome, StartupOutcome::Continue);
        QCOMPARE(fx.session->paths.userDataDir, fx.documents + "/ZelSoft3/d" + n);
    }
    QStringList got =
            QDir(fx.documents + "/ZelSoft3").entryList({"d*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    got.sort();
    QCOMPARE(got, folders);
}

void TestStartup::unsafeUserNumberReachesNoFolder_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("parent") << "/../../escape";
    QTest::newRow("inner separator") << "1/../../escape";
    QTest::newRow("NUL") << QString("escape") + QChar(0);
}

void TestStartup::unsafeUserNumberReachesNoFolder()
{
    // The dialog refuses these on OK; closing it by the frame can still
    // hand one over. The start goes on, but nothing is created or confirmed.
    QFETCH(QString, number);
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    fx.writeData("ZelData3.dat", "a.rtf,b.rtf\r\n");
    // The outcome is Continue, yet userDataDir stays empty and the medium mark is not ZEL.
    // filesBelow then checks the whole temporary tree for any path containing "escape".
    const Run run = startWith(fx, ProgramKind::Drillbook, number);
    QCOMPARE(run.outcome, StartupOutcome::Continue);
    QCOMPARE(fx.session->paths.userDataDir, QString());
    QVERIFY(fx.session->paths.dataMediumMark != "ZEL");
    const QStringList all = ShellFixture::filesBelow(fx.tmp.path());
    QVERIFY2(all.filter("escape").isEmpty(), qPrintable(all.join(',')));
    QCOMPARE(QDir(fx.documents + "/ZelSoft3").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// The guidebook start resets no answer counters, but it still loads the one-row table and creates
// the kaitou folder under the user's folder.
void TestStartup::guidebookHasNoCounters()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    fx.writeData("ZelData3.dat", "a.rtf,b.rtf\r\n");
    const Run run = startWith(fx, ProgramKind::Guidebook, "12");
    QCOMPARE(run.outcome, StartupOutcome::Continue);
    QCOMPARE(run.countersReset, 0);
    QCOMPARE(fx.session->explanations.count, 1);
    QVERIFY(QFileInfo(fx.session->paths.userDataDir + "/kaitou").isDir());
}

// A missing ZelData3.dat shows one message but does not end the start; the table is left with zero
// rows.
void TestStartup::missingExplanationTableContinues()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    const Run run = startWith(fx, ProgramKind::Drillbook, "12");
    QCOMPARE(run.outcome, StartupOutcome::Continue);
    QCOMPARE(fx.messages.texts(), QStringList{"ZelData3 のファイルが有りません。"});
    QCOMPARE(fx.session->explanations.count, 0);
}

// Documents is blank and programDir cannot be written, so no data root exists: one message appears
// and the start ends before asking for a number.
void TestStartup::noDataRootEnds()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    fx.platform.documentsFolder.clear();
    fx.session->paths.programDir = QStringLiteral("/proc/self"); // never writable
    const Run run = startWith(fx, ProgramKind::Drillbook, "12");
    QCOMPARE(run.outcome, StartupOutcome::Quit);
    QCOMPARE(run.dialogShown, 0);
    QCOMPARE(fx.messages.shown.size(), 1);
    QVERIFY(fx.messages.shown.first().text.startsWith(" My Documents に書き込みができません。"));
}

// An exit copy cut short (the medium unmounted in the middle) leaves its
// temporary files; the next start that sees the medium removes them, and
// nothing else.
void TestStartup::copyLeftoversGoAtTheNextStart()
{
    ShellFixture fx;
    fx.writeData("CDFD.dat", "No,No\r\n");
    const QString pupil = fx.documents + "/ZelSoft3/d12";
    // The leftovers are hidden .zelcopy files in both data and kaitou. The record gets the same
    // content and must survive, so the removal does not depend on what a file contains.
    const QStringList leftovers = {pupil + "/data/.zelcopy.2147480000.1.tmp",
                                   pupil + "/kaitou/.zelcopy.2147480000.2.tmp"};
    const QString record = pupil + "/kaitou/Yk361_1_0_1.dat";
    for (const QString &path : leftovers + QStringList{record}) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1,futuu,False,False\r\n");
    }
    QCOMPARE(startWith(fx, ProgramKind::Drillbook, "12").outcome, StartupOutcome::Continue);
    for (const QString &path : leftovers)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(QFile::exists(record));
}

void TestStartup::userNumberOk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("message");
    // Only empty text, a path separator or NUL is refused; blanks, any script and ".." are
    // accepted as typed.
    QTest::newRow("number") << "12" << true << "";
    QTest::newRow("blanks count") << "  " << true << "";
    QTest::newRow("any text") << "山田" << true << "";
    QTest::newRow("dots") << ".." << true << "";
    QTest::newRow("empty") << "" << false << userNumberEmptyMessage();
    QTest::newRow("separator") << "1/2" << false << userNumberBadCharacterMessage();
    QTest::newRow("NUL") << QString("1") + QChar(0) << false << userNumberBadCharacterMessage();
}

void TestStartup::userNumberOk()
{
    QFETCH(QString, text);
    QFETCH(bool, closes);
    QFETCH(QString, message);
    ScriptedMessageBoxes boxes;
    QString number = "before";
    // number is overwritten with the typed text in every row, refused or not, so "before" never
    // survives.
    QCOMPARE(pressUserNumberOk(text, number, boxes), closes);
    QCOMPARE(number, text);
    QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(boxes.shown.first().icon, MsgIcon::Exclamation);
}

void TestStartup::userNumberLimit_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("kept");
    QTest::newRow("50") << 50 << 50;
    QTest::newRow("51") << 51 << 50;
    QTest::newRow("empty") << 0 << 0;
}

void TestStartup::userNumberLimit()
{
    QFETCH(int, typed);
    QFETCH(int, kept);
    // Full-width '１' characters test that the limit counts characters: 51 typed keeps 50, and none
    // typed keeps none.
    QCOMPARE(limitUserNumber(QString(typed, QChar(u'１'))).size(), kept);
}

// No widgets are needed: the dialog is replaced by the askUserNumber hook and by
// pressUserNumberOk.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
