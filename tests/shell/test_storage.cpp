// Data root, media mode, drive scans, explanation table and path helpers.
#include "fixture.h"
#include "explain/explanation_table.h"
#include "platform/files.h"
#include "platform/run_folder.h"
#include "shell/storage.h"

#include <QTest>
#include <unistd.h>

// This lets QList<Volume> be a data column here as well.
Q_DECLARE_METATYPE(QList<Volume>)

// A folder this process cannot write into: read-only permissions, or for the
// super-user (whom permissions do not stop) a folder of the process table.
static void makeUnwritable(QString &folder)
{
    // For the super-user the caller's string is replaced, so the folder variable afterwards names
    // /proc/self rather than the fixture folder.
    if (::geteuid() == 0)
        folder = QStringLiteral("/proc/self");
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
}

class TestStorage : public QObject
{
    Q_OBJECT
private slots:
    void readMediaMode_data();
    void readMediaMode();
    void findContentDisc_data();
    void findContentDisc();
    void findDataMedium_data();
    void findDataMedium();
    void recheckMedia_data();
    void recheckMedia();
    void resolveDataRoot_data();
    void resolveDataRoot();
    void canWriteFolderLeavesNoFile();
    void explanationTable_data();
    void explanationTable();
    void explanationTableMissing();
    void explanationTableBounded_data();
    void explanationTableBounded();
    void stripTrailingSeparator_data();
    void stripTrailingSeparator();
    void userFolderPath_data();
    void userFolderPath();
    void ensureFolder();
};

// Rows pin the rules for CDFD.dat. The values must be exactly "Yes" or "No"; quotes and blanks
// around them are dropped, and a newline separates values like a comma. The file name matches in
// any letter case. Fewer than two values, an unbalanced quote or unreadable bytes give Unread,
// while a third value is ignored.
void TestStorage::readMediaMode_data()
{
    QTest::addColumn<QString>("fileName"); // "" = no file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<MediaMode>("mode");
    QTest::newRow("missing") << "" << QByteArray() << MediaMode::Unread;
    QTest::newRow("Yes,Yes") << "CDFD.dat" << QByteArray("Yes,Yes\r\n") << MediaMode::DiscAndMedium;
    QTest::newRow("Yes,No") << "CDFD.dat" << QByteArray("Yes,No\r\n") << MediaMode::DiscOnly;
    QTest::newRow("No,Yes") << "CDFD.dat" << QByteArray("No,Yes\r\n") << MediaMode::MediumOnly;
    QTest::newRow("No,No") << "CDFD.dat" << QByteArray("No,No\r\n") << MediaMode::Installed;
    QTest::newRow("quoted with spaces")
            << "CDFD.dat" << QByteArray("\"No\" , No \r\n") << MediaMode::Installed;
    QTest::newRow("on two lines") << "CDFD.dat" << QByteArray("No\nNo\n") << MediaMode::Installed;
    QTest::newRow("file name in other case")
            << "cdfd.DAT" << QByteArray("No,No\r\n") << MediaMode::Installed;
    QTest::newRow("other letter case")
            << "CDFD.dat" << QByteArray("no,no\r\n") << MediaMode::Unread;
    QTest::newRow("YES") << "CDFD.dat" << QByteArray("YES,YES\r\n") << MediaMode::Unread;
    QTest::newRow("one value") << "CDFD.dat" << QByteArray("No\r\n") << MediaMode::Unread;
    QTest::newRow("empty") << "CDFD.dat" << QByteArray() << MediaMode::Unread;
    QTest::newRow("unbalanced quote")
            << "CDFD.dat" << QByteArray("\"No,No\r\n") << MediaMode::Unread;
    QTest::newRow("binary") << "CDFD.dat" << QByteArray("\x00\xff\x81\x40,\x82", 6)
                            << MediaMode::Unread;
    QTest::newRow("extra values ignored")
            << "CDFD.dat" << QByteArray("Yes,No,No\r\n") << MediaMode::DiscOnly;
}

