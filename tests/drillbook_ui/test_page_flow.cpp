// Filling the problem page from stored answers, with the chapter's content
// and the real answer editor (no screen).
#include "../common/file_bytes.h"
#include "answer/editor.h"
#include "grading/checking.h"
#include "grading/editor_page.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/page_flow.h"
#include "platform/messagebox.h"
#include "core/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString contentData()
{
    // The chapter's content is read from CDROM/data under the folder named by ZEL_RUNTIME_DIR.
    return QDir(qEnvironmentVariable("ZEL_RUNTIME_DIR")).filePath("CDROM/data");
}

// The accepted-answer file that a box's first alternative comes from.
QString firstAlternative(int box)
{
    // Boxes are numbered from 0 but the file names from 1: box 0 uses DA361_1_1.dat if it exists,
    // and DA361_1_1_1.dat otherwise.
    QDir d(contentData());
    const QString single = QStringLiteral("DA361_1_%1.dat").arg(box + 1);
    if (d.exists(single))
        return d.filePath(single);
    return d.filePath(QStringLiteral("DA361_1_%1_1.dat").arg(box + 1));
}

// The stored body that counts as a wrong answer; it is written as given and not copied from any
// accepted-answer file.
const QByteArray kWrongRecord = "n,futuu,False,False\r\nn,futuu,False,False\r\n";

} // namespace

// Each test gets fresh folders, grading state, editor and page view from init, and stores answer
// records by hand before calling the page-flow functions.
class TestPageFlow : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    // Content comes from the real chapter data, while program, run, user and record folders all
    // live inside tmp.
    SessionPaths paths;
    ScriptedMessageBoxes messages;
    std::unique_ptr<GradingState> state;
    std::unique_ptr<AnswerEditor> editor;
    std::unique_ptr<EditorGradingPage> view;
    // Read through the page-visibility callback each time it is called, so a test can hide page 1
    // after setup.
    bool visible = true;

    // A stored answer of `box` as record `n`: "right" (the first accepted
    // answer), "wrong", or "missing" (the counter names it, no file).
    void store(int box, int n, const QString &kind)
    {
        // The record counter is set even for "missing", so the loader looks for record n and finds
        // no file for it.
        state->answerNumber[1][box] = n;
        const QString path = QDir(paths.sessionRecordDir).filePath(answerRecordFileName(1, box, n));
        if (kind == "right")
            QVERIFY(writeBytes(path, readBytes(firstAlternative(box))));
        else if (kind == "wrong")
            QVERIFY(writeBytes(path, kWrongRecord));
    }

