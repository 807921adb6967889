// The explanation window, term windows and index window driven the way the
// pupil drives them, with RTF documents in temporary document folders.
#include "../common/file_bytes.h"
#include "platform/app_setup_ui.h"

#include <QAccessible>
#include <QPointer>
#include <QtTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QTextBlock>
#include <QTextTable>

#include "explain/search.h"
#include "explain/ui/document_windows.h"
#include "explain/ui/explanations.h"
#include "explain/ui/index_window.h"
#include "explain/ui/widgets.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "platform/window_place.h"
#include "explain/explanation_path.h"
#include "core/session.h"

// The Japanese literals in this file are UTF-8, so each goes through fromUtf8.
static QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// An RTF document: text with [term] written red and underlined.
static QByteArray rtfWith(const QString &marked)
{
    // The colour table's second entry, the one \cf2 selects, is red 128 with green and blue 0.
    // \fs28 sets 14 point text, since RTF sizes are in half points.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 Sans;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}\\f0\\fs28 ";
    for (QChar c : marked) {
        if (c == QLatin1Char('['))
            out += "{\\cf2\\ul ";
        else if (c == QLatin1Char(']'))
            out += "}";
        else if (c == QLatin1Char('\n'))
            out += "\\par ";
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
    }
    // The final paragraph mark and closing brace end the group opened by {\rtf1.
    out += "\\par}";
    return out;
}

