// markbook's window on the offscreen platform: the table with its summary
// row, the list of problems, the answer list of a box with its pictures,
// CSV export (never into the folders read), printing into a PDF file, and
// reading in the background while the window goes on handling events.
#include "fixture.h"
#include "markbook/report.h"
#include "markbook/ui/answer_list_dialog.h"
#include "markbook/ui/answer_picture.h"
#include "markbook/ui/class_sort_proxy.h"
#include "markbook/ui/class_table_model.h"
#include "markbook/ui/class_table_view.h"
#include "markbook/ui/box_chart.h"
#include "markbook/ui/markbook_window.h"
#include "markbook/ui/statistics_dialog.h"
#include "platform/messagebox.h"
#include "platform/app_setup_ui.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

// Each test builds its own MarkbookWindow over the folders that initTestCase writes under m_tree.
// The shared program content comes from m_content. Tests that need other data build their own
// trees and content.
class TestMarkbookWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ContentFixture> m_content;
    // Holds the pupil folders that are read; the CSV and print tests snapshot or check it to prove
    // that nothing was written there.
    QTemporaryDir m_tree;
    // A separate output directory outside the tree that is read, so CSV and PDF writes into it are
    // allowed.
    QTemporaryDir m_out;

    // The one folder handed to each window; the pupil folders d1, d2 and d3 sit directly under it.
    QString root() const { return m_tree.path() + "/root"; }

    // Moves a file's modification time by secondsAgo from now, so -3600 dates it one hour back.
    static void setModified(const QString &path, int secondsAgo)
    {
        // QFileDevice::setFileTime works only on an open file, so the file is opened first.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(secondsAgo),
                              QFileDevice::FileModificationTime));
    }

    // Starts a read and blocks until readingFinished, for at most 60 seconds.
    void waitForReading(MarkbookWindow &w)
    {
        // The spy is created before startReading so that a finish signalled early is not missed.
        QSignalSpy done(&w, &MarkbookWindow::readingFinished);
        w.startReading();
        QVERIFY(done.wait(60000));
    }

