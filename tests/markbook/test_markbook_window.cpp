// markbook's window on the offscreen platform: the table with its summary
// row, the list of problems, the answer list of a box with its pictures,
// CSV export (never into the folders read), printing into a PDF file, and
// reading in the background while the window goes on handling events.
#include "fixture.h"
#include "markbook/report.h"
#include "markbook/ui/answer_list_dialog.h"
#include "markbook/ui/answer_picture.h"
#include "markbook/ui/class_table_model.h"
#include "markbook/ui/markbook_window.h"
#include "platform/messagebox.h"
#include "platform/app_setup.h"

#include <QListWidget>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

class TestMarkbookWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ContentFixture> content_;
    QTemporaryDir tree_;
    QTemporaryDir out_;

    QString root() const { return tree_.path() + "/root"; }

    void waitForReading(MarkbookWindow &w)
    {
        QSignalSpy done(&w, &MarkbookWindow::readingFinished);
        w.startReading();
        QVERIFY(done.wait(60000));
    }

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        content_ = std::make_unique<ContentFixture>();
        const PupilFiles a{root() + "/d1"};
        a.counter({{0, 2}, {2, 1}});
        a.status({true, false, false});
        a.record(0, 1, "c");
        a.record(0, 2, "n c");
        a.record(2, 1, "x 2:e");
        const PupilFiles b{root() + "/d2"};
        b.counter({{0, 1}});
        b.record(0, 1, "c");
        b.earlier("20261213-101500_1", 0, 1, "n c"); // before a reset
        writeBytes(root() + "/d3/kaitou/YKNo_361.dat", "\xff\xff\r\n");
    }

    void tableWithSummaryRow()
    {
        MarkbookWindow w(content_->programDir(), {root()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        ClassTableModel *m = w.model();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->columnCount(), ClassTableModel::kFirstBoxColumn + 3 + 1);
        QCOMPARE(m->index(0, ClassTableModel::kPupilColumn).data().toString(),
                 QStringLiteral("まとめ"));
        QCOMPARE(m->index(0, ClassTableModel::kFirstBoxColumn).data().toString(),
                 QStringLiteral("○ 1/2人 平均 1.5回\n誤: c (2)"));
        QVERIFY(m->index(0, ClassTableModel::kFirstBoxColumn)
                        .data(Qt::ToolTipRole)
                        .toString()
                        .contains(QStringLiteral("c (2)")));
        QCOMPARE(m->index(1, ClassTableModel::kPupilColumn).data().toString(), QStringLiteral("1"));
        QCOMPARE(m->headerData(ClassTableModel::kFirstBoxColumn, Qt::Horizontal, Qt::DisplayRole)
                         .toString(),
                 QStringLiteral("(1) a²＝"));
        QCOMPARE(m->index(1, ClassTableModel::kFirstBoxColumn).data().toString(),
                 QStringLiteral("○ (一度正解)　最後 ○\n2回"));
        QCOMPARE(m->index(1, ClassTableModel::kFolderColumn).data().toString(), root() + "/d1");
        QCOMPARE(w.problemList()->count(), 1);
        QVERIFY(w.problemList()->item(0)->text().contains(QStringLiteral("YKNo_361.dat")));
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(messages.shown.isEmpty());
        const QString shots = qEnvironmentVariable("ZEL_SHOTS");
        if (!shots.isEmpty()) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.grab().save(shots + "/markbook-table.png");
            AnswerPictures pictures;
            AnswerListDialog dialog(w.model()->classData()->pupils[0], 0, pictures);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.grab().save(shots + "/markbook-answers.png");
        }
    }

    void answersOfABoxInOrder()
    {
        MarkbookWindow w(content_->programDir(), {root()});
        waitForReading(w);
        AnswerPictures pictures;
        AnswerListDialog dialog(w.model()->classData()->pupils[0], 0, pictures);
        const auto &lines = dialog.lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].label, QStringLiteral("1"));
        QVERIFY(!lines[0].correct);
        QVERIFY(lines[1].correct);
        QCOMPARE(lines[1].linear, QStringLiteral("nc"));
        QCOMPARE(lines[1].cells.size(), 2);
        QCOMPARE(recordDateText(lines[1].modifiedMs).size(), 19); // to the second
        QVERIFY(lines[1].group.startsWith(QStringLiteral("今の記録 — ")));
    }

    // A reset's records: shown first as "初期化前", counted in all attempts.
    void earlierRoundsInTheListAndTheCell()
    {
        MarkbookWindow w(content_->programDir(), {root()});
        waitForReading(w);
        QCOMPARE(w.model()->index(2, ClassTableModel::kFirstBoxColumn).data().toString(),
                 QStringLiteral("最後 ×\n1回（全 2回）"));
        AnswerPictures pictures;
        AnswerListDialog dialog(w.model()->classData()->pupils[1], 0, pictures);
        const auto &lines = dialog.lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].earlier);
        QVERIFY(lines[0].group.startsWith(QStringLiteral("初期化前")));
        QVERIFY(lines[0].correct);
        QCOMPARE(lines[0].linear, QStringLiteral("nc"));
        QVERIFY(!lines[1].earlier);
        QCOMPARE(lines[1].linear, QStringLiteral("c"));
        QVERIFY(dialog.windowTitle().contains(QStringLiteral("初期化前を含めて 2 回")));
    }

    void picturesAreDrawnByTheEditor()
    {
        AnswerPictures pictures;
        QVERIFY(pictures.picture({}).isNull());
        const QImage short_ = pictures.picture(mkCells("x 2:e"));
        const QImage long_ = pictures.picture(mkCells("2:b 3:s √:sr 7:sr + x 2:e + 1 0 0"));
        QVERIFY(!short_.isNull());
        QVERIFY(long_.width() > short_.width());
        QCOMPARE(pictures.picture(mkCells("x 2:e")), short_);
    }

    void csvExportNeverIntoTheFoldersRead()
    {
        MarkbookWindow w(content_->programDir(), {root()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        const TreeState before = TreeState::of(tree_.path());
        QVERIFY(!w.exportCsv(root() + "/d1/class.csv", false));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(TreeState::of(tree_.path()).lines, before.lines);

        const QString file = out_.path() + "/class.csv";
        QVERIFY(w.exportCsv(file, false));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pupilCsv(*w.model()->classData()));
        QVERIFY(w.exportCsv(out_.path() + "/summary.csv", true));
    }

    void printsIntoAPdfFile()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: the table would go to it");
        MarkbookWindow w(content_->programDir(), {root()});
        ScriptedMessageBoxes messages;
        w.setMessageBoxes(&messages);
        waitForReading(w);
        const QString pdf = out_.path() + "/table.pdf";
        w.print([&] { return pdf; });
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join("\n")));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");

        // into a folder read: refused, nothing written there
        w.print([&] { return root() + "/table.pdf"; });
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(!QFileInfo::exists(root() + "/table.pdf"));
    }

    // The folders are read in the background: the window's events go on.
    void staysResponsiveWhileReading()
    {
        QTemporaryDir big;
        for (int p = 0; p < 150; ++p) {
            const PupilFiles f{big.path() + QStringLiteral("/d%1").arg(p)};
            f.counter({{0, 4}, {1, 4}, {2, 4}});
            for (int b = 0; b < 3; ++b)
                for (int n = 1; n <= 4; ++n)
                    f.record(b, n, "c n");
        }
        MarkbookWindow w(content_->programDir(), {big.path()});
        w.show();
        QSignalSpy done(&w, &MarkbookWindow::readingFinished);
        int ticks = 0;
        bool progressShown = false;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] {
            if (w.reading()) {
                ++ticks;
                progressShown = progressShown || w.progressBar()->isVisible();
            }
        });
        timer.start(0);
        w.startReading();
        QVERIFY(w.reading());
        QVERIFY(done.wait(120000));
        QVERIFY(ticks > 0);
        QVERIFY(progressShown);
        QCOMPARE(w.model()->rowCount(), 151);
        QVERIFY(!w.progressBar()->isVisible());
    }
};

QTEST_MAIN(TestMarkbookWindow)
#include "test_markbook_window.moc"