static QString pdfText(const QString &pdf)
{
    QProcess p;
    // pdftotext writes the extracted text to standard output when the output name is "-".
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // A run that does not finish within 20 seconds, or never starts, yields a marker text, so the
    // callers' contains checks fail and print it.
    if (!p.waitForFinished(20000))
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test runs on a fresh Session, temporary folders and Explanations object, set up in init and
// torn down in cleanup.
class TestExplainWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;
    // Reset in init before ex is built from it.
    Session session;
    // boxes.script gives the answers to questions in turn, and boxes.shown records every message
    // shown, which the tests count and compare.
    ScriptedMessageBoxes boxes;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    // Members are constructed in declaration order, so boxes, volumes and busy already exist when
    // platform is built from them.
    Platform platform{boxes, volumes, busy};
    // Made anew in init and destroyed in cleanup before settle, so no window outlives a test.
    std::unique_ptr<Explanations> ex;
    // Counts explanationWindowClosed signals since init.
    int focusRestored = 0;

    // The program folder, whose documents lie under Zelfile.
    QString prog() const { return tmp.path() + "/prog"; }
    // The content root, whose documents lie under ZELFILE.
    QString cd() const { return tmp.path() + "/cd"; }

    // Fills the next table row and raises count. title is what openExplanation and term lookups
    // search for; file is the name inside the document folders.
    void addRow(const QString &title, const QString &file)
    {
        session.explanations.rows[size_t(session.explanations.count)] = {title, file};
        ++session.explanations.count;
    }

    // Puts the caret at `pos` with a real mouse click on the document.
    static void clickAt(DocumentArea *area, int pos)
    {
        QTextCursor c(area->document());
        c.setPosition(pos);
        const QRect r = area->cursorRect(c);
        // The click lands one pixel right of the centre of the caret's rectangle at pos, so the
        // area's own mouse handling and colour test decide whether a term opens.
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {},
                          QPoint(r.center().x() + 1, r.center().y()));
    }
    // Skips the mouse and the pixel test: it sets the caret and emits termActivated as a click on
    // a term would, so term scanning and the window stack are tested alone.
    static void termClickAt(DocumentArea *area, int pos)
    {
        QTextCursor c(area->document());
        c.setPosition(pos);
        area->setTextCursor(c);
        emit area->termActivated();
    }
    static void settle()
    {
        // processEvents alone does not run deferred deletions posted at the current loop level, so
        // they are sent first; objects scheduled for deletion are gone before a test checks for
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private slots:
    // Runs before each test: the temporary folder is emptied, and a fresh session points its
    // program folder and content root into it.
    void init()
    {
        QVERIFY(tmp.isValid());
        QDir(tmp.path()).removeRecursively();
        session = Session();
        session.paths.programDir = prog();
        session.paths.contentRoot = cd();
        boxes.script.clear();
        boxes.shown.clear();
        focusRestored = 0;

        // The first row is the explanation document; the other three are terms, looked up as the
        // term text plus ".rtf" (the term "nothing" asks for "nothing.rtf", as
        // termWithoutDocumentShowsNotice shows).
        addRow("F361_1_1.rtf", "F361_1_1.rtf");
        addRow("hypotenuse.rtf", "t_hyp.rtf");
        addRow("loop.rtf", "t_loop.rtf");
        addRow("right angle.rtf", "t_right.rtf");
        // F361_1_1 links to hypotenuse and to nothing, which has no row. t_hyp links on to loop,
        // whose document links to itself, so clicks can stack term windows without end.
        QVERIFY(writeBytes(cd() + "/ZELFILE/F361_1_1.rtf",
                           rtfWith("See the [hypotenuse] here. Also [nothing] there.")));
        QVERIFY(writeBytes(cd() + "/ZELFILE/t_hyp.rtf",
                           rtfWith("The hypotenuse is the long side. Next: [loop].")));
        QVERIFY(writeBytes(cd() + "/ZELFILE/t_loop.rtf", rtfWith("Loop document [loop] again.")));
        QVERIFY(writeBytes(cd() + "/ZELFILE/t_right.rtf", rtfWith("Right angle text.")));

        ex = std::make_unique<Explanations>(session, platform, nullptr);
        connect(ex.get(), &Explanations::explanationWindowClosed, this,
                [this] { ++focusRestored; });
        // connected, so that a test's process does not end
        connect(ex.get(), &Explanations::endProcessRequested, this, [] {});
    }
    void cleanup()
    {
        // ex goes first, so its windows are destroyed while session and platform still exist;
        // settle then runs any posted deletions.
        ex.reset();
        settle();
    }

    void opensDocumentRead()
    {
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->document()->isReadOnly());
        QVERIFY(w->document()->toPlainText().contains("See the hypotenuse here."));
        QCOMPARE(ex->state().lastShownTitle, QString("F361_1_1.rtf"));
        QVERIFY(boxes.shown.isEmpty());
        // The busy pointer's depth is back at 0, so every raise during loading was undone.
        QCOMPARE(busy.depth, 0);
    }

    // A Japanese document saved by a word processor keeps its look in the
    // window: East Asian bold and sizes, the exponents, the background and
    // the table. With ZEL_SCREENSHOT_DIR set, the window is saved there as
    // explanation-word-processor.png (docs/explanations.md).
    void wordProcessorDocumentKeepsItsLook()
    {
        // The sample comes from the source tree named by ZEL_SOURCE_DIR and replaces the first
        // row's document.
        QFile sample(qEnvironmentVariable("ZEL_SOURCE_DIR") + "/fuzz/corpus/writer-ja.rtf");
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QVERIFY(writeBytes(cd() + "/ZELFILE/F361_1_1.rtf", sample.readAll()));
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTextDocument *doc = w->document()->document();
        // charFormat gives the format of the character before the cursor, so the position one past
        // the match's start reads the match's first character.
        auto formatAt = [doc](const QString &probe) {
            QTextCursor at(doc);
            at.setPosition(doc->find(probe).selectionStart() + 1);
            return at.charFormat();
        };
        QVERIFY(!doc->find(u("太字")).isNull());
        QCOMPARE(formatAt(u("第")).fontPointSize(), 16.0);
        QCOMPARE(formatAt(u("第")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(u("太")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(u("直")).fontWeight(), int(QFont::Normal));
        // A positive baseline offset marks the raised exponent after "2".
        QVERIFY(formatAt("2 ").baselineOffset() > 0);
        QCOMPARE(formatAt(u("重")).background().color(), QColor(221, 232, 203));
        QTextCursor cell(doc->find(u("長さ")));
        QVERIFY(cell.currentTable());
        QCOMPARE(cell.currentTable()->rows(), 2);
        const QString shots = qEnvironmentVariable("ZEL_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            QVERIFY(w->grab().save(shots + "/explanation-word-processor.png"));
    }

    void repeatQuestion()
    {
        ex->openExplanation("F361_1_1.rtf");
        // The answer No leaves the window as it is: the cleared text is not loaded again.
        boxes.script = {MsgResult::No};
        ex->explanationWindow()->document()->clear(); // to see whether it loads again
        ex->openExplanation("F361_1_1.rtf");
        QCOMPARE(boxes.texts(),
                 QStringList{u("今、この前に表示した説明と同じものです。再度表示しますか？")});
        QVERIFY(ex->explanationWindow()->document()->toPlainText().isEmpty());

        // With Yes the document is read again, and shown now holds both questions.
        boxes.script = {MsgResult::Yes};
        ex->openExplanation("F361_1_1.rtf");
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY(!ex->explanationWindow()->document()->toPlainText().isEmpty());

        // Closing the window keeps the last title: the question comes again.
        ex->explanationWindow()->pressClose();
        settle();
        QVERIFY(!ex->explanationWindow());
        boxes.script = {MsgResult::Yes};
        ex->openExplanation("F361_1_1.rtf");
        QCOMPARE(boxes.shown.size(), 3);
        QVERIFY(ex->explanationWindow());
    }

    void guidebookAsksNothing()
    {
        // With repeatQuestion off, a second open of the same title asks nothing and loads the
        // document again.
        ex->repeatQuestion = false;
        ex->openExplanation("F361_1_1.rtf");
        ex->openExplanation("F361_1_1.rtf");
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(ex->explanationWindow()->document()->toPlainText().contains("hypotenuse"));
    }

    void programDirWins()
    {
        // The same file name exists in the program folder's Zelfile and in the content root's
        // ZELFILE, and the program folder's copy is shown.
        QVERIFY(writeBytes(prog() + "/Zelfile/F361_1_1.rtf", rtfWith("Installed copy.")));
        ex->openExplanation("F361_1_1.rtf");
        QVERIFY(ex->explanationWindow()->document()->toPlainText().contains("Installed copy."));
    }

    void missingDocument_data()
    {
        QTest::addColumn<QString>("title");
        // Either way exactly one notice appears and no window opens; the file removed below only
        // matters for the second row.
        QTest::newRow("not in the table") << "nothing.rtf";
        QTest::newRow("file missing") << "right angle.rtf";
    }
    void missingDocument()
    {
        QFETCH(QString, title);
        QFile::remove(cd() + "/ZELFILE/t_right.rtf");
        ex->openExplanation(title);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(!ex->explanationWindow());
    }

    // Bytes that are not RTF give one notice.
    void notRtfShowsNotice()
    {
        QVERIFY(writeBytes(cd() + "/ZELFILE/t_right.rtf", "this is not a document"));
        ex->openExplanation("right angle.rtf");
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(ex->explanationWindow()); // the window is open, empty
    }

    void clickingTerms_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("button");
        // "See the hypotenuse here." : the term runs from 8 to 17.
        QTest::newRow("middle of the term") << 12 << true << int(Qt::LeftButton);
        QTest::newRow("end of the term") << 18 << true << int(Qt::LeftButton);
        // At 8 the caret is just before "h", so the character to its left is a black space and
        // nothing opens. At 18, right after the last "e", the term still opens.
        QTest::newRow("just left of the term") << 8 << false << int(Qt::LeftButton);
        QTest::newRow("black text") << 3 << false << int(Qt::LeftButton);
        // Any button's release is a term click (at the caret).
        QTest::newRow("right button on the term") << 12 << true << int(Qt::RightButton);
    }
    void clickingTerms()
    {
        QFETCH(int, pos);
        QFETCH(bool, opens);
        QFETCH(int, button);
        ex->openExplanation("F361_1_1.rtf");
        DocumentArea *area = ex->explanationWindow()->document();
        // A left click goes through clickAt; other buttons set the caret first and click at the
        // centre of its rectangle.
        if (button == Qt::LeftButton) {
            clickAt(area, pos);
        } else {
            QTextCursor c(area->document());
            c.setPosition(pos);
            area->setTextCursor(c);
            QTest::mouseClick(area->viewport(), Qt::MouseButton(button), {},
                              area->cursorRect(c).center());
        }
        QCOMPARE(bool(ex->firstTermWindow()), opens);
        QVERIFY(boxes.shown.isEmpty());
        if (opens) {
            QVERIFY(ex->firstTermWindow()->isVisible());
            QVERIFY(ex->firstTermWindow()->document()->toPlainText().contains("long side"));
            QCOMPARE(area->textCursor().position(), 8); // caret to the start of the term
        }
    }

    // Tab selects the terms in reading order (Shift+Tab goes back), past the
    // last one the focus moves on; Enter or Space opens the selected term
    void termsFromTheKeyboard_data()
    {
        QTest::addColumn<int>("openKey");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void termsFromTheKeyboard()
    {
        QFETCH(int, openKey);
        // Three terms in one paragraph give three Tab stops.
        QVERIFY(writeBytes(cd() + "/ZELFILE/F361_1_1.rtf",
                           rtfWith("See the [hypotenuse] here, [loop] and [right angle].")));
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        DocumentArea *area = w->document();
        QVERIFY(area->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        area->setFocus();
        auto selected = [area] { return area->textCursor().selectedText(); };
        QTest::keyClick(area, Qt::Key_Tab);
        QCOMPARE(selected(), QStringLiteral("hypotenuse"));
        QTest::keyClick(area, Qt::Key_Tab);
        QCOMPARE(selected(), QStringLiteral("loop"));
        QTest::keyClick(area, Qt::Key_Tab);
        QCOMPARE(selected(), QStringLiteral("right angle"));
        QTest::keyClick(area, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(selected(), QStringLiteral("loop"));
        // The key opens the term left selected by Shift+Tab, loop, so the term window shows
        // t_loop.
        QTest::keyClick(area, Qt::Key(openKey));
        QVERIFY(boxes.shown.isEmpty());
        TermWindow *term = ex->firstTermWindow();
        QVERIFY(term);
        QVERIFY(term->document()->toPlainText().contains("Loop document"));
        // the caret moves through the read-only text
        QTextCursor start(area->document());
        area->setTextCursor(start);
        QTest::keyClick(area, Qt::Key_Right);
        QCOMPARE(area->textCursor().position(), 1);
    }

    // Screen readers meet the explanation and term windows as windows named
    // by their title, not as unnamed fillers.
    void windowsReachScreenReadersAsWindows()
    {
        ex->openExplanation("F361_1_1.rtf");
        DocumentArea *area = ex->explanationWindow()->document();
        // +4 puts the caret inside "hypotenuse", giving the first term window.
        termClickAt(area, area->toPlainText().indexOf("hypotenuse") + 4);
        QVERIFY(ex->firstTermWindow());
        for (QWidget *w : {static_cast<QWidget *>(ex->explanationWindow()),
                           static_cast<QWidget *>(ex->firstTermWindow())}) {
            QAccessibleInterface *info = QAccessible::queryAccessibleInterface(w);
            QVERIFY(info);
            QCOMPARE(info->role(), QAccessible::Window);
            QCOMPARE(info->text(QAccessible::Name), w->windowTitle());
            QVERIFY(info->text(QAccessible::Name).contains(QStringLiteral("説明")));
        }
    }

    void termAtParagraphEnd()
    {
        // The paragraph end after a term is not part of it, whatever
        // format the reader gave the paragraph (here: of its red start).
        QVERIFY(writeBytes(cd() + "/ZELFILE/F361_1_1.rtf",
                           rtfWith("Intro\n[loop] and [hypotenuse]\nNext line.")));
        ex->openExplanation("F361_1_1.rtf");
        DocumentArea *area = ex->explanationWindow()->document();
        termClickAt(area, area->toPlainText().indexOf("hypotenuse") + 4);
        // On failure the message shows the title that was looked up, which reveals what the scan
        // took as the term.
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(ex->state().requestedTitle));
        QVERIFY(ex->firstTermWindow());
    }

    void termWithoutDocumentShowsNotice()
    {
        ex->openExplanation("F361_1_1.rtf");
        DocumentArea *area = ex->explanationWindow()->document();
        // +3 puts the caret inside the red word "nothing", which has no table row.
        const int at = area->toPlainText().indexOf("nothing") + 3;
        termClickAt(area, at);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(ex->state().requestedTitle, QString("nothing.rtf"));
        QVERIFY(!ex->firstTermWindow());
    }

    // Position 12 opens hypotenuse from the explanation window. Each of the 20 rounds then clicks
    // in the newest term window: on loop in the first (t_hyp), and at 16, inside [loop] of "Loop
    // document [loop] again.", in every later one.
    void stackLimit()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(ex->explanationWindow()->document(), 12);
        TermWindow *top = ex->firstTermWindow();
        QVERIFY(top);
        const int loopAt = top->document()->toPlainText().indexOf("loop") + 2;
        for (int i = 0; i < 20; ++i) {
            const QList<TermWindow *> before = ex->openTermWindows();
            termClickAt(before.last()->document(), before.last() == top ? loopAt : 16);
            QCOMPARE(ex->openTermWindows().size(), before.size() + 1);
            // After the tenth click the newest window goes back: open windows drop by one, but
            // termWindowCount does not.
            if (i == 9) {
                // Going back does not give the count back.
                ex->openTermWindows().last()->pressBack();
                settle();
            }
        }
        // Twenty clicks from term windows leave termWindowCount at 20; the opening click from the
        // explanation window is not counted, as the reset to 0 below also shows.
        QCOMPARE(ex->state().termWindowCount, 20);
        QVERIFY(boxes.shown.isEmpty());
        // The next click from a term window is refused with a notice that has only OK and no icon,
        // and no window is added.
        termClickAt(ex->openTermWindows().last()->document(), 16);
        QCOMPARE(
                boxes.texts(),
                QStringList{u("２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。")});
        QCOMPARE(boxes.shown.first().buttons, MsgButtons::Ok);
        QCOMPARE(boxes.shown.first().icon, MsgIcon::None);
        QCOMPARE(ex->openTermWindows().size(), 20); // the first + 19 (one went back)

        // "表示終了" in a window in the middle closes the whole stack.
        ex->openTermWindows().at(5)->pressEnd();
        settle();
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(ex->explanationWindow()->isVisible());

        // A new stack from the explanation window starts counting again.
        termClickAt(ex->explanationWindow()->document(), 12);
        // One click from a term window then adds a second window to the new stack.
        QCOMPARE(ex->state().termWindowCount, 0);
        termClickAt(ex->firstTermWindow()->document(), loopAt);
        QCOMPARE(ex->openTermWindows().size(), 2);
    }

    void backInFirstTermWindow()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(ex->explanationWindow()->document(), 12);
        // Back in the only term window closes it and leaves the explanation window shown.
        ex->firstTermWindow()->pressBack();
        settle();
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(ex->explanationWindow()->isVisible());
    }

    void newTermReplacesStack()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(ex->explanationWindow()->document(), 12);
        const int loopAt = ex->firstTermWindow()->document()->toPlainText().indexOf("loop") + 2;
        termClickAt(ex->firstTermWindow()->document(), loopAt);
        // With three windows open, a click in the explanation window replaces the whole stack with
        // one new window.
        termClickAt(ex->openTermWindows().last()->document(), 16);
        QCOMPARE(ex->openTermWindows().size(), 3);
        termClickAt(ex->explanationWindow()->document(), 12);
        settle();
        QCOMPARE(ex->openTermWindows().size(), 1);
    }

    void closingExplanationClosesStack()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(ex->explanationWindow()->document(), 12);
        const int loopAt = ex->firstTermWindow()->document()->toPlainText().indexOf("loop") + 2;
        termClickAt(ex->firstTermWindow()->document(), loopAt);
        QCOMPARE(ex->openTermWindows().size(), 2);
        ex->explanationWindow()->close(); // the window frame
        settle();
        // The term windows close with it, and the closed signal fires once.
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(!ex->explanationWindow());
        QCOMPARE(focusRestored, 1);
    }

    // The window itself sends the focus back; whether the index window keeps
    // it is each program's own rule (drillbook's page tests it, guidebook has
    // none), so the focus return runs with the index shown as well.
    void focusReturnLeavesTheIndexRuleToTheProgram()
    {
        ex->openIndex();
        QVERIFY(ex->indexWindow()->isVisible());
        ex->openExplanation("F361_1_1.rtf");
        ex->explanationWindow()->pressClose();
        settle();
        QCOMPARE(focusRestored, 1);
    }

    // On load the document area stands below the bar, 20 twips narrower
    // than the window's inner width.
    void documentAreaOnLoad()
    {
        // A window made directly, not through ex, is checked before any resize or show.
        ExplanationWindow w;
        QCOMPARE(w.document()->geometry(),
                 QRect(0, twipsToPixels(615), w.width() - twipsToPixels(20),
                       w.height() - twipsToPixels(615)));
        QVERIFY(w.document()->width() < w.width());
    }

    void closeAllAsksNothing()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(ex->explanationWindow()->document(), 12);
        // closeAll asks nothing, even with a term window open.
        ex->closeAll();
        settle();
        QVERIFY(!ex->explanationWindow());
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(boxes.shown.isEmpty());
    }

    // Every window of the explanations open at once: the explanation window,
    // a term window, the index and its search window.
    QWidget *openWindow(const QString &name)
    {
        // Each call opens all four in this order, since the term window needs the explanation
        // window and the search window needs the index. Any name other than the first three
        // returns the search window.
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(ex->explanationWindow()->document(), 12);
        ex->openIndex();
        ex->indexWindow()->pressSearch();
        if (name == "frmRtf1")
            return ex->explanationWindow();
        if (name == "frmRtf2")
            return ex->firstTermWindow();
        if (name == "KenSa")
            return ex->indexWindow();
        return ex->indexWindow()->searchWindow();
    }

    // Captions, texts, tool tips, sizes, fonts and colours of the parts.
    void windowParts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("part"); // "" = the window itself
        QTest::addColumn<QString>("text"); // caption or text
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QSize>("twips");   // 0 = that side not checked
        QTest::addColumn<qreal>("points");  // 0 = font not checked
        QTest::addColumn<QColor>("colour"); // invalid = not checked
        const QString bar = "Picture1";
        const QColor dark(0x00, 0x40, 0x40);
        const QString none;
        // QSize() has negative sides, so neither side is checked, just as with 0.
        QTest::newRow("frmRtf1 caption")
                << "frmRtf1" << none << u(" 説明") << none << QSize() << 0.0 << QColor();
        QTest::newRow("frmRtf1 bar")
                << "frmRtf1" << bar << none << none << QSize(0, 615) << 0.0 << dark;
        QTest::newRow("frmRtf1 print")
                << "frmRtf1"
                << "Command1" << u("印刷") << none << QSize(1575, 435) << 14.25 << QColor();
        QTest::newRow("frmRtf1 close")
                << "frmRtf1"
                << "Command2" << u("もどる") << none << QSize(1575, 435) << 14.25 << QColor();
        // The swatch's colour is red 128, the same as entry 2 of rtfWith's colour table.
        QTest::newRow("frmRtf1 swatch")
                << "frmRtf1"
                << "RichTextBox2" << none << u("パソコン動作自動設定の窓です。") << QSize(615, 435)
                << 0.0 << QColor(0x80, 0x00, 0x00);
        QTest::newRow("frmRtf2 caption")
                << "frmRtf2" << none << u(" 説明") << none << QSize() << 0.0 << QColor();
        QTest::newRow("frmRtf2 bar")
                << "frmRtf2" << bar << none << none << QSize(0, 675) << 0.0 << dark;
        QTest::newRow("frmRtf2 print")
                << "frmRtf2"
                << "Command1" << u("印刷") << none << QSize(1455, 495) << 14.25 << QColor();
        QTest::newRow("frmRtf2 end")
                << "frmRtf2"
                << "Command3" << u("表示終了") << none << QSize(1935, 495) << 14.25 << QColor();
        QTest::newRow("frmRtf2 back")
                << "frmRtf2"
                << "Command2" << u("一つもどる") << none << QSize(1935, 495) << 14.25 << QColor();
        QTest::newRow("KenSa caption")
                << "KenSa" << none << u("検索") << none << QSize(5985, 7515) << 0.0 << QColor();
        QTest::newRow("KenSa bar")
                << "KenSa" << bar << none << none << QSize() << 0.0 << QColor(0x00, 0x40, 0x00);
        QTest::newRow("KenSa heading") << "KenSa"
                                       << "Label1" << u("項目リスト") << none << QSize() << 15.75
                                       << QColor(0x00, 0xff, 0xff);
        QTest::newRow("KenSa search")
                << "KenSa"
                << "Command1_1" << u("検索") << none << QSize() << 0.0 << QColor();
        QTest::newRow("KenSa print")
                << "KenSa"
                << "Command2" << u("印刷") << none << QSize() << 0.0 << QColor();
        QTest::newRow("KenSa end")
                << "KenSa"
                << "Command1_0" << u("リスト終了") << none << QSize() << 0.0 << QColor();
        // The list is 220 twips narrower than the index window's 5985.
        QTest::newRow("KenSa list")
                << "KenSa"
                << "List1" << none << none << QSize(5985 - 220, 0) << 14.25 << QColor(Qt::white);
        QTest::newRow("Kensa2 caption") << "Kensa2" << none << u("検索指定") << none
                                        << QSize(6750, 2550) << 0.0 << QColor();
        QTest::newRow("Kensa2 prompt")
                << "Kensa2"
                << "Label1" << u("検索文字を入力→") << none << QSize() << 0.0 << QColor();
        QTest::newRow("Kensa2 input")
                << "Kensa2"
                << "Text1" << none << u("ここに、調べたい項目を記入してください。") << QSize()
                << 0.0 << QColor();
        QTest::newRow("Kensa2 start")
                << "Kensa2"
                << "Command2" << u("検索（開始）") << u("検索を開始、または、続行します") << QSize()
                << 0.0 << QColor();
        QTest::newRow("Kensa2 from start")
                << "Kensa2"
                << "Command1" << u("最初から検索") << u("最初から検索し直します。") << QSize()
                << 0.0 << QColor();
        QTest::newRow("Kensa2 retype")
                << "Kensa2"
                << "Command3" << u("再文字入力") << u("新しい項目の検索を始めます。") << QSize()
                << 0.0 << QColor();
        QTest::newRow("Kensa2 hit")
                << "Kensa2"
                << "Command6_0" << u("ヒット") << u("検索項目に当り（ヒット）しました。") << QSize()
                << 0.0 << QColor();
        QTest::newRow("Kensa2 none")
                << "Kensa2"
                << "Command6_1" << u("　なし　（終了）") << u("以上、検索項目は有りません。")
                << QSize() << 0.0 << QColor();
        QTest::newRow("Kensa2 show") << "Kensa2"
                                     << "Command5" << u(" 説　明 表　示") << u("説明を表示します。")
                                     << QSize() << 0.0 << QColor();
        QTest::newRow("Kensa2 end")
                << "Kensa2"
                << "Command4" << u("検索終了") << u("終了します。") << QSize() << 0.0 << QColor();
    }
    void windowParts()
    {
        QFETCH(QString, window);
        QFETCH(QString, part);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QFETCH(QSize, twips);
        QFETCH(qreal, points);
        QFETCH(QColor, colour);
        QWidget *top = openWindow(window);
        QVERIFY(top);
        QCOMPARE(top->objectName(), window);
        QWidget *w = top;
        // findChildren also finds parts of windows standing on this one, such as the search window
        // on the index, so only a child whose window() is top is kept; with several, the last
        // wins.
        if (!part.isEmpty()) {
            w = nullptr;
            // Parts of this window only, not of a window standing on it.
            for (QWidget *c : top->findChildren<QWidget *>(part))
                if (c->window() == top)
                    w = c;
            QVERIFY2(w, qPrintable(part));
        }
        // A window's own caption is always compared, empty or not; a part's text is compared only
        // when given, and read from the button, label or line edit, else from windowTitle.
        if (!text.isEmpty() || part.isEmpty()) {
            QString shown = w->windowTitle();
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                shown = b->text();
            else if (auto *l = qobject_cast<QLabel *>(w))
                shown = l->text();
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                shown = e->text();
            QCOMPARE(shown, text);
        }
        // The tool tip is always compared, so an empty tip in the data means the part must have
        // none.
        QCOMPARE(w->toolTip(), tip);
        // Sizes compare in pixels: 1575 twips are twipsToPixels(1575), 105 at 15 twips a pixel.
        if (twips.width() > 0)
            QCOMPARE(w->width(), twipsToPixels(twips.width()));
        if (twips.height() > 0)
            QCOMPARE(w->height(), twipsToPixels(twips.height()));
        // A checked font size also requires bold.
        if (points > 0) {
            QCOMPARE(w->font().pointSizeF(), points);
            QVERIFY(w->font().bold());
        }
        // Only buttons with a checked size must use the family that installedFamily returns for
        // the named font.
        if (qobject_cast<QAbstractButton *>(w) && points > 0)
            QCOMPARE(w->font().family(), installedFamily(u("ＭＳ Ｐ明朝")));
        if (colour.isValid()) {
            // Labels are checked on their text colour, scroll areas such as the list on their base
            // colour, and everything else on its window background.
            QPalette::ColorRole role = QPalette::Window;
            if (qobject_cast<QLabel *>(w))
                role = QPalette::WindowText;
            else if (qobject_cast<QAbstractScrollArea *>(w))
                role = QPalette::Base;
            QCOMPARE(w->palette().color(role), colour);
        }
    }

    // The bar spans the window and the document fills the rest, in the
    // normal and in the maximised state.
    void layout_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("barTwips");
        QTest::newRow("explanation window") << "frmRtf1" << false << 615;
        QTest::newRow("explanation window maximised") << "frmRtf1" << true << 615;
        QTest::newRow("term window") << "frmRtf2" << false << 675;
        QTest::newRow("term window maximised") << "frmRtf2" << true << 675;
    }
    void layout()
    {
        QFETCH(QString, window);
        QFETCH(bool, maximised);
        QFETCH(int, barTwips);
        QWidget *w = openWindow(window);
        QVERIFY(w);
        // The maximised state comes from the window manager, so it is waited for.
        if (maximised) {
            w->showMaximized();
            QTRY_VERIFY(w->isMaximized());
        } else {
            // 7000 by 5000 twips is 467 by 333 pixels (466.67 and 333.33 rounded).
            w->resize(twipsToPixels(7000), twipsToPixels(5000));
        }
        QCoreApplication::processEvents();
        QWidget *bar = w->findChild<QWidget *>("Picture1");
        QWidget *doc = w->findChild<QWidget *>("RichTextBox1");
        QVERIFY(bar && doc);
        // After a resize or maximise the document takes the full width, unlike the on-load area 20
        // twips narrower that documentAreaOnLoad checks.
        QCOMPARE(bar->geometry(), QRect(0, 0, w->width(), twipsToPixels(barTwips)));
        QCOMPARE(doc->geometry(), QRect(0, twipsToPixels(barTwips), w->width(),
                                        w->height() - twipsToPixels(barTwips)));
    }

    // Where each window stands on the screen (in twips of the available area).
    void placement_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("explanation window") << "frmRtf1";
        QTest::newRow("term window") << "frmRtf2";
        QTest::newRow("index") << "KenSa";
        QTest::newRow("search window") << "Kensa2";
    }
    void placement()
    {
        QFETCH(QString, window);
        QWidget *w = openWindow(window);
        QVERIFY(w);
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // The free area in twips at 15 per pixel: 1024 pixels wide is 15360 twips.
        const int sw = avail.width() * 15;
        const int sh = avail.height() * 15;
        QRect expected;
        if (window == "frmRtf1") {
            // The same rule as explanationWindowPlacement: 9100 from the right, 200 down, 9000
            // wide, 600 shorter than the screen.
            expected = QRect(twipsToPixels(sw - 9100), twipsToPixels(200), twipsToPixels(9000),
                             twipsToPixels(sh - 600));
        } else if (window == "frmRtf2") {
            expected = QRect(twipsToPixels(50), twipsToPixels(400), twipsToPixels(9000),
                             twipsToPixels(sh - 1000));
        } else if (window == "KenSa") {
            expected = QRect(0, 0, twipsToPixels(5985), twipsToPixels(7515));
        } else {
            // Right of the index when the list and the search window fit
            // side by side on the screen, else at the right edge.
            const int listWidth = 5985 - 220;
            // On a 15360-twip screen, 15360 > 5765 + 6750 = 12515, so the search window starts at
            // 5985; a narrower screen puts it at sw - 6750. Vertically it is centred in pixels.
            const int left = sw > listWidth + 6750 ? 5985 : sw - 6750;
            expected = QRect(twipsToPixels(left), (avail.height() - twipsToPixels(2550)) / 2,
                             twipsToPixels(6750), twipsToPixels(2550));
        }
        // expected is relative to the free area, so it moves by the area's top-left corner.
        expected.translate(avail.topLeft());
        settle();
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        QVERIFY2(frame != inner, "the test platform draws a frame");
        if (window.startsWith("frmRtf")) {
            // the frame, title bar included, stands where the window is placed
            QCOMPARE(frame, expected);
        } else {
            // fixed inner size, moved by their frame's corner, and moved in
            // where the frame would stand off the screen
            QCOMPARE(inner.size(), expected.size());
            QCOMPARE(frame.topLeft(),
                     frameInsideScreen(QRect(expected.topLeft(), frame.size()), avail).topLeft());
        }
        // Either way the whole frame lies inside the free area.
        QVERIFY(avail.contains(frame));
    }

    // Every window's frame on the screen, title bar included, whatever the
    // screen's size: the explanation window on common screens, and windows
    // larger than a small screen.
    void framesStayOnTheScreen_data()
    {
        QTest::addColumn<QSize>("screen"); // free area, pixels
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("frame");
        // On each common screen the explanation window's placement already fits, so
        // frameInsideScreen must return it unchanged.
        for (const QSize size : {QSize(1280, 1024), QSize(1024, 768), QSize(800, 600)}) {
            const TwipsRect t = explanationWindowPlacement(size.width() * 15, size.height() * 15);
            const QRect r(twipsToPixels(t.left), twipsToPixels(t.top), twipsToPixels(t.width),
                          twipsToPixels(t.height));
            QTest::newRow(qPrintable(QStringLiteral("explanation window, %1x%2")
                                             .arg(size.width())
                                             .arg(size.height())))
                    << size << r << r;
        }
        QTest::newRow("main window taller than the screen")
                << QSize(1024, 768) << QRect(208, 0, 640, 760) << QRect(208, 0, 640, 760);
        // 350 + 454 = 804 passes the 800-pixel edge by 4, so the frame moves left to 346 at the
        // same size.
        QTest::newRow("off the right edge")
                << QSize(800, 600) << QRect(350, 100, 454, 174) << QRect(346, 100, 454, 174);
        // A frame above and left of the screen moves in to 0, 0 with its size kept.
        QTest::newRow("above and left of the screen")
                << QSize(800, 600) << QRect(-20, -13, 600, 400) << QRect(0, 0, 600, 400);
        // 500 rows on a 480-row screen: the height is cut to 480 and the top moves to 0, while x
        // 30 stays because 30 + 600 fits in 640.
        QTest::newRow("wider and taller than a small screen")
                << QSize(640, 480) << QRect(30, 13, 600, 500) << QRect(30, 0, 600, 480);
        // 600 columns on a 500-column screen: the frame starts at 0 and is cut to 500 wide, while
        // y 13 stays.
        QTest::newRow("wider than the screen")
                << QSize(500, 480) << QRect(-100, 13, 600, 300) << QRect(0, 13, 500, 300);
    }
    void framesStayOnTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, wanted);
        QFETCH(QRect, frame);
        QCOMPARE(frameInsideScreen(wanted, QRect(QPoint(0, 0), screen)), frame);
    }

    void linkPointer()
    {
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The swatch reads 0x000080, red 128 in the lowest byte, where packColour puts red.
        QCOMPARE(w->readSwatch(), qint64(0x000080));
        DocumentArea *area = w->document();
        QTextCursor c(area->document());
        c.setPosition(12);
        const QRect onTerm = area->cursorRect(c);
        c.setPosition(3);
        const QRect onText = area->cursorRect(c);
        // Over the term, the linkPointer property turns on and the session records 0x000080 as the
        // reference colour; over black text at 3 it turns off again.
        QTest::mouseMove(area->viewport(), QPoint(onTerm.center().x(), onTerm.center().y()));
        QVERIFY(area->property("linkPointer").toBool());
        QCOMPARE(ex->state().referenceColour, qint64(0x000080));
        QTest::mouseMove(area->viewport(), onText.center());
        QVERIFY(!area->property("linkPointer").toBool());
    }

    // ------------------------------------------------------------ printing

    void printing_data()
    {
        QTest::addColumn<int>("selFrom");
        QTest::addColumn<int>("selTo");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // -1 prints the whole document; 8 to 18 selects just "hypotenuse".
        QTest::newRow("whole document")
                << -1 << -1 << QStringList{"See the", "there"} << QStringList{};
        QTest::newRow("selection only")
                << 8 << 18 << QStringList{"hypotenuse"} << QStringList{"See", "there"};
    }
    void printing()
    {
        QFETCH(int, selFrom);
        QFETCH(int, selTo);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString pdf = tmp.path() + "/out.pdf";
        // Printing goes to a PDF at the path the lambda returns, so pdftotext can read it back.
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        if (selFrom >= 0) {
            QTextCursor c(w->document()->document());
            c.setPosition(selFrom);
            c.setPosition(selTo, QTextCursor::KeepAnchor);
            w->document()->setTextCursor(c);
        }
        w->pressPrint();
        QCOMPARE(boxes.texts(),
                 QStringList{u("印刷した内容をPDFファイルに保存しました。\n保存先: ") + pdf});
        // In the explanation window the print button is no longer lit once pressPrint returns.
        QVERIFY(!isButtonLit(w->printButton()));
        const QString text = pdfText(pdf);
        for (const QString &s : present)
            QVERIFY2(text.contains(s), qPrintable(text));
        for (const QString &s : absent)
            QVERIFY2(!text.contains(s), qPrintable(text));
    }

    void printFailures_data()
    {
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QStringList>("messages");
        // An empty file name counts as cancelled and shows nothing; a folder that does not exist
        // gives one error notice.
        QTest::newRow("cancelled file choice") << QString() << QStringList{};
        QTest::newRow("folder not writable")
                << "/nonexistent-folder/x.pdf" << QStringList{u("印刷失敗です。Err no=75")};
    }
    void printFailures()
    {
        QFETCH(QString, pdf);
        QFETCH(QStringList, messages);
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openExplanation("F361_1_1.rtf");
        ex->explanationWindow()->pressPrint();
        QCOMPARE(boxes.texts(), messages);
        // Every notice shown has only OK and no icon.
        for (const ScriptedMessageBoxes::Shown &b : std::as_const(boxes.shown)) {
            QCOMPARE(b.buttons, MsgButtons::Ok);
            QCOMPARE(b.icon, MsgIcon::None);
        }
    }

    void termWindowPrintTimer()
    {
        const QString pdf = tmp.path() + "/term.pdf";
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(ex->explanationWindow()->document(), 12);
        TermWindow *t = ex->firstTermWindow();
        t->pressPrint();
        // In the term window the print button stays lit while a 3000 ms timer runs.
        QVERIFY(isButtonLit(t->printButton()));
        QVERIFY(t->printTimer()->isActive());
        QCOMPARE(t->printTimer()->interval(), 3000);
        // Restarting with 1 ms fires the timer at once; QTRY_VERIFY polls until it has stopped.
        t->printTimer()->start(1); // let it fire now
        QTRY_VERIFY(!t->printTimer()->isActive());
        QVERIFY(!isButtonLit(t->printButton()));
        QVERIFY(pdfText(pdf).contains("long side"));
    }

    // --------------------------------------------------------------- index

    void indexListsAndOpens()
    {
        // Both folders hold t_hyp.rtf, and the index opens the program folder's copy, as
        // openExplanation does.
        QVERIFY(writeBytes(cd() + "/ZELFILE/t_hyp.rtf", rtfWith("Content copy.")));
        QVERIFY(writeBytes(prog() + "/Zelfile/t_hyp.rtf", rtfWith("Installed hypotenuse.")));
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        QVERIFY(w && w->isVisible());
        // The rows after the first are listed in table order with ".rtf" dropped; the first row's
        // document is not listed.
        QCOMPARE(w->items(), (QStringList{"hypotenuse", "loop", "right angle"}));
        QCOMPARE(w->list()->currentRow(), 0);
        // fileLoad opens the selected item, row 0.
        emit w->list()->fileLoad();
        QVERIFY(ex->explanationWindow());
        QVERIFY(ex->explanationWindow()->document()->toPlainText().contains(
                "Installed hypotenuse."));
        // The list is built once.
        w->pressEnd();
        QVERIFY(!w->isVisible());
        // Reopening returns the same window object that pressEnd hid.
        ex->openIndex();
        QCOMPARE(ex->indexWindow(), w);
    }

    // the index opens with the keyboard in its list: Down walks the items
    void indexOpensWithTheKeyboardInItsList()
    {
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The list has the keyboard as soon as the index is active, so Down moves from row 0 to 1.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->list()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(w->list()->currentRow(), 1);
    }

    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("explanation") << "explanation";
        QTest::newRow("term") << "term";
        QTest::newRow("index") << "index";
        QTest::newRow("search") << "search";
    }
    // Escape, pressed wherever the focus is in the window, closes it as its
    // close button does
    void escapeClosesTheWindow()
    {
        QFETCH(QString, window);
        // The QPointer turns null if the window is deleted on closing, so the check below holds
        // whether Escape hides or deletes it.
        QPointer<QWidget> target;
        QWidget *focus = nullptr;
        if (window == "explanation" || window == "term") {
            ex->openExplanation("F361_1_1.rtf");
            target = ex->explanationWindow();
            focus = ex->explanationWindow()->document();
            if (window == "term") {
                termClickAt(ex->explanationWindow()->document(), 12);
                QVERIFY(ex->firstTermWindow());
                target = ex->firstTermWindow();
                focus = ex->firstTermWindow()->document();
            }
        } else {
            ex->openIndex();
            target = ex->indexWindow();
            focus = ex->indexWindow()->list();
            if (window == "search") {
                ex->indexWindow()->pressSearch();
                target = ex->indexWindow()->searchWindow();
                focus = ex->indexWindow()->searchWindow()->input();
            }
        }
        QVERIFY(target && target->isVisible());
        QTest::keyClick(focus, Qt::Key_Escape);
        settle();
        QVERIFY(!target || !target->isVisible());
        // Only closing the explanation window counts as the focus going back; closing the other
        // three does not.
        QCOMPARE(focusRestored, window == "explanation" ? 1 : 0);
        if (window == "search")
            QVERIFY(ex->indexWindow()->isVisible());
    }

    void indexWithContentGone()
    {
        int ended = 0;
        // Connected besides the empty slot from init; this one counts the requests.
        connect(ex.get(), &Explanations::endProcessRequested, this, [&] { ++ended; });
        // A failing content check makes openIndex ask for the process to end and show one OK-only
        // notice without an icon, and no index window is made.
        ex->setContentCheck([] { return false; });
        ex->openIndex();
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.texts(), QStringList{u("正しい CD-ROM が入っていますか？")});
        QCOMPARE(boxes.shown.first().buttons, MsgButtons::Ok);
        QCOMPARE(boxes.shown.first().icon, MsgIcon::None);
        QVERIFY(!ex->indexWindow());
    }

    // Opening the search gives its window the keyboard with the caret in the
    // input field; a focused button acts on Enter (and Return) as on Space.
    void searchTakesTheKeyboard()
    {
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        // The index is made active with its list focused first, so any focus move to the input
        // comes from pressSearch.
        QApplication::setActiveWindow(w);
        w->list()->setFocus();
        w->pressSearch();
        SearchWindow *s = w->searchWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        QCOMPARE(QApplication::focusWidget(), s->input());
        QTest::keyClicks(QApplication::focusWidget(), "o");
        QCOMPARE(s->input()->text(), QStringLiteral("o"));
        // Return in the input searches after row 0, so "hypotenuse" is passed over though it has
        // an o, and "loop" at row 1 is found; the continue button then takes the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w->list()->currentRow(), 1); // "loop"
        QCOMPARE(QApplication::focusWidget(), s->continueButton());
        // Return and Enter on the focused continue button both search on from row 0 and find row 1
        // again.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            w->list()->setCurrentRow(0);
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(w->list()->currentRow(), 1);
        }
        // "最初から検索" lights while the key is down and searches on release
        s->input()->setText("right");
        s->fromStartButton()->setFocus();
        QTest::keyPress(s->fromStartButton(), Qt::Key_Return);
        QVERIFY(isButtonLit(s->fromStartButton()));
        QTest::keyRelease(s->fromStartButton(), Qt::Key_Return);
        QCOMPARE(w->list()->currentRow(), 2);
        // "right" is found at row 2, and the hit light turns on.
        QVERIFY(isButtonLit(s->hitLight()));
    }

    void searchWindow()
    {
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        w->pressSearch();
        SearchWindow *s = w->searchWindow();
        QVERIFY(s->isVisible());
        s->input()->setText("o");
        s->pressContinue();                   // starts after the selected first item
        QCOMPARE(w->list()->currentRow(), 1); // "loop"
        QVERIFY(isButtonLit(s->hitLight()));
        QVERIFY(!isButtonLit(s->endButton()));
        QCOMPARE(s->continueButton()->text(), u(kCaptionContinue));
        s->pressContinue(); // "right angle" has no o
        QCOMPARE(w->list()->currentRow(), 2);
        // On a miss the selection is on the last row, the none light and end button light up, and
        // the continue button takes the end caption.
        QVERIFY(isButtonLit(s->noneLight()));
        QVERIFY(isButtonLit(s->endButton()));
        QVERIFY(!isButtonLit(s->hitLight()));
        QCOMPARE(s->continueButton()->text(), u(kCaptionEnd));
        s->input()->setText("e");
        // From the start "e" hits "hypotenuse". Continuing skips "loop" and hits "right angle" on
        // the last row, which lights the end button and sets the end caption even though it was a
        // hit.
        s->pressFromStart();
        QCOMPARE(w->list()->currentRow(), 0); // "hypotenuse"
        QVERIFY(isButtonLit(s->hitLight()));
        s->pressContinue();
        QCOMPARE(w->list()->currentRow(), 2); // the last item matches too
        QVERIFY(isButtonLit(s->hitLight()));
        QVERIFY(isButtonLit(s->endButton()));
        QCOMPARE(s->continueButton()->text(), u(kCaptionEnd));
        s->pressFromStart();
        // Show opens the selected item's document and lights the show button.
        s->pressShow();
        QVERIFY(ex->explanationWindow());
        QVERIFY(isButtonLit(s->showButton()));

        // Retyping clears the input, marks a restart and puts the start caption on the continue
        // button.
        s->pressRetype();
        QVERIFY(s->restartPending());
        QVERIFY(s->input()->text().isEmpty());
        QCOMPARE(s->continueButton()->text(), u(kCaptionStart));
        s->input()->setText("right");
        s->pressEnter(); // after 再文字入力, Enter searches from the start
        QCOMPARE(w->list()->currentRow(), 2);
        QVERIFY(!s->restartPending());
    }

    // The continued search goes on after the item selected at that moment,
    // also when the pupil picked it on the list after the last hit.
    void continueAfterPickedItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("picked");
        QTest::addColumn<bool>("viaEnter");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("hit");
        // Items: "hypotenuse", "loop", "right angle".
        QTest::newRow("picked the hit's neighbour") << "o" << 1 << false << 2 << false;
        QTest::newRow("picked nothing new") << "o" << 0 << false << 1 << true;
        QTest::newRow("picked the last item") << "t" << 2 << false << 2 << false;
        QTest::newRow("picked the last item, Enter") << "t" << 2 << true << 2 << false;
    }
    void continueAfterPickedItem()
    {
        QFETCH(QString, text);
        QFETCH(int, picked);
        QFETCH(bool, viaEnter);
        QFETCH(int, row);
        QFETCH(bool, hit);
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        w->pressSearch();
        SearchWindow *s = w->searchWindow();
        s->input()->setText(text);
        s->pressFromStart();
        QVERIFY(isButtonLit(s->hitLight()));
        w->list()->setCurrentRow(picked);
        if (viaEnter)
            s->pressEnter();
        else
            s->pressContinue();
        QCOMPARE(w->list()->currentRow(), row);
        QCOMPARE(isButtonLit(s->hitLight()), hit);
        QCOMPARE(isButtonLit(s->noneLight()), !hit);
    }

    void searchOnEmptyList()
    {
        // An empty table gives an index with no items.
        session.explanations = ExplanationTable();
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        QCOMPARE(w->itemCount(), 0);
        w->pressSearch();
        SearchWindow *s = w->searchWindow();
        s->input()->setText("a");
        s->pressContinue();
        // With no items the current row stays -1 for both kinds of search, the none light and end
        // button light up, and no notice or window appears.
        QCOMPARE(w->list()->currentRow(), -1);
        QVERIFY(isButtonLit(s->noneLight()));
        QVERIFY(isButtonLit(s->endButton()));
        s->pressFromStart();
        QCOMPARE(w->list()->currentRow(), -1);
        QVERIFY(isButtonLit(s->noneLight()));
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(!ex->explanationWindow());
    }

    void printIndexList()
    {
        const QString pdf = tmp.path() + "/list.pdf";
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openIndex();
        ex->indexWindow()->pressPrint();
        const QString text = pdfText(pdf);
        // The PDF lists the three items in the order of the list.
        QVERIFY2(text.indexOf("hypotenuse") >= 0 &&
                         text.indexOf("hypotenuse") < text.indexOf("loop") &&
                         text.indexOf("loop") < text.indexOf("right angle"),
                 qPrintable(text));
    }
};

// QTEST_MAIN creates a QApplication, which the windows need.
QTEST_MAIN(TestExplainWindows)
#include "test_explain_windows.moc"