void TestStorage::readMediaMode()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(MediaMode, mode);
    ShellFixture fx;
    if (!fileName.isEmpty())
        fx.writeBytes(fileName, content);
    // The leading :: reaches the free function that the slot of the same name hides.
    QVERIFY(::readMediaMode(*fx.session) == mode);
}

// A label counts when it is VEX3NOD or VEXNOD in any case and is stored upper-cased; the first
// optical, ready match wins. When nothing matches, root and label are what the scan last saw: in
// the "none found" row the root is /media/b and the label is the MUSIC label read from /media/a. A
// label is cut at NUL, and one trailing separator is dropped from the root.
void TestStorage::findContentDisc_data()
{
    QTest::addColumn<QList<Volume>>("volumes");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("found");
    QTest::newRow("upper-cased label")
            << QList<Volume>{makeVolume("/media/cd", true, true, "Vex3Nod")} << "/media/cd"
            << "VEX3NOD" << true;
    QTest::newRow("short label") << QList<Volume>{makeVolume("/media/cd", true, true, "vexnod")}
                                 << "/media/cd"
                                 << "VEXNOD" << true;
    QTest::newRow("first content disc wins")
            << QList<Volume>{makeVolume("/media/a", true, true, "VEX3NOD"),
                             makeVolume("/media/b", true, true, "VEXNOD")}
            << "/media/a"
            << "VEX3NOD" << true;
    QTest::newRow("other disc first")
            << QList<Volume>{makeVolume("/media/a", true, true, "MUSIC"),
                             makeVolume("/media/b", true, true, "VEX3NOD")}
            << "/media/b"
            << "VEX3NOD" << true;
    QTest::newRow("drive without disc skipped")
            << QList<Volume>{makeVolume("/media/a", true, true, "", false),
                             makeVolume("/media/b", true, true, "VEX3NOD")}
            << "/media/b"
            << "VEX3NOD" << true;
    QTest::newRow("not optical ignored")
            << QList<Volume>{makeVolume("/media/usb", false, true, "VEX3NOD")} << ""
            << "" << false;
    QTest::newRow("none found: last drive and label")
            << QList<Volume>{makeVolume("/media/a", true, true, "MUSIC"),
                             makeVolume("/media/b", true, true, "", false)}
            << "/media/b"
            << "MUSIC" << false;
    QTest::newRow("label cut at NUL")
            << QList<Volume>{makeVolume("/media/cd", true, true,
                                        QString("VEX3NOD") + QChar(0) + "junk")}
            << "/media/cd"
            << "VEX3NOD" << true;
    QTest::newRow("trailing separator removed")
            << QList<Volume>{makeVolume("/mnt/cd/", true, false, "VEX3NOD")} << "/mnt/cd"
            << "VEX3NOD" << true;
}

void TestStorage::findContentDisc()
{
    QFETCH(QList<Volume>, volumes);
    QFETCH(QString, root);
    QFETCH(QString, label);
    QFETCH(bool, found);
    ShellFixture fx;
    fx.volumes.list = volumes;
    ::findContentDisc(*fx.session, fx.platform);
    QCOMPARE(fx.session->paths.contentRoot, root);
    QCOMPARE(fx.session->paths.contentLabel, label);
    QCOMPARE(isContentLabel(fx.session->paths.contentLabel), found);
    // The disc scan itself never shows a message; the questions belong to the start-up sequence.
    QVERIFY(fx.messages.shown.isEmpty());
}

// Only removable, non-optical volumes labelled ZEL in any case count, and a fixed disk with that
// label is passed over. With no match, the last removable root and the last label read,
// upper-cased, are left behind.
void TestStorage::findDataMedium_data()
{
    QTest::addColumn<QList<Volume>>("volumes");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("mark");
    QTest::newRow("lower-case zel")
            << QList<Volume>{makeVolume("/media/u/zel", false, true, "zel")} << "/media/u/zel"
            << "ZEL";
    QTest::newRow("fixed disk labelled ZEL ignored")
            << QList<Volume>{makeVolume("/data", false, false, "ZEL")} << ""
            << "";
    QTest::newRow("other stick then ZEL")
            << QList<Volume>{makeVolume("/media/a", false, true, "PHOTOS"),
                             makeVolume("/media/b", false, true, "Zel")}
            << "/media/b"
            << "ZEL";
    QTest::newRow("no stick: last label")
            << QList<Volume>{makeVolume("/media/a", false, true, "photos"),
                             makeVolume("/media/b", false, true, "", false)}
            << "/media/b"
            << "PHOTOS";
}

