// The files the programs read, made from a page file: for chapter 361's
// page 1 byte for byte the accepted answers and status template installed
// before the page was described by a file (tests/pages/reference/data).
#include "grading/page_data.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestPageData : public QObject
{
    Q_OBJECT

private slots:
    void pageOneMakesTheFilesOfBefore()
    {
        const QString source = qEnvironmentVariable("ZEL_SOURCE_DIR");
        const PageReadResult read = readPageFile(source + "/content/pages/PG361_1.xml");
        QVERIFY2(read.ok(), qPrintable(read.problems.value(0).message));
        const QDir reference(source + "/tests/pages/reference/data");
        QStringList expected = reference.entryList(QDir::Files, QDir::Name);
        QVERIFY(!expected.isEmpty());
        QStringList made;
        for (const GeneratedDataFile &f : pageDataFiles(read.page)) {
            made << f.name;
            QFile ref(reference.filePath(f.name));
            QVERIFY2(ref.open(QIODevice::ReadOnly), qPrintable(f.name));
            QCOMPARE(f.bytes, ref.readAll());
        }
        made.sort();
        QCOMPARE(made, expected);
    }

    // The installed tree of the build holds what the page file makes.
    void installedFilesAreTheMadeOnes()
    {
        const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        const PageReadResult read = readPageFile(runtime + "/CDROM/data/PG361_1.xml");
        QVERIFY(read.ok());
        for (const GeneratedDataFile &f : pageDataFiles(read.page)) {
            QFile installed(runtime + "/CDROM/data/" + f.name);
            QVERIFY2(installed.open(QIODevice::ReadOnly), qPrintable(f.name));
            QCOMPARE(installed.readAll(), f.bytes);
        }
    }
};

QTEST_MAIN(TestPageData)
#include "test_page_data.moc"
