// Case-insensitive lookup, archive bit, wildcard listing, atomic and batch copy.
#include "../common/file_bytes.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include "../shutdown/private_mounts.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

// Creates or truncates the file and writes `content`. A failed open records a failure and returns
// from this helper only.
static void touch(const QString &path, const QByteArray &content = QByteArray())
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void findEntry_data();
    void findEntry();
    void resolvePath_data();
    void resolvePath();
    void archiveBit();
    void archiveBitThatDoesNotStick_data();
    void archiveBitThatDoesNotStick();
    void listMatching_data();
    void listMatching();
    void listingTakesLinksAsWhatTheyPointTo();
    void copyKeepsArchiveBitAndReplaces();
    void copyFailureLeavesDestination();
    void batchCopy_data();
    void batchCopy();
    void staleCopyTemps_data();
    void staleCopyTemps();
    void sameContent_data();
    void sameContent();

private:
    // Shared by several test functions. Names such as a.bin are reused across rows, and touch
    // truncates them each time.
    QTemporaryDir m_tmp;
};

void TestFiles::findEntry_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("name");
    // A hit is compared as the full path, the folder joined with '/' and the stored spelling.
    QTest::addColumn<QString>("expected"); // name found, "" for none
    QTest::newRow("exact") << QStringList{"CDFD.dat"} << "CDFD.dat"
                           << "CDFD.dat";
    QTest::newRow("other case") << QStringList{"cdfd.DAT"} << "CDFD.dat"
                                << "cdfd.DAT";
    // When both an exact and a case-only match exist, the exact spelling is returned.
    QTest::newRow("exact wins over case match") << QStringList{"ZELFILE", "Zelfile"} << "Zelfile"
                                                << "Zelfile";
    // With no exact match, the case-only matches are taken in sorted order. "ZELFILE" sorts before
    // "zelfile" because 'Z' (0x5A) is below 'z' (0x7A).
    QTest::newRow("first case match in sorted order")
            << QStringList{"zelfile", "ZELFILE"} << "Zelfile"
            << "ZELFILE";
    QTest::newRow("hidden file found") << QStringList{".ZelData3.dat"} << ".zeldata3.dat"
                                       << ".ZelData3.dat";
    QTest::newRow("missing") << QStringList{"a.dat"} << "b.dat"
                             << "";
    // These names are refused outright. sub/x really exists (see findEntry), so its refusal is not
    // just a missing file.
    QTest::newRow("dot dot refused") << QStringList{} << ".."
                                     << "";
    QTest::newRow("dot refused") << QStringList{} << "."
                                 << "";
    QTest::newRow("separator refused") << QStringList{} << "sub/x"
                                       << "";
    QTest::newRow("NUL refused") << QStringList{"a"} << QString(QStringLiteral("a") + QChar(0))
                                 << "";
    QTest::newRow("empty refused") << QStringList{"a"} << ""
                                   << "";
}

void TestFiles::findEntry()
{
    QFETCH(QStringList, present);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &p : present)
        touch(dir.filePath(p));
    // The subfolder with a file in it lets the "separator refused" row show that a name with '/'
    // is not walked into.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    touch(dir.filePath(QStringLiteral("sub/x")));
    const QString got = ::findEntry(dir.path(), name);
    // A refusal or miss must come back as a null QString, not as the folder path.
    QCOMPARE(got, expected.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + expected);
}

void TestFiles::resolvePath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected"); // relative to the fixture, "" for refused
    // Each existing component is matched without regard to case, so "DATA/cdfd.dat" becomes the
    // stored "data/CDFD.dat". Components that do not exist keep the spelling given, whether file
    // or folder.
    QTest::newRow("existing in other case") << "DATA/cdfd.dat"
                                            << "data/CDFD.dat";
    QTest::newRow("missing leaf keeps spelling") << "data/New.dat"
                                                 << "data/New.dat";
    QTest::newRow("missing folder keeps spelling") << "Kaitou/YKNo_361.dat"
                                                   << "Kaitou/YKNo_361.dat";
    // "..", an empty component and an absolute path are refused, giving a null string.
    QTest::newRow("dot dot refused") << "data/../x"
                                     << "";
    QTest::newRow("empty component refused") << "data//CDFD.dat"
                                             << "";
    QTest::newRow("absolute refused") << "/etc/passwd"
                                      << "";
}