void TestStorage::findDataMedium()
{
    QFETCH(QList<Volume>, volumes);
    QFETCH(QString, dir);
    QFETCH(QString, mark);
    ShellFixture fx;
    fx.volumes.list = volumes;
    ::findDataMedium(*fx.session, fx.platform);
    QCOMPARE(fx.session->paths.userDataDir, dir);
    QCOMPARE(fx.session->paths.dataMediumMark, mark);
    QCOMPARE(fx.busy.depth, 0);
    // maxDepth 1 means the busy pointer is raised once for the scan and lowered again, never
    // nested.
    QCOMPARE(fx.busy.maxDepth, 1);
}

void TestStorage::recheckMedia_data()
{
    QTest::addColumn<MediaMode>("mode");
    QTest::addColumn<QString>("userNumber");
    QTest::addColumn<bool>("contentFound");
    QTest::addColumn<QString>("contentRoot"); // "<cdrom>" = ProgramDir/CDROM
    QTest::addColumn<QString>("userDataDir"); // "<user>" = DataRoot/d + number
    QTest::addColumn<QString>("mark");
    // "<cdrom>" and "<user>" are resolved in recheckMedia against the fixture's own folders.
    QTest::newRow("NN") << MediaMode::Installed << "12" << true << "<cdrom>"
                        << "<user>"
                        << "ZEL";
    QTest::newRow("YY") << MediaMode::DiscAndMedium << "12" << true << "/media/cd"
                        << "/media/zel"
                        << "ZEL";
    // An Unread mode is rechecked like DiscAndMedium, looking for both the disc and the stick.
    QTest::newRow("empty mode") << MediaMode::Unread << "12" << true << "/media/cd"
                                << "/media/zel"
                                << "ZEL";
    QTest::newRow("YN") << MediaMode::DiscOnly << "12" << true << "/media/cd"
                        << "<user>"
                        << "ZEL";
    QTest::newRow("NY") << MediaMode::MediumOnly << "12" << true << "<cdrom>"
                        << "/media/zel"
                        << "ZEL";
    // An unsafe number yields neither a user folder nor the ZEL mark, even in installed mode.
    QTest::newRow("NN unsafe number") << MediaMode::Installed << "../x" << true << "<cdrom>"
                                      << ""
                                      << "";
}

void TestStorage::recheckMedia()
{
    QFETCH(MediaMode, mode);
    QFETCH(QString, userNumber);
    QFETCH(bool, contentFound);
    QFETCH(QString, contentRoot);
    QFETCH(QString, userDataDir);
    QFETCH(QString, mark);
    ShellFixture fx;
    fx.volumes.list = {makeVolume("/media/cd", true, true, "VEX3NOD"),
                       makeVolume("/media/zel", false, true, "ZEL")};
    Session &s = *fx.session;
    s.mediaMode = mode;
    s.userNumber = userNumber;
    s.paths.dataRoot = fx.documents + "/ZelSoft3";
    // The stale values prove that recheckMedia overwrites each field in every mode instead of
    // keeping an earlier result.
    s.paths.contentRoot = "stale";
    s.paths.userDataDir = "stale";
    s.paths.dataMediumMark = "stale";
    ::recheckMedia(s, fx.platform);
    QCOMPARE(isContentLabel(s.paths.contentLabel), contentFound);
    QCOMPARE(s.paths.contentRoot,
             contentRoot == "<cdrom>" ? fx.programDir + "/CDROM" : contentRoot);
    QCOMPARE(s.paths.userDataDir,
             userDataDir == "<user>" ? s.paths.dataRoot + "/d" + userNumber : userDataDir);
    QCOMPARE(s.paths.dataMediumMark, mark);
    QCOMPARE(fx.busy.depth, 0);
}

