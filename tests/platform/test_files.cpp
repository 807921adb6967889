// Case-insensitive lookup, archive bit, wildcard listing and atomic copy.
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

static void touch(const QString &path, const QByteArray &content = QByteArray())
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void findEntry_data();
    void findEntry();
    void resolvePath_data();
    void resolvePath();
    void archiveBit();
    void listMatching_data();
    void listMatching();
    void copyKeepsArchiveBitAndReplaces();
    void copyFailureLeavesDestination();
    void sameContent_data();
    void sameContent();

private:
    QTemporaryDir tmp_;
};

void TestFiles::findEntry_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // name found, "" for none
    QTest::newRow("exact") << QStringList{"CDFD.dat"} << "CDFD.dat" << "CDFD.dat";
    QTest::newRow("other case") << QStringList{"cdfd.DAT"} << "CDFD.dat" << "cdfd.DAT";
    QTest::newRow("exact wins over case match")
        << QStringList{"ZELFILE", "Zelfile"} << "Zelfile" << "Zelfile";
    QTest::newRow("first case match in sorted order")
        << QStringList{"zelfile", "ZELFILE"} << "Zelfile" << "ZELFILE";
    QTest::newRow("hidden file found") << QStringList{".ZelData3.dat"} << ".zeldata3.dat" << ".ZelData3.dat";
    QTest::newRow("missing") << QStringList{"a.dat"} << "b.dat" << "";
    QTest::newRow("dot dot refused") << QStringList{} << ".." << "";
    QTest::newRow("dot refused") << QStringList{} << "." << "";
    QTest::newRow("separator refused") << QStringList{} << "sub/x" << "";
    QTest::newRow("NUL refused") << QStringList{"a"} << QString(QStringLiteral("a") + QChar(0)) << "";
    QTest::newRow("empty refused") << QStringList{"a"} << "" << "";
}

void TestFiles::findEntry()
{
    QFETCH(QStringList, present);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &p : present)
        touch(dir.filePath(p));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    touch(dir.filePath(QStringLiteral("sub/x")));
    const QString got = ::findEntry(dir.path(), name);
    QCOMPARE(got, expected.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + expected);
}

void TestFiles::resolvePath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected"); // relative to the fixture, "" for refused
    QTest::newRow("existing in other case") << "DATA/cdfd.dat" << "data/CDFD.dat";
    QTest::newRow("missing leaf keeps spelling") << "data/New.dat" << "data/New.dat";
    QTest::newRow("missing folder keeps spelling") << "Kaitou/YKNo_361.dat" << "Kaitou/YKNo_361.dat";
    QTest::newRow("dot dot refused") << "data/../x" << "";
    QTest::newRow("empty component refused") << "data//CDFD.dat" << "";
    QTest::newRow("absolute refused") << "/etc/passwd" << "";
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
    const QString f = tmp_.filePath(QStringLiteral("arch.dat"));
    touch(f);
    QCOMPARE(fileAttributes(f), 0);
    QVERIFY(setArchiveBit(f, true));
    QCOMPARE(fileAttributes(f), 32);
    QVERIFY(QFile::permissions(f) & QFile::ReadOwner); // other bits kept
    QVERIFY(setArchiveBit(f, false));
    QCOMPARE(fileAttributes(f), 0);
    QCOMPARE(fileAttributes(tmp_.filePath(QStringLiteral("missing"))), -1);
    QVERIFY(!setArchiveBit(tmp_.filePath(QStringLiteral("missing")), true));
}

void TestFiles::listMatching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("prefix any case") << "yk361_*" << QStringList{"Yk361_1_0_1.dat", "YK361_1_0_2.dat", "Yk361_1_1_1.dat"};
    QTest::newRow("extension") << "*.DAT" << QStringList{"DK361_1.dat", "Yk361_1_0_1.dat", "YK361_1_0_2.dat", "Yk361_1_1_1.dat"};
    QTest::newRow("question mark") << "DK361_?.dat" << QStringList{"DK361_1.dat"};
    QTest::newRow("star dot star takes names without dot") << "*.*"
        << QStringList{"DK361_1.dat", "noext", "readme.txt", "Yk361_1_0_1.dat", "YK361_1_0_2.dat", "Yk361_1_1_1.dat"};
    QTest::newRow("no match") << "DA361_*" << QStringList{};
    QTest::newRow("separator refused") << "../*" << QStringList{};
}

void TestFiles::listMatching()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    for (const char *n : {"Yk361_1_1_1.dat", "YK361_1_0_2.dat", "Yk361_1_0_1.dat", "DK361_1.dat", "noext", "readme.txt"})
        touch(dir.filePath(QString::fromLatin1(n)));
    QDir(dir.path()).mkdir(QStringLiteral("Yk361_folder.dat")); // folders are not listed
    QCOMPARE(::listMatching(dir.path(), pattern), expected);
}

void TestFiles::copyKeepsArchiveBitAndReplaces()
{
    const QString src = tmp_.filePath(QStringLiteral("src.dat"));
    const QString dst = tmp_.filePath(QStringLiteral("dst.dat"));
    touch(src, "new content");
    touch(dst, "old");
    QVERIFY(setArchiveBit(src, true));
    QVERIFY(copyFileAtomic(src, dst));
    QVERIFY(sameFileContent(src, dst));
    QCOMPARE(fileAttributes(dst), 32);
    QVERIFY(setArchiveBit(src, false));
    QVERIFY(copyFileAtomic(src, dst));
    QCOMPARE(fileAttributes(dst), 0);
    // No temporary file is left behind.
    QCOMPARE(QDir(tmp_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("zelcopy")), QStringList());
}

void TestFiles::copyFailureLeavesDestination()
{
    const QString dst = tmp_.filePath(QStringLiteral("keep.dat"));
    touch(dst, "keep");
    QVERIFY(!copyFileAtomic(tmp_.filePath(QStringLiteral("missing.dat")), dst));
    QVERIFY(!copyFileAtomic(tmp_.path(), dst)); // a folder is not a file
    QFile f(dst);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
    QVERIFY(!copyFileAtomic(dst, tmp_.filePath(QStringLiteral("no/such/dir/x.dat"))));
}

void TestFiles::sameContent_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << QByteArray("abc") << QByteArray("abc") << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("differ in last byte") << QByteArray("abc") << QByteArray("abd") << false;
    QTest::newRow("prefix") << QByteArray("ab") << QByteArray("abc") << false;
    QTest::newRow("large equal") << QByteArray(200000, 'x') << QByteArray(200000, 'x') << true;
}

void TestFiles::sameContent()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    const QString pa = tmp_.filePath(QStringLiteral("a.bin")), pb = tmp_.filePath(QStringLiteral("b.bin"));
    touch(pa, a);
    touch(pb, b);
    QCOMPARE(sameFileContent(pa, pb), same);
    QVERIFY(!sameFileContent(pa, tmp_.filePath(QStringLiteral("missing"))));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