void TestFiles::resolvePath()
{
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    touch(dir.filePath(QStringLiteral("data/CDFD.dat")));
    QCOMPARE(::resolvePath(dir.path(), relative),
             expected.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + expected);
}

void TestFiles::archiveBit()
{
    const QString f = m_tmp.filePath(QStringLiteral("arch.dat"));
    touch(f);
    // fileAttributes gives 0 for a fresh file and 32 once the archive bit is set. A missing file
    // gives -1, and setArchiveBit on it fails.
    QCOMPARE(fileAttributes(f), 0);
    QVERIFY(setArchiveBit(f, true));
    QCOMPARE(fileAttributes(f), 32);
    // Setting the bit must not drop the owner's read permission.
    QVERIFY(QFile::permissions(f) & QFile::ReadOwner); // other bits kept
    QVERIFY(setArchiveBit(f, false));
    QCOMPARE(fileAttributes(f), 0);
    QCOMPARE(fileAttributes(m_tmp.filePath(QStringLiteral("missing"))), -1);
    QVERIFY(!setArchiveBit(m_tmp.filePath(QStringLiteral("missing")), true));
}

// A folder whose file system cannot keep the owner-execute bit.
struct BitLosingFolder
{
    // Owns the folder for the row; it is removed when the fixture ends.
    QTemporaryDir tmp;
    QString dir;
    // Non-empty when the row cannot be set up; the test then skips with this text.
    QString skip;

    // "never shown" and "always shown" are simulated on a plain folder through
    // simulateArchiveBitLoss. The other kinds mount a real FAT image over `dir`.
    explicit BitLosingFolder(const QString &kind)
    {
        dir = tmp.path() + QStringLiteral("/data");
        QDir().mkpath(dir);
        if (kind == QLatin1String("never shown") || kind == QLatin1String("always shown")) {
            simulateArchiveBitLoss({dir, kind == QLatin1String("always shown")});
            return;
        }
        // A FAT image on a loop device; mode options as a stick is often
        // mounted (every file shows the bit) or with showexec (none does).
        const QString image = tmp.path() + QStringLiteral("/fat.img");
        // Mounting is tried only when privateMounts() reports the namespace entered in main.
        if (!privateMounts()) {
            skip = QStringLiteral("no private mount namespace");
            return;
        }
        QFile img(image);
        // A 4 MiB file is made to hold the FAT file system.
        if (!img.open(QIODevice::WriteOnly) || !img.resize(4 * 1024 * 1024)) {
            skip = QStringLiteral("no image file");
            return;
        }
        img.close();
        if (QProcess::execute(QStringLiteral("mkfs.vfat"),
                              {QStringLiteral("-n"), QStringLiteral("ZEL"), image}) != 0) {
            skip = QStringLiteral("mkfs.vfat not available");
            return;
        }
        // Only "FAT, showexec" mounts with showexec; every other FAT kind uses fmask=0022, which
        // leaves the execute bits on every file.
        const QString options = kind == QLatin1String("FAT, showexec")
                                        ? QStringLiteral("loop,showexec")
                                        : QStringLiteral("loop,fmask=0022");
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                               options, image, dir}) != 0) {
            skip = QStringLiteral("this system cannot mount a FAT image");
            return;
        }
        mountedByTest() << dir;
    }
    // The simulation is cleared and the mount undone, so later rows start from a plain folder.
    ~BitLosingFolder()
    {
        simulateArchiveBitLoss({});
        unmountByTest(dir);
    }
    QString file(const QString &name) const { return dir + QLatin1Char('/') + name; }
};