void TestStorage::resolveDataRoot_data()
{
    QTest::addColumn<QString>("docsState"); // writable, readonly, empty, missing
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("dataRoot"); // "<docs>", "<prog>", ""
    QTest::addColumn<bool>("message");
    // Documents/ZelSoft3 is used only when the documents folder can be written. Any other state of
    // the documents folder falls back to programDir itself, and only when neither works is the
    // root left empty with one message.
    QTest::newRow("documents writable") << "writable" << true << "<docs>" << false;
    QTest::newRow("documents read-only") << "readonly" << true << "<prog>" << false;
    QTest::newRow("documents query empty") << "empty" << true << "<prog>" << false;
    QTest::newRow("documents missing") << "missing" << true << "<prog>" << false;
    QTest::newRow("nothing writable") << "readonly" << false << "" << true;
}

void TestStorage::resolveDataRoot()
{
    QFETCH(QString, docsState);
    QFETCH(bool, programWritable);
    QFETCH(QString, dataRoot);
    QFETCH(bool, message);
    ShellFixture fx;
    if (docsState == "readonly")
        makeUnwritable(fx.platform.documentsFolder);
    else if (docsState == "empty")
        fx.platform.documentsFolder.clear();
    else if (docsState == "missing")
        fx.platform.documentsFolder = fx.tmp.path() + "/nowhere";
    if (!programWritable)
        makeUnwritable(fx.session->paths.programDir);
    Session &s = *fx.session;
    ::resolveDataRoot(s, fx.platform);
    const QString expected = dataRoot == "<docs>"   ? fx.documents + "/ZelSoft3"
                             : dataRoot == "<prog>" ? s.paths.programDir
                                                    : QString();
    QCOMPARE(s.paths.dataRoot, expected);
    QCOMPARE(fx.messages.shown.size(), message ? 1 : 0);
    if (message)
        QCOMPARE(fx.messages.shown.first().text,
                 " My Documents に書き込みができません。\rまた、" + s.paths.programDir +
                         " にも書き込めません。\rメーカーに連絡してください。");
    // Without a data root, no working folders are derived.
    if (expected.isEmpty()) {
        QCOMPARE(s.paths.tempDir, QString());
        QCOMPARE(s.paths.sessionRecordDir, QString());
    } else {
        // The run's own working folders, named by host and process.
        QCOMPARE(s.paths.runDir, expected + "/ZELRun/" + thisRunName());
        QCOMPARE(s.paths.tempDir, s.paths.runDir + "/ZELTemp");
        QCOMPARE(s.paths.sessionRecordDir, s.paths.runDir + "/kaitou");
    }
    // ZelSoft3 exists only under a writable documents folder; no write-test
    // file is left anywhere.
    QCOMPARE(QFileInfo::exists(fx.documents + "/ZelSoft3"), dataRoot == "<docs>");
    QCOMPARE(QFileInfo::exists(fx.programDir + "/ZelSoft3"), false);
    // Write permission is given back so that filesBelow can read the tree and QTemporaryDir can
    // remove it.
    QFile::setPermissions(fx.documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(fx.programDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList all = ShellFixture::filesBelow(fx.tmp.path());
    // No ZelTest file may remain from the write probes, whichever folder was tried.
    QVERIFY2(all.filter("ZelTest").isEmpty(), qPrintable(all.join(',')));
}

// The probe removes an older ZelTest.dat as well, and reports false for a missing folder and for
// an empty path.
void TestStorage::canWriteFolderLeavesNoFile()
{
    ShellFixture fx;
    QFile old(fx.documents + "/ZelTest.dat");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("left from before");
    old.close();
    QVERIFY(canWriteFolder(fx.documents));
    QVERIFY(!QFileInfo::exists(fx.documents + "/ZelTest.dat"));
    QVERIFY(!canWriteFolder(fx.tmp.path() + "/nowhere"));
    QVERIFY(!canWriteFolder(QString()));
}

// The table is comma-separated with quoted fields, and titles match exactly, so case matters. The
// first row with a title wins. A row with an empty title ends the look-up, so "b.rtf" after it is
// never reached. A file name holding "/", "\\" or being ".." is rejected, and since the look-up
// stops at the first matching title, an unsafe first row hides a good later one.
void TestStorage::explanationTable_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    const QString table = "F361_1_1.rtf,zel001.rtf\r\n"
                          "三平方の定理.rtf,zel002.rtf\r\n"
                          "三平方の定理.rtf,zel999.rtf\r\n"
                          "\"直角, 三角形.rtf\",zel003.rtf\r\n";
    QTest::newRow("problem title") << table << "F361_1_1.rtf"
                                   << "zel001.rtf";
    QTest::newRow("title twice: first row") << table << "三平方の定理.rtf"
                                            << "zel002.rtf";
    QTest::newRow("quoted title with comma") << table << "直角, 三角形.rtf"
                                             << "zel003.rtf";
    QTest::newRow("compared exactly") << table << "f361_1_1.rtf"
                                      << "";
    QTest::newRow("unknown") << table << "none.rtf"
                             << "";
    QTest::newRow("empty title ends the look-up")
            << QString("a.rtf,1.rtf\r\n,2.rtf\r\nb.rtf,3.rtf\r\n") << "b.rtf"
            << "";
    QTest::newRow("file name with separator") << QString("a.rtf,../../etc/passwd\r\n") << "a.rtf"
                                              << "";
    QTest::newRow("file name with backslash") << QString("a.rtf,..\\x.rtf\r\n") << "a.rtf"
                                              << "";
    QTest::newRow("file name dot dot") << QString("a.rtf,..\r\n") << "a.rtf"
                                       << "";
    QTest::newRow("unsafe first row hides later row")
            << QString("a.rtf,x/y.rtf\r\na.rtf,ok.rtf\r\n") << "a.rtf"
            << "";
}

void TestStorage::explanationTable()
{
    QFETCH(QString, content);
    QFETCH(QString, title);
    QFETCH(QString, file);
    ShellFixture fx;
    fx.writeData("ZelData3.dat", content);
    LoadExplanationTable(*fx.session, fx.platform);
    QVERIFY(fx.messages.shown.isEmpty());
    QCOMPARE(explanationFileName(fx.session->explanations, title), file);
    // The reverse map from file name back to title has to agree with the forward look-up.
    if (!file.isEmpty())
        QCOMPARE(explanationTitlesByFile(fx.session->explanations).value(file), title);
}

// The preset row shows that a missing file clears what an earlier load left behind, instead of
// keeping it.
void TestStorage::explanationTableMissing()
{
    ShellFixture fx;
    fx.session->explanations.rows[0] = {"old.rtf", "old.rtf"};
    fx.session->explanations.count = 1;
    LoadExplanationTable(*fx.session, fx.platform);
    QCOMPARE(fx.messages.texts(), QStringList{"ZelData3 のファイルが有りません。"});
    QCOMPARE(fx.session->explanations.count, 0);
    QCOMPARE(explanationFileName(fx.session->explanations, "old.rtf"), QString());
}

void TestStorage::explanationTableBounded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxRows");
    // 3500 rows are more than the 3001 the table keeps: t0 to t3000 stay and t3001 is dropped.
    QByteArray many;
    for (int i = 0; i < 3500; ++i)
        many += "t" + QByteArray::number(i) + ".rtf,f" + QByteArray::number(i) + ".rtf\r\n";
    QTest::newRow("more than 3001 rows") << many << 3001;
    QByteArray garbage;
    // Deterministic pseudo-random bytes, with no guarantee of any valid line.
    for (int i = 0; i < 100000; ++i)
        garbage.append(char((i * 7919) & 0xff));
    QTest::newRow("binary garbage") << garbage << 3001;
    // A single 2 MiB line without a break must still produce no more than one row.
    QTest::newRow("long line") << QByteArray(2 * 1024 * 1024, 'x') << 1;
    QTest::newRow("unbalanced quotes") << QByteArray("\"a,b\r\n\"c,d\r\n") << 2;
    QTest::newRow("invalid code page bytes") << QByteArray("\x81\x20.rtf,\xa0\xa0\r\n") << 1;
}

