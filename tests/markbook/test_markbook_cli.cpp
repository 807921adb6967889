// The built markbook program on fixture trees: the two CSV forms, a missing
// folder, files that cannot be read, and nothing changed in the folders read.
// Judged against the content installed next to the program.
#include "fixture.h"

#include <QProcess>

#include <sys/stat.h>

// Runs the installed markbook program as a child process against pupil folders built on disk, and
// checks its exit code, standard output and standard error. initTestCase finds the program through
// ZEL_RUNTIME_DIR and writes a shared tree under m_tree. pupilCsv, summaryCsv, missingFolder,
// unknownOption and nothingChangesInTheFoldersRead read that tree, while the garbled and pipe
// cases build their own folders. Every case goes through run, which collects the outputs once the
// child has ended.
class TestMarkbookCli : public QObject
{
    Q_OBJECT

    QString m_program;
    // Holds the whole fixture tree, which lasts as long as the test object, so every case after
    // initTestCase can read it.
    QTemporaryDir m_tree;

    struct Run
    {
        // Stays -1 when the child timed out or did not exit normally, so a crash never compares
        // equal to an expected 0 or 2.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    Run run(const QStringList &args)
    {
        QProcess p;
        p.setProgram(m_program);
        p.setArguments(args);
        p.start();
        Run r;
        // Two minutes. On timeout the child is killed and reaped, and the empty Run is returned
        // with its output dropped.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private slots:
    void initTestCase()
    {
        // ZEL_RUNTIME_DIR must name the folder holding the built program. The next check fails the
        // whole test case early, printing the path it tried, when that file is missing or not
        // executable.
        m_program = qEnvironmentVariable("ZEL_RUNTIME_DIR") + "/markbook";
        QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
        // installed content: box 0 "cn" or "nc", box 5 "(3√7)/2" or "3/2√7"
        const PupilFiles a{m_tree.path() + "/root/d2"};
        // Box 0 has two attempts and box 5 one, which the expected rows show as attempts 2 and 1.
        a.counter({{0, 2}, {5, 1}});
        a.status({true, false, false, false, false, false, false, false});
        a.record(0, 1, "n c");
        a.record(0, 2, "c m");
        a.record(5, 1, "2:b 3:s √:sr 7:sr");
        // page 2: box 0 "2√13" (right), its counter line
        PrintWriter page2;
        // Page 2, box 0 and its count of 1, appended after page 1's counter lines in the same
        // counter file.
        page2.number(2).number(0).number(1).newline();
        writeBytes(m_tree.path() + "/root/d2/kaitou/YKNo_361.dat",
                   counterOf({{0, 2}, {5, 1}}) + page2.bytes());
        writeBytes(m_tree.path() + "/root/d2/kaitou/Yk361_2_0_1.dat",
                   recordBytes(mkCells("2 √:r 1:r 3:r")));
        const PupilFiles b{m_tree.path() + "/root/d10"};
        b.counter({{0, 1}});
        // The pipe in this answer comes out as a comma, which forces the quoted "c,m" field in the
        // pupil CSV and in the summary's common_wrong.
        b.record(0, 1, "c | m");
        QVERIFY(writeBytes(m_tree.path() + "/root/d10/kaitou/Yk361_1_5_1.dat", "2,bunbo,Fa"));
    }

    void pupilCsv()
    {
        const Run r = run({"--csv", m_tree.path() + "/root"});
        QCOMPARE(r.exitCode, 0);
        // page 1's rows, then page 2's (nine boxes) with 2 in the page column
        QString page2;
        // Pupil 2 is listed before 10, so rows follow pupil number rather than text order. Only
        // pupil 2's box 0 has an answer on page 2; each other page-2 box gives zero counts and an
        // empty answer.
        for (const char *pupil : {"2", "10"})
            for (int b = 0; b < 9; ++b)
                page2 += QStringLiteral("%1,2,%2,").arg(QLatin1String(pupil)).arg(b) +
                         (QLatin1String(pupil) == QLatin1String("2") && b == 0
                                  ? QStringLiteral("1,0,1,2√13\n")
                                  : QStringLiteral("0,0,0,\n"));
        QCOMPARE(
                QString::fromUtf8(r.out),
                QStringLiteral("pupil,page,box,attempts,correct_once,last_correct,last_answer\n"
                               "2,1,0,2,1,0,cm\n2,1,1,0,0,0,\n2,1,2,0,0,0,\n2,1,3,0,0,0,\n"
                               "2,1,4,0,0,0,\n2,1,5,1,0,1,(3√7)/2\n2,1,6,0,0,0,\n2,1,7,0,0,0,\n"
                               "10,1,0,1,0,0,\"c,m\"\n10,1,1,0,0,0,\n10,1,2,0,0,0,\n10,1,3,0,0,0,\n"
                               "10,1,4,0,0,0,\n10,1,5,0,0,0,\n10,1,6,0,0,0,\n10,1,7,0,0,0,\n") +
                        page2);
        QVERIFY(r.err.isEmpty());
    }

    void summaryCsv()
    {
        const Run r = run({"--summary-csv", m_tree.path() + "/root"});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0),
                 QStringLiteral("page,box,pupils,correct_once,mean_attempts,common_wrong,"
                                "mean_attempts_with_answer,empty_records,same_value"));
        // Box 0 has two pupils with 2 and 1 attempts, so the mean is (2+1)/2 = 1.5. Each distinct
        // wrong answer is listed with its count.
        QCOMPARE(lines.value(1), QStringLiteral("1,0,2,1,1.5,\"c,m (1); cm (1)\",1.5,0,0"));
        QCOMPARE(lines.value(6), QStringLiteral("1,5,1,0,1.0,,1.0,0,0"));
        // then page 2's nine boxes
        QCOMPARE(lines.value(9), QStringLiteral("2,0,1,0,1.0,,1.0,0,0"));
        QCOMPARE(lines.value(10), QStringLiteral("2,1,0,0,0.0,,0.0,0,0"));
        // header, 8 + 9 boxes, the empty piece after the last line end
        QCOMPARE(lines.size(), 19);
    }