void TestFiles::archiveBitThatDoesNotStick_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("bit never shown") << "never shown";
    QTest::newRow("bit shown on every file") << "always shown";
    QTest::newRow("FAT image, showexec") << "FAT, showexec";
    QTest::newRow("FAT image, every file executable") << "FAT";
}

void TestFiles::archiveBitThatDoesNotStick()
{
    QFETCH(QString, kind);
    BitLosingFolder f(kind);
    if (!f.skip.isEmpty())
        QSKIP(qPrintable(f.skip));
    const QString changed = f.file(QStringLiteral("DK361_1.dat"));
    const QString merged = f.file(QStringLiteral("DK361_2.dat"));
    touch(changed, "changed");
    touch(merged, "merged");

    // Opposite marks on two files in the same folder check that each file keeps its own mark, even
    // where the file system would show the bit on all files or on none.
    QVERIFY(setArchiveBit(merged, false));
    QVERIFY(setArchiveBit(changed, true));
    QCOMPARE(fileAttributes(changed), 32);
    QCOMPARE(fileAttributes(merged), 0);
    // The mark survives a rewrite, as the mode bit does.
    touch(changed, "changed again");
    QCOMPARE(fileAttributes(changed), 32);
    // What keeps the marks is never taken for a status or record.
    QCOMPARE(::listMatching(f.dir, QStringLiteral("*.dat")),
             (QStringList{"DK361_1.dat", "DK361_2.dat"}));

    // Copies carry the mark out of and into such a folder.
    QTemporaryDir plain;
    const QString out = plain.filePath(QStringLiteral("DK361_1.dat"));
    // A copy out of the folder keeps each file's mark: 32 for changed, 0 for merged.
    QVERIFY(copyFileAtomic(changed, out));
    QCOMPARE(fileAttributes(out), 32);
    QVERIFY(copyFileAtomic(merged, plain.filePath(QStringLiteral("DK361_2.dat"))));
    QCOMPARE(fileAttributes(plain.filePath(QStringLiteral("DK361_2.dat"))), 0);
    QVERIFY(setArchiveBit(out, true));
    const QString back = f.file(QStringLiteral("DK361_3.dat"));
    // The copy back into the folder under a new name carries the mark that was set on the outside
    // copy.
    QVERIFY(copyFileAtomic(out, back));
    QCOMPARE(fileAttributes(back), 32);

    // Clearing changed leaves back at 32, so marks are kept per file, not per folder.
    QVERIFY(setArchiveBit(changed, false));
    QCOMPARE(fileAttributes(changed), 0);
    QCOMPARE(fileAttributes(back), 32);
    // A file made again under a removed name starts unmarked.
    QVERIFY(removeFile(back));
    touch(back, "new");
    QCOMPARE(fileAttributes(back), 0);
    // With its last file the folder is empty again.
    for (const QString &path : {changed, merged, back})
        QVERIFY(removeFile(path));
    // Hidden entries are listed too, so any leftover mark storage would show here.
    QCOMPARE(QDir(f.dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestFiles::listMatching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    // Matching ignores case and results come back sorted: 1_0_1, 1_0_2, 1_1_1, whatever the case
    // of "Yk" or "YK".
    QTest::newRow("prefix any case")
            << "yk361_*" << QStringList{"Yk361_1_0_1.dat", "YK361_1_0_2.dat", "Yk361_1_1_1.dat"};
    QTest::newRow("extension") << "*.DAT"
                               << QStringList{"DK361_1.dat", "Yk361_1_0_1.dat", "YK361_1_0_2.dat",
                                              "Yk361_1_1_1.dat"};
    QTest::newRow("question mark") << "DK361_?.dat" << QStringList{"DK361_1.dat"};
    // "*.*" also takes "noext", a name with no dot at all.
    QTest::newRow("star dot star takes names without dot")
            << "*.*" << QStringList{"DK361_1.dat",     "noext",           "readme.txt",
                                    "Yk361_1_0_1.dat", "YK361_1_0_2.dat", "Yk361_1_1_1.dat"};
    QTest::newRow("no match") << "DA361_*" << QStringList{};
    // A pattern holding a separator gives an empty list rather than reaching another folder.
    QTest::newRow("separator refused") << "../*" << QStringList{};
}

void TestFiles::listMatching()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    for (const char *n : {"Yk361_1_1_1.dat", "YK361_1_0_2.dat", "Yk361_1_0_1.dat", "DK361_1.dat",
                          "noext", "readme.txt"})
        touch(dir.filePath(QString::fromLatin1(n)));
    // A folder whose name matches the patterns must still be left out of every list.
    QDir(dir.path()).mkdir(QStringLiteral("Yk361_folder.dat")); // folders are not listed
    QCOMPARE(::listMatching(dir.path(), pattern), expected);
}

void TestFiles::listingTakesLinksAsWhatTheyPointTo()
{
    QTemporaryDir dir;
    touch(dir.filePath("a.dat"));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // b.dat links to a file and is listed; c.dat links to a folder and is not; d.dat links to
    // nothing and is still listed.
    QVERIFY(QFile::link(dir.filePath("a.dat"), dir.filePath("b.dat")));
    QVERIFY(QFile::link(dir.filePath("sub"), dir.filePath("c.dat")));
    QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("d.dat")));
    QCOMPARE(::listMatching(dir.path(), "*.dat"), (QStringList{"a.dat", "b.dat", "d.dat"}));
    // findEntry does not skip folders: the link to a folder is found through a case-only match.
    QCOMPARE(::findEntry(dir.path(), "C.DAT"), dir.filePath("c.dat"));
}