void TestStorage::explanationTableBounded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxRows);
    ShellFixture fx;
    fx.writeBytes("ZelData3.dat", bytes);
    LoadExplanationTable(*fx.session, fx.platform);
    QVERIFY(fx.session->explanations.count <= maxRows);
    // At least one row comes out of every input here, even binary garbage.
    QVERIFY(fx.session->explanations.count >= 1);
    // Only the row with 3500 clean lines has an exact count and known names to check.
    if (QTest::currentDataTag() == QByteArray("more than 3001 rows")) {
        QCOMPARE(fx.session->explanations.count, 3001);
        QCOMPARE(explanationFileName(fx.session->explanations, "t3000.rtf"), QString("f3000.rtf"));
        QCOMPARE(explanationFileName(fx.session->explanations, "t3001.rtf"), QString());
    }
}

void TestStorage::stripTrailingSeparator_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // At most one trailing separator is removed: "/a//" keeps one, and "/" becomes empty.
    QTest::newRow("one") << "/media/cd/"
                         << "/media/cd";
    QTest::newRow("none") << "/media/cd"
                          << "/media/cd";
    QTest::newRow("only one removed") << "/a//"
                                      << "/a/";
    QTest::newRow("root") << "/"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStorage::stripTrailingSeparator()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(::stripTrailingSeparator(in), out);
}