private slots:
    void init()
    {
        // Without the chapter's content none of these tests mean anything, so this stops early.
        QVERIFY(QFile::exists(firstAlternative(0)));
        QVERIFY(tmp.isValid());
        const QDir root(tmp.path());
        QDir().mkpath(root.filePath("run"));
        QDir().mkpath(root.filePath("prog/data"));
        paths = SessionPaths();
        paths.programDir = root.filePath("prog");
        paths.contentRoot = QFileInfo(contentData()).path();
        paths.contentLabel = "VEX3NOD";
        paths.dataRoot = root.filePath("run");
        paths.userDataDir = root.filePath("run/d7");
        paths.dataMediumMark = "ZEL";
        paths.tempDir = root.filePath("run/ZELTemp");
        paths.sessionRecordDir = root.filePath("run/kaitou");
        QDir().mkpath(paths.tempDir);
        QDir().mkpath(paths.sessionRecordDir);
        QDir().mkpath(paths.userDataDir + "/kaitou");
        QDir().mkpath(paths.userDataDir + "/data");
        // tmp lives as long as the test object and is shared by every test, so records and temp
        // files left behind by an earlier test are removed here.
        for (const QString &f : QDir(paths.sessionRecordDir).entryList(QDir::Files))
            QFile::remove(QDir(paths.sessionRecordDir).filePath(f));
        for (const QString &f : QDir(paths.tempDir).entryList(QDir::Files))
            QFile::remove(QDir(paths.tempDir).filePath(f));
        messages.shown.clear();
        messages.script.clear();
        state = std::make_unique<GradingState>();
        editor = std::make_unique<AnswerEditor>(EditorVariant::drillbook(), messages);
        editor->setCurrentPage(1);
        visible = true;
        // The lambda reads visible when it is called, not when it is installed.
        editor->setPageVisibility(1, [this] { return visible; });
        // Each row holds the two size values passed to initBox for boxes 0 to 7, and box 7 is then
        // set as the page's last box.
        const int sizes[8][2] = {{2175, 555}, {2175, 555}, {2175, 555}, {1455, 855},
                                 {1635, 855}, {1755, 855}, {2895, 855}, {2415, 855}};
        for (int b = 0; b < 8; ++b)
            editor->initBox(1, b, sizes[b][0], sizes[b][1]);
        editor->setLastBox(1, 7);
        editor->startPage(1);
        // The view wraps page 1 of the same editor that the assertions below read back.
        view = std::make_unique<EditorGradingPage>(*editor, 1);
    }

    void fill_data()
    {
        QTest::addColumn<QStringList>("stored");     // per box: "", right, wrong, missing
        QTest::addColumn<QList<int>>("correctOnce"); // boxes whose status says correct once
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<int>("current");

        QTest::newRow("nothing stored") << QStringList() << QList<int>() << QList<int>() << 0;
        // Boxes 0 and 1 hold the first accepted answer, so they are marked; box 2 is the first box
        // that is not right, so it becomes current: 2.
        QTest::newRow("0 and 1 right, 2 wrong")
                << QStringList{"right", "right", "wrong"} << QList<int>() << QList<int>{0, 1} << 2;
        // Box 0 is wrong, so it stays current even though box 1 after it is right and marked.
        QTest::newRow("first wrong, second right")
                << QStringList{"wrong", "right"} << QList<int>() << QList<int>{1} << 0;
        // When all eight boxes are right, no box is left to pick and the current box falls back to
        // 0.
        QTest::newRow("every box right") << QStringList{"right", "right", "right", "right",
                                                        "right", "right", "right", "right"}
                                         << QList<int>() << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 0;
        // Box 3 has a counter but no file; its saved correct-once status still marks it. It is
        // also the first unmarked record, so current is 3.
        QTest::newRow("missing record keeps correct-once mark")
                << QStringList{"right", "right", "right", "missing"} << QList<int>{3}
                << QList<int>{0, 1, 2, 3} << 3;
        // Box 1 was correct once, but its latest record is wrong, so its mark is hidden and it
        // becomes current: 1.
        QTest::newRow("wrong latest answer hides correct-once mark")
                << QStringList{"right", "wrong"} << QList<int>{1} << QList<int>{0} << 1;
        // Box 2 is marked from its status alone with no record, and box 7 from its record; box 0
        // holds nothing, so current stays 0.
        QTest::newRow("correct once but nothing stored anywhere")
                << QStringList{"", "", "", "", "", "", "", "right"} << QList<int>{2}
                << QList<int>{2, 7} << 0;
    }

    void fill()
    {
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, correctOnce);
        QFETCH(QList<int>, marks);
        QFETCH(int, current);

        // The statuses are saved and the state is thrown away, so preparePageData can only learn
        // about them from the saved file.
        if (!correctOnce.isEmpty()) {
            // a working copy of the statuses, as a commit of this run leaves it
            QVERIFY(loadBoxStatus(*state, paths, 1));
            for (int b : correctOnce)
                state->boxStatus[1][b].correctOnce = true;
            QVERIFY(saveBoxStatus(*state, paths, 1, 7));
            state = std::make_unique<GradingState>();
        }
        for (int b = 0; b < stored.size(); ++b)
            if (!stored[b].isEmpty())
                store(b, 1, stored[b]);

        // A normal page must get ready without showing any message.
        QCOMPARE(preparePageData(*state, paths, messages, 1, *view), PrepareOutcome::Ready);
        QCOMPARE(messages.texts(), QStringList());
        // The returned index must agree with the view's own current box.
        const int chosen = loadPageAnswers(*state, paths, 1, *view);
        QCOMPARE(chosen, current);
        QCOMPARE(view->currentBox(), current);
        QList<int> shown;
        for (int b = 0; b < 8; ++b)
            if (view->markVisible(b))
                shown << b;
        QCOMPARE(shown, marks);
        QVERIFY(editor->editorState().editorActive);
        for (int b = 0; b < stored.size(); ++b)
            if (stored[b] == "right")
                QVERIFY2(editor->box(1, b).length > 0, qPrintable(QString::number(b)));
    }

    void hiddenPageIsLeftAlone()
    {
        store(0, 1, "right");
        QCOMPARE(preparePageData(*state, paths, messages, 1, *view), PrepareOutcome::Ready);
        visible = false;
        // For a hidden page, -1 comes back and box 0 stays empty even though a right record is
        // stored for it.
        QCOMPARE(loadPageAnswers(*state, paths, 1, *view), -1);
        QCOMPARE(editor->box(1, 0).length, 0);
    }

    void missingStatusFile()
    {
        // A content root that does not exist leaves no status file to find. The message names
        // DK361_1.dat, and no box is marked.
        paths.contentRoot = tmp.filePath("nowhere");
        QCOMPARE(preparePageData(*state, paths, messages, 1, *view), PrepareOutcome::NoStatusFile);
        QCOMPARE(messages.texts(), QStringList{"DKファイルがありません。DK361_1.dat"});
        for (int b = 0; b < 8; ++b)
            QVERIFY(!view->markVisible(b));
    }

    void missingStatusFileForgetsEarlierAcceptedAnswers()
    {
        // a first load fills the accepted answers; a later load whose status
        // file is gone must not keep judging with them
        store(0, 1, "right");
        QCOMPARE(preparePageData(*state, paths, messages, 1, *view), PrepareOutcome::Ready);
        QCOMPARE(loadPageAnswers(*state, paths, 1, *view), 1);
        // After the first load, box 0's answer is judged correct against the accepted answers that
        // were loaded.
        QVERIFY(checkAnswer(*state, 1, 0, view->answer(0)));

        paths.contentRoot = tmp.filePath("nowhere");
        QCOMPARE(preparePageData(*state, paths, messages, 1, *view), PrepareOutcome::NoStatusFile);
        // Every alternative of every box must be cleared, so no accepted answer from the first
        // load survives.
        for (int b = 0; b < kPageBoxes; ++b)
            for (int j = 0; j < kMaxAlternatives; ++j)
                QCOMPARE(state->correct.box(b)[size_t(j)].length, 0);
        QVERIFY(!checkAnswer(*state, 1, 0, view->answer(0)));
    }

    void missingCorrectAnswerFileStopsLoading()
    {
        // statuses from the program's folder, the accepted answers nowhere
        QFile::copy(QDir(contentData()).filePath("DK361_1.dat"),
                    QDir(paths.programDir).filePath("data/DK361_1.dat"));
        paths.contentRoot = tmp.filePath("nowhere");
        QCOMPARE(preparePageData(*state, paths, messages, 1, *view),
                 PrepareOutcome::NoCorrectAnswers);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.texts().first().startsWith(QStringLiteral("ＤＡファイルがありません。")),
                 qPrintable(messages.texts().first()));
        // programDir sits inside the shared tmp, so the copy is removed; otherwise later tests
        // would find this status file.
        QFile::remove(QDir(paths.programDir).filePath("data/DK361_1.dat"));
    }
};

QTEST_GUILESS_MAIN(TestPageFlow)
#include "test_page_flow.moc"