private slots:
    // Builds three pupils. d1 has two answers to box 0 and one to box 2, with the saved mark on
    // box 0 only. d2 has one current answer plus one from before a reset. d3 has a counter file
    // whose bytes the reader reports as a problem.
    void initTestCase()
    {
        installFontSubstitutions();
        m_content = std::make_unique<ContentFixture>();
        // counter pairs give a box index and its attempt count, and status gives the saved mark
        // per box; d1 thus has 2 + 1 = 3 attempts and 1 mark out of 3 boxes.
        const PupilFiles a{root() + "/d1"};
        // Box 0 gets two attempts and box 2 one, matching the three records written below.
        a.counter({{0, 2}, {2, 1}});
        // Only box 0 carries the saved mark, which gives the "○ 1/3" in the marks column.
        a.status({true, false, false});
        // Record 1 of box 0 is the wrong answer "c"; record 2, "n c", is the right one.
        a.record(0, 1, "c");
        a.record(0, 2, "n c");
        a.record(2, 1, "x 2:e");
        // d2's current "c" is wrong. The earlier "n c" sits under a run name and is counted in the
        // all-attempts total, which is 2.
        const PupilFiles b{root() + "/d2"};
        b.counter({{0, 1}});
        b.record(0, 1, "c");
        b.earlier("20261213-101500_1", 0, 1, "n c"); // before a reset
        // the first record of pupil 1 and the set-aside one from earlier runs
        setModified(a.recordPath(0, 1), -3600);
        setModified(b.earlierPath("20261213-101500_1", 0, 1), -86400);
        // d3 has no records, so its row shows zero attempts, and this file becomes the single
        // entry of the problem list.
        QVERIFY(writeBytes(root() + "/d3/kaitou/YKNo_361.dat", "\xff\xff\r\n"));
    }

    // Three pupils give three rows. There is one column per box of the three-box page, plus one
    // more column after the boxes, as the table CSV header shows.
    void tableWithSummaryRow()
    {
        MarkbookWindow w(m_content->programDir(), {root()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        ClassTableModel *m = w.model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->columnCount(), ClassTableModel::kFirstBoxColumn + 3 + 1);
        // the summary is header data: it stays in place while the pupils scroll
        auto summary = [m](int column) {
            return m->headerData(column, Qt::Horizontal, ClassTableModel::SummaryRole).toString();
        };
        // The summary cell of the pupil column counts the pupils read: three.
        QCOMPARE(summary(ClassTableModel::kPupilColumn), QStringLiteral("まとめ\n3 人"));
        // Box 0: one of the two pupils who answered has the mark (d1), and the average is (2 + 1)
        // / 2 = 1.5 attempts. The wrong answer "c" was given twice, by d1 and d2.
        QCOMPARE(summary(ClassTableModel::kFirstBoxColumn),
                 QStringLiteral("○ 1/2人 平均 1.5回\n誤: c (2)"));
        QVERIFY(m->headerData(ClassTableModel::kFirstBoxColumn, Qt::Horizontal, Qt::ToolTipRole)
                        .toString()
                        .contains(QStringLiteral("c (2)")));
        QCOMPARE(m->index(0, ClassTableModel::kPupilColumn).data().toString(), QStringLiteral("1"));
        QCOMPARE(m->headerData(ClassTableModel::kFirstBoxColumn, Qt::Horizontal, Qt::DisplayRole)
                         .toString(),
                 QStringLiteral("(1) a²＝"));
        // d1 on box 0: right at least once, last answer right, and 2 attempts.
        QCOMPARE(m->index(0, ClassTableModel::kFirstBoxColumn).data().toString(),
                 QStringLiteral("○ (一度正解)　最後 ○\n2回"));
        // the folder column is short, the full path in its tool tip
        QCOMPARE(m->index(0, ClassTableModel::kFolderColumn).data().toString(),
                 QStringLiteral("d1"));
        QCOMPARE(m->index(0, ClassTableModel::kFolderColumn).data(Qt::ToolTipRole).toString(),
                 root() + "/d1");
        QCOMPARE(m->index(0, ClassTableModel::kMarksColumn).data().toString(),
                 QStringLiteral("○ 1/3"));
        // 2 attempts on box 0 plus 1 on box 2.
        QCOMPARE(m->index(0, ClassTableModel::kAttemptsColumn).data().toInt(), 3);
        QCOMPARE(w.problemList()->count(), 1);
        QVERIFY(w.problemList()->item(0)->text().contains(QStringLiteral("YKNo_361.dat")));
        // The progress bar is visible only while reading, so it must be hidden once
        // readingFinished has fired.
        QVERIFY(!w.progressBar()->isVisible());
        // The unreadable counter file goes to the problem list, not to a message box.
        QVERIFY(messages.shown.isEmpty());
        // Screenshots are saved only when ZEL_SHOTS names a directory; otherwise this branch is
        // skipped.
        const QString shots = qEnvironmentVariable("ZEL_SHOTS");
        if (!shots.isEmpty()) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.grab().save(shots + "/markbook-table.png");
            AnswerPictures pictures;
            // The answer list for pupil row 0 and box 0, the same pair checked in
            // answersOfABoxInOrder.
            AnswerListDialog dialog(*w.model()->classData(), 0, 0, pictures);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.grab().save(shots + "/markbook-answers.png");
        }
    }

    // Each page of the content by the page choice: its boxes, their
    // captions and the pupils' answers of that page.
    void secondPageByThePageChoice()
    {
        // A private content copy, so the second page added here does not reach the shared
        // m_content used by the other tests.
        ContentFixture content;
        const QString data = content.programDir() + "/CDROM/data/";
        // Page 2 gets two boxes, with right answers "1 3" and "5" and a layout whose captions are
        // "(1) ②" and "(3) ①".
        writeBytes(data + "DK361_2.dat",
                   toCp932(QStringLiteral("A1, 0 , 0 , 0 , 1 ,False,False,False\r\n"
                                          "A2, 0 , 0 , 0 , 1 ,False,False,False\r\n")));
        writeBytes(data + "DA361_2_1.dat", recordBytes(mkCells("1 3")));
        writeBytes(data + "DA361_2_2.dat", recordBytes(mkCells("5")));
        writeBytes(data + "PG361_2.xml",
                   QStringLiteral("<page format=\"1\" chapter=\"361\" number=\"2\" width=\"9000\" "
                                  "height=\"4000\" font=\"ＭＳ Ｐ明朝\">\n"
                                  "<box left=\"100\" top=\"100\" width=\"2000\" height=\"600\" "
                                  "mark-left=\"2200\" mark-top=\"100\" caption=\"(1) ②\" "
                                  "explanation=\"F2.rtf\"><answer>13</answer></box>\n"
                                  "<box left=\"100\" top=\"1100\" width=\"2000\" height=\"600\" "
                                  "mark-left=\"2200\" mark-top=\"1100\" caption=\"(3) ①\" "
                                  "explanation=\"F2.rtf\"><answer>5</answer></box>\n"
                                  "</page>\n")
                           .toUtf8());
        QTemporaryDir tree;
        const QString pupil = tree.path() + "/d4";
        // Builds d4's counter directly rather than through PupilFiles; its records are two answers
        // to box 1 of page 2: "7", then "5".
        PrintWriter counter;
        counter.number(1).number(0).number(0).newline();
        counter.number(2).number(1).number(2).newline();
        writeBytes(pupil + "/kaitou/YKNo_361.dat", counter.bytes());
        writeBytes(pupil + "/kaitou/Yk361_2_1_1.dat", recordBytes(mkCells("7")));
        writeBytes(pupil + "/kaitou/Yk361_2_1_2.dat", recordBytes(mkCells("5")));

        // The window opens on page 1: two page choices, and the three-box layout of page 1.
        MarkbookWindow w(content.programDir(), {tree.path()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        QCOMPARE(w.pageChoice()->count(), 2);
        QCOMPARE(w.pageChoice()->itemText(0), QStringLiteral("Ｐ１"));
        QCOMPARE(w.pageChoice()->itemText(1), QStringLiteral("Ｐ２"));
        QCOMPARE(w.model()->classData()->page, 1);
        QCOMPARE(w.model()->columnCount(), ClassTableModel::kFirstBoxColumn + 3 + 1);

        // Changing the page choice starts a new read; the spy is attached before the change so
        // that the finish is caught.
        QSignalSpy done(&w, &MarkbookWindow::readingFinished);
        w.pageChoice()->setCurrentIndex(1);
        QVERIFY(done.wait(60000));
        QCOMPARE(w.page(), 2);
        const ClassData &page2 = *w.model()->classData();
        QCOMPARE(page2.page, 2);
        QCOMPARE(page2.boxCount, 2);
        QCOMPARE(w.model()
                         ->headerData(ClassTableModel::kFirstBoxColumn + 1, Qt::Horizontal,
                                      Qt::DisplayRole)
                         .toString(),
                 QStringLiteral("(3) ①"));
        QCOMPARE(page2.pupils.size(), size_t(1));
        // Box 1 had two attempts: the first, "7", is wrong, and the last, "5", equals the right
        // answer.
        QCOMPARE(page2.pupils[0].boxes[1].attempts, 2);
        QVERIFY(page2.pupils[0].boxes[1].lastCorrect());
        QVERIFY(!page2.pupils[0].boxes[1].answers[0].correct);
        // the CSV forms of the page on show carry its number
        QVERIFY(pupilCsv(page2).contains("\n4,2,1,2,0,1,5\n"));
        QVERIFY(summaryCsv(page2).contains("\n2,1,1,0,2.0,7 (1),2.0,0,0\n"));
    }

    // A click on a header sorts; the filter shows some pupils; the pupil
    // column and the summary stay in place while the table scrolls.
    void sortFilterAndFrozenParts()
    {
        MarkbookWindow w(m_content->programDir(), {root()});
        // The window is narrower than the table, so a horizontal scroll range exists for the
        // frozen-column checks below.
        w.resize(500, 400); // narrower than the table
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        waitForReading(w);
        ClassSortProxy *shown = w.shownModel();
        QCOMPARE(shown->pupilsShown(), (QList<int>{0, 1, 2}));
        QHeaderView *header = w.table()->horizontalHeader();
        // Clicks the middle of a header section; y = 5 lies inside the header's height.
        auto click = [&](int column) {
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        };
        // Attempts include the rounds before a reset, so d2 counts 2. The first click sorts
        // ascending by attempts, and pupilsShown lists the model rows in view order.
        click(ClassTableModel::kAttemptsColumn); // 0 (pupil 3), 2 (pupil 2), 3 (pupil 1)
        QCOMPARE(shown->pupilsShown(), (QList<int>{2, 1, 0}));
        // A second click on the same header reverses the order back to 3, 2, 0 attempts.
        click(ClassTableModel::kAttemptsColumn);
        QCOMPARE(shown->pupilsShown(), (QList<int>{0, 1, 2}));
        w.table()->sortByColumn(ClassTableModel::kPupilColumn, Qt::DescendingOrder);
        QCOMPARE(shown->pupilsShown(), (QList<int>{2, 1, 0}));

        // Index 0 is the everybody choice, so the box filter must come later in the list. Only d3
        // (row 2) has not answered box 0.
        const int notAnswered =
                w.filterBox()->findText(QStringLiteral("(1) a²＝ に答えていない生徒"));
        QVERIFY(notAnswered > 0);
        w.filterBox()->setCurrentIndex(notAnswered);
        QCOMPARE(shown->pupilsShown(), QList<int>{2});
        // No pupil has the mark on all three boxes, so this filter leaves no rows.
        w.filterBox()->setCurrentIndex(
                w.filterBox()->findText(QStringLiteral("全部の問に○がある生徒")));
        QCOMPARE(shown->rowCount(), 0);
        w.filterBox()->setCurrentIndex(0);
        QCOMPARE(shown->rowCount(), 3);

        // scrolled to the far right, the pupils are still named
        QTableView *frozen = w.table()->frozenView();
        QVERIFY(frozen->isVisible());
        w.table()->horizontalScrollBar()->setValue(w.table()->horizontalScrollBar()->maximum());
        QVERIFY(w.table()->horizontalScrollBar()->value() > 0);
        // The main table's own pupil column has scrolled out to the left. The frozen view must
        // still sit at the frame edge, with the same column width and header height, so that the
        // two line up.
        QVERIFY(w.table()->columnViewportPosition(ClassTableModel::kPupilColumn) < 0);
        QCOMPARE(frozen->x(), w.table()->frameWidth());
        QCOMPARE(frozen->columnWidth(ClassTableModel::kPupilColumn),
                 w.table()->columnWidth(ClassTableModel::kPupilColumn));
        QCOMPARE(frozen->horizontalHeader()->height(), header->height());
        // going to a pupil's name does not scroll the boxes away
        const int scrolled = w.table()->horizontalScrollBar()->value();
        // Making a pupil cell current would normally scroll it into view; the horizontal position
        // must not change.
        w.table()->setCurrentIndex(shown->index(2, ClassTableModel::kPupilColumn));
        QCOMPARE(w.table()->horizontalScrollBar()->value(), scrolled);
        // The header holds the caption and the multi-line summary, so it is taller than three text
        // lines.
        QVERIFY(header->height() > 3 * header->fontMetrics().height());
        const QString shots = qEnvironmentVariable("ZEL_SHOTS");
        if (!shots.isEmpty())
            w.grab().save(shots + "/markbook-scrolled.png");
    }

    // The statistics: boxes by pupils lacking the mark; a click on a wrong
    // answer lists who gave it; the chart is drawn.
    void statisticsAndChart()
    {
        MarkbookWindow w(m_content->programDir(), {root()});
        waitForReading(w);
        w.showStatistics();
        StatisticsDialog *d = w.statisticsDialog();
        QVERIFY(d && d->isVisible());
        QTableWidget *overview = d->overview();
        // One row per box, ordered by the number of pupils without the mark. Box 0 comes last
        // because only d2 and d3 lack it: 2 pupils.
        QCOMPARE(overview->rowCount(), 3);
        // nobody has a mark on (1) b²＝ and (1) a²＋b²＝; pupil 1 has it on (1) a²＝
        QCOMPARE(overview->item(0, 0)->text(), QStringLiteral("(1) b²＝"));
        QCOMPARE(overview->item(2, 0)->text(), QStringLiteral("(1) a²＝"));
        QCOMPARE(overview->item(2, 1)->text(), QStringLiteral("2人"));
        // first attempts at (1) a²＝: pupil 1 wrote "c", pupil 2 "n c" before the reset
        QCOMPARE(overview->item(2, 4)->text(), QStringLiteral("50%（1人）"));
        overview->setCurrentCell(2, 0);
        QCOMPARE(d->wrongAnswers()->count(), 1);
        QCOMPARE(d->wrongAnswers()->item(0)->text(), QStringLiteral("c (2)"));
        // Clicking the wrong answer "c" lists the two pupils who gave it, d1 and d2, in the pupils
        // list.
        QTest::mouseClick(d->wrongAnswers()->viewport(), Qt::LeftButton, {},
                          d->wrongAnswers()->visualItemRect(d->wrongAnswers()->item(0)).center());
        QCOMPARE(d->pupils()->count(), 2);
        QCOMPARE(d->pupils()->item(0)->text(), QStringLiteral("1 さん"));
        d->tabs()->setCurrentWidget(d->chart());
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // The chart is drawn by switching to its tab and grabbing it. The scan stops at the first
        // pixel of the red used for the bar of pupils with the mark.
        const QImage chart = d->chart()->grab().toImage();
        QVERIFY(chart.width() > 100);
        bool red = false; // the bar of pupils with the mark
        for (int y = 0; y < chart.height() && !red; ++y)
            for (int x = 0; x < chart.width() && !red; ++x)
                red = chart.pixelColor(x, y) == QColor(0xE0, 0x40, 0x40);
        QVERIFY(red);
        const QString shots = qEnvironmentVariable("ZEL_SHOTS");
        if (!shots.isEmpty()) {
            d->tabs()->setCurrentIndex(0);
            d->grab().save(shots + "/markbook-statistics.png");
            d->tabs()->setCurrentWidget(d->chart());
            d->grab().save(shots + "/markbook-chart.png");
        }
    }

    void answersOfABoxInOrder()
    {
        MarkbookWindow w(m_content->programDir(), {root()});
        waitForReading(w);
        AnswerPictures pictures;
        // Pupil row 0 (d1) and box 0: its two records, oldest first.
        AnswerListDialog dialog(*w.model()->classData(), 0, 0, pictures);
        const auto &lines = dialog.lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].label, QStringLiteral("1"));
        QVERIFY(!lines[0].correct);
        QVERIFY(lines[1].correct);
        // The linear form joins the cells without spaces, so "n c" becomes "nc", drawn from two
        // cells.
        QCOMPARE(lines[1].linear, QStringLiteral("nc"));
        QCOMPARE(lines[1].cells.size(), 2);
        QCOMPARE(recordDateText(lines[1].modifiedMs).size(), 19); // to the second
        // record 1 came an hour before record 2: two runs
        QVERIFY(lines[0].group.startsWith(QStringLiteral("今の記録 — ")));
        QVERIFY(lines[1].group.startsWith(QStringLiteral("今の記録 — ")));
        // The hour between the two records' modification times, set in initTestCase, splits them
        // into separate run groups.
        QVERIFY(lines[0].group != lines[1].group);
    }

    // A reset's records: shown first as "初期化前", counted in all attempts.
    void earlierRoundsInTheListAndTheCell()
    {
        MarkbookWindow w(m_content->programDir(), {root()});
        waitForReading(w);
        // d2 has no mark on box 0, and its last answer "c" is wrong. It shows 1 current attempt
        // out of 2 in all, the second counting the round before the reset.
        QCOMPARE(w.model()->index(1, ClassTableModel::kFirstBoxColumn).data().toString(),
                 QStringLiteral("最後 ×\n1回（全 2回）"));
        AnswerPictures pictures;
        AnswerListDialog dialog(*w.model()->classData(), 1, 0, pictures);
        const auto &lines = dialog.lines();
        QCOMPARE(lines.size(), 2);
        // The set-aside record from before the reset comes first, flagged as earlier and grouped
        // apart from the current records.
        QVERIFY(lines[0].earlier);
        QVERIFY(lines[0].group.startsWith(QStringLiteral("初期化前")));
        QVERIFY(lines[0].correct);
        QCOMPARE(lines[0].linear, QStringLiteral("nc"));
        QCOMPARE(lines[0].cells.size(), 2); // drawn from the record set aside
        QVERIFY(!lines[1].earlier);
        QCOMPARE(lines[1].linear, QStringLiteral("c"));
        // The dialog title gives the total, including the earlier round: 2.
        QVERIFY(dialog.windowTitle().contains(QStringLiteral("初期化前を含めて 2 回")));
        const QString shots = qEnvironmentVariable("ZEL_SHOTS");
        if (!shots.isEmpty()) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.grab().save(shots + "/markbook-answers-reset.png");
        }
    }

    void picturesAreDrawnByTheEditor()
    {
        AnswerPictures pictures;
        // An empty cell list gives a null image, not a blank picture.
        QVERIFY(pictures.picture({}).isNull());
        const QImage m_short = pictures.picture(mkCells("x 2:e"));
        const QImage m_long = pictures.picture(mkCells("2:b 3:s √:sr 7:sr + x 2:e + 1 0 0"));
        QVERIFY(!m_short.isNull());
        // A longer expression must give a wider picture.
        QVERIFY(m_long.width() > m_short.width());
        // Asking again for the same cells must give an identical image.
        QCOMPARE(pictures.picture(mkCells("x 2:e")), m_short);
    }

    void csvExportNeverIntoTheFoldersRead()
    {
        MarkbookWindow w(m_content->programDir(), {root()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        // A snapshot of every line of the tree, compared after the refused export to show that
        // nothing changed.
        const TreeState before = TreeState::of(m_tree.path());
        // A target inside a folder that is read is refused: exportCsv returns false and shows one
        // message.
        QVERIFY(!w.exportCsv(root() + "/d1/class.csv", MarkbookWindow::CsvForm::Pupils));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(TreeState::of(m_tree.path()).lines, before.lines);

        // for spreadsheets: the command line's CSV with a byte-order mark and CR LF
        auto written = [&](const QString &name, MarkbookWindow::CsvForm form) {
            // Returns an empty array when the export is refused or the file cannot be read back,
            // so the comparisons below fail instead of reading stale data.
            const QString file = m_out.path() + "/" + name;
            if (!w.exportCsv(file, form))
                return QByteArray();
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray pupils = written("class.csv", MarkbookWindow::CsvForm::Pupils);
        // Three bytes of byte-order mark come before the header, which is why the later
        // comparisons drop them with mid(3).
        QVERIFY(pupils.startsWith("\xEF\xBB\xBFpupil,page,box,"));
        QCOMPARE(pupils.mid(3).replace("\r\n", "\n"), pupilCsv(*w.model()->classData()));
        // Every line feed must belong to a CR LF pair.
        QCOMPARE(pupils.count("\r\n"), pupils.count('\n'));
        const QByteArray summary = written("summary.csv", MarkbookWindow::CsvForm::Summary);
        QCOMPARE(summary.mid(3).replace("\r\n", "\n"), summaryCsv(*w.model()->classData()));

        // as the table: in the table's order and filter, one column per box
        w.table()->sortByColumn(ClassTableModel::kPupilColumn, Qt::DescendingOrder);
        const QStringList table =
                QString::fromUtf8(written("table.csv", MarkbookWindow::CsvForm::Table).mid(3))
                        .split(QStringLiteral("\r\n"));
        QCOMPARE(
                table.value(0),
                QStringLiteral("生徒,フォルダ,○の数,回数,(1) a²＝,(1) b²＝,(1) a²＋b²＝,解答練習"));
        QVERIFY(table.value(1).startsWith(
                QStringLiteral("まとめ,,,,○ 1/2人 平均 1.5回　誤: c (2),")));
        QCOMPARE(table.value(2), QStringLiteral("3,d3,0,0,0回,0回,0回,"));
        QCOMPARE(table.value(4),
                 QStringLiteral("1,d1,1,3,○ (一度正解)　最後 ○　2回,0回,最後 ○　1回,"));
        QCOMPARE(table.size(),
                 6); // header, summary, three pupils, the piece after the last line end
        // d2 and d3 lack the mark on box 0. That leaves a header, the summary and two pupils: 4
        // line ends.
        w.filterBox()->setCurrentIndex(
                w.filterBox()->findText(QStringLiteral("(1) a²＝ に○がない生徒")));
        QCOMPARE(written("some.csv", MarkbookWindow::CsvForm::Table).count("\r\n"), 4);
    }

    void printsIntoAPdfFile()
    {
        // With a real printer present, print() would send the table to it instead of writing the
        // PDF that is checked here.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: the table would go to it");
        MarkbookWindow w(m_content->programDir(), {root()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        const QString pdf = m_out.path() + "/table.pdf";
        // print() takes a function that supplies the PDF path, so no file dialog is needed.
        w.print([&] { return pdf; });
        // where the file went, as the other programs say it
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("印刷した内容をPDFファイルに保存しました。\n保存先: ") +
                             QDir::toNativeSeparators(pdf)});
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");

        // into a folder read: refused, nothing written there
        w.print([&] { return root() + "/table.pdf"; });
        // Printing into a folder that is read shows a second message and creates no file there.
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(!QFileInfo::exists(root() + "/table.pdf"));
    }

    // A class longer than a page: as many pages as its rows need, in the
    // table's order and filter.
    void printsLongClassOnSeveralPages()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: the table would go to it");
        QTemporaryDir big;
        // 60 pupils, each with one answer to box 0: even folders write "c", odd ones "c n". The
        // table becomes too long for one printed page.
        for (int p = 0; p < 60; ++p) {
            const PupilFiles f{big.path() + QStringLiteral("/d%1").arg(p)};
            f.counter({{0, 1}});
            f.record(0, 1, p % 2 ? "c n" : "c");
        }
        MarkbookWindow w(m_content->programDir(), {big.path()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        auto pages = [&](const QString &name) {
            const QString pdf = m_out.path() + "/" + name;
            w.print([&] { return pdf; });
            QFile f(pdf);
            if (!f.open(QIODevice::ReadOnly))
                return -1;
            // Counts page objects: "/Type /Page" not followed by "s", which leaves out the "/Type
            // /Pages" tree node.
            return int(QString::fromLatin1(f.readAll())
                               .count(QRegularExpression(QStringLiteral("/Type /Page[^s]"))));
        };
        const int all = pages("all.pdf");
        QVERIFY2(all >= 3, qPrintable(QString::number(all)));
        const QString shots = qEnvironmentVariable("ZEL_SHOTS");
        if (!shots.isEmpty()) {
            QFile::remove(shots + "/markbook-print.pdf");
            QFile::copy(m_out.path() + "/all.pdf", shots + "/markbook-print.pdf");
        }
        w.filterBox()->setCurrentIndex(
                w.filterBox()->findText(QStringLiteral("(1) a²＝ の最後の答が×の生徒")));
        // The last-answer-wrong filter on box 0 keeps 30 of the 60 pupils, so fewer pages are
        // printed but more than one.
        QCOMPARE(w.shownModel()->rowCount(), 30);
        const int half = pages("half.pdf");
        QVERIFY2(half < all && half >= 2, qPrintable(QString::number(half)));
        // One message per successful print, two in all.
        QCOMPARE(messages.shown.size(), 2);
    }

    // The folders are read in the background: the window's events go on.
    void staysResponsiveWhileReading()
    {
        QTemporaryDir big;
        // 150 pupils, each with 3 boxes × 4 records, make the read last long enough to watch the
        // event loop during it.
        for (int p = 0; p < 150; ++p) {
            const PupilFiles f{big.path() + QStringLiteral("/d%1").arg(p)};
            f.counter({{0, 4}, {1, 4}, {2, 4}});
            for (int b = 0; b < 3; ++b)
                for (int n = 1; n <= 4; ++n)
                    f.record(b, n, "c n");
        }
        MarkbookWindow w(m_content->programDir(), {big.path()});
        w.show();
        QSignalSpy done(&w, &MarkbookWindow::readingFinished);
        int ticks = 0;
        bool progressShown = false;
        QTimer timer;
        // A timer with zero interval fires whenever the event loop is free. Counting ticks while
        // reading() is true shows that events are handled during the read, and the same check
        // notes whether the progress bar ever appeared.
        connect(&timer, &QTimer::timeout, [&] {
            if (w.reading()) {
                ++ticks;
                progressShown = progressShown || w.progressBar()->isVisible();
            }
        });
        timer.start(0);
        w.startReading();
        // startReading returns before the read ends, so reading() is already true here.
        QVERIFY(w.reading());
        QVERIFY(done.wait(120000));
        QVERIFY(ticks > 0);
        QVERIFY(progressShown);
        QCOMPARE(w.model()->rowCount(), 150);
        QVERIFY(!w.progressBar()->isVisible());
    }
};

QTEST_MAIN(TestMarkbookWindow)
#include "test_markbook_window.moc"