    void missingFolder()
    {
        const QString missing = m_tree.path() + "/no such folder";
        for (const QString &form : {QStringLiteral("--csv"), QStringLiteral("--summary-csv")}) {
            // The valid root comes first, yet the missing folder still gives exit code 2, no
            // standard output at all and a single error line naming it.
            const Run r = run({form, m_tree.path() + "/root", missing});
            QCOMPARE(r.exitCode, 2);
            QVERIFY(r.out.isEmpty());
            const QString err = QString::fromLocal8Bit(r.err);
            QCOMPARE(err.count(QLatin1Char('\n')), 1);
            QVERIFY2(err.contains(missing), qPrintable(err));
        }
    }

    void unreadableFileIsNamedAndTheRunSucceeds()
    {
        // A counter line padded with spaces and ending in CRLF.
        QVERIFY(writeBytes(m_tree.path() + "/garbled/d3/kaitou/YKNo_361.dat", " 1  0  1 \r\n"));
        // The second record line holds bytes that are not valid UTF-8. The run must still exit 0,
        // emit pupil 3's row with one attempt and name the file on standard error.
        QVERIFY(writeBytes(m_tree.path() + "/garbled/d3/kaitou/Yk361_1_0_1.dat",
                           "c,futuu,False,False\r\n\xff\xff,futuu"));
        const Run r = run({"--csv", m_tree.path() + "/garbled"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("pupil,page,box"));
        QVERIFY(QString::fromUtf8(r.out).contains(QStringLiteral("\n3,1,0,1,0,0,")));
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(QStringLiteral("Yk361_1_0_1.dat")),
                 r.err.constData());
    }

    // A pipe named like a record on a share: the run ends and names it.
    void pipeNamedLikeARecordIsNamedAndTheRunEnds()
    {
        QTemporaryDir share;
        const PupilFiles p{share.path() + "/d4"};
        p.counter({{0, 2}});
        p.record(0, 2, "c n");
        // Attempt 1's record path becomes a FIFO with no writer. The run must still finish, report
        // attempt 2's answer cn and name the pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(p.recordPath(0, 1)).constData(), 0666), 0);
        const Run r = run({"--csv", share.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(QString::fromUtf8(r.out).contains(QStringLiteral("\n4,1,0,2,0,1,cn\n")),
                 r.out.constData());
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(p.recordPath(0, 1)), r.err.constData());
    }

    void unknownOption()
    {
        // A misspelled option is rejected with exit code 2 and nothing on standard output.
        const Run r = run({"--cvs", m_tree.path() + "/root"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }

    void helpAndVersion()
    {
        const Run help = run({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("usage: markbook"));
        QVERIFY(help.out.contains("--summary-csv"));
        QVERIFY(help.err.isEmpty());
        const Run version = run({"--version"});
        QCOMPARE(version.exitCode, 0);
        // ZEL_PROJECT_VERSION is a string literal joined to the text at compile time, so the
        // expected line follows the build's version.
        QCOMPARE(version.out, QByteArray("markbook " ZEL_PROJECT_VERSION "\n"));
    }

    void nothingChangesInTheFoldersRead()
    {
        const TreeState before = TreeState::of(m_tree.path());
        // The short pause separates the snapshot from the runs in time.
        QTest::qWait(20);
        QCOMPARE(run({"--csv", m_tree.path() + "/root"}).exitCode, 0);
        // The second run names d2 both on its own and inside root, so folders that overlap are
        // read as well.
        QCOMPARE(run({"--summary-csv", m_tree.path() + "/root", m_tree.path() + "/root/d2"})
                         .exitCode,
                 0);
        QCOMPARE(TreeState::of(m_tree.path()).lines, before.lines);
    }
};

QTEST_GUILESS_MAIN(TestMarkbookCli)
#include "test_markbook_cli.moc"