void TestStorage::userFolderPath_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("folder"); // "" = no folder
    // The folder is "d" followed by the number exactly as typed. Because of the prefix, ".."
    // becomes the plain name "d..", and a backslash stays an ordinary character. A "/" anywhere,
    // NUL or an empty number gives no folder.
    QTest::newRow("12") << "12"
                        << "d12";
    QTest::newRow("012 differs") << "012"
                                 << "d012";
    QTest::newRow("trailing blank differs") << "12 "
                                            << "d12 ";
    QTest::newRow("dots are a plain name") << ".."
                                           << "d..";
    QTest::newRow("backslash is a plain character") << "a\\b"
                                                    << "da\\b";
    QTest::newRow("separator refused") << "../../etc"
                                       << "";
    QTest::newRow("inner separator refused") << "1/2"
                                             << "";
    QTest::newRow("NUL refused") << QString("1") + QChar(0) << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStorage::userFolderPath()
{
    QFETCH(QString, number);
    QFETCH(QString, folder);
    ShellFixture fx;
    fx.session->paths.dataRoot = fx.documents;
    fx.session->userNumber = number;
    QCOMPARE(::userFolderPath(*fx.session),
             folder.isEmpty() ? QString() : fx.documents + "/" + folder);
}

void TestStorage::ensureFolder()
{
    ShellFixture fx;
    ensureSubfolder(fx.documents + "/a");
    QVERIFY(QFileInfo(fx.documents + "/a").isDir());
    // The listing must show only "a", so a second call differing only in letter case creates no
    // new folder. The isDir check allows a file system where "A" resolves to the existing "a".
    ensureSubfolder(fx.documents + "/A"); // the existing "a" counts
    QVERIFY(!QFileInfo::exists(fx.documents + "/A") || QFileInfo(fx.documents + "/A").isDir());
    QCOMPARE(QDir(fx.documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"a"});
    ensureSubfolder(QString());                      // nothing happens
    // Only the last level is created: with its parent missing the call creates nothing, neither
    // the parent nor the child.
    ensureSubfolder(fx.documents + "/missing/deep"); // parent missing: not created, no crash
    QVERIFY(!QFileInfo::exists(fx.documents + "/missing"));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "test_storage.moc"
