// Records a reset set aside (kaitou/ZELReset/<yyyyMMdd-HHmmss>_<page>/): read
// as earlier rounds of each box, judged, counted in the "all attempts"
// figure and never as live records; a hostile folder (links, fifos, huge
// files, odd names) is read without following a link or blocking.
#include "fixture.h"
#include "markbook/answer_history.h"
#include "markbook/class_reader.h"
#include "markbook/content.h"
#include "markbook/earlier_rounds.h"
#include "markbook/report.h"

#include <QDateTime>

#include <sys/stat.h>
#include <unistd.h>

// Drives the reading of reset rounds through readClass, readEarlierRounds, parseResetRoundName,
// boxHistory and the report functions. Every slot builds its own pupil folders with PupilFiles
// under a fresh QTemporaryDir, so no slot sees another slot's files.
class TestEarlierRounds : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoadedContent> m_content;

private slots:
    // The content is loaded once here. Every slot below passes m_content->loaded to the readers,
    // so the box numbers 0 to 2 used throughout refer to the same page.
    void initTestCase() { m_content = std::make_unique<LoadedContent>(); }

    // The rows pin down the round name form yyyyMMdd-HHmmss_page. The date and time must be real:
    // month 13 and hour 25 are refused. The page must be plain digits with no sign and no leading
    // zero; "12" passes and "12345" is refused. Invalid rows carry page 0, which is never
    // compared.
    void roundNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("page");
        QTest::newRow("page 1") << "20261213-101500_1" << true << 1;
        QTest::newRow("page 12") << "20261213-101500_12" << true << 12;
        QTest::newRow("no page") << "20261213-101500_" << false << 0;
        QTest::newRow("no time") << "20261213_1" << false << 0;
        QTest::newRow("month 13") << "20261313-101500_1" << false << 0;
        QTest::newRow("hour 25") << "20261213-251500_1" << false << 0;
        QTest::newRow("letters") << "2026121a-101500_1" << false << 0;
        QTest::newRow("leading zero page") << "20261213-101500_01" << false << 0;
        QTest::newRow("sign") << "20261213-101500_+1" << false << 0;
        QTest::newRow("long page") << "20261213-101500_12345" << false << 0;
    }
    void roundNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(int, page);
        // ms and p are compared only when the name is valid, so their values after a refusal do
        // not matter here.
        qint64 ms = 0;
        int p = 0;
        QCOMPARE(parseResetRoundName(name, &ms, &p), valid);
        if (valid) {
            QCOMPARE(p, page);
            // fromMSecsSinceEpoch gives local time, so the name's 10:15:00 must have been read as
            // local time for this to match in any time zone.
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd HH:mm:ss"),
                     QStringLiteral("2026-12-13 10:15:00"));
        }
    }

    // Two resets: the earlier rounds come oldest first, judged, apart from
    // the live records, which read and count exactly as without them.
    void roundsBesideTheLiveRecords()
    {
        // Pupil d3 has one live record in box 0 and one in box 2. It has two rounds on page 1 for
        // box 0, plus an empty one for box 1, plus several entries that must be passed over.
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d3"};
        p.counter({{0, 1}, {2, 1}});
        p.status({true, false, false});
        p.record(0, 1, "c");
        p.record(2, 1, "x 2:e");
        // This round (2026-12-14) is written first but is the newer one, so it must come back as
        // earlier[1].
        p.earlier("20261214-090000_1", 0, 1, "n c");
        p.earlier("20261213-101500_1", 0, 1, "c m");
        p.earlier("20261213-101500_1", 0, 2, "c n");
        // An empty record in box 1 of the older round. It adds one to box 1's allAttempts while
        // its counter stays at 0.
        p.earlier("20261213-101500_1", 1, 1, "");
        // The page-2 round, the round with an unparsable name, box 7 (beyond the three boxes) and
        // notes.txt must all be ignored. The empty problem list checked below shows that none of
        // them is reported.
        p.earlier("20261213-101500_2", 0, 1, "x"); // another page
        p.earlier("not a round", 0, 1, "x");
        p.earlier("20261213-101500_1", 7, 1, "x"); // no such box on the page
        QVERIFY(writeBytes(p.folder + "/kaitou/ZELReset/20261213-101500_1/notes.txt", "x"));

        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        QVERIFY2(data.problems.isEmpty(), qPrintable(problemsText(data)));
        const BoxResult &b0 = data.pupils[0].boxes[0];
        QCOMPARE(b0.attempts, 1);
        QCOMPARE(b0.lastLinear(), QStringLiteral("c"));
        // Two rounds for box 0, ordered oldest first: 20261213-101500_1 before 20261214-090000_1.
        QCOMPARE(int(b0.earlier.size()), 2);
        QCOMPARE(b0.earlier[0].name, QStringLiteral("20261213-101500_1"));
        QCOMPARE(int(b0.earlier[0].answers.size()), 2);
        // Linear text drops the spaces between cells: "c m" becomes "cm", which is judged wrong,
        // while "c n" in the same round is right.
        QCOMPARE(b0.earlier[0].answers[0].linear, QStringLiteral("cm"));
        QVERIFY(!b0.earlier[0].answers[0].correct);
        QVERIFY(b0.earlier[0].answers[1].correct);
        QCOMPARE(b0.earlier[1].answers[0].linear, QStringLiteral("nc"));
        QVERIFY(b0.earlier[1].answers[0].correct);
        // earlierCount sums records across rounds: 2 in the older round plus 1 in the newer gives
        // 3. allAttempts adds the counter's 1, giving 4.
        QCOMPARE(b0.earlierCount(), 3);
        QCOMPARE(b0.allAttempts(), 4);
        const BoxResult &b1 = data.pupils[0].boxes[1];
        QCOMPARE(b1.attempts, 0);
        QCOMPARE(b1.allAttempts(), 1);
        QVERIFY(b1.earlier[0].answers[0].empty());
        // Box 2 has no record in any round, so it gets no round entries at all.
        QVERIFY(data.pupils[0].boxes[2].earlier.empty());

        // the answer list: the rounds first, then the live records
        const QList<HistoryGroup> groups = boxHistory(b0);
        // One group per round, oldest first, then the live records last.
        QCOMPARE(groups.size(), 3);
        QVERIFY(groups[0].earlier && groups[1].earlier && !groups[2].earlier);
        QVERIFY2(groups[0].title.startsWith(QStringLiteral("初期化前")),
                 qPrintable(groups[0].title));
        // The group title shows the time taken from the round's name, 20261213-101500, as
        // 2026/12/13 10:15:00.
        QVERIFY(groups[0].title.contains(QStringLiteral("2026/12/13 10:15:00")));

        // the summary and the CSV forms count the live records only
        const QList<BoxSummary> s = summarize(data);
        // Only the live record counts here: one pupil with a mean of 1 attempt. The only wrong
        // answer listed is the live "c", not the round's "cm".
        QCOMPARE(s[0].pupils, 1);
        QCOMPARE(s[0].meanAttempts, 1.0);
        QCOMPARE(commonWrongText(s[0].commonWrong), QStringLiteral("c (1)"));
        // The pupil CSV row fields are: pupil 3, page 1, box 0, attempts 1, correct_once 1 from
        // the status file, last_correct 0 and last answer c.
        QVERIFY(pupilCsv(data).contains("\n3,1,0,1,1,0,c\n"));
    }

    // A pupil found in two folders: a round in both is one round, the newer
    // copy of a record wins.
    void sameRoundInTwoFolders()
    {
        QTemporaryDir root;
        const PupilFiles a{root.path() + "/pc1/d4"};
        const PupilFiles b{root.path() + "/pc2/d4"};
        a.counter({{0, 1}});
        a.record(0, 1, "c n");
        // Both folders hold round 20261213-101500_1. Record 1 of box 0 is in both folders; record
        // 2 exists only in b.
        a.earlier("20261213-101500_1", 0, 1, "c");
        b.earlier("20261213-101500_1", 0, 1, "n c");
        b.earlier("20261213-101500_1", 0, 2, "x");
        // a's copy of record 1 is set one hour back, so b's "n c" is the newer one and must win.
        QFile older(a.earlierPath("20261213-101500_1", 0, 1));
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        older.close();
        const ClassData data = readClass(QStringList{root.path() + "/pc1", root.path() + "/pc2"},
                                         m_content->loaded);
        QCOMPARE(int(data.pupils.size()), 1);
        const BoxResult &box = data.pupils[0].boxes[0];
        // The two copies merge into one round of two records. allAttempts is 1 live record plus 2
        // earlier records, which gives 3.
        QCOMPARE(int(box.earlier.size()), 1);
        QCOMPARE(int(box.earlier[0].answers.size()), 2);
        QCOMPARE(box.earlier[0].answers[0].linear, QStringLiteral("nc"));
        QCOMPARE(box.allAttempts(), 3);
    }

    // What a share may hold: nothing outside the pupil's folder is read
    // through a link, nothing blocks, the rest is read on.
    void hostileFolders_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("what"); // the problem listed ("" for none)
        // Each row names a text the problem list must contain: link, not a regular file, too large
        // and garbled. The folder row expects no problem at all.
        QTest::newRow("reset folder is a link") << "reset link"
                                                << "リンク";
        QTest::newRow("round is a link") << "round link"
                                         << "リンク";
        QTest::newRow("record is a link") << "record link"
                                          << "リンク";
        QTest::newRow("record is a fifo") << "fifo"
                                          << "通常のファイルではありません";
        QTest::newRow("record too large") << "huge"
                                          << "大きすぎます";
        QTest::newRow("record garbled") << "garbled"
                                        << "文字化け";
        QTest::newRow("record is a folder") << "folder"
                                            << "";
    }
    void hostileFolders()
    {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d8"};
        p.counter({{0, 1}});
        p.record(0, 1, "c n");
        // A record in box 2 of another round, untouched by every kind. It shows that reading goes
        // on past the bad entry, and it is checked at the end.
        p.earlier("20261213-101500_1", 2, 1, "x 2:e"); // read whatever else happens
        const QString round = p.folder + "/kaitou/ZELReset/20261214-101500_1";
        const QString outside = root.path() + "/outside";
        // The outside record holds "n c", which is right for box 0 and reads as "nc". Seeing that
        // text, or any correct earlier answer, in box 0 would mean a link was followed.
        QVERIFY(writeBytes(outside + "/Yk361_1_0_1.dat", recordBytes(mkCells("n c"))));
        const QByteArray record = QFile::encodeName(round + "/Yk361_1_0_1.dat");
        QDir().mkpath(round);
        if (kind == "reset link") {
            // The whole ZELReset folder becomes a link to a copy outside. This also drops the
            // 2026-12-13 round, so the last check skips this kind.
            QDir(p.folder + "/kaitou/ZELReset").removeRecursively();
            QVERIFY(QFile::link(root.path() + "/outside-reset", p.folder + "/kaitou/ZELReset"));
            QDir().mkpath(root.path() + "/outside-reset/20261214-101500_1");
            QVERIFY(QFile::copy(outside + "/Yk361_1_0_1.dat",
                                root.path() + "/outside-reset/20261214-101500_1/Yk361_1_0_1.dat"));
        } else if (kind == "round link") {
            QDir(round).removeRecursively();
            QVERIFY(QFile::link(outside, round));
        } else if (kind == "record link") {
            QVERIFY(QFile::link(outside + "/Yk361_1_0_1.dat", round + "/Yk361_1_0_1.dat"));
        } else if (kind == "fifo") {
            // Opening a fifo for reading waits for a writer. The slot only finishes if the reader
            // refuses the fifo without opening it that way.
            QCOMPARE(::mkfifo(record.constData(), 0600), 0);
        } else if (kind == "huge") {
            // One byte over kMaxEarlierBytes, the smallest size that must be refused.
            QVERIFY(writeBytes(round + "/Yk361_1_0_1.dat", QByteArray(kMaxEarlierBytes + 1, 'c')));
        } else if (kind == "garbled") {
            // The first line is a normal cell line and the second line carries bytes that are not
            // accepted. The record must be kept and marked faulty, as checked below.
            QVERIFY(writeBytes(round + "/Yk361_1_0_1.dat",
                               "8,futuu,False,False\r\n\xe7\xab\x8f,futuu\r\n"));
        } else if (kind == "folder") {
            // A folder with a record's name is passed over with no problem listed: this row's what
            // is empty.
            QDir().mkpath(round + "/Yk361_1_0_1.dat");
        }

        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        const QString problems = problemsText(data);
        if (what.isEmpty())
            QVERIFY2(data.problems.isEmpty(), qPrintable(problems));
        else
            QVERIFY2(problems.contains(what), qPrintable(problems));
        // Whatever the kind, box 0's live record is read and right.
        const BoxResult &b0 = data.pupils[0].boxes[0];
        QCOMPARE(b0.attempts, 1);
        QVERIFY(b0.lastCorrect());
        for (const EarlierRound &r : b0.earlier)
            for (const AnswerEntry &a : r.answers) {
                QVERIFY2(a.linear != QStringLiteral("nc"), "a record was read through a link");
                QVERIFY(!a.correct);
            }
        // read again for the answer list: the same rules
        if (kind == "record link" || kind == "fifo" || kind == "huge" || kind == "folder")
            QVERIFY(earlierRecordCells(round + "/Yk361_1_0_1.dat").isEmpty());
        // The garbled record still counts as box 0's single earlier record, marked faulty rather
        // than dropped.
        if (kind == "garbled") {
            QCOMPARE(b0.earlierCount(), 1);
            QVERIFY(b0.earlier[0].answers[0].faulty);
        }
        // Box 2's record in the untouched round is read in every kind except the replaced reset
        // folder.
        if (kind != "reset link")
            QCOMPARE(data.pupils[0].boxes[2].earlierCount(), 1);
    }

    // A folder full of links: every entry counts against the listing's
    // bound whatever its kind, so it is read no further than the bound; each
    // link listed is a problem naming it, none is followed.
    void linksBeyondTheBound_data()
    {
        // Links are made either as records inside one round or as rounds inside the reset folder.
        QTest::addColumn<bool>("inRound"); // links to records in a round, else to rounds
        QTest::newRow("reset folder of links") << false;
        QTest::newRow("round of links") << true;
    }
    void linksBeyondTheBound()
    {
        QFETCH(bool, inRound);
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d8"};
        p.counter({{0, 1}});
        p.record(0, 1, "c n");
        const QString outside = root.path() + "/outside";
        QVERIFY(writeBytes(outside + "/Yk361_1_1_1.dat", recordBytes(mkCells("n c"))));
        const QString reset = p.folder + "/kaitou/ZELReset";
        const QString round = reset + "/20261213-101500_1";
        const QString linksIn = inRound ? round : reset;
        QVERIFY(QDir().mkpath(linksIn));
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        // Twenty more links than the listing bound allows, so the bound must be reached.
        const int links = kMaxEarlierListing + 20;
        for (int i = 1; i <= links; ++i) {
            // Every name is a valid record name for box 1 or a valid round name. Round names start
            // at 2026-01-01 08:00:01 and are one second apart, so nothing is skipped for its name.
            const QString name = inRound ? QStringLiteral("Yk361_1_1_%1.dat").arg(i)
                                         : start.addSecs(i).toString("yyyyMMdd-HHmmss") + "_1";
            // short relative targets: kept in the link itself, quick to make
            const char *target =
                    inRound ? "../../../../outside/Yk361_1_1_1.dat" : "../../../outside";
            QCOMPARE(::symlink(target, QFile::encodeName(linksIn + "/" + name).constData()), 0);
        }

        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        bool tooMany = false;
        QStringList linkPaths;
        for (const Problem &pr : data.problems) {
            // The bound is reported on the folder being listed, not on a single entry.
            tooMany |= pr.path == linksIn && pr.what.contains(QStringLiteral("項目が多すぎます"));
            if (pr.what.contains(QStringLiteral("リンク")))
                linkPaths.append(pr.path);
        }
        QVERIFY2(tooMany, "the listing was not bounded");
        QVERIFY(!linkPaths.isEmpty());
        // No more link problems than the bound, which shows the listing stopped there.
        QVERIFY(linkPaths.size() <= kMaxEarlierListing);
        for (const QString &path : std::as_const(linkPaths)) // each names its link
            QVERIFY2(path.startsWith(linksIn + "/"), qPrintable(path));
        const BoxResult &b1 = data.pupils[0].boxes[1];
        // Every link points outside, so box 1 must end up with no earlier record at all.
        QCOMPARE(b1.earlierCount(), 0); // nothing read through a link
        QVERIFY(data.pupils[0].boxes[0].lastCorrect());
    }

    // A reset folder swapped for a link after the pupil's folder was listed
    // is opened by its path without following it, and said to be a link.
    void resetFolderSwappedForALink()
    {
        // Only the outside folder holds a real round, with "c" in box 0. The path handed to
        // readEarlierRounds is a link to its ZELReset.
        QTemporaryDir root;
        const PupilFiles outside{root.path() + "/outside"};
        outside.earlier("20261213-101500_1", 0, 1, "c");
        const QString link = root.path() + "/ZELReset";
        QVERIFY(QFile::link(outside.folder + "/kaitou/ZELReset", link));
        std::vector<BoxResult> boxes(size_t(m_content->loaded.boxCount));
        QList<Problem> problems;
        // readEarlierRounds is called directly with the link's path, as if that path had been
        // listed as a folder earlier.
        readEarlierRounds(QStringList{link}, m_content->loaded, boxes, problems);
        // Exactly one problem naming the link, and nothing read into box 0.
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems[0].path, link);
        QVERIFY2(problems[0].what.contains(QStringLiteral("リンク")), qPrintable(problems[0].what));
        QCOMPARE(boxes[0].earlierCount(), 0);
    }

    // Runs of drillbook in the answer list, told by the records' times
    // (seconds from the first record; -1: unknown).
    void runsOfDrillbook_data()
    {
        // Seconds are offsets from 09:41:05 on 2026-12-13, and -1 means the time is unknown. Each
        // runs entry is the size of one history group.
        QTest::addColumn<QList<int>>("seconds");
        QTest::addColumn<QList<int>>("runs"); // records per run
        QTest::newRow("one copy") << QList<int>{0, 0, 1, 2} << QList<int>{4};
        QTest::newRow("two runs") << QList<int>{0, 1, 600, 601} << QList<int>{2, 2};
        // 0 to 30 stays in one run and 30 to 61 starts a new one. 100 then 0 splits because the
        // older record follows the newer. An unknown time joins the run it sits in.
        QTest::newRow("gap at the bound") << QList<int>{0, 30, 61} << QList<int>{2, 1};
        QTest::newRow("unknown time stays") << QList<int>{0, -1, 1} << QList<int>{3};
        QTest::newRow("older after newer") << QList<int>{100, 0} << QList<int>{1, 1};
        QTest::newRow("a day apart") << QList<int>{0, 86400, 86401, 172800} << QList<int>{1, 2, 1};
    }
    void runsOfDrillbook()
    {
        QFETCH(QList<int>, seconds);
        QFETCH(QList<int>, runs);
        // Every first record falls between 09:41:05 and 09:42:45. That is why the title is checked
        // only up to "09:4".
        const qint64 start = QDateTime(QDate(2026, 12, 13), QTime(9, 41, 5)).toMSecsSinceEpoch();
        BoxResult box;
        for (int i = 0; i < seconds.size(); ++i) {
            AnswerEntry a;
            a.number = i + 1;
            // A negative offset stands for a record whose time is unknown, marked -1.
            a.modifiedMs = seconds[i] < 0 ? -1 : start + qint64(seconds[i]) * 1000;
            box.answers.push_back(a);
        }
        // The counter equals the number of records, so every record is a live one.
        box.attempts = int(seconds.size());
        const QList<HistoryGroup> groups = boxHistory(box);
        QList<int> sizes;
        for (const HistoryGroup &g : groups)
            sizes.append(int(g.answers.size()));
        QCOMPARE(sizes, runs);
        QVERIFY2(groups[0].title.startsWith(QStringLiteral("今の記録 — 2026/12/13 09:4")),
                 qPrintable(groups[0].title));
        // Each title ends with its run's record count, for example "（4 件）" for the one-copy row.
        QVERIFY(groups[0].title.endsWith(QStringLiteral("の実行（%1 件）").arg(runs[0])));
    }

    // Bounds: only the newest rounds are read, with a problem saying so.
    void tooManyRoundsKeepsTheNewest()
    {
        // Rounds are one minute apart and named in time order. The newest has index
        // kMaxEarlierRounds + 2.
        QTemporaryDir root;
        const PupilFiles p{root.path() + "/d9"};
        p.counter({{0, 1}});
        p.record(0, 1, "c n");
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        for (int i = 0; i < kMaxEarlierRounds + 3; ++i)
            p.earlier(start.addSecs(60 * i).toString("yyyyMMdd-HHmmss") + "_1", 0, 1, "c");
        const ClassData data = readClass(QStringList{root.path()}, m_content->loaded);
        const BoxResult &b = data.pupils[0].boxes[0];
        // Exactly kMaxEarlierRounds are kept, and the last one, being the newest, is the final
        // round written. So the three oldest are the ones dropped.
        QCOMPARE(int(b.earlier.size()), kMaxEarlierRounds);
        QCOMPARE(b.earlier.back().name,
                 start.addSecs(60 * (kMaxEarlierRounds + 2)).toString("yyyyMMdd-HHmmss") + "_1");
        // The only problem is the one saying there are too many resets.
        QCOMPARE(data.problems.size(), 1);
        QVERIFY(data.problems[0].what.contains(QStringLiteral("初期化が多すぎます")));
    }
};

// Each slot runs once per row of its _data slot, with no GUI application object.
QTEST_GUILESS_MAIN(TestEarlierRounds)
#include "test_earlier_rounds.moc"
