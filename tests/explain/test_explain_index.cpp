// Document lookup, the index built from both document folders, and the
// title search with its lights.
#include <QtTest>

#include "explain/explanation_path.h"
#include "explain/index.h"
#include "explain/search.h"
#include "platform/messagebox.h"
#include "core/session.h"

// Creates the parent folders and a file holding a tiny RTF body. A failed open fails the test
// through QVERIFY, which returns only from this helper.
static void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 x}");
}

// Replaces the table with the given title and file pairs, in order from row 0, keeping count in
// step.
static void setRows(ExplanationTable &t, const QList<QPair<QString, QString>> &rows)
{
    t = ExplanationTable();
    for (const auto &r : rows) {
        t.rows[size_t(t.count)] = {r.first, r.second};
        ++t.count;
    }
}

static QString u(const char *s)
{
    return QString::fromUtf8(s);
}

class TestExplainIndex : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;
    Session session;

    QString prog() const { return tmp.path() + "/prog"; }
    QString cd() const { return tmp.path() + "/cd"; }

private slots:
    void init()
    {
        QVERIFY(tmp.isValid());
        // Each test starts with empty prog and cd folders and a fresh session whose programDir and
        // contentRoot point at them.
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
        session = Session();
        session.paths.programDir = prog();
        session.paths.contentRoot = cd();
        QDir().mkpath(prog());
        QDir().mkpath(cd());
    }

    // ------------------------------------------------------------ lookup

    void resolve_data()
    {
        QTest::addColumn<QStringList>("files"); // relative to the temp folder
        QTest::addColumn<QString>("tableFile"); // file name in the table row
        QTest::addColumn<QString>("expected");  // relative path, "" = notice
        // The program folder is searched before the content root, and folder and file names match
        // in any case. A table file name that has a folder part or "..", or that names a
        // directory, gives the notice instead.
        QTest::newRow("program folder wins")
                << QStringList{"prog/Zelfile/a.rtf", "cd/ZELFILE/a.rtf"} << "a.rtf"
                << "prog/Zelfile/a.rtf";
        QTest::newRow("content only") << QStringList{"cd/ZELFILE/a.rtf"} << "a.rtf"
                                      << "cd/ZELFILE/a.rtf";
        QTest::newRow("folder names in any case") << QStringList{"prog/ZELFILE/a.rtf"} << "a.rtf"
                                                  << "prog/ZELFILE/a.rtf";
        QTest::newRow("content folder in any case") << QStringList{"cd/Zelfile/a.rtf"} << "a.rtf"
                                                    << "cd/Zelfile/a.rtf";
        QTest::newRow("file name in any case") << QStringList{"cd/ZELFILE/A.RTF"} << "a.rtf"
                                               << "cd/ZELFILE/A.RTF";
        QTest::newRow("in neither folder") << QStringList{"cd/other/a.rtf"} << "a.rtf"
                                           << "";
        QTest::newRow("name leaving the folder")
                << QStringList{"prog/a.rtf", "cd/a.rtf"} << "../a.rtf"
                << "";
        QTest::newRow("name with a folder") << QStringList{"prog/Zelfile/sub/a.rtf"} << "sub/a.rtf"
                                            << "";
        QTest::newRow("folder of that name") << QStringList{"prog/Zelfile/a.rtf/x"} << "a.rtf"
                                             << "";
    }
    void resolve()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, tableFile);
        QFETCH(QString, expected);
        for (const QString &f : files)
            touch(tmp.path() + "/" + f);
        setRows(session.explanations, {{u("三平方の定理.rtf"), tableFile}});
        ScriptedMessageBoxes boxes;
        const QString path = ResolveExplanationPath(session, u("三平方の定理.rtf"), boxes);
        // A found file gives its absolute path and shows no message box; every other case gives an
        // empty path and exactly one box with kNoExplanationNotice.
        QCOMPARE(path, expected.isEmpty() ? QString() : tmp.path() + "/" + expected);
        QCOMPARE(boxes.shown.size(), expected.isEmpty() ? 1 : 0);
        if (expected.isEmpty())
            QCOMPARE(boxes.texts().first(), u(kNoExplanationNotice));
    }

    void tableLookup()
    {
        setRows(session.explanations, {{"a.rtf", "1.rtf"},
                                       {"b.rtf", "2.rtf"},
                                       {"a.rtf", "3.rtf"},
                                       {"", "4.rtf"},
                                       {"c.rtf", "5.rtf"}});
        // Lookup uses the exact title: the first of the two "a.rtf" rows wins, "A.rtf" finds
        // nothing, and "c.rtf" is never reached because it comes after the empty title.
        QCOMPARE(explanationFileName(session.explanations, "a.rtf"), QString("1.rtf"));
        QCOMPARE(explanationFileName(session.explanations, "c.rtf"),
                 QString()); // after the empty title
        // The reverse map by file does not stop at the empty title and keeps the files of
        // duplicate titles, so both "3.rtf" and "5.rtf" map back.
        const QHash<QString, QString> titles = explanationTitlesByFile(session.explanations);
        QCOMPARE(titles.value("3.rtf"), QString("a.rtf"));
        QCOMPARE(titles.value("5.rtf"), QString("c.rtf"));
        QCOMPARE(explanationFileName(session.explanations, "A.rtf"), QString());
    }

    void repeatQuestion_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("answer"); // MsgResult
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<int>("questions");
        // A question is asked only when ask is set and the title equals the last one; in that case
        // only Yes lets the request go on.
        QTest::newRow("new title") << "b.rtf" << true << int(MsgResult::No) << true << 0;
        QTest::newRow("same title, yes") << "a.rtf" << true << int(MsgResult::Yes) << true << 1;
        QTest::newRow("same title, no") << "a.rtf" << true << int(MsgResult::No) << false << 1;
        QTest::newRow("no question asked") << "a.rtf" << false << int(MsgResult::No) << true << 0;
    }
    void repeatQuestion()
    {
        QFETCH(QString, last);
        QFETCH(bool, ask);
        QFETCH(int, answer);
        QFETCH(bool, goOn);
        QFETCH(int, questions);
        ScriptedMessageBoxes boxes;
        boxes.script = {MsgResult(answer)};
        QCOMPARE(confirmExplanationRequest("a.rtf", last, ask, boxes), goOn);
        QCOMPARE(boxes.shown.size(), questions);
        if (questions) {
            QCOMPARE(boxes.shown.first().buttons, MsgButtons::YesNo);
            QCOMPARE(boxes.shown.first().icon, MsgIcon::None); // a plain question
        }
    }

    // ------------------------------------------------------------- index

    void excluded_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("excluded");
        // Titles beginning with an upper-case F, with K in either case, with an ASCII or
        // full-width "[", or with "解答" are excluded; "解" alone and a lower-case f are not.
        QTest::newRow("F") << "F361_1_1.rtf" << true;
        QTest::newRow("K") << "Kx.rtf" << true;
        QTest::newRow("k") << "kx.rtf" << true;
        QTest::newRow("[") << "[x].rtf" << true;
        QTest::newRow("full-width [") << u("［x］.rtf") << true;
        QTest::newRow("解答") << u("解答１.rtf") << true;
        QTest::newRow("解 alone") << u("解の公式.rtf") << false;
        QTest::newRow("f lower case") << "fx.rtf" << false;
        QTest::newRow("term") << u("斜辺.rtf") << false;
    }
    void excluded()
    {
        QFETCH(QString, title);
        QFETCH(bool, excluded);
        QCOMPARE(isExcludedIndexTitle(title), excluded);
    }

    void buildFromBothFolders()
    {
        setRows(session.explanations, {{u("斜辺.rtf"), "t1.rtf"},
                                       {u("直角三角形.rtf"), "t2.rtf"},
                                       {"F361_1_1.rtf", "F361_1_1.rtf"},
                                       {u("円.rtf"), "t3.rtf"},
                                       {u("解答.rtf"), "t4.rtf"},
                                       {"noext", "t5.rtf"}});
        // Only 斜辺 and 直角三角形 reach the list, with ".rtf" removed. 斜辺 is the only title from the
        // program folder, so localItems holds just it.
        touch(prog() + "/Zelfile/t1.rtf");
        touch(prog() + "/Zelfile/F361_1_1.rtf");
        touch(cd() + "/ZELFILE/t1.rtf"); // in both folders: listed once
        touch(cd() + "/ZELFILE/t2.rtf"); // content only: listed
        touch(cd() + "/ZELFILE/t3.RTF"); // listed, but the table names "t3.rtf"
        touch(cd() + "/ZELFILE/t4.rtf"); // excluded
        touch(cd() + "/ZELFILE/t5.rtf"); // title without ".rtf"
        touch(cd() + "/ZELFILE/t9.rtf"); // not in the table
        touch(cd() + "/ZELFILE/t2.txt");
        IndexBuild index;
        int rechecks = 0;
        QVERIFY(buildExplanationIndex(
                session,
                [&] {
                    ++rechecks;
                    return true;
                },
                &index));
        // The recheck runs once in this build.
        QCOMPARE(rechecks, 1);
        QStringList expected{u("直角三角形"), u("斜辺")};
        // The expected list goes through the same sort, so this check does not depend on the order
        // of the two titles.
        sortIndexItems(expected);
        QCOMPARE(index.items, expected);
        QCOMPARE(index.localItems, QStringList{u("斜辺")});
        QCOMPARE(index.count, 3); // the second pass counts 斜辺 again
    }

    void contentGoneStopsTheBuild()
    {
        setRows(session.explanations, {{u("斜辺.rtf"), "t1.rtf"}});
        touch(cd() + "/ZELFILE/t1.rtf");
        IndexBuild index;
        // A recheck that returns false ends the build with false.
        QVERIFY(!buildExplanationIndex(
                session, [] { return false; }, &index));
    }

    void contentRootReadAfterRecheck()
    {
        setRows(session.explanations, {{u("斜辺.rtf"), "t1.rtf"}});
        touch(tmp.path() + "/disc/ZELFILE/t1.rtf");
        // With contentRoot empty, 斜辺 can be found only if the content root is read after the
        // recheck sets it.
        session.paths.contentRoot.clear(); // medium not found yet
        IndexBuild index;
        QVERIFY(buildExplanationIndex(
                session,
                [&] {
                    session.paths.contentRoot = tmp.path() + "/disc";
                    return true;
                },
                &index));
        QCOMPARE(index.items, QStringList{u("斜辺")});
    }

    void missingFoldersGiveEmptyList()
    {
        QDir(prog()).removeRecursively();
        QDir(cd()).removeRecursively();
        IndexBuild index;
        // A build with no folders and an empty recheck still succeeds, giving an empty list.
        QVERIFY(buildExplanationIndex(session, {}, &index));
        QVERIFY(index.items.isEmpty());
    }

    void countLimit()
    {
        ExplanationTable &t = session.explanations;
        QStringList local, content;
        for (int i = 0; i < 3001; ++i) {
            t.rows[size_t(i)] = {QStringLiteral("t%1.rtf").arg(i),
                                 QStringLiteral("f%1.rtf").arg(i)};
            if (i < 2990)
                local << QStringLiteral("f%1.rtf").arg(i);
            content << QStringLiteral("f%1.rtf").arg(i);
        }
        t.count = 3001;
        // Five names repeat within the first pass; both count and localItems include them, so 2990
        // + 5 = 2995.
        local << "f0.rtf"
              << "f1.rtf"
              << "f2.rtf"
              << "f3.rtf"
              << "f4.rtf"; // 2995 accepted
        IndexBuild index;
        addIndexPass(index, local, t, IndexPass::Local);
        QCOMPARE(index.count, 2995);
        QCOMPARE(index.localItems.size(), 2995);
        // The second pass counts the titles already listed too: it stops
        // after six more (count 3001), all of them duplicates.
        addIndexPass(index, content, t, IndexPass::Content);
        // The six names are f0 to f5, all already listed by the first pass, so items stays at
        // 2995.
        QCOMPARE(index.count, 3001);
        QCOMPARE(index.items.size(), 2995);
        // A pass over more than 3001 new titles stops at 3001.
        IndexBuild big;
        // This pass has 3001 names plus two repeats, and it stops once 3001 have been taken.
        addIndexPass(big, content + QStringList{"f0.rtf", "f1.rtf"}, t, IndexPass::Local);
        QCOMPARE(big.items.size(), 3001);
    }

    void localItemsStopAtEmptyEntry()
    {
        IndexBuild index;
        index.localItems = {"a", "", "b"};
        // localItemSet reads localItems only up to the first empty entry, so "b", which comes
        // after it, is left out.
        const QSet<QString> local = localItemSet(index);
        QVERIFY(local.contains("a"));
        QVERIFY(!local.contains("b"));
        QVERIFY(!local.contains("c"));
    }

    void japaneseOrder()
    {
        QStringList items{u("さんかく"), u("えん"), u("あい"), u("かく")};
        sortIndexItems(items);
        // Kana sort in syllabary order: あ, え, か, さ.
        QCOMPARE(items, (QStringList{u("あい"), u("えん"), u("かく"), u("さんかく")}));
    }

    // ------------------------------------------------------------ search

    void search_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("lights"); // H = hit, N = none, E = end, C = Command2 lit
        QTest::addColumn<QString>("caption");

        // Matching is by substring and is sensitive to case and to width; for example, "an" from
        // the start first hits banana at 1.
        const QStringList abc{"apple", "banana", "cherry", "banana split", "date"};
        const QString cont = u(kCaptionContinue);
        const QString end = u(kCaptionEnd);
        QTest::newRow("from start finds first") << abc << "an" << true << 3 << 1 << "HC" << cont;
        // A search from the start looks at item 0 as well, whatever was selected before.
        QTest::newRow("from start looks at item 0")
                << abc << "app" << true << 2 << 0 << "HC" << cont;
        // A search after the selection starts at the next item. When nothing more is found, the
        // selection goes to the last item with none and end lit, and the continue button is left
        // unlit with the caption kCaptionEnd.
        QTest::newRow("continue skips selected") << abc << "app" << false << 0 << 4 << "NE" << end;
        QTest::newRow("continue after a hit finds next")
                << abc << "banana" << false << 1 << 3 << "HC" << cont;
        QTest::newRow("continue after the last hit")
                << abc << "banana" << false << 3 << 4 << "NE" << end;
        QTest::newRow("match on the last item") << abc << "date" << false << 0 << 4 << "HE" << end;
        // In a search from the start, the continue button stays lit even when end is lit; the
        // continued search in the row above leaves it unlit.
        QTest::newRow("match on the last item from start")
                << abc << "dat" << true << 0 << 4 << "HCE" << end;
        QTest::newRow("selection already on the last item")
                << abc << "date" << false << 4 << 4 << "NE" << end;
        QTest::newRow("case-sensitive") << abc << "Apple" << true << 0 << 4 << "NCE" << end;
        QTest::newRow("full-width differs")
                << QStringList{u("ＡＢＣ"), "ABC"} << "ABC" << true << 0 << 1 << "HCE" << end;
        QTest::newRow("half-width differs")
                << QStringList{"ABC", u("ＡＢＣ")} << u("ＡＢ") << true << 0 << 1 << "HCE" << end;
        // An empty list leaves the selection at −1, while a selection of −1 makes a continued
        // search begin at item 0.
        QTest::newRow("empty list from start")
                << QStringList{} << "a" << true << -1 << -1 << "NCE" << end;
        QTest::newRow("empty list continued")
                << QStringList{} << "a" << false << -1 << -1 << "NE" << end;
        QTest::newRow("nothing selected continues from 0")
                << abc << "apple" << false << -1 << 0 << "HC" << cont;
    }
    void search()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFETCH(bool, fromStart);
        QFETCH(int, selectedBefore);
        QFETCH(int, selected);
        QFETCH(QString, lights);
        QFETCH(QString, caption);

        SearchLights s;
        s.continueLit = true; // the button that started the search is lit
        // The caption starts as kCaptionContinue, so each row shows whether the search changed it.
        s.continueCaption = u(kCaptionContinue);
        s.selected = selectedBefore;
        int runs = 0;
        int busy = 0;
        // The first hook counts runs. The second adds one when busy is switched on and takes one
        // away when it is switched off, so a total of 0 afterwards means every on had its off.
        SearchHooks hooks{[&] { ++runs; }, [&](bool on) { busy += on ? 1 : -1; }};
        if (fromStart)
            searchFromStart(items, text, int(items.size()), s, hooks);
        else
            searchAfterSelection(items, text, int(items.size()), s, hooks);
        QCOMPARE(s.selected, selected);
        QCOMPARE(s.hit, lights.contains('H'));
        QCOMPARE(s.none, lights.contains('N'));
        QCOMPARE(s.end, lights.contains('E'));
        QCOMPARE(s.continueLit, lights.contains('C'));
        QCOMPARE(s.continueCaption, caption);
        // No row leaves the list greyed, and each search calls the run hook at least once.
        QVERIFY(!s.listGrey);
        QCOMPARE(busy, 0);
        QVERIFY(runs > 0);
    }

    void listMaxBeyondItemsIsBounded()
    {
        SearchLights s;
        // Passing 50 as the list size for a single item still keeps the selection on item 0, the
        // last real item, with none lit; empty hooks are accepted too.
        searchFromStart({"a"}, "z", 50, s, {});
        QCOMPARE(s.selected, 0);
        QVERIFY(s.none);
    }
};

// These functions work on plain lists and state, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestExplainIndex)
#include "test_explain_index.moc"