void TestFiles::copyKeepsArchiveBitAndReplaces()
{
    const QString src = m_tmp.filePath(QStringLiteral("src.dat"));
    const QString dst = m_tmp.filePath(QStringLiteral("dst.dat"));
    touch(src, "new content");
    touch(dst, "old");
    QVERIFY(setArchiveBit(src, true));
    // The copy replaces an existing destination and carries the source's archive bit, whether it
    // is set (32) or clear (0).
    QVERIFY(copyFileAtomic(src, dst));
    QVERIFY(sameFileContent(src, dst));
    QCOMPARE(fileAttributes(dst), 32);
    QVERIFY(setArchiveBit(src, false));
    QVERIFY(copyFileAtomic(src, dst));
    QCOMPARE(fileAttributes(dst), 0);
    // No temporary file is left behind.
    QCOMPARE(QDir(m_tmp.path())
                     .entryList(QDir::Files | QDir::Hidden)
                     .filter(QStringLiteral("zelcopy")),
             QStringList());
}

void TestFiles::copyFailureLeavesDestination()
{
    const QString dst = m_tmp.filePath(QStringLiteral("keep.dat"));
    touch(dst, "keep");
    // A missing source and a folder as source both fail, and the destination keeps "keep".
    QVERIFY(!copyFileAtomic(m_tmp.filePath(QStringLiteral("missing.dat")), dst));
    QVERIFY(!copyFileAtomic(m_tmp.path(), dst)); // a folder is not a file
    QFile f(dst);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
    // A destination folder that does not exist makes the copy fail.
    QVERIFY(!copyFileAtomic(dst, m_tmp.filePath(QStringLiteral("no/such/dir/x.dat"))));
}

void TestFiles::batchCopy_data()
{
    // Each fault touches only b.dat; a.dat and c.dat must arrive in every row.
    QTest::addColumn<QString>("fault"); // what goes wrong with the copy of b.dat
    QTest::addColumn<bool>("bArrives");
    QTest::newRow("none") << "" << true;
    QTest::newRow("write fails") << "write" << false;
    QTest::newRow("written copy differs from source") << "garbage" << false;
    QTest::newRow("source missing") << "nosource" << false;
    QTest::newRow("target folder missing") << "nofolder" << false;
    // The source written again between the staging and the commit (same
    // size): the copy holds what it was and is not taken for it.
    QTest::newRow("small source changed after staging") << "changed" << false;
    QTest::newRow("large source changed after staging") << "changed large" << false;
}

void TestFiles::batchCopy()
{
    QFETCH(QString, fault);
    QFETCH(bool, bArrives);
    QTemporaryDir dir;
    const QString from = dir.filePath("from"), to = dir.filePath("to"),
                  other = dir.filePath("other");
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(to) && QDir().mkpath(other));
    touch(from + "/a.dat", "new a");
    // Every row but "changed" gives b.dat 100000 bytes, so the expected content in the final check
    // is that buffer.
    touch(from + "/b.dat", fault == "changed" ? QByteArray("new b") : QByteArray(100000, 'b'));
    touch(from + "/c.dat", "new c");
    QVERIFY(setArchiveBit(from + "/c.dat", true));
    touch(to + "/b.dat", "old b");
    touch(other + "/c.dat", "old c");
    if (fault == "nosource")
        QVERIFY(QFile::remove(from + "/b.dat"));
    // The "nofolder" row aims b.dat at a folder that is never made.
    const QString bTarget = fault == "nofolder" ? dir.filePath("gone/b.dat") : to + "/b.dat";

    // Stands in for the copy step. For b.dat it can refuse ("write") or write 7 bytes of "garbage"
    // into the staged file; every other call uses writeFileCopy.
    CopyBatch::Writer writer = [&](const QString &src, const QString &temp) {
        if (src.endsWith("b.dat") && fault == "write")
            return false;
        if (src.endsWith("b.dat") && fault == "garbage") {
            QFile f(temp);
            return f.open(QIODevice::WriteOnly) && f.write("garbage") == 7;
        }
        return writeFileCopy(src, temp);
    };
    CopyBatch batch(writer);
    // add returns an index that arrived() and target() take later.
    const int a = batch.add(from + "/a.dat", to + "/a.dat");
    const int b = batch.add(from + "/b.dat", bTarget);
    const int c = batch.add(from + "/c.dat", other + "/c.dat");
    // The source is rewritten after add and before commit, so the staged copy holds the old
    // content.
    if (fault == "changed")
        touch(from + "/b.dat", "NEW B");
    else if (fault == "changed large")
        touch(from + "/b.dat", QByteArray(100000, 'c'));
    // Before the commit nothing has replaced anything, and the staged copies
    // are not seen as records.
    QCOMPARE(::listMatching(to, "*.dat"), QStringList{"b.dat"});
    QCOMPARE(readBytes(other + "/c.dat"), QByteArray("old c"));
    QVERIFY(!batch.arrived(a));
    batch.commit();

    QVERIFY(batch.arrived(a));
    QVERIFY(batch.arrived(c));
    // a and c arrive whatever happens to b, so one failed entry does not stop the rest of the
    // batch.
    QCOMPARE(batch.arrived(b), bArrives);
    QCOMPARE(readBytes(to + "/a.dat"), QByteArray("new a"));
    QCOMPARE(readBytes(other + "/c.dat"), QByteArray("new c"));
    QCOMPARE(fileAttributes(other + "/c.dat"), 32);
    QCOMPARE(fileAttributes(to + "/a.dat"), 0);
    // When b does not arrive, the old "old b" stays in place untouched.
    QCOMPARE(readBytes(to + "/b.dat"), bArrives ? QByteArray(100000, 'b') : QByteArray("old b"));
    // target gives the absolute path even when its folder is missing.
    QCOMPARE(batch.target(b), QFileInfo(bTarget).absoluteFilePath());
    // No staged ".zelcopy" file is left in either target folder after the commit.
    for (const QString &d : {to, other})
        QCOMPARE(::listMatching(d, ".zelcopy*"), QStringList());
}

void TestFiles::staleCopyTemps_data()
{
    // The name is filled in with the owning process id by arg() before use.
    QTest::addColumn<QString>("name");  // "%1" stands for the process id
    QTest::addColumn<QString>("owner"); // self, dead, live
    QTest::addColumn<bool>("oldFile");  // last written two days ago
    QTest::addColumn<bool>("removed");
    // A temp is removed when its process is this one or has ended, or when it is two days old even
    // under a running id. A name with no id is removed too. Other hidden files and records stay.
    QTest::newRow("left by this process") << ".zelcopy.%1.3.tmp"
                                          << "self" << false << true;
    QTest::newRow("left by a process that ended") << ".zelcopy.%1.7.tmp"
                                                  << "dead" << false << true;
    QTest::newRow("copy under way elsewhere") << ".zelcopy.%1.2.tmp"
                                              << "live" << false << false;
    QTest::newRow("long forgotten, id reused") << ".zelcopy.%1.2.tmp"
                                               << "live" << true << true;
    QTest::newRow("without a process id") << ".zelcopy.AbC123"
                                          << "self" << false << true;
    QTest::newRow("another hidden file") << ".other.%1.tmp"
                                         << "dead" << true << false;
    QTest::newRow("a record") << "Yk361_1_0_%1.dat"
                              << "dead" << true << false;
}

void TestFiles::staleCopyTemps()
{
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(bool, oldFile);
    QFETCH(bool, removed);
    qint64 pid = ::getpid();
    if (owner == "live") {
        // Pid 1 stands for a process that is running.
        pid = 1; // always running
    } else if (owner == "dead") {
        // The forked child exits at once and is reaped, so its id belongs to a process that has
        // ended.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        QVERIFY(child > 0);
        ::waitpid(child, nullptr, 0);
        pid = child;
    }
    QTemporaryDir dir;
    const QString file = name.arg(pid);
    touch(dir.filePath(file), "partial");
    touch(dir.filePath("DK361_1.dat"), "status");
    if (oldFile) {
        struct utimbuf times;
        // Both access and modification times are set to now minus 172800 seconds (2 × 24 × 3600).
        times.actime = times.modtime = ::time(nullptr) - 2 * 24 * 3600;
        QVERIFY(::utime(QFile::encodeName(dir.filePath(file)).constData(), &times) == 0);
    }
    // Only names starting ".zelcopy." count as copy temps. For those, the temp must not show up in
    // a "*.dat" listing.
    QCOMPARE(isCopyTempName(file), file.startsWith(".zelcopy."));
    if (isCopyTempName(file))
        QCOMPARE(::listMatching(dir.path(), "*.dat"), QStringList{"DK361_1.dat"});

    // The return value is the number of files removed: 1 or 0 here.
    QCOMPARE(removeStaleCopyTemps(dir.path()), removed ? 1 : 0);
    QCOMPARE(QFile::exists(dir.filePath(file)), !removed);
    // The record DK361_1.dat is kept in every row.
    QVERIFY(QFile::exists(dir.filePath("DK361_1.dat")));
}

void TestFiles::sameContent_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << QByteArray("abc") << QByteArray("abc") << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("differ in last byte") << QByteArray("abc") << QByteArray("abd") << false;
    // A file that is a prefix of the other does not count as the same content.
    QTest::newRow("prefix") << QByteArray("ab") << QByteArray("abc") << false;
    // 200000 bytes, well past the sizes in the other rows.
    QTest::newRow("large equal") << QByteArray(200000, 'x') << QByteArray(200000, 'x') << true;
}

void TestFiles::sameContent()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    const QString pa = m_tmp.filePath(QStringLiteral("a.bin")),
                  pb = m_tmp.filePath(QStringLiteral("b.bin"));
    touch(pa, a);
    touch(pb, b);
    QCOMPARE(sameFileContent(pa, pb), same);
    // Comparison against a missing file gives false.
    QVERIFY(!sameFileContent(pa, m_tmp.filePath(QStringLiteral("missing"))));
}

int main(int argc, char **argv)
{
    // Private mounts must be set up while the process has a single thread.
    enterPrivateMountNamespace();
    // A hand-written main instead of QTEST_MAIN lets the namespace call come before the
    // application object.
    QCoreApplication app(argc, argv);
    TestFiles t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_files.moc"
